#include "host/commands/indenter_app.h"

#include "config/profile/profile_access.h"
#include "platform/profile.h"

namespace ornix {
namespace {
constexpr const char* IndenterAppName = "ornix.dll";
constexpr uint32_t LightGrey = 0xC0C0C0;
constexpr uint32_t Black = 0x000000;
}  // namespace

IndenterApp::IndenterApp() : platform::Application(IndenterAppName) {}

bool IndenterApp::InitInstance() {
  SetDialogBkColor(LightGrey, Black);
  // Read and written back under one lock: a save made meanwhile by another
  // process cannot fall between them and be undone.
  platform::ProfileLock lock(ProfilePath());
  LoadSettings(*this);
  SaveSettings();  // every key reaches the profile at once
  return true;
}

int IndenterApp::ExitInstance() {
  return platform::Application::ExitInstance();
}

int16_t IndenterApp::SaveSettings() {
  platform::ProfileLock lock(ProfilePath());
  WriteSettings(*this);
  return 1;
}

IndenterApp& TheIndenterApp() {
  return *static_cast<IndenterApp*>(platform::CurrentApplication());
}

}  // namespace ornix
