#include "platform/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "platform/file_output.h"

namespace ornix::platform {
namespace {

constexpr int ProfileIntMin = INT16_MIN;
constexpr int ProfileIntMax = INT16_MAX;
constexpr size_t ReadChunk = 1 << 12;
constexpr const char* LockSuffix = ".lock";

// Function-local: start-up writes the profile while the module's static
// objects are still being constructed.
std::string& LastWriteError() {
  static std::string message;
  return message;
}

// One line of the file, without its line break.
struct ProfileLine {
  std::string_view text;
  size_t start;  // offset of the line in the file
  size_t end;    // offset just past its line break
};

std::vector<ProfileLine> SplitLines(std::string_view file) {
  std::vector<ProfileLine> lines;
  size_t start = 0;
  while (start < file.size()) {
    size_t newline = file.find('\n', start);
    size_t end = newline == std::string_view::npos ? file.size() : newline + 1;
    size_t textEnd = newline == std::string_view::npos ? file.size() : newline;
    lines.push_back({file.substr(start, textEnd - start), start, end});
    start = end;
  }
  return lines;
}

// The section name of a "[name]" line, or nullopt-like empty with false.
bool SectionName(std::string_view line, std::string_view* name) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return false;
  size_t close = line.find(']');
  if (close == std::string_view::npos) return false;
  *name = Trim(line.substr(1, close - 1));
  return true;
}

// The key of a "key=value" line; false for comments and other lines.
bool KeyOf(std::string_view line, std::string_view* key, std::string_view* value) {
  std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return false;
  size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return false;
  *key = Trim(trimmed.substr(0, equals));
  *value = Trim(trimmed.substr(equals + 1));
  return true;
}

enum class ProfileFile { Missing, Regular, NotRegular, Unreadable };

// Reads the profile whole. Only a regular file is read (a symbolic link is
// followed): the type is checked on the opened file, and the open does not
// wait, so a FIFO put in its place can never hang a start.
ProfileFile ReadProfile(const std::string& fileName, std::string* contents, int* error) {
  contents->clear();
  int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = errno;
    if (errno == ENOENT) return ProfileFile::Missing;
    struct stat info;
    if (errno != EACCES && stat(fileName.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
      return ProfileFile::NotRegular;
    return ProfileFile::Unreadable;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return ProfileFile::NotRegular;
  }
  char chunk[ReadChunk];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = errno;
      close(fd);
      return ProfileFile::Unreadable;
    }
    contents->append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return ProfileFile::Regular;
}

// Where a key's line lies, or where a missing key or section would go.
struct KeyPlace {
  bool sectionFound = false;
  bool keyFound = false;
  size_t keyStart = 0, keyEnd = 0;  // the key's line, with its line break
  size_t insertAt = 0;              // after the section's last non-blank line
  std::string_view value;
  bool lineHasCr = false;
};

KeyPlace FindKey(std::string_view file, std::string_view section, std::string_view key) {
  KeyPlace place;
  bool inSection = false;
  for (const ProfileLine& line : SplitLines(file)) {
    std::string_view name;
    if (SectionName(line.text, &name)) {
      if (inSection) break;  // the section ended; a later duplicate is ignored
      inSection = EqualNoCase(name, section);
      if (inSection) {
        place.sectionFound = true;
        place.insertAt = line.end;
      }
      continue;
    }
    if (!inSection) continue;
    if (!Trim(line.text).empty()) place.insertAt = line.end;
    std::string_view lineKey, value;
    if (!place.keyFound && KeyOf(line.text, &lineKey, &value) && EqualNoCase(lineKey, key)) {
      place.keyFound = true;
      place.keyStart = line.start;
      place.keyEnd = line.end;
      place.value = value;
      place.lineHasCr = !line.text.empty() && line.text.back() == '\r';
    }
  }
  return place;
}

// Makes path and each missing folder above it. Each prefix that ends at a
// slash (or at the end) is made in turn; runs of slashes need no care.
bool MakeDirectories(const std::string& path, std::string* error) {
  size_t end = 0;
  while (end < path.size()) {
    end = path.find('/', path.find_first_not_of('/', end));
    if (end == std::string::npos) end = path.size();
    const std::string prefix = path.substr(0, end);
    if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
      *error = std::strerror(errno);
      return false;
    }
    struct stat info;
    if (stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      *error = std::strerror(ENOTDIR);
      return false;
    }
  }
  return true;
}

std::string DirectoryOf(const std::string& fileName) {
  size_t slash = fileName.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return fileName.substr(0, slash);
}

// Readers see the old profile or the new, never half of one.
bool ReplaceFile(const std::string& fileName, const std::string& contents, std::string* error) {
  if (!MakeDirectories(DirectoryOf(fileName), error)) return false;
  return ReplaceFileAtomically(fileName, contents, {.createMissing = true}, error);
}

// The profile locks this process holds: lock file name -> its descriptor
// and how many ProfileLocks share it.
struct HeldLock {
  int fd;
  int depth;
};
std::map<std::string, HeldLock>& HeldLocks() {
  static std::map<std::string, HeldLock> held;
  return held;
}

}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

ProfileLock::ProfileLock(const std::string& fileName) : lockName_(fileName + LockSuffix) {
  auto held = HeldLocks().find(lockName_);
  if (held != HeldLocks().end()) {
    ++held->second.depth;
    return;
  }
  // The lock file is made where the profile will be; without it (a folder
  // that cannot be made or written) the profile's write fails as well, and
  // nothing is locked.
  std::string ignored;
  if (!MakeDirectories(DirectoryOf(fileName), &ignored)) return;
  int fd = open(lockName_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return;
  struct stat info;
  bool locked = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  while (locked && flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) locked = false;
  if (!locked) {
    close(fd);
    return;
  }
  HeldLocks()[lockName_] = {fd, 1};
}

ProfileLock::~ProfileLock() {
  auto held = HeldLocks().find(lockName_);
  if (held == HeldLocks().end() || --held->second.depth > 0) return;
  close(held->second.fd);  // and with it the lock
  HeldLocks().erase(held);
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                         const std::string& fileName) {
  std::string file;
  int error = 0;
  if (ReadProfile(fileName, &file, &error) != ProfileFile::Regular) return defaultValue;
  KeyPlace place = FindKey(file, section, key);
  if (!place.keyFound) return defaultValue;
  std::string_view value = place.value;
  bool negative = !value.empty() && value.front() == '-';
  if (negative) value.remove_prefix(1);
  if (value.empty() || value.front() < '0' || value.front() > '9') return defaultValue;
  long long number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
    if (number > ProfileIntMax + 1LL) number = ProfileIntMax + 1LL;  // saturate
  }
  if (negative) number = -number;
  if (number < ProfileIntMin) number = ProfileIntMin;
  if (number > ProfileIntMax) number = ProfileIntMax;
  return static_cast<int>(number);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& fileName) {
  std::string file;
  int error = 0;
  ProfileFile found = ReadProfile(fileName, &file, &error);
  // Only a missing file is written anew: one that cannot be read would be
  // lost, and one that is not a file is not the profile's to replace.
  if (found == ProfileFile::NotRegular) error = 0;
  if (found == ProfileFile::NotRegular || found == ProfileFile::Unreadable) {
    LastWriteError() = "cannot write profile '" + fileName +
                       "': " + (error != 0 ? std::strerror(error) : "not a regular file");
    return false;
  }
  KeyPlace place = FindKey(file, section, key);
  std::string updated;
  if (place.keyFound) {
    std::string line = std::string(key) + "=" + value + (place.lineHasCr ? "\r\n" : "\n");
    if (place.keyEnd == file.size() && file.back() != '\n')
      line.resize(line.size() - 1 - place.lineHasCr);
    updated = file.substr(0, place.keyStart) + line + file.substr(place.keyEnd);
  } else if (place.sectionFound) {
    std::string prefix = file.substr(0, place.insertAt);
    if (!prefix.empty() && prefix.back() != '\n') prefix += '\n';
    updated = prefix + key + "=" + value + "\n" + file.substr(place.insertAt);
  } else {
    updated = file;
    if (!updated.empty() && updated.back() != '\n') updated += '\n';
    updated += std::string("[") + section + "]\n" + key + "=" + value + "\n";
  }
  // A start over a complete profile finds nothing to change: the file is
  // not touched, not even its time.
  if (found == ProfileFile::Regular && updated == file) return true;
  std::string cause;
  if (!ReplaceFile(fileName, updated, &cause)) {
    LastWriteError() = "cannot write profile '" + fileName + "': " + cause;
    return false;
  }
  return true;
}

const std::string& LastProfileWriteError() {
  return LastWriteError();
}
void ClearProfileWriteError() {
  LastWriteError().clear();
}

std::string ProfileDirectory() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  std::string base = home != nullptr && home[0] != '\0' ? home : "/";
  if (base.size() > 1 && base.back() == '/') base.pop_back();
  return (base == "/" ? "" : base) + "/.config";
}

}  // namespace ornix::platform
