// The module's exported entry points. The host calls _INIT once after
// loading, then a command's entry point (its registered name in upper case)
// whenever the user invokes it. No entry point throws.
#pragma once

#include <cstdint>

#include "host/exports.h"

// Fills IndentRun and registers the twelve command prototypes; returns what
// the last registration returned.
ORNIX_EXPORT int16_t OrnixInit() noexcept __asm__("_INIT");

// Indentation.
ORNIX_EXPORT void ORX_DOCINDENT() noexcept;
ORNIX_EXPORT void ORX_DOCNEWLINE() noexcept;
ORNIX_EXPORT void ORX_COPEN() noexcept;
ORNIX_EXPORT void ORX_CCLOSE() noexcept;
ORNIX_EXPORT void ORX_INDENTFUNCTION() noexcept;
// Navigation.
ORNIX_EXPORT void ORX_FORWARDCEXP() noexcept;
ORNIX_EXPORT void ORX_BACKWARDCEXP() noexcept;
ORNIX_EXPORT void ORX_KILLCEXP() noexcept;
ORNIX_EXPORT void ORX_STARTOFDEFUN() noexcept;
ORNIX_EXPORT void ORX_ENDOFDEFUN() noexcept;
ORNIX_EXPORT void ORX_UPLEVEL() noexcept;
// Configuration.
ORNIX_EXPORT void ORX_CONFIGURE() noexcept;

// The message of the last profile write that failed, or nullptr. Not a
// registered command: lets a host tell the user that a confirmed change was not
// saved.
ORNIX_EXPORT const char* OrnixProfileWriteError() noexcept;

// Re-indents, first to last, every line that holds a character other than
// blanks (space, tab, carriage return, form feed, vertical tab), each exactly
// as ORX_DOCINDENT does with the cursor at the line's start, on the text as
// the lines above have left it. With rangeCount above 0 only the lines in
// the rangeCount pairs of ranges (1-based first and last line, inclusive)
// are re-indented. Lines share what one computation leaves for the next, so
// that a line costs no more in a long function than in a short one; the
// messages shown on the way are not all shown again. The cursor ends at the
// start of the last line passed. Not a registered command.
ORNIX_EXPORT void OrnixReindentLines(const int32_t* ranges, int32_t rangeCount) noexcept;

// Sets the ten settings, in profile order (LineCommentAlign first, TabSize
// last), for every command that follows, as if the profile had held them;
// count must be 10. Returns 1, or 0 with nothing changed when values is null
// or count is not 10. Only memory changes: the profile is not written, and a
// later start-up or confirmed dialog decides again. Outside the ordinal
// table: lets a host apply a project's settings.
ORNIX_EXPORT int16_t OrnixSetSettings(const int16_t* values, int32_t count) noexcept;
