/*
 * Checks that a Document edited in place ends up equal to one built afresh from the same text. A
 * ranged Replace is followed by a comparison of the patched host buffer, CRLF flag and line index
 * with those of the fresh Document, so a wrong incremental update shows without a hand-written
 * result. Further tests pin the exact outcome of two edits and follow the off region flag through
 * a chain of them.
 */
#include "lsp/document.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/source_file.h"

namespace ornix::lsp {
namespace {

// Every line start of text as a fresh index sees it.
std::vector<Position> Starts(const LineIndex& lines, std::string_view text) {
  std::vector<Position> positions;
  // Runs up to and including text.size(), since the end of the text is a position as well.
  for (size_t at = 0; at <= text.size(); ++at)
    positions.push_back(lines.PositionOf(at, Encoding::Utf8));
  return positions;
}

TEST(Document, EditsKeepIndexAndHostBufferInStep) {
  struct Case {
    const char* name;
    std::string text;
    // Counted in UTF-16 units: in "é😀x" character 3 is past one unit and a surrogate pair, so just
    // before the x at byte 6.
    Position start, end;
    std::string inserted;
  } cases[] = {
      {"typing a character", "a\nb\n", {1, 0}, {1, 0}, "x"},
      {"a line break", "a\nb\n", {0, 1}, {0, 1}, "\n"},
      {"joining lines", "a\nb\nc", {0, 1}, {1, 0}, ""},
      {"CRLF line break in a CRLF text", "a\r\nb\r\n", {1, 1}, {1, 1}, "\r\n  "},
      {"CRLF lines joined", "a\r\nb\r\nc", {0, 1}, {2, 0}, " "},
      {"bare line break makes a CRLF text mixed", "a\r\nb\r\n", {0, 0}, {0, 0}, "\n"},
      {"last bare line break removed makes it CRLF", "a\r\nb\nc", {1, 1}, {2, 0}, "\r\n"},
      {"CR typed before a line break", "a\nb", {0, 1}, {0, 1}, "\r"},
      {"LF typed after a lone CR", "a\rb", {1, 0}, {1, 0}, "\n"},
      {"LF after a lone CR in a CRLF text", "a\rb\r\n", {1, 0}, {1, 0}, "\n"},
      {"only line break removed", "a\r\n", {0, 1}, {1, 0}, ""},
      {"whole text replaced", "a\r\nb", {0, 0}, {9, 0}, "x\ny"},
      {"backwards range", "abc\ndef", {1, 2}, {0, 1}, "-"},
      {"UTF-16 units", "é😀x\n", {0, 3}, {0, 3}, "!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document(c.text, 1);
    document.Host();  // so that the edit is made in it
    document.Replace(c.start, c.end, c.inserted, Encoding::Utf16);
    Document fresh(document.Text(), 1);
    EXPECT_EQ(document.Host().Text(), fresh.Host().Text());
    EXPECT_EQ(document.Crlf(), fresh.Crlf());
    EXPECT_EQ(Starts(document.Lines(), document.Text()), Starts(fresh.Lines(), fresh.Text()));
  }
}

TEST(Document, ReplaceMakesTheClientsEdit) {
  Document document("int é = 1;\r\nx\r\n", 1);
  // é is one UTF-16 unit but two bytes, so this range of length 1 must remove both bytes.
  document.Replace({0, 4}, {0, 5}, "e", Encoding::Utf16);
  document.Replace({1, 0}, {1, 0}, "\t", Encoding::Utf8);
  EXPECT_EQ(document.Text(), "int e = 1;\r\n\tx\r\n");
  EXPECT_EQ(document.Host().Text(), "int e = 1;\n\tx\n");
  // Client offset 13 is the x after CR, LF and tab; the host text holds LF alone, so the one line
  // break before it makes this 12.
  EXPECT_EQ(document.HostOffsetOf(13), 12);
  EXPECT_EQ(Document::ClientOffsetOf(document.Host().Text(), true, 12), 13u);
}

}  // namespace
}  // namespace ornix::lsp

namespace ornix::lsp {
namespace {

// Whether an off region may be in the text follows every edit that makes
// or breaks a marker, whole or in part, without reading the whole text.
TEST(Document, KnowsAfterEachEditWhetherAMarkerMayBeInIt) {
  struct Case {
    const char* name;
    Position start, end;
    std::string inserted;
    bool mayHold;
  } cases[] = {
      {"a marker typed whole", {1, 0}, {1, 0}, "/* ornix off */", true},
      {"its core broken in the middle", {1, 8}, {1, 9}, "", false},
      {"mended again", {1, 8}, {1, 8}, " ", true},
      {"a second one", {2, 0}, {2, 0}, "// ornix on\n", true},
      {"the first taken away", {1, 0}, {1, 15}, "", true},
      {"the second one's core broken at its blank", {2, 8}, {2, 9}, "", false},
      {"the blank typed back", {2, 8}, {2, 8}, " ", true},
      {"all text replaced", {0, 0}, {9, 0}, "int a;\n", false},
  };
  // One document carries through all the rows, so each row's positions count on the edits before
  // it and the rows can't be reordered.
  Document document("int a;\n\nint b;\n", 1);
  EXPECT_FALSE(document.MayHoldOffRegions());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document.Replace(c.start, c.end, c.inserted, Encoding::Utf8);
    EXPECT_EQ(document.MayHoldOffRegions(), c.mayHold);
    // "ornix o" is the part that the on and off markers share, so a full search for it is the
    // reference for the flag.
    EXPECT_EQ(document.MayHoldOffRegions(), document.Text().find("ornix o") != std::string::npos);
  }
}

}  // namespace
}  // namespace ornix::lsp
