#include "buffer/pattern_matcher.h"

#include <gtest/gtest.h>

#include <string>

#include "buffer/primitives.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

constexpr int32_t Untouched = -77;
constexpr int32_t NoMatch = -1;

class PatternMatcherTest : public testing::HostFixture {};

struct MatcherCase {
  const char* name;
  const char* pattern;
  const char* text;  // "@" marks the cursor
  bool compiled;     // false: the host's search answers
  int32_t length;    // of the match at the cursor; NoMatch for none
};

// Each case is answered three ways that must agree: the expected figures,
// the matcher, and a forward LookingAt through the host's search.
TEST_F(PatternMatcherTest, AnswersAsTheHostsSearch) {
  const MatcherCase cases[] = {
      // Keywords and the first character.
      {"keyword at the cursor", "else[ \t\n]", "}\n@else x;", true, 5},
      {"keyword inside a longer word", "else[ \t\n]", "@elsewhere", true, NoMatch},
      {"first character begins no match", "else[ \t\n]", "@x = 1; else y;", true, NoMatch},
      {"keyword before the text's end", "else[ \t\n]", "@else", true, NoMatch},
      {"keyword ended by a line break", "else[ \t\n]", "@else\n", true, 5},
      {"cursor at the text's end", "[a-z]", "ab@", true, NoMatch},
      {"empty text", "[a-z]", "@", true, NoMatch},
      // Classes, as the host reads them.
      {"negated class takes a line break", "a[^x]", "@a\nb", true, 2},
      {"closing bracket first is literal", "[]x]+", "@]x]y", true, 3},
      {"dash last is literal", "[a-]+", "@a-a-b", true, 4},
      {"dash first is literal", "[-a]+", "@-a-b", true, 3},
      {"range", "[0-9]+", "@2024;", true, 4},
      {"backslash in a class stands for itself", "[\\]+", "@\\\\n", true, 2},
      {"dot stops at a line break", "a.*;", "@a b;\nc;", true, 4},
      {"dot takes a tab", "a.b", "@a\tb", true, 3},
      // Repeats: longest first, giving back what the rest needs.
      {"greedy star gives back", "[A-Za-z0-9$_]+[^\"\n=]*\\(", "@f(a, g(b)) x;", true, 7},
      {"function head stops at an equals sign", "[A-Za-z0-9$_]+[^\"\n=]*\\(", "@x = f(a);", true,
       NoMatch},
      // Giving back skips the places where what follows cannot begin.
      {"gives back to the last place the rest begins", "[a-z]*ab", "@xabyab;", true, 6},
      {"gives back past a rest that fails", "[a-z]*ab;", "@xab;yabz", true, 4},
      {"rest beginning with a group", "x.*(ab|c)d", "@x c abd e", true, 7},
      {"rest beginning with a line start", "[^;]*\n^x", "@ab\nx\nz", true, 4},
      {"no place for the rest", "[a-z]*[0-9]", "@abc;", true, NoMatch},
      // A repeat followed by a star repeat that takes all it takes.
      {"match where the first repeat gives back", "[a-z]+[a-z;]*b;", "@ab;x", true, 3},
      {"first repeat gives back everything", "[a-z]*[a-z;]*b;", "@b;", true, 2},
      {"first repeat gives back in vain", "[a-z]+[^=]*\\(", "@abc = f(x);", true, NoMatch},
      {"longest try wins", "[a-z]+[a-z(]*\\(", "@ab(c(d", true, 5},
      {"label", "[A-Za-z0-9$_]+[ \t]*:[^:]", "@out:\n", true, 5},
      {"double colon is no label", "[A-Za-z0-9$_]+[ \t]*:[^:]", "@std::x", true, NoMatch},
      {"label at the text's end", "[A-Za-z0-9$_]+[ \t]*:[^:]", "@out:", true, NoMatch},
      {"plus needs one", "x[ab]+y", "@xy", true, NoMatch},
      {"star takes none", "x[ab]*y", "@xy", true, 2},
      // Alternatives: the first that matches wins, not the longest.
      {"first alternative wins", "a|ab", "@ab", true, 1},
      {"later alternative", "x|ab", "@ab", true, 2},
      {"group backtracks across its end", "(a|ab)c", "@abc", true, 3},
      {"nested groups go on after each end", "((a|ab)c|x)d", "@abcd", true, 4},
      {"alternatives that cannot begin here are passed", "x|a|ab", "@ab", true, 1},
      {"alternative begun by a line start", "x|^ab", "\n@ab", true, 2},
      {"line start alternative inside a line", "x|^ab", "c@ab", true, NoMatch},
      {"case or default", "case[ \t'(]|default[ \t]*:", "@default :", true, 9},
      {"walk end: star, any, star slash", "#|(*.\\*/)|(//)", "@*x*/", true, 4},
      {"walk end: line comment", "#|(*.\\*/)|(//)", "@// c", true, 2},
      // Line starts.
      {"line start at the text's start", "^[a-z]+[^a-z:]", "@int x;", true, 4},
      {"line start after a line break", "^[a-z]+[^a-z:]", "x;\n@int y;", true, 4},
      {"no line start inside a line", "^[a-z]+[^a-z:]", "x; @int y;", true, NoMatch},
      {"line start inside the match", "a\\\n^b", "@a\nb", true, 3},
      {"star after a caret is literal", "^*", "\n@*", true, 1},
      // Stars and pluses with nothing to repeat are literals.
      {"star first is literal", "*/", "@*/", true, 2},
      {"plus after a bar is literal", "x|+", "@+", true, 1},
      {"star after an opening parenthesis is literal", "(*x)", "@*x", true, 2},
      {"escaped star", "a\\*", "@a*", true, 2},
      {"escaped n is the letter", "\\n", "@n", true, 1},
      // Shapes the host's search answers.
      {"repeated group", "(ab)*c", "@ababc", false, 5},
      {"repeat of a repeat", "a**b", "@aab", false, 3},
      {"can match nothing", "x*", "@abc", false, 0},
      {"empty alternative", "a|", "@b", false, 0},
      {"unbalanced parenthesis", "(a", "@a", false, NoMatch},
      {"reversed range", "[z-a]", "@a", false, NoMatch},
      {"backslash at the end", "a\\", "@a", false, NoMatch},
  };
  for (const MatcherCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    const BufferOffset before = Cursor();
    PatternMatcher matcher(c.pattern);
    EXPECT_EQ(matcher.Compiled(), c.compiled);

    LastMatch = {Untouched, Untouched, Untouched, {0, 0}};
    const int16_t host = LookingAt(Forward, c.pattern);
    const int32_t hostLength = LastMatch.length;
    EXPECT_EQ(host, c.length != NoMatch ? 1 : 0);
    if (host) {
      EXPECT_EQ(hostLength, c.length);
    }

    LastMatch = {Untouched, Untouched, Untouched, {0, 0}};
    EXPECT_EQ(matcher.BeginsHere(), host);
    EXPECT_EQ(LastMatch.length, host ? c.length : Untouched);
    EXPECT_EQ(LastMatch.front, Untouched);
    EXPECT_EQ(LastMatch.cursorAfter, Untouched);
    EXPECT_EQ(Cursor(), before);
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

// A NUL in the text is a character, unlike the text's end: a negated class
// takes it.
TEST_F(PatternMatcherTest, TellsANulFromTheTextsEnd) {
  const std::string texts[] = {std::string("a\0b", 3), std::string("a\0", 2), std::string("a", 1)};
  const PatternMatcher matcher("a[^x]");
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    Load(text);
    const int16_t host = LookingAt(Forward, "a[^x]");
    EXPECT_EQ(matcher.BeginsHere(), host);
    EXPECT_EQ(host, text.size() > 1 ? 1 : 0);
    EXPECT_EQ(Cursor(), 0);
  }
}

// A run of NULs inside the text, read by a repeat that takes them, and the
// same run at the text's end, where no match can end after it.
TEST_F(PatternMatcherTest, TellsANulRunFromTheTextsEnd) {
  const std::string texts[] = {std::string("\0\0b", 3), std::string("\0\0", 2),
                               std::string("a\0\0b;", 5), std::string("a\0\0", 3)};
  // One pass decides the first; the second gives back.
  const char* patterns[] = {"[^b]*b", "a[^x]*b"};
  for (const char* pattern : patterns) {
    const PatternMatcher matcher(pattern);
    ASSERT_TRUE(matcher.Compiled());
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(pattern) + " on " + std::to_string(text.size()) + " bytes");
      Load(text);
      LastMatch = {Untouched, Untouched, Untouched, {0, 0}};
      const int16_t host = LookingAt(Forward, pattern);
      const int32_t hostLength = LastMatch.length;
      LastMatch = {Untouched, Untouched, Untouched, {0, 0}};
      EXPECT_EQ(matcher.BeginsHere(), host);
      EXPECT_EQ(LastMatch.length, host ? hostLength : Untouched);
      EXPECT_EQ(Cursor(), 0);
    }
  }
}

// Lines longer than what the matcher keeps of them at first, read by a
// repeat that never gives back and by one that does.
TEST_F(PatternMatcherTest, ReadsARunLongerThanItKeepsAtFirst) {
  const struct {
    const char* name;
    const char* pattern;
    int32_t length;  // NoMatch for none
  } cases[] = {
      {"one pass", "x[a-z]+;", 1002},
      {"one pass, no end", "x[a-z]+:", NoMatch},
      {"giving back", "x[a-z]*[a-z;]*;", 1002},
      {"giving back in vain", "x[a-z]+[^=]*\\(", NoMatch},
  };
  const std::string text = "@x" + std::string(1000, 'a') + ";a";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(text);
    const PatternMatcher matcher(c.pattern);
    LastMatch = {Untouched, Untouched, Untouched, {0, 0}};
    const int16_t host = LookingAt(Forward, c.pattern);
    EXPECT_EQ(host, c.length != NoMatch ? 1 : 0);
    LastMatch = {Untouched, Untouched, Untouched, {0, 0}};
    EXPECT_EQ(matcher.BeginsHere(), host);
    EXPECT_EQ(LastMatch.length, host ? c.length : Untouched);
    EXPECT_EQ(Cursor(), 0);
  }
}

TEST_F(PatternMatcherTest, KeepsTheMatchersAlive) {
  const size_t before = PatternMatchers().size();
  {
    const PatternMatcher matcher("x");
    ASSERT_EQ(PatternMatchers().size(), before + 1);
    EXPECT_EQ(PatternMatchers().back(), &matcher);
  }
  EXPECT_EQ(PatternMatchers().size(), before);
}

}  // namespace
}  // namespace ornix
