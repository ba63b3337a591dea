// Writing to a file descriptor, and replacing a file whole so that a reader
// sees the old file or the new, never half of one.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ornix::platform {

// Writes all of data to fd, going on after interruptions and short writes.
// False with errno set when a write fails or makes no progress.
bool WriteAll(int fd, std::string_view data);

// Writes the pieces to fd one after another, as WriteAll would each, but
// in one call where the system takes them all (writev).
bool WritePieces(int fd, std::span<const std::string_view> pieces);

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
// every temporary file this process holds (ReplaceFileAtomically's, a
// ReplaceBatch's), then end the process as they would have without this.
// So do a crash's signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), which
// then go on to the action they had before. Forked processes inherit it.
void RemoveTemporaryFileOnSignals();

// Writes the new contents to fd; false with errno set when a write fails.
using ContentsWriter = std::function<bool(int fd)>;

// Files replaced together. Each rewrite is written to a temporary file beside
// its file when it is added, as ReplaceFileAtomically does; Commit flushes
// every temporary of the batch to the disk before it renames any of them
// over its file, so that after a crash each file is wholly old or wholly
// new. It flushes each file system the batch wrote to once (a file alone on
// its file system, or on one that passes only a file's flush on, by itself),
// which costs far less than a flush and a wait for every file.
class ReplaceBatch {
 public:
  // Bounds on what a batch holds (Full): the files whose rewrites wait
  // unrenamed, and the bytes to flush at once.
  static constexpr size_t MaxFiles = 64;
  static constexpr size_t MaxBytes = size_t{64} << 20;

  ReplaceBatch() = default;
  ReplaceBatch(const ReplaceBatch&) = delete;
  ReplaceBatch& operator=(const ReplaceBatch&) = delete;
  // Removes the temporaries of what was added and not committed.
  ~ReplaceBatch();

  // Writes the rewrite of path (options as for ReplaceFileAtomically). On
  // failure nothing of it is left, *cause holds the system's message, and
  // the batch is as it was.
  bool Add(const std::string& path, std::string_view contents, const ReplaceOptions& options,
           std::string* cause);
  // As above, with the contents written by write, so that they need not be
  // one string (a big text goes out from its pieces).
  bool Add(const std::string& path, const ContentsWriter& write, const ReplaceOptions& options,
           std::string* cause);
  size_t Size() const { return entries_.size(); }
  bool Full() const { return entries_.size() >= MaxFiles || bytes_ >= MaxBytes; }

  // Flushes every temporary, then, in the order added, checks each file
  // against what it was expected to be and renames the temporary over it.
  // The cause of each file, in the order added: empty when it was replaced,
  // else why it was left as it was (its temporary removed). When a flush
  // fails no file is replaced. The batch is empty afterwards.
  std::vector<std::string> Commit();

 private:
  struct Entry {
    std::string target;     // the file to replace (a link's target)
    std::string temporary;  // beside it
    int fd = -1;            // the temporary, open until flushed
    int hold = -1;          // its place among the held temporaries
    dev_t device = 0;       // its file system
    bool checked = false;   // expected holds what the file must still be
    FileIdentity expected;
  };
  void Discard(Entry& entry);
  std::vector<Entry> entries_;
  size_t bytes_ = 0;
};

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

// As above, with the contents written by write.
bool ReplaceFileAtomically(const std::string& path, const ContentsWriter& write,
                           const ReplaceOptions& options, std::string* cause);

}  // namespace ornix::platform
