/*
 * Drives CalculateBraceIndent, which answers the column for a line inside a "{", through tables of
 * small texts and one test of a run kept over several lines. Each table goes through the fixture's
 * Expect, which resets the shared settings, loads the text, finds the line and its brace, and
 * compares the column. The call must only answer: the text has to come out unchanged. The last
 * test calls the function directly, because it needs one ReindentRun to live across lines while a
 * setting changes.
 */
#include "indent/brace_indent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "indent/reindent_run.h"
#include "tests/indent/indent_test_support.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

struct BraceCase {
  const char* name;
  const char* text;  // '@' on the line to indent
  int16_t expected;
  int16_t IndentSettings::*setting = nullptr;  // one setting changed from the defaults
  int16_t value = 0;
};

class CalculateBraceIndentTest : public testing::HostFixture {
 protected:
  void Expect(const std::vector<BraceCase>& cases) {
    for (const BraceCase& c : cases) {
      SCOPED_TRACE(c.name);
      // The settings are global, so without this reset one case's changed setting would carry into
      // the next.
      indentSettings = testing::DefaultSettings();
      if (c.setting != nullptr) indentSettings.*c.setting = c.value;
      Load(c.text);
      const std::string text = Text();
      const BufferOffset lineStart = testing::LineStartOf(text, Cursor());
      // Braces on the marked line are not counted, so a line starting with "}" still finds the "{"
      // it closes.
      const BufferOffset brace = testing::InnermostBraceBefore(text, lineStart);
      ASSERT_NE(brace, NoOffset);
      EXPECT_EQ(CalculateBraceIndent(lineStart, brace), c.expected);
      EXPECT_EQ(Text(), text);
      EXPECT_EQ(editor.SavedDepth(), 0u);
    }
  }
};

// With IndentLevel 0 the column is 4 + 4 = 8. In the two-line condition the brace's line stands at
// 8, but the "if" at 4 decides. A "}" gets the column of the statements, 4, so its step back is
// not part of this result.
TEST_F(CalculateBraceIndentTest, BraceRulePlacesTheFirstStatement) {
  Expect({
      {"function body, brace in column 1", "f()\n{\n@x;\n}", 4},
      {"IndentLevel 0 takes ContinuedStatementOffset plus BraceOffset", "f()\n{\n@x;\n}", 8,
       &IndentSettings::IndentLevel, 0},
      {"brace alone on its line", "f()\n{\n    if (x)\n        {\n@y;\n", 8},
      {"brace after a condition", "f()\n{\n    if (x) {\n@y;\n", 4},
      {"BraceImaginaryOffset after a condition", "f()\n{\n    if (x) {\n@y;\n", 8,
       &IndentSettings::BraceImaginaryOffset, 4},
      {"condition over two lines counts from its first",
       "f()\n{\n    if (a &&\n        b) {\n@y;\n", 4},
      {"initializer elements ending in commas", "int a[] = {\n    1,\n    2,\n@3\n};", 0},
      {"closing brace after a statement", "f()\n{\n    x = 1;\n@}", 4},
  });
}

// The statement above stands at 4, so a continued line gets 4 + 4 = 8, or 4 + 2 = 6 with the
// changed offset. A line starting with a brace stays at 4.
TEST_F(CalculateBraceIndentTest, ContinuedStatements) {
  Expect({
      {"after an operator", "f()\n{\n    x = a +\n@b;\n}", 8},
      {"a brace line after an operator", "f()\n{\n    x = a +\n@{\n}", 4},
      {"a closing brace never continues", "f()\n{\n    x = a +\n@}", 4},
      {"after a condition", "f()\n{\n    if (x)\n@y;\n}", 8},
      {"a brace line after a condition", "f()\n{\n    if (x)\n@{\n}", 4},
      {"ContinuedStatementOffset", "f()\n{\n    if (x)\n@y;\n}", 6,
       &IndentSettings::ContinuedStatementOffset, 2},
  });
}

// A statement below "case 1:" at 4 gets 8, but below "default:" it gets 4, the column of the
// switch. With "foo: x = 1;" the answer is 4, neither the label's column 2 nor the 7 where "x"
// stands.
TEST_F(CalculateBraceIndentTest, CaseLabelsAndLabels) {
  Expect({
      {"directly below a case label", "f()\n{\n    switch (c) {\n    case 1:\n@a();\n", 8},
      {"below a case label's statement",
       "f()\n{\n    switch (c) {\n    case 1:\n        a();\n@b();\n", 8},
      {"closing brace after a case", "f()\n{\n    switch (c) {\n    case 1:\n        a();\n@}\n",
       4},
      {"default passed as a label", "f()\n{\n    switch (c) {\n    default:\n@a();\n", 4},
      {"label and statement on one line", "f()\n{\n  foo: x = 1;\n@y;\n", 4},
      {"label on its own line", "f()\n{\n  foo:\n    x = 1;\n@y;\n", 4},
      {"label passed back to the statement before", "f()\n{\n    x = 1;\n  foo:\n@y;\n", 4},
  });
}

// In the third case 6 is the upper "#" line's 2 plus ContinuedStatementOffset, 4; counted from "x
// = 2" it would be 8.
TEST_F(CalculateBraceIndentTest, PreprocessorLines) {
  Expect({
      {"a # line as the buffer's last line", "f()\n{\n@#if X", 4},
      {"a # line at the first line ends the walk", "#if A\n{ x = 1 \\\n@y;", 6},
      // The walk goes on above a "#" line: the upper one, indented by 2,
      // is where the statement is taken to end.
      {"the walk goes on above a # line", "f()\n{\n    a = 1;\n  #if A\n#if B\n    x = 2 \\\n@y;",
       6},
      {"preprocessor lines passed back", "f()\n{\n    x = 1;\n#define Y 2\n// c\n\n@y;", 4},
  });
}

// A run keeps what one line learnt about its block for the lines below;
// the brace's line gives its column through the settings, so a run whose
// settings change between lines must not give the old column.
TEST_F(CalculateBraceIndentTest, KeptFactsGoWhenTheSettingsChange) {
  Load("f()\n{\n    if (x) {\n@a();\nb();\nc();\n");
  const std::string text = Text();
  const BufferOffset first = testing::LineStartOf(text, Cursor());
  const BufferOffset second = static_cast<BufferOffset>(text.find("b();"));
  const BufferOffset third = static_cast<BufferOffset>(text.find("c();"));
  const BufferOffset brace = testing::InnermostBraceBefore(text, first);
  indentSettings = testing::DefaultSettings();
  ReindentRun run;
  run.BeginLine(first);
  EXPECT_EQ(CalculateBraceIndent(first, brace, &run), 4);
  run.EndLine(first);
  run.BeginLine(second);
  EXPECT_EQ(CalculateBraceIndent(second, brace, &run), 4);
  run.EndLine(second);
  // Changed between EndLine and BeginLine, with the same run going on, so whatever it kept from
  // the first two lines was learnt under IndentLevel 4.
  indentSettings.IndentLevel = 2;
  run.BeginLine(third);
  EXPECT_EQ(CalculateBraceIndent(third, brace, &run), CalculateBraceIndent(third, brace));
  // The line above only shows that both ways agree; this fixes the column itself. It is 2 although
  // the "if" still stands at 4 in the text, so the answer follows the setting.
  EXPECT_EQ(CalculateBraceIndent(third, brace, &run), 2);
  run.EndLine(third);
  EXPECT_EQ(Text(), text);
  indentSettings = testing::DefaultSettings();
}

}  // namespace
}  // namespace ornix
