// One open document: the text exactly as the client has it, kept in step
// with its changes, and the host buffer that holds the same text as the
// library sees it (a CRLF document's line breaks folded to bare ones, as
// `ornix` reads such a file). A command runs on that buffer and takes its
// edits back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "editor/editor.h"
#include "lsp/positions.h"

namespace ornix::lsp {

class Document {
 public:
  Document(std::string text, int64_t version);

  const std::string& Text() const { return text_; }
  int64_t Version() const { return version_; }
  void SetVersion(int64_t version) { version_ = version; }

  // Replaces start..end (in the client's units) with text. The line index
  // and the host buffer follow the edit rather than being built again.
  void Replace(Position start, Position end, std::string_view text, Encoding encoding);
  void ReplaceAll(std::string text);

  // Built on first use after each change.
  const LineIndex& Lines() const;
  const editor::Editor& Host() const;
  // The host buffer for a command that takes back every edit it makes
  // before it returns (Editor::StartJournal), leaving the document as it was.
  editor::Editor& HostForCommand() const;
  // Lets the host buffer go (a command changed it without taking its edits
  // back); the next use builds it again from the text.
  void DropHost() const { host_.reset(); }
  // Every line break is "\r\n" (at least one): the host buffer holds bare ones.
  bool Crlf() const;
  // Whether the text may hold an off region: false when no marker could be
  // in it (driver::OffMarkerCore is nowhere), kept up to date by every
  // edit, so that a key need not read the whole text to learn it.
  bool MayHoldOffRegions() const { return markerCores_ > 0; }

  // An offset of Text() in the host buffer, and an offset of a host text
  // derived from it back in the client's form of that text.
  BufferOffset HostOffsetOf(size_t offset) const;
  static size_t ClientOffsetOf(std::string_view hostText, bool crlf, BufferOffset offset);
  // A host text in the client's form.
  static std::string ClientText(std::string hostText, bool crlf);

 private:
  // Makes the same edit in the host buffer, or drops the buffer when the
  // edit changes how the text folds into it.
  void ReplaceInHost(size_t from, size_t to, std::string_view text);

  std::string text_;
  int64_t version_;
  // How many times driver::OffMarkerCore occurs in text_.
  size_t markerCores_ = 0;
  mutable std::unique_ptr<LineIndex> lines_;
  mutable std::unique_ptr<editor::Editor> host_;
  // While host_ exists: how text_ folds into it, and its line breaks, all
  // of them and those that are "\r\n".
  mutable bool crlf_ = false;
  mutable int64_t breaks_ = 0;
  mutable int64_t crlfBreaks_ = 0;
};

}  // namespace ornix::lsp
