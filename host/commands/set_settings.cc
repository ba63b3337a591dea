// OrnixSetSettings: a host's own choice of the ten settings (a project's
// style file, say), taken for what follows without touching the profile.
#include "config/settings.h"
#include "host/commands/commands.h"

int16_t OrnixSetSettings(const int16_t* values, int32_t count) noexcept {
  if (values == nullptr || count != ornix::SettingCount) return 0;
  for (int key = 0; key < ornix::SettingCount; ++key)
    ornix::indentSettings.*ornix::SettingKeys[key].field = values[key];
  return 1;
}
