/*
 * Checks the small reading and moving operations on a text and its cursor, and the character sets
 * they use. The tests of sets and delimiters are plain functions of their arguments and need no
 * text. The others load a text in which '@' marks the cursor, make one call, and compare either
 * the returned value or the text and cursor that Marked() gives. Operations that only read go
 * through Unmoved, which also fails when the cursor or the stack of saved positions is not as it
 * was.
 */
#include "buffer/primitives.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

class Primitives : public testing::HostFixture {
 protected:
  // Checks that op left the cursor and the position stack as they were.
  template <class Op>
  auto Unmoved(Op op) {
    // Taken before op runs. Marked() holds both the text and the cursor, so one comparison catches
    // an edit as well as a move.
    const std::string before = Marked();
    auto result = op();
    EXPECT_EQ(Marked(), before);
    EXPECT_EQ(editor.SavedDepth(), 0u);
    // Handed on so that the caller can check the value in the same expression that checks the
    // cursor.
    return result;
  }
};

// The character is wider than a byte and must be compared whole: 'a' + 256 has the low byte of 'a'
// yet is no member. 0 is refused although a C string ends in one, because 0 is also what reading
// at the text's end gives, and a skip over a set must stop there.
TEST(InSet, FindsMembersButNeverTheTerminatingNul) {
  EXPECT_TRUE(InSet('b', "abc"));
  EXPECT_TRUE(InSet('\f', " \t\n\f"));
  EXPECT_FALSE(InSet('d', "abc"));
  EXPECT_FALSE(InSet(0, "abc"));
  EXPECT_FALSE(InSet(0, ""));
  EXPECT_FALSE(InSet('a', ""));
  EXPECT_FALSE(InSet('a' + 256, "abc"));
}

// Holds and InSet must agree for each row. Bytes above 127 are members by their unsigned value, so
// "\xff" is found as 255 and not as -1, while 255 + 256 = 511 lies outside the byte range and is
// refused.
TEST(CharSet, HoldsItsCharactersOnly) {
  constexpr CharSet blanks(" \t\n\f");
  const CharSet high("\x80\xff");
  const struct {
    const char* name;
    const CharSet& set;
    int16_t character;
    bool expected;
  } cases[] = {
      {"first member", blanks, ' ', true},
      {"last member", blanks, '\f', true},
      {"no member", blanks, 'a', false},
      {"never the NUL", blanks, 0, false},
      {"a byte above 127", high, 0x80, true},
      {"the highest byte", high, 0xff, true},
      {"not a byte", high, 0xff + 256, false},
      {"below 0", high, -1, false},
      {"a set without it", LineBlanks, 'x', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.set.Holds(c.character), c.expected);
    EXPECT_EQ(InSet(c.character, c.set), c.expected);
  }
  EXPECT_TRUE(InSet('(', OpenDelimiters));
  EXPECT_FALSE(InSet(')', OpenDelimiters));
  EXPECT_TRUE(InSet('}', CloseDelimiters));
}

// A quote is its own partner, so callers cannot tell an opening quote from a closing one by this
// result. 0 means that the character has no partner.
TEST(PartnerOf, PairsEveryDelimiterAndQuote) {
  const struct {
    int16_t character;
    int16_t partner;
  } cases[] = {
      {'(', ')'}, {')', '('},   {'[', ']'}, {']', '['}, {'{', '}'},     {'}', '{'},
      {'"', '"'}, {'\'', '\''}, {'a', 0},   {0, 0},     {'(' + 256, 0}, {-1, 0},
  };
  for (const auto& c : cases) {
    // The cast keeps only the low byte, so the row for '(' + 256 is labelled like the one for a
    // plain '('.
    SCOPED_TRACE(std::string(1, static_cast<char>(c.character)));
    EXPECT_EQ(PartnerOf(c.character), c.partner);
  }
}

// With direction 1 the character in question lies just before the cursor, with -1 it lies under
// it. An odd number of backslashes in front of it escapes it: with two, the first escapes the
// second and the quote is plain; with three, the last one is left over and escapes the quote.
TEST_F(Primitives, IsEscapedCountsTheBackslashesBefore) {
  const struct {
    const char* name;
    const char* text;
    int16_t direction;
    int16_t expected;
  } cases[] = {
      {"after a quote with one backslash", "x\\\"@", 1, 1},
      {"after a quote with two backslashes", "x\\\\\"@", 1, 0},
      {"after a quote with three backslashes", "\\\\\\\"@", 1, 1},
      {"on a quote with one backslash", "x\\@\"", -1, 1},
      {"on a quote with two backslashes", "x\\\\@\"", -1, 0},
      {"on a plain quote", "x@\"", -1, 0},
      {"first character, on it", "@\"", -1, 0},
      {"first character, after it", "\"@", 1, 0},
      {"nothing before the buffer start", "@x", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    EXPECT_EQ(Unmoved([&] { return IsEscaped(c.direction); }), c.expected);
  }
}

TEST_F(Primitives, SkipCharsMovesOverTheRun) {
  const struct {
    const char* name;
    const char* text;
    int16_t direction;
    const char* expected;
  } cases[] = {
      {"forward over blanks", "a@ \t b", 1, "a \t @b"},
      {"forward not in the set", "a@b", 1, "a@b"},
      {"forward to the buffer end", "a@  ", 1, "a  @"},
      {"forward at the buffer end", "a@", 1, "a@"},
      {"backward three blanks", "x   @y", -1, "x@   y"},
      {"backward not in the set", "x@y", -1, "x@y"},
      {"backward at the buffer start", "@  x", -1, "@  x"},
      {"backward to the buffer start", "  @x", -1, "@  x"},
      {"backward over line breaks", "a;\n\n @b", -1, "a;@\n\n b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    // The backward set also holds the line break, which lets one row cross "\n\n" and stop after
    // the semicolon.
    SkipChars(c.direction, c.direction == 1 ? " \t" : " \t\n");
    EXPECT_EQ(Marked(), c.expected);
    EXPECT_EQ(editor.SavedDepth(), 0u);
    // The same run, the set made once.
    Load(c.text);
    SkipChars(c.direction, c.direction == 1 ? LineBlanks : CharSet(" \t\n"));
    EXPECT_EQ(Marked(), c.expected);
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

// A text set is tested as a word of bits when every character of it lies
// below 64, and along the text otherwise: both must answer as the set.
TEST_F(Primitives, SkipCharsTestsTextSetsOfAnyCharacters) {
  // A 64-bit word has no bit for 'I', which is 73. Reduced modulo 64 it would become 9 and pass
  // for a tab, so the first rows put it right beside one. '?' is 63 and uses the last bit there
  // is.
  const struct {
    const char* name;
    const char* text;
    const char* set;
    int16_t direction;
    const char* expected;
  } cases[] = {
      // 'I' is 64 above a tab, 'i' 64 above 'I'.
      {"a character 64 above a blank is none", "@\tI x", " \t", 1, "\t@I x"},
      {"backward, 64 above a blank", "xI\t @y", " \t", -1, "xI@\t y"},
      {"the highest character below 64", "@?? !", "?", 1, "??@ !"},
      {"letters are read along the text", "@abba;", "ab", 1, "abba@;"},
      {"blanks and letters together", "x;a \tb@c", " \tab", -1, "x;@a \tbc"},
      {"a high byte",
       "@\xff\xff"
       "a",
       "\xff", 1, "\xff\xff@a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    SkipChars(c.direction, c.set);
    EXPECT_EQ(Marked(), c.expected);
    // The same run, the set made once.
    Load(c.text);
    SkipChars(c.direction, CharSet(c.set));
    EXPECT_EQ(Marked(), c.expected);
  }
}

// Offsets count from 0 and leave out the '@'. In "ab@c" and a break the answer is 3, the break
// itself and not the place after it; on a last line without a break it is the text's length.
TEST_F(Primitives, LineEndOffsetIsTheLineBreakOrTheBufferEnd) {
  const struct {
    const char* name;
    const char* text;
    BufferOffset expected;
  } cases[] = {
      {"middle of a line", "ab@c\nde", 3},
      {"on the line break", "abc@\nde", 3},
      {"last line without a break", "ab\nd@e", 5},
      {"empty last line", "ab\n@", 3},
      {"empty buffer", "@", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    EXPECT_EQ(Unmoved([] { return LineEndOffset(); }), c.expected);
  }
}

TEST_F(Primitives, LineIsEmptyOnlyWithoutAnyCharacter) {
  const struct {
    const char* name;
    const char* text;
    int16_t expected;
  } cases[] = {
      {"empty line", "a\n@\nb", 1},
      {"empty last line after a final break", "a\n@", 1},
      {"empty buffer", "@", 1},
      {"one space", "a\n@ \nb", 0},
      {"at the start of a line with text", "a\n@b", 0},
      {"inside a line", "a@b", 0},
      {"at the end of a line with text", "ab@\nc", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    EXPECT_EQ(Unmoved([] { return LineIsEmpty(); }), c.expected);
  }
}

// A NUL reads as 0, as the text's end does; a line holding one is not
// empty.
TEST_F(Primitives, LineIsEmptyTellsANulFromTheTextsEnd) {
  const struct {
    const char* name;
    // A std::string with an explicit length, since a plain C string would end at the NUL under
    // test. The lengths given in the rows include the '@'.
    std::string text;
    int16_t expected;
  } cases[] = {
      {"a NUL alone on a line", std::string("a\n@\0\nb", 6), 0},
      {"a NUL alone on the last line", std::string("a\n@\0", 4), 0},
      {"a NUL before text", std::string("@\0x", 3), 0},
      {"the text's end", std::string("a\n@", 3), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    EXPECT_EQ(Unmoved([] { return LineIsEmpty(); }), c.expected);
  }
}

}  // namespace
}  // namespace ornix
