/*
 * Sets the dialog colours, then loads and saves the settings, handing the application object
 * itself to both calls.
 */
#include "host/indenter_app.h"

#include "config/settings.h"

namespace ornix {
namespace {
constexpr const char* AppName = "ornix.dll";
constexpr uint32_t DialogBackground = 0xC0C0C0;  // light grey
constexpr uint32_t DialogText = 0x000000;        // black
}  // namespace

IndenterApp::IndenterApp() : platform::Application(AppName) {}

bool IndenterApp::InitInstance() {
  SetDialogBkColor(DialogBackground, DialogText);
  // Must precede the save, which would otherwise overwrite the profile with the values in memory.
  LoadSettings(*this);
  SaveSettings();  // every key reaches the profile at once
  return true;
}

int IndenterApp::ExitInstance() { return platform::Application::ExitInstance(); }

int16_t IndenterApp::SaveSettings() {
  WriteSettings(*this);
  return 1;
}

IndenterApp& TheIndenterApp() {
  // The cast is unchecked, so the current application must be an IndenterApp.
  return *static_cast<IndenterApp*>(platform::CurrentApplication());
}

}  // namespace ornix
