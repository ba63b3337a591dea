/*
 * Checks edit lists that turn one text into another, both for their exact extent and by applying
 * them. DiffAroundCursor must also keep each edit to one side of the cursor, so that a client that
 * shifts its cursor with the edits lands where the new text has it.
 */
#include "lsp/text_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ornix::lsp {
namespace {

using Edits = std::vector<TextEdit>;

TEST(DiffText, EditsAreSmallAndRebuildTheText) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
    // Offsets count bytes in the text before: in the case of two lines the second edit starts at
    // 10, although the first has shortened the text by one.
    Edits expected;
  } cases[] = {
      {"equal", "a\nb\n", "a\nb\n", {}},
      {"one line re-indented", "if (x)\n  y;\n", "if (x)\n\ty;\n", {{7, 9, "\t"}}},
      {"two lines apart",
       "{\n  a;\nb;\n    c;\n}\n",
       "{\n\ta;\nb;\n\tc;\n}\n",
       {{2, 4, "\t"}, {10, 14, "\t"}}},
      {"indentation added", "{\nx;\n}", "{\n    x;\n}", {{2, 2, "    "}}},
      {"indentation removed at the end", "{\n\t}", "{\n}", {{2, 3, ""}}},
      {"line added", "a\nb\n", "a\n\n\tb\n", {{2, 2, "\n\t"}}},
      {"CRLF lines", "{\r\n  x;\r\n}\r\n", "{\r\n\tx;\r\n}\r\n", {{3, 5, "\t"}}},
      {"CRLF kept whole", "a\r\nb", "a\r\n\r\nb", {{3, 3, "\r\n"}}},
      {"UTF-8 kept whole", "\"é\"", "\"è\"", {{1, 3, "è"}}},
      {"into an empty text", "", "x", {{0, 0, "x"}}},
      {"a last line without a break added", "x\n", "y\nz", {{0, 2, "y\nz"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edits edits = DiffText(c.before, c.after);
    EXPECT_EQ(edits, c.expected);
    EXPECT_EQ(ApplyEdits(c.before, edits), c.after);
  }
}

// Where a client that moves its cursor with the text before it puts the
// cursor: past every edit that ends at or before it.
size_t ClientCursor(const Edits& edits, size_t cursor) {
  // edit.end is compared with the old cursor, as edit offsets refer to the old text. For cursor 6
  // and {2, 6, "\t"} this gives 6 + 1 - 4 = 3; the unsigned difference may wrap, but the sum comes
  // out right.
  size_t moved = cursor;
  for (const TextEdit& edit : edits)
    if (edit.end <= cursor) moved += edit.newText.size() - (edit.end - edit.start);
  return moved;
}

TEST(DiffAroundCursor, EveryEditOnOneSideOfTheCursor) {
  struct Case {
    const char* name;
    std::string before;  // '|' marks the cursor, before and after
    std::string after;
    Edits expected;
  } cases[] = {
      {"new empty line gets its indentation with the line break",
       "{\n|",
       "{\n\t|",
       {{1, 2, "\n\t"}}},
      {"CRLF line break taken in whole", "{\r\n|}", "{\r\n\t|}", {{1, 3, "\r\n\t"}}},
      {"client's blanks replaced", "{\n    |x", "{\n\t|x", {{2, 6, "\t"}}},
      {"blanks removed before the cursor", "  }|", "}|", {{0, 2, ""}}},
      {"indentation of the line above too",
       "case 1:\n  |",
       "  case 1:\n\t|",
       {{0, 0, "  "}, {8, 10, "\t"}}},
      {"insertion just after the cursor takes the next character", "a|b", "a|\tb", {{1, 2, "\tb"}}},
      {"edits on both sides stay apart", "  a|  b", "\ta|\tb", {{0, 2, "\t"}, {3, 5, "\t"}}},
      {"cursor moved into the line", "{\n|  x;", "{\n\t|x;", {{1, 2, "\n\t"}, {2, 4, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string before = c.before, after = c.after;
    // The text ahead of a mark doesn't move when the mark is erased, so its index is also the
    // cursor's offset.
    size_t cursorBefore = before.find('|'), cursorAfter = after.find('|');
    before.erase(cursorBefore, 1);
    after.erase(cursorAfter, 1);
    Edits edits = DiffAroundCursor(before, cursorBefore, after, cursorAfter);
    EXPECT_EQ(edits, c.expected);
    EXPECT_EQ(ApplyEdits(before, edits), after);
    for (const TextEdit& edit : edits) {
      EXPECT_TRUE(edit.end <= cursorBefore || edit.start >= cursorBefore);
      // An insertion exactly at the cursor leaves open on which side the cursor stays, so it has
      // to take in a neighbouring character: in "a|b" the edit replaces b by a tab and b.
      EXPECT_FALSE(edit.start == cursorBefore && edit.end == cursorBefore);
    }
    EXPECT_EQ(ClientCursor(edits, cursorBefore), cursorAfter);
  }
}

}  // namespace
}  // namespace ornix::lsp
