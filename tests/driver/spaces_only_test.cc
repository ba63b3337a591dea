/*
 * Checks that re-indenting with spaces only also replaces the tabs of lines that already stand at
 * the right column, and keeps the blanks of lines it must not touch. Each row loads a text into an
 * Editor, hands OrnixReindentLines to ReindentWithSpacesOnly and compares the whole text
 * afterwards.
 */
#include "driver/spaces_only.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "host/commands/commands.h"
#include "tests/support/host_fixture.h"

namespace ornix::driver {
namespace {

// Kernel-like settings, the module writing spaces only as a host with
// UseTabs=0 sets it.
class ReindentWithSpacesOnlyTest : public testing::HostFixture {
 protected:
  ReindentWithSpacesOnlyTest() {
    indentSettings = testing::DefaultSettings();
    indentSettings.IndentLevel = 8;
    indentSettings.BraceOffset = 0;
    // Zero here makes the module write spaces. How wide the tabs already in the text count is a
    // separate number, the tabSize of each row.
    indentSettings.TabSize = 0;
  }
};

TEST_F(ReindentWithSpacesOnlyTest, LeavesEveryReindentedLineWithSpaces) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;
    std::vector<int32_t> ranges = {};
    int32_t tabSize = 8;
  };
  const std::string s8(8, ' '), s12(12, ' '), s16(16, ' ');
  // In the second row x; moves from column 24 to 8, while y; is already at 8, two spaces and a
  // tab, and still has to lose its tab. Blanks inside a string belong to its value, so they stay.
  const std::vector<Case> cases = {
      {"tabs at the right columns", "int f()\n{\n\tif (x) {\n\t\ty;\n\t}\n}\n",
       "int f()\n{\n        if (x) {\n                y;\n        }\n}\n"},
      {"a wrong column", "int f()\n{\n\t\t\tx;\n  \ty;\n}\n",
       "int f()\n{\n        x;\n        y;\n}\n"},
      {"one column short of its place", "int f()\n{\n\tx = a +\n\t   b;\n}\n",
       "int f()\n{\n        x = a +\n            b;\n}\n"},
      {"a line inside a string keeps its tab", "int f()\n{\n\ts = \"a\\\n\tb\";\n\ty;\n}\n",
       "int f()\n{\n        s = \"a\\\n\tb\";\n        y;\n}\n"},
      {"a line inside a string at one column over keeps it",
       "int f()\n{\n\ts = \"a\\\n \t       b\";\n}\n",
       "int f()\n{\n        s = \"a\\\n \t       b\";\n}\n"},
      {"blank lines keep their blanks", "int f()\n{\n\t\n\tx;\n}\n",
       "int f()\n{\n\t\n        x;\n}\n"},
      {"lines outside the ranges keep theirs",
       "int f()\n{\n\tx;\n\ty;\n}\n",
       "int f()\n{\n        x;\n\ty;\n}\n",
       {3, 3}},
      {"TabSize below 1: a tab counts one column",
       "int f()\n{\n\t\t\t\t\t\t\t\tx;\n}\n",
       "int f()\n{\n        x;\n}\n",
       {},
       0},
      {"no tab: one pass as ever", "int f()\n{\nx;\n}\n", "int f()\n{\n        x;\n}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor::Editor text(c.text);
    // The editor and the call below get the same width, so both measure a tab alike. With 0, eight
    // tabs make column 8.
    text.tabSize = c.tabSize;
    ReindentWithSpacesOnly(text, &OrnixReindentLines, c.ranges, c.tabSize);
    EXPECT_EQ(text.Text(), c.expected);
  }
}

}  // namespace
}  // namespace ornix::driver
