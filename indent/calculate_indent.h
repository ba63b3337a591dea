// The column at which the cursor's line should begin, computed from the C
// text above it.
#pragma once

#include <cstdint>

#include "indent/indent_context.h"

namespace ornix {

// The line begins inside a string or character literal: leave its
// indentation alone.
constexpr int32_t InLiteralIndent = -1;
// The line begins inside a comment: place it with CommentIndentation.
constexpr int32_t InCommentIndent = -2;

// Returns the 0-based column for the cursor's line, or InLiteralIndent or
// InCommentIndent; other negative values only when the settings make a sum
// negative. context may be null (a fresh one is used). Fills the context's
// parse state (innermostOpen is -1 when a rule decides before the parse)
// and finds and stores functionStart when it is NoOffset. The cursor is
// unchanged.
int32_t CalculateIndent(IndentContext* context);

}  // namespace ornix
