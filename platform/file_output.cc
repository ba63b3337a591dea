#include "platform/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace ornix::platform {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const ReplaceOptions& options, std::string* cause) {
  static std::atomic<unsigned> counter{0};
  auto fail = [&](int error) {
    *cause = std::strerror(error);
    return false;
  };
  std::string target = path;
  mode_t mode = options.newFileMode;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) {
    target = resolved;
    struct stat info;
    if (stat(target.c_str(), &info) != 0) return fail(errno);
    mode = info.st_mode & 07777;
  } else if (errno != ENOENT || !options.createMissing) {
    return fail(errno);
  }
  std::string temporary = target + ".ornix." + std::to_string(getpid()) + "." +
                          std::to_string(counter.fetch_add(1)) + ".tmp";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail(errno);
  if (!WriteAll(fd, contents) || fchmod(fd, mode) != 0 || fsync(fd) != 0) {
    int saved = errno;
    close(fd);
    unlink(temporary.c_str());
    return fail(saved);
  }
  if (close(fd) != 0) {
    int saved = errno;
    unlink(temporary.c_str());
    return fail(saved);
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    int saved = errno;
    unlink(temporary.c_str());
    return fail(saved);
  }
  return true;
}

}  // namespace ornix::platform
