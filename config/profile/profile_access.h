// The ten settings' profile storage: section ProfileSection of the
// application's profile, one key a setting, in SettingKeys order.
#pragma once

#include "platform/application.h"

namespace ornix {

// Reads the ten keys from the application's profile, each with its default.
void LoadSettings(platform::Application& app);
// Writes the ten keys to the application's profile; failures are ignored.
void WriteSettings(platform::Application& app);

}  // namespace ornix
