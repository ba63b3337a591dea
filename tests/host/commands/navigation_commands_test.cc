/*
 * Runs the cexp and defun commands on small C texts and checks where each leaves the cursor, what
 * text it leaves and what it tells the host. The short cases write the cursor into the text as '@'
 * before and after, and go through one shared check; the longer functions name positions by the
 * text that follows them. Each run through either path has a step budget and must leave nothing on
 * the saved-position stack. The commands take no arguments, so a text has to be in the current
 * editor before one is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/commands/commands.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

// Far more steps than these short texts should need. A command that loops without end uses the
// budget up, and the test then fails on BudgetExhausted().
constexpr int64_t StepBudget = 500000;

using Command = void (*)() noexcept;

// Navigation::Check runs one of these. The strings are borrowed pointers, so they must outlive the
// call to Check.
struct CommandCase {
  const char* name;
  const char* text;  // '@' marks the cursor
  // Holds the whole text as well as the '@', so an unwanted edit fails the comparison just as a
  // wrong cursor does.
  const char* expected;
  // The command is repeated in the same buffer, each run starting where the last one stopped.
  int times = 1;
};

class Navigation : public testing::HostFixture {
 protected:
  // Loads the text, runs the command c.times times and compares text and cursor in one string. The
  // editor keeps its messages and notifications afterwards, so a test can look at them once Check
  // returns.
  void Check(Command command, const CommandCase& c) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    editor.SetStepBudget(StepBudget);
    for (int i = 0; i < c.times; ++i) command();
    EXPECT_EQ(Marked(), c.expected);
    EXPECT_FALSE(editor.BudgetExhausted());
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
};

// The probe starts at 5, a value the commands do not leave there, so one that never touched it
// would fail. The empty buffer also covers each command with nothing to move over.
TEST_F(Navigation, EveryCommandFirstNamesOffsetMinusOne) {
  for (Command command : {ORX_FORWARDCEXP, ORX_BACKWARDCEXP, ORX_KILLCEXP, ORX_STARTOFDEFUN,
                          ORX_ENDOFDEFUN, ORX_UPLEVEL}) {
    Load("");
    editor.probe = 5;
    command();
    EXPECT_EQ(editor.probe, NoOffset);
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

// With two runs, "@foo(a);" goes first to "foo@(a);", since a name ends where its list begins, and
// then past both the list and the semicolon. When no cexp can be passed, the cursor stays put,
// even if a comment or blanks lie ahead.
TEST_F(Navigation, ForwardCexpMovesOverOneCexpAndItsSeparators) {
  const CommandCase cases[] = {
      {"name stops at its list", "@foo(a);\n", "foo@(a);\n"},
      {"list then the semicolon", "@foo(a);\n", "foo(a);@\n", 2},
      {"comma on the same line", "f(@a, b)", "f(a,@ b)"},
      {"several separators", "x@ = y;:,\\\nz", "x = y;:,\\@\nz", 2},
      {"no separator after a later line", "\n@(a\n), b", "\n(a\n)@, b"},
      {"string with an escaped quote", "\nx = @\"a \\\"}\\\" b\"; y",
       "\nx = \"a \\\"}\\\" b\";@ y"},
      {"failure stays", "f(a@)", "f(a@)"},
      {"nothing ahead stays", "x;\n@", "x;\n@"},
      {"a comment ahead stays", "x@ /* end */", "x@ /* end */"},
      {"the buffer's last semicolon", "f(a)@;", "f(a);@"},
      {"a semicolon before a last comment", "x@; /* end */", "x;@ /* end */"},
  };
  for (const CommandCase& c : cases) Check(ORX_FORWARDCEXP, c);
}

// Separators and blanks before the cursor are passed first: in "f((a, b), @c)" the space and the
// comma go by, then the list. If no cexp can be passed after that, the cursor returns to its start
// instead of stopping among the separators, as "  , @x" shows.
TEST_F(Navigation, BackwardCexpSkipsSeparatorsThenMovesOver) {
  const CommandCase cases[] = {
      {"list after a comma and a space", "f((a, b), @c)", "f(@(a, b), c)"},
      {"word", "a = b@", "a = @b"},
      {"call over a line", "\n  g (a,\n     b);@\n", "\n  g @(a,\n     b);\n"},
      {"at offset 0", "@x", "@x"},
      {"separators given back on failure", "  , @x", "  , @x"},
      {"word at the buffer start", "ab@ c", "ab@ c"},
  };
  for (const CommandCase& c : cases) Check(ORX_BACKWARDCEXP, c);
}

// The deletion runs from the cursor, so blanks before the cexp go with it, but "@foo, bar" keeps
// its comma. A semicolon is deleted only where it is itself the next thing ahead, as in "f(a)@;".
TEST_F(Navigation, KillCexpDeletesWhatForwardCexpMovesOver) {
  const CommandCase cases[] = {
      {"group", "x = @(a, b);", "x = @;"},
      {"leading blanks go too", "x =@ (a, b);", "x =@;"},
      {"word, not its separator", "@foo, bar", "@, bar"},
      {"string on a later line", "\n@\"a\\\"b\" x", "\n@ x"},
      {"block over lines", "\nif (x) @{\n  y;\n}\nz", "\nif (x) @\nz"},
      {"failure changes nothing", "f(a@)", "f(a@)"},
      {"nothing ahead", "x@  \n", "x@  \n"},
      {"the last semicolon, not the comment after it", "x@; /* end */", "x@ /* end */"},
      {"the buffer's last semicolon", "f(a)@;", "f(a)@"},
  };
  for (const CommandCase& c : cases) Check(ORX_KILLCEXP, c);
}

// The head begins at the line with the return type, not at the line with the name. With no
// function above, the cursor goes to the start of the buffer.
TEST_F(Navigation, StartOfDefunFindsTheHeadAndNotifies) {
  Check(ORX_STARTOFDEFUN,
        {"function", "\nint\nf (void)\n{\n  x@;\n}\n", "\n@int\nf (void)\n{\n  x;\n}\n"});
  ASSERT_EQ(editor.notifications.size(), 1u);
  EXPECT_EQ(editor.notifications[0].number, 82);
  Check(ORX_STARTOFDEFUN, {"no function", "  x@;\n", "@  x;\n"});
  EXPECT_EQ(editor.notifications.size(), 1u);
}

// Between two functions the following body decides, while at the end of the buffer the cursor goes
// back to just after the last "}". A semicolon directly after the brace is passed too. Where no
// body is found, "int x@;" stays in place, but an indented line with no head before it sends the
// cursor to the buffer's start.
TEST_F(Navigation, EndOfDefunGoesPastTheBody) {
  const CommandCase cases[] = {
      {"inside the body", "int f (void)\n{\n  x@;\n}\nint g;", "int f (void)\n{\n  x;\n}@\nint g;"},
      {"semicolon after the brace", "struct s {\n  int @a;\n};\n", "struct s {\n  int a;\n};@\n"},
      {"from between two functions", "int f (void)\n{\n}\n@\nint g (void)\n{\n  x;\n}\n",
       "int f (void)\n{\n}\n\nint g (void)\n{\n  x;\n}@\n"},
      {"no head line before", "  @x;", "@  x;"},
      {"no body", "int x@;\n", "int x@;\n"},
      // A scan that fails just after an inner "}" ends nothing.
      {"body never closed", "int f (void)\n{\n  if (x) {\n    y@;\n  }\n",
       "int f (void)\n{\n  if (x) {\n    y@;\n  }\n"},
      // Only blanks after the last cexp: the loop must end.
      {"from the end after a word", "x\n@", "x\n@"},
      {"from the end goes back to the last body's end", "int f ()\n{\n}\n@", "int f ()\n{\n}@\n"},
  };
  for (const CommandCase& c : cases) Check(ORX_ENDOFDEFUN, c);
}

// The character at the cursor counts as already read. On the "(" of h the cursor therefore stays,
// because that bracket is open, while on the ")" of h that list is closed and the cursor goes out
// to the "(" of g.
TEST_F(Navigation, UpLevelMovesToTheInnermostOpenBracket) {
  const CommandCase cases[] = {
      {"inside the inner call", "int f (void)\n{\n  g (a, h (b, @c));\n}\n",
       "int f (void)\n{\n  g (a, h @(b, c));\n}\n"},
      {"on the inner open bracket", "int f (void)\n{\n  g (a, h @(b, c));\n}\n",
       "int f (void)\n{\n  g (a, h @(b, c));\n}\n"},
      {"on the inner close bracket", "int f (void)\n{\n  g (a, h (b, c@));\n}\n",
       "int f (void)\n{\n  g @(a, h (b, c));\n}\n"},
      {"statement in the body", "int f (void)\n{\n  x = 1@;\n  y = 2;\n",
       "int f (void)\n@{\n  x = 1;\n  y = 2;\n"},
  };
  for (const CommandCase& c : cases) {
    // Finding a bracket must show no message; only the failing cases below expect one.
    Check(ORX_UPLEVEL, c);
    EXPECT_TRUE(editor.messages.empty());
  }
}

// The cursor must not move when no bracket is open, whether or not a head line comes before it.
TEST_F(Navigation, UpLevelOutsideEveryBracketSaysSo) {
  Check(ORX_UPLEVEL, {"top level", "int x@;\n", "int x@;\n"});
  EXPECT_EQ(editor.messages, std::vector<std::string>{"No containing cexp"});
  Check(ORX_UPLEVEL, {"no head line", "  a (b)@;", "  a (b)@;"});
  EXPECT_EQ(editor.messages, std::vector<std::string>{"No containing cexp"});
}

// The 65 brackets fill offsets 2 to 66 and the cursor starts at 67. It ends at offset 65, on the
// 64th bracket and not on the innermost one.
TEST_F(Navigation, UpLevelReportsNestingTooDeep) {
  const std::string text = "f\n" + std::string(65, '(') + "@x";
  // The temporary strings behind both c_str() pointers live until the end of this full expression,
  // so they are valid throughout Check.
  Check(ORX_UPLEVEL, {"65 open", text.c_str(), ("f\n" + std::string(63, '(') + "@((x").c_str()});
  EXPECT_EQ(editor.messages, std::vector<std::string>{"Nesting too deep: 64:"});
}

// Whole functions. Positions are named by the unique text that follows
// them.
const char* const Ansi =
    "/* Sum (a, b) of two { numbers }. */\n"
    "#include <stdio.h>\n"
    "\n"
    "static int\n"
    "add (int a, int b)\n"
    "{\n"
    "  const char *s = \"a \\\"}\\\" b\"; // it's a } too\n"
    "  if (a > (b + 1)) {\n"
    "    return f (g (a), s[0]);\n"
    "  }\n"
    "  return a + b;\n"
    "}\n"
    "\n"
    "int main (void) { return add (1, 2); }\n";
// The indented parameter declarations stand between the head and the "{", so a command started
// among them has to go on to the body.
const char* const KandR =
    "// K&R\n"
    "int\n"
    "sum (a, b)\n"
    "     int a;\n"
    "     int b;\n"
    "{\n"
    "  return a + b;\n"
    "}\n";
// The directives hold brackets of their own and touch the function on both sides; neither may be
// taken for part of it.
const char* const Preprocessor =
    "#define MAX(a, b) ((a) > (b) ? (a) : (b))\n"
    "#if defined (X)\n"
    "int g (int x) {\n"
    "  return MAX (x, 1);\n"
    "}\n"
    "#endif\n";

// Positions are phrases of the text instead of '@' marks, so many cases can share one unmarked
// function.
struct RealisticCase {
  const char* name;
  Command command;
  const char* text;
  const char* start;     // the text just after the starting cursor
  const char* expected;  // the text just after the cursor at the end
};

TEST_F(Navigation, RealisticFunctions) {
  const RealisticCase cases[] = {
      {"start of defun, ANSI", ORX_STARTOFDEFUN, Ansi, "f (g", "static int"},
      {"end of defun, ANSI", ORX_ENDOFDEFUN, Ansi, "f (g", "\n\nint main"},
      {"up level in a nested call", ORX_UPLEVEL, Ansi, "a), s[0]", "(a), s[0]"},
      {"up level past a string and a comment", ORX_UPLEVEL, Ansi, "if (a", "{\n  const"},
      {"forward over a condition", ORX_FORWARDCEXP, Ansi, "(a > (b", " {\n    return"},
      {"forward over a block", ORX_FORWARDCEXP, Ansi, "{\n    return", "\n  return a + b"},
      {"forward over the arguments and the semicolon", ORX_FORWARDCEXP, Ansi, "(g (a), s",
       "\n  }\n  return a"},
      {"forward over a string", ORX_FORWARDCEXP, Ansi, "\"a \\\"}", " // it's"},
      {"backward over a string", ORX_BACKWARDCEXP, Ansi, " // it's", "\"a \\\"}"},
      {"backward over an index", ORX_BACKWARDCEXP, Ansi, ");\n  }", "[0]);"},
      {"end of defun, one-line function", ORX_ENDOFDEFUN, Ansi, "return add", "\n"},
      {"start of defun, K&R", ORX_STARTOFDEFUN, KandR, "return a", "int\nsum"},
      {"end of defun from a parameter declaration", ORX_ENDOFDEFUN, KandR, "a;\n     int b", "\n"},
      {"start of defun after preprocessor lines", ORX_STARTOFDEFUN, Preprocessor, "return MAX",
       "int g"},
      {"end of defun after preprocessor lines", ORX_ENDOFDEFUN, Preprocessor, "return MAX",
       "\n#endif"},
      {"up level in a macro call", ORX_UPLEVEL, Preprocessor, "1);", "(x, 1)"},
  };
  for (const RealisticCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.text;
    // The start is the first match, so its phrase has to be long enough to pick out the right
    // place.
    const size_t start = text.find(c.start);
    // The last match for the end: a few name the function's final line.
    const size_t expected = text.rfind(c.expected);
    // A phrase that does not occur would give npos, which would be cast to a meaningless offset
    // below.
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(expected, std::string::npos);
    // Assigning a new editor drops the state of the previous case, so the cursor and the budget
    // are set only after it.
    editor = editor::Editor(text);
    editor::SetCurrentEditor(&editor);
    editor.SetCursor(static_cast<BufferOffset>(start));
    editor.SetStepBudget(StepBudget);
    c.command();
    EXPECT_EQ(Cursor(), static_cast<BufferOffset>(expected)) << Marked();
    // All cases here only move the cursor, so the text must come back unchanged.
    EXPECT_EQ(Text(), text);
    EXPECT_FALSE(editor.BudgetExhausted());
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

}  // namespace
}  // namespace ornix
