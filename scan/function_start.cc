// Finds the first line of the top-level definition around or before the
// cursor from line layout alone: heads start in the first column, and
// definitions are parted by blank, comment or preprocessor lines or by code
// that ends a previous item. For
//   'int'
//   'sum (int a, int b)'
//   '{'
// the candidate is the "{" line; the walk up passes the head lines and stops
// below the blank or marker line above them. A candidate that does not open
// a body is taken only after code that ends an item ('}', ');', '= 5;', a
// preprocessor line). Covered by tests/scan/function_start_test.cc.
#include "scan/function_start.h"

#include <algorithm>

#include "buffer/pattern_matcher.h"
#include "buffer/primitives.h"
#include "scan/cexp.h"
#include "scan/whitespace.h"

namespace ornix {

namespace {

// A line that starts with "#", "//", or a "*", any character and "*/".
const PatternMatcher WalkEndPattern("#|(*.\\*/)|(//)");

// Whether the code before the candidate line at the cursor ends a previous
// item. The cursor is left where the last test left it.
bool PrecededByItemEnd() {
  SkipWhitespaceAndComments(Backward);
  const BufferOffset codeEnd = HostGetPosition();
  HostLineStart();
  if (HostGetChar() == '#') return true;
  HostLineEnd();
  HostCharLeft(1);
  if (HostGetChar() == '\\') return true;
  HostSetPosition(codeEnd);
  const int16_t c = HostGetChar();
  if (c == '}') return true;
  if (c != ';' || codeEnd <= 0) return false;
  const int16_t before = CharAt(codeEnd - 1);
  if (before == '}' || before == ')') return true;
  ScanCexp(Backward);
  SkipWhitespaceAndComments(Backward);
  return HostGetChar() == '=';
}

// From a "{" in the first column up over the head lines, whatever they hold,
// to just below a blank line or a line that WalkEndPattern marks.
void WalkUpFromBrace() {
  while (HostGetPosition() > 0) {
    if (HostLineUp(1)) HostLineEnd();
    const BufferOffset lineEnd = HostGetPosition();
    HostLineStart();
    const BufferOffset lineStart = HostGetPosition();
    SkipChars(Forward, LineBlanks);
    const bool blank = HostGetPosition() == lineEnd;
    HostSetPosition(lineStart);
    if (blank || WalkEndPattern.BeginsHere()) {
      if (HostLineDown(1)) HostLineStart();
      return;
    }
  }
}

}  // namespace

bool BackToCandidateLine() {
  const bool found = HostSearch(FunctionStartPattern, SearchRegular, LastMatch.HostRecord());
  if (!found) HostBufferStart();
  HostLineStart();
  return found;
}

void FindFunctionStart() {
  if (!BackToCandidateLine()) return;
  for (;;) {
    const BufferOffset candidate = HostGetPosition();
    if (HostGetChar() == '{') {
      WalkUpFromBrace();
      return;
    }
    if (PrecededByItemEnd()) {
      HostSetPosition(candidate);
      return;
    }
    if (HostGetPosition() == 0) return;
    HostLineEnd();
    HostCharRight(1);
    // Only lines above the rejected candidate: when no code stood before it
    // the cursor is back on the candidate's own line, whose successor would
    // lead the search straight back to it.
    HostSetPosition(std::min(HostGetPosition(), candidate));
    if (!BackToCandidateLine()) return;
  }
}

}  // namespace ornix
