/*
 * Keeps an edit field's text, selection and scroll offset in step, and answers a few messages for
 * edit fields and check boxes. The selection runs between anchor_ and caret_, in either order;
 * typing, erasing, caret moves and clicks bring both to one point, then call ScrollCaretIntoView.
 * Focus is not stored here: it is asked of, and changed through, the owning dialog.
 */
#include "platform/dialog_control.h"

#include <algorithm>

#include "platform/dialog.h"
#include "platform/dialog_layout.h"

namespace ornix::platform {

Control::Control(Dialog* dialog, const ControlTemplate& controlTemplate)
    : dialog_(dialog), template_(controlTemplate) {
  if (controlTemplate.text != nullptr) text_ = controlTemplate.text;
}

bool Control::HasFocus() const {
  return dialog_->Focus() == this;
}

void Control::SetText(std::string_view text) {
  text_.assign(text);
  // Offsets kept from a longer text could lie past the end of the new one, where insert and erase
  // throw.
  anchor_ = caret_ = firstVisible_ = 0;
}

void Control::SetFocus() {
  dialog_->MoveFocus(this, FocusCause::Program);
}

int32_t Control::SendMessage(uint16_t message, uint16_t wParam, int32_t lParam) {
  if (IsEdit()) {
    if (message == EditSetSelection) {
      // A nonzero first parameter keeps the view where it is.
      size_t keptView = firstVisible_;
      // SetSelection clamps both words: in a 12-character text, words 0 and 65535 select 0 to 12.
      SetSelection(LowWord(lParam), HighWord(lParam));
      if (wParam != 0) firstVisible_ = keptView;
      return 1;
    }
    if (message == EditGetSelection) {
      auto word = [](size_t value) {
        // Saturates instead of wrapping: an offset of 70000 is reported as 65535, not 4464.
        return static_cast<uint16_t>(std::min<size_t>(value, 0xFFFF));
      };
      return MakeLong(word(SelectionStart()), word(SelectionEnd()));
    }
    return 0;
  }
  if (IsCheckBox()) {
    if (message == ButtonGetCheck) return check_;
    if (message == ButtonSetCheck) SetCheck(wParam);
  }
  return 0;
}

void Control::SetSelection(size_t start, size_t end) {
  anchor_ = std::min(start, text_.size());
  caret_ = std::min(end, text_.size());
  ScrollCaretIntoView();
}

bool Control::Type(char character) {
  // The limit applies to what is left without the selection, so a full field with 5 characters
  // selected still accepts one. Testing before the deletion leaves a refused character's selection
  // intact.
  size_t kept = text_.size() - (SelectionEnd() - SelectionStart());
  if (kept + 1 > EditTextLimit) return false;
  DeleteSelection();
  text_.insert(caret_, 1, character);
  anchor_ = ++caret_;
  ScrollCaretIntoView();
  return true;
}

void Control::MoveCaret(CaretMove move) {
  bool selection = SelectionStart() != SelectionEnd();
  switch (move) {
    case CaretMove::Left:
      // A selection collapses to its edge, wherever the caret stood: from 2 to 5, Left gives 2 and
      // Right gives 5.
      caret_ = selection ? SelectionStart() : caret_ - (caret_ > 0 ? 1 : 0);
      break;
    case CaretMove::Right:
      caret_ = selection ? SelectionEnd() : caret_ + (caret_ < text_.size() ? 1 : 0);
      break;
    case CaretMove::Home:
      caret_ = 0;
      break;
    case CaretMove::End:
      caret_ = text_.size();
      break;
  }
  anchor_ = caret_;
  ScrollCaretIntoView();
}

void Control::Erase(bool backward) {
  if (SelectionStart() != SelectionEnd()) {
    DeleteSelection();
  } else if (backward && caret_ > 0) {
    text_.erase(--caret_, 1);
  } else if (!backward && caret_ < text_.size()) {
    text_.erase(caret_, 1);
  }
  anchor_ = caret_;
  ScrollCaretIntoView();
}

void Control::PlaceCaretAtColumn(int visibleColumn) {
  // Clicks left of the text count as column 0, and those beyond it land at its end.
  caret_ = std::min(firstVisible_ + static_cast<size_t>(std::max(visibleColumn, 0)), text_.size());
  anchor_ = caret_;
  ScrollCaretIntoView();
}

void Control::DeleteSelection() {
  size_t start = SelectionStart();
  text_.erase(start, SelectionEnd() - start);
  anchor_ = caret_ = start;
}

void Control::ScrollCaretIntoView() {
  // The caret needs a cell of its own, so at most columns - 1 characters
  // stand before it in the view.
  size_t columns = static_cast<size_t>(EditVisibleColumns(template_));
  // EditVisibleColumns returns at least 1, so this unsigned subtraction cannot wrap.
  size_t room = columns - 1;
  if (caret_ < firstVisible_) firstVisible_ = caret_;
  // With 10 columns, room is 9: a caret at 15 moves the view from 0 to 6, putting the caret in the
  // last column.
  if (caret_ > firstVisible_ + room) firstVisible_ = caret_ - room;
  // After a deletion near the end, bring hidden text back into a view that
  // would otherwise show blanks.
  if (text_.size() < firstVisible_ + room)
    firstVisible_ = text_.size() > room ? text_.size() - room : 0;
}

}  // namespace ornix::platform
