/*
 * Runs FindFunctionStart and FunctionStartPattern over short C texts and checks where the cursor
 * lands or whether a line matches. An '@' in a text becomes the cursor when Load takes it out, and
 * Marked puts it back at the cursor after the call, so one string comparison covers both the
 * position and the text being left unchanged. One table drives the search, a second the pattern
 * alone, and a separate test chains two searches.
 */
#include "scan/function_start.h"

#include <gtest/gtest.h>

#include <string>

#include "buffer/primitives.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

constexpr int64_t StepBudget = 200000;

class FindFunctionStartTest : public testing::HostFixture {};

struct StartCase {
  const char* name;
  const char* text;      // '@' marks the cursor
  const char* expected;  // '@' marks where it ends
};

TEST_F(FindFunctionStartTest, FindsTheFirstLineOfTheDefinition) {
  const StartCase cases[] = {
      // A "{" in the first column: the walk up over the head.
      {"walk ends at an empty line", "\nint\nsum (int a, int b)\n{\n  re@turn a + b;\n}\n",
       "\n@int\nsum (int a, int b)\n{\n  return a + b;\n}\n"},
      {"walk ends at a line comment", "// Add.\nint\nsum (int a, int b)\n{\n  re@turn a;\n}\n",
       "// Add.\n@int\nsum (int a, int b)\n{\n  return a;\n}\n"},
      {"a block comment line is part of the head",
       "x;\n\n/* Add. */\nint\nsum (void)\n{\n  re@turn 1;\n}\n",
       "x;\n\n@/* Add. */\nint\nsum (void)\n{\n  return 1;\n}\n"},
      {"walk reaches the buffer start", "/* Add. */\nint\nsum (void)\n{\n  re@turn 1;\n}\n",
       "@/* Add. */\nint\nsum (void)\n{\n  return 1;\n}\n"},
      {"walk ends at a preprocessor line", "#define X 1\nint\nf (void)\n{\n  x@;\n}\n",
       "#define X 1\n@int\nf (void)\n{\n  x;\n}\n"},
      {"walk ends at a blank line of spaces", "x;\n \t\nint\nf (void)\n{\n  y@;\n}\n",
       "x;\n \t\n@int\nf (void)\n{\n  y;\n}\n"},
      {"walk ends at a comment's star row", "/* a\n*-*/\nint\nf (void)\n{\n  y@;\n}\n",
       "/* a\n*-*/\n@int\nf (void)\n{\n  y;\n}\n"},
      {"brace on the first line", "{\n  x@;\n}\n", "@{\n  x;\n}\n"},
      {"K&R parameter declarations",
       "\nint\nsum (a, b)\n     int a;\n     int b;\n{\n  return @a + b;\n}\n",
       "\n@int\nsum (a, b)\n     int a;\n     int b;\n{\n  return a + b;\n}\n"},
      {"label in the first column is no candidate", "\nint f (void)\n{\nout:\n  x@;\n}\n",
       "\n@int f (void)\n{\nout:\n  x;\n}\n"},
      // A head line that opens its body: the code before it decides.
      {"after a closing brace", "}\nint f (void) {\n  x@;\n", "}\n@int f (void) {\n  x;\n"},
      {"after an initialised declaration", "int v = 5;\nint f (void) {\n  x@;\n",
       "int v = 5;\n@int f (void) {\n  x;\n"},
      {"after a prototype", "int g (void);\nint f (void) {\n  x@;\n",
       "int g (void);\n@int f (void) {\n  x;\n"},
      {"after a struct", "struct s { int a; };\nint f (void) {\n  x@;\n",
       "struct s { int a; };\n@int f (void) {\n  x;\n"},
      {"after a preprocessor line", "#include <stdio.h>\nint main (void) {\n  x@;\n",
       "#include <stdio.h>\n@int main (void) {\n  x;\n"},
      {"after a line that ends in a backslash", "foo \\\nint f (void) {\n  x@;\n",
       "foo \\\n@int f (void) {\n  x;\n"},
      {"after a comment and a closing brace", "}\n/* c */\n\nint f (void) {\n  x@;\n",
       "}\n/* c */\n\n@int f (void) {\n  x;\n"},
      // Every candidate rejected: the buffer start.
      {"plain declarations before", "struct s t;\nint f (void) {\n  x@;\n",
       "@struct s t;\nint f (void) {\n  x;\n"},
      {"only comments above", "/* c */\n\nint f (void) {\n  x@;\n",
       "@/* c */\n\nint f (void) {\n  x;\n"},
      {"only blank lines above", "\n\nint f (void) {\n  x@;\n", "@\n\nint f (void) {\n  x;\n"},
      {"no candidate at all", "  x;\n  y@;\n", "@  x;\n  y;\n"},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    // Load replaces the whole editor, so the budget has to be set after it.
    editor.SetStepBudget(StepBudget);
    FindFunctionStart();
    EXPECT_EQ(Marked(), c.expected);
    EXPECT_FALSE(editor.BudgetExhausted());
    // A return path that left a saved entry behind would show here as a depth above 0.
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

// The second call begins where the first ended, at offset 17, which is itself the start of g's
// definition. It has to move on to offset 0 and not stay there.
TEST_F(FindFunctionStartTest, RepeatedCallsReachEarlierDefinitions) {
  Load("int f (void) {\n}\nint g (void) {\n}\n@");
  FindFunctionStart();
  EXPECT_EQ(Marked(), "int f (void) {\n}\n@int g (void) {\n}\n");
  FindFunctionStart();
  EXPECT_EQ(Marked(), "@int f (void) {\n}\nint g (void) {\n}\n");
}

// The pattern is matched from the cursor, so leading blanks rule a line out. A colon directly
// after the word does too, as in "out:" and "a::b ()", but "out :" with a blank between still
// counts.
TEST_F(FindFunctionStartTest, PatternMarksLinesThatCanBeginADefinition) {
  const struct {
    const char* line;
    bool candidate;
  } cases[] = {
      {"int x;", true},   {"foo (", true},     {"static x", true},   {"{", true},
      {"main(", true},    {"word", true},      {"$x_1 y", true},     {"out:", false},
      {"out :", true},    {"  int x;", false}, {"#define X", false}, {"/* c */", false},
      {"a::b ()", false}, {"}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The extra line "x" puts the tested text at offset 2, so it begins a line without also
    // beginning the buffer.
    Load(std::string("x\n@") + c.line + "\n");
    EXPECT_EQ(LookingAt(1, FunctionStartPattern) != 0, c.candidate);
  }
}

}  // namespace
}  // namespace ornix
