#include "config/dialog/config_template.h"

#include "platform/dialog.h"

namespace ornix {
namespace {

using platform::ControlKind;
using platform::NoControlId;

constexpr uint32_t DialogStyle = 0x90C800C0;
constexpr uint32_t EditStyle = 0x50810080;
constexpr uint32_t CheckBoxStyle = 0x50010003;
constexpr uint32_t OkStyle = 0x50010001;
constexpr uint32_t CancelStyle = 0x50010000;
constexpr uint32_t FrameStyle = 0x58000000;
constexpr uint32_t LabelStyle = 0x50020000;

constexpr int16_t DialogWidth = 315;
constexpr int16_t DialogHeight = 115;
constexpr int16_t FontPoints = 8;

}  // namespace

// Template order is the Tab order.
const platform::ControlTemplate ConfigDialogControls[ConfigControlCount] = {
    {IdIndentLevel, ControlKind::Edit, "", 103, 7, 40, 12, EditStyle},
    {IdBraceImaginaryOffset, ControlKind::Edit, "", 103, 22, 40, 12, EditStyle},
    {IdBraceOffset, ControlKind::Edit, "", 103, 37, 40, 12, EditStyle},
    {IdArgdeclIndent, ControlKind::Edit, "", 103, 52, 40, 12, EditStyle},
    {IdLabelOffset, ControlKind::Edit, "", 103, 67, 40, 12, EditStyle},
    {IdCaseOffset, ControlKind::Edit, "", 103, 82, 40, 12, EditStyle},
    {IdContinuedStatementOffset, ControlKind::Edit, "", 103, 97, 40, 12, EditStyle},
    // An empty frame behind the two check boxes.
    {NoControlId, ControlKind::PushButton, "", 167, 62, 90, 44, FrameStyle},
    {IdLineCommentAlign, ControlKind::AutoCheckBox, "Line Comment Align", 174, 71, 75, 10,
     CheckBoxStyle},
    {IdTabAlwaysIndent, ControlKind::AutoCheckBox, "Tab Always Indent", 174, 87, 72, 10,
     CheckBoxStyle},
    {platform::IdOk, ControlKind::DefaultPushButton, "OK", 257, 5, 50, 14, OkStyle},
    {platform::IdCancel, ControlKind::PushButton, "Cancel", 257, 22, 50, 14, CancelStyle},
    {NoControlId, ControlKind::Static, "Indent Level", 8, 8, 42, 8, LabelStyle},
    {NoControlId, ControlKind::Static, "Brace Imaginary Offset", 8, 23, 75, 8, LabelStyle},
    {NoControlId, ControlKind::Static, "Brace Offset", 8, 38, 42, 8, LabelStyle},
    {NoControlId, ControlKind::Static, "Argdecl Indent", 8, 53, 49, 8, LabelStyle},
    {NoControlId, ControlKind::Static, "Label Offset", 8, 68, 41, 8, LabelStyle},
    {NoControlId, ControlKind::Static, "Case Offset", 8, 83, 39, 8, LabelStyle},
    {NoControlId, ControlKind::Static, "Continued Statement Offset", 8, 98, 91, 8, LabelStyle},
    {NoControlId, ControlKind::Static, "Tab Size", 167, 45, 30, 7, LabelStyle},
    {IdTabSize, ControlKind::Edit, "", 205, 42, 41, 12, EditStyle},
};

const platform::DialogTemplate ConfigDialogTemplate = {
    DialogStyle,
    0,
    0,
    DialogWidth,
    DialogHeight,
    "MS Sans Serif",
    FontPoints,
    "C Indenter Configuration, Version 1.00",
    ConfigDialogControls,
    ConfigControlCount,
};

}  // namespace ornix
