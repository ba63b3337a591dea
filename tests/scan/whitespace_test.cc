/*
 * Checks two moves over blanks and comments, SkipWhitespaceAndComments in both directions and
 * BackwardToNonComment down to a limit. Each case goes through Start, one call, a check of the
 * cursor or of LastMatch, and Finish. The two moves differ in where they end going backward: the
 * first on the last character of code, the second just after it.
 */
#include "scan/whitespace.h"

#include <gtest/gtest.h>

#include <string>

#include "buffer/primitives.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

constexpr int64_t StepBudget = 200000;

class Whitespace : public testing::HostFixture {
 protected:
  // Has to run before the call under test, since it gives the case a fresh editor and a full
  // budget; a budget set before Load would go with the old editor.
  void Start(const char* text) {
    Load(text);
    editor.SetStepBudget(StepBudget);
  }
  void Finish() {
    EXPECT_FALSE(editor.BudgetExhausted());
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
};

struct SkipCase {
  const char* name;
  const char* text;
  // Only 1 means forward: the case with 2 moves from offset 1 back to offset 0.
  int16_t direction;
  const char* expected;
  bool stoppedOnCode;
};

// Going backward, a line comment is recognised only when nothing follows its slashes. In "a; //
// note" the move stops on the "e" at offset 9, whereas an empty "//" line is passed over.
TEST_F(Whitespace, SkipWhitespaceAndCommentsStopsOnCode) {
  const SkipCase cases[] = {
      // Forward: the cursor ends on the first character of code.
      {"over a block comment", "a@  /* x */  b", 1, "a  /* x */  @b", true},
      {"/*/ is a whole comment", "@/*/ b", 1, "/*/ @b", true},
      {"lone slash is passed over", "x@ / y", 1, "x / @y", true},
      {"line comment to the next line", "a @// note\n  z", 1, "a // note\n  @z", true},
      {"line comment on the last line", "a @// note", 1, "a // @note", true},
      {"comments over several lines", "@ /* a\n b */\n// c\n\tx", 1, " /* a\n b */\n// c\n\t@x",
       true},
      {"unclosed block comment stops on its star", "a @/* b", 1, "a /@* b", true},
      {"already on code", "@x", 1, "@x", true},
      {"no code ahead", "x@  \n ", 1, "x@  \n ", false},
      {"only a comment ahead", "x @/* c */\n", 1, "x /* c */@\n", false},
      {"exactly 1 is forward", "a@  b", 2, "@a  b", false},
      // Backward: the cursor ends on the last character of code.
      {"back over a block comment", "; a  /* x */  @b", -1, "; @a  /* x */  b", true},
      {"back to code at offset 0", "a  /* x */  @b", -1, "@a  /* x */  b", false},
      {"back over a lone slash", "; x / @y", -1, "; @x / y", true},
      {"line comment with text is not seen backward", "a; // note\n@b", -1, "a; // not@e\nb", true},
      {"empty line comment is seen backward", "x;\n//\n@y", -1, "x@;\n//\ny", true},
      {"closer without opener stops on its star", "a */ @b", -1, "a @*/ b", true},
      {"no code behind", "  \n @x", -1, "  \n @x", false},
      // Code further off than a few blanks.
      {"far code forward", "x@ \t  \n\n      \f  y", 1, "x \t  \n\n      \f  @y", true},
      {"far code backward", "; a \n\n\t\t        @b", -1, "; @a \n\n\t\t        b", true},
      {"far code behind a comment", "; a          /* x */  @b", -1, "; @a          /* x */  b",
       true},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.text);
    EXPECT_EQ(SkipWhitespaceAndComments(c.direction) != 0, c.stoppedOnCode);
    EXPECT_EQ(Marked(), c.expected);
    Finish();
  }
}

// The search for the nearest character of code records it in LastMatch,
// near or far.
TEST_F(Whitespace, SkipWhitespaceAndCommentsRecordsTheCodeFound) {
  const struct {
    const char* name;
    const char* text;
    int16_t direction;
    BufferOffset front;
    // One past the character going forward, so front 3 gives 4 for "a@  b", but the character's
    // own offset going backward, where both are 2.
    BufferOffset cursorAfter;
  } cases[] = {
      {"near forward", "a@  b", 1, 3, 4},
      {"far forward", "a@           b", 1, 12, 13},
      {"near backward", "; a  @b", -1, 2, 2},
      {"far backward", "; a           @b", -1, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.text);
    // Start leaves LastMatch alone, so a record from the case before would otherwise still be
    // there and could pass for this one's.
    LastMatch = {};
    EXPECT_NE(SkipWhitespaceAndComments(c.direction), 0);
    EXPECT_EQ(LastMatch.front, c.front);
    EXPECT_EQ(LastMatch.length, 1);
    EXPECT_EQ(LastMatch.cursorAfter, c.cursorAfter);
    Finish();
  }
}

struct BackCase {
  const char* name;
  const char* text;
  // Bounds the walk over comments, not the blanks just before the cursor: in "a;  \n  @b" a limit
  // of 7 equals the cursor, yet the cursor ends at 2. In "x;\n// c\n@b" the same limit keeps it
  // behind the comment, at 7. A negative limit works as 0.
  BufferOffset limit;
  const char* expected;
};

TEST_F(Whitespace, BackwardToNonCommentStopsAfterCode) {
  const BackCase cases[] = {
      {"before a trailing line comment", "a; // note\n@b", 0, "a;@ // note\nb"},
      {"over preprocessor and comment lines", "x = 1;\n#define Y 2\n// c\n\n@z", 0,
       "x = 1;@\n#define Y 2\n// c\n\nz"},
      {"over a block comment", "x;\n/* c\n d */\n@y", 0, "x;@\n/* c\n d */\ny"},
      {"over a comment that opens after code", "x = 1; /* a\n  b */\n@y", 0,
       "x = 1;@ /* a\n  b */\ny"},
      {"over an indented line comment", "f(a,\n   // why\n@  b", 0, "f(a,@\n   // why\n  b"},
      {"code only", "f (x)\n  \n@y", 0, "f (x)@\n  \ny"},
      {"a line that begins with one slash", "a;\n  /b;\n@c", 0, "a;\n  /b;@\nc"},
      {"a two-byte character before a slash", "x = \xc3\xa9/\n@b", 0, "x = \xc3\xa9/@\nb"},
      {"a closer right after the limit", "*/\n@b", 0, "@*/\nb"},
      {"limit at the cursor stops after the blanks", "a;  \n  @b", 7, "a;@  \n  b"},
      {"negative limit is 0", "a; // note\n@b", -9, "a;@ // note\nb"},
      {"limit keeps a comment line", "x;\n// c\n@b", 7, "x;\n// c@\nb"},
      // "*/" without its "/*": the walk ends at the limit.
      {"closer without opener, limit 0", "x;\n  */\n@y", 0, "@x;\n  */\ny"},
      {"closer without opener, limit 1", "x;\n  */\n@y", 1, "x@;\n  */\ny"},
      {"only comments before", "/* a */\n// b\n@c", 0, "@/* a */\n// b\nc"},
  };
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.text);
    BackwardToNonComment(c.limit);
    EXPECT_EQ(Marked(), c.expected);
    Finish();
  }
}

}  // namespace
}  // namespace ornix
