// Parses a range of text left to right and reports what is still open at its
// end: brackets, a comment, a literal.
#pragma once

#include <cstdint>
#include <vector>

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

// What a parse knows once it has handled items whole: where the search for
// the next item begins and the brackets still open there. Every item before
// `next` is one whose handling no later end could change (a bracket, or a
// literal or comment that closed), so a parse from the same start to an end
// past `next` may go on from here.
struct ParseResume {
  BufferOffset from = NoOffset;  // the parse's start; NoOffset while nothing is kept
  BufferOffset next = NoOffset;
  int16_t depth = -1;
  BufferOffset stack[MaxBracketDepth];
  // Kept across keys, while the text changes anywhere, rather than for
  // one whole-buffer run, whose text above the line never changes. Only
  // then are these two learnt:
  bool acrossKeys = false;
  // An item before next was read on to the buffer's end (a "/*" without
  // "*/", a quote never closed, a "//" on the last line): what it did then
  // hangs on all of the text after it.
  bool readsToEnd = false;
  // The messages the items before next showed, in order; each parse that
  // resumes shows them again, as a parse from the start would. (A run shows
  // them once.)
  struct Message {
    const char* format;
    int16_t value;
  };
  std::vector<Message> messages;

  // What is kept holds while no text before this offset changes.
  BufferOffset Reach() const { return readsToEnd ? NothingChanged : next; }
  // Nothing is kept any more.
  void Drop() {
    from = NoOffset;
    messages.clear();
  }
};

// ParseRange(from, to, state), carried on from resume when resume holds a
// parse from `from` that stopped before `to`, and leaving in resume what this
// parse knows. Fills state exactly as ParseRange does, provided no text
// before resume->Reach() has changed since resume was filled (text after it
// may have).
void ParseRangeResumed(BufferOffset from, BufferOffset to, ParseState* state, ParseResume* resume);

}  // namespace ornix
