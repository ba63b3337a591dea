/*
 * Checks searching from the cursor, both for literal text and for regular expressions, and testing
 * for a match at the cursor without moving. A successful search moves the cursor and records the
 * match in the global LastMatch, whose fields later code can read. The tests therefore fill
 * LastMatch with a marker value or copy it before a call, and compare it afterwards. Where the
 * cursor ends depends on the direction: past the match going forward, on its first character going
 * backward.
 */
#include <gtest/gtest.h>

#include <string>

#include "buffer/primitives.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

// Negative, so it can't be mistaken for an offset that a search recorded.
constexpr BufferOffset Untouched = -77;

class Search : public testing::HostFixture {};

struct SearchCase {
  const char* name;
  const char* text;
  int16_t direction;
  bool literal;
  const char* pattern;
  int16_t result;
  const char* expected;
  BufferOffset front;        // Untouched when the search fails
  BufferOffset cursorAfter;  // likewise
};

TEST_F(Search, RecordsTheMatchAndMovesPastIt) {
  const SearchCase cases[] = {
      // Forward: the cursor ends just after the match.
      {"first non-blank", "@   \n x y", 1, false, "[^ \t\n\f]", 1, "   \n x@ y", 5, 6},
      {"match at the cursor", "@abc", 1, true, "ab", 1, "ab@c", 0, 2},
      {"regular alternation", "x@ = a /* c", 1, false, "\\*/|/\\*", 1, "x = a /*@ c", 6, 8},
      {"literal dot is a dot", "@axb a.b", 1, true, "a.b", 1, "axb a.b@", 4, 7},
      {"forward not found", "ab@c", 1, false, "x", 0, "ab@c", Untouched, Untouched},
      // Backward: the cursor ends on the match's first character, front on
      // its last.
      {"just past a /* finds it", "a /*@ b", -1, true, "/*", 1, "a @/* b", 3, 2},
      {"match taking the cursor's character is left out", "aaa@a", -1, true, "aa", 1, "a@aaa", 2,
       1},
      {"regular backward", "int x;\n  @y", -1, false, "[a-z]+", 1, "int @x;\n  y", 4, 4},
      {"from offset 0 without searching", "@ab", -1, true, "ab", 0, "@ab", Untouched, Untouched},
      {"backward not found restores", "ab @cd", -1, true, "x", 0, "ab @cd", Untouched, Untouched},
      {"direction below -1 is backward", "ab@ c", -5, true, "a", 1, "@ab c", 0, 0},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    // Reset for each row, or a failed search could show the offsets of the row before. The length
    // is not checked here.
    LastMatch = {Untouched, 0, Untouched, {0, 0}};
    const int16_t result =
        c.literal ? SearchLiteral(c.direction, c.pattern) : SearchRegex(c.direction, c.pattern);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Marked(), c.expected);
    EXPECT_EQ(LastMatch.front, c.front);
    EXPECT_EQ(LastMatch.cursorAfter, c.cursorAfter);
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

// Each search leaves the cursor on the match's first character, and the next one takes only what
// lies before it. The cursor goes 8, 6, 3, 0 without finding a match twice, and a search from 0
// fails and stays there.
TEST_F(Search, RepeatedBackwardSearchesFindEarlierMatches) {
  Load("ab ab ab@");
  ASSERT_EQ(SearchLiteral(-1, "ab"), 1);
  EXPECT_EQ(Cursor(), 6);
  ASSERT_EQ(SearchLiteral(-1, "ab"), 1);
  EXPECT_EQ(Cursor(), 3);
  ASSERT_EQ(SearchLiteral(-1, "ab"), 1);
  EXPECT_EQ(Cursor(), 0);
  EXPECT_EQ(SearchLiteral(-1, "ab"), 0);
  EXPECT_EQ(Cursor(), 0);
}

// Forward the match must begin at the cursor, backward it must end there. A match further on does
// not count, so "@a while" gives 0.
TEST_F(Search, LookingAtTestsWithoutMoving) {
  struct Case {
    const char* name;
    const char* text;
    int16_t direction;
    const char* pattern;
    int16_t expected;
  } cases[] = {
      {"forward at the match", "x\n@while (", 1, "while", 1},
      {"forward with a blank first", "x\n@ while (", 1, "while", 0},
      {"forward match only later", "@a while", 1, "while", 0},
      {"forward nothing at all", "@abc", 1, "x", 0},
      {"backward just after //", "x //@ y", -1, "//", 1},
      {"backward with a blank between", "x // @y", -1, "//", 0},
      {"backward at the start", "@//", -1, "//", 0},
      {"backward star closer", "a */@", -1, "\\*/", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    const BufferOffset before = Cursor();
    EXPECT_EQ(LookingAt(c.direction, c.pattern), c.expected);
    EXPECT_EQ(Cursor(), before);
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

TEST_F(Search, LookingAtKeepsFrontAndCursorAfter) {
  Load("abc@ while");
  ASSERT_EQ(SearchLiteral(-1, "b"), 1);
  // The search has left the cursor on the 'b' at offset 1, where "bc while" begins. LookingAt may
  // change only the length, here to 8; a caller can still use front and cursorAfter from its
  // earlier search.
  const LastMatchRecord before = LastMatch;
  EXPECT_EQ(LookingAt(1, "bc while"), 1);
  EXPECT_EQ(LastMatch.front, before.front);
  EXPECT_EQ(LastMatch.cursorAfter, before.cursorAfter);
  EXPECT_EQ(LastMatch.length, 8);
}

// LookingAtText answers as a forward LookingAt on the same text does, and
// leaves the cursor and LastMatch alone.
TEST_F(Search, LookingAtTextAgreesWithLookingAt) {
  struct Case {
    const char* name;
    const char* text;
    const char* wanted;
    int16_t expected;
  } cases[] = {
      {"at the text", "x\n@// c", "//", 1},
      {"one character short", "x @/", "//", 0},
      {"the first character only", "@/ /", "//", 0},
      {"only later", "@a // b", "//", 0},
      {"at the end", "abc@", "*/", 0},
      {"a star closer", "a @*/", "*/", 1},
      {"a keyword", "{\n    @case 1:", "case", 1},
      {"a longer word", "@cas", "case", 0},
      {"one character", "a@;", ";", 1},
      {"one character, another there", "a@,", ";", 0},
      {"the text's end inside it", "x @cas", "case", 0},
      {"differs at its last character", "@casx", "case", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    std::string pattern;
    for (const char* wanted = c.wanted; *wanted != '\0'; ++wanted) {
      if (*wanted == '*') pattern += '\\';
      pattern += *wanted;
    }
    const BufferOffset before = Cursor();
    ASSERT_EQ(LookingAt(1, pattern.c_str()), c.expected);
    // Copied after LookingAt, which may itself set the length, so that a difference below can only
    // come from LookingAtText.
    const LastMatchRecord record = LastMatch;
    EXPECT_EQ(LookingAtText(c.wanted), c.expected);
    EXPECT_EQ(Cursor(), before);
    EXPECT_EQ(LastMatch.front, record.front);
    EXPECT_EQ(LastMatch.length, record.length);
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

}  // namespace
}  // namespace ornix
