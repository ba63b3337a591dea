#include "scan/parse_state.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "buffer/primitives.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

// Enough host operations for any of these texts; only a parse that never
// ends runs out.
constexpr int64_t StepBudget = 200000;

class ParseRangeTest : public testing::HostFixture {
 protected:
  // Parses from `from` to the '@' of text (the end without one).
  ParseState Parse(const std::string& text, BufferOffset from = 0) {
    Load(text);
    const BufferOffset to = text.find('@') == std::string::npos ? editor.Size() : Cursor();
    editor.SetStepBudget(StepBudget);
    ParseState state{7, 7, 7, 7, 7};
    ParseRange(from, to, &state);
    EXPECT_FALSE(editor.BudgetExhausted());
    EXPECT_EQ(editor.SavedDepth(), 0u);
    return state;
  }
  // Where piece begins in text, not counting the '@' that marks `to`.
  static BufferOffset OffsetOf(const std::string& text, const std::string& piece) {
    size_t at = text.find(piece);
    if (size_t mark = text.find('@'); mark < at) --at;
    return static_cast<BufferOffset>(at);
  }
};

struct ParseCase {
  const char* name;
  std::string text;  // parsed from 0 to the '@'
  int16_t depth;
  const char* innermost;  // the text from the innermost open delimiter on; nullptr for none
  int16_t literalState;
  int16_t inComment;
  const char* commentStart;  // likewise for the comment's "/"
};

TEST_F(ParseRangeTest, ReportsWhatIsOpenAtTheEnd) {
  const ParseCase cases[] = {
      {"open brackets of every kind", "f(a, b[1], {c@", 1, "{c", 0, 0, nullptr},
      {"all closed", "f(a) + g(b)@", -1, nullptr, 0, 0, nullptr},
      {"bracket in a literal", "x = \"a(b\"; y(@", 0, "(@", 0, 0, nullptr},
      {"bracket in a character literal", "c = ')'; y[@", 0, "[@", 0, 0, nullptr},
      {"escaped quote in a literal", "x = \"a\\\"(\" (@", 0, "(@", 0, 0, nullptr},
      {"escaped newline continues a literal", "\"a\\\nb(\" x(@", 0, "(@", 0, 0, nullptr},
      {"brackets in comments", "f( /* ) */ x // )\n@", 0, "( /*", 0, 0, nullptr},
      {"to inside a block comment", "a /* b @c */", -1, nullptr, -2, 1, "/* b"},
      {"to just after */", "a /* b */@ c", -1, nullptr, 0, 0, nullptr},
      {"to at the line after a line comment", "a( // x\n@b", 0, "( //", 0, 0, nullptr},
      {"to at the line after an open literal", "a = \"x\n@b", -1, nullptr, -1, 0, nullptr},
      {"to inside a literal", "a = \"x@y\";", -1, nullptr, -1, 0, nullptr},
      {"to on an open bracket", "f@(x)", -1, nullptr, 0, 0, nullptr},
      {"closer with nothing open", "a) b@", -1, nullptr, 0, 0, nullptr},
      {"all kinds nest together", "{ a[ (b) ]@", 0, "{ a", 0, 0, nullptr},
      // Unterminated items at the buffer's end.
      {"block comment never closed", "a /* (b@", 0, "(b", 0, 0, nullptr},
      {"literal never closed", "x = \"ab(@", 0, "(@", 0, 0, nullptr},
      {"empty range", "@f(x)", -1, nullptr, 0, 0, nullptr},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ParseState state = Parse(c.text);
    EXPECT_EQ(state.depth, c.depth);
    EXPECT_EQ(state.innermostOpen, c.innermost ? OffsetOf(c.text, c.innermost) : NoOffset);
    EXPECT_EQ(state.literalState, c.literalState);
    EXPECT_EQ(state.inComment, c.inComment);
    EXPECT_EQ(state.commentStart, c.commentStart ? OffsetOf(c.text, c.commentStart) : 0);
    EXPECT_TRUE(editor.messages.empty());
  }
}

TEST_F(ParseRangeTest, FromAfterToKeepsTheStartValues) {
  const ParseState state = Parse("f(x@) g(", 6);
  EXPECT_EQ(state.depth, -1);
  EXPECT_EQ(state.innermostOpen, NoOffset);
  EXPECT_EQ(state.literalState, 0);
  EXPECT_EQ(state.inComment, 0);
  EXPECT_EQ(state.commentStart, 0);
}

TEST_F(ParseRangeTest, MismatchedCloserIsSkippedWithOneMessage) {
  const struct {
    const char* name;
    const char* text;
    int16_t depth;
    BufferOffset innermost;
    std::vector<std::string> messages;
  } cases[] = {
      {"closer of another kind", "f(a]b", 0, 1, {"Looking for ("}},
      {"parse goes on after it", "f(a]b)", -1, NoOffset, {"Looking for ("}},
      {"one message per closer", "{a)b)c", 0, 0, {"Looking for {", "Looking for {"}},
      {"brace closing a bracket", "x[ }", 0, 1, {"Looking for ["}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ParseState state = Parse(c.text);
    EXPECT_EQ(state.depth, c.depth);
    EXPECT_EQ(state.innermostOpen, c.innermost);
    EXPECT_EQ(editor.messages, c.messages);
  }
}

TEST_F(ParseRangeTest, SixtyFourOpenBracketsFitTheStack) {
  const ParseState state = Parse(std::string(64, '('));
  EXPECT_EQ(state.depth, 63);
  EXPECT_EQ(state.innermostOpen, 63);
  EXPECT_TRUE(editor.messages.empty());
}

TEST_F(ParseRangeTest, NestingTooDeepCountsOnAndKeepsTheDeepestRecorded) {
  const ParseState state = Parse(std::string(66, '(') + "x");
  EXPECT_EQ(state.depth, 65);
  EXPECT_EQ(state.innermostOpen, 63);
  EXPECT_EQ(editor.messages,
            (std::vector<std::string>{"Nesting too deep: 64:", "Nesting too deep: 65:"}));
}

TEST_F(ParseRangeTest, ClosersPastTheStackCloseUnrecordedLevels) {
  // 70 open, 8 closed: back inside the recorded entries, which still match.
  const std::string text = std::string(70, '[') + std::string(8, ']');
  const ParseState state = Parse(text);
  EXPECT_EQ(state.depth, 61);
  EXPECT_EQ(state.innermostOpen, 61);
  EXPECT_EQ(editor.messages.size(), 6u);
  const ParseState closed = Parse(std::string(70, '[') + std::string(70, ']'));
  EXPECT_EQ(closed.depth, -1);
  EXPECT_EQ(closed.innermostOpen, NoOffset);
}

}  // namespace
}  // namespace ornix

namespace ornix {
namespace {

bool SameState(const ParseState& a, const ParseState& b) {
  return a.inComment == b.inComment && a.commentStart == b.commentStart && a.depth == b.depth &&
         a.innermostOpen == b.innermostOpen && a.literalState == b.literalState;
}

// A parse kept for keys, resumed at a later end: the state and messages of
// a parse from the start, and a reach that covers what it read.
TEST_F(ParseRangeTest, ResumedForKeysMatchesAParseFromTheStart) {
  const struct {
    const char* name;
    std::string text;  // '|' marks the first end, '@' the second
    bool readsToEnd;
  } cases[] = {
      {"brackets", "f(a, [b]);\n|g(c);\n@h;\n", false},
      {"a mismatched closer", "x = (a];\n|y(]);\n@z;\n", false},
      {"nested past the stack", std::string(66, '(') + "\n|" + std::string(3, '(') + "\n@", false},
      {"a block comment never closed", "a(b);\n/* open\n|c;\n@d;\n", true},
      {"a quote never closed", "a(b);\n|\"open\n@d;\n", false},
      {"a line comment on the last line", "a(b);\n|c; // la@st", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    const auto first = static_cast<BufferOffset>(text.find('|'));
    text.erase(static_cast<size_t>(first), 1);
    Load(text);
    const BufferOffset second = Cursor();
    ParseState expected{};
    ParseRange(0, second, &expected);
    const std::vector<std::string> fresh = editor.messages;
    editor.messages.clear();

    ParseResume resume;
    resume.acrossKeys = true;
    ParseState state{};
    ParseRangeResumed(0, first, &state, &resume);
    editor.messages.clear();
    ParseRangeResumed(0, second, &state, &resume);
    EXPECT_TRUE(SameState(state, expected));
    EXPECT_EQ(editor.messages, fresh);
    EXPECT_EQ(resume.readsToEnd, c.readsToEnd);
    EXPECT_EQ(resume.Reach(), c.readsToEnd ? NothingChanged : resume.next);
    EXPECT_LE(resume.next, second);
  }
}

}  // namespace
}  // namespace ornix

namespace ornix {
namespace {

// The starts of the lines of the editor's text, first to last.
std::vector<BufferOffset> LineStarts(const std::string& text) {
  std::vector<BufferOffset> starts{0};
  for (size_t at = 0; at < text.size(); ++at)
    if (text[at] == '\n' && at + 1 < text.size())
      starts.push_back(static_cast<BufferOffset>(at + 1));
  return starts;
}

// A run's parse, line after line, each line's blanks rewritten once it is
// parsed to: the log of its items tells every line above the parse of that
// line as ParseRange gives it, state and messages, or declines.
TEST_F(ParseRangeTest, ItemLogTellsALineAboveAsItsParse) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"brackets over lines", "f(a,\n  b[1]) {\n  g(c);\n}\nh;\n"},
      {"a mismatched closer on a line", "x = (a];\n  y(]);\n  z;\n"},
      {"comments that close and that do not",
       "a; /* b */ c(\n  d); // e\n  f /* g\n h */ i;\nj;\n"},
      {"a line comment holding a quote", "a(\"//\"); // it's\n  b;\n"},
      {"an escaped quote and a literal cut by the newline", "s = \"a\\\"b\";\n  t = 'x\n  u;\n"},
      {"a literal and a comment that end their lines", "s = \"x\"\n  t; /* y */\n  u;\n"},
      {"an escaped newline in a literal", "s = \"a\\\n  b\";\n  c;\n"},
      {"a block comment never closed", "a;\n  /* open\n  b(c);\n"},
      {"a quote never closed", "a;\n  \"open\n"},
      {"more items than are kept",
       std::string("f(") + std::string(300, '(') + "\n" + std::string(300, ')') + ");\n  g;\n"},
      {"nested past the stack on one line", "a;\n  " + std::string(66, '[') + "\n  b;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    // Every line above, parsed from each of its offsets, after every line.
    editor.SetStepBudget(100 * StepBudget);
    ParseResume resume;
    int told = 0;
    for (size_t line = 1;; ++line) {
      const std::vector<BufferOffset> starts = LineStarts(Text());
      if (line >= starts.size()) break;
      ParseState state{};
      ParseRangeResumed(0, starts[line], &state, &resume);
      // Before the line's blanks are rewritten and after.
      for (int pass = 0; pass < 2; ++pass) {
        const std::vector<BufferOffset> now = LineStarts(Text());
        for (size_t above = 0; above < line; ++above) {
          const BufferOffset end = now[above + 1] - 1;
          for (BufferOffset from = now[above]; from <= end; ++from) {
            editor.messages.clear();
            ParseState told_state{7, 7, 7, 7, 7};
            if (!resume.items.Replay(from, end, &told_state)) {
              EXPECT_TRUE(editor.messages.empty());
              continue;
            }
            ++told;
            const std::vector<std::string> toldMessages = editor.messages;
            editor.messages.clear();
            ParseState expected{};
            ParseRange(from, end, &expected);
            EXPECT_TRUE(SameState(told_state, expected)) << "line " << above << " from " << from;
            EXPECT_EQ(toldMessages, editor.messages) << "line " << above << " from " << from;
          }
        }
        if (pass == 0) {
          HostSetPosition(now[line]);
          HostInsertText("\t ", 2);
        }
      }
    }
    EXPECT_GT(told, 0);
    EXPECT_FALSE(editor.BudgetExhausted());
  }
}

// Only what the parse passed between items is told: not a line that
// begins inside a comment, nor the line the parse ended at.
TEST_F(ParseRangeTest, ItemLogDeclinesWhatItDidNotPassBetweenItems) {
  Load("a(b);\n/* c\n d */ e(f);\ng;\n");
  ParseResume resume;
  ParseState state{};
  const BufferOffset g = static_cast<BufferOffset>(Text().find('g'));
  ParseRangeResumed(0, g, &state, &resume);
  const BufferOffset d = static_cast<BufferOffset>(Text().find(" d"));
  EXPECT_FALSE(resume.items.Replay(d, g - 1, &state));
  EXPECT_FALSE(resume.items.Replay(g, g + 2, &state));
  EXPECT_TRUE(resume.items.Replay(0, 5, &state));
  EXPECT_EQ(state.depth, -1);
  ParseResume forKeys;
  forKeys.acrossKeys = true;
  ParseRangeResumed(0, g, &state, &forKeys);
  EXPECT_FALSE(forKeys.items.Replay(0, 5, &state));
}

}  // namespace
}  // namespace ornix

namespace ornix {
namespace {

// What a parse leaves for its caller to see.
struct ParseOutcome {
  ParseState state;
  BufferOffset cursor;
  BufferOffset front;
  int32_t length;
  BufferOffset cursorAfter;
  std::vector<std::string> messages;
};

bool operator==(const ParseOutcome& a, const ParseOutcome& b) {
  return SameState(a.state, b.state) && a.cursor == b.cursor && a.front == b.front &&
         a.length == b.length && a.cursorAfter == b.cursorAfter && a.messages == b.messages;
}

// A run's parse resumed again and again while the text changes: on the
// fixture's editor, which tells what changed, so that the parse takes the
// searches kept from the parse before while what they read stands, and on
// one that always answers "everything", so that it makes every search
// again. Both must leave the same state, cursor, LastMatch and messages
// every time, whatever the edits. With only the edits a run makes (the
// blanks of lines from the end of the last parse on), the state is also
// that of a parse from the start.
TEST_F(ParseRangeTest, RunParseTakesKeptSearchesOnlyWhileTheirTextStands) {
  const std::vector<std::string> texts = {
      "f(a,\n  b[1]) {\n  g(c);\n}\nh;\n",
      "a; /* b */ c(\n  d); // e\n  f /* g\n h */ i;\nj(k);\n",
      "/* a\n * b (\n * c ]\n */\nx = {\n  \"y\\\"(\", 'z',\n};\n",
      "s = \"a\\\n  b(\";\n  t = 'x\n  u[2];\n  v = \"w\\\\\";\n",
      "x = (a];\n  y(]);\n  z;\n" + std::string(66, '(') + "\n  w;\n",
      "a;\n  /* open\n  b(c);\n  \"d\n",
  };
  const std::vector<std::string> pieces = {"(",  ")",  "]",  "{",  "\"", "'", "\\",  "/*",
                                           "*/", "//", "\n", "\t", "  ", "x", "a(b)"};
  const std::vector<std::string> blanks = {"", " ", "\t", "    ", "\t\t  "};
  editor::Editor unknown;
  int compared = 0;
  for (const bool anywhere : {false, true}) {
    for (size_t t = 0; t < texts.size(); ++t) {
      for (unsigned seed = 0; seed < 30; ++seed) {
        SCOPED_TRACE((anywhere ? "edits anywhere, text " : "blanks only, text ") +
                     std::to_string(t) + ", seed " + std::to_string(seed));
        std::mt19937 random(seed);
        Load(texts[t]);
        unknown = editor::Editor(texts[t]);
        unknown.changesUnknown = true;
        editor::Editor* editors[2] = {&editor, &unknown};
        ParseResume resumes[2];
        BufferOffset from = 0;
        BufferOffset to = 0;
        for (int step = 0; step < 40; ++step) {
          const auto size = static_cast<BufferOffset>(editor.Size());
          // Mostly the next line's start; now and then anywhere, or a parse
          // begun again from a later place.
          const int pick = static_cast<int>(random() % 8);
          if (pick == 0 && anywhere) {
            to = static_cast<BufferOffset>(random() % static_cast<unsigned>(size + 1));
          } else {
            const size_t next = Text().find('\n', static_cast<size_t>(std::min(to, size)));
            to = next == std::string::npos ? size : static_cast<BufferOffset>(next + 1);
          }
          if (pick == 1 && from < to) from = Text().rfind('\n', static_cast<size_t>(to - 1)) + 1;
          ParseOutcome outcomes[2];
          for (int e = 0; e < 2; ++e) {
            editor::SetCurrentEditor(editors[e]);
            editors[e]->messages.clear();
            LastMatch = LastMatchRecord{};
            ParseOutcome& outcome = outcomes[e];
            ParseRangeResumed(from, to, &outcome.state, &resumes[e]);
            outcome.cursor = HostGetPosition();
            outcome.front = LastMatch.front;
            outcome.length = LastMatch.length;
            outcome.cursorAfter = LastMatch.cursorAfter;
            outcome.messages = editors[e]->messages;
          }
          ++compared;
          ASSERT_TRUE(outcomes[0] == outcomes[1])
              << "step " << step << " from " << from << " to " << to << " in\n"
              << Text();
          if (!anywhere) {
            ParseState expected{};
            ParseRange(from, to, &expected);
            ASSERT_TRUE(SameState(outcomes[0].state, expected)) << "step " << step;
          }
          // An edit, or none: anywhere, anything; else a line's blanks
          // rewritten, that line starting at or after to.
          const int edit = static_cast<int>(random() % 3);
          if (edit == 0) continue;
          BufferOffset at = static_cast<BufferOffset>(random() % static_cast<unsigned>(size + 1));
          int32_t erase = static_cast<int32_t>(random() % 3);
          std::string insert = edit == 1 ? pieces[random() % pieces.size()] : "";
          if (!anywhere) {
            at = std::max(at, to);
            const std::string text = Text();
            if (at > 0 && text[static_cast<size_t>(at - 1)] != '\n') {
              const size_t next = text.find('\n', static_cast<size_t>(at));
              if (next == std::string::npos) continue;
              at = static_cast<BufferOffset>(next + 1);
            }
            const size_t code = text.find_first_not_of(" \t", static_cast<size_t>(at));
            erase = static_cast<int32_t>(std::min(code, text.size()) - static_cast<size_t>(at));
            insert = blanks[random() % blanks.size()];
          }
          // A rewrite of blanks is mostly told to the resumes, as the run
          // tells them of its own; now and then more blanks go in untold:
          // at the same line's start just before it or just after, or
          // during it at the start of a line above it.
          const int told = anywhere ? -1 : static_cast<int>(random() % 5);
          const std::string untold = told >= 1 && told <= 3 ? blanks[random() % blanks.size()] : "";
          const bool above =
              told == 3 && to < at && (to == 0 || Text()[static_cast<size_t>(to - 1)] == '\n');
          for (int e = 0; e < 2; ++e) {
            editor::Editor* target = editors[e];
            editor::SetCurrentEditor(target);
            int32_t blanksThere = erase;
            if (told == 1) {
              target->SetCursor(at);
              target->Insert(untold);
              blanksThere += static_cast<int32_t>(untold.size());
            }
            if (told >= 0) resumes[e].BlanksRewriteBegins();
            BufferOffset rewriteAt = at;
            if (above) {
              target->SetCursor(to);
              target->Insert(untold);
              rewriteAt += static_cast<BufferOffset>(untold.size());
            }
            target->SetCursor(rewriteAt);
            target->Delete(blanksThere);
            target->Insert(insert);
            if (told >= 0)
              resumes[e].BlanksRewritten(rewriteAt, blanksThere,
                                         static_cast<int32_t>(insert.size()));
            if (told == 2) {
              target->SetCursor(at);
              target->Insert(untold);
            }
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 0);
  editor::SetCurrentEditor(&editor);
}

}  // namespace
}  // namespace ornix
