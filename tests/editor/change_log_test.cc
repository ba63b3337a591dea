/*
 * Checks how a change log tells a caller the lowest offset edited since a stamp it was given
 * earlier. Each question also renews the stamp, so control goes round: ask, edit, ask again with
 * the same stamp. An answer of 0 means everything must be taken as changed. The later tests drive
 * the same log through Editor and then through the Host functions, which work on the current
 * editor.
 */
#include "editor/change_log.h"

#include <gtest/gtest.h>

#include "editor/editor.h"

namespace ornix::editor {
namespace {

// A stamp of now.
HostChangeStamp Now(ChangeLog& log) {
  HostChangeStamp stamp;
  log.LowestSince(&stamp);
  return stamp;
}

TEST(ChangeLog, AnswersTheLowestOffsetSinceTheStamp) {
  ChangeLog log;
  log.Note(3);
  HostChangeStamp stamp = Now(log);
  EXPECT_EQ(log.LowestSince(&stamp), NothingChanged);
  log.Note(40);
  log.Note(12);
  log.Note(30);
  EXPECT_EQ(log.LowestSince(&stamp), 12);
  // The stamp handed back is of now.
  EXPECT_EQ(log.LowestSince(&stamp), NothingChanged);
}

TEST(ChangeLog, CannotTellForAnyStampButTheLast) {
  ChangeLog log;
  ChangeLog other;
  HostChangeStamp zeros;
  EXPECT_EQ(log.LowestSince(&zeros), 0);
  HostChangeStamp foreign = Now(other);
  EXPECT_EQ(log.LowestSince(&foreign), 0);
  // Asking issues a new stamp and outdates the one before. The second Now spoils older, and the
  // failed question about older then spoils stamp too, so both answers are 0.
  HostChangeStamp older = Now(log);
  HostChangeStamp stamp = Now(log);
  EXPECT_EQ(log.LowestSince(&older), 0);
  EXPECT_EQ(log.LowestSince(&stamp), 0);
  // A copy is another buffer, whatever it was copied from.
  stamp = Now(log);
  ChangeLog copy = log;
  HostChangeStamp copied = stamp;
  EXPECT_EQ(copy.LowestSince(&copied), 0);
  EXPECT_EQ(log.LowestSince(&stamp), NothingChanged);
  log.ForgetAll();
  EXPECT_EQ(log.LowestSince(&stamp), 0);
}

TEST(EditorChanges, CountEveryInsertAndDelete) {
  Editor editor("int a;\nint b;\n");
  HostChangeStamp stamp;
  editor.LowestChangeSince(&stamp);
  editor.SetCursor(9);
  // Edits that change no bytes leave no note in the log.
  editor.Delete(0);
  editor.Insert("");
  EXPECT_EQ(editor.LowestChangeSince(&stamp), NothingChanged);
  editor.Insert("x");
  editor.SetCursor(5);
  editor.Delete(1);
  EXPECT_EQ(editor.LowestChangeSince(&stamp), 5);
  editor.StartJournal();
  editor.SetCursor(2);
  editor.Insert("  ");
  EXPECT_EQ(editor.LowestChangeSince(&stamp), 2);
  // Taking the journal back is itself an edit at offset 2, so it is reported although the text is
  // as it was.
  editor.TakeBackJournal();
  EXPECT_EQ(editor.LowestChangeSince(&stamp), 2);
}

TEST(EditorChanges, TheSwitchAndASpentBudgetMakeEverythingChanged) {
  Editor editor("int a;\n");
  HostChangeStamp stamp;
  editor.LowestChangeSince(&stamp);
  // The flag forces the answer to 0 but the stamp is still renewed, so clearing the flag gives
  // NothingChanged at once.
  editor.changesUnknown = true;
  EXPECT_EQ(editor.LowestChangeSince(&stamp), 0);
  editor.changesUnknown = false;
  EXPECT_EQ(editor.LowestChangeSince(&stamp), NothingChanged);
  editor.SetStepBudget(0);
  EXPECT_FALSE(editor.Spend());
  EXPECT_EQ(editor.LowestChangeSince(&stamp), 0);
}

TEST(EditorChanges, ReachTheLibraryThroughItsWrapper) {
  Editor editor("int a;\n");
  SetCurrentEditor(&editor);
  HostChangeStamp stamp;
  EXPECT_EQ(HostLowestChangeSince(&stamp), 0);
  EXPECT_EQ(HostLowestChangeSince(&stamp), NothingChanged);
  HostSetPosition(4);
  HostTypeChar('b');
  EXPECT_EQ(HostLowestChangeSince(&stamp), 4);
  // The current editor is a local of this test, so the pointer must be cleared before it goes.
  SetCurrentEditor(nullptr);
}

}  // namespace
}  // namespace ornix::editor
