/*
 * Drives CalculateIndent, which works out the column for the cursor's line from the text around
 * it: comments, literals, top level, parentheses and braces. The tables run through Expect without
 * a context, and each case starts from default settings. The last three tests pass an
 * IndentContext instead and check what is left in it, since it both hands in a known function
 * start and brings back the parse.
 */
#include "indent/calculate_indent.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/settings.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

struct IndentCase {
  const char* name;
  const char* text;  // '@' on the line to indent
  int16_t expected;
  int16_t IndentSettings::*setting = nullptr;  // one setting changed from the defaults
  int16_t value = 0;
};

class CalculateIndentTest : public testing::HostFixture {
 protected:
  void Expect(const std::vector<IndentCase>& cases) {
    for (const IndentCase& c : cases) {
      SCOPED_TRACE(c.name);
      indentSettings = testing::DefaultSettings();
      if (c.setting != nullptr) indentSettings.*c.setting = c.value;
      Load(c.text);
      // The function takes no offset and works from the cursor, so the marked text is compared as
      // well as the column: both the text and the cursor must be as before.
      const std::string marked = Marked();
      EXPECT_EQ(CalculateIndent(nullptr), c.expected);
      EXPECT_EQ(Marked(), marked);
      EXPECT_EQ(editor.SavedDepth(), 0u);
    }
  }
};

// A line below a lone "//" comment takes the comment's column, 2, not the body's 4; with
// LineCommentAlign 0 the body's 4 returns. The rule holds for a "}" too, which gets the comment's
// 8.
TEST_F(CalculateIndentTest, EarlyRules) {
  Expect({
      {"first line", "  @int x;", 0},
      {"below a lone line comment", "f()\n{\n  // note\n@x;\n}", 2},
      {"a closing brace below a lone line comment", "f()\n{\n    if (x) {\n        // done\n@}\n}",
       8},
      {"LineCommentAlign 0 skips the rule", "f()\n{\n  // note\n@x;\n}", 4,
       &IndentSettings::LineCommentAlign, 0},
      {"a comment after code does not count", "f()\n{\n  x = 1; // note\n@y;\n}", 4},
  });
}

// Inside a comment or a string the answer is a named constant in place of a column, so a caller
// must test for both before indenting by the result.
TEST_F(CalculateIndentTest, CommentsAndLiterals) {
  Expect({
      {"inside a block comment", "f()\n{\n    /* a\n@   b */\n}", InCommentIndent},
      {"inside a continued string", "f()\n{\n    s = \"abc\\\n@def\";\n}", InLiteralIndent},
      {"below a line comment is code", "f()\n{\n    x; // a\n@y;\n}", 4},
  });
}

// The brace is expected at 0 although it stands at 4. Lines below a head without ";" get
// ArgdeclIndent, while a prototype or a finished declaration gives 0.
TEST_F(CalculateIndentTest, TopLevel) {
  Expect({
      {"a top-level brace", "int main(argc, argv)\n@    {\n", 0},
      {"parameter declaration below the head", "main(argc, argv)\n@int argc;\n", 4},
      {"parameter declaration below a two-line head", "int\nmain(argc, argv)\n@int argc;\n", 4},
      {"the next declaration", "main(argc, argv)\n    int argc;\n@char **argv;\n", 4},
      {"ArgdeclIndent 0", "main(argc, argv)\n@int argc;\n", 0, &IndentSettings::ArgdeclIndent, 0},
      {"after a prototype", "int f(int a);\n@int y;\n", 0},
      {"after an initialised variable", "int x = f(1);\n@int y;\n", 0},
      {"after two declarators", "int f(a), g(b);\n@int y;\n", 0},
  });
}

// The line after a whole one-line definition or an initialised declaration
// was taken for a parameter declaration: the list is followed by "{" or "="
// there, never by the declarations of an old-style definition.
TEST_F(CalculateIndentTest, NoParameterDeclarationAfterABodyOrAnInitialiser) {
  // The last two cases guard the other side: a list with nothing after it on its line still takes
  // declarations, at 4 or at the changed 8.
  Expect({
      {"the head after a one-line definition", "void a(void) { }\n@void b(void)\n{\n}\n", 0},
      {"a comment after a one-line definition", "void a(void) { }\n@/* b */\nvoid b(void)\n", 0},
      {"after an initialised macro declaration", "DEFINE_X(unsigned long, y) = 0;\n@int z;\n", 0},
      {"an old-style definition still declares", "int f(a, b)\n@int a, b;\n{\n}\n", 4},
      {"at ArgdeclIndent", "int f(a, b)\n@int a, b;\n{\n}\n", 8, &IndentSettings::ArgdeclIndent, 8},
  });
}

// The column is the one just after the open bracket: "(" at 7 gives 8 and "[" at 5 gives 6. A
// blank after "(" does not move it.
TEST_F(CalculateIndentTest, InsideParenthesesAndBrackets) {
  Expect({
      {"argument list", "f()\n{\n    foo(a,\n@b);\n}", 8},
      {"a blank after the parenthesis", "f()\n{\n    foo( a,\n@b);\n}", 8},
      {"index", "f()\n{\n    x[i +\n@1];\n}", 6},
  });
}

TEST_F(CalculateIndentTest, InsideBraces) {
  // The call to a() stands in column 0, yet the next line gets 4: text at the left edge does not
  // end the body.
  Expect({
      {"an unindented statement is still in the body", "int f()\n{\n    a();\n@x = 1;\n}", 4},
      {"first statement", "f()\n{\n@x;\n}", 4},
  });
}

TEST_F(CalculateIndentTest, EarlyRuleLeavesTheContextUnparsed) {
  Load("f()\n{\n    // note\n@x;\n}");
  IndentContext context;
  // A stale value, to show that the context is cleared even when the comment rule answers first.
  // The column alone would not tell, as the body's is 4 too.
  context.parse.innermostOpen = 5;
  EXPECT_EQ(CalculateIndent(&context), 4);
  EXPECT_EQ(context.parse.innermostOpen, NoOffset);
  EXPECT_EQ(context.functionStart, NoOffset);
}

TEST_F(CalculateIndentTest, StoresTheFunctionStartAndTheInnermostOpen) {
  Load("int x;\nf()\n{\n    foo(a,\n@b);\n}");
  IndentContext context;
  EXPECT_EQ(CalculateIndent(&context), 8);
  // "int x;" and "f()" with their line ends take 7 + 4 = 11 characters. The "(" follows at 20: 2
  // for the brace's line, 4 blanks and "foo".
  EXPECT_EQ(context.functionStart, 11);  // the "{" line
  EXPECT_EQ(context.parse.innermostOpen, 20);
  EXPECT_EQ(context.parse.depth, 1);
}

TEST_F(CalculateIndentTest, UsesAStoredFunctionStartAsItIs) {
  // Parsed from the line itself, nothing is open: a top-level line.
  Load("f()\n{\n    foo(a,\n@b);\n}");
  IndentContext context;
  // The same text gives 8 when the function start is searched for, so the 0 below shows that the
  // stored offset was used. It is not corrected, so a caller must not leave an outdated one in the
  // context.
  context.functionStart = Cursor();
  EXPECT_EQ(CalculateIndent(&context), 0);
  EXPECT_EQ(context.functionStart, Cursor());
}

}  // namespace
}  // namespace ornix
