/*
 * Checks the code that measures and rewrites the blanks at the start of a line. Each table row
 * sets the tab size, loads a text whose '@' gives the cursor, makes one call, and reads text and
 * cursor back through Marked(), so a misplaced cursor fails just as wrong blanks do. The tab size
 * lives in the shared indentSettings and has to be set before the call. The last two tests look at
 * the array of ready-made tabs and spaces that FillIndentRun fills.
 */
#include <gtest/gtest.h>

#include <string>

#include "buffer/primitives.h"
#include "config/settings.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

class Indentation : public testing::HostFixture {};

struct IndentCase {
  const char* name;
  int16_t tabSize;
  const char* text;  // '@' marks the cursor
  int32_t column;
  std::string expected;
};

// The tab size splits the column: 203 at 8 gives 203 / 8 = 25 tabs and 203 % 8 = 3 spaces, and 85
// at 30 gives 2 tabs and 25 spaces.
TEST_F(Indentation, IndentToColumnWritesTabsThenSpaces) {
  const IndentCase cases[] = {
      {"ten is a tab and two spaces", 8, "@x", 10, "\t  @x"},
      {"sixteen is two tabs", 8, "@x", 16, "\t\t@x"},
      {"five is five spaces", 8, "@x", 5, "     @x"},
      {"zero removes all blanks", 8, "  \t @x", 0, "@x"},
      {"old blanks are replaced", 8, "\t\t\t  y@z", 10, "\t  @yz"},
      {"blank line holds exactly the new indentation", 8, "a\n \t @\nb", 10, "a\n\t  @\nb"},
      {"blank last line at the text's end", 8, "a\n \t @", 10, "a\n\t  @"},
      {"form feed ends the old blanks", 8, " \f@x", 4, "    @\fx"},
      {"other lines untouched", 8, "  a\n@b\n  c", 3, "  a\n   @b\n  c"},
      {"tab size 4", 4, "@x", 10, "\t\t  @x"},
      // Beyond what one piece of the run holds.
      {"column 200 is 25 tabs", 8, "@x", 200, std::string(25, '\t') + "@x"},
      {"column 203 is 25 tabs and 3 spaces", 8, "@x", 203, std::string(25, '\t') + "   @x"},
      {"wide tabs leave more than 20 spaces", 30, "@x", 25, std::string(25, ' ') + "@x"},
      {"wide tabs, tabs and spaces", 30, "@x", 85, "\t\t" + std::string(25, ' ') + "@x"},
      // Columns and tab sizes the settings allow but no indentation needs.
      {"negative column is zero", 8, "  @x", -3, "@x"},
      {"tab size 0 writes spaces only", 0, "\t@x", 10, std::string(10, ' ') + "@x"},
      {"negative tab size writes spaces only", -4, "@x", 3, "   @x"},
      {"tab size 0 beyond 20 spaces", 0, "@x", 45, std::string(45, ' ') + "@x"},
  };
  for (const IndentCase& c : cases) {
    SCOPED_TRACE(c.name);
    indentSettings.TabSize = c.tabSize;
    Load(c.text);
    IndentToColumn(c.column);
    EXPECT_EQ(Marked(), c.expected);
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

// A tab moves to the next multiple of the tab size instead of adding it: space then tab goes 0, 1,
// 8, not 9. Blanks on both sides of the cursor count, so " @ x" gives 2.
TEST_F(Indentation, CurrentIndentationCountsColumnsOfLeadingBlanks) {
  struct Case {
    const char* name;
    int16_t tabSize;
    const char* text;
    int32_t expected;
  } cases[] = {
      {"no indentation", 8, "x@y", 0},
      {"tab and two spaces", 8, "\t  x@y", 10},
      {"space then tab reaches the tab stop", 8, " \tx@", 8},
      {"tab size 4", 4, "\t x@", 5},
      {"blank line counts its blanks", 8, "a\n   @\nb", 3},
      {"cursor inside the blanks", 8, " @ x", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    indentSettings.TabSize = c.tabSize;
    Load(c.text);
    const std::string before = Marked();
    EXPECT_EQ(CurrentIndentation(), c.expected);
    EXPECT_EQ(Marked(), before);
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

TEST(IndentRun, FillWritesTwentyTabsThenTwentySpaces) {
  FillIndentRun();
  EXPECT_EQ(std::string(IndentRun), std::string(20, '\t') + std::string(20, ' '));
  EXPECT_EQ(IndentRunFirstSpace, IndentRun + 20);
}

TEST(IndentRun, SecondFillLeavesItUnchanged) {
  FillIndentRun();
  // The explicit size takes in the whole array, not just the part before its first NUL.
  const std::string first(IndentRun, sizeof IndentRun);
  FillIndentRun();
  EXPECT_EQ(std::string(IndentRun, sizeof IndentRun), first);
  EXPECT_EQ(IndentRunFirstSpace, IndentRun + 20);
}

}  // namespace
}  // namespace ornix
