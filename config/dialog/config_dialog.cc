#include "config/dialog/config_dialog.h"

#include <cstdio>
#include <utility>

#include "platform/dialog_screen.h"

namespace ornix {
namespace {

using platform::CommandHandler;
using platform::NotifyClicked;
using platform::NotifyKillFocus;

// Selecting up to this character selects the whole of any number's text.
constexpr uint16_t WholeTextEnd = 1000;
constexpr int NumberTextSize = 16;

// The module's resources: template 101.
const platform::DialogResource configResource(ConfigDialogTemplateId, &ConfigDialogTemplate);

}  // namespace

const platform::MessageMapEntry ConfigDialog::entries_[] = {
    {IdLineCommentAlign, NotifyClicked,
     static_cast<CommandHandler>(&ConfigDialog::OnClickedLineCommentAlign)},
    {IdTabAlwaysIndent, NotifyClicked,
     static_cast<CommandHandler>(&ConfigDialog::OnClickedTabAlwaysIndent)},
    {IdIndentLevel, NotifyKillFocus,
     static_cast<CommandHandler>(&ConfigDialog::OnKillFocusIndentLevel)},
    {IdBraceImaginaryOffset, NotifyKillFocus,
     static_cast<CommandHandler>(&ConfigDialog::OnKillFocusBraceImaginaryOffset)},
    {IdArgdeclIndent, NotifyKillFocus,
     static_cast<CommandHandler>(&ConfigDialog::OnKillFocusArgdeclIndent)},
    {IdLabelOffset, NotifyKillFocus,
     static_cast<CommandHandler>(&ConfigDialog::OnKillFocusLabelOffset)},
    {IdCaseOffset, NotifyKillFocus,
     static_cast<CommandHandler>(&ConfigDialog::OnKillFocusCaseOffset)},
    {IdContinuedStatementOffset, NotifyKillFocus,
     static_cast<CommandHandler>(&ConfigDialog::OnKillFocusContinuedStatementOffset)},
    {IdBraceOffset, NotifyKillFocus,
     static_cast<CommandHandler>(&ConfigDialog::OnKillFocusBraceOffset)},
    {IdTabSize, NotifyKillFocus, static_cast<CommandHandler>(&ConfigDialog::OnKillFocusTabSize)},
};

const platform::MessageMap ConfigDialog::messageMap_ = {
    platform::Dialog::GetBaseMessageMap(), entries_, static_cast<int>(std::size(entries_))};

ConfigDialog::ConfigDialog(SaveSettingsCallback save)
    : platform::Dialog(ConfigDialogTemplateId), save_(std::move(save)) {}

IndentSettings ConfigDialog::Copies() const {
  IndentSettings copies;
  copies.LineCommentAlign = lineCommentAlign_;
  copies.TabAlwaysIndent = tabAlwaysIndent_;
  copies.IndentLevel = indentLevel_;
  copies.BraceImaginaryOffset = braceImaginaryOffset_;
  copies.BraceOffset = braceOffset_;
  copies.ArgdeclIndent = argdeclIndent_;
  copies.LabelOffset = labelOffset_;
  copies.CaseOffset = caseOffset_;
  copies.ContinuedStatementOffset = continuedStatementOffset_;
  copies.TabSize = tabSize_;
  return copies;
}

const platform::MessageMap* ConfigDialog::GetMessageMap() const {
  return &messageMap_;
}

void ConfigDialog::DoDataExchange(platform::DataExchange* exchange) {
  platform::Dialog::DoDataExchange(exchange);
}

bool ConfigDialog::OnInitDialog() {
  platform::Dialog::OnInitDialog();
  lineCommentAlign_ = indentSettings.LineCommentAlign;
  tabAlwaysIndent_ = indentSettings.TabAlwaysIndent;
  indentLevel_ = indentSettings.IndentLevel;
  braceImaginaryOffset_ = indentSettings.BraceImaginaryOffset;
  braceOffset_ = indentSettings.BraceOffset;
  argdeclIndent_ = indentSettings.ArgdeclIndent;
  labelOffset_ = indentSettings.LabelOffset;
  caseOffset_ = indentSettings.CaseOffset;
  continuedStatementOffset_ = indentSettings.ContinuedStatementOffset;
  tabSize_ = indentSettings.TabSize;
  CheckDlgButton(IdLineCommentAlign, lineCommentAlign_);
  CheckDlgButton(IdTabAlwaysIndent, tabAlwaysIndent_);
  SetNumber(IdIndentLevel, indentLevel_);
  SetNumber(IdBraceImaginaryOffset, braceImaginaryOffset_);
  SetNumber(IdArgdeclIndent, argdeclIndent_);
  SetNumber(IdLabelOffset, labelOffset_);
  SetNumber(IdCaseOffset, caseOffset_);
  SetNumber(IdContinuedStatementOffset, continuedStatementOffset_);
  SetNumber(IdBraceOffset, braceOffset_);
  SetNumber(IdTabSize, tabSize_);
  return true;
}

void ConfigDialog::OnOK() {
  indentSettings.LineCommentAlign = lineCommentAlign_;
  indentSettings.TabAlwaysIndent = tabAlwaysIndent_;
  indentSettings.IndentLevel = indentLevel_;
  indentSettings.BraceImaginaryOffset = braceImaginaryOffset_;
  indentSettings.BraceOffset = braceOffset_;
  indentSettings.ArgdeclIndent = argdeclIndent_;
  indentSettings.LabelOffset = labelOffset_;
  indentSettings.CaseOffset = caseOffset_;
  indentSettings.ContinuedStatementOffset = continuedStatementOffset_;
  indentSettings.TabSize = tabSize_;
  save_();
  platform::Dialog::OnOK();
}

void ConfigDialog::ValidateIntegerField(uint16_t controlId, int16_t& copy) {
  bool translated = false;
  int value = GetDlgItemInt(controlId, &translated, true);
  if (translated) {
    copy = static_cast<int16_t>(value);
    return;
  }
  if (platform::Control* field = GetDlgItem(controlId)) {
    field->SetFocus();
    field->SendMessage(platform::EditSetSelection, 0, platform::MakeLong(0, WholeTextEnd));
  }
  platform::MessageBeep(platform::BeepQuestion);
}

void ConfigDialog::OnClickedLineCommentAlign() {
  if (platform::Control* box = GetDlgItem(IdLineCommentAlign))
    lineCommentAlign_ = static_cast<int16_t>(box->SendMessage(platform::ButtonGetCheck, 0, 0));
}

void ConfigDialog::OnClickedTabAlwaysIndent() {
  if (platform::Control* box = GetDlgItem(IdTabAlwaysIndent))
    tabAlwaysIndent_ = static_cast<int16_t>(box->SendMessage(platform::ButtonGetCheck, 0, 0));
}

void ConfigDialog::SetNumber(uint16_t controlId, int16_t value) {
  char text[NumberTextSize];
  std::snprintf(text, sizeof text, "%d", value);
  SetDlgItemText(controlId, text);
}

}  // namespace ornix
