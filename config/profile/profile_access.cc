#include "config/profile/profile_access.h"

#include "config/settings.h"

namespace ornix {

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
