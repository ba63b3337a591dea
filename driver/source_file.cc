#include "driver/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>

#include "platform/file_output.h"

namespace ornix::driver {
namespace {

constexpr size_t ReadChunk = 1 << 16;

enum class ReadEnd { Done, Failed, Binary };

// Reads to the end of input, or up to the first NUL byte: a binary input
// is refused as its bytes arrive, so an endless one ('-' from /dev/zero)
// costs one chunk, not all the memory there is.
ReadEnd ReadAll(int fd, std::string* out, int* savedErrno) {
  char chunk[ReadChunk];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0) return ReadEnd::Done;
    if (n < 0) {
      if (errno == EINTR) continue;
      *savedErrno = errno;
      return ReadEnd::Failed;
    }
    if (std::memchr(chunk, '\0', static_cast<size_t>(n)) != nullptr) return ReadEnd::Binary;
    out->append(chunk, static_cast<size_t>(n));
  }
}

std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

}  // namespace

bool ReadSource(const std::string& path, SourceFile* file, std::string* error) {
  std::string raw;
  int savedErrno = 0;
  std::string name = path == "-" ? "<stdin>" : path;
  ReadEnd end;
  std::optional<platform::FileIdentity> identity;
  if (path == "-") {
    end = ReadAll(STDIN_FILENO, &raw, &savedErrno);
  } else {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
      *error = "cannot read " + Quoted(name) + ": " + std::strerror(errno);
      return false;
    }
    if (S_ISDIR(info.st_mode)) {
      *error = "cannot read " + Quoted(name) + ": " + std::strerror(EISDIR);
      return false;
    }
    if (!S_ISREG(info.st_mode)) {
      *error = "cannot read " + Quoted(name) + ": not a regular file";
      return false;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      *error = "cannot read " + Quoted(name) + ": " + std::strerror(errno);
      return false;
    }
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      close(fd);
      *error = "cannot read " + Quoted(name) + ": not a regular file";
      return false;
    }
    // Taken before the first byte is read: a change made while reading
    // shows as well as one made later.
    identity = platform::IdentityOf(opened);
    end = ReadAll(fd, &raw, &savedErrno);
    close(fd);
  }
  if (end == ReadEnd::Failed) {
    *error = "cannot read " + Quoted(name) + ": " + std::strerror(savedErrno);
    return false;
  }
  if (end == ReadEnd::Binary) {
    *error = "cannot read " + Quoted(name) + ": binary file (it holds a NUL byte)";
    return false;
  }
  *file = FromDiskText(std::move(raw));
  file->identity = identity;
  return true;
}

SourceFile FromDiskText(std::string raw) {
  SourceFile file;
  // CRLF only when every line break is one; anything else is kept byte for byte.
  size_t breaks = 0, crlfBreaks = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\n') continue;
    ++breaks;
    if (i > 0 && raw[i - 1] == '\r') ++crlfBreaks;
  }
  file.crlf = breaks > 0 && breaks == crlfBreaks;
  if (file.crlf) {
    file.text.reserve(raw.size() - breaks);
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
      file.text.push_back(raw[i]);
    }
  } else {
    file.text = std::move(raw);
  }
  return file;
}

std::string DiskText(std::string text, bool crlf) {
  if (!crlf) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

bool ReplaceSource(const std::string& path, const SourceFile& read, std::string_view contents,
                   std::string* error) {
  std::string cause;
  platform::ReplaceOptions options;
  if (read.identity) options.expected = &*read.identity;
  if (platform::ReplaceFileAtomically(path, contents, options, &cause)) return true;
  *error = "cannot write " + Quoted(path) + ": " + cause;
  return false;
}

}  // namespace ornix::driver
