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

void LoadSettings(platform::Application& app) {
  for (const SettingKey& setting : SettingKeys) {
    indentSettings.*setting.field =
        static_cast<int16_t>(app.GetProfileInt(ProfileSection, setting.key, setting.defaultValue));
  }
}

void WriteSettings(platform::Application& app) {
  // A failed write leaves the values in memory in force; the platform
  // records the failure for a host that wants to tell the user.
  for (const SettingKey& setting : SettingKeys)
    app.WriteProfileInt(ProfileSection, setting.key, indentSettings.*setting.field);
}

}  // namespace ornix
