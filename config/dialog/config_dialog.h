// The configuration dialog: edits copies of the ten indentation settings.
// Each number is checked as the user leaves its field (a refused text keeps
// the focus and the earlier value); a check box's copy follows its clicks;
// only OK copies the values into the settings and saves them, through the
// save its owner gave it.
#pragma once

#include <cstdint>
#include <functional>

#include "config/dialog/config_template.h"
#include "config/settings.h"
#include "platform/dialog.h"

namespace ornix {

// Saves the settings in force; its result is not looked at.
using SaveSettingsCallback = std::function<int16_t()>;

class ConfigDialog : public platform::Dialog {
 public:
  // On template 101, with no parent window; OK saves through save.
  explicit ConfigDialog(SaveSettingsCallback save);

  // The dialog's ten copies, as settings.
  IndentSettings Copies() const;

 protected:
  const platform::MessageMap* GetMessageMap() const override;
  void DoDataExchange(platform::DataExchange* exchange) override;
  // Fills the copies from the settings and the controls from the copies.
  bool OnInitDialog() override;
  // Commits the copies to the settings, saves them, then ends the dialog.
  void OnOK() override;

  // Converts the field's text into copy; when it does not convert, the copy
  // keeps its value, the field gets the focus back with its whole text
  // selected, and the question alert sounds.
  void ValidateIntegerField(uint16_t controlId, int16_t& copy);

 private:
  static const platform::MessageMapEntry entries_[];
  static const platform::MessageMap messageMap_;

  void OnClickedLineCommentAlign();
  void OnClickedTabAlwaysIndent();
  void OnKillFocusIndentLevel() { ValidateIntegerField(IdIndentLevel, indentLevel_); }
  void OnKillFocusBraceImaginaryOffset() {
    ValidateIntegerField(IdBraceImaginaryOffset, braceImaginaryOffset_);
  }
  void OnKillFocusArgdeclIndent() { ValidateIntegerField(IdArgdeclIndent, argdeclIndent_); }
  void OnKillFocusLabelOffset() { ValidateIntegerField(IdLabelOffset, labelOffset_); }
  void OnKillFocusCaseOffset() { ValidateIntegerField(IdCaseOffset, caseOffset_); }
  void OnKillFocusContinuedStatementOffset() {
    ValidateIntegerField(IdContinuedStatementOffset, continuedStatementOffset_);
  }
  void OnKillFocusBraceOffset() { ValidateIntegerField(IdBraceOffset, braceOffset_); }
  void OnKillFocusTabSize() { ValidateIntegerField(IdTabSize, tabSize_); }
  void SetNumber(uint16_t controlId, int16_t value);

  SaveSettingsCallback save_;
  // Filled by OnInitDialog.
  int16_t lineCommentAlign_ = 0;
  int16_t tabAlwaysIndent_ = 0;
  int16_t indentLevel_ = 0;
  int16_t braceImaginaryOffset_ = 0;
  int16_t braceOffset_ = 0;
  int16_t argdeclIndent_ = 0;
  int16_t labelOffset_ = 0;
  int16_t caseOffset_ = 0;
  int16_t continuedStatementOffset_ = 0;
  int16_t tabSize_ = 0;
};

}  // namespace ornix
