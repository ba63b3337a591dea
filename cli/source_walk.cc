#include "cli/source_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/path_glob.h"

namespace ornix::cli {
namespace {

// The walk below dir, whose path relative to where the walk began is
// relative (empty there).
void Walk(const std::string& dir, const std::string& relative,
          const std::vector<std::string>& excludes, std::vector<std::string>* files,
          std::vector<std::string>* errors) {
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) {
    errors->push_back("cannot read '" + dir + "': " + std::strerror(errno));
    return;
  }
  std::vector<std::string> names;
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(handle);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string path = dir == "/" ? "/" + name : dir + "/" + name;
    std::string below = relative.empty() ? name : relative + "/" + name;
    if (std::any_of(excludes.begin(), excludes.end(),
                    [&](const std::string& glob) { return GlobMatches(glob, below); }))
      continue;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;  // vanished since the listing
    if (S_ISDIR(info.st_mode)) {
      Walk(path, below, excludes, files, errors);
    } else if (S_ISREG(info.st_mode) && name.size() > 2 &&
               (name.ends_with(".c") || name.ends_with(".h"))) {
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
