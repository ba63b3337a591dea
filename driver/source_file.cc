#include "driver/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
// A block read into grows by at least this share of itself (an eighth):
// realloc keeps a big block where it is or remaps it, so growing is cheap.
constexpr size_t ReadGrowthShare = 8;

enum class ReadEnd { Done, Failed, Binary };

// Reads to the end of input, or up to the first NUL byte: a binary input
// is refused as its bytes arrive, so an endless one ('-' from /dev/zero)
// costs one chunk, not all the memory there is. The bytes go straight into
// text's block, which is first made expected bytes and a chunk long (a
// regular file's size, and room to see its end), so that a file is read
// without a copy.
ReadEnd ReadAll(int fd, size_t expected, editor::OwnedText* text, int* savedErrno) {
  editor::ByteBlock& bytes = text->bytes;
  for (;;) {
    if (text->length == bytes.size()) {
      size_t grown = bytes.size() == 0
                         ? expected + ReadChunk
                         : bytes.size() + std::max(ReadChunk, bytes.size() / ReadGrowthShare);
      bytes.Grow(grown);
    }
    char* at = bytes.data() + text->length;
    ssize_t n = read(fd, at, bytes.size() - text->length);
    if (n == 0) return ReadEnd::Done;
    if (n < 0) {
      if (errno == EINTR) continue;
      *savedErrno = errno;
      return ReadEnd::Failed;
    }
    if (std::memchr(at, '\0', static_cast<size_t>(n)) != nullptr) return ReadEnd::Binary;
    text->length += static_cast<size_t>(n);
  }
}

// Folds CRLF to bare line breaks in place when every line break is one
// (*crlf then true); anything else is kept byte for byte. Returns the
// length of the folded text.
size_t FoldCrlf(char* bytes, size_t length, bool* crlf) {
  // Most files hold no carriage return at all: one look tells.
  *crlf = false;
  if (std::memchr(bytes, '\r', length) == nullptr) return length;
  size_t breaks = 0, crlfBreaks = 0;
  for (const char* at = bytes;
       (at = static_cast<const char*>(
            std::memchr(at, '\n', length - static_cast<size_t>(at - bytes)))) != nullptr;
       ++at) {
    ++breaks;
    if (at > bytes && at[-1] == '\r') ++crlfBreaks;
  }
  *crlf = breaks > 0 && breaks == crlfBreaks;
  if (!*crlf) return length;
  size_t kept = 0;
  for (size_t i = 0; i < length; ++i) {
    if (bytes[i] == '\r' && i + 1 < length && bytes[i + 1] == '\n') continue;
    bytes[kept++] = bytes[i];
  }
  return kept;
}

// Reads up to size bytes into buffer, going on after interruptions and
// short reads; the count read (less at the end of the file), or -1.
ssize_t ReadUpTo(int fd, char* buffer, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, buffer + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

}  // namespace

bool ReadSource(const std::string& path, SourceFile* file, std::string* error) {
  editor::OwnedText text;
  if (!ReadSourceText(path, file, &text, error)) return false;
  file->text.assign(text.View());
  return true;
}

bool ReadSourceText(const std::string& path, SourceFile* file, editor::OwnedText* text,
                    std::string* error) {
  editor::OwnedText raw;
  int savedErrno = 0;
  std::string name = path == "-" ? "<stdin>" : path;
  ReadEnd end;
  std::optional<platform::FileIdentity> identity;
  if (path == "-") {
    end = ReadAll(STDIN_FILENO, 0, &raw, &savedErrno);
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
    end = ReadAll(fd, static_cast<size_t>(std::max<off_t>(opened.st_size, 0)), &raw, &savedErrno);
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
  *file = SourceFile{};
  raw.length = FoldCrlf(raw.bytes.data(), raw.length, &file->crlf);
  file->identity = identity;
  *text = std::move(raw);
  return true;
}

SourceFile FromDiskText(std::string raw) {
  SourceFile file;
  raw.resize(FoldCrlf(raw.data(), raw.size(), &file.crlf));
  file.text = std::move(raw);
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

bool PutDiskText(editor::TextHalves text, bool crlf,
                 const std::function<bool(std::string_view)>& put) {
  if (!crlf) {
    return (text.first.empty() || put(text.first)) && (text.second.empty() || put(text.second));
  }
  // Short lines gather in staged; a line longer than it goes out as it is.
  std::string staged;
  staged.reserve(ReadChunk + 2);
  auto flush = [&] {
    bool written = staged.empty() || put(staged);
    staged.clear();
    return written;
  };
  for (std::string_view piece : {text.first, text.second}) {
    while (!piece.empty()) {
      size_t lineBreak = piece.find('\n');
      std::string_view line = piece.substr(0, lineBreak);
      if (staged.size() + line.size() > ReadChunk && !flush()) return false;
      if (line.size() > ReadChunk) {
        if (!put(line)) return false;
      } else {
        staged.append(line);
      }
      if (lineBreak == std::string_view::npos) break;
      staged.append("\r\n");
      piece.remove_prefix(lineBreak + 1);
    }
  }
  return flush();
}

bool FileHoldsText(const std::string& path, const SourceFile& read, editor::TextHalves text) {
  if (!read.identity) return false;
  // A different size needs no reading.
  size_t size = text.first.size() + text.second.size();
  if (read.crlf) {
    for (std::string_view piece : {text.first, text.second})
      size += static_cast<size_t>(std::count(piece.begin(), piece.end(), '\n'));
  }
  if (static_cast<off_t>(size) != read.identity->size) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat opened;
  bool same = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
              platform::SameFile(platform::IdentityOf(opened), *read.identity);
  std::string chunk(ReadChunk, '\0');
  if (same) {
    same = PutDiskText(text, read.crlf, [&](std::string_view piece) {
      while (!piece.empty()) {
        size_t want = std::min(piece.size(), chunk.size());
        if (ReadUpTo(fd, chunk.data(), want) != static_cast<ssize_t>(want) ||
            piece.compare(0, want, std::string_view(chunk.data(), want)) != 0)
          return false;
        piece.remove_prefix(want);
      }
      return true;
    });
  }
  // Nothing may follow (the file grew without its identity showing it).
  same = same && ReadUpTo(fd, chunk.data(), 1) == 0;
  close(fd);
  return same;
}

namespace {

// Writes the rewrite of read, text, through replace(path, writer, options,
// cause): either at once or into a batch.
template <typename Replace>
bool PutSource(const std::string& path, const SourceFile& read, editor::TextHalves text,
               std::string* error, Replace replace) {
  std::string cause;
  platform::ReplaceOptions options;
  if (read.identity) options.expected = &*read.identity;
  auto write = [&](int fd) {
    if (!read.crlf) {
      // The text's two halves as they stand, in one call.
      const std::string_view halves[] = {text.first, text.second};
      return platform::WritePieces(fd, halves);
    }
    return PutDiskText(text, read.crlf,
                       [fd](std::string_view piece) { return platform::WriteAll(fd, piece); });
  };
  if (replace(path, write, options, &cause)) return true;
  *error = WriteError(path, cause);
  return false;
}

}  // namespace

bool ReplaceSource(const std::string& path, const SourceFile& read, editor::TextHalves text,
                   std::string* error) {
  return PutSource(path, read, text, error, [](auto&&... arguments) {
    return platform::ReplaceFileAtomically(arguments...);
  });
}

bool AddSource(platform::ReplaceBatch* batch, const std::string& path, const SourceFile& read,
               editor::TextHalves text, std::string* error) {
  return PutSource(path, read, text, error,
                   [batch](auto&&... arguments) { return batch->Add(arguments...); });
}

std::string WriteError(const std::string& path, const std::string& cause) {
  return "cannot write " + Quoted(path) + ": " + cause;
}

}  // namespace ornix::driver
