// The searches that record their match in LastMatch, and the looking-at
// test built on the same host search.
#include "buffer/primitives.h"

namespace ornix {

LastMatchRecord LastMatch = {};

namespace {

int16_t Search(int16_t direction, const char* pattern, int32_t kind) {
  if (direction < 0) {
    const BufferOffset start = HostGetPosition();
    // Stepping left first keeps a match that ends at the cursor out, so
    // repeated backward searches find ever earlier matches.
    if (!HostCharLeft(1)) return 0;
    if (!HostSearch(pattern, kind, LastMatch.HostRecord())) {
      HostSetPosition(start);
      return 0;
    }
    LastMatch.cursorAfter = HostGetPosition();
    LastMatch.front = LastMatch.cursorAfter + LastMatch.length - 1;
    return 1;
  }
  if (!HostSearch(pattern, kind | SearchForward, LastMatch.HostRecord())) return 0;
  LastMatch.front = HostGetPosition();
  LastMatch.cursorAfter = LastMatch.front + LastMatch.length;
  HostSetPosition(LastMatch.cursorAfter);
  return 1;
}

}  // namespace

int16_t SearchRegex(int16_t direction, const char* pattern) {
  return Search(direction, pattern, SearchRegular);
}

int16_t SearchLiteral(int16_t direction, const char* text) {
  return Search(direction, text, 0);
}

int16_t LookingAt(int16_t direction, const char* pattern) {
  const BufferOffset start = HostGetPosition();
  int16_t result = 0;
  if (direction >= 0) {
    result = HostSearch(pattern, SearchRegular | SearchForward, LastMatch.HostRecord()) &&
             HostGetPosition() == start;
  } else if (HostSearch(pattern, SearchRegular, LastMatch.HostRecord())) {
    result = HostCharRight(LastMatch.length) && HostGetPosition() == start;
  }
  HostSetPosition(start);
  return result;
}

int16_t LookingAtText(const char* text) {
  // Most tests end at the first character, read without a move. Past the
  // end of the text the host reads 0, which no text holds.
  if (text[0] == '\0') return 1;
  if (HostGetChar() != static_cast<unsigned char>(text[0])) return 0;
  if (text[1] == '\0') return 1;
  const BufferOffset start = HostGetPosition();
  for (int32_t at = 1; text[at] != '\0'; ++at) {
    if (CharAt(start + at) != static_cast<unsigned char>(text[at])) return 0;
  }
  return 1;
}

}  // namespace ornix
