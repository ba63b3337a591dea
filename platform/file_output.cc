#include "platform/file_output.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace ornix::platform {
namespace {

// The pieces one writev is handed at most (the system takes up to IOV_MAX).
constexpr size_t MaxPiecesAtOnce = 16;

// The temporary files being written, for the signal handler: a path is
// whole before its place is marked held and is not touched while it is. A
// batch holds at most ReplaceBatch::MaxFiles at once, and a single
// replacement one more.
constexpr size_t MaxTemporaryPath = PATH_MAX + 64;
constexpr size_t MaxHeld = ReplaceBatch::MaxFiles + 1;
struct HeldTemporary {
  std::atomic<bool> held{false};
  char path[MaxTemporaryPath];
};
HeldTemporary heldTemporaries[MaxHeld];
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

// The place path is held in, or -1 with errno set when none is free or the
// path is too long (for open() as well).
int HoldTemporary(const std::string& path) {
  if (path.size() >= MaxTemporaryPath) {
    errno = ENAMETOOLONG;
    return -1;
  }
  for (size_t i = 0; i < MaxHeld; ++i) {
    HeldTemporary& place = heldTemporaries[i];
    if (place.held.load()) continue;
    std::memcpy(place.path, path.c_str(), path.size() + 1);
    place.held.store(true);
    return static_cast<int>(i);
  }
  errno = EMFILE;
  return -1;
}

void ReleaseTemporary(int hold) {
  if (hold >= 0) heldTemporaries[hold].held.store(false);
}

// Only async-signal-safe calls: unlink, sigaction, raise. The signal is
// blocked while this runs, so the raised one ends the process as soon as
// this returns, by the default action, as if there were no handler.
void RemoveHeldTemporaries() {
  for (HeldTemporary& place : heldTemporaries)
    if (place.held.load()) unlink(place.path);
}

void RemoveTemporaryAndEnd(int signal) {
  int savedErrno = errno;
  RemoveHeldTemporaries();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
  errno = savedErrno;
}

// A crash (a fault, an abort) while rewrites wait in a batch would leave
// them beside their files; the action these signals had before (the
// default, or a sanitizer's report) is kept to be handed on to.
constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction beforeFault[std::size(FaultSignals)];

// Only async-signal-safe calls, as above. A fault comes again when this
// returns, now to the action it had before; a signal sent (an abort, a
// kill) does not, so it is raised again, to be delivered the same way once
// this returns.
void RemoveTemporariesAndFail(int signal, siginfo_t* info, void*) {
  int savedErrno = errno;
  RemoveHeldTemporaries();
  for (size_t i = 0; i < std::size(FaultSignals); ++i)
    if (FaultSignals[i] == signal) sigaction(signal, &beforeFault[i], nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signal);
  errno = savedErrno;
}

constexpr int MaxLinkHops = 40;  // as the system's own limit (ELOOP)

// The file a rewrite of path replaces: path itself, or, when path is a
// symbolic link, the file the chain of links ends at (which may not exist
// yet), so that the link stays a link. *info is that file's status when it
// exists, and *exists says whether it does. False with errno set when the
// chain loops or the file cannot be looked at.
bool ResolveTarget(const std::string& path, std::string* target, struct stat* info, bool* exists) {
  std::string at = path;
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    if (lstat(at.c_str(), info) != 0) {
      if (errno != ENOENT) return false;
      *target = at;
      *exists = false;
      return true;
    }
    if (!S_ISLNK(info->st_mode)) {
      *target = at;
      *exists = true;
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

// This process's id, for the temporaries' names, asked of the system once
// and again in a forked copy (a worker), whose names must differ from its
// parent's. Without the fork hook it is asked every time.
std::atomic<pid_t> knownProcessId{0};  // 0: not asked since the last fork
void ForgetProcessId() {
  knownProcessId.store(0);
}
pid_t ProcessId() {
  static const bool hooked = pthread_atfork(nullptr, nullptr, ForgetProcessId) == 0;
  pid_t id = knownProcessId.load();
  if (id != 0 && hooked) return id;
  id = getpid();
  knownProcessId.store(id);
  return id;
}

// The user new files belong to, asked once: nothing here changes it.
uid_t EffectiveUser() {
  static const uid_t user = geteuid();
  return user;
}

// The permissions a temporary is made with. It may be read by whoever can
// open it while it is being written, so it gives no one more than the file
// it replaces gives them: when this user owns that file, its permissions
// with the group's cut down to what everyone else may do (the temporary's
// group is this user's, or its folder's, until the file's is given), which
// for the usual modes (0644, 0755) is the mode itself, so that nothing
// need be changed afterwards; for a file of another owner, this user
// alone. Never a set-ID bit: those come once the contents are whole.
mode_t CreationMode(bool exists, const struct stat& replaced, mode_t mode) {
  const mode_t permissions = mode & 0777;
  if (!exists) return permissions;
  if (replaced.st_uid != EffectiveUser()) return 0600;
  const mode_t others = permissions & 07;
  return (permissions & 0707) | (permissions & (others << 3));
}

// The cause of a file of a batch whose other file could not be flushed,
// before that file's cause and ")".
constexpr const char* FlushedWithAFailure =
    "not replaced, as another file rewritten with it could not be flushed to the disk (";

// Whether the file system of entry i is better flushed whole than file by
// file: when it holds another file of the batch, and passes a flush of the
// whole on to where the data is kept (a FUSE server is sent a file's flush
// only).
constexpr long FuseMagic = 0x65735546;
template <typename Entries>
bool FlushWhole(const Entries& entries, size_t i) {
  bool another = false;
  for (size_t j = i + 1; j < entries.size() && !another; ++j)
    another = entries[j].device == entries[i].device;
  struct statfs system;
  return another && fstatfs(entries[i].fd, &system) == 0 && system.f_type != FuseMagic;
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

bool WritePieces(int fd, std::span<const std::string_view> pieces) {
  iovec vectors[MaxPiecesAtOnce];
  while (!pieces.empty()) {
    if (pieces.front().empty()) {
      pieces = pieces.subspan(1);
      continue;
    }
    size_t count = 0;
    for (; count < pieces.size() && count < MaxPiecesAtOnce; ++count)
      vectors[count] = {const_cast<char*>(pieces[count].data()), pieces[count].size()};
    ssize_t n = writev(fd, vectors, static_cast<int>(count));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    // Past what went out: whole pieces, then the rest of one written in part.
    auto written = static_cast<size_t>(n);
    while (written >= pieces.front().size()) {
      written -= pieces.front().size();
      pieces = pieces.subspan(1);
      if (pieces.empty()) return true;
    }
    if (written > 0) {
      std::string_view rest = pieces.front().substr(written);
      if (!WriteAll(fd, rest)) return false;
      pieces = pieces.subspan(1);
    }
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
  for (size_t i = 0; i < std::size(FaultSignals); ++i) {
    struct sigaction action {};
    if (sigaction(FaultSignals[i], nullptr, &beforeFault[i]) != 0 ||
        beforeFault[i].sa_handler == SIG_IGN)
      continue;
    action.sa_sigaction = RemoveTemporariesAndFail;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(FaultSignals[i], &action, nullptr);
  }
}

ReplaceBatch::~ReplaceBatch() {
  for (Entry& entry : entries_) Discard(entry);
}

void ReplaceBatch::Discard(Entry& entry) {
  if (entry.fd >= 0) close(entry.fd);
  entry.fd = -1;
  unlink(entry.temporary.c_str());
  ReleaseTemporary(entry.hold);
  entry.hold = -1;
}

bool ReplaceBatch::Add(const std::string& path, std::string_view contents,
                       const ReplaceOptions& options, std::string* cause) {
  return Add(
      path, [contents](int fd) { return WriteAll(fd, contents); }, options, cause);
}

bool ReplaceBatch::Add(const std::string& path, const ContentsWriter& write,
                       const ReplaceOptions& options, std::string* cause) {
  static std::atomic<unsigned> counter{0};
  auto fail = [&](int error) {
    *cause = std::strerror(error);
    return false;
  };
  Entry entry;
  struct stat replaced;
  bool exists = false;
  if (!ResolveTarget(path, &entry.target, &replaced, &exists)) return fail(errno);
  if (!exists && !options.createMissing) return fail(ENOENT);
  mode_t mode = exists ? replaced.st_mode & 07777 : options.newFileMode;
  if (options.expected != nullptr) {
    entry.checked = true;
    entry.expected = *options.expected;
  }
  // Built by appending: "literal" + std::string draws a false -Wrestrict
  // from GCC 12 at -O3.
  entry.temporary = entry.target;
  entry.temporary += ".ornix.";
  entry.temporary += std::to_string(ProcessId());
  entry.temporary += '.';
  entry.temporary += std::to_string(counter.fetch_add(1));
  entry.temporary += ".tmp";
  entry.hold = HoldTemporary(entry.temporary);
  if (entry.hold < 0) return fail(errno);
  entry.fd = open(entry.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  CreationMode(exists, replaced, mode));
  if (entry.fd < 0) {
    int saved = errno;
    ReleaseTemporary(entry.hold);
    return fail(saved);
  }
  struct stat written;
  if (!write(entry.fd) || fstat(entry.fd, &written) != 0) {
    int saved = errno;
    Discard(entry);
    return fail(saved);
  }
  // Owner and group as far as this user may give them away (root always;
  // anyone else the group, when a member of it), when the new file did not
  // get them by itself. The mode comes after, as a change of owner may
  // clear its set-ID bits; it is set only when the file was not made with
  // it (an umask, a set-ID bit, a group that may do more than others).
  bool given = false;
  if (exists && (written.st_uid != replaced.st_uid || written.st_gid != replaced.st_gid)) {
    KeepOwner(entry.fd, replaced);
    given = true;
  }
  if ((given || (written.st_mode & 07777) != mode) && fchmod(entry.fd, mode) != 0) {
    int saved = errno;
    Discard(entry);
    return fail(saved);
  }
  entry.device = written.st_dev;
  bytes_ += static_cast<size_t>(written.st_size);
  entries_.push_back(std::move(entry));
  return true;
}

std::vector<std::string> ReplaceBatch::Commit() {
  std::vector<std::string> causes(entries_.size());
  // Every temporary on the disk before the first rename: a crash after it
  // finds each file replaced whole or not at all.
  std::string flushFailed;
  auto failed = [&](size_t i, int error) {
    if (!flushFailed.empty()) return;
    causes[i] = std::strerror(error);
    flushFailed = causes[i];
  };
  std::vector<dev_t> flushed;  // the file systems flushed whole
  for (size_t i = 0; i < entries_.size() && flushFailed.empty(); ++i) {
    Entry& entry = entries_[i];
    if (std::find(flushed.begin(), flushed.end(), entry.device) != flushed.end()) continue;
    if (FlushWhole(entries_, i)) {
      // One flush of its file system, which the kernel's own writeback
      // serves, in place of a flush and a wait for each file. This entry
      // was opened first of those on it, so a failure to write any of them
      // is reported here.
      flushed.push_back(entry.device);
      if (syncfs(entry.fd) != 0) failed(i, errno);
    } else if (fsync(entry.fd) != 0) {
      failed(i, errno);
    }
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (close(entry.fd) != 0) failed(i, errno);
    entry.fd = -1;
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (!flushFailed.empty()) {
      if (causes[i].empty()) {
        causes[i] = FlushedWithAFailure;
        causes[i] += flushFailed;
        causes[i] += ')';
      }
      Discard(entry);
      continue;
    }
    // What another program wrote while the new contents were being made
    // must not be lost: checked as late as can be, just before the rename.
    struct stat now;
    if (entry.checked &&
        (stat(entry.target.c_str(), &now) != 0 || !SameFile(IdentityOf(now), entry.expected))) {
      causes[i] = ChangedSinceReadCause;
      Discard(entry);
      continue;
    }
    if (rename(entry.temporary.c_str(), entry.target.c_str()) != 0) {
      causes[i] = std::strerror(errno);
      Discard(entry);
      continue;
    }
    ReleaseTemporary(entry.hold);
  }
  entries_.clear();
  bytes_ = 0;
  return causes;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const ReplaceOptions& options, std::string* cause) {
  return ReplaceFileAtomically(
      path, [contents](int fd) { return WriteAll(fd, contents); }, options, cause);
}

bool ReplaceFileAtomically(const std::string& path, const ContentsWriter& write,
                           const ReplaceOptions& options, std::string* cause) {
  ReplaceBatch batch;
  if (!batch.Add(path, write, options, cause)) return false;
  std::vector<std::string> causes = batch.Commit();
  if (causes[0].empty()) return true;
  *cause = causes[0];
  return false;
}

}  // namespace ornix::platform
