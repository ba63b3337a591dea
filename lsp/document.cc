#include "lsp/document.h"

#include <algorithm>

#include "cli/source_file.h"

namespace ornix::lsp {

Document::Document(std::string text, int64_t version) : text_(std::move(text)), version_(version) {}

void Document::Changed() {
  lines_.reset();
  host_.reset();
}

void Document::Replace(Position start, Position end, std::string_view text, Encoding encoding) {
  size_t from = Lines().OffsetOf(start, encoding);
  size_t to = Lines().OffsetOf(end, encoding);
  if (to < from) std::swap(from, to);
  text_.replace(from, to - from, text);
  Changed();
}

void Document::ReplaceAll(std::string text) {
  text_ = std::move(text);
  Changed();
}

const LineIndex& Document::Lines() const {
  if (!lines_) lines_ = std::make_unique<LineIndex>(text_);
  return *lines_;
}

const editor::Editor& Document::Host() const {
  if (!host_) {
    cli::SourceFile host = cli::FromDiskText(text_);
    crlf_ = host.crlf;
    host_ = std::make_unique<editor::Editor>(host.text);
  }
  return *host_;
}

bool Document::Crlf() const {
  Host();
  return crlf_;
}

BufferOffset Document::HostOffsetOf(size_t offset) const {
  offset = std::min(offset, text_.size());
  if (!Crlf()) return static_cast<BufferOffset>(offset);
  // Each "\r\n" before the offset is one character shorter in the host.
  auto breaks = std::count(text_.begin(), text_.begin() + static_cast<long>(offset), '\n');
  return static_cast<BufferOffset>(offset - static_cast<size_t>(breaks));
}

size_t Document::ClientOffsetOf(std::string_view hostText, bool crlf, BufferOffset offset) {
  auto at = static_cast<size_t>(
      std::clamp<BufferOffset>(offset, 0, static_cast<BufferOffset>(hostText.size())));
  if (!crlf) return at;
  return at + static_cast<size_t>(
                  std::count(hostText.begin(), hostText.begin() + static_cast<long>(at), '\n'));
}

std::string Document::ClientText(std::string hostText, bool crlf) {
  return crlf ? cli::DiskText(hostText, true) : hostText;
}

}  // namespace ornix::lsp
