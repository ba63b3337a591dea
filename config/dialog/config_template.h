// Dialog template 101, the configuration dialog: its frame and 21 controls
// as the module's resources hold them.
#pragma once

#include <cstdint>

#include "platform/dialog_template.h"

namespace ornix {

constexpr uint16_t ConfigDialogTemplateId = 101;
constexpr int ConfigControlCount = 21;

// Control ids.
constexpr uint16_t IdLineCommentAlign = 1000;
constexpr uint16_t IdTabAlwaysIndent = 1001;
constexpr uint16_t IdIndentLevel = 1004;
constexpr uint16_t IdBraceImaginaryOffset = 1005;
constexpr uint16_t IdArgdeclIndent = 1006;
constexpr uint16_t IdLabelOffset = 1007;
constexpr uint16_t IdCaseOffset = 1009;
constexpr uint16_t IdContinuedStatementOffset = 1010;
constexpr uint16_t IdBraceOffset = 1011;
constexpr uint16_t IdTabSize = 1012;

extern const platform::ControlTemplate ConfigDialogControls[ConfigControlCount];
extern const platform::DialogTemplate ConfigDialogTemplate;

}  // namespace ornix
