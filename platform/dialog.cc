/*
 * Runs a dialog from its template: DoModal creates the controls, then paints, waits for an event
 * and handles it until something calls EndDialog. Keys and clicks move the focus, edit the focused
 * field or press a button. Presses and fields losing the focus become notifications, which Notify
 * looks up in the message maps to call a handler. MoveFocus may run such a handler, and the
 * handler may move the focus again, so callers compare focus_ with their target before they go on.
 */
#include "platform/dialog.h"

#include <string>

#include "platform/dialog_layout.h"
#include "platform/dialog_screen.h"
#include "platform/terminal_screen.h"

namespace ornix::platform {
namespace {

constexpr int SignedLimit = 32767;
constexpr int UnsignedLimit = 65535;

// Destroys the dialog's controls on every way out of the modal run.
struct DestroyOnExit {
  Dialog& dialog;
  ~DestroyOnExit() { dialog.Destroy(); }
};

}  // namespace

// Refuses a text with no digits, such as "", "  " or "-". Signed, "-32768" passes because a minus
// raises the limit to 32768, while "32768" fails at its last digit. Unsigned, a minus is simply
// not a digit.
bool ConvertDialogInt(std::string_view text, bool isSigned, int* value) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = isSigned && at < text.size() && text[at] == '-';
  if (negative) ++at;
  if (at == text.size()) return false;
  // A value beyond the 16-bit range would be stored wrapped; refuse it.
  int limit = !isSigned ? UnsignedLimit : negative ? SignedLimit + 1 : SignedLimit;
  int magnitude = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    magnitude = magnitude * 10 + (text[at] - '0');
    // Checked after each digit, so magnitude stays below 655360 before the test and cannot
    // overflow however long the text is.
    if (magnitude > limit) return false;
  }
  *value = negative ? -magnitude : magnitude;
  return true;
}

// OnOK and OnCancel are virtual, so a derived dialog that overrides them is reached through these
// entries without listing its own.
const MessageMapEntry Dialog::baseEntries_[] = {
    {IdOk, NotifyClicked, &Dialog::OnOK},
    {IdCancel, NotifyClicked, &Dialog::OnCancel},
};
const MessageMap Dialog::baseMap_ = {nullptr, baseEntries_,
                                     static_cast<int>(std::size(baseEntries_))};

Dialog::Dialog(uint16_t templateId) : templateId_(templateId) {}

Dialog::~Dialog() = default;

int Dialog::DoModal() {
  // Looked up before a screen is chosen, so that a missing template does not open the terminal.
  if (FindDialogTemplate(templateId_) == nullptr) return ModalFailed;
  DialogScreen* screen = ActiveDialogScreen();
  std::unique_ptr<DialogScreen> terminal;
  if (screen == nullptr) {
    std::string why;
    terminal = OpenTerminalScreen(&why);
    if (terminal == nullptr) return ModalFailed;
    screen = terminal.get();
  }
  // Declared after terminal and so destroyed before it: the screen outlives its registration.
  ScopedDialogScreen active(screen);
  // OnInitDialog may already end the dialog; the loop then never runs and its result is returned
  // with nothing painted.
  if (!Create()) return ModalFailed;
  DestroyOnExit destroy{*this};
  while (!ended_) {
    screen->Paint(*this);
    DialogEvent event;
    if (!screen->NextEvent(*this, &event)) {
      EndDialog(IdCancel);
      break;
    }
    HandleEvent(event);
  }
  return result_;
}

// Starts from a clean state, so the same object can run again. The controls exist before
// OnInitDialog, which can therefore fill them in.
bool Dialog::Create() {
  Destroy();
  template_ = FindDialogTemplate(templateId_);
  if (template_ == nullptr) return false;
  ended_ = false;
  result_ = 0;
  for (int i = 0; i < template_->controlCount; ++i)
    controls_.push_back(std::make_unique<Control>(this, template_->controls[i]));
  if (OnInitDialog()) MoveFocus(NextTabStop(nullptr, true), FocusCause::Tab);
  return true;
}

// Drops focus_ along with the controls, since it points at one of them. The result and the ended
// flag stay readable.
void Dialog::Destroy() {
  focus_ = nullptr;
  controls_.clear();
}

void Dialog::HandleEvent(const DialogEvent& event) {
  if (ended_ || controls_.empty()) return;
  if (event.kind == DialogEvent::Kind::Key) HandleKey(event);
  if (event.kind == DialogEvent::Kind::Click) HandleClick(event.column, event.row);
}

void Dialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
}

Control* Dialog::GetDlgItem(uint16_t id) const {
  for (const auto& control : controls_)
    if (control->Id() == id) return control.get();
  return nullptr;
}

Control* Dialog::DefaultButton() const {
  if (focus_ != nullptr && focus_->IsPushButton()) return focus_;
  for (const auto& control : controls_)
    if (control->Kind() == ControlKind::DefaultPushButton) return control.get();
  return nullptr;
}

int Dialog::GetDlgItemInt(uint16_t id, bool* translated, bool isSigned) const {
  int value = 0;
  Control* control = GetDlgItem(id);
  bool converted = control != nullptr && ConvertDialogInt(control->Text(), isSigned, &value);
  if (translated != nullptr) *translated = converted;
  return converted ? value : 0;
}

void Dialog::SetDlgItemText(uint16_t id, const char* text) {
  if (Control* control = GetDlgItem(id)) control->SetText(text != nullptr ? text : "");
}

void Dialog::CheckDlgButton(uint16_t id, int check) {
  if (Control* control = GetDlgItem(id))
    control->SendMessage(ButtonSetCheck, static_cast<uint16_t>(check), 0);
}

bool Dialog::UpdateData(bool saveAndValidate) {
  DataExchange exchange{saveAndValidate};
  DoDataExchange(&exchange);
  return true;
}

const MessageMap* Dialog::GetMessageMap() const {
  return &baseMap_;
}

void Dialog::DoDataExchange(DataExchange*) {}

bool Dialog::OnInitDialog() {
  return true;
}

void Dialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(IdOk);
}

void Dialog::OnCancel() {
  EndDialog(IdCancel);
}

void Dialog::MoveFocus(Control* target, FocusCause cause) {
  // A null target is accepted, so NextTabStop's answer can be passed on unchecked when there is no
  // tab stop.
  if (ended_ || target == nullptr || !target->Visible() || !target->Enabled()) return;
  Control* previous = focus_;
  // Changed before the old field is notified: its handler sees the new focus and can take it back
  // by moving it again.
  focus_ = target;
  if (target->IsEdit() && cause == FocusCause::Tab) target->SelectAll();
  if (previous == target || previous == nullptr || !previous->IsEdit() || inKillFocus_) return;
  inKillFocus_ = true;
  Notify(previous->Id(), NotifyKillFocus);
  inKillFocus_ = false;
}

// An unknown or null from starts just outside the list, so forward begins at the first control and
// backward at the last. The last step comes back to from itself, so a lone tab stop is found
// again.
Control* Dialog::NextTabStop(const Control* from, bool forward) const {
  int count = static_cast<int>(controls_.size());
  int start = forward ? -1 : count;
  for (int i = 0; i < count; ++i)
    if (controls_[i].get() == from) start = i;
  for (int step = 1; step <= count; ++step) {
    // The added count keeps the remainder from going negative: with 4 controls, one step back from
    // 0 gives -1, then 3.
    int at = ((start + (forward ? step : -step)) % count + count) % count;
    if (controls_[at]->TabStop()) return controls_[at].get();
  }
  return nullptr;
}

// Derived maps come before their base, so an entry for the same control and code replaces the
// base's. A notification that no map lists is dropped.
void Dialog::Notify(uint16_t controlId, uint16_t notification) {
  for (const MessageMap* map = GetMessageMap(); map != nullptr; map = map->base) {
    for (int i = 0; i < map->count; ++i) {
      const MessageMapEntry& entry = map->entries[i];
      if (entry.controlId == controlId && entry.notification == notification) {
        (this->*entry.handler)();
        return;
      }
    }
  }
}

void Dialog::Press(Control* button) {
  if (!button->Enabled()) return;
  // An automatic check box toggles itself before it tells the dialog.
  if (button->IsCheckBox()) button->SetCheck(button->Check() == 0);
  Notify(button->Id(), NotifyClicked);
}

void Dialog::HandleKey(const DialogEvent& event) {
  switch (event.key) {
    case DialogKey::Tab:
    case DialogKey::BackTab:
      MoveFocus(NextTabStop(focus_, event.key == DialogKey::Tab), FocusCause::Tab);
      return;
    case DialogKey::Escape:
      // Goes straight to the maps, so Escape works even when the dialog has no control with this
      // id.
      Notify(IdCancel, NotifyClicked);
      return;
    case DialogKey::Enter:
      if (Control* button = DefaultButton()) {
        // From an edit field Enter goes to the button as a click would, so
        // the field is checked first: what was typed counts, and a field
        // that refuses its text keeps the focus and nothing is pressed.
        if (focus_ != nullptr && focus_->IsEdit()) {
          MoveFocus(button, FocusCause::Program);
          // Also taken when the button is hidden or disabled, as MoveFocus then leaves the focus
          // in the field.
          if (focus_ != button) return;
        }
        Press(button);
      } else {
        Notify(IdOk, NotifyClicked);
      }
      return;
    default:
      break;
  }
  if (focus_ == nullptr) return;
  if (!focus_->IsEdit()) {
    // Outside edit fields, Space is the one key handled from here on; the rest are dropped.
    if (event.key == DialogKey::Character && event.character == ' ' &&
        (focus_->IsCheckBox() || focus_->IsPushButton()))
      Press(focus_);
    return;
  }
  switch (event.key) {
    case DialogKey::Character:
      if (!focus_->Type(event.character)) MessageBeep(BeepDefault);
      break;
    case DialogKey::Left:
      focus_->MoveCaret(CaretMove::Left);
      break;
    case DialogKey::Right:
      focus_->MoveCaret(CaretMove::Right);
      break;
    case DialogKey::Home:
      focus_->MoveCaret(CaretMove::Home);
      break;
    case DialogKey::End:
      focus_->MoveCaret(CaretMove::End);
      break;
    case DialogKey::Backspace:
      focus_->Erase(true);
      break;
    case DialogKey::Delete:
      focus_->Erase(false);
      break;
    default:
      break;
  }
}

void Dialog::HandleClick(int column, int row) {
  // The control drawn last at that cell is the one on top.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    Control* control = it->get();
    CellRect cells = ControlCells(control->Template());
    // Controls that take no focus are passed over, so a click on one reaches whatever lies beneath
    // it.
    if (!cells.Contains(column, row) || !control->TakesFocus()) continue;
    MoveFocus(control, FocusCause::Click);
    // A field that refused to let the focus go keeps it, and the click does
    // nothing more.
    if (focus_ != control) return;
    // The text starts one cell inside the field: with its left edge at 10, a click at column 13
    // asks for text column 2.
    if (control->IsEdit())
      control->PlaceCaretAtColumn(column - cells.left - 1);
    else
      Press(control);
    return;
  }
}

}  // namespace ornix::platform
