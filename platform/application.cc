/*
 * Holds a module's application object and its integer settings. RunLibraryEntry has to come first:
 * it builds the profile path, which is empty until then, and calls InitInstance. Both profile
 * calls work on that path and go through NoticeProfileType, which reports an unsuitable profile
 * once per object.
 */
#include "platform/application.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "platform/file_output.h"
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
  // An object constructed later has taken over the pointer, and destroying the earlier one must
  // not clear it.
  if (theApplication == this) theApplication = nullptr;
}

bool Application::InitInstance() {
  return true;
}
int Application::ExitInstance() {
  return 0;
}

void Application::NoticeProfileType() {
  if (profileTypeNoticed_) return;
  struct stat info;
  // A missing profile is no fault; the flag stays unset, so later accesses look again.
  if (stat(profilePath_.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return;
  profileTypeNoticed_ = true;
  WriteAll(STDERR_FILENO, "ornix: profile '" + profilePath_ +
                              "' is not a regular file: the defaults apply, it is not written\n");
}

int Application::GetProfileInt(const char* section, const char* key, int defaultValue) {
  NoticeProfileType();
  return GetPrivateProfileInt(section, key, defaultValue, profilePath_);
}

bool Application::WriteProfileInt(const char* section, const char* key, int value) {
  NoticeProfileType();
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
  // Cuts at the first dot, not the last: "/usr/lib/pad.so.2" gives "pad", hence "pad.INI".
  if (size_t dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  // Set before InitInstance, so that an override can already read the profile.
  profilePath_ = ProfileDirectory() + "/" + std::string(name) + ProfileExtension;
  if (InitInstance()) return true;
  ExitInstance();
  return false;
}

Application* CurrentApplication() {
  return theApplication;
}

}  // namespace ornix::platform
