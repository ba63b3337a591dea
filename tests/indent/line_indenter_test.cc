/*
 * Checks how one line of C is re-indented, on small texts where '@' marks the cursor before and
 * after. The table tests pass rows to Expect, which loads each text into the fixture's editor,
 * indents the cursor's line and compares the returned column, the marked text and the depth of the
 * position stack. The settings are a global that the rows share, so Expect sets them anew for each
 * row. The other tests drive the editor directly, to look at an error message, at a context shared
 * by two lines and at malformed texts.
 */
#include "indent/line_indenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer/messages.h"
#include "config/settings.h"
#include "tests/indent/indent_test_support.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

// column is checked apart from expected because a line that is left alone still returns a column:
// the one it already has, as in a string.
struct LineCase {
  const char* name;
  const char* text;                            // '@' marks the cursor
  const char* expected;                        // the text afterwards, '@' where the cursor ends
  int32_t column;                              // what IndentLine returns
  // A pointer to member, so a row can name the field it changes; when it is null, value is not
  // read.
  int16_t IndentSettings::*setting = nullptr;  // one setting changed from the defaults
  int16_t value = 0;
};

class IndentLineTest : public testing::HostFixture {
 protected:
  void Expect(const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
      SCOPED_TRACE(c.name);
      // Without this reset, a setting changed by one row would carry over into the next.
      indentSettings = testing::DefaultSettings();
      if (c.setting != nullptr) indentSettings.*c.setting = c.value;
      Load(c.text);
      const std::string before = Text();
      EXPECT_EQ(IndentCurrentLine(), c.column);
      EXPECT_EQ(Marked(), c.expected);
      // Also guards the table itself: a row whose expected text differs from its input in more
      // than leading blanks fails here even if the indenter agrees with it.
      EXPECT_EQ(testing::WithoutLeadingBlanks(Text()), testing::WithoutLeadingBlanks(before));
      // A position saved during the call and not dropped again would show up here.
      EXPECT_EQ(editor.SavedDepth(), 0u);
    }
  }
};

// Column 8 is written as one tab and 12 as a tab and four spaces. The row with eight spaces
// already at column 8 must keep them, which shows that a line is not rewritten when its column is
// right.
TEST_F(IndentLineTest, WritesOnlyWhenTheColumnDiffers) {
  Expect({
      {"an empty line gets a tab", "f()\n{\n    if (x)\n@\n}", "f()\n{\n    if (x)\n\t@\n}", 8},
      {"an empty line at 0 stays empty", "f()\n{\n}\n@\n", "f()\n{\n}\n@\n", 0},
      {"the cursor keeps its place in the text", "f()\n{\n  foo(@bar);\n}",
       "f()\n{\n    foo(@bar);\n}", 4},
      {"a cursor in the leading blanks goes to the text", "f()\n{\n @ foo(bar);\n}",
       "f()\n{\n    @foo(bar);\n}", 4},
      {"a line at its column keeps its spaces", "f()\n{\n    if (x)\n        @y();\n}",
       "f()\n{\n    if (x)\n        @y();\n}", 8},
      {"tabs and spaces", "f()\n{\n    if (x)\n        {\n\tif (y)\n@z();\n",
       "f()\n{\n    if (x)\n        {\n\tif (y)\n\t    @z();\n", 12},
  });
}

// Each row takes a line whose first word changes the computed column. A label goes two columns
// left of its statement, 4 to 2, but from 0 it stays at 0 and does not reach -2. In the nested
// pairs, the last else passes the else at column 8, which belongs to the inner if, and so takes
// column 4 from the outer one.
TEST_F(IndentLineTest, Corrections) {
  Expect({
      {"preprocessor line", "f()\n{\n    #def@ine X\n}", "f()\n{\n#def@ine X\n}", 0},
      {"case label", "f()\n{\n    switch (c) {\n@case 1:\n",
       "f()\n{\n    switch (c) {\n    @case 1:\n", 4},
      {"a top-level case keeps the computed column", "main(a)\n@case 1:\n",
       "main(a)\n    @case 1:\n", 4},
      {"label", "f()\n{\n    x = 1;\n@foo:\n    y = 2;\n}",
       "f()\n{\n    x = 1;\n  @foo:\n    y = 2;\n}", 2},
      {"a label at 0 stays at 0", "  @foo: x;\n", "@foo: x;\n", 0},
      {"blanks before a label's colon", "f()\n{\n    x = 1;\n@foo \t :\n    y = 2;\n}",
       "f()\n{\n    x = 1;\n  @foo \t :\n    y = 2;\n}", 2},
      {"a one-character label", "f()\n{\n    x = 1;\n@a:\n}", "f()\n{\n    x = 1;\n  @a:\n}", 2},
      {"a name then other text is no label", "f()\n{\n    x = 1;\n@foo x:\n}",
       "f()\n{\n    x = 1;\n    @foo x:\n}", 4},
      {"a double colon is no label", "f()\n{\n    x = 1;\n@a::b();\n}",
       "f()\n{\n    x = 1;\n    @a::b();\n}", 4},
      {"else takes its if's indentation", "f()\n{\n    if (a)\n        x();\n@else\n}",
       "f()\n{\n    if (a)\n        x();\n    @else\n}", 4},
      {"nested else/if pairs",
       "f()\n{\n    if (a)\n\tif (b)\n\t    x();\n\telse\n\t    y();\n@else\n}",
       "f()\n{\n    if (a)\n\tif (b)\n\t    x();\n\telse\n\t    y();\n    @else\n}", 4},
      {"} else takes the line before the block", "f()\n{\n    if (x) {\n        y();\n@} else {\n",
       "f()\n{\n    if (x) {\n        y();\n    @} else {\n", 4},
      {"while of a do", "f()\n{\n    do\n        x++;\n@while (x);\n}",
       "f()\n{\n    do\n        x++;\n    @while (x);\n}", 4},
      {"while that begins a loop", "f()\n{\n    x = 1;\n@while (x) y();\n}",
       "f()\n{\n    x = 1;\n    @while (x) y();\n}", 4},
  });
}

// A top-level brace goes to 0, a brace below a condition to the column of the condition's body,
// and a closing brace back to the line that opened its block.
TEST_F(IndentLineTest, BraceLines) {
  Expect({
      {"a top-level brace", "int main(void)\n    @{\n", "int main(void)\n@{\n", 0},
      {"a brace below a condition", "f()\n{\n    if (x)\n@{\n", "f()\n{\n    if (x)\n\t@{\n", 8},
      {"closing brace of a first-column brace", "f()\n{\n    x;\n    @}\n", "f()\n{\n    x;\n@}\n",
       0},
      {"closing brace of a condition's block", "f()\n{\n    if (x) {\n        y();\n@}\n}",
       "f()\n{\n    if (x) {\n        y();\n    @}\n}", 4},
      {"closing brace below a lone line comment", "f()\n{\n    if (x) {\n        // done\n@}\n}",
       "f()\n{\n    if (x) {\n        // done\n\t@}\n}", 8},
  });
}

// In a comment the text goes below the star of the opener: the opener is at 4, its star at 5.
TEST_F(IndentLineTest, CommentsAndLiterals) {
  Expect({
      {"inside a comment", "f()\n{\n    /*\n@text */\n}", "f()\n{\n    /*\n     @text */\n}", 5},
      {"inside a string the line is left alone", "f()\n{\n    s = \"abc\\\n  @def\";\n}",
       "f()\n{\n    s = \"abc\\\n  @def\";\n}", 2},
  });
}

TEST_F(IndentLineTest, NegativeColumnIsWrittenAsZero) {
  Expect({
      {"IndentLevel -8", "f()\n{\n  @x;\n}", "f()\n{\n@x;\n}", 0, &IndentSettings::IndentLevel, -8},
      // CommentIndentation gives 1, the top-level brace correction takes
      // BraceOffset off it.
      {"a brace in a top-level comment", "/*\n   @{\n*/", "/*\n@{\n*/", 0},
  });
}

TEST_F(IndentLineTest, ColumnsPast16BitsDoNotWrap) {
  // An argument lined up after an open parenthesis at column 32,777, and a
  // line comment above at column 40,002.
  const std::string head = "int f(void)\n{\n  " + std::string(32770, 'y') + " = g(a,\n";
  // 32777 is 4097 tabs and one space, 40002 is 5000 tabs and two spaces. Both are above 32767, the
  // largest int16_t, so a column held in 16 bits would come out negative.
  const std::string aligned = std::string(32777 / 8, '\t') + std::string(32777 % 8, ' ');
  const std::string comment = std::string(40002, ' ') + "// c\n";
  const std::string commented = std::string(40002 / 8, '\t') + std::string(40002 % 8, ' ');
  // The strings behind these c_str() pointers are temporaries that live until the full expression
  // ends, so until Expect returns. Building the rows in a statement of their own would leave the
  // pointers dangling.
  Expect({
      {"after a parenthesis", (head + "@b);\n}").c_str(), (head + aligned + "@b);\n}").c_str(),
       32777},
      {"below a line comment", ("f()\n{\n" + comment + "@x;\n}").c_str(),
       ("f()\n{\n" + comment + commented + "@x;\n}").c_str(), 40002},
  });
}

// Blanks put on this line would become part of the literal, since the backslash joins it to the
// line above.
TEST_F(IndentLineTest, EmptyLineInAStringStaysEmpty) {
  Expect({
      {"empty line after a continued string", "f()\n{\n    s = \"abc\\\n@\n\";\n}",
       "f()\n{\n    s = \"abc\\\n@\n\";\n}", 0},
  });
}

// The brace corrections must not act inside a literal. The text keeps its blanks, though the
// cursor still moves from them to the brace.
TEST_F(IndentLineTest, BraceLineInAStringIsLeftAlone) {
  Expect({
      {"closing brace in a string", "f()\n{\n    s = \"abc\\\n  @  }\";\n}",
       "f()\n{\n    s = \"abc\\\n    @}\";\n}", 4},
      {"opening brace in a top-level string", "char *s = \"a\\\n    @{\";\n",
       "char *s = \"a\\\n    @{\";\n", 4},
  });
}

// The message does not stop the work: the line still gets its column, and the message is shown
// just once.
TEST_F(IndentLineTest, ElseWithoutIfShowsSyntaxError) {
  Load("f()\n{\n    x;\n  @else y;\n}");
  EXPECT_EQ(IndentCurrentLine(), 4);
  EXPECT_EQ(Marked(), "f()\n{\n    x;\n    @else y;\n}");
  EXPECT_EQ(editor.errors, std::vector<std::string>{SyntaxErrorMessage});
  EXPECT_EQ(editor.SavedDepth(), 0u);
}

TEST_F(IndentLineTest, SharedContextKeepsTheFunctionStart) {
  Load("int x;\nf()\n{\n@a;\n  b;\n}");
  IndentContext context;
  context.functionStart = NoOffset;
  EXPECT_EQ(IndentLine(&context), 4);
  // "int x;\n" takes 7 bytes and "f()\n" takes 4, so the '{' is at 11. The blanks for the first
  // line go in at 13, after it, so the stored offset still holds for the second call.
  EXPECT_EQ(context.functionStart, 11);
  HostLineDown(1);
  HostLineStart();
  EXPECT_EQ(IndentLine(&context), 4);
  EXPECT_EQ(Text(), "int x;\nf()\n{\n    a;\n    b;\n}");
}

// Texts that break the usual shapes of C. Every line of each is re-indented:
// each call ends, keeps the position stack balanced and changes nothing but
// leading blanks.
TEST_F(IndentLineTest, EndsOnAnyText) {
  const std::vector<const char*> texts = {
      "}\n}\n  x;\n{\n  {\n y;",
      "f()\n{\n    x;\n  else y;\n  else\n}",
      "while (x);\n  do\nwhile",
      "f()\n{\n  /* open\n  x;\n  y;",
      "f()\n{\n  s = \"open\n  x;\n  t = 'a\n  y;",
      "f()\n{\n    {\"\nwhile (x);",
      "{\na = b /* c\n*/\nwhile (y);",
      "#define A \\\n  {\\\n  x \\\n#if\n  y",
      "\\\n\\\n\\",
      "case\n:\ndefault:\n  ::\n} else\n}else {",
      "f(a,\n  b[\n    {c,\n  )\n]\n}",
      "/*/ x */\n//\n  /*\n*/ */\n  \"\\\n\"",
      "f(){\"(//)\n\nwhile(\n})\");",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Load(text);
    const std::string before = Text();
    // Columns are not checked here, since these texts have no agreed layout. The loop ends when
    // there is no line further down.
    for (;;) {
      IndentCurrentLine();
      EXPECT_EQ(editor.SavedDepth(), 0u);
      if (!HostLineDown(1)) break;
      HostLineStart();
    }
    EXPECT_EQ(testing::WithoutLeadingBlanks(Text()), testing::WithoutLeadingBlanks(before));
  }
}

}  // namespace
}  // namespace ornix
