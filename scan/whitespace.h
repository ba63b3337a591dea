#pragma once

#include <cstdint>

#include "host/host_editor.h"

namespace ornix {

// Moves over blanks and comments, forward when direction is exactly 1,
// otherwise backward, onto the nearest character of code (backward: the
// character at the cursor is that character). Returns 0 when it ran out of
// text.
int16_t SkipWhitespaceAndComments(int16_t direction);
// Moves backward over blanks, block comments, preprocessor lines and line
// comments to just after the last character of code, stopping once the
// cursor is at or before limit (a negative limit counts as 0).
void BackwardToNonComment(BufferOffset limit);

}  // namespace ornix
