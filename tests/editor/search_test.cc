#include "editor/search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "tests/editor/search_oracle.h"

namespace ornix::editor {
namespace {

constexpr int32_t Backward = 0;
constexpr int32_t Forward = SearchForward;
constexpr int32_t Regex = SearchRegular;
constexpr int32_t Untouched = -7;

struct SearchCase {
  const char* name;
  const char* text;  // '@' marks the cursor
  const char* pattern;
  int32_t flags;
  int found;  // offset of the match's first character in the unmarked text, -1 for none
  int length;
};

// Loads text with its '@' cursor and runs one search.
struct SearchRun {
  explicit SearchRun(std::string text) {
    size_t at = text.find('@');
    text.erase(at, 1);
    editor = Editor(text);
    editor.SetCursor(static_cast<BufferOffset>(at));
  }
  Editor editor;
};

TEST(HostSearch, FindsWhatTheDialectSays) {
  const SearchCase cases[] = {
      // Literal characters, a leading star, "]" first in a class.
      {"leading star is literal", "@a*b*/", "*.\\*/", Forward | Regex, 1, 4},
      {"star after group open is literal", "@#x *a*/", "#|(*.\\*/)|(//)", Forward | Regex, 0, 1},
      {"star in group found", "@x *a*/", "#|(*.\\*/)|(//)", Forward | Regex, 2, 4},
      {"star after bar is literal", "@ab*", "x|*", Forward | Regex, 2, 1},
      {"star after caret is literal", "@a\n*b", "^*b", Forward | Regex, 2, 2},
      {"close bracket first in class", "@ab]c", "[]c]", Forward | Regex, 2, 1},
      {"close bracket first in negated class", "@]]x", "[^]]", Forward | Regex, 2, 1},
      {"brackets class of item pattern", "@ab(c", "[][(){}\"']", Forward | Regex, 2, 1},
      {"dash last is literal", "@ab-", "[a-]+", Forward | Regex, 0, 1},
      {"dash first is literal", "@zz-a", "[-z]+", Forward | Regex, 0, 3},
      {"range", "@--q", "[a-z]", Forward | Regex, 2, 1},
      {"backslash in class is literal", "@ab\\", "[\\]", Forward | Regex, 2, 1},
      {"backslash before a letter is the letter", "@\nn", "\\n", Forward | Regex, 1, 1},
      {"backslash star", "@aa*", "a\\*", Forward | Regex, 1, 2},
      {"backslash before a bracket", "@x(", "\\(|\\)", Forward | Regex, 1, 1},
      {"question mark literal", "@ab?", "b?", Forward | Regex, 1, 2},
      {"braces literal", "@aa{2}", "a{2}", Forward | Regex, 1, 4},
      {"dollar literal", "@a\nb$", "b$", Forward | Regex, 2, 2},
      // Caret, dot and classes across line breaks.
      {"caret at a line start", "@xa\na", "^a", Forward | Regex, 3, 1},
      {"caret at the cursor mid line", "x@a", "^a", Forward | Regex, -1, 0},
      {"caret at the cursor on a line start", "x\n@a", "^a", Forward | Regex, 2, 1},
      {"caret after a final line break", "x\n@", "^", Forward | Regex, 2, 0},
      {"negated class takes a line break", "@ab\n", "b[^x]", Forward | Regex, 1, 2},
      {"dot stops at a line break", "@ab\nc", "b.", Forward | Regex, -1, 0},
      {"dot star stays on the line", "@ab\ncd", "a.*", Forward | Regex, 0, 2},
      // Alternation, groups, repetition.
      {"first alternative wins", "@abc", "ab|abc", Forward | Regex, 0, 2},
      {"group repeated", "@xababy", "(ab)+", Forward | Regex, 1, 4},
      {"greedy star", "@aaab", "a*", Forward | Regex, 0, 3},
      {"greedy backtracks", "@aaab", "a*ab", Forward | Regex, 0, 4},
      {"plus needs one", "@bab", "a+", Forward | Regex, 1, 1},
      {"case sensitive", "@aA", "A", Forward | Regex, 1, 1},
      {"repeat of a repeat", "@aab", "a**b", Forward | Regex, 0, 3},
      {"match at the cursor", "ab@c", "c", Forward | Regex, 2, 1},
      {"nothing before the cursor forward", "c@ab", "c", Forward | Regex, -1, 0},
      // Backward: the match must end at or before the cursor's character.
      {"backward at the cursor's character", "ab@c", "c", Backward | Regex, 2, 1},
      {"backward never past the cursor", "a@bc", "bc", Backward | Regex, -1, 0},
      {"backward nearest start", "abab@x", "ab", Backward | Regex, 2, 2},
      {"backward truncated greedy", "aa@aa", "a+", Backward | Regex, 2, 1},
      {"backward longer nearer wins", "xaaa@", "a+", Backward | Regex, 3, 1},
      {"backward from the end", "ab@", "b", Backward | Regex, 1, 1},
      {"backward caret", "ab\ncd\ne@f", "^[a-z]", Backward | Regex, 6, 1},
      {"backward caret on the cursor line", "ab\nc@d", "^c", Backward | Regex, 3, 1},
      {"function start not the line itself", "int a;\n@int b;", "^[{A-Za-z0-9$_]+[^A-Za-z0-9$_:]",
       Backward | Regex, 0, 4},
      {"function start one word line", "x\n{\n@", "^[{A-Za-z0-9$_]+[^A-Za-z0-9$_:]",
       Backward | Regex, 2, 2},
      {"function start skips a label", "f()\nout:\n@", "^[{A-Za-z0-9$_]+[^A-Za-z0-9$_:]",
       Backward | Regex, 0, 2},
      // A star anywhere after an item's plus lets the item be absent, so a
      // line need not begin with it.
      {"backward caret, plus then star", "x\n y@", "^ +*x", Backward | Regex, 0, 1},
      {"backward caret, two pluses then star", "b\naa@", "^a++*b", Backward | Regex, 0, 1},
      {"backward caret, star between pluses", "b\naa@", "^a+*+b", Backward | Regex, 0, 1},
      {"backward caret, literal star repeated", "b\n*@", "^*+*b", Backward | Regex, 0, 1},
      {"backward caret, pluses only", "b\naab@", "^a++b", Backward | Regex, 2, 3},
      // Branches that begin with the two cases of one letter.
      {"backward, branches of both cases", "xxaa\"aa@x", "A-|aa\"aa", Backward | Regex, 2, 5},
      {"backward, nearer branch of the other case", "A-aa\"aa@x", "A-|aa\"aa", Backward | Regex, 2,
       5},
      // Literal text.
      {"literal specials", "@a.*b", ".*", Forward, 1, 2},
      {"literal forward none", "@abc", "abd", Forward, -1, 0},
      {"literal backward at the cursor", "/*@ x", "/*", Backward, 0, 2},
      {"literal backward not past", "@/*", "/*", Backward, -1, 0},
      {"literal backward nearest", "/* /*x@", "/*", Backward, 3, 2},
      {"literal backward past a first byte that begins none", "aa@b", "aa", Backward, 0, 2},
      {"literal backward empty", "ab@c", "", Backward, 2, 0},
      // Patterns that do not compile find nothing.
      {"unbalanced open", "@(a", "(a", Forward | Regex, -1, 0},
      {"unbalanced close", "@a)", "a)", Forward | Regex, -1, 0},
      {"unterminated class", "@[a", "[a", Forward | Regex, -1, 0},
      {"reversed range", "@b", "[z-a]", Forward | Regex, -1, 0},
      {"trailing backslash", "@a\\", "a\\", Forward | Regex, -1, 0},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    SearchRun run(c.text);
    BufferOffset before = run.editor.Cursor();
    int32_t record[4] = {Untouched, Untouched, Untouched, Untouched};
    int16_t found = run.editor.Search(c.pattern, c.flags, record);
    if (c.found < 0) {
      EXPECT_EQ(found, 0);
      EXPECT_EQ(run.editor.Cursor(), before);
      EXPECT_EQ(record[0], Untouched);
    } else {
      EXPECT_NE(found, 0);
      EXPECT_EQ(run.editor.Cursor(), c.found);
      EXPECT_EQ(record[0], c.length);
    }
    EXPECT_EQ(record[1], Untouched);
  }
}

TEST(HostSearch, RepeatedBackwardSearchesWalkUp) {
  SearchRun run("int f;\nint g;\nint h;\n@");
  const char* pattern = "^[{A-Za-z0-9$_]+[^A-Za-z0-9$_:]";
  int32_t record[4] = {};
  std::vector<BufferOffset> starts;
  while (run.editor.Search(pattern, Regex, record)) {
    starts.push_back(run.editor.Cursor());
    if (!run.editor.CharLeft(1)) break;
  }
  EXPECT_EQ(starts, (std::vector<BufferOffset>{14, 7, 0}));
}

TEST(HostSearch, NullPatternFindsNothing) {
  Editor editor("abc");
  int32_t record[4] = {Untouched};
  EXPECT_EQ(editor.Search(nullptr, Forward | Regex, record), 0);
  EXPECT_EQ(record[0], Untouched);
}

TEST(HostSearch, NullRecordStillMoves) {
  Editor editor("abc");
  EXPECT_NE(editor.Search("c", Forward | Regex, nullptr), 0);
  EXPECT_EQ(editor.Cursor(), 2);
}

TEST(HostSearch, SeesTextOnBothSidesOfAnEdit) {
  // The last edit leaves the gap mid-text; searches either way must see the
  // text as one.
  Editor editor("abcdef");
  editor.SetCursor(3);
  editor.Insert("XY");
  editor.SetCursor(0);
  int32_t record[4] = {};
  ASSERT_NE(editor.Search("cX+Yd", Forward | Regex, record), 0);
  EXPECT_EQ(editor.Cursor(), 2);
  EXPECT_EQ(record[0], 4);
  editor.SetCursor(3);
  editor.Delete(1);  // "abcYdef", the gap at 3
  editor.SetCursor(6);
  ASSERT_NE(editor.Search("cYd", Backward, record), 0);
  EXPECT_EQ(editor.Cursor(), 2);
  EXPECT_EQ(editor.Text(), "abcYdef");
}

TEST(HostSearch, LongBackwardSearchSkipsToCandidates) {
  // One match far back across a megabyte of text that has none.
  std::string text = "int main(void)\n" + std::string(1 << 20, 'x') + "\n";
  Editor editor(text);
  editor.SetCursor(editor.Size());
  int32_t record[4] = {};
  ASSERT_NE(editor.Search("^[{A-Za-z0-9$_]+[^A-Za-z0-9$_:]", Regex, record), 0);
  // The line of x's is a candidate too and nearer.
  EXPECT_EQ(editor.Cursor(), 15);
  editor.SetCursor(editor.Size());
  ASSERT_NE(editor.Search("(m|n)ai", Regex, record), 0);
  EXPECT_EQ(editor.Cursor(), 4);
  editor.SetCursor(editor.Size());
  ASSERT_NE(editor.Search("[({]v", Regex, record), 0);
  EXPECT_EQ(editor.Cursor(), 8);
}

TEST(TranslatePattern, TellsLineStartPatterns) {
  struct Row {
    const char* pattern;
    bool lineStartsOnly;
  };
  const Row rows[] = {{"^a", true},    {"^a|^b", true}, {"^a|b", false}, {"a^", false},
                      {"(^a)", false}, {"^", true},     {"^a|", false},  {"", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    auto translated = TranslatePattern(row.pattern);
    ASSERT_TRUE(translated.has_value());
    EXPECT_EQ(translated->lineStartsOnly, row.lineStartsOnly);
  }
}

TEST(ReachOf, BoundsTheLineBreaksAMatchHolds) {
  struct Row {
    const char* pattern;
    bool regular;
    bool bounded;
    int lineBreaks;
    bool looksBehind;
  };
  const Row rows[] = {
      {"a.b", true, true, 0, false},
      {"a\nb", true, true, 1, false},
      {"[^x]", true, true, 1, false},  // a negated class matches a line break
      {"[^\n]", true, true, 0, false},
      {"[\t-\r]", true, true, 1, false},
      {"[^x]*", true, false, 0, false},
      {"(a[^b])+", true, false, 0, false},
      {".*[ \t]*", true, true, 0, false},
      {"x|\n|(\n)", true, true, 2, false},  // every branch counts
      {"^[a-z]+:", true, true, 0, true},
      {"*[^a]", true, true, 1, false},  // a leading star is a literal
      {"a\n\n", false, true, 2, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    auto reach = ReachOf(row.pattern, row.regular);
    ASSERT_TRUE(reach.has_value());
    EXPECT_EQ(reach->bounded, row.bounded);
    if (row.bounded) {
      EXPECT_EQ(reach->lineBreaks, row.lineBreaks);
    }
    EXPECT_EQ(reach->looksBehind, row.looksBehind);
  }
  EXPECT_FALSE(ReachOf("[a", true).has_value());
}

// Random short patterns over the dialect's special characters, and texts
// over a few letters, specials and line breaks, each searched both ways
// through a gap buffer left at a random place.
TEST(HostSearch, AgreesWithBruteForceMatcher) {
  constexpr int Rounds = 20000;
  constexpr size_t MaxPatternLength = 7;
  constexpr size_t MaxTextLength = 12;
  static constexpr std::string_view PatternAlphabet = "ab\n.*+|()[]^-\\";
  static constexpr std::string_view TextAlphabet = "ab\n*-]";
  std::mt19937 random(20240607);
  auto pick = [&](std::string_view alphabet, size_t maxLength) {
    std::string out(std::uniform_int_distribution<size_t>(0, maxLength)(random), ' ');
    for (char& c : out) c = alphabet[random() % alphabet.size()];
    return out;
  };
  testing::SearchOracle oracle;
  int compared = 0;
  for (int round = 0; round < Rounds; ++round) {
    std::string pattern = pick(PatternAlphabet, MaxPatternLength);
    std::string text = pick(TextAlphabet, MaxTextLength);
    size_t cursor = random() % (text.size() + 1);
    size_t split = random() % (text.size() + 1);
    bool forward = random() % 2;
    bool regular = random() % 4 != 0;
    if (regular) {
      EXPECT_EQ(TranslatePattern(pattern).has_value(), oracle.Parse(pattern)) << pattern;
    }
    // The gap ends up at split.
    Editor editor(text.substr(split));
    editor.Insert(text.substr(0, split));
    editor.SetCursor(static_cast<BufferOffset>(cursor));
    int32_t record[4] = {Untouched};
    int16_t found = editor.Search(pattern.c_str(),
                                  (forward ? Forward : Backward) | (regular ? Regex : 0), record);
    auto expected = oracle.Search(text, cursor, pattern, regular, forward);
    ASSERT_FALSE(oracle.Exhausted()) << pattern;
    SCOPED_TRACE(::testing::Message()
                 << "pattern '" << pattern << "' text '" << text << "' cursor " << cursor
                 << (forward ? " forward" : " backward") << (regular ? " regex" : " literal"));
    ASSERT_EQ(found != 0, expected.has_value());
    if (expected) {
      ++compared;
      ASSERT_EQ(editor.Cursor(), static_cast<BufferOffset>(expected->start));
      ASSERT_EQ(record[0], static_cast<int32_t>(expected->length));
    } else {
      ASSERT_EQ(editor.Cursor(), static_cast<BufferOffset>(cursor));
      ASSERT_EQ(record[0], Untouched);
    }
  }
  // The alphabet must yield matches often enough for the test to mean much.
  EXPECT_GT(compared, Rounds / 10);
}

// Expressions of one-byte items (and literal texts) are matched without
// PCRE2, sixteen bytes at a time either way, and a forward search first
// looks at the next stretch of text on the cursor's side of the gap: texts
// much longer than that stretch, with the gap anywhere, must give what the
// brute-force matcher gives, forward and backward.
TEST(HostSearch, OneByteItemsAgreeWithBruteForceMatcherOnLongTexts) {
  constexpr int Rounds = 3000;
  constexpr size_t MaxTextLength = 400;
  // Items and the branches they make: classes of one to many bytes (more
  // than a block scan looks for at once among them), "^", literals.
  static constexpr const char* Items[] = {"a",      "b",    "/",         "\\*",        "[ab]",
                                          "[^a\n]", "[]x]", "[a-z{}()]", ".",          "^a",
                                          "*",      "[*/]", "[\n]",      "[][(){}\"']"};
  static constexpr std::string_view TextAlphabet = "aaaaaaaaaaaaxyz\n/*b{}()[]";
  std::mt19937 random(20261222);
  testing::SearchOracle oracle;
  int compared = 0;
  for (int round = 0; round < Rounds; ++round) {
    std::string pattern;
    const int branches = 1 + static_cast<int>(random() % 3);
    for (int b = 0; b < branches; ++b) {
      if (b > 0) pattern += '|';
      const int items = 1 + static_cast<int>(random() % 3);
      for (int i = 0; i < items; ++i) {
        std::string item = Items[random() % std::size(Items)];
        if (item == "^a" && i > 0) item = "a";  // "^" only opens a branch
        pattern += item;
      }
    }
    std::string text(random() % (MaxTextLength + 1), ' ');
    for (char& c : text) c = TextAlphabet[random() % TextAlphabet.size()];
    const bool regular = random() % 4 != 0;
    if (!regular) pattern = text.substr(random() % (text.size() + 1), 1 + random() % 3);
    if (pattern.empty()) continue;
    const size_t cursor = random() % (text.size() + 1);
    const size_t split = random() % (text.size() + 1);
    Editor editor(text.substr(split));
    editor.Insert(text.substr(0, split));  // the gap ends up at split
    // Searches from several starts in turn, as a scan goes, each checked.
    for (size_t from = cursor; from <= text.size(); from += 1 + random() % 150) {
      editor.SetCursor(static_cast<BufferOffset>(from));
      int32_t record[4] = {Untouched};
      const int16_t found = editor.Search(pattern.c_str(), Forward | (regular ? Regex : 0), record);
      auto expected = oracle.Search(text, from, pattern, regular, true);
      ASSERT_FALSE(oracle.Exhausted()) << pattern;
      SCOPED_TRACE(::testing::Message() << "pattern '" << pattern << "' text '" << text << "' from "
                                        << from << " gap " << split);
      ASSERT_EQ(found != 0, expected.has_value());
      if (!expected) continue;
      ++compared;
      ASSERT_EQ(editor.Cursor(), static_cast<BufferOffset>(expected->start));
      ASSERT_EQ(record[0], static_cast<int32_t>(expected->length));
    }
    // And backward from starts going down, as a walk back goes.
    std::vector<size_t> starts;
    for (size_t from = cursor;; from -= std::min<size_t>(from, 1 + random() % 150)) {
      starts.push_back(from);
      if (from == 0) break;
    }
    for (size_t from : starts) {
      editor.SetCursor(static_cast<BufferOffset>(from));
      int32_t record[4] = {Untouched};
      const int16_t found =
          editor.Search(pattern.c_str(), Backward | (regular ? Regex : 0), record);
      auto expected = oracle.Search(text, from, pattern, regular, false);
      ASSERT_FALSE(oracle.Exhausted()) << pattern;
      SCOPED_TRACE(::testing::Message() << "pattern '" << pattern << "' text '" << text
                                        << "' backward from " << from << " gap " << split);
      ASSERT_EQ(found != 0, expected.has_value());
      if (!expected) continue;
      ++compared;
      ASSERT_EQ(editor.Cursor(), static_cast<BufferOffset>(expected->start));
      ASSERT_EQ(record[0], static_cast<int32_t>(expected->length));
    }
  }
  EXPECT_GT(compared, Rounds);
}

// A backward search for line-start branches passes over the lines whose
// first byte no branch can begin with. Every branch here opens with "^"
// and a one-byte item, often under a run of stars and pluses: the lines
// passed over must be exactly those where no branch matches.
TEST(HostSearch, LineStartBranchesAgreeWithBruteForceMatcherBackward) {
  constexpr int Rounds = 5000;
  constexpr size_t MaxTextLength = 24;
  static constexpr const char* FirstItems[] = {"a", " ", "[ab]", "\\*", "*", ".", "[^a]"};
  static constexpr const char* TailItems[] = {"a", "b", "x", " ", "[ax]", "."};
  static constexpr std::string_view Repeats = "*+";
  static constexpr std::string_view TextAlphabet = "ab x*\n\n";
  std::mt19937 random(20261225);
  // Runs of repeats make the brute-force matcher exponential: up to two
  // after the first item, where they matter here, one after the others.
  auto repeats = [&](size_t most) {
    std::string out(random() % (most + 1), ' ');
    for (char& c : out) c = Repeats[random() % Repeats.size()];
    return out;
  };
  testing::SearchOracle oracle;
  int compared = 0;
  for (int round = 0; round < Rounds; ++round) {
    std::string pattern;
    const int branches = 1 + static_cast<int>(random() % 2);
    for (int b = 0; b < branches; ++b) {
      if (b > 0) pattern += '|';
      pattern += '^';
      pattern += FirstItems[random() % std::size(FirstItems)];
      pattern += repeats(2);
      for (int i = static_cast<int>(random() % 3); i > 0; --i) {
        pattern += TailItems[random() % std::size(TailItems)];
        pattern += repeats(1);
      }
    }
    std::string text(random() % (MaxTextLength + 1), ' ');
    for (char& c : text) c = TextAlphabet[random() % TextAlphabet.size()];
    const size_t cursor = random() % (text.size() + 1);
    Editor editor(text);
    editor.SetCursor(static_cast<BufferOffset>(cursor));
    int32_t record[4] = {Untouched};
    const int16_t found = editor.Search(pattern.c_str(), Backward | Regex, record);
    auto expected = oracle.Search(text, cursor, pattern, true, false);
    ASSERT_FALSE(oracle.Exhausted()) << pattern;
    SCOPED_TRACE(::testing::Message()
                 << "pattern '" << pattern << "' text '" << text << "' cursor " << cursor);
    ASSERT_EQ(found != 0, expected.has_value());
    if (!expected) continue;
    ++compared;
    ASSERT_EQ(editor.Cursor(), static_cast<BufferOffset>(expected->start));
    ASSERT_EQ(record[0], static_cast<int32_t>(expected->length));
  }
  EXPECT_GT(compared, Rounds / 4);
}

}  // namespace
}  // namespace ornix::editor
