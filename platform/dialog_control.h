// One control of a running dialog: its template, its text, a check box's
// state, and an edit field's selection, caret and horizontal scroll. The
// dialog owns its controls and routes keys and notifications; a control
// answers the messages of its kind (SendMessage) the way the window system's
// controls do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dialog_template.h"

namespace ornix::platform {

class Dialog;

// Messages a button answers.
constexpr uint16_t ButtonGetCheck = 0x0400;
constexpr uint16_t ButtonSetCheck = 0x0401;
// Messages an edit field answers. Its selection's start and end travel packed
// as the low and high word of the second parameter (or of the result).
constexpr uint16_t EditGetSelection = 0x0400;
constexpr uint16_t EditSetSelection = 0x0401;

constexpr int32_t MakeLong(uint16_t low, uint16_t high) {
  return static_cast<int32_t>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}
constexpr uint16_t LowWord(int32_t value) {
  return static_cast<uint16_t>(value & 0xFFFF);
}
constexpr uint16_t HighWord(int32_t value) {
  return static_cast<uint16_t>((static_cast<uint32_t>(value) >> 16) & 0xFFFF);
}

// The most characters an edit field holds; typing beyond it beeps.
constexpr size_t EditTextLimit = 30000;

enum class CaretMove : uint8_t { Left, Right, Home, End };

class Control {
 public:
  Control(Dialog* dialog, const ControlTemplate& controlTemplate);

  uint16_t Id() const { return template_.id; }
  ControlKind Kind() const { return template_.kind; }
  const ControlTemplate& Template() const { return template_; }

  bool IsEdit() const { return template_.kind == ControlKind::Edit; }
  bool IsCheckBox() const { return template_.kind == ControlKind::AutoCheckBox; }
  bool IsPushButton() const {
    return template_.kind == ControlKind::PushButton ||
           template_.kind == ControlKind::DefaultPushButton;
  }
  bool Enabled() const { return (template_.style & StyleDisabled) == 0; }
  bool Visible() const { return (template_.style & StyleVisible) != 0; }
  // Whether Tab stops here and a click may focus it.
  bool TakesFocus() const { return Visible() && Enabled() && !Static(); }
  bool TabStop() const { return TakesFocus() && (template_.style & StyleTabStop) != 0; }
  bool HasFocus() const;

  const std::string& Text() const { return text_; }
  // An edit field's caret and selection go back to the start.
  void SetText(std::string_view text);

  // 0 clear, 1 checked.
  int Check() const { return check_; }
  void SetCheck(int check) { check_ = check != 0 ? 1 : 0; }

  // Moves the keyboard focus here (the control losing it is told).
  void SetFocus();
  // Answers the messages of the control's kind; 0 for any other.
  int32_t SendMessage(uint16_t message, uint16_t wParam, int32_t lParam);

  // Edit fields: the selection is [SelectionStart, SelectionEnd); the caret
  // stands at one of its ends; FirstVisible is the first character shown.
  size_t SelectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  size_t SelectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  size_t Caret() const { return caret_; }
  size_t FirstVisible() const { return firstVisible_; }
  // Selects from start to end (clamped to the text), the caret at end.
  void SetSelection(size_t start, size_t end);
  void SelectAll() { SetSelection(0, text_.size()); }
  // Replaces the selection with the character; false when the field is full.
  bool Type(char character);
  void MoveCaret(CaretMove move);
  // Deletes the selection, else the character before (backward) or at the caret.
  void Erase(bool backward);
  // Puts the caret at the visible column of a click, clearing the selection.
  void PlaceCaretAtColumn(int visibleColumn);

 private:
  bool Static() const { return template_.kind == ControlKind::Static; }
  void DeleteSelection();
  void ScrollCaretIntoView();

  Dialog* dialog_;
  ControlTemplate template_;
  std::string text_;
  int check_ = 0;
  size_t anchor_ = 0;
  size_t caret_ = 0;
  size_t firstVisible_ = 0;
};

}  // namespace ornix::platform
