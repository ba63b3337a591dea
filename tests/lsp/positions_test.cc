/*
 * Converts byte offsets to line and character positions and back, counting characters in UTF-8
 * bytes or in UTF-16 units. CRLF, a lone CR and a lone LF each end a line. Valid positions must
 * survive the trip both ways, while those out of range or inside a character or line break are
 * brought to a valid place instead of being refused.
 */
#include "lsp/positions.h"

#include <gtest/gtest.h>

#include <string>

namespace ornix::lsp {
namespace {

TEST(LineIndex, PositionsInBothEncodings) {
  // "é" is 2 bytes and 1 UTF-16 unit, "€" 3 bytes and 1 unit, "😀" 4 bytes
  // and 2 units.
  const std::string text = "aé€😀b\r\nx\ry\n\nz";
  const LineIndex lines(text);
  struct Case {
    const char* name;
    size_t offset;
    Position utf8;
    Position utf16;
  } cases[] = {
      {"start", 0, {0, 0}, {0, 0}},
      {"after two-byte character", 3, {0, 3}, {0, 2}},
      {"after three-byte character", 6, {0, 6}, {0, 3}},
      {"after four-byte character", 10, {0, 10}, {0, 5}},
      {"line end before CRLF", 11, {0, 11}, {0, 6}},
      {"after CRLF", 13, {1, 0}, {1, 0}},
      {"after lone CR", 15, {2, 0}, {2, 0}},
      {"empty line", 17, {3, 0}, {3, 0}},
      {"end of text", 19, {4, 1}, {4, 1}},
  };
  // Four line breaks (CRLF, CR and two LF) make five lines, the empty one between the two LF
  // included.
  EXPECT_EQ(lines.LineCount(), 5u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines.PositionOf(c.offset, Encoding::Utf8), c.utf8);
    EXPECT_EQ(lines.PositionOf(c.offset, Encoding::Utf16), c.utf16);
    EXPECT_EQ(lines.OffsetOf(c.utf8, Encoding::Utf8), c.offset);
    EXPECT_EQ(lines.OffsetOf(c.utf16, Encoding::Utf16), c.offset);
  }
}

TEST(LineIndex, OutOfRangePositionsClamp) {
  const std::string text = "ab\r\ncd";
  const LineIndex lines(text);
  EXPECT_EQ(lines.OffsetOf({0, 99}, Encoding::Utf16), 2u);  // before the CRLF
  EXPECT_EQ(lines.OffsetOf({7, 0}, Encoding::Utf16), text.size());
  EXPECT_EQ(lines.OffsetOf({-1, -4}, Encoding::Utf8), 0u);
  EXPECT_EQ(lines.PositionOf(3, Encoding::Utf8), (Position{0, 2}));  // inside the CRLF
  EXPECT_EQ(lines.PositionOf(99, Encoding::Utf8), (Position{1, 2}));
}

TEST(LineIndex, SplitCharactersRoundDown) {
  const std::string text = "😀x";
  const LineIndex lines(text);
  EXPECT_EQ(lines.OffsetOf({0, 1}, Encoding::Utf16), 0u);  // between the surrogates
  EXPECT_EQ(lines.OffsetOf({0, 2}, Encoding::Utf8), 0u);   // inside the UTF-8 sequence
  // Offset 2 lies within the four bytes of the character, so it goes back to its start.
  EXPECT_EQ(lines.PositionOf(2, Encoding::Utf16), (Position{0, 0}));
}

TEST(LineIndex, InvalidBytesCountOnceEach) {
  const std::string text = "\xff\xc3(x";  // a stray byte, a cut sequence
  const LineIndex lines(text);
  // \xff, and \xc3 with no continuation byte after it, count one unit each, so with the bracket
  // offset 3 is character 3.
  EXPECT_EQ(lines.PositionOf(3, Encoding::Utf16), (Position{0, 3}));
  EXPECT_EQ(lines.OffsetOf({0, 2}, Encoding::Utf16), 2u);
}

}  // namespace
}  // namespace ornix::lsp
