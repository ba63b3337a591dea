// Reading and writing the C files the host programs work on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_output.h"

namespace ornix::driver {

struct SourceFile {
  std::string text;   // as the library sees it: CRLF shown as bare line breaks
  bool crlf = false;  // every line break was CRLF; written back that way
  // The version of the file that was read (none for standard input).
  std::optional<platform::FileIdentity> identity;
};

// Reads path ("-" for standard input). Refuses directories, FIFOs and other
// files that are not regular (from their type, before opening), and files
// holding a NUL byte. On failure returns false with *error set to
// "cannot read 'PATH': CAUSE".
bool ReadSource(const std::string& path, SourceFile* file, std::string* error);

// The file's bytes as the library sees them: CRLF folded to bare line
// breaks when every line break is one, otherwise byte for byte.
SourceFile FromDiskText(std::string raw);

// The text as it goes back to disk.
std::string DiskText(std::string text, bool crlf);

// Replaces the file at path atomically (platform::ReplaceFileAtomically; it
// must exist), keeping its mode, owner and group, unless it is no longer
// the version read: then it is left as another program made it. On failure
// the original is untouched and *error is "cannot write 'PATH': CAUSE".
bool ReplaceSource(const std::string& path, const SourceFile& read, std::string_view contents,
                   std::string* error);

}  // namespace ornix::driver
