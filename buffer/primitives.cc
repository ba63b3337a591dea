#include "buffer/primitives.h"

namespace ornix {

namespace {

constexpr int16_t Backslash = '\\';

// PartnerOf's answers, a byte for each byte: the character after the first
// occurrence of each in DelimiterPairs.
struct PartnerTable {
  constexpr PartnerTable() {
    for (const char* pair = DelimiterPairs; *pair != '\0'; ++pair) {
      const auto byte = static_cast<unsigned char>(*pair);
      if (partners[byte] == 0) partners[byte] = static_cast<unsigned char>(pair[1]);
    }
  }
  unsigned char partners[256] = {};
};
constexpr PartnerTable Partners;

}  // namespace

bool InSet(int16_t character, const char* set) {
  // The NUL that ends the set is not one of its characters.
  if (character == 0) return false;
  for (const char* member = set; *member != '\0'; ++member) {
    if (static_cast<unsigned char>(*member) == character) return true;
  }
  return false;
}

int16_t PartnerOf(int16_t character) {
  const auto value = static_cast<uint16_t>(character);
  return value < 256 ? Partners.partners[value] : 0;
}

int16_t IsEscaped(int16_t direction) {
  // Read by offset, the cursor never moved; before offset 0 the host
  // reads 0, which is no backslash.
  BufferOffset character = HostGetPosition();
  if (direction > 0) {
    if (character == 0) return 0;
    --character;
  }
  int backslashes = 0;
  while (character - backslashes > 0 && CharAt(character - backslashes - 1) == Backslash)
    ++backslashes;
  return backslashes % 2;
}

namespace {

// SkipChars over the characters held (a test that is false for 0).
template <typename Holds>
void SkipRun(int16_t direction, Holds holds) {
  if (direction >= 0) {
    // The end of the text reads as 0, which no set holds.
    while (holds(HostGetChar())) {
      if (!HostCharRight(1)) return;
    }
    return;
  }
  // Read without moving, then one move to where the run begins: the
  // character before offset 0 reads as 0, which no set holds.
  const BufferOffset start = HostGetPosition();
  BufferOffset runStart = start;
  while (holds(CharAt(runStart - 1))) --runStart;
  if (runStart != start) HostSetPosition(runStart);
}

}  // namespace

void SkipChars(int16_t direction, const char* set) {
  // The texts are a few blanks and line breaks, all below 64: a bit a
  // character in one word, made in a pass over the text, is cheaper than a
  // table made for one call. Any other text is read along for each
  // character.
  constexpr unsigned WordBits = 64;
  uint64_t low = 0;
  for (const char* member = set; *member != '\0'; ++member) {
    const auto byte = static_cast<unsigned char>(*member);
    if (byte >= WordBits) {
      SkipRun(direction, [set](int16_t character) { return InSet(character, set); });
      return;
    }
    low |= uint64_t{1} << byte;
  }
  // Bit 0 is never set: the NUL ends the text.
  SkipRun(direction, [low](int16_t character) {
    const auto value = static_cast<uint16_t>(character);
    return value < WordBits && ((low >> value) & 1) != 0;
  });
}

void SkipChars(int16_t direction, const CharSet& set) {
  SkipRun(direction, [&set](int16_t character) { return set.Holds(character); });
}

// These two put the cursor back themselves rather than through the
// position stack: nothing changes the text between the move and the return.
BufferOffset LineEndOffset() {
  const BufferOffset start = HostGetPosition();
  if (!HostLineEnd()) return start;  // already there
  const BufferOffset end = HostGetPosition();
  HostSetPosition(start);
  return end;
}

int16_t LineIsEmpty() {
  if (HostOffsetInLine() != 0) return 0;
  // At the line's start: its break there, or any other character, tells.
  // A 0 is the text's end or a NUL in the text, which the move tells apart.
  const int16_t here = HostGetChar();
  if (here == '\n') return 1;
  if (here != 0) return 0;
  const BufferOffset start = HostGetPosition();
  if (HostLineEnd() == 0) return 1;
  HostSetPosition(start);
  return 0;
}

}  // namespace ornix
