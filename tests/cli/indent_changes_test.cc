// The lines that re-indenting changed and their diagnostics lines.
#include "cli/indent_changes.h"

#include <gtest/gtest.h>

namespace ornix::cli {
namespace {

// A tab goes on to the next tab stop: two spaces and a tab at size 8 give 8, not 10. At tab size 0
// a tab counts as one column, so two tabs give 2.
TEST(BlankColumns, CountsTabStops) {
  struct {
    const char* name;
    const char* blanks;
    int tabSize;
    int64_t columns;
  } cases[] = {
      {"none", "", 8, 0},
      {"spaces", "   ", 8, 3},
      {"tab", "\t", 8, 8},
      {"spaces then tab stop", "  \t", 8, 8},
      {"tab then spaces", "\t  ", 4, 6},
      {"two tabs of four", "\t\t", 4, 8},
      {"tab size zero counts one", "\t\t", 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BlankColumns(c.blanks, c.tabSize), c.columns);
  }
}

TEST(IndentChanges, ListsChangedLinesInOrder) {
  const char* before = "int f(void)\n{\n  a;\n\tb;\n    c;\n}\n";
  const char* after = "int f(void)\n{\n    a;\n    b;\n    c;\n}\n";
  std::vector<IndentChange> changes = IndentChanges(before, after, 8);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].line, 3);
  EXPECT_EQ(changes[0].blanks, 2);
  EXPECT_EQ(changes[0].columnBefore, 2);
  EXPECT_EQ(changes[0].columnAfter, 4);
  EXPECT_EQ(changes[1].line, 4);
  EXPECT_EQ(changes[1].blanks, 1);
  EXPECT_EQ(changes[1].columnBefore, 8);
  EXPECT_EQ(changes[1].columnAfter, 4);
}

TEST(IndentChanges, LastLineWithoutLineBreak) {
  std::vector<IndentChange> changes = IndentChanges("{\nx;", "{\n\tx;", 8);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].line, 2);
  EXPECT_EQ(changes[0].columnBefore, 0);
  EXPECT_EQ(changes[0].columnAfter, 8);
  EXPECT_TRUE(IndentChanges("a\n", "a\n", 8).empty());
}

TEST(IndentChanges, TextsOfUnequalLengthDoNotOverrun) {
  std::vector<IndentChange> changes = IndentChanges("a\n", "a\n  b\n\tc", 8);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].line, 2);
  EXPECT_EQ(changes[0].columnAfter, 2);
  EXPECT_EQ(changes[1].line, 3);
  EXPECT_EQ(changes[1].columnAfter, 8);
}

// The column printed after the line number is the first one behind the old blanks, counted in
// characters: 2 blanks give 3, and a single tab gives 2 although it is 8 columns wide.
TEST(Diagnostics, CompilerStyleLines) {
  std::vector<IndentChange> changes = {{3, 2, 2, 4}, {4, 1, 8, 4}};
  EXPECT_EQ(Diagnostics("src/a.c", changes),
            "src/a.c:3:3: indentation is 2 columns, should be 4\n"
            "src/a.c:4:2: indentation is 8 columns, should be 4\n");
  EXPECT_EQ(Diagnostics("-", {}), "");
}

// With 8 columns before and after, the usual wording would say that nothing is wrong, so the
// message names tabs and spaces instead.
TEST(Diagnostics, TabsThatBecomeSpaces) {
  EXPECT_EQ(Diagnostics("a.c", {{7, 1, 8, 8}}),
            "a.c:7:2: indentation is 8 columns of tabs, should be 8 columns of spaces\n");
}

}  // namespace
}  // namespace ornix::cli
