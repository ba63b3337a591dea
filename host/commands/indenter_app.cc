#include "host/commands/indenter_app.h"

#include "config/profile/profile_access.h"

namespace ornix {
namespace {
constexpr const char* IndenterAppName = "ornix.dll";
constexpr uint32_t LightGrey = 0xC0C0C0;
constexpr uint32_t Black = 0x000000;
}  // namespace

IndenterApp::IndenterApp() : platform::Application(IndenterAppName) {}

bool IndenterApp::InitInstance() {
  SetDialogBkColor(LightGrey, Black);
  LoadSettings(*this);
  SaveSettings();  // every key reaches the profile at once
  return true;
}

int IndenterApp::ExitInstance() {
  return platform::Application::ExitInstance();
}

int16_t IndenterApp::SaveSettings() {
  WriteSettings(*this);
  return 1;
}

IndenterApp& TheIndenterApp() {
  return *static_cast<IndenterApp*>(platform::CurrentApplication());
}

}  // namespace ornix
