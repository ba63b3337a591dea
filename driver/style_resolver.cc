/*
 * Finds the settings that apply to a path and says where they came from. SetOptions keeps the
 * --set overrides and the values of --style; Resolve then answers from those, or climbs from the
 * path's directory to the nearest project file, or falls back to the user profile, and lays the
 * overrides on last. What the climb found, the files read and the current directory are remembered
 * until Forget. Stamp makes the same climb but asks the file system anew, so its text can change
 * while Resolve still answers from memory.
 */
#include "driver/style_resolver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "driver/presets.h"
#include "platform/profile.h"

namespace ornix::driver {
namespace {

constexpr const char* ProfileFileName = "ornix.INI";

// The absolute, lexically normal directory where the lookup for path
// starts; a relative path is taken from cwd (none known: as it stands).
std::string StartDirectory(const std::string& path, bool isDirectory, const std::string& cwd) {
  std::filesystem::path whole(path.empty() ? "." : path);
  if (whole.is_relative() && !cwd.empty()) whole = std::filesystem::path(cwd) / whole;
  // Done on the text alone: with cwd "/w", "src/../lib/x.c" becomes "/w/lib/x.c" and its lookup
  // starts in "/w/lib".
  whole = whole.lexically_normal();
  if (!whole.has_filename()) whole = whole.parent_path();  // "a/b/" is "a/b"
  std::string dir = isDirectory ? whole.string() : whole.parent_path().string();
  return dir.empty() ? "/" : dir;
}

// "/a/b" gives "/a" and "/a" gives "/". The root is its own parent, so a loop that climbs with
// this must stop at "/" itself.
std::string Parent(const std::string& dir) {
  size_t slash = dir.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : dir.substr(0, slash);
}

std::string InDirectory(const std::string& dir, const char* name) {
  return dir == "/" ? std::string("/") + name : dir + "/" + name;
}

// One file's identity for a stamp: inode, size and modification time, or
// "-" when it is not there.
std::string Identity(const std::string& path) {
  struct stat info;
  // stat follows a link, so a change in its target shows. For a dangling link lstat still gives
  // the link's own identity, which makes it count as present, as it does in ProjectFileFor.
  if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0) return path + " -\n";
  return path + " " + std::to_string(info.st_ino) + " " + std::to_string(info.st_size) + " " +
         std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + "\n";
}

}  // namespace

std::string UserProfilePath() {
  return platform::ProfileDirectory() + "/" + ProfileFileName;
}

bool StyleNamesFile(const std::string& value) {
  return value.find('/') != std::string::npos || value.ends_with(".ini");
}

StyleResolver::StyleResolver(std::string profilePath) : profilePath_(std::move(profilePath)) {}

bool StyleResolver::SetOptions(const StyleOptions& options, std::string* error) {
  overrides_.clear();
  overridesText_.clear();
  for (const std::string& text : options.sets) {
    SettingOverride setting;
    if (!ParseSetOption(text, &setting, error)) return false;
    overrides_.push_back(setting);
    // IndentLevel=2 and then UseTabs=0 build " with --set IndentLevel=2 UseTabs=0", with the keys
    // spelled as in StyleKeys.
    overridesText_ += std::string(overridesText_.empty() ? " with --set " : " ") +
                      StyleKeys[setting.key].name + "=" + std::to_string(setting.value);
  }
  haveStyle_ = !options.style.empty();
  if (!haveStyle_) return true;
  const std::string& value = options.style;
  auto unknown = [&] {
    *error = "--style '" + value +
             "': no preset or readable file of that name (presets: " + PresetNames() + ")";
    return false;
  };
  // A bare word is looked up among the presets only; a file of that name in the current directory
  // needs a "/" in the value, as in "./mystyle".
  if (!StyleNamesFile(value)) {
    const Preset* preset = FindPreset(value);
    if (preset == nullptr) return unknown();
    styleValues_ = preset->values;
    styleOrigin_ = std::string("preset ") + preset->name;
    return true;
  }
  struct stat info;
  // Checked first so that a missing file gets the message listing the presets, while one that
  // exists but cannot be used keeps the error from ReadProjectFile.
  if (stat(value.c_str(), &info) != 0) return unknown();
  if (!ReadProjectFile(value, &styleValues_, error)) return false;
  styleOrigin_ = value;
  return true;
}

bool StyleResolver::ProjectFileFor(const std::string& start, std::string* project,
                                   std::string* error) {
  std::vector<std::string> passed;
  std::string found;
  for (std::string dir = start;; dir = Parent(dir)) {
    // An empty string here is an answer too: an earlier climb reached "/" from this directory and
    // found nothing.
    if (auto known = projectForDir_.find(dir); known != projectForDir_.end()) {
      found = known->second;
      break;
    }
    passed.push_back(dir);
    // Anything of that name is the project file, a dangling link too: what
    // cannot be read is an error, never passed over.
    std::string candidate = InDirectory(dir, ProjectFileName);
    struct stat info;
    if (lstat(candidate.c_str(), &info) == 0) {
      found = candidate;
      break;
    }
    // These two errors mean that nothing of that name is here, so the climb goes on. Another one,
    // such as a denied permission, ends the lookup before anything is remembered.
    if (errno != ENOENT && errno != ENOTDIR) {
      *error = "cannot read '" + candidate + "': " + std::strerror(errno);
      return false;
    }
    if (dir == "/") break;
  }
  // Every directory climbed through shares the answer. If the file is in "/a", a start at "/a/b/c"
  // records "/a/b/c", "/a/b" and "/a", and a later start at "/a/b/d" stops at "/a/b".
  for (const std::string& dir : passed) projectForDir_[dir] = found;
  *project = found;
  return true;
}

const StyleResolver::Read& StyleResolver::ReadOnce(const std::string& projectPath) {
  auto it = reads_.find(projectPath);
  if (it != reads_.end()) return it->second;
  Read read;
  read.ok = ReadProjectFile(projectPath, &read.values, &read.error);
  // A failed read is kept with its error, so a faulty file reports the same for each source under
  // it. The returned reference survives later insertions, since std::map does not move its
  // elements, but not Forget.
  return reads_.emplace(projectPath, std::move(read)).first->second;
}

void StyleResolver::ApplyOverrides(ResolvedStyle* resolved) const {
  // Written in command-line order, so of two values for one key the later stays.
  for (const SettingOverride& setting : overrides_) resolved->values[setting.key] = setting.value;
  resolved->origin += overridesText_;
}

bool StyleResolver::Resolve(const std::string& path, bool isDirectory, ResolvedStyle* resolved,
                            std::string* error) {
  if (haveStyle_) {
    resolved->values = styleValues_;
    resolved->origin = styleOrigin_;
    ApplyOverrides(resolved);
    return true;
  }
  std::string project;
  if (!ProjectFileFor(LookupStart(path, isDirectory), &project, error)) return false;
  if (!project.empty()) {
    const Read& read = ReadOnce(project);
    if (!read.ok) {
      *error = read.error;
      return false;
    }
    resolved->values = read.values;
    resolved->origin = project;
  } else {
    // Read when a path without a project file first needs it, then kept for the others until
    // Forget.
    if (!profileRead_) {
      for (int key = 0; key < StyleValueCount; ++key)
        profileValues_[key] = static_cast<int16_t>(platform::GetPrivateProfileInt(
            StyleSection, StyleKeys[key].name, StyleKeys[key].libraryDefault, profilePath_));
      profileRead_ = true;
    }
    resolved->values = profileValues_;
    resolved->origin = "the user profile " + profilePath_;
  }
  ApplyOverrides(resolved);
  return true;
}

bool StyleResolver::ResolveSource(const std::string& file, const std::string& assumeFilename,
                                  ResolvedStyle* resolved, std::string* error) {
  if (file != "-") return Resolve(file, false, resolved, error);
  // Passed as a directory so that the climb begins in the current directory; taken as a file, "."
  // would begin one level above.
  if (assumeFilename.empty()) return Resolve(".", true, resolved, error);
  return Resolve(assumeFilename, false, resolved, error);
}

std::string StyleResolver::Stamp(const std::string& path, bool isDirectory) const {
  if (haveStyle_) return styleOrigin_;  // read once, when the options were set
  std::string stamp;
  for (std::string dir = StartDirectory(path, isDirectory, CurrentDirectory());;
       dir = Parent(dir)) {
    std::string candidate = InDirectory(dir, ProjectFileName);
    std::string identity = Identity(candidate);
    stamp += identity;
    // The first project file present hides those above it and the user profile, so they stay out
    // of the stamp. The absent ones below it are in, because one appearing there would take over.
    if (!identity.ends_with(" -\n")) return stamp;
    if (dir == "/") break;
  }
  return stamp + Identity(profilePath_);
}

std::string StyleResolver::LookupStart(const std::string& path, bool isDirectory) {
  if (isDirectory) return StartDirectory(path, true, CurrentDirectory());
  // For a file with a plain name (not "." or ".."), only the text before
  // it decides where its lookup starts.
  const size_t slash = path.rfind('/');
  const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view name = std::string_view(path).substr(nameAt);
  // With cwd "/w", "src/a.c" starts in "/w/src" but "src/." taken as a file starts in "/w", so
  // such names neither use nor replace the remembered start.
  const bool plain = !name.empty() && name != "." && name != "..";
  const std::string_view folder = std::string_view(path).substr(0, nameAt);
  // The flag is needed because an empty folder is a real value: that of "a.c".
  if (plain && lastStartKnown_ && folder == lastFolder_) return lastStart_;
  std::string start = StartDirectory(path, false, CurrentDirectory());
  if (plain) {
    lastFolder_ = folder;
    lastStart_ = start;
    lastStartKnown_ = true;
  }
  return start;
}

const std::string& StyleResolver::CurrentDirectory() const {
  if (!cwdKnown_) {
    char cwd[PATH_MAX];
    // A failure is remembered as an empty string, and StartDirectory then leaves relative paths as
    // they stand.
    cwd_ = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
    cwdKnown_ = true;
  }
  return cwd_;
}

// The remembered start goes together with the current directory it was built from. The options
// stay, including the values read from a --style file, which only SetOptions reads again.
void StyleResolver::Forget() {
  cwdKnown_ = false;
  lastStartKnown_ = false;
  projectForDir_.clear();
  reads_.clear();
  profileRead_ = false;
}

}  // namespace ornix::driver
