// Writing to a file descriptor, and replacing a file whole so that a reader
// sees the old file or the new, never half of one.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace ornix::platform {

// Writes all of data to fd, going on after interruptions and short writes.
// False with errno set when a write fails or makes no progress.
bool WriteAll(int fd, std::string_view data);

// One version of a file: another program that rewrites it, appends to it
// or puts another file in its place changes at least one of these.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
};
FileIdentity IdentityOf(const struct stat& info);
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// The cause ReplaceFileAtomically gives when the file is no longer the one
// it was told to expect.
constexpr const char* ChangedSinceReadCause = "changed by another program since it was read";

struct ReplaceOptions {
  // A missing file is created with newFileMode; otherwise it is an error.
  bool createMissing = false;
  mode_t newFileMode = 0644;
  // When set, the file must still be this one just before it is replaced;
  // otherwise it is left alone and the cause is ChangedSinceReadCause.
  const FileIdentity* expected = nullptr;
};

// From now on SIGINT, SIGTERM and SIGHUP (those not ignored) first remove
// the temporary file ReplaceFileAtomically is writing, then end the process
// as they would have without this. Forked processes inherit it.
void RemoveTemporaryFileOnSignals();

// Replaces the file at path with contents: written to a temporary file in
// the same directory under a name unique to this process and call, with the
// mode of the file it replaces (and its owner and group as far as this user
// may), flushed to the disk, then renamed over it. The file is replaced, not
// rewritten: other hard links to it keep the old contents. A symbolic link
// is followed: its target is replaced (or made, when missing and asked for)
// and the link stays. On failure the file is untouched, no temporary file
// is left, and *cause holds the system's message.
bool ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const ReplaceOptions& options, std::string* cause);

// Writes the new contents to fd; false with errno set when a write fails.
using ContentsWriter = std::function<bool(int fd)>;

// As above, with the contents written by write, so that they need not be
// one string (a big text goes out from its pieces).
bool ReplaceFileAtomically(const std::string& path, const ContentsWriter& write,
                           const ReplaceOptions& options, std::string* cause);

}  // namespace ornix::platform
