// The whole-buffer re-indent (OrnixReindentLines) carries the function start
// and the parse from line to line; every line must still get exactly what
// the Tab command gives it with the cursor at its start, line after line,
// as a host calling it on each line would have it.
// Each text here is re-indented both ways and the results compared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "buffer/primitives.h"
#include "config/settings.h"
#include "driver/reindent.h"
#include "host/commands/commands.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_dir.h"

namespace ornix::driver {
namespace {

constexpr const char* KernelTarball = "/usr/src/linux-source-6.1.tar.xz";

bool Selected(const std::vector<LineRange>& ranges, int32_t line) {
  if (ranges.empty()) return true;
  for (const LineRange& range : ranges)
    if (line >= range.first && line <= range.last) return true;
  return false;
}

// What a host gets by calling the Tab command on each line in turn, the
// cursor at the line's start: every selected line that holds a character
// other than a space, tab, carriage return, form feed or vertical tab.
void ReindentLineByLine(editor::Editor& editor, const std::vector<LineRange>& ranges) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
  editor::Editor* previous = editor::CurrentEditor();
  editor::SetCurrentEditor(&editor);
  BufferOffset lineStart = 0;
  for (int32_t line = 1; lineStart <= editor.Size(); ++line) {
    BufferOffset end = lineStart;
    bool hasCode = false;
    for (; end < editor.Size() && editor.At(end) != '\n'; ++end)
      hasCode = hasCode || !blank(static_cast<char>(editor.At(end)));
    if (hasCode && Selected(ranges, line)) {
      editor.SetCursor(lineStart);
      ORX_DOCINDENT();
      // Only this line's leading blanks changed: find its end again.
      end = lineStart;
      while (end < editor.Size() && editor.At(end) != '\n') ++end;
    }
    if (end >= editor.Size()) break;
    lineStart = end + 1;
  }
  editor::SetCurrentEditor(previous);
}

// The text and the errors the host was shown on the way. (The whole-buffer
// run's parse, resumed from line to line, shows a message about a bracket
// once, not once for every line below it; its errors are all shown.)
struct Reindented {
  std::string text;
  std::vector<std::string> errors;
};

// hostTabSize: the host's own tab width, when it is not TabSize.
Reindented Reindent(const std::string& text, bool wholeBuffer,
                    const std::vector<LineRange>& ranges = {}, int32_t hostTabSize = -1) {
  editor::Editor editor(text);
  editor.tabSize = hostTabSize >= 0 ? hostTabSize : indentSettings.TabSize;
  if (wholeBuffer)
    ReindentEditorLines(editor, &OrnixReindentLines, ranges);
  else
    ReindentLineByLine(editor, ranges);
  return {editor.Text(), editor.errors};
}

// The first line where the two results differ, for the failure message.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  size_t line = 1, at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
    if (expected[at] == '\n') ++line;
    ++at;
  }
  auto lineOf = [&](const std::string& text) {
    size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
    start = start == std::string::npos || at == 0 ? 0 : start + 1;
    return text.substr(start, text.find('\n', start) - start);
  };
  return "line " + std::to_string(line) + ": per line '" + lineOf(expected) + "', whole '" +
         lineOf(actual) + "'";
}

void ExpectSameBothWays(const std::string& text, const std::vector<LineRange>& ranges = {},
                        int32_t hostTabSize = -1) {
  const Reindented perLine = Reindent(text, false, ranges, hostTabSize);
  const Reindented whole = Reindent(text, true, ranges, hostTabSize);
  EXPECT_TRUE(perLine.text == whole.text) << FirstDifference(perLine.text, whole.text);
  EXPECT_EQ(perLine.errors, whole.errors);
}

class ReindentLinesTest : public ::testing::Test {
 protected:
  ReindentLinesTest() {
    indentSettings = testing::DefaultSettings();
    FillIndentRun();
    LastMatch = LastMatchRecord{};
  }
  ~ReindentLinesTest() override { indentSettings = testing::DefaultSettings(); }
};

// The template with each "@" replaced by n.
std::string Numbered(const char* line, int n) {
  std::string text;
  for (const char* c = line; *c != '\0'; ++c) {
    if (*c == '@')
      text += std::to_string(n);
    else
      text += *c;
  }
  return text;
}

// head, then lines of body taken from the templates in turn, then tail.
template <size_t N>
std::string Generated(std::string head, const char* const (&templates)[N], int lines,
                      const char* tail) {
  for (int i = 0; i < lines; ++i) head += Numbered(templates[static_cast<size_t>(i) % N], i);
  return head + tail;
}

// A long function with every kind of line, some of them badly placed: a
// statement or a call in the first column inside the body (which moves the
// function start for the lines below it), labels, braces out of place.
std::string LongFunction(int lines) {
  static constexpr const char* Lines[] = {
      "    total = g (a[@], h (b, c)) + 1;\n",
      "x = @;\n",  // unindented, a function start
      "  if (x > (y + 1)) {\n",
      "\t\tz = ')'; s = \"}{(\";\n",
      "      } else\n",
      "  w = a +\n",
      "b;\n",
      "out@:\n",
      "    while (i < n) {   /* a ( comment\n",
      "       that ends ) here */ i++;\n",
      "  }\n",
      "    call (first,\n          second); // ) note\n",
      "    do x++;\n  while (x < 3);\n",
      "    switch (c) {\n    case 1:\n  y = 2;\n      default: break;\n}\n",
      "foo (bar);\n",  // a call in the first column
      "    s = \"a literal \\\n  continued\";\n",
  };
  return Generated("/* head */\n#include <stdio.h>\n\nint\nf (int a, int n)\n{\n", Lines, lines,
                   "}\n");
}

// Initializer tables: one-line elements, elements in braces, comments and
// preprocessor lines among them, an element over two lines.
std::string LongTable(int rows) {
  static constexpr const char* Rows[] = {
      "\t{ 0x@, 0x00000000 },\n",
      "  0x@, 0x1,\n",
      "/* row @ */\n",
      "#if defined(X@)\n",
      "\t\"a, b\", 'c',\n",
      "#endif\n",
      "{ 1,\n      2 },\n",
      "        [@] = { .a = 1, .b = 2 },\n",
      "\t0x@, // trailing note (\n",
  };
  return Generated("static const struct row table[] = {\n", Rows, rows, "};\n\nint after;\n");
}

// A header's run of definitions, with comments and conditionals among them
// and a continued one: nothing above a line decides it but the lines
// passed on the way back to code.
std::string Definitions(int lines) {
  static constexpr const char* Lines[] = {
      "#define REG_@ 0x@ /* (@ */\n",
      "  #define MASK_@ (1 << @)\n",
      "/* a comment\n   over two lines { */\n",
      "// a line comment (\n",
      "#if FOO > @\n",
      "#define LONG_@(x) \\\n\t((x) + 1)\n",
      "#endif\n",
  };
  return Generated("#ifndef REGS_H\n#define REGS_H\n", Lines, lines, "#endif\n");
}

// Runs of label lines among case labels, comments, a label with its
// statement on one line, a call over two lines and a preprocessor line:
// each label line's walk back over the labels above it reaches where the
// walk of the line above began.
std::string Labels(int lines) {
  static constexpr const char* Lines[] = {
      "lab@:\n",     "  out@:\n",          "lab@:\n",       "/* between @ */\n",
      "\tcase @:\n", "  again@: x = @;\n", "lab@:\n",       "  f (a,\n",
      "     b);\n",  "default:\n",         "    y@ = 1;\n", "# if A@\n",
      "  then@:\n",
  };
  return Generated("int\nf (int c)\n{\n  switch (c) {\n", Lines, lines, "  }\n}\n");
}

// Runs of "else" lines after an unbraced condition, among conditions,
// else-if chains, comments and preprocessor lines: each one's search for
// its "if" counts the "else" lines above it, and most of them end in a
// syntax error.
std::string ElseRuns(int lines) {
  static constexpr const char* Lines[] = {
      "\telse\n",        "  else\n",         "\telse\n",     "#if B@\n",
      "\telse x = @;\n", "    if (a@)\n",    "\t\ty (@);\n", "\telse\n",
      "/* else @ */\n",  "\telse if (b@)\n", "  z = @;\n",   "\telse\n",
      "\t(w);\n",        "\telse // if\n",   "\telse\n",     "  if (c) if (d) e; else\n",
  };
  return Generated("int\nf (int c)\n{\n  if (c)\n    y ();\n", Lines, lines, "  return;\n}\n");
}

// Runs of stray closing brackets, each line continuing the one above:
// each one's scan back over the group it closes counts the closers above
// it. Among them calls over two lines, comments and strings that hold
// brackets, and an opener now and then.
std::string StrayClosers(int lines) {
  static constexpr const char* Lines[] = {
      "\t)\n",       "  )\n",      "\t)\n",      "\tf (a@,\n", "\t)\n",
      "/* ) @ */\n", "\t) // )\n", "\t]\n",      "\t)\n",      "\tx = \")\" @;\n",
      "\t(\n",       "\t)\n",      "\tg (@);\n", "\t)\n",      "\t] )\n",
  };
  return Generated("void\nf (void)\n{\n  if (x)\n    y ();\n", Lines, lines, "  return;\n}\n");
}

// Runs of 'while (x);' lines, among 'do' statements whose "while" closes
// them, preprocessor lines, comments and loops of their own: the search for
// the "do" of each one passes the whole 'do ... while (y);' standing before
// it, searches again from that "while", and so on up the run. Among them a
// condition over two lines, a string that holds a "//" (a forward scan
// runs on past it), and a mismatched bracket, whose parse message the
// searches show.
std::string WhileRuns(int lines) {
  static constexpr const char* Lines[] = {
      "\twhile (x);\n",
      "while (x);\n",
      "#if 0\n",
      "  while (x@);\n",
      "#endif\n",
      "\tdo {\n",
      "\t} while (x);\n",
      "\twhile (x);\n",
      "/* while (@); */\n",
      "\tdo x++; while (y);\n",
      "\twhile (x);\n",
      "\twhile (f (a,\n\t       b@));\n",
      "\twhile (a) b (@);\n",
      "\twhile (x);\n",
      "\tdo\n",
      "\t\tx++;\n",
      "\twhile (x);\n",
      "\ts = \"(//)\";\n",
      "\twhile (x);\n",
      "\twhile (x];\n",
      "\twhile (x);\n",
      "\t} while (x);\n",
      "\twhile (x);\n",
  };
  return Generated("int\nf (int x)\n{\n  if (x)\n    y ();\n", Lines, lines, "  return;\n}\n");
}

// The parameter declarations of an old-style definition, with comments,
// preprocessor lines and a declaration over two lines among them: each
// one's search back for a line that begins with code passes the ones
// above it, indented by then. After the second definition's body a
// top-level line finds its brace line, passing a line that a literal
// begins with blanks.
std::string OldStyleDeclarations(int lines) {
  static constexpr const char* Lines[] = {
      "int a@;\n", "  char *b@;\n", "int a@;\n", "/* a @ */\n", "#if X@\n",
      "int a@;\n", "\tlong c@,\n",  "\t d@;\n",  "int a@;\n",   "register e@;\n",
  };
  return Generated("int\nf (a)\n", Lines, lines,
                   "{\n  return 0;\n}\nint\ng (b)\nint b;\n{ \"a\\\n   b\" }\nint after;\n");
}

// Stray closing braces at the top level, each after an unbraced condition
// or a statement there: their searches back for a line that begins with
// code likewise.
std::string StrayBraces(int lines) {
  static constexpr const char* Lines[] = {
      "\tif (x@)\n", "}\n", "  y (@);\n", "\t}\n", "\tif (x)\n", "}\n", "  }\n",
  };
  return Generated("void\nf (void)\n{\n  if (x)\n    y ();\n", Lines, lines, "");
}

// Blocks whose first statement comes after what may stand before it (a
// preprocessor line, a comment, labels, case labels, a label with its
// statement on the same line), after a brace on a condition's line or in
// the first column, each with statements below it and a block inside.
std::string BlockPreludes(int blocks) {
  static constexpr const char* Blocks[] = {
      "  if (a@) {\n#if X\n    x = @;\n#endif\n  y = @;\n\t  z;\n  }\n",
      "  while (f (b,\n\t   c@)) {\n  /* a ( comment */\n  x = @;\n      y;\n }\n",
      "  {\n  out@:\n    x = @;\n  y;\n    {\n  z;\n w;\n  }\n  }\n",
      "  switch (c) {\n  case @:\n  x = @;\n\tbreak;\n    default:\n  y;\n  }\n",
      "  for (;;) {\n again@: x = @;\n  y;\n  z;\n  }\n",
      "{\n  x = @;\n    y;\n}\n",
      "  do {\n  case\n  @: x;\n  y;\n  } while (0);\n",
      "  if (x) {\n    lab@:\n\n/* c */\n  # if Y\n  ok@: x;\n  y;\n  }\n",
  };
  return Generated("int\nf (int c)\n{\n", Blocks, blocks, "}\n");
}

// Line comments on lines of their own among code lines, blank lines and
// lines that only look like comments: a line's column follows a "//" line
// just above it, not one further up.
std::string LineComments(int lines) {
  static constexpr const char* Lines[] = {
      "      // note @\n", "x = @;\n",          "\t// a\n",     "\n",       "y;\n", "//\n",
      "  /x;\n",           "   // b\n  // c\n", "/* d */ z;\n", "\f// e\n", "w;\n",
  };
  return Generated("int\nf ()\n{\n", Lines, lines, "}\n");
}

// Lines whose leading blanks are spaces, tabs, both, or begin with a form
// feed or carriage return, some already in their column; below them
// braces, comments, backslash-continued and preprocessor lines, lines of
// blanks only: what the run read of the line above and of the line itself
// must be what the host would answer. The lines come in a random order.
std::string LeadingBlanks(int lines) {
  static constexpr const char* Lines[] = {
      "    x = @;\n",
      "\tif (a)\n",
      "  \t  y;\n",
      "\f z;\n",
      "\r w;\n",
      "        {\n",
      "  }\n",
      "\t\t// c @\n",
      "   \n",
      "\t\n",
      "  #define M(a) \\\n",
      "\tb\n",
      "v = a +\n",
      "  c;\n",
      "#if X\n",
      "        q;\n",
      "#endif\n",
      "x = f (a, \\\n",
      "  b);\n",
      "lab@:\n",
      "{\n",
      "}\n",
      " \t{\n",
      "\t  }\n",
      "  /* d */\n",
      "#define N(a) \\\n  a + \\\n  a\n",
      "  s = 1 + \\\n",
  };
  std::mt19937 random(7);
  std::string text = "int\nf ()\n{\n";
  for (int line = 0; line < lines; ++line)
    text += Numbered(Lines[random() % std::size(Lines)], line);
  return text + "}\n";
}

// Blocks nested depth deep, a statement in each: the deepest lines take
// more tabs, or with TabSize 0 more spaces, than one piece of the run of
// blanks the writer cuts them from.
std::string DeepBlocks(int depth) {
  std::string text = "int\nf ()\n{\n";
  for (int level = 0; level < depth; ++level) text += "if (x) {\n  y;\n";
  for (int level = 0; level < depth; ++level) text += "z;\n}\n";
  return text + "}\n";
}

// Random lines of C-like pieces: literals cut at a line's end, comments
// that close exactly at a line's start, unmatched closers, deep nesting.
std::string Soup(unsigned seed, int lines) {
  static constexpr const char* Pieces[] = {
      "x",  "f(",  ")",   "{",  "}",  "[",  "]",    ";",  ",",     "\"s\"",   "\"open",
      "'",  "'c'", "/*",  "*/", "//", " ",  "\t",   "\\", "case ", "else",    "while (",
      "a:", "#",   "int", "=",  "+",  "do", "if (", "(",  "))",    "default:"};
  std::mt19937 random(seed);
  std::string text;
  for (int line = 0; line < lines; ++line) {
    const int pieces = static_cast<int>(random() % 8);
    for (int i = 0; i < pieces; ++i) text += Pieces[random() % std::size(Pieces)];
    text += '\n';
  }
  return text;
}

// Random lines of do and while statements, nested and one after another,
// now and then with a piece after them that makes the scans forward and
// backward disagree: a string that holds a "//", a comment begun and never
// ended, a stray closer.
std::string DoWhileSoup(unsigned seed, int lines) {
  static constexpr const char* Statements[] = {
      "do",     "\tdo", "do {", "} while (y);", "while (x);",       "\twhile (x);", "  while (x);",
      "x++;",   "{",    "}",    "while (a) b;", "do x; while (y);", "#if 0",        "#endif",
      "/* c */"};
  static constexpr const char* Pieces[] = {" \"(//)\"", " \"", " /*", " */",          " //",
                                           ")",         "(",   ";",   " while (f (a,"};
  std::mt19937 random(seed);
  std::string text = "int\nf ()\n{\n";
  for (int line = 0; line < lines; ++line) {
    text += Statements[random() % std::size(Statements)];
    if (random() % 8 == 0) text += Pieces[random() % std::size(Pieces)];
    text += '\n';
  }
  return text + "}\n";
}

TEST_F(ReindentLinesTest, TheSampleComesOutTheSame) {
  const std::string sample =
      testing::ReadFileText(std::string(ORNIX_SOURCE_DIR) + "/samples/sample.c");
  ASSERT_FALSE(sample.empty());
  ExpectSameBothWays(sample);
  // Only some lines: the others still count for the lines below them.
  ExpectSameBothWays(sample, {{3, 40}, {60, 61}, {90, 200}});
}

TEST_F(ReindentLinesTest, GeneratedTextsComeOutTheSame) {
  static constexpr const char* OnlyLabels[] = {"lab@:\n"};
  static constexpr const char* OnlyElse[] = {"\telse\n"};
  static constexpr const char* ElseAndIf[] = {"\telse\n", "#if B\n"};
  static constexpr const char* OnlyParentheses[] = {"\t)\n"};
  static constexpr const char* ElseAndBrace[] = {"\telse\n", "\t}\n"};
  static constexpr const char* OnlyWhile[] = {"\twhile (x);\n"};
  static constexpr const char* OnlyDo[] = {"\tdo\n"};
  static constexpr const char* WhileAndIfZero[] = {"#if 0\n", "\twhile (x);\n", "#endif\n",
                                                   "\twhile (x);\n"};
  static constexpr const char* WhileAfterDo[] = {"\tdo {\n", "\t} while (x);\n", "\twhile (x);\n"};
  struct Row {
    const char* name;
    std::string text;
  };
  const Row rows[] = {
      {"long function", LongFunction(800)},
      {"long table", LongTable(900)},
      {"table then function", LongTable(50) + LongFunction(100) + LongTable(40)},
      {"deep nesting", std::string(70, '(') + "\nx\n" + std::string(70, ')') + "\ny;\n"},
      {"deep blocks", DeepBlocks(30)},
      {"block comment over many lines",
       "int\nf ()\n{\n  /* start\n" + std::string(200, '\n') + "   end */ x;\n}\n"},
      {"no line break at the end", "int\nf ()\n{\nx;\n  y (a,\nb)"},
      {"definitions", Definitions(600)},
      {"preprocessor lines in a body", "int\nf ()\n{\n" + Definitions(300) + "  x;\n}\n"},
      {"runs of labels", Labels(700)},
      {"only labels", "int\nf ()\n{\n" + Generated("", OnlyLabels, 400, "}\n")},
      {"runs of else lines", ElseRuns(700)},
      {"only else lines",
       "int\nf ()\n{\n  if (x)\n    y ();\n" + Generated("", OnlyElse, 400, "}\n")},
      {"else lines between preprocessor lines",
       "int\nf ()\n{\n  if (x)\n    y ();\n" + Generated("", ElseAndIf, 400, "}\n")},
      {"else lines between stray braces",
       "int\nf ()\n{\n  if (x)\n    y ();\n" + Generated("", ElseAndBrace, 400, "")},
      {"runs of stray closers", StrayClosers(700)},
      {"only stray parentheses", "int\nf ()\n{\n" + Generated("", OnlyParentheses, 400, "}\n")},
      {"old-style declarations", OldStyleDeclarations(700)},
      {"stray braces at the top level", StrayBraces(700)},
      {"blocks after labels, comments and conditionals", BlockPreludes(240)},
      {"line comments above lines", LineComments(300)},
      {"leading blanks of every kind", LeadingBlanks(400)},
      {"runs of while lines", WhileRuns(700)},
      {"only while lines", "int\nf ()\n{\n" + Generated("", OnlyWhile, 400, "}\n")},
      {"while lines between #if 0 and #endif",
       "int\nf ()\n{\n" + Generated("", WhileAndIfZero, 400, "}\n")},
      {"while lines after do statements",
       "int\nf ()\n{\n" + Generated("", WhileAfterDo, 400, "}\n")},
      // Each "while" closes the "do" its search finds by passing the inner
      // do statement whole.
      {"nested do statements", "int\nf ()\n{\n" + Generated("", OnlyDo, 300, "\t\tx++;\n") +
                                   Generated("", OnlyWhile, 300, "}\n")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectSameBothWays(row.text);
  }
}

// Each line of text with its blanks written another way for the same
// column (tabs of tabSize columns): two spaces and a tab for the first
// tab stop, then spaces; a line short of the first stop keeps its blanks.
std::string Reblanked(const std::string& text, int tabSize) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    int column = 0;
    for (; at < text.size() && (text[at] == ' ' || text[at] == '\t'); ++at)
      column = text[at] == '\t' ? column + tabSize - column % tabSize : column + 1;
    if (column < tabSize) {
      out.append(static_cast<size_t>(column), ' ');
    } else {
      out += "  \t";
      out.append(static_cast<size_t>(column - tabSize), ' ');
    }
    const size_t end = std::min(text.find('\n', at), text.size());
    out += text.substr(at, end + 1 - at);
    at = end + 1;
  }
  return out;
}

// A line already in its column keeps its blanks, whatever their mix: the
// lines of an indented text, with blanks the writer would not write, come
// out the same both ways.
TEST_F(ReindentLinesTest, BlanksOfAnotherMixComeOutTheSame) {
  const std::string text = LongFunction(200) + BlockPreludes(60) + LeadingBlanks(300);
  const std::string reblanked = Reblanked(Reindent(text, false).text, indentSettings.TabSize);
  ASSERT_NE(reblanked.find("  \t"), std::string::npos);
  ExpectSameBothWays(reblanked);
}

TEST_F(ReindentLinesTest, LinesLeftOutStillCountForTheLinesBelow) {
  const std::string text = LineComments(300);
  std::vector<LineRange> ranges;
  for (int32_t line = 1; line < 400; line += 3) ranges.push_back({line, line + 1});
  ExpectSameBothWays(text, ranges);
}

TEST_F(ReindentLinesTest, RandomTextsComeOutTheSame) {
  constexpr unsigned Seeds = 40;
  for (unsigned seed = 1; seed <= Seeds; ++seed) {
    SCOPED_TRACE(seed);
    ExpectSameBothWays(Soup(seed, 120));
  }
}

TEST_F(ReindentLinesTest, RandomDoAndWhileTextsComeOutTheSame) {
  constexpr unsigned Seeds = 200;
  for (unsigned seed = 1; seed <= Seeds; ++seed) {
    SCOPED_TRACE(seed);
    ExpectSameBothWays(DoWhileSoup(seed, 150));
  }
}

TEST_F(ReindentLinesTest, OtherSettingsComeOutTheSame) {
  const std::string text =
      LongFunction(200) + LongTable(100) + BlockPreludes(60) + Soup(7, 60) + DeepBlocks(30);
  struct Row {
    const char* name;
    int16_t IndentSettings::*field;
    int16_t value;
  };
  const Row rows[] = {
      {"no line comment alignment", &IndentSettings::LineCommentAlign, 0},
      {"Tab always indents", &IndentSettings::TabAlwaysIndent, 1},
      {"no brace offset", &IndentSettings::BraceOffset, 0},
      {"no parameter declarations", &IndentSettings::ArgdeclIndent, 0},
      {"tab size 4", &IndentSettings::TabSize, 4},
      {"spaces only", &IndentSettings::TabSize, 0},
      {"no indent level", &IndentSettings::IndentLevel, 0},
      {"brace imaginary offset", &IndentSettings::BraceImaginaryOffset, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    indentSettings = testing::DefaultSettings();
    indentSettings.*row.field = row.value;
    FillIndentRun();
    ExpectSameBothWays(text);
  }
}

// The run tells the host's column of a line's first non-blank from its
// leading blanks once it has learnt the host's tab width, which need not be
// TabSize: the host's own setting, or any tab width with TabSize 0 (spaces
// only). (With host tabs wider than TabSize the lines that line up with a
// column above grow on every line, both ways alike.)
TEST_F(ReindentLinesTest, AHostTabWidthOtherThanTabSizeComesOutTheSame) {
  const std::string text = LongFunction(100) + LeadingBlanks(100) + LineComments(100) +
                           Reblanked(LongFunction(60), 8) + DeepBlocks(20);
  struct Row {
    const char* name;
    int16_t tabSize;
    int32_t hostTabSize;
  };
  const Row rows[] = {
      {"host tabs of 4, TabSize 8", 8, 4},
      {"host tabs of 8, spaces only", 0, 8},
      {"host tabs of one column", 8, 1},
      {"host tabs of no width", 8, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    indentSettings = testing::DefaultSettings();
    indentSettings.TabSize = row.tabSize;
    FillIndentRun();
    ExpectSameBothWays(text, {}, row.hostTabSize);
  }
}

// Every .c and .h file of the kernel's kernel/ folder, when Debian's
// linux-source-6.1 is installed.
TEST_F(ReindentLinesTest, KernelFilesComeOutTheSame) {
  if (!std::filesystem::exists(KernelTarball)) GTEST_SKIP() << KernelTarball << " is missing";
  testing::TempDir dir;
  const std::string unpack = std::string("tar -xJf ") + KernelTarball + " -C '" + dir.path() +
                             "' --wildcards 'linux-source-6.1/kernel/*'";
  ASSERT_EQ(std::system(unpack.c_str()), 0);
  int files = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(dir.path() + "/linux-source-6.1/kernel")) {
    const std::string path = entry.path().string();
    if (!entry.is_regular_file() || !(path.ends_with(".c") || path.ends_with(".h"))) continue;
    SCOPED_TRACE(path);
    ExpectSameBothWays(testing::ReadFileText(path));
    ++files;
  }
  EXPECT_GT(files, 400);
}

}  // namespace
}  // namespace ornix::driver
