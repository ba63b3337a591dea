// Parses a range of text left to right and reports what is still open at its
// end: brackets, a comment, a literal.
#pragma once

#include <cstdint>

#include "host/host_editor.h"

namespace ornix {

constexpr int MaxBracketDepth = 64;

struct ParseState {
  int16_t inComment;           // 1 when the range ends inside a comment
  BufferOffset commentStart;   // the "/" that opens it; 0 when inComment is 0
  int16_t depth;               // unclosed open delimiters minus one; -1 for none
  BufferOffset innermostOpen;  // innermost unclosed open delimiter; -1 for none
  int16_t literalState;        // 0 code, -1 in a literal, -2 in a comment
};

// Parses from..to into state. The cursor ends where the last search left it;
// callers set it themselves afterwards.
void ParseRange(BufferOffset from, BufferOffset to, ParseState* state);

}  // namespace ornix
