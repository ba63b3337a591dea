// Reading and writing the C files the host programs work on.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor/gap_buffer.h"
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

// As ReadSource, but the text is left in *text, in storage an editor takes
// over without a copy (editor::Editor(OwnedText)); file->text stays empty.
bool ReadSourceText(const std::string& path, SourceFile* file, editor::OwnedText* text,
                    std::string* error);

// The file's bytes as the library sees them: CRLF folded to bare line
// breaks when every line break is one, otherwise byte for byte.
SourceFile FromDiskText(std::string raw);

// The text as it goes back to disk.
std::string DiskText(std::string text, bool crlf);

// Hands put the text as it goes back to disk, piece by piece: its own two
// pieces, or for a CRLF file pieces of a buffer of a fixed size, so that no
// second copy of a big text is made. Stops at the first put that returns
// false, and returns false then.
bool PutDiskText(editor::TextHalves text, bool crlf,
                 const std::function<bool(std::string_view)>& put);

// Whether the file at path is still the version read and holds exactly
// what text goes back to disk as (PutDiskText), read again a chunk at a
// time: a big file need not be kept beside the editor to learn whether
// re-indenting changed it. False when it cannot be read or was replaced or
// changed since (standard input included).
bool FileHoldsText(const std::string& path, const SourceFile& read, editor::TextHalves text);

// Replaces the file at path atomically (platform::ReplaceFileAtomically; it
// must exist) with text as PutDiskText gives it, keeping its mode, owner
// and group, unless it is no longer the version read: then it is left as
// another program made it. On failure the original is untouched and
// *error is "cannot write 'PATH': CAUSE".
bool ReplaceSource(const std::string& path, const SourceFile& read, editor::TextHalves text,
                   std::string* error);

// As ReplaceSource, a batch at a time: the rewrite is written into batch
// now (false, *error as above, when it cannot be) and renamed over the file
// when the batch is committed; WriteError names what a commit's cause was
// about.
bool AddSource(platform::ReplaceBatch* batch, const std::string& path, const SourceFile& read,
               editor::TextHalves text, std::string* error);
std::string WriteError(const std::string& path, const std::string& cause);

}  // namespace ornix::driver
