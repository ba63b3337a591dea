#include "platform/application.h"

#include <string_view>

#include "platform/profile.h"

namespace ornix::platform {
namespace {
Application* theApplication = nullptr;
constexpr const char* ProfileExtension = ".INI";
}  // namespace

Application::Application(const char* appName) : appName_(appName) {
  theApplication = this;
}

Application::~Application() {
  if (theApplication == this) theApplication = nullptr;
}

bool Application::InitInstance() {
  return true;
}
int Application::ExitInstance() {
  return 0;
}

int Application::GetProfileInt(const char* section, const char* key, int defaultValue) {
  return GetPrivateProfileInt(section, key, defaultValue, profilePath_);
}

bool Application::WriteProfileInt(const char* section, const char* key, int value) {
  std::string text = std::to_string(value);
  return WritePrivateProfileString(section, key, text.c_str(), profilePath_);
}

void Application::SetDialogBkColor(uint32_t background, uint32_t text) {
  dialogBackground_ = background;
  dialogText_ = text;
}

bool Application::RunLibraryEntry(const std::string& moduleFile) {
  std::string_view name = moduleFile;
  if (size_t slash = name.rfind('/'); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  if (size_t dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  profilePath_ = ProfileDirectory() + "/" + std::string(name) + ProfileExtension;
  if (InitInstance()) return true;
  ExitInstance();
  return false;
}

Application* CurrentApplication() {
  return theApplication;
}

}  // namespace ornix::platform
