#include "driver/off_regions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer/primitives.h"
#include "config/settings.h"
#include "host/commands/commands.h"
#include "tests/support/host_fixture.h"

namespace ornix::driver {
namespace {

// "FIRST:LAST ...", so that a failure shows both lists whole.
std::string Show(const std::vector<LineRange>& ranges) {
  std::string text;
  for (const LineRange& range : ranges)
    text += " " + std::to_string(range.first) + ":" + std::to_string(range.last);
  return text.empty() ? " none" : text;
}

TEST(FindOffRegions, FindsTheLinesFromOffToOn) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<LineRange> regions;
  };
  const Case cases[] = {
      // Regions.
      {"none", "int a;\n// ornix\n", {}},
      {"block markers", "a;\n/* ornix off */\nb;\n/* ornix on */\nc;\n", {{2, 4}}},
      {"line markers", "a;\n// ornix off\nb;\n// ornix on\n", {{2, 4}}},
      {"either kind closes", "/* ornix off */\nb;\n// ornix on\nc;\n", {{1, 3}}},
      {"blanks around a marker", "a;\n \t// ornix off \r\nb;\n\t/* ornix on */\n", {{2, 4}}},
      {"two regions",
       "// ornix off\n// ornix on\na;\n// ornix off\nb;\n// ornix on\n",
       {{1, 2}, {4, 6}}},
      {"off to the end", "a;\n// ornix off\nb;\nc;", {{2, 4}}},
      {"off on the last line", "a;\n// ornix off", {{2, 2}}},
      {"a second off inside", "// ornix off\n// ornix off\n// ornix on\na;\n", {{1, 3}}},
      {"a stray on", "// ornix on\na;\n// ornix off\nb;\n", {{3, 4}}},
      // Lines that are no marker.
      {"not exactly so", "//ornix off\n/*ornix off*/\n// Ornix off\n/* ornix off  */\n", {}},
      {"code beside it", "a; // ornix off\n// ornix off b\n", {}},
      {"inside a block comment", "/*\n// ornix off\n*/\na;\n", {}},
      {"a block comment ends first", "/* x */\n// ornix off\n", {{2, 2}}},
      {"inside a string", "s = \"\\\n// ornix off\";\n", {}},
      {"a string ends with its line", "s = \"open\n// ornix off\n", {{2, 2}}},
      {"inside a spliced line comment", "// a \\\n// ornix off\n", {}},
      {"an on inside a comment", "// ornix off\n/*\n// ornix on\n*/\na;\n", {{1, 5}}},
      {"quotes in a comment", "/* don't */\n// ornix off\n", {{2, 2}}},
      {"a character literal", "c = '\"';\n// ornix off\n", {{2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Show(FindOffRegions(c.text)), Show(c.regions));
  }
}

TEST(LinesOutside, LeavesOutTheRegions) {
  struct Case {
    const char* name;
    std::vector<LineRange> ranges;
    std::vector<LineRange> regions;
    std::vector<LineRange> expected;
  };
  const Case cases[] = {
      {"no region", {{3, 5}}, {}, {{3, 5}}},
      {"every line", {}, {{4, 6}}, {{1, 3}, {7, INT32_MAX}}},
      {"the range inside a region", {{5, 5}}, {{4, 6}}, {}},
      {"the range over a region's start", {{2, 5}}, {{4, 6}}, {{2, 3}}},
      {"the range over a region's end", {{5, 9}}, {{4, 6}}, {{7, 9}}},
      {"two regions in one range", {{1, 10}}, {{2, 3}, {6, 7}}, {{1, 1}, {4, 5}, {8, 10}}},
      {"from the first line", {}, {{1, 2}}, {{3, INT32_MAX}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Show(LinesOutside(c.ranges, c.regions)), Show(c.expected));
  }
}

class ReindentOutsideOffRegionsTest : public ::testing::Test {
 protected:
  ReindentOutsideOffRegionsTest() {
    indentSettings = testing::DefaultSettings();
    indentSettings.BraceOffset = 0;
    FillIndentRun();
    LastMatch = LastMatchRecord{};
  }
  ~ReindentOutsideOffRegionsTest() override { indentSettings = testing::DefaultSettings(); }

  std::string Reindent(const std::string& text, const std::vector<LineRange>& ranges = {}) {
    editor::Editor editor(text);
    editor.tabSize = indentSettings.TabSize;
    ReindentOutsideOffRegions(editor, &OrnixReindentLines, ranges, FindOffRegions(text));
    return editor.Text();
  }
};

TEST_F(ReindentOutsideOffRegionsTest, LeavesRegionsAndIndentsFromThem) {
  struct Case {
    const char* name;
    std::vector<LineRange> ranges;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"the region stays, the rest moves",
       {},
       "f()\n{\nint a;\n  // ornix off\n    int t[] = {1,   2,\n               3,  40};\n      /* "
       "ornix on */\n"
       "int b;\n}\n",
       "f()\n{\n    int a;\n  // ornix off\n    int t[] = {1,   2,\n               3,  40};\n      "
       "/* ornix on */\n"
       "    int b;\n}\n"},
      // The line after the region follows the region's last statement as it
      // stands, not as it would have been indented.
      {"after the region, from its text",
       {},
       "f()\n{\n// ornix off\n  if (x)\n/* ornix on */\ny();\n}\n",
       "f()\n{\n// ornix off\n  if (x)\n/* ornix on */\n      y();\n}\n"},
      {"an off without an on",
       {},
       "f()\n{\nint a;\n// ornix off\nint b;\n}\n",
       "f()\n{\n    int a;\n// ornix off\nint b;\n}\n"},
      {"within the lines asked for",
       {{3, 5}},
       "f()\n{\nint a;\n/* ornix off */\nint b;\nint c;\n}\n",
       "f()\n{\n    int a;\n/* ornix off */\nint b;\nint c;\n}\n"},
      {"nothing left to indent",
       {{4, 4}},
       "f()\n{\nint a;\n// ornix off\nint b;\n",
       "f()\n{\nint a;\n// ornix off\nint b;\n"},
      {"a marker in a comment counts for nothing",
       {},
       "f()\n{\n/*\n// ornix off\n*/\nint a;\n}\n",
       "f()\n{\n    /*\n     // ornix off\n     */\n    int a;\n}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Reindent(c.text, c.ranges), c.expected);
  }
}

}  // namespace
}  // namespace ornix::driver
