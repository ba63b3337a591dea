/*
 * Checks the Host wrappers by running them against an in-memory Editor that SetCurrentEditor has
 * made current. The wrappers take no editor argument, so each test sets up the fixture's editor,
 * calls wrappers, then reads the result back through other wrappers or straight from the editor's
 * own fields. Texts are written with '@' at the cursor, which Load strips and Marked puts back, so
 * one string compares both contents and position. The later tests cover a missing current editor
 * and a step budget that runs out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "editor/editor.h"
#include "host/host_editor.h"

namespace ornix::editor {
namespace {

// The numbered operations, reached through the library's own wrappers, on an
// editor made current.
class HostOperations : public ::testing::Test {
 protected:
  HostOperations() { SetCurrentEditor(&editor); }
  // Runs before the member editor is destroyed, so the current pointer does not outlive it.
  ~HostOperations() override { SetCurrentEditor(nullptr); }

  // Only the first '@' is the marker and is removed; without one the cursor goes to 0. "ab@c"
  // gives the text "abc" with the cursor at 2.
  void Load(std::string text) {
    size_t at = text.find('@');
    if (at != std::string::npos) text.erase(at, 1);
    // Assigning into the same object keeps its address, so the pointer set in the constructor
    // stays good. It also drops state left from an earlier Load, such as a spent budget.
    editor = Editor(text);
    editor.SetCursor(at == std::string::npos ? 0 : static_cast<BufferOffset>(at));
  }
  std::string Marked() const {
    std::string text = editor.Text();
    text.insert(static_cast<size_t>(editor.Cursor()), 1, '@');
    return text;
  }

  Editor editor;
};

TEST_F(HostOperations, ReadTheCursorAndItsLine) {
  Load("ab\n\tc@d");
  EXPECT_EQ(HostGetPosition(), 5);
  EXPECT_EQ(HostGetChar(), 'd');
  EXPECT_EQ(HostGetLine(), 2);
  // Columns count from 1 and a tab runs to the next multiple of eight: the tab fills 1 to 8, 'c'
  // is at 9 and 'd' at 10. HostOffsetInLine counts bytes from 0 instead, hence 2.
  EXPECT_EQ(HostGetColumn(), 10);
  EXPECT_EQ(HostOffsetInLine(), 2);
  EXPECT_EQ(HostGetBufferFlags(), BufferFlagReindent);
  editor.bufferFlags = 0;
  EXPECT_EQ(HostGetBufferFlags(), 0);
  HostSetPosition(editor.Size());
  EXPECT_EQ(HostGetChar(), 0);
}

TEST_F(HostOperations, ProbeReadsWithoutMoving) {
  Load("ab@c");
  EXPECT_EQ(CharAt(0), 'a');
  EXPECT_EQ(CharAt(NoOffset), 0);
  EXPECT_EQ(CharAt(3), 0);
  // The probe keeps the last offset asked for, even one at the end of the text where the character
  // reads as 0.
  EXPECT_EQ(editor.probe, 3);
  EXPECT_EQ(Marked(), "ab@c");
}

TEST_F(HostOperations, MoveTheCursor) {
  Load("ab\ncd@e\nf");
  HostLineStart();
  EXPECT_EQ(Marked(), "ab\n@cde\nf");
  EXPECT_EQ(HostLineEnd(), 1);
  EXPECT_EQ(Marked(), "ab\ncde@\nf");
  EXPECT_EQ(HostLineEnd(), 0);
  EXPECT_EQ(HostLineDown(1), 1);
  EXPECT_EQ(Marked(), "ab\ncde\nf@");
  EXPECT_EQ(HostLineDown(1), 0);
  // The column is taken from where the cursor stands now, 1 after "f", not from the 3 it had on
  // "cde", so it lands after 'a'.
  EXPECT_EQ(HostLineUp(2), 1);
  EXPECT_EQ(Marked(), "a@b\ncde\nf");
  EXPECT_EQ(HostCharLeft(1), 1);
  EXPECT_EQ(HostCharLeft(1), 0);
  // A negative count reverses the direction: from 0 this goes right to 2, and the next step
  // reaches 3.
  EXPECT_EQ(HostCharLeft(-2), 1);
  EXPECT_EQ(HostCharRight(1), 1);
  EXPECT_EQ(Marked(), "ab\n@cde\nf");
  HostBufferStart();
  EXPECT_EQ(HostGetPosition(), 0);
  HostSetPosition(-3);
  EXPECT_EQ(HostGetPosition(), 0);
  HostSetPosition(1000);
  EXPECT_EQ(HostGetPosition(), editor.Size());
}

TEST_F(HostOperations, PositionsClampAndMovesStopAtBothEnds) {
  struct Case {
    const char* name;
    BufferOffset set;
    BufferOffset expected;
  };
  const Case cases[] = {
      {"start", 0, 0},           {"inside", 2, 2},    {"end", 4, 4},
      {"past the end", 5, 4},    {"negative", -1, 0}, {"most negative", INT32_MIN, 0},
      {"largest", INT32_MAX, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load("ab\nc@");
    HostSetPosition(c.set);
    EXPECT_EQ(HostGetPosition(), c.expected);
  }
  Load("a@b\nc");
  // Moves are all or nothing. From offset 1 in four bytes, each count overshoots an end in both
  // calls, so the cursor stays at 1 rather than clamping as HostSetPosition does.
  for (int32_t count : {5, INT32_MAX, INT32_MIN, -2}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(HostCharRight(count), 0);
    // Negating INT32_MIN would overflow, so INT32_MAX stands in for it.
    EXPECT_EQ(HostCharLeft(count == INT32_MIN ? INT32_MAX : -count), 0);
    EXPECT_EQ(HostGetPosition(), 1);
  }
  EXPECT_EQ(HostCharRight(3), 1);
  EXPECT_EQ(HostGetPosition(), 4);
  EXPECT_EQ(HostCharLeft(4), 1);
  EXPECT_EQ(HostGetPosition(), 0);
}

TEST_F(HostOperations, EditAtTheCursor) {
  Load("ab@cd");
  HostInsertText("XYZ", 2);
  EXPECT_EQ(Marked(), "abXY@cd");
  HostInsertText("\t\t", 0);
  EXPECT_EQ(Marked(), "abXY@cd");
  HostInsertText("Q", 5);  // stops at the text's NUL
  EXPECT_EQ(Marked(), "abXYQ@cd");
  HostTypeChar('}');
  EXPECT_EQ(Marked(), "abXYQ}@cd");
  // The byte arrives sign-extended, as a negative int16_t, and must still be stored as the single
  // byte 0xe9.
  HostTypeChar(static_cast<int16_t>(static_cast<signed char>('\xe9')));
  EXPECT_EQ(Marked(), "abXYQ}\xe9@cd");
  HostDeleteChars(1);
  EXPECT_EQ(Marked(), "abXYQ}\xe9@d");
  HostDeleteChars(9);
  EXPECT_EQ(Marked(), "abXYQ}\xe9@");
}

TEST_F(HostOperations, SaveAndRestoreNest) {
  Load("a@bc");
  HostSavePosition();
  HostCharRight(1);
  HostSavePosition();
  HostBufferStart();
  // Inserting at 0 shifts both saved positions, 1 and 2, to 2 and 3, so each restore returns to
  // the same character.
  HostInsertText("X", 1);
  EXPECT_EQ(editor.SavedDepth(), 2u);
  HostRestorePosition();
  EXPECT_EQ(Marked(), "Xab@c");
  HostRestorePosition();
  EXPECT_EQ(Marked(), "Xa@bc");
  // The stack is empty here: the restore is counted and the cursor stays put.
  HostRestorePosition();
  EXPECT_EQ(editor.unbalancedRestores, 1);
  EXPECT_EQ(Marked(), "Xa@bc");
}

TEST_F(HostOperations, SearchWritesTheRecordOnlyWhenFound) {
  Load("int x;\n@int y;");
  int32_t record[4] = {-1, -1, -1, -1};
  EXPECT_EQ(HostSearch("zz", SearchForward | SearchRegular, record), 0);
  EXPECT_EQ(record[0], -1);
  EXPECT_EQ(Marked(), "int x;\n@int y;");
  // Without SearchForward the search runs backward, and it passes over the match at the cursor
  // itself. "int " is four bytes, which goes into record[0]; record[1] is left alone.
  EXPECT_NE(HostSearch("^[{A-Za-z0-9$_]+[^A-Za-z0-9$_:]", SearchRegular, record), 0);
  EXPECT_EQ(Marked(), "@int x;\nint y;");
  EXPECT_EQ(record[0], 4);
  EXPECT_EQ(record[1], -1);
}

TEST_F(HostOperations, RecordWhatTheHostShows) {
  EXPECT_EQ(HostRegisterFunction("void ORX_DoCIndent"), 1);
  HostShowMessage("Looking for )");
  HostShowError("Syntax error");
  EXPECT_EQ(HostNotifyDefunStart(), 1);
  EXPECT_EQ(HostNotifyCloseBrace(7), 1);
  EXPECT_EQ(editor.registered, std::vector<std::string>{"void ORX_DoCIndent"});
  EXPECT_EQ(editor.messages, std::vector<std::string>{"Looking for )"});
  EXPECT_EQ(editor.errors, std::vector<std::string>{"Syntax error"});
  ASSERT_EQ(editor.notifications.size(), 2u);
  EXPECT_EQ(editor.notifications[0].number, 82);
  EXPECT_EQ(editor.notifications[1].number, 282);
  EXPECT_EQ(editor.notifications[1].value, 7);
}

TEST_F(HostOperations, NoCurrentEditorIsHarmless) {
  SetCurrentEditor(nullptr);
  int32_t record[4] = {-1};
  HostDeleteChars(1);
  HostTypeChar('a');
  HostInsertText("a", 1);
  HostSavePosition();
  HostRestorePosition();
  HostLineStart();
  HostBufferStart();
  HostSetPosition(3);
  HostShowError("e");
  HostShowMessage("m");
  HostProbeAt(0);
  EXPECT_EQ(HostGetColumn(), 0);
  EXPECT_EQ(HostGetLine(), 0);
  EXPECT_EQ(HostGetPosition(), 0);
  EXPECT_EQ(HostGetBufferFlags(), 0);
  EXPECT_EQ(HostGetChar(), 0);
  EXPECT_EQ(HostRegisterFunction("void ORX_UpLevel"), 0);
  EXPECT_EQ(HostLineDown(1), 0);
  EXPECT_EQ(HostLineUp(1), 0);
  EXPECT_EQ(HostOffsetInLine(), 0);
  EXPECT_EQ(HostLineEnd(), 0);
  EXPECT_EQ(HostCharRight(1), 0);
  EXPECT_EQ(HostCharLeft(1), 0);
  EXPECT_EQ(HostSearch("a", SearchForward, record), 0);
  EXPECT_EQ(HostProbeChar(), 0);
  EXPECT_EQ(HostNotifyDefunStart(), 0);
  EXPECT_EQ(HostNotifyCloseBrace(1), 0);
  EXPECT_EQ(record[0], -1);
  // The fixture's editor still exists but is not current, so the registration must not have
  // reached it.
  EXPECT_TRUE(editor.registered.empty());
}

TEST_F(HostOperations, StepBudgetStopsSearchesAndMoves) {
  Load("@ab\ncd");
  editor.SetStepBudget(2);
  EXPECT_EQ(HostCharRight(1), 1);
  EXPECT_EQ(HostGetChar(), 'b');
  // Spending the last step does not mark the budget exhausted; the first refused call does.
  EXPECT_FALSE(editor.BudgetExhausted());
  // The budget is spent: a loop that moves until it cannot ends here.
  EXPECT_EQ(HostCharRight(1), 0);
  EXPECT_TRUE(editor.BudgetExhausted());
  int32_t record[4] = {-1};
  EXPECT_EQ(HostSearch("c", SearchForward, record), 0);
  EXPECT_EQ(record[0], -1);
  EXPECT_EQ(HostLineDown(1), 0);
  EXPECT_EQ(HostCharLeft(1), 0);
  EXPECT_EQ(HostLineEnd(), 0);
  HostSetPosition(4);
  HostBufferStart();
  EXPECT_EQ(HostGetChar(), 0);
  EXPECT_EQ(CharAt(0), 0);
  // HostGetPosition still answers after the budget is spent, and shows that the refused moves left
  // the cursor at 1.
  EXPECT_EQ(HostGetPosition(), 1);
  // The position stack keeps its balance.
  HostSavePosition();
  HostRestorePosition();
  EXPECT_EQ(editor.SavedDepth(), 0u);
  // A refused save with a counted restore would leave 1 here; a kept save with a refused restore
  // would leave SavedDepth at 1.
  EXPECT_EQ(editor.unbalancedRestores, 0);
}

TEST_F(HostOperations, UnlimitedBudgetNeverRunsOut) {
  for (int64_t unlimited : {int64_t{-1}, int64_t{-7}, INT64_MIN}) {
    SCOPED_TRACE(unlimited);
    Load("@ab");
    editor.SetStepBudget(unlimited);
    for (int i = 0; i < 1000; ++i) HostGetChar();
    EXPECT_EQ(HostCharRight(1), 1);
    EXPECT_FALSE(editor.BudgetExhausted());
  }
}

TEST_F(HostOperations, SpentBudgetStaysSpent) {
  Load("@ab");
  editor.SetStepBudget(0);
  EXPECT_EQ(HostGetChar(), 0);
  ASSERT_TRUE(editor.BudgetExhausted());
  // Neither an unlimited nor a larger budget revives an editor that has already run out.
  for (int64_t budget : {int64_t{-1}, int64_t{5}}) {
    SCOPED_TRACE(budget);
    editor.SetStepBudget(budget);
    EXPECT_EQ(HostGetChar(), 0);
    EXPECT_EQ(HostCharRight(1), 0);
    EXPECT_EQ(HostGetPosition(), 0);
    EXPECT_TRUE(editor.BudgetExhausted());
  }
}

TEST_F(HostOperations, ABudgetSetAfterTheEditorIsCurrentCounts) {
  Load("@ab");
  EXPECT_EQ(HostGetChar(), 'a');
  editor.SetStepBudget(1);
  EXPECT_EQ(HostCharRight(1), 1);
  EXPECT_EQ(HostGetChar(), 0);
  EXPECT_TRUE(editor.BudgetExhausted());
  // Another editor made current runs free; this one stays spent.
  Editor other("xy");
  SetCurrentEditor(&other);
  EXPECT_EQ(HostGetChar(), 'x');
  // The local editor dies with this test body, so the fixture's editor is made current again
  // first.
  SetCurrentEditor(&editor);
  EXPECT_EQ(HostGetChar(), 0);
}

}  // namespace
}  // namespace ornix::editor
