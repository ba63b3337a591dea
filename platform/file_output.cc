#include "platform/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace ornix::platform {
namespace {

// The temporary file being written, for the signal handler: the path is
// whole before temporaryHeld is set and is not touched while it is. A
// process writes one at a time.
constexpr size_t MaxTemporaryPath = PATH_MAX + 64;
char heldTemporary[MaxTemporaryPath];
std::atomic<bool> temporaryHeld{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

void HoldTemporary(const std::string& path) {
  temporaryHeld.store(false);
  if (path.size() >= sizeof heldTemporary) return;  // too long for open() as well
  std::memcpy(heldTemporary, path.c_str(), path.size() + 1);
  temporaryHeld.store(true);
}

void ReleaseTemporary() {
  temporaryHeld.store(false);
}

// Only async-signal-safe calls: unlink, sigaction, raise. The signal is
// blocked while this runs, so the raised one ends the process as soon as
// this returns, by the default action, as if there were no handler.
void RemoveTemporaryAndEnd(int signal) {
  int savedErrno = errno;
  if (temporaryHeld.load()) unlink(heldTemporary);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
  errno = savedErrno;
}

constexpr int MaxLinkHops = 40;  // as the system's own limit (ELOOP)

// Where a missing file at path is to be made: path itself, or, when path is
// a symbolic link to a file that does not exist yet, the file the chain of
// links ends at, so that the link stays a link. False with errno set when
// the chain loops.
bool LinkTarget(const std::string& path, std::string* target) {
  std::string at = path;
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    struct stat info;
    if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *target = at;
      return true;
    }
    char link[PATH_MAX];
    ssize_t n = readlink(at.c_str(), link, sizeof link - 1);
    if (n < 0) return false;
    link[n] = '\0';
    size_t slash = at.rfind('/');
    if (link[0] == '/' || slash == std::string::npos)
      at = link;
    else
      at = at.substr(0, slash + 1) + link;
  }
  errno = ELOOP;
  return false;
}

void KeepOwner(int fd, const struct stat& replaced) {
  if (fchown(fd, replaced.st_uid, replaced.st_gid) == 0) return;
  if (fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) == 0) return;
  // Neither: the file becomes this user's, as any new file would.
}

}  // namespace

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

FileIdentity IdentityOf(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

void RemoveTemporaryFileOnSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
    action = {};
    action.sa_handler = RemoveTemporaryAndEnd;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

bool ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const ReplaceOptions& options, std::string* cause) {
  return ReplaceFileAtomically(
      path, [contents](int fd) { return WriteAll(fd, contents); }, options, cause);
}

bool ReplaceFileAtomically(const std::string& path, const ContentsWriter& write,
                           const ReplaceOptions& options, std::string* cause) {
  static std::atomic<unsigned> counter{0};
  auto fail = [&](int error) {
    *cause = std::strerror(error);
    return false;
  };
  std::string target = path;
  mode_t mode = options.newFileMode;
  std::optional<struct stat> replaced;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) {
    target = resolved;
    struct stat info;
    if (stat(target.c_str(), &info) != 0) return fail(errno);
    mode = info.st_mode & 07777;
    replaced = info;
  } else if (errno != ENOENT || !options.createMissing) {
    return fail(errno);
  } else if (!LinkTarget(path, &target)) {
    return fail(errno);
  }
  std::string temporary = target + ".ornix." + std::to_string(getpid()) + "." +
                          std::to_string(counter.fetch_add(1)) + ".tmp";
  HoldTemporary(temporary);
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    int saved = errno;
    ReleaseTemporary();
    return fail(saved);
  }
  auto discard = [&](int error) {
    unlink(temporary.c_str());
    ReleaseTemporary();
    return fail(error);
  };
  // Owner and group as far as this user may give them away (root always;
  // anyone else the group, when a member of it). The mode comes after, as
  // a change of owner may clear its set-ID bits.
  if (replaced) KeepOwner(fd, *replaced);
  if (!write(fd) || fchmod(fd, mode) != 0 || fsync(fd) != 0) {
    int saved = errno;
    close(fd);
    return discard(saved);
  }
  if (close(fd) != 0) return discard(errno);
  // What another program wrote while the new contents were being made
  // must not be lost: checked as late as can be, just before the rename.
  struct stat now;
  if (options.expected != nullptr &&
      (stat(target.c_str(), &now) != 0 || !SameFile(IdentityOf(now), *options.expected))) {
    unlink(temporary.c_str());
    ReleaseTemporary();
    *cause = ChangedSinceReadCause;
    return false;
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) return discard(errno);
  ReleaseTemporary();
  return true;
}

}  // namespace ornix::platform
