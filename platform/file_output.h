// Writing to a file descriptor, and replacing a file whole so that a reader
// sees the old file or the new, never half of one.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace ornix::platform {

// Writes all of data to fd, going on after interruptions and short writes.
// False with errno set when a write fails or makes no progress.
bool WriteAll(int fd, std::string_view data);

struct ReplaceOptions {
  // A missing file is created with newFileMode; otherwise it is an error.
  bool createMissing = false;
  mode_t newFileMode = 0644;
};

// Replaces the file at path with contents: written to a temporary file in
// the same directory under a name unique to this process and call, with the
// mode of the file it replaces, flushed to the disk, then renamed over it.
// A symbolic link is followed: its target is replaced and the link stays.
// On failure the file is untouched, no temporary file is left, and *cause
// holds the system's message.
bool ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const ReplaceOptions& options, std::string* cause);

}  // namespace ornix::platform
