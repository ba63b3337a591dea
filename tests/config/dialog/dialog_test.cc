/*
 * Drives the configuration dialog by keys and clicks on a headless screen and follows a value
 * through its stages. Leaving a field with a good number puts it into the dialog's own copies;
 * only confirming carries the copies into indentSettings and the profile on disk. Most tests send
 * events straight to the dialog, while those for ORX_CONFIGURE queue them on the screen
 * beforehand. The last three tests do without the fixture and check the template's values, the
 * cells computed from it and the drawn canvas.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <string>
#include <string_view>

#include "config/dialog/config_dialog.h"
#include "config/dialog/config_template.h"
#include "config/settings.h"
#include "host/commands/commands.h"
#include "host/commands/indenter_app.h"
#include "platform/dialog_layout.h"
#include "platform/dialog_render.h"
#include "platform/dialog_screen.h"
#include "platform/profile.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_dir.h"

namespace ornix {
namespace {

using platform::CellRect;
using platform::Control;
using platform::ControlCells;
using platform::ControlKind;
using platform::DialogEvent;
using platform::DialogKey;
using testing::DefaultProfile;
using testing::ReadFileText;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFileText;

// Tab presses from the first field to each control, in template order.
constexpr int TabsToCaseOffset = 5;
// This box has index 8 in the template but is seven presses away, because the frame at index 7
// takes no focus. For the same reason Cancel, at index 11, is ten presses away.
constexpr int TabsToLineCommentAlign = 7;
constexpr int TabsToCancel = 10;

// The module loaded on a profile of its own, and a configuration dialog
// driven key by key on a screen that records beeps.
class ConfigDialogTest : public ::testing::Test {
 protected:
  ConfigDialogTest()
      : xdg_("XDG_CONFIG_HOME", dir_.path().c_str()),
        active_(&screen_),
        dialog_([this] { return app_.SaveSettings(); }) {
    Load();
  }

  // Start-up on the given profile text (none: no file).
  void Load(const char* profile = nullptr) {
    // The text has to be on disk before the library entry runs, since that is what reads the
    // profile. Without a text the file is left as it is.
    if (profile != nullptr) WriteFileText(ProfilePath(), profile);
    // The settings are global and outlive a test, so values from an earlier test or load are wiped
    // before start-up.
    indentSettings = IndentSettings();
    ASSERT_TRUE(app_.RunLibraryEntry("/opt/lib/ornix.so"));
  }
  std::string ProfilePath() const { return dir_.File("ornix.INI"); }
  std::string Profile() const { return ReadFileText(ProfilePath()); }

  void Open() { ASSERT_TRUE(dialog_.Create()); }
  // A blank goes through here too: on a focused check box it toggles, on a button it presses.
  void Type(std::string_view text) {
    for (char c : text) dialog_.HandleEvent(DialogEvent::Typed(c));
  }
  void Press(DialogKey key, int times = 1) {
    for (int i = 0; i < times; ++i) dialog_.HandleEvent(DialogEvent::Press(key));
  }
  Control& Item(uint16_t id) { return *dialog_.GetDlgItem(id); }
  // Also true for an empty field, where both ends of the selection and the length are 0.
  bool WholeTextSelected(uint16_t id) {
    Control& field = Item(id);
    return field.SelectionStart() == 0 && field.SelectionEnd() == field.Text().size();
  }

  // Members are built in this order and destroyed in reverse. The directory must exist before
  // XDG_CONFIG_HOME is pointed at it, and that must happen before the constructor's body loads the
  // module; the screen must exist before it is made the active one.
  TempDir dir_;
  ScopedEnv xdg_;
  IndenterApp app_;
  platform::HeadlessScreen screen_;
  platform::ScopedDialogScreen active_;
  ConfigDialog dialog_;
};

TEST_F(ConfigDialogTest, OpensWithTheSettingsAndTheFocusOnIndentLevel) {
  // Changed in memory after loading and not written to the profile, so the dialog can show -3 only
  // if it reads the settings and not the file.
  indentSettings.BraceImaginaryOffset = -3;
  indentSettings.TabAlwaysIndent = 1;
  Open();
  struct Row {
    uint16_t id;
    const char* text;
  } rows[] = {{IdIndentLevel, "4"},
              {IdBraceImaginaryOffset, "-3"},
              {IdBraceOffset, "4"},
              {IdArgdeclIndent, "4"},
              {IdLabelOffset, "-2"},
              {IdCaseOffset, "-4"},
              {IdContinuedStatementOffset, "4"},
              {IdTabSize, "8"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(Item(row.id).Text(), row.text);
  }
  EXPECT_EQ(Item(IdLineCommentAlign).Check(), 1);
  EXPECT_EQ(Item(IdTabAlwaysIndent).Check(), 1);
  EXPECT_EQ(dialog_.Focus(), &Item(IdIndentLevel));
  EXPECT_TRUE(WholeTextSelected(IdIndentLevel));
  EXPECT_EQ(dialog_.Copies().BraceImaginaryOffset, -3);
}

TEST_F(ConfigDialogTest, ConfirmingWithoutChangeRewritesAllTenKeys) {
  // A hand edit while the module is loaded is overwritten by the values in
  // memory, and a key removed by hand comes back.
  WriteFileText(ProfilePath(), "[ORNIX_INDENTER]\nIndentLevel=7\nTabSize=2\n");
  Open();
  Press(DialogKey::Enter);
  EXPECT_TRUE(dialog_.Ended());
  EXPECT_EQ(dialog_.Result(), platform::IdOk);
  EXPECT_EQ(Profile(),
            "[ORNIX_INDENTER]\nIndentLevel=4\nTabSize=8\nLineCommentAlign=1\nTabAlwaysIndent=0\n"
            "BraceImaginaryOffset=0\nBraceOffset=4\nArgdeclIndent=4\nLabelOffset=-2\n"
            "CaseOffset=-4\nContinuedStatementOffset=4\n");
}

TEST_F(ConfigDialogTest, LettersThenTabKeepTheFocusSelectTheTextAndBeep) {
  Open();
  Type("abc");  // replaces the selected text
  EXPECT_EQ(Item(IdIndentLevel).Text(), "abc");
  Press(DialogKey::Tab);
  EXPECT_EQ(dialog_.Focus(), &Item(IdIndentLevel));
  EXPECT_TRUE(WholeTextSelected(IdIndentLevel));
  EXPECT_EQ(screen_.beeps, std::vector<unsigned>{platform::BeepQuestion});
  // The refused text stays visible in the field, but the copy keeps the last good number.
  EXPECT_EQ(dialog_.Copies().IndentLevel, 4);
  // Typing replaces the selected text; a number then lets the focus go.
  Type("6");
  Press(DialogKey::Tab);
  EXPECT_EQ(dialog_.Focus(), &Item(IdBraceImaginaryOffset));
  EXPECT_EQ(dialog_.Copies().IndentLevel, 6);
  EXPECT_EQ(screen_.beeps.size(), 1u);
}

TEST_F(ConfigDialogTest, EmptyFieldIsRefused) {
  Open();
  // Leaves the first field with its valid "4" and arrives in the second with its text selected.
  Press(DialogKey::Tab);
  Press(DialogKey::Backspace);  // deletes the selected text
  EXPECT_EQ(Item(IdBraceImaginaryOffset).Text(), "");
  // Going backwards is checked just like going forwards: the empty field holds the focus.
  Press(DialogKey::BackTab);
  EXPECT_EQ(dialog_.Focus(), &Item(IdBraceImaginaryOffset));
  EXPECT_EQ(screen_.beeps, std::vector<unsigned>{platform::BeepQuestion});
  EXPECT_EQ(dialog_.Copies().BraceImaginaryOffset, 0);
}

TEST_F(ConfigDialogTest, FieldTakesOnlySigned16BitDecimals) {
  // The value of a refused row is not used. Wrapped to 16 bits, 70000 would become 4464 and 32768
  // would become -32768, so a parser without a range check would show up in the copies.
  struct Row {
    const char* text;
    bool accepted;
    int16_t value;
  } rows[] = {
      {"70000", false, 0},  // would be stored wrapped
      {"12x", false, 0},    // trailing letter
      {"12 ", false, 0},    // trailing blank
      {"+5", false, 0},     // no plus sign
      {"-", false, 0},      // a sign alone
      {"32768", false, 0},  // one past the top
      {"  12", true, 12},   // leading blanks
      {"-32768", true, -32768}, {"32767", true, 32767}, {"-0", true, 0},
  };
  Open();
  // Carries the last accepted number from row to row: 4 through the six refused rows, then 12,
  // -32768, 32767 and 0.
  int16_t expected = 4;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Holds at the start of each row because both outcomes end with the text selected: a refusal
    // selects it, and coming back with BackTab does too. Typing therefore replaces the old text
    // instead of adding to it.
    ASSERT_TRUE(WholeTextSelected(IdIndentLevel));
    Type(row.text);
    size_t beeps = screen_.beeps.size();
    Press(DialogKey::Tab);
    if (row.accepted) expected = row.value;
    EXPECT_EQ(dialog_.Copies().IndentLevel, expected);
    EXPECT_EQ(screen_.beeps.size(), beeps + (row.accepted ? 0 : 1));
    if (row.accepted) Press(DialogKey::BackTab);  // back, with the text selected
    EXPECT_EQ(dialog_.Focus(), &Item(IdIndentLevel));
  }
}

TEST_F(ConfigDialogTest, NegativeCaseOffsetIsStored) {
  // The default is already -4, so the test starts from 0 to make the stored value a real change.
  Load("[ORNIX_INDENTER]\nCaseOffset=0\n");
  Open();
  Press(DialogKey::Tab, TabsToCaseOffset);
  ASSERT_EQ(dialog_.Focus(), &Item(IdCaseOffset));
  Type("-4");
  Press(DialogKey::Tab);
  Press(DialogKey::Enter);
  EXPECT_EQ(indentSettings.CaseOffset, -4);
  // The line breaks on both sides pin the whole line, so that "-40" or a longer key ending in the
  // same name would not match.
  EXPECT_NE(Profile().find("\nCaseOffset=-4\n"), std::string::npos) << Profile();
  EXPECT_TRUE(screen_.beeps.empty());
}

TEST_F(ConfigDialogTest, CancelAfterAChangeKeepsSettingsAndProfile) {
  struct Row {
    const char* name;
    bool byButton;
  } rows[] = {{"Escape", false}, {"Cancel button", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string before = Profile();
    Open();
    Type("12");
    Press(DialogKey::Tab);
    // The change has reached the copies by now, so what follows shows that cancelling drops them
    // and not merely that nothing was typed.
    ASSERT_EQ(dialog_.Copies().IndentLevel, 12);
    if (row.byButton) {
      // One press was already spent on leaving the first field, so nine of the ten remain.
      Press(DialogKey::Tab, TabsToCancel - 1);
      ASSERT_EQ(dialog_.Focus(), &Item(platform::IdCancel));
      Type(" ");
    } else {
      Press(DialogKey::Escape);
    }
    EXPECT_TRUE(dialog_.Ended());
    EXPECT_EQ(dialog_.Result(), platform::IdCancel);
    EXPECT_EQ(indentSettings.IndentLevel, 4);
    EXPECT_EQ(Profile(), before);
  }
}

TEST_F(ConfigDialogTest, EnterInAnEditedFieldSavesWhatWasTyped) {
  Open();
  Type("9");
  // The focus has not left the field, so the typed 9 is not yet in the copies; Enter itself has to
  // check and store it before saving.
  Press(DialogKey::Enter);
  EXPECT_EQ(dialog_.Result(), platform::IdOk);
  EXPECT_EQ(indentSettings.IndentLevel, 9);
  EXPECT_NE(Profile().find("\nIndentLevel=9\n"), std::string::npos) << Profile();
  EXPECT_TRUE(screen_.beeps.empty());
}

TEST_F(ConfigDialogTest, EnterOnABadNumberBeepsAndKeepsTheDialogOpen) {
  struct Row {
    const char* name;
    const char* typed;
  } rows[] = {{"letters", "abc"}, {"empty", ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    screen_.beeps.clear();
    Open();
    Press(DialogKey::Tab, TabsToCaseOffset);
    Type(row.typed);
    // Typing an empty text sends no event at all, so the selected text is deleted by hand to get
    // an empty field.
    if (*row.typed == '\0') Press(DialogKey::Backspace);
    Press(DialogKey::Enter);
    EXPECT_FALSE(dialog_.Ended());
    EXPECT_EQ(dialog_.Focus(), &Item(IdCaseOffset));
    EXPECT_TRUE(WholeTextSelected(IdCaseOffset));
    EXPECT_EQ(screen_.beeps, std::vector<unsigned>{platform::BeepQuestion});
    EXPECT_EQ(dialog_.Copies().CaseOffset, -4);
    // The file still holds its start-up text, so the refused Enter has saved nothing.
    EXPECT_EQ(Profile(), DefaultProfile);
    // A good number then goes through.
    Type("-6");
    Press(DialogKey::Enter);
    EXPECT_EQ(dialog_.Result(), platform::IdOk);
    EXPECT_EQ(indentSettings.CaseOffset, -6);
    // This row has just saved -6. The next one expects -4 again, in the settings and in the
    // profile.
    Load(DefaultProfile);
  }
}

TEST_F(ConfigDialogTest, EnterOnTheFocusedCancelButtonCancels) {
  Open();
  Press(DialogKey::Tab, TabsToCancel);
  // A focused button takes Enter for itself; elsewhere, as in a field or on a check box, Enter
  // goes to OK.
  Press(DialogKey::Enter);
  EXPECT_EQ(dialog_.Result(), platform::IdCancel);
}

TEST_F(ConfigDialogTest, CheckBoxToggledTwiceKeepsItsFirstState) {
  struct Row {
    const char* name;
    int toggles;
    int16_t written;
  } rows[] = {{"once", 1, 0}, {"twice", 2, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Load(DefaultProfile);
    Open();
    Press(DialogKey::Tab, TabsToLineCommentAlign);
    ASSERT_EQ(dialog_.Focus(), &Item(IdLineCommentAlign));
    for (int i = 0; i < row.toggles; ++i) Type(" ");
    // The box starts at 1, so one toggle gives 0 and two give 1 again. The copy follows at once,
    // without the focus leaving the box.
    EXPECT_EQ(dialog_.Copies().LineCommentAlign, row.written);
    Press(DialogKey::Enter);  // the default OK, the focus on the box
    EXPECT_EQ(indentSettings.LineCommentAlign, row.written);
    EXPECT_NE(Profile().find("LineCommentAlign=" + std::to_string(row.written) + "\n"),
              std::string::npos);
  }
}

TEST_F(ConfigDialogTest, FlagOfFiveIsWrittenBackUnchanged) {
  Load("[ORNIX_INDENTER]\nLineCommentAlign=5\n");
  ASSERT_EQ(indentSettings.LineCommentAlign, 5);
  Open();
  EXPECT_EQ(Item(IdLineCommentAlign).Check(), 1);
  // Any value but 0 shows as checked, yet the copy keeps the 5. Reading the box back on confirming
  // would turn it into 1 though the user never touched it.
  EXPECT_EQ(dialog_.Copies().LineCommentAlign, 5);
  Press(DialogKey::Enter);
  EXPECT_EQ(indentSettings.LineCommentAlign, 5);
  EXPECT_NE(Profile().find("\nLineCommentAlign=5\n"), std::string::npos) << Profile();
}

TEST_F(ConfigDialogTest, ClickingACheckBoxFocusesAndTogglesIt) {
  Open();
  CellRect box = ControlCells(ConfigDialogControls[9]);
  // The right edge lies just outside the rectangle, so right - 1 is the last cell of the label:
  // column 70 for a box from 50 to 71. A click on the text counts like one on the mark.
  dialog_.HandleEvent(DialogEvent::Click(box.right - 1, box.top));
  EXPECT_EQ(dialog_.Focus(), &Item(IdTabAlwaysIndent));
  EXPECT_EQ(dialog_.Copies().TabAlwaysIndent, 1);
}

TEST_F(ConfigDialogTest, ClickAwayFromARefusedFieldDoesNothingMore) {
  Open();
  Type("x");
  CellRect box = ControlCells(ConfigDialogControls[8]);
  // The click would take the focus from a field holding "x". The refusal has to stop it
  // completely, so the box is neither focused nor toggled, and there is a single beep.
  dialog_.HandleEvent(DialogEvent::Click(box.left, box.top));
  EXPECT_EQ(dialog_.Focus(), &Item(IdIndentLevel));
  EXPECT_EQ(Item(IdLineCommentAlign).Check(), 1);
  EXPECT_EQ(dialog_.Copies().LineCommentAlign, 1);
  EXPECT_EQ(screen_.beeps.size(), 1u);
}

// The command as the host calls it: the dialog runs modally on the active
// screen and is released when it ends.
TEST_F(ConfigDialogTest, ConfigureCommandSavesWhatWasConfirmed) {
  // The command returns only when the dialog has ended, so all its input must be queued before the
  // call.
  for (char c : std::string("16")) screen_.events.push_back(DialogEvent::Typed(c));
  screen_.events.push_back(DialogEvent::Press(DialogKey::Tab));
  screen_.events.push_back(DialogEvent::Press(DialogKey::Enter));
  ORX_CONFIGURE();
  EXPECT_TRUE(screen_.events.empty());
  EXPECT_EQ(indentSettings.IndentLevel, 16);
  EXPECT_NE(Profile().find("\nIndentLevel=16\n"), std::string::npos);
  EXPECT_EQ(OrnixProfileWriteError(), nullptr);
  ASSERT_FALSE(screen_.lastRows.empty());
  // Row 2 of the screen is client row 1 below the border. The field is 12 cells wide: two brackets
  // and ten cells for the text.
  EXPECT_NE(screen_.lastRows[2].find("[16        ]"), std::string::npos) << screen_.lastRows[2];
}

TEST_F(ConfigDialogTest, ConfigureCommandCancelsWhenInputEnds) {
  screen_.events.push_back(DialogEvent::Typed('3'));
  screen_.events.push_back(DialogEvent::Press(DialogKey::Tab));
  // The queue runs dry without Enter or Escape. The command must then end as if cancelled,
  // although the 3 was already accepted into the copies.
  ORX_CONFIGURE();
  EXPECT_EQ(indentSettings.IndentLevel, 4);
  EXPECT_EQ(Profile(), DefaultProfile);
}

TEST_F(ConfigDialogTest, FailedSaveIsReportedAndTheBlockingFileStays) {
  // A profile directory reached through a regular file cannot be made, not
  // even by root.
  std::string blocker = dir_.File("blocker");
  WriteFileText(blocker, "not a directory\n");
  std::string unreachable = blocker + "/config";
  // Covers the fixture's value until the end of this test, so the load below and both commands
  // look for the profile under the regular file.
  ScopedEnv xdg("XDG_CONFIG_HOME", unreachable.c_str());
  Load();
  screen_.events.push_back(DialogEvent::Press(DialogKey::Escape));
  ORX_CONFIGURE();
  EXPECT_EQ(OrnixProfileWriteError(), nullptr);  // start-up's failure is not the dialog's
  // Confirming is what tries to write; the cancelled run before it left no error behind.
  screen_.events.push_back(DialogEvent::Press(DialogKey::Enter));
  ORX_CONFIGURE();
  ASSERT_NE(OrnixProfileWriteError(), nullptr);
  EXPECT_EQ(std::string(OrnixProfileWriteError()),
            "cannot write profile '" + unreachable + "/ornix.INI': Not a directory");
  EXPECT_EQ(ReadFileText(blocker), "not a directory\n");
}

// The template: 21 controls in template order, kinds that agree with their
// style words, ids -1 stored as 65535.
TEST(ConfigDialogTemplate, HoldsTheTwentyOneControls) {
  const platform::DialogTemplate& dialog = ConfigDialogTemplate;
  EXPECT_EQ(dialog.style, 0x90C800C0u);
  EXPECT_EQ(dialog.width, 315);
  EXPECT_EQ(dialog.height, 115);
  EXPECT_STREQ(dialog.caption, "C Indenter Configuration, Version 1.00");
  // Stops the test on a wrong count, because the loop below uses it to index the 21 expected ids.
  ASSERT_EQ(dialog.controlCount, 21);
  const uint16_t ids[] = {1004, 1005,  1011,  1006,  1007,  1009,  1010,  65535, 1000,  1001, 1,
                          2,    65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 1012};
  for (int i = 0; i < dialog.controlCount; ++i) {
    const platform::ControlTemplate& control = dialog.controls[i];
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(control.id, ids[i]);
    uint32_t style = control.style;
    switch (control.kind) {
      case ControlKind::Edit:
        EXPECT_EQ(style, 0x50810080u);
        break;
      case ControlKind::AutoCheckBox:
        EXPECT_EQ(style, 0x50010003u);
        break;
      case ControlKind::DefaultPushButton:
        EXPECT_EQ(style, 0x50010001u);
        break;
      case ControlKind::PushButton:
        // Push buttons may carry either of two style words; each of the other kinds has exactly
        // one.
        EXPECT_TRUE(style == 0x50010000u || style == 0x58000000u);
        break;
      case ControlKind::Static:
        EXPECT_EQ(style, 0x50020000u);
        break;
    }
  }
}

// Laid out in cells, every label shows whole on the row of its field and
// nothing overlaps (but the check boxes lie inside the frame).
TEST(ConfigDialogLayout, CellsFollowTheTemplate) {
  // Each rectangle is left, top, right, bottom, with right and bottom just outside: {29, 1, 41, 2}
  // is a field 12 cells wide and one high.
  const CellRect expected[ConfigControlCount] = {
      {29, 1, 41, 2},   {29, 3, 41, 4},   {29, 5, 41, 6},  {29, 7, 41, 8},  {29, 9, 41, 10},
      {29, 11, 41, 12}, {29, 13, 41, 14}, {48, 8, 73, 14}, {50, 9, 72, 10}, {50, 12, 71, 13},
      {73, 1, 88, 2},   {73, 3, 88, 4},   {2, 1, 14, 2},   {2, 3, 24, 4},   {2, 5, 14, 6},
      {2, 7, 16, 8},    {2, 9, 14, 10},   {2, 11, 13, 12}, {2, 13, 28, 14}, {48, 6, 56, 7},
      {59, 6, 70, 7},
  };
  EXPECT_EQ(platform::ClientCells(ConfigDialogTemplate), (CellRect{0, 0, 90, 15}));
  CellRect cells[ConfigControlCount];
  for (int i = 0; i < ConfigControlCount; ++i) {
    SCOPED_TRACE(i + 1);
    cells[i] = ControlCells(ConfigDialogControls[i]);
    EXPECT_EQ(cells[i], expected[i]);
    EXPECT_TRUE((CellRect{0, 0, 90, 15}).Encloses(cells[i]));
    const platform::ControlTemplate& control = ConfigDialogControls[i];
    int textCells = static_cast<int>(std::string_view(control.text).size());
    // A check box needs room for its mark as well: "[x] Line Comment Align" is 22 cells, exactly
    // the width from 50 to 72.
    if (control.kind == ControlKind::AutoCheckBox) textCells += platform::CheckMarkCells;
    EXPECT_LE(textCells, cells[i].Width());
  }
  // Label and field: the eight static texts and their edit fields.
  const int pairs[][2] = {{12, 0}, {13, 1}, {14, 2}, {15, 3}, {16, 4}, {17, 5}, {18, 6}, {19, 20}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(ConfigDialogControls[pair[0]].text);
    EXPECT_EQ(cells[pair[0]].top, cells[pair[1]].top);
    // Equality is allowed, because the right edge is not part of the label: the two may touch
    // without sharing a cell.
    EXPECT_LE(cells[pair[0]].right, cells[pair[1]].left);
  }
  const int frame = 7;
  // The frame without its border, {49, 9, 72, 13}. Both check boxes fit in it, the first one right
  // up to its edge.
  CellRect inside{cells[frame].left + 1, cells[frame].top + 1, cells[frame].right - 1,
                  cells[frame].bottom - 1};
  for (int i = 0; i < ConfigControlCount; ++i) {
    // Starting at i + 1 takes each pair once. The exception for the frame therefore covers only
    // controls after it in the template; the fields before it must stay clear of it entirely.
    for (int j = i + 1; j < ConfigControlCount; ++j) {
      SCOPED_TRACE(std::to_string(i + 1) + " and " + std::to_string(j + 1));
      if (i == frame) {
        EXPECT_TRUE(!cells[i].Intersects(cells[j]) || inside.Encloses(cells[j]));
      } else {
        EXPECT_FALSE(cells[i].Intersects(cells[j]));
      }
    }
  }
}

TEST(ConfigDialogLayout, DrawsTheCaptionLabelsAndButtonsInPlace) {
  IndenterApp app;
  // There is no start-up here to fill in the settings, so the drawn numbers are set directly. The
  // save callback is not reached, as nothing is confirmed.
  indentSettings = testing::DefaultSettings();
  platform::HeadlessScreen screen;
  platform::ScopedDialogScreen active(&screen);
  ConfigDialog dialog([&app] { return app.SaveSettings(); });
  ASSERT_TRUE(dialog.Create());
  platform::Canvas canvas = platform::RenderDialog(dialog);
  // The client area of 90 by 15 cells plus one border cell on every side.
  ASSERT_EQ(canvas.width, 92);
  ASSERT_EQ(canvas.height, 17);
  // The caption, 40 cells with its blanks, centred: 26 cells each side.
  EXPECT_EQ(canvas.RowText(0), "+" + std::string(25, '-') +
                                   " C Indenter Configuration, Version 1.00 " +
                                   std::string(25, '-') + "+");
  // Client cell (column, row) is canvas cell (column + 1, row + 1).
  struct Row {
    const char* text;
    int column, row;
  } rows[] = {
      {"Indent Level", 2, 1},
      {"[4         ]", 29, 1},
      {"<     OK      >", 73, 1},
      {"Brace Imaginary Offset", 2, 3},
      {"[   Cancel    ]", 73, 3},
      {"Brace Offset", 2, 5},
      {"Tab Size", 48, 6},
      {"[8        ]", 59, 6},
      {"Argdecl Indent", 2, 7},
      {"+-----------------------+", 48, 8},
      {"Label Offset", 2, 9},
      {"[-2        ]", 29, 9},
      {"[x] Line Comment Align", 50, 9},
      {"Case Offset", 2, 11},
      {"[ ] Tab Always Indent", 50, 12},
      {"Continued Statement Offset", 2, 13},
      {"+-----------------------+", 48, 13},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Only as many cells as the expected text has are compared, so each row of the table checks
    // one control and leaves its neighbours to the others.
    EXPECT_EQ(canvas.RowText(row.row + 1).substr(row.column + 1, std::string_view(row.text).size()),
              row.text);
  }
  // The caret is in the focused field, after its selected text.
  EXPECT_EQ(canvas.cursorColumn, 29 + 1 + 1 + 1);
  EXPECT_EQ(canvas.cursorRow, 1 + 1);
  // Field column 29, one for the border and one for the bracket give 31, the cell of the selected
  // "4"; the caret stands just after it, in column 32.
  EXPECT_EQ(canvas.At(31, 2).style, platform::CellStyle::Selected);
}

}  // namespace
}  // namespace ornix
