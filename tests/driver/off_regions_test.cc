/*
 * Checks how the lines from an "ornix off" marker to an "ornix on" marker are found, cut out of
 * the lines asked for, typed into, and left alone by a re-indent. Ranges count lines from 1 and
 * include both ends, with INT32_MAX as the last line of a region that is not closed. An empty list
 * of lines asked for means every line, an empty list of regions means none. The re-indent tests
 * change global settings, so a fixture sets them up and puts them back.
 */
#include "driver/off_regions.h"

#include <gtest/gtest.h>

#include <climits>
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
  // Two ranges such as {2, 4} and {6, INT32_MAX} become " 2:4 6:end"; an empty list becomes "
  // none", so it still shows in a failure.
  std::string text;
  for (const LineRange& range : ranges) {
    text += ' ';
    text += std::to_string(range.first);
    text += ':';
    text += range.last == INT32_MAX ? "end" : std::to_string(range.last);
  }
  return text.empty() ? " none" : text;
}

TEST(FindOffRegions, FindsTheLinesFromOffToOn) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<LineRange> regions;
  };
  // A marker has to be alone on its line but for blanks, a carriage return included, and that line
  // must not begin inside a comment or string. A backslash carries a string or line comment over
  // the line break; without it an open quote ends with its line, so an off on the next line
  // counts.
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
      {"off to the end", "a;\n// ornix off\nb;\nc;", {{2, INT32_MAX}}},
      {"off on the last line", "a;\n// ornix off", {{2, INT32_MAX}}},
      {"a second off inside", "// ornix off\n// ornix off\n// ornix on\na;\n", {{1, 3}}},
      {"a stray on", "// ornix on\na;\n// ornix off\nb;\n", {{3, INT32_MAX}}},
      {"the whole text a marker", "// ornix off", {{1, INT32_MAX}}},
      {"x before and in the marker",
       "int x, xx;\nmax(x); // ornix on\n/* ornix off */\nx;\n",
       {{3, INT32_MAX}}},
      // Lines that are no marker.
      {"not exactly so", "//ornix off\n/*ornix off*/\n// Ornix off\n/* ornix off  */\n", {}},
      {"code beside it", "a; // ornix off\n// ornix off b\n", {}},
      {"inside a block comment", "/*\n// ornix off\n*/\na;\n", {}},
      {"a block comment ends first", "/* x */\n// ornix off\n", {{2, INT32_MAX}}},
      {"inside a string", "s = \"\\\n// ornix off\";\n", {}},
      {"a string ends with its line", "s = \"open\n// ornix off\n", {{2, INT32_MAX}}},
      {"inside a spliced line comment", "// a \\\n// ornix off\n", {}},
      {"an on inside a comment", "// ornix off\n/*\n// ornix on\n*/\na;\n", {{1, INT32_MAX}}},
      {"quotes in a comment", "/* don't */\n// ornix off\n", {{2, INT32_MAX}}},
      {"a character literal", "c = '\"';\n// ornix off\n", {{2, INT32_MAX}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Show(FindOffRegions(c.text)), Show(c.regions));
  }
}

// Cutting can shorten a range, split it or remove it: 1:10 without 2:3 and 6:7 leaves 1:1, 4:5 and
// 8:10.
TEST(LinesOutside, LeavesOutTheRegions) {
  struct Case {
    const char* name;
    std::vector<LineRange> ranges;
    std::vector<LineRange> regions;
    std::vector<LineRange> expected;
  };
  // An empty list has two meanings here. As the input ranges it is every line, so cutting 4:6
  // leaves 1:3 and 7:end; as the result it is no line, as when 5:5 lies within 4:6.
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

TEST(TypeInOffRegion, TypesTheKeyAndCopiesTheBlanksAfterALineBreak) {
  struct Case {
    const char* name;
    const char* text;  // '@' marks the cursor
    char key;
    const char* expected;
  };
  const Case cases[] = {
      {"line break", "{\n\t  a = 1;@\n}", '\n', "{\n\t  a = 1;\n\t  @\n}"},
      {"line break in the middle", "  a(); @b();", '\n', "  a(); \n  @b();"},
      {"line break within the blanks", "  @  a();", '\n', "  \n  @  a();"},
      {"line break on the first line", "x@", '\n', "x\n@"},
      {"tab", "  a;@", '\t', "  a;\t@"},
      {"open brace", "if (x)\n@", '{', "if (x)\n{@"},
      {"close brace", "    @", '}', "    }@"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    // With the '@' erased, its index is the cursor's offset. In "  @  a();" that is 2: the line
    // break copies the two blanks before the cursor, and the two after it stay in front of a().
    const size_t cursor = text.find('@');
    text.erase(cursor, 1);
    editor::Editor editor(text);
    editor.SetCursor(static_cast<BufferOffset>(cursor));
    TypeInOffRegion(editor, c.key);
    std::string after = editor.Text();
    // Putting the '@' back at the new cursor lets one comparison check both the text and the
    // cursor.
    after.insert(static_cast<size_t>(editor.Cursor()), 1, '@');
    EXPECT_EQ(after, c.expected);
  }
}

class ReindentOutsideOffRegionsTest : public ::testing::Test {
 protected:
  // The settings and LastMatch are globals, so what an earlier test left in them must not reach
  // this one.
  ReindentOutsideOffRegionsTest() {
    indentSettings = testing::DefaultSettings();
    indentSettings.BraceOffset = 0;
    FillIndentRun();
    LastMatch = LastMatchRecord{};
  }
  ~ReindentOutsideOffRegionsTest() override { indentSettings = testing::DefaultSettings(); }

  // With spacesOnly, as a host with UseTabs=0 has it: the module writes
  // spaces, a tab in the text counts 8 columns.
  std::string Reindent(const std::string& text, const std::vector<LineRange>& ranges,
                       bool spacesOnly) {
    Style style = LibraryDefaults();
    style[UseTabsIndex] = spacesOnly ? 0 : 1;
    indentSettings.TabSize = spacesOnly ? 0 : style[TabSizeIndex];
    editor::Editor editor(text);
    editor.tabSize = style[TabSizeIndex];
    // The regions are found before any line moves; their numbers stay right because re-indenting
    // changes leading blanks, not the count of lines.
    ReindentOutsideOffRegions(editor, &OrnixReindentLines, ranges, FindOffRegions(text), style);
    return editor.Text();
  }
};

TEST_F(ReindentOutsideOffRegionsTest, LeavesRegionsAndIndentsFromThem) {
  struct Case {
    const char* name;
    std::vector<LineRange> ranges;
    const char* text;
    const char* expected;
    bool spacesOnly = false;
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
      {"spaces only: the region keeps its tabs",
       {},
       "f()\n{\n\tint a;\n// ornix off\n\tint b;\n/* ornix on */\n\tint c;\n}\n",
       "f()\n{\n    int a;\n// ornix off\n\tint b;\n/* ornix on */\n    int c;\n}\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Reindent(c.text, c.ranges, c.spacesOnly), c.expected);
  }
}

}  // namespace
}  // namespace ornix::driver
