// The indentation of a line whose innermost unclosed delimiter is an open
// brace: a statement of a block, a case label's statements, an element of
// an initializer or enumeration.
#pragma once

#include <cstdint>

#include "host/host_editor.h"
#include "indent/reindent_run.h"

namespace ornix {

// Returns the 0-based column for the line starting at lineStart inside the
// block opened by the brace at offset brace (which lies before lineStart):
// a continuation of the statement before it, or a new statement placed by
// the block's first statement or by the line that holds the brace. The
// result is negative only when the settings make a sum negative. Moves the
// cursor freely; the caller restores it. run: the whole-buffer re-indent the
// line belongs to, whose memos it uses; null for a line on its own.
int32_t CalculateBraceIndent(BufferOffset lineStart, BufferOffset brace,
                             ReindentRun* run = nullptr);

}  // namespace ornix
