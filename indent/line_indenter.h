// Re-indents the cursor's line: the column from CalculateIndent, corrected
// for preprocessor lines, case labels, labels, "else", the "while" of a do
// statement and lines that begin with a brace.
#pragma once

#include <cstdint>

#include "indent/indent_context.h"

namespace ornix {

// Rewrites the leading blanks of the cursor's line when its first non-blank
// character does not already stand in the corrected column (a line already
// there keeps its tabs and spaces as they are), and returns that column
// (0-based, never negative). Only leading blanks change, and an empty line
// gets its indentation; a line that begins inside a string or character
// literal is never touched (an empty one stays empty). The cursor keeps its
// distance from the line end, but never ends inside the indentation.
// context is shared by the lines of one function, so that its
// functionStart is found once; null stands for a fresh one.
int32_t IndentLine(IndentContext* context);

// IndentLine with a fresh context, of the whole-buffer re-indent run when
// one is given.
int32_t IndentCurrentLine(ReindentRun* run = nullptr);

}  // namespace ornix
