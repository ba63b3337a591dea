// The dialog class a module's dialogs derive from: a modal run on a
// registered template, the controls it creates, the keyboard focus and the
// Tab order, and notifications routed through a message map to the derived
// dialog's handlers. The dialog draws and reads input through the active
// DialogScreen (platform/dialog_screen.h); with none active it opens the
// terminal. A test drives the same dialog without a screen: Create, then
// HandleEvent, reading the controls between events.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/dialog_control.h"
#include "platform/dialog_template.h"

namespace ornix::platform {

// Command ids of the standard buttons, and results of the modal run.
constexpr uint16_t IdOk = 1;
constexpr uint16_t IdCancel = 2;
constexpr int ModalFailed = -1;

// Notification codes a control sends its dialog.
constexpr uint16_t NotifyClicked = 0x0000;
constexpr uint16_t NotifyKillFocus = 0x0200;

class Dialog;
using CommandHandler = void (Dialog::*)();

struct MessageMapEntry {
  uint16_t controlId;
  uint16_t notification;
  CommandHandler handler;
};

// A dialog class's entries, then its base class's map.
struct MessageMap {
  const MessageMap* base;
  const MessageMapEntry* entries;
  int count;
};

// What the data exchange is asked to do.
struct DataExchange {
  bool saveAndValidate;
};

enum class DialogKey : uint8_t {
  Character,  // a printable character, in DialogEvent::character
  Tab,
  BackTab,
  Enter,
  Escape,
  Left,
  Right,
  Home,
  End,
  Backspace,
  Delete,
};

// One input event. A click's column and row are cells of the client area.
struct DialogEvent {
  enum class Kind : uint8_t { Key, Click, Resize };
  Kind kind = Kind::Key;
  DialogKey key = DialogKey::Character;
  char character = 0;
  int column = 0, row = 0;

  static DialogEvent Press(DialogKey key) { return {Kind::Key, key, 0, 0, 0}; }
  static DialogEvent Typed(char character) {
    return {Kind::Key, DialogKey::Character, character, 0, 0};
  }
  static DialogEvent Click(int column, int row) {
    return {Kind::Click, DialogKey::Character, 0, column, row};
  }
};

// How the focus arrived: by Tab (an edit field's text is selected), by a
// click (the caret goes where the click was) or by the program.
enum class FocusCause : uint8_t { Tab, Click, Program };

// Signed (or unsigned) 16-bit conversion of a control's text: optional
// leading blanks, an optional minus sign (signed only), then decimal digits
// and nothing else, within the 16-bit range. False leaves *value alone.
bool ConvertDialogInt(std::string_view text, bool isSigned, int* value);

class Dialog {
 public:
  explicit Dialog(uint16_t templateId);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Creates the controls, runs the initialisation and the input loop until
  // the dialog ends, then destroys the controls. Returns the EndDialog
  // result, ModalFailed when the template is missing or there is no screen
  // to show it on. The dialog ends with IdCancel when input runs out.
  int DoModal();

  // The parts of DoModal. Create returns false when the template is missing.
  bool Create();
  void HandleEvent(const DialogEvent& event);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  void Destroy();

  void EndDialog(int result);

  const DialogTemplate* Template() const { return template_; }
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  // nullptr when no control has that id (the first of several does).
  Control* GetDlgItem(uint16_t id) const;
  Control* Focus() const { return focus_; }
  // The push button Enter presses: the focused one, else the default one.
  // Enter in an edit field first moves the focus to that button, which runs
  // the field's kill-focus check; a field that takes the focus back stops it.
  Control* DefaultButton() const;

  // The window functions on this dialog's controls. GetDlgItemInt returns 0
  // with *translated false when the control is missing or its text does not
  // convert (ConvertDialogInt); translated may be nullptr.
  int GetDlgItemInt(uint16_t id, bool* translated, bool isSigned) const;
  void SetDlgItemText(uint16_t id, const char* text);
  void CheckDlgButton(uint16_t id, int check);
  // Runs the data exchange; returns whether it succeeded.
  bool UpdateData(bool saveAndValidate);

 protected:
  // The map a derived dialog's own map continues with.
  static constexpr const MessageMap* GetBaseMessageMap() { return &baseMap_; }
  virtual const MessageMap* GetMessageMap() const;
  virtual void DoDataExchange(DataExchange* exchange);
  // Returns true to have the focus put on the first control in Tab order.
  virtual bool OnInitDialog();
  // The defaults: end the dialog with IdOk (after the data exchange
  // succeeds) or IdCancel.
  virtual void OnOK();
  virtual void OnCancel();

 private:
  friend class Control;

  static const MessageMapEntry baseEntries_[];
  static const MessageMap baseMap_;

  void MoveFocus(Control* target, FocusCause cause);
  // The next (or previous) control with a tab stop after from, wrapping.
  Control* NextTabStop(const Control* from, bool forward) const;
  // Sends a control's notification to the first handler in the map chain.
  void Notify(uint16_t controlId, uint16_t notification);
  void Press(Control* button);
  void HandleKey(const DialogEvent& event);
  void HandleClick(int column, int row);

  uint16_t templateId_;
  const DialogTemplate* template_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
  Control* focus_ = nullptr;
  bool ended_ = false;
  int result_ = 0;
  // Set while a kill-focus notification runs: a focus move its handler makes
  // tells no other field, so two refusing fields cannot pass the focus back
  // and forth for ever. The field that held the focus meanwhile received no
  // keys, so it has nothing new to check.
  bool inKillFocus_ = false;
};

}  // namespace ornix::platform
