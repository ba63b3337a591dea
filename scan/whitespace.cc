// Getting from one piece of C code to the next past blanks and comments.
// Forward from just after the 'a' in 'a  /* x */  b' the skip stops on the
// 'b'; backward from just before the 'b' it stops on the 'a'. A lone "/" is
// passed over like a blank. BackwardToNonComment also passes preprocessor
// lines and line comments, which the plain skip cannot see backward. Covered
// by tests/scan/whitespace_test.cc.
#include "scan/whitespace.h"

#include "buffer/primitives.h"
#include "scan/parse_state.h"

namespace ornix {

namespace {

constexpr const char* NonBlankPattern = "[^ \t\n\f]";
// How far SearchNonBlank reads on its own before it asks the host.
constexpr BufferOffset NearBytes = 8;

// SearchRegex(d, NonBlankPattern), with the cursor and LastMatch it
// leaves. The pattern is one byte of a class, and the nearest such byte
// most often lies a byte or two away: those are read where they stand, and
// the host searches only when none of the first few is one. A 0 read is
// the end of the text or a NUL byte, which the host tells apart.
int16_t SearchNonBlank(int16_t d) {
  const BufferOffset start = HostGetPosition();
  // Backward the search steps one byte left first.
  const BufferOffset from = d == Forward ? start : start - 1;
  for (BufferOffset step = 0; step < NearBytes; ++step) {
    const BufferOffset at = d == Forward ? from + step : from - step;
    if (at < 0) break;
    // Forward the first byte is the one at the cursor: an empty buffer is
    // then told without reading at any offset.
    const int16_t c = at == start ? HostGetChar() : CharAt(at);
    if (c == 0) break;
    if (BlankSet.Holds(c)) continue;
    LastMatch.front = at;
    LastMatch.length = 1;
    LastMatch.cursorAfter = d == Forward ? at + 1 : at;
    HostSetPosition(LastMatch.cursorAfter);
    return 1;
  }
  return SearchRegex(d, NonBlankPattern);
}

}  // namespace

int16_t SkipWhitespaceAndComments(int16_t direction) {
  const int16_t d = direction == Forward ? Forward : Backward;
  if (!SearchNonBlank(d)) return 0;
  // Every pass ends further on in the direction of travel: each search steps
  // at least one character, and the comment moves never step back.
  for (;;) {
    const BufferOffset at = HostGetPosition();
    if (at == 0) return 0;
    if (LineIsEmpty()) return 1;
    // found: the character the search stopped at; next: its neighbour in the
    // direction of travel.
    const int16_t found = CharAt(d == Forward ? at - 1 : at);
    const int16_t next = CharAt(d == Forward ? at : at - 1);
    if (found != '/') {
      if (d == Forward) HostCharLeft(1);
      return 1;
    }
    if (next == '*') {
      SearchLiteral(d, d == Forward ? "*/" : "/*");
    } else if (next == '/') {
      if (d == Forward) {
        if (HostLineDown(1)) HostLineStart();
      } else {
        HostCharLeft(1);
      }
    }
    if (!SearchNonBlank(d)) return 0;
  }
}

namespace {

// The places a walk passed at the start of its rounds, those a memo keeps:
// the first few are enough for the walk from the next line to meet one.
constexpr int RecordedSteps = 2;
struct Steps {
  BufferOffset places[RecordedSteps];
  int count = 0;
};

void Walk(BufferOffset limit, WalkMemo* walkMemo, Steps* steps) {
  for (;;) {
    if (walkMemo != nullptr) {
      const BufferOffset step = HostGetPosition();
      BufferOffset end;
      if (walkMemo->Find(step, limit, &end)) {
        HostSetPosition(end);
        return;
      }
      if (walkMemo->Records(step) && steps->count < RecordedSteps)
        steps->places[steps->count++] = step;
    }
    // SkipChars(Backward, BlankSet), keeping the character it stopped at.
    const BufferOffset start = HostGetPosition();
    BufferOffset codeEnd = start;
    int16_t last;
    while (BlankSet.Holds(last = CharAt(codeEnd - 1))) --codeEnd;
    if (codeEnd != start) HostSetPosition(codeEnd);
    // The two characters before codeEnd, read where they stand: "*/" is
    // two one-byte characters, so it is what lies two characters back
    // exactly when it is what lies two bytes back.
    if (codeEnd >= limit + 2 && last == '/' && CharAt(codeEnd - 2) == '*') {
      HostSetPosition(codeEnd - 2);
      // Without an opener the walk goes no further than the limit.
      if (!SearchLiteral(Backward, "/*")) HostSetPosition(limit);
      continue;
    }
    if (codeEnd <= limit) return;
    // The line's first character after its blanks, read where it stands:
    // the cursor stays at the line's start, on the line.
    HostLineStart();
    BufferOffset lineCode = HostGetPosition();
    int16_t first;
    while (LineBlanks.Holds(first = CharAt(lineCode))) ++lineCode;
    if (first == '#' || (first == '/' && CharAt(lineCode + 1) == '/')) {
      HostSetPosition(codeEnd);
      HostLineStart();
      continue;
    }
    HostLineEnd();
    const BufferOffset lineEnd = HostGetPosition();
    ParseState state;
    if (walkMemo == nullptr || !walkMemo->ParseFromItems(lineCode, lineEnd, &state))
      ParseRange(lineCode, lineEnd, &state);
    if (state.inComment) {
      HostSetPosition(state.commentStart);
      SkipChars(Backward, LineBlanks);
    } else {
      HostSetPosition(codeEnd);
    }
    return;
  }
}

}  // namespace

void BackwardToNonComment(BufferOffset limit, WalkMemo* memo) {
  if (limit < 0) limit = 0;
  Steps steps;
  Walk(limit, memo, &steps);
  for (int i = 0; i < steps.count; ++i) memo->Remember({steps.places[i], limit, HostGetPosition()});
}

bool WalkMemo::Find(BufferOffset from, BufferOffset limit, BufferOffset* end) const {
  for (const BackwardWalk& walk : Entries()) {
    if (walk.from == from && walk.limit == limit) {
      *end = walk.end;
      return true;
    }
  }
  return false;
}

}  // namespace ornix
