#include "indent/statement_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer/messages.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

using StatementContextTest = testing::HostFixture;

struct MoveCase {
  const char* name;
  const char* text;  // '@' marks the cursor
  BufferOffset limit;
  const char* expected;  // the text with '@' where the cursor ends
};

TEST_F(StatementContextTest, BackwardToContinuedStartFindsTheStatementsLine) {
  const std::vector<MoveCase> cases = {
      {"argument list passed to its first line", "{\n    foo(a,\n        b)@\n", 0,
       "{\n    @foo(a,\n        b)\n"},
      {"string passed to the line where it begins", "{\n    s = \"ab\\\ncd\"@\n", 0,
       "{\n    @s = \"ab\\\ncd\"\n"},
      {"operator ends the text", "{\n    x = a +@\n", 0, "{\n    @x = a +\n"},
      {"statement on the brace's line stops after the brace", "{ x = a +@\n", 0, "{ @x = a +\n"},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    BackwardToContinuedStart(c.limit);
    EXPECT_EQ(Marked(), c.expected);
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

struct DoCase {
  const char* name;
  const char* text;      // '@' on the "w" of the while
  const char* expected;  // '@' where the cursor ends
  int16_t found;
};

TEST_F(StatementContextTest, FindMatchingDoDecidesWhetherAWhileClosesADo) {
  const std::vector<DoCase> cases = {
      {"braced body", "{\ndo {\n    x++;\n}\n@while (x);\n", "{\n@do {\n    x++;\n}\nwhile (x);\n",
       1},
      {"single-statement body", "{\ndo\n    x++;\n@while (x);\n", "{\n@do\n    x++;\nwhile (x);\n",
       1},
      {"inner do passed as a whole", "{\ndo\n    do x++; while (y);\n@while (z);\n",
       "{\n@do\n    do x++; while (y);\nwhile (z);\n", 1},
      {"loop after a statement", "{\n    x = 1;\n@while (x) y();\n",
       "{\n    x = 1;\n@while (x) y();\n", 0},
      {"first statement of its block", "{\n@while (x) y();\n", "{\n@while (x) y();\n", 0},
      {"braced block after the first statement",
       "{\ndo {\n} while (a);\nif (b) { c(); }\nd();\n@while (e);\n",
       "{\ndo {\n} while (a);\nif (b) { c(); }\nd();\n@while (e);\n", 0},
      {"do and body on one line with a line comment", "{\ndo x++; // c\n@while (x);\n",
       "{\n@do x++; // c\nwhile (x);\n", 1},
      {"while at the buffer start", "@while (x);", "@while (x);", 0},
      // Each round starts before the one above it, however the scans fare.
      {"a comment begun later on a line", "{\na = b /* c\n*/\n@while (y);",
       "{\na = b /* c\n*/\n@while (y);", 0},
      {"an expression that cannot be passed forward again", "f()\n{\n    {\"\n@while (x);",
       "f()\n{\n    {\"\n@while (x);", 0},
      {"unbalanced braces above", "}\n}\n@while (x);", "}\n}\n@while (x);", 0},
      // Forward, the "//" in the string opens a comment and the scan runs
      // on past this "while" to the ";"; the two moves back from there land
      // on this same "while", which must not be searched from again.
      {"a scan that runs past its own while", "f(){\"(//)\n\n@while(\n})\");",
       "f(){\"(//)\n\n@while(\n})\");", 0},
  };
  for (const DoCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    EXPECT_EQ(FindMatchingDo(0), c.found);
    EXPECT_EQ(Marked(), c.expected);
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

TEST_F(StatementContextTest, FindMatchingDoStopsAtTheLimit) {
  Load("{\ndo\n    x++;\n@while (x);\n");
  const BufferOffset limit = static_cast<BufferOffset>(Text().find("++"));
  EXPECT_EQ(FindMatchingDo(limit), 0);
  EXPECT_EQ(Marked(), "{\ndo\n    x++;\n@while (x);\n");
  EXPECT_EQ(FindMatchingDo(0), 1);
}

// The text with the line body repeated count times.
std::string Repeated(const char* body, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += body;
  return text;
}

// As the re-indent run calls it, line after line from the top, each
// line's search may take what the searches on the lines above learned:
// the answer, the cursor and the messages are those of the search without
// the memo.
TEST_F(StatementContextTest, FindMatchingDoWithItsMemoAnswersAsWithout) {
  struct Case {
    const char* name;
    std::string text;
    bool kept;  // whether the search from the last line but one is kept
  };
  const std::string DeepWhile =
      "\twhile (" + std::string(70, '(') + "x" + std::string(70, ')') + ");\n";
  const std::vector<Case> cases = {
      {"while lines", "{\n" + Repeated("\twhile (x);\n", 40), true},
      {"nested do statements", "{\n" + Repeated("do\n", 40) + "x;\n" + Repeated("while (x);\n", 40),
       true},
      {"while lines after do statements", "{\n" + Repeated("do {\n} while (x);\nwhile (x);\n", 20),
       true},
      // The walk back to each line's end parses that line, which shows a
      // message: such a search is not kept, and shows it again every time.
      {"brackets nested too deep", "{\n" + Repeated(DeepWhile.c_str(), 40), false},
      // Forward, the string above reads on to the buffer's end: the search
      // from the "while" below it reaches past the line.
      {"a string that a forward scan cannot pass", "{\n\t{\"\n\twhile (x);\n\twhile (x);\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    DoSearchMemo memo;
    BufferOffset lastButOne = NoOffset, last = NoOffset;
    for (size_t at = c.text.find("while"); at != std::string::npos;
         at = c.text.find("while", at + 1)) {
      const BufferOffset origin = static_cast<BufferOffset>(at);
      const BufferOffset lineStart = static_cast<BufferOffset>(c.text.rfind('\n', at) + 1);
      if (c.text.find_first_not_of(" \t", lineStart) != at) continue;  // not a leading one
      SCOPED_TRACE(origin);
      editor.SetCursor(origin);
      editor.messages.clear();
      const int16_t found = FindMatchingDo(0);
      const BufferOffset cursor = Cursor();
      const std::vector<std::string> messages = editor.messages;

      editor.SetCursor(origin);
      editor.messages.clear();
      memo.SetBelow(lineStart);
      EXPECT_EQ(FindMatchingDo(0, nullptr, &memo), found);
      memo.SetBelow(NoOffset);
      EXPECT_EQ(Cursor(), cursor);
      EXPECT_EQ(editor.messages, messages);
      EXPECT_EQ(editor.SavedDepth(), 0u);
      lastButOne = last;
      last = origin;
    }
    // The last line's search searched again from the line above it.
    memo.SetBelow(last);
    EXPECT_EQ(memo.Find(lastButOne, 0) != nullptr, c.kept);
  }
}

struct IfCase {
  const char* name;
  const char* text;  // '@' on the "e" of the else
  BufferOffset limit;
  const char* expected;
  bool syntaxError;
};

TEST_F(StatementContextTest, FindMatchingIfCountsNestedPairs) {
  const std::vector<IfCase> cases = {
      {"second else reaches the first if", "{\nif (a) if (b) x; else y; @else z;\n", 0,
       "{\n@if (a) if (b) x; else y; else z;\n", false},
      {"braced block passed", "{\n    if (a) {\n        x();\n    }\n    @else\n", 0,
       "{\n    @if (a) {\n        x();\n    }\n    else\n", false},
      {"else without if", "{\n    x;\n    @else y;\n}", 0, "{\n    @x;\n    else y;\n}", true},
      {"no move left before a word at the buffer start", "x; @else y;", 0, "x@; else y;", true},
      {"else at the buffer start", "@else y;", 0, "@else y;", false},
      {"stops at the limit", "if (a) x; y; @else z;", 10, "if (a) x; @y; else z;", false},
  };
  for (const IfCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    FindMatchingIf(c.limit);
    EXPECT_EQ(Marked(), c.expected);
    EXPECT_EQ(editor.errors, c.syntaxError ? std::vector<std::string>{SyntaxErrorMessage}
                                           : std::vector<std::string>{});
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

struct ColumnCase {
  const char* name;
  const char* text;
  int16_t expected;
};

TEST_F(StatementContextTest, CommentIndentationFollowsTheLineAbove) {
  const std::vector<ColumnCase> cases = {
      {"below the opener lines up with its star", "    /*\n@     * text\n", 5},
      {"below an inner line", "    /*\n     * text\n  @   */\n", 5},
      {"blank lines passed over", "    /*\n\n  \n@x\n", 5},
      {"a plain line above", "  text\n@x\n", 2},
      {"first line", "  @/* x", 0},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    const BufferOffset cursor = Cursor();
    EXPECT_EQ(CommentIndentation(), c.expected);
    EXPECT_EQ(Cursor(), cursor);
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

}  // namespace
}  // namespace ornix
