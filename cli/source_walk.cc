#include "cli/source_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "cli/path_glob.h"

namespace ornix::cli {
namespace {

// What a listed name is (DT_DIR, DT_REG, ...), from the listing where the
// file system tells (most do), else from its status, never following a
// link; DT_UNKNOWN when it is neither a folder nor a regular file, or went
// since the listing.
unsigned char EntryType(const std::string& path, unsigned char listed) {
  if (listed != DT_UNKNOWN) return listed;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return DT_UNKNOWN;
  if (S_ISDIR(info.st_mode)) return DT_DIR;
  return S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
}

// The walk below dir, whose path relative to where the walk began is
// relative (empty there).
void Walk(const std::string& dir, const std::string& relative,
          const std::vector<std::string>& excludes, std::vector<std::string>* files,
          std::vector<std::string>* errors) {
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) {
    // A folder below the start that went since it was listed is passed
    // over, as a file that went is.
    if (!relative.empty() && errno == ENOENT) return;
    errors->push_back("cannot read '" + dir + "': " + std::strerror(errno));
    return;
  }
  std::vector<std::pair<std::string, unsigned char>> entries;  // name, type
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") entries.emplace_back(std::move(name), entry->d_type);
  }
  closedir(handle);
  std::sort(entries.begin(), entries.end());
  for (const auto& [name, listed] : entries) {
    std::string path = dir == "/" ? "/" + name : dir + "/" + name;
    std::string below = relative.empty() ? name : relative + "/" + name;
    if (std::any_of(excludes.begin(), excludes.end(),
                    [&](const std::string& glob) { return GlobMatches(glob, below); }))
      continue;
    const bool source = name.size() > 2 && (name.ends_with(".c") || name.ends_with(".h"));
    // Only a folder or a source file needs its type; the listing mostly
    // tells it without a look at the file.
    if (!source && listed != DT_DIR && listed != DT_UNKNOWN) continue;
    const unsigned char type = EntryType(path, listed);
    if (type == DT_DIR) {
      Walk(path, below, excludes, files, errors);
    } else if (type == DT_REG && source) {
      files->push_back(path);
    }
  }
}

}  // namespace

void WalkSources(const std::string& dir, std::vector<std::string>* files,
                 std::vector<std::string>* errors, const std::vector<std::string>& excludes) {
  Walk(dir, "", excludes, files, errors);
}

}  // namespace ornix::cli
