// Private-profile access over an INI text file. Section and key names match
// without regard to letter case; every byte the write does not replace stays.
#pragma once

#include <string>
#include <string_view>

namespace ornix::platform {

// Whether two names are the same but for the letter case of A to Z, as the
// profile's section and key names are matched.
bool EqualNoCase(std::string_view a, std::string_view b);

// A line of the profile without its leading blanks and its trailing blanks
// and carriage return, as names and values are read.
std::string_view Trim(std::string_view text);

// The key's leading integer (optional blanks, an optional minus sign, decimal
// digits), clamped to the 16-bit range; defaultValue when the file, section
// or key is missing or the value holds no digits. A file that is not a
// regular one (a FIFO, a folder) counts as missing and is never waited on.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                         const std::string& fileName);

// Replaces the key's line in place, appends a missing key at the end of its
// section and a missing section at the end of the file. The file is replaced
// atomically, and only when its bytes change. A missing file is made; one
// that cannot be read, or is not a regular file, is left alone. Returns
// false on failure and records the failure's message for
// LastProfileWriteError.
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& fileName);

// Holds the advisory lock of the profile file fileName from construction to
// destruction, so that what one process reads and writes back is not
// interleaved with another's. The lock is on a file beside the profile,
// fileName + ".lock", made when missing and left in place: every write
// replaces the profile itself. A process holds one lock a profile: nested
// ProfileLocks share the outermost. When the lock file cannot be made,
// nothing is locked (the profile cannot be written there either).
class ProfileLock {
 public:
  explicit ProfileLock(const std::string& fileName);
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

 private:
  std::string lockName_;
};

// The message of the last failed profile write, empty when none failed.
const std::string& LastProfileWriteError();
void ClearProfileWriteError();

// The platform's directory for profile files: $XDG_CONFIG_HOME, or
// $HOME/.config when that is unset, empty or not absolute.
std::string ProfileDirectory();

}  // namespace ornix::platform
