#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "host/commands/commands.h"
#include "tests/indent/indent_test_support.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

using Command = void (*)() noexcept;

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

struct CommandCase {
  const char* name;
  Command command;
  const char* text;      // '@' marks the cursor
  const char* expected;  // '@' where the cursor ends
  int16_t bufferFlags = BufferFlagReindent;
  int16_t IndentSettings::*setting = nullptr;  // one setting changed from the defaults
  int16_t value = 0;
};

class IndentCommands : public testing::HostFixture {
 protected:
  void Expect(const std::vector<CommandCase>& cases) {
    for (const CommandCase& c : cases) {
      SCOPED_TRACE(c.name);
      indentSettings = testing::DefaultSettings();
      if (c.setting != nullptr) indentSettings.*c.setting = c.value;
      Load(c.text);
      editor.bufferFlags = c.bufferFlags;
      c.command();
      EXPECT_EQ(Marked(), c.expected);
      EXPECT_EQ(editor.SavedDepth(), 0u);
      EXPECT_TRUE(editor.errors.empty());
    }
  }

  // Runs ORX_IndentFunction with the cursor at the marker and checks the
  // result line by line against expected (which has no marker).
  void ExpectFunction(const std::string& input, const std::string& expected) {
    Load(input);
    const std::string before = Text();
    ORX_INDENTFUNCTION();
    std::vector<std::string> got = Split(Text());
    std::vector<std::string> want = Split(expected);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    EXPECT_EQ(testing::WithoutLeadingBlanks(Text()), testing::WithoutLeadingBlanks(before));
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }

  static std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
      if (c == '\n')
        lines.emplace_back();
      else
        lines.back() += c;
    }
    return lines;
  }
};

TEST_F(IndentCommands, DoCIndent) {
  Expect({
      {"after a word inserts a tab", ORX_DOCINDENT, "f()\n{\n    foo@ bar;\n}",
       "f()\n{\n    foo\t@ bar;\n}"},
      {"in the leading blanks re-indents", ORX_DOCINDENT, "f()\n{\n  @x;\n}", "f()\n{\n    @x;\n}"},
      {"at the line start re-indents", ORX_DOCINDENT, "f()\n{\n@  x;\n}", "f()\n{\n    @x;\n}"},
      {"on the buffer's first line", ORX_DOCINDENT, "@  int x;", "@int x;"},
      {"TabAlwaysIndent re-indents anywhere", ORX_DOCINDENT, "f()\n{\nfoo@ bar;\n}",
       "f()\n{\n    foo@ bar;\n}", BufferFlagReindent, &IndentSettings::TabAlwaysIndent, 1},
      {"the buffer flag does not matter", ORX_DOCINDENT, "f()\n{\n  @x;\n}", "f()\n{\n    @x;\n}",
       0},
  });
}

TEST_F(IndentCommands, PlainInsertionWithoutTheBufferFlag) {
  Expect({
      {"line break", ORX_DOCNEWLINE, "f()\n{\n        case 1:@\n}", "f()\n{\n        case 1:\n@\n}",
       0},
      {"open brace", ORX_COPEN, "f()\n{\n        if (x) @\n}", "f()\n{\n        if (x) {@\n}", 0},
      {"close brace", ORX_CCLOSE, "f()\n{\n        @\n}", "f()\n{\n        }@\n}", 0},
  });
}

TEST_F(IndentCommands, CloseBraceNotifiesTheHostWhateverTheFlag) {
  for (int16_t flags : {int16_t{0}, BufferFlagReindent}) {
    SCOPED_TRACE(flags);
    Load("f()\n{\n    if (x) {\n        y();\n@\n}");
    editor.bufferFlags = flags;
    ORX_CCLOSE();
    ASSERT_EQ(editor.notifications.size(), 1u);
    EXPECT_EQ(editor.notifications[0].number, 282);
    EXPECT_EQ(editor.notifications[0].value, 1);
  }
  EXPECT_EQ(Marked(), "f()\n{\n    if (x) {\n        y();\n    }@\n}");
}

TEST_F(IndentCommands, OpenBraceReindents) {
  Expect({
      {"brace after a condition", ORX_COPEN, "f()\n{\n  if (x) @\n}", "f()\n{\n    if (x) {@\n}"},
      {"brace on its own line", ORX_COPEN, "f()\n{\n    if (x)\n@\n}",
       "f()\n{\n    if (x)\n\t{@\n}"},
  });
}

TEST_F(IndentCommands, DoCNewlineReindentsElectricLinesFirst) {
  Expect({
      {"case", ORX_DOCNEWLINE, "f()\n{\n    switch (c) {\n        case 1:@\n}",
       "f()\n{\n    switch (c) {\n    case 1:\n\t@\n}"},
      {"else", ORX_DOCNEWLINE, "f()\n{\n    if (a)\n        x();\n        else@\n}",
       "f()\n{\n    if (a)\n        x();\n    else\n\t@\n}"},
      {"preprocessor", ORX_DOCNEWLINE, "f()\n{\n  #if X@\n}", "f()\n{\n#if X\n    @\n}"},
      {"label", ORX_DOCNEWLINE, "f()\n{\n    x = 1;\n        foo:@\n}",
       "f()\n{\n    x = 1;\n  foo:\n    @\n}"},
      {"condition head", ORX_DOCNEWLINE, "f()\n{\n        if (x)@\n}",
       "f()\n{\n    if (x)\n\t@\n}"},
      {"a word beginning with else counts", ORX_DOCNEWLINE, "f()\n{\n        elsewhere = 1;@\n}",
       "f()\n{\n    elsewhere = 1;\n    @\n}"},
      {"an ordinary statement stays", ORX_DOCNEWLINE, "f()\n{\n        x = 1;@\n}",
       "f()\n{\n        x = 1;\n    @\n}"},
      {"a double colon is no label", ORX_DOCNEWLINE, "f()\n{\n        a::b();@\n}",
       "f()\n{\n        a::b();\n    @\n}"},
      {"the break goes in at the same place", ORX_DOCNEWLINE, "f()\n{\n        if (x) @y();\n}",
       "f()\n{\n    if (x) \n\t@y();\n}"},
  });
}

// The end of the function moves with the edits: lines that grow do not push
// the function's last lines past it, and lines that shrink do not pull the
// next function's lines in.
TEST_F(IndentCommands, IndentFunction) {
  Expect({
      {"keeps the cursor in the text", ORX_INDENTFUNCTION, "int f(void)\n{\nx = 1;\n  @y = 2;\n}\n",
       "int f(void)\n{\n    x = 1;\n    @y = 2;\n}\n"},
      {"moves a cursor in the blanks to the text", ORX_INDENTFUNCTION,
       "int f(void)\n{\nx;\n @  y;\n}", "int f(void)\n{\n    x;\n    @y;\n}"},
      {"with the brace last in the buffer", ORX_INDENTFUNCTION, "int f(void)\n{\n x;\n@  y;\n  }",
       "int f(void)\n{\n    x;\n    @y;\n}"},
      {"writes into empty lines", ORX_INDENTFUNCTION, "int f(void)\n{\n  x;\n\n  @y;\n}\n",
       "int f(void)\n{\n    x;\n    \n    @y;\n}\n"},
      {"without a function changes nothing", ORX_INDENTFUNCTION, "x;\n  @y;\n", "x;\n  @y;\n"},
      {"the end moves when lines grow", ORX_INDENTFUNCTION,
       "int f(void)\n{\nif (a)\n@b();\nc();\n  }\nint g(void)\n{\n  z();\n}\n",
       "int f(void)\n{\n    if (a)\n\t@b();\n    c();\n}\nint g(void)\n{\n  z();\n}\n"},
      {"the end moves when lines shrink", ORX_INDENTFUNCTION,
       "int f(void)\n{\n            @x();\n            y();\n}\nint g(void)\n{\nz();\n}\n",
       "int f(void)\n{\n    @x();\n    y();\n}\nint g(void)\n{\nz();\n}\n"},
  });
}

// The forward scan from the string's "(" takes the "//" for a comment and
// runs on to the ";" below the "while"; looking for a "do" before a "while"
// found from there used to start the same search over, without end.
TEST_F(IndentCommands, IndentFunctionEndsWhenAScanRunsPastTheWhile) {
  ExpectFunction("f(){\"(//)\n\nw@hile(\n})\");", "f(){\"(//)\n\n\twhile(\n\t      })\");");
}

TEST_F(IndentCommands, SyntaxErrorReachesTheHost) {
  Load("f()\n{\n    x;\n  else@ y;\n}");
  ORX_DOCNEWLINE();
  EXPECT_EQ(editor.errors, std::vector<std::string>{"Syntax error"});
  EXPECT_EQ(editor.SavedDepth(), 0u);
}

// Every command ends on texts that break the usual shapes of C, from every
// cursor position, with the stack balanced and only the typed character and
// leading blanks changed.
TEST_F(IndentCommands, EndOnAnyText) {
  const std::vector<std::string> texts = {
      "}\n}\n  x;\n{\n  {\n y;",
      "f()\n{\n    x;\n  else y;\n}",
      "while (x);\n  do\nwhile",
      "f()\n{\n  /* open\n  x;",
      "f()\n{\n  s = \"open\n  t = 'a\n  y;",
      "int f(void)\n{\n    {\"\nwhile (x);\n}",
      "#define A \\\n  {\\\n  x \\\n#if\n  y",
      "f(){\"(//)\n\nwhile(\n})\");",
  };
  const std::vector<std::pair<Command, char>> commands = {
      {ORX_DOCINDENT, '\t'}, {ORX_DOCNEWLINE, '\n'},  {ORX_COPEN, '{'},
      {ORX_CCLOSE, '}'},     {ORX_INDENTFUNCTION, 0},
  };
  for (const std::string& text : texts) {
    for (const auto& [command, typed] : commands) {
      for (BufferOffset offset = 0; offset <= static_cast<BufferOffset>(text.size()); ++offset) {
        SCOPED_TRACE(text + " at " + std::to_string(offset));
        Load(text);
        editor.SetCursor(offset);
        command();
        EXPECT_EQ(editor.SavedDepth(), 0u);
        std::string typedText = text;
        if (typed != 0) typedText.insert(static_cast<size_t>(offset), 1, typed);
        EXPECT_EQ(testing::WithoutLeadingBlanks(Text()), testing::WithoutLeadingBlanks(typedText));
      }
    }
  }
}

// Whole functions: each unusual column is named with the rule that gives it.
TEST_F(IndentCommands, OldStyleDefinitionWithSwitchAndDo) {
  const std::string input = Lines({
      "int",
      "count_words(text, limit)",
      "  char *text;",
      "      int limit;",
      "{",
      " int n = 0;",
      "   switch (*text) {",
      "  case ' ':",
      " n++;",
      "   break;",
      "  default:",
      "      break;",
      " }",
      "  do",
      " n--;",
      "      while (n > limit);",
      " if (n)",
      "  goto out;",
      "   else",
      " n = 1;",
      "out:",
      "  @return n;",
      "}",
  });
  const std::string expected = Lines({
      "int",
      "count_words(text, limit)",
      "    char *text;",  // ArgdeclIndent
      "    int limit;",   // ArgdeclIndent, the head above the indented declaration
      "{",
      "    int n = 0;",
      "    switch (*text) {",
      "    case ' ':",  // the switch line's 4, plus CaseOffset, plus IndentLevel
      "\tn++;",         // continues 'case' (column 4) by ContinuedStatementOffset
      "\tbreak;",       // the case column plus IndentLevel
      "    default:",
      "\tbreak;",
      "    }",  // brace rule 4, plus BraceOffset, minus IndentLevel
      "    do",
      "\tn--;",                  // continues 'do'
      "    while (n > limit);",  // FindMatchingDo: the do line's indentation
      "    if (n)",
      "\tgoto out;",
      "    else",  // FindMatchingIf: the if line's indentation
      "\tn = 1;",
      "  out:",  // LabelOffset
      "    return n;",
      "}",  // its brace stands in the first column
  });
  ExpectFunction(input, expected);
}

TEST_F(IndentCommands, ContinuationsCommentsAndBraceLines) {
  const std::string input = Lines({
      "static int",
      "compute(int a, int b)",
      "{",
      "      int total = a +",
      " b;",
      "   /* leading",
      " comment */",
      "  if (a > b)",
      "  {",
      " total = call(a,",
      " b);",
      "  }",
      "   else if (a < b) {",
      "  total = 0;",
      "      } else {",
      "    // note",
      " total = 1;",
      " @}",
      "  return total;",
      "}",
  });
  const std::string expected = Lines({
      "static int",
      "compute(int a, int b)",
      "{",
      "    int total = a +",
      "\tb;",  // ContinuedStatementOffset
      "    /* leading",
      "     comment */",  // CommentIndentation: under the opener's star
      "    if (a > b)",
      "\t{",                // continues the if (4), plus BraceOffset
      "\ttotal = call(a,",  // the brace's own indentation (brace rule)
      "\t\t     b);",       // one column after the open parenthesis
      "\t}",
      "    else if (a < b) {",  // FindMatchingIf
      "    total = 0;",         // brace rule: IndentLevel minus BraceOffset, plus the if line's 4
      "    } else {",           // '} else': the line before the block's brace
      "    // note",
      "    total = 1;",  // LineCommentAlign
      "    }",
      "    return total;",
      "}",
  });
  ExpectFunction(input, expected);
}

TEST_F(IndentCommands, KAndRBracesWithPreprocessorLines) {
  indentSettings.BraceOffset = 0;
  const std::string input = Lines({
      "int",
      "parse(const char *s, int n)",
      "{",
      "  int i;",
      "      for (i = 0; i < n; i++) {",
      " if (s[i] == '#')",
      " continue;",
      "#ifdef DEBUG",
      "        trace(\"char %d\\n\",",
      " i);",
      "  #endif",
      "        }",
      "   do {",
      " @i--;",
      "  } while (i > 0);",
      "  return i;",
      "}",
  });
  const std::string expected = Lines({
      "int",
      "parse(const char *s, int n)",
      "{",
      "    int i;",
      "    for (i = 0; i < n; i++) {",
      "\tif (s[i] == '#')",  // brace rule: the for line's 4, plus IndentLevel
      "\t    continue;",
      "#ifdef DEBUG",  // preprocessor lines go to 0
      // The preprocessor line is passed back over; the line already stands
      // at 8, so it keeps its spaces.
      "        trace(\"char %d\\n\",",
      "\t      i);",
      "#endif",
      "    }",
      "    do {",
      "\ti--;",
      "    } while (i > 0);",
      "    return i;",
      "}",
  });
  ExpectFunction(input, expected);
}

}  // namespace
}  // namespace ornix
