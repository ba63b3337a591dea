// The application-object base a module builds on: start-up and exit
// operations, dialog colours, and integer profile access on a profile file
// named after the module.
#pragma once

#include <cstdint>
#include <string>

namespace ornix::platform {

class Application {
 public:
  explicit Application(const char* appName);
  virtual ~Application();

  // Start-up; false refuses the load.
  virtual bool InitInstance();
  virtual int ExitInstance();

  // Integer profile access on ProfilePath(), section and key as given. A
  // profile that is not a regular file (a FIFO, a folder) is read as none
  // and not written, and the first access says so on standard error.
  int GetProfileInt(const char* section, const char* key, int defaultValue);
  bool WriteProfileInt(const char* section, const char* key, int value);

  void SetDialogBkColor(uint32_t background, uint32_t text);
  uint32_t DialogBackground() const { return dialogBackground_; }
  uint32_t DialogText() const { return dialogText_; }

  const std::string& AppName() const { return appName_; }
  // The profile file: the module's file name without directory and
  // extension, plus ".INI", in ProfileDirectory().
  const std::string& ProfilePath() const { return profilePath_; }

  // The module's load entry: derives the profile name from moduleFile, then
  // runs InitInstance (ExitInstance when it fails). Returns its result.
  bool RunLibraryEntry(const std::string& moduleFile);

 private:
  // Says once that the profile is not a regular file, when it is not.
  void NoticeProfileType();

  std::string appName_;
  std::string profilePath_;
  bool profileTypeNoticed_ = false;
  uint32_t dialogBackground_ = 0xFFFFFF;
  uint32_t dialogText_ = 0x000000;
};

// The module's one application object, once constructed.
Application* CurrentApplication();

}  // namespace ornix::platform
