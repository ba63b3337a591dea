#include "config/settings.h"

namespace ornix {

IndentSettings indentSettings;

const SettingKey SettingKeys[SettingCount] = {
    {"LineCommentAlign", 1, &IndentSettings::LineCommentAlign},
    {"TabAlwaysIndent", 0, &IndentSettings::TabAlwaysIndent},
    {"IndentLevel", 4, &IndentSettings::IndentLevel},
    {"BraceImaginaryOffset", 0, &IndentSettings::BraceImaginaryOffset},
    {"BraceOffset", 4, &IndentSettings::BraceOffset},
    {"ArgdeclIndent", 4, &IndentSettings::ArgdeclIndent},
    {"LabelOffset", -2, &IndentSettings::LabelOffset},
    {"CaseOffset", -4, &IndentSettings::CaseOffset},
    {"ContinuedStatementOffset", 4, &IndentSettings::ContinuedStatementOffset},
    {"TabSize", 8, &IndentSettings::TabSize},
};

}  // namespace ornix
