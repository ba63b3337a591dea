/*
 * Drives dialogs without a window: a template made here is opened on a HeadlessScreen, key
 * presses, typed characters and clicks are given to HandleEvent, and the tests look at focus,
 * text, selection, recorded notifications and the result. ScopedDialogScreen makes the screen the
 * active one, which beeps and modal runs then use. Create must come before controls are looked up,
 * while DoModal builds and destroys them itself. Tests without the fixture cover number
 * conversion, beeping with no screen and the placing of the canvas.
 */
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog_layout.h"
#include "platform/dialog_render.h"
#include "platform/dialog_screen.h"

namespace ornix::platform {
namespace {

constexpr uint16_t TestTemplateId = 901;
// No template is declared for this id here, so Create has nothing to find.
constexpr uint16_t MissingTemplateId = 902;
constexpr uint16_t FirstField = 10;
constexpr uint16_t SecondField = 11;
constexpr uint16_t UnstoppedField = 12;
constexpr uint16_t Box = 20;
constexpr uint16_t Other = 30;

constexpr uint32_t EditStyle = 0x50810080;
// The order matters twice: it is the tab order, and tests pick controls by index, 0 and 1 for the
// fields, 2 the label, 3 the frame, 4 the box and 5 OK.
constexpr ControlTemplate TestControls[] = {
    {FirstField, ControlKind::Edit, "", 10, 5, 40, 12, EditStyle},  // 9 columns of text
    {SecondField, ControlKind::Edit, "", 10, 20, 40, 12, EditStyle},
    {NoControlId, ControlKind::Static, "Label", 60, 5, 30, 8, 0x50020000},
    {NoControlId, ControlKind::PushButton, "", 100, 30, 80, 40, 0x58000000},
    {Box, ControlKind::AutoCheckBox, "Box", 110, 40, 40, 10, 0x50010003},
    {IdOk, ControlKind::DefaultPushButton, "OK", 200, 5, 50, 14, 0x50010001},
    {IdCancel, ControlKind::PushButton, "Cancel", 200, 22, 50, 14, 0x50010000},
    {Other, ControlKind::PushButton, "Other", 200, 40, 50, 14, 0x50010000},
    {UnstoppedField, ControlKind::Edit, "", 10, 80, 40, 12, 0x50800080},
};
constexpr DialogTemplate TestTemplate = {
    0x90C800C0,      0, 0,      260,          100,
    "MS Sans Serif", 8, "Test", TestControls, static_cast<int>(std::size(TestControls)),
};
const DialogResource testResource(TestTemplateId, &TestTemplate);

// Records the notifications its map routes; a field told to refuse takes
// the focus back, as a validating dialog does.
class RecordingDialog : public Dialog {
 public:
  explicit RecordingDialog(uint16_t id = TestTemplateId) : Dialog(id) {}

  std::vector<std::string> heard;
  bool refuseFirst = false;
  bool refuseSecond = false;

 protected:
  const MessageMap* GetMessageMap() const override { return &map_; }

 private:
  // Declared without a bound, so its size is known only after the definition below, and map_ has
  // to be defined after it.
  static const MessageMapEntry entries_[];
  static const MessageMap map_;

  void KillFirst() {
    // Noted before the focus is taken back, so that notifications set off by SetFocus would come
    // after it in the list.
    heard.push_back("kill 10");
    if (refuseFirst) GetDlgItem(FirstField)->SetFocus();
  }
  void KillSecond() {
    heard.push_back("kill 11");
    if (refuseSecond) GetDlgItem(SecondField)->SetFocus();
  }
  // The state is read when the click arrives, and the box has switched by then: the first click
  // records 1.
  void ClickBox() { heard.push_back("box " + std::to_string(GetDlgItem(Box)->Check())); }
  void ClickOther() { heard.push_back("other"); }
};

// The casts drop the class from the handler's type, so these entries may only be used with a
// RecordingDialog; calling one on another kind of object is undefined.
const MessageMapEntry RecordingDialog::entries_[] = {
    {FirstField, NotifyKillFocus, static_cast<CommandHandler>(&RecordingDialog::KillFirst)},
    {SecondField, NotifyKillFocus, static_cast<CommandHandler>(&RecordingDialog::KillSecond)},
    {Box, NotifyClicked, static_cast<CommandHandler>(&RecordingDialog::ClickBox)},
    {Other, NotifyClicked, static_cast<CommandHandler>(&RecordingDialog::ClickOther)},
};
const MessageMap RecordingDialog::map_ = {Dialog::GetBaseMessageMap(), entries_,
                                          static_cast<int>(std::size(entries_))};

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() : active_(&screen_) {}
  void Open() { ASSERT_TRUE(dialog_.Create()); }
  void Press(DialogKey key, int times = 1) {
    for (int i = 0; i < times; ++i) dialog_.HandleEvent(DialogEvent::Press(key));
  }
  void Type(std::string_view text) {
    for (char c : text) dialog_.HandleEvent(DialogEvent::Typed(c));
  }
  uint16_t FocusId() const { return dialog_.Focus() != nullptr ? dialog_.Focus()->Id() : 0; }

  // Members are built in this order and destroyed in reverse: active_ takes the address of
  // screen_, so the screen must come before it and outlive both it and the dialog.
  HeadlessScreen screen_;
  ScopedDialogScreen active_;
  RecordingDialog dialog_;
};

TEST(ConvertDialogInt, TakesBlanksSignAndDigitsOnly) {
  struct Row {
    const char* text;
    bool isSigned;
    bool converts;
    int value;
  } rows[] = {
      {"0", true, true, 0},
      {"  42", true, true, 42},
      {"-32768", true, true, -32768},
      {"32767", true, true, 32767},
      {"00012", true, true, 12},
      {"32768", true, false, 0},
      {"-32769", true, false, 0},
      {"70000", true, false, 0},
      {"99999999999999999999", true, false, 0},
      {"", true, false, 0},
      {"   ", true, false, 0},
      {"-", true, false, 0},
      {"12x", true, false, 0},
      {"1 2", true, false, 0},
      {"12 ", true, false, 0},
      {"+1", true, false, 0},
      {"--1", true, false, 0},
      {"- 1", true, false, 0},
      {"\t1", true, false, 0},
      // Unsigned: no sign, the whole 16 bits.
      {"65535", false, true, 65535},
      {"65536", false, false, 0},
      {"-1", false, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // A value no row expects. A failed conversion must leave it as it was, so the value given in a
    // failing row is never compared.
    int value = -7;
    EXPECT_EQ(ConvertDialogInt(row.text, row.isSigned, &value), row.converts);
    EXPECT_EQ(value, row.converts ? row.value : -7);
  }
}

TEST_F(DialogTest, TabFollowsTemplateOrderOverTabStops) {
  Open();
  std::vector<uint16_t> forward, backward;
  // Six controls take the focus; the seventh step shows the wrap from the last to the first.
  for (int i = 0; i < 7; ++i) {
    forward.push_back(FocusId());
    Press(DialogKey::Tab);
  }
  // Seven Tabs have gone from 10 around to 11, so the way back starts there.
  for (int i = 0; i < 7; ++i) {
    backward.push_back(FocusId());
    Press(DialogKey::BackTab);
  }
  // No static text, disabled frame or field without a tab stop; wrapping.
  EXPECT_EQ(forward, (std::vector<uint16_t>{10, 11, 20, 1, 2, 30, 10}));
  EXPECT_EQ(backward, (std::vector<uint16_t>{11, 10, 30, 2, 1, 20, 11}));
}

TEST_F(DialogTest, FieldLeavingTheFocusIsTold) {
  Open();
  Press(DialogKey::Tab, 3);  // 10 -> 11 -> box -> OK
  EXPECT_EQ(dialog_.heard, (std::vector<std::string>{"kill 10", "kill 11"}));
}

TEST_F(DialogTest, TwoRefusingFieldsDoNotPassTheFocusForEver) {
  // Tab takes the focus from 10, whose handler takes it back from 11; were 11 told of that loss,
  // it would take the focus again, and so on without end.
  dialog_.refuseFirst = dialog_.refuseSecond = true;
  Open();
  Press(DialogKey::Tab);
  EXPECT_EQ(FocusId(), FirstField);
  EXPECT_EQ(dialog_.heard, std::vector<std::string>{"kill 10"});
}

TEST_F(DialogTest, FocusByTabSelectsTheWholeText) {
  Open();
  dialog_.SetDlgItemText(SecondField, "123");
  Press(DialogKey::Tab);
  Control& field = *dialog_.GetDlgItem(SecondField);
  EXPECT_EQ(field.SelectionStart(), 0u);
  EXPECT_EQ(field.SelectionEnd(), 3u);
  Type("7");
  EXPECT_EQ(field.Text(), "7");
}

TEST_F(DialogTest, EditKeys) {
  struct Row {
    const char* name;
    const char* text;
    std::vector<DialogEvent> events;
    const char* expected;
    size_t caret;
  } rows[] = {
      {"typing replaces the selection", "12", {DialogEvent::Typed('5')}, "5", 1},
      {"left ends the selection at its start",
       "12",
       {DialogEvent::Press(DialogKey::Left), DialogEvent::Typed('x')},
       "x12",
       1},
      {"right ends it at its end",
       "12",
       {DialogEvent::Press(DialogKey::Right), DialogEvent::Typed('x')},
       "12x",
       3},
      {"home and end",
       "12",
       {DialogEvent::Press(DialogKey::Home), DialogEvent::Typed('a'),
        DialogEvent::Press(DialogKey::End), DialogEvent::Typed('b')},
       "a12b",
       4},
      {"backspace before the caret",
       "123",
       {DialogEvent::Press(DialogKey::End), DialogEvent::Press(DialogKey::Left),
        DialogEvent::Press(DialogKey::Backspace)},
       "13",
       1},
      {"delete at the caret",
       "123",
       {DialogEvent::Press(DialogKey::Home), DialogEvent::Press(DialogKey::Delete)},
       "23",
       0},
      {"backspace at the start does nothing",
       "123",
       {DialogEvent::Press(DialogKey::Home), DialogEvent::Press(DialogKey::Backspace)},
       "123",
       0},
      {"delete at the end does nothing",
       "123",
       {DialogEvent::Press(DialogKey::End), DialogEvent::Press(DialogKey::Delete)},
       "123",
       3},
      {"backspace deletes the selection", "123", {DialogEvent::Press(DialogKey::Backspace)}, "", 0},
      {"left at the start stays",
       "1",
       {DialogEvent::Press(DialogKey::Home), DialogEvent::Press(DialogKey::Left)},
       "1",
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open();
    dialog_.SetDlgItemText(FirstField, row.text);
    // Each row starts with all its text selected. For example End, Left, Backspace on 123 drops
    // the selection at 3, moves to 2 and deletes the 2, leaving 13 with the caret at 1.
    dialog_.GetDlgItem(FirstField)->SelectAll();
    for (const DialogEvent& event : row.events) dialog_.HandleEvent(event);
    Control& field = *dialog_.GetDlgItem(FirstField);
    EXPECT_EQ(field.Text(), row.expected);
    EXPECT_EQ(field.Caret(), row.caret);
    EXPECT_EQ(field.SelectionStart(), field.SelectionEnd());
  }
}

TEST_F(DialogTest, LongTextScrollsInItsField) {
  Open();
  // The scroll numbers below hold only for a field of nine columns.
  ASSERT_EQ(EditVisibleColumns(TestControls[0]), 9);
  Type("abcdefghijkl");
  Control& field = *dialog_.GetDlgItem(FirstField);
  // Eight characters and the caret's cell.
  EXPECT_EQ(field.FirstVisible(), 4u);
  CellRect cells = ControlCells(TestControls[0]);
  Canvas canvas = RenderDialog(dialog_);
  // ControlCells counts from inside the dialog's frame, the canvas from its corner, so FrameCells
  // is added to both row and column.
  int row = cells.top + FrameCells;
  EXPECT_EQ(canvas.RowText(row).substr(cells.left + FrameCells, 11), "[efghijkl ]");
  EXPECT_EQ(canvas.cursorColumn, cells.left + FrameCells + 9);
  Press(DialogKey::Home);
  EXPECT_EQ(field.FirstVisible(), 0u);
  EXPECT_EQ(RenderDialog(dialog_).RowText(row).substr(cells.left + FrameCells, 11), "[abcdefghi]");
  Press(DialogKey::End);
  // Six characters and the caret's cell take 7 of the 9 columns, so the field scrolls back to its
  // start.
  Press(DialogKey::Backspace, 6);
  EXPECT_EQ(field.Text(), "abcdef");
  EXPECT_EQ(field.FirstVisible(), 0u);  // all of it in view again
}

TEST_F(DialogTest, FullFieldBeepsAndKeepsItsText) {
  Open();
  std::string full(EditTextLimit, '1');
  dialog_.SetDlgItemText(FirstField, full.c_str());
  // Leaves nothing selected, so the 2 would have to make the text longer.
  Press(DialogKey::End);
  Type("2");
  EXPECT_EQ(dialog_.GetDlgItem(FirstField)->Text(), full);
  EXPECT_EQ(screen_.beeps, std::vector<unsigned>{BeepDefault});
}

TEST_F(DialogTest, SetSelectionMessagePacksStartAndEnd) {
  Open();
  dialog_.SetDlgItemText(FirstField, "12345");
  Control& field = *dialog_.GetDlgItem(FirstField);
  // The start goes in the low word, the end in the high word, and the caret lands on the end.
  field.SendMessage(EditSetSelection, 0, MakeLong(1, 3));
  EXPECT_EQ(field.SelectionStart(), 1u);
  EXPECT_EQ(field.SelectionEnd(), 3u);
  EXPECT_EQ(field.Caret(), 3u);
  EXPECT_EQ(field.SendMessage(EditGetSelection, 0, 0), MakeLong(1, 3));
  field.SendMessage(EditSetSelection, 0, MakeLong(0, 1000));  // clamped to the text
  EXPECT_EQ(field.SendMessage(EditGetSelection, 0, 0), MakeLong(0, 5));
  EXPECT_EQ(LowWord(MakeLong(0, 1000)), 0);
  EXPECT_EQ(HighWord(MakeLong(0, 1000)), 1000);
}

TEST_F(DialogTest, CheckAndIntegerFunctions) {
  Open();
  dialog_.CheckDlgButton(Box, 1);
  EXPECT_EQ(dialog_.GetDlgItem(Box)->SendMessage(ButtonGetCheck, 0, 0), 1);
  dialog_.CheckDlgButton(Box, 0);
  EXPECT_EQ(dialog_.GetDlgItem(Box)->SendMessage(ButtonGetCheck, 0, 0), 0);
  dialog_.SetDlgItemText(FirstField, "-12");
  bool translated = false;
  EXPECT_EQ(dialog_.GetDlgItemInt(FirstField, &translated, true), -12);
  EXPECT_TRUE(translated);
  // 0 is also a proper value, so only the flag tells the failure; it was true before this call,
  // which shows that the call clears it.
  EXPECT_EQ(dialog_.GetDlgItemInt(FirstField, &translated, false), 0);
  EXPECT_FALSE(translated);
  EXPECT_EQ(dialog_.GetDlgItem(999), nullptr);
  EXPECT_EQ(dialog_.GetDlgItemInt(999, &translated, true), 0);
  EXPECT_FALSE(translated);
}

TEST_F(DialogTest, SpaceTogglesTheBoxAndEnterPressesTheDefault) {
  Open();
  Press(DialogKey::Tab, 2);
  ASSERT_EQ(FocusId(), Box);
  Type(" ");
  Type(" ");
  EXPECT_EQ(dialog_.heard, (std::vector<std::string>{"kill 10", "kill 11", "box 1", "box 0"}));
  // The box is no push button, so Enter goes to the default button OK and leaves the focus where
  // it is.
  Press(DialogKey::Enter);
  EXPECT_EQ(FocusId(), Box);
  EXPECT_TRUE(dialog_.Ended());
  EXPECT_EQ(dialog_.Result(), IdOk);
}

TEST_F(DialogTest, EnterInAFieldChecksItBeforePressingTheDefault) {
  struct Row {
    const char* name;
    bool refuse;
    bool ended;
  } rows[] = {{"taken", false, true}, {"refused", true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingDialog dialog;
    dialog.refuseFirst = row.refuse;
    ASSERT_TRUE(dialog.Create());
    // Enter first tells the field it is leaving. If the handler takes the focus back, OK is not
    // pressed and the dialog stays open.
    dialog.HandleEvent(DialogEvent::Press(DialogKey::Enter));
    EXPECT_EQ(dialog.heard, std::vector<std::string>{"kill 10"});
    EXPECT_EQ(dialog.Ended(), row.ended);
    if (row.ended) {
      EXPECT_EQ(dialog.Result(), IdOk);
    } else {
      EXPECT_EQ(dialog.Focus(), dialog.GetDlgItem(FirstField));
    }
  }
}

TEST_F(DialogTest, EnterAndSpacePressTheFocusedButton) {
  Open();
  Press(DialogKey::BackTab);
  ASSERT_EQ(FocusId(), Other);
  // A focused push button becomes the default, so Enter presses it and not OK.
  EXPECT_EQ(dialog_.DefaultButton(), dialog_.GetDlgItem(Other));
  Press(DialogKey::Enter);
  Type(" ");
  EXPECT_EQ(dialog_.heard, (std::vector<std::string>{"kill 10", "other", "other"}));
  EXPECT_FALSE(dialog_.Ended());
  Press(DialogKey::BackTab);
  Press(DialogKey::Enter);
  EXPECT_EQ(dialog_.Result(), IdCancel);
}

TEST_F(DialogTest, ClicksFocusFieldsAndPressButtons) {
  Open();
  dialog_.SetDlgItemText(SecondField, "12345");
  CellRect second = ControlCells(TestControls[1]);
  // Clicks, unlike canvas rows, are given in the cells of ControlCells with no frame added.
  dialog_.HandleEvent(DialogEvent::Click(second.left + 3, second.top));
  EXPECT_EQ(FocusId(), SecondField);
  EXPECT_EQ(dialog_.GetDlgItem(SecondField)->Caret(), 2u);  // after the border, two in
  // The disabled frame and the static text take no clicks.
  CellRect frame = ControlCells(TestControls[3]);
  dialog_.HandleEvent(DialogEvent::Click(frame.left, frame.top));
  CellRect label = ControlCells(TestControls[2]);
  dialog_.HandleEvent(DialogEvent::Click(label.left, label.top));
  EXPECT_EQ(FocusId(), SecondField);
  CellRect box = ControlCells(TestControls[4]);
  dialog_.HandleEvent(DialogEvent::Click(box.left, box.top));
  EXPECT_EQ(FocusId(), Box);
  EXPECT_EQ(dialog_.GetDlgItem(Box)->Check(), 1);
  CellRect ok = ControlCells(TestControls[5]);
  dialog_.HandleEvent(DialogEvent::Click(ok.left, ok.top));
  EXPECT_EQ(dialog_.Result(), IdOk);
}

TEST_F(DialogTest, ModalRunEndsWithTheButtonOrWhenInputRunsOut) {
  struct Row {
    const char* name;
    std::vector<DialogEvent> events;
    int result;
    size_t left;
  } rows[] = {
      {"enter", {DialogEvent::Press(DialogKey::Enter), DialogEvent::Typed('x')}, IdOk, 1},
      {"escape", {DialogEvent::Press(DialogKey::Escape)}, IdCancel, 0},
      {"input runs out", {DialogEvent::Typed('1')}, IdCancel, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The x after Enter must stay in the queue, as the run ends at once; when the queue runs dry
    // the run ends as Cancel instead of waiting.
    screen_.events.assign(row.events.begin(), row.events.end());
    screen_.paints = 0;
    // No Open before this: DoModal makes the controls itself, which lets the same dialog run once
    // per row.
    EXPECT_EQ(dialog_.DoModal(), row.result);
    EXPECT_EQ(screen_.events.size(), row.left);
    EXPECT_GE(screen_.paints, 1);
    EXPECT_TRUE(dialog_.Controls().empty());  // destroyed with the run
  }
}

TEST_F(DialogTest, MissingTemplateFailsTheRun) {
  RecordingDialog missing(MissingTemplateId);
  EXPECT_FALSE(missing.Create());
  EXPECT_EQ(missing.DoModal(), ModalFailed);
  EXPECT_EQ(screen_.paints, 0);
}

TEST(MessageBeep, WithoutAScreenIsSilent) {
  // No fixture here, so no screen is active; the first beep is lost, not kept for the screen that
  // comes later.
  ASSERT_EQ(ActiveDialogScreen(), nullptr);
  MessageBeep(BeepQuestion);
  HeadlessScreen screen;
  {
    ScopedDialogScreen active(&screen);
    MessageBeep(BeepQuestion);
  }
  EXPECT_EQ(ActiveDialogScreen(), nullptr);
  EXPECT_EQ(screen.beeps, std::vector<unsigned>{BeepQuestion});
}

TEST(PlaceCanvas, CentresOrScrollsToTheFocus) {
  Canvas canvas;
  canvas.width = 92;
  canvas.height = 17;
  canvas.focus = {74, 2, 89, 3};
  // Half of the room left over, rounded down: (100 - 92) / 2 = 4 columns and (30 - 17) / 2 = 6
  // rows. With one cell to spare it comes to 0.
  EXPECT_EQ(PlaceCanvas(canvas, 100, 30, {}), (Viewport{0, 0, 4, 6}));
  EXPECT_EQ(PlaceCanvas(canvas, 93, 18, {}), (Viewport{0, 0, 0, 0}));
  // Too narrow: the dialog keeps its size and scrolls as little as it can.
  Viewport narrow = PlaceCanvas(canvas, 60, 10, {});
  // The focus ends at column 89, and 89 - 60 = 29; its rows 2 to 3 are in view without scrolling.
  EXPECT_EQ(narrow, (Viewport{29, 0, 0, 0}));
  canvas.focus = {30, 14, 42, 15};
  // The earlier viewport is where scrolling starts from: columns 30 to 42 are already in view, so
  // 29 stays, and only the rows move, to 15 - 10 = 5.
  Viewport moved = PlaceCanvas(canvas, 60, 10, narrow);
  EXPECT_EQ(moved, (Viewport{29, 5, 0, 0}));
  canvas.focus = {3, 2, 15, 3};
  // Now the focus lies left of and above the view, so its own left and top edges become the
  // scroll.
  EXPECT_EQ(PlaceCanvas(canvas, 60, 10, moved), (Viewport{3, 2, 0, 0}));
  // Larger again: centred.
  EXPECT_EQ(PlaceCanvas(canvas, 101, 20, moved), (Viewport{0, 0, 4, 1}));
}

}  // namespace
}  // namespace ornix::platform
