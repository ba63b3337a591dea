/*
 * Keeps a client's text as the source from which a line index and an editor buffer are built on
 * first use; the buffer holds bare line breaks when the text is wholly CRLF. An edit becomes byte
 * offsets through the old line index, then text, buffer, index and marker count are updated in
 * step. When an edit changes the folding, the buffer is dropped and Host() builds it again. The
 * fold flag and break counts are meaningful only while the buffer exists.
 */
#include "lsp/document.h"

#include <algorithm>

#include "driver/off_regions.h"
#include "driver/source_file.h"

namespace ornix::lsp {

namespace {

struct BreakCount {
  int64_t breaks = 0;
  int64_t crlfBreaks = 0;
};

// The line breaks at offsets begin..end of text.
BreakCount CountBreaks(std::string_view text, size_t begin, size_t end) {
  BreakCount count;
  end = std::min(end, text.size());
  for (size_t at = text.find('\n', begin); at < end; at = text.find('\n', at + 1)) {
    ++count.breaks;
    // The look back may go before begin, so a break belongs to the range that holds its '\n', even
    // when its '\r' lies outside.
    if (at > 0 && text[at - 1] == '\r') ++count.crlfBreaks;
  }
  return count;
}

// offset stands between the two characters of a "\r\n".
bool SplitsPair(std::string_view text, size_t offset) {
  return offset > 0 && offset < text.size() && text[offset - 1] == '\r' && text[offset] == '\n';
}

std::string Folded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A '\r' without a '\n' right after it is kept: "a\r\r\nb" becomes "a\r\nb".
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
  return out;
}

// The occurrences of driver::OffMarkerCore in text that begin in
// [begin, end).
size_t MarkerCoresBetween(std::string_view text, size_t begin, size_t end) {
  begin = std::min(begin, text.size());
  end = std::min(end, text.size());
  if (end <= begin) return 0;
  // Only the bytes those occurrences can hold are read.
  const std::string_view window =
      text.substr(begin, end - begin + driver::OffMarkerCore.size() - 1);
  size_t count = 0;
  for (size_t at = window.find(driver::OffMarkerCore); at < end - begin;
       at = window.find(driver::OffMarkerCore, at + 1))
    ++count;
  return count;
}

}  // namespace

// The count reads text_, not the moved-from parameter; this relies on text_ being declared before
// markerCores_.
Document::Document(std::string text, int64_t version)
    : text_(std::move(text)),
      version_(version),
      markerCores_(MarkerCoresBetween(text_, 0, text_.size())) {}

void Document::Replace(Position start, Position end, std::string_view text, Encoding encoding) {
  size_t from = Lines().OffsetOf(start, encoding);
  size_t to = Lines().OffsetOf(end, encoding);
  // A reversed range is taken as the same span; otherwise the unsigned to - from would wrap.
  if (to < from) std::swap(from, to);
  // The occurrences the edit can make or break begin at most a marker's
  // length before it.
  const size_t reach = driver::OffMarkerCore.size() - 1;
  const size_t before = from > reach ? from - reach : 0;
  // Must run before the text changes: it takes off the old occurrences around the edit, and the
  // same window is counted again afterwards.
  markerCores_ -= MarkerCoresBetween(text_, before, to);
  if (host_)
    ReplaceInHost(from, to, text);
  else
    text_.replace(from, to - from, text);
  lines_->Replace(text_, from, to - from, text.size());
  markerCores_ += MarkerCoresBetween(text_, before, from + text.size());
}

void Document::ReplaceInHost(size_t from, size_t to, std::string_view text) {
  // The range takes in the character after the edit, because a '\n' there can gain or lose its
  // '\r'. Deleting the '\r' of "a\r\nb" removes one CRLF break and adds one bare break.
  BreakCount removed = CountBreaks(text_, from, to + 1);
  // A fold can change only where the edit splits a "\r\n" or makes one.
  char beforeEdit = from > 0 ? text_[from - 1] : '\0';
  char afterEdit = to < text_.size() ? text_[to] : '\0';
  char firstNew = text.empty() ? afterEdit : text.front();
  bool refolds = SplitsPair(text_, from) || SplitsPair(text_, to) ||
                 (beforeEdit == '\r' && firstNew == '\n') ||
                 (!text.empty() && text.back() == '\r' && afterEdit == '\n');
  size_t hostFrom = from, hostTo = to;
  if (crlf_) {
    hostFrom = from - static_cast<size_t>(
                          std::count(text_.begin(), text_.begin() + static_cast<long>(from), '\n'));
    // Each removed break is one character shorter in the host, but a '\n' just after the edit was
    // counted without being removed. For "a\r\nb\r\nc" with from 3 and to 6, hostFrom is 2 and
    // hostTo is 2 + 3 - 1 = 4.
    hostTo =
        hostFrom + (to - from) - static_cast<size_t>(removed.breaks - (afterEdit == '\n' ? 1 : 0));
  }
  text_.replace(from, to - from, text);
  BreakCount added = CountBreaks(text_, from, from + text.size() + 1);
  breaks_ += added.breaks - removed.breaks;
  crlfBreaks_ += added.crlfBreaks - removed.crlfBreaks;
  bool crlf = breaks_ > 0 && breaks_ == crlfBreaks_;
  // Refolding matters only in a folded buffer; otherwise the host holds the text as it is. text_
  // already has the edit, so a later rebuild is complete.
  if (crlf != crlf_ || (crlf_ && refolds)) {
    host_.reset();
    return;
  }
  host_->SetCursor(static_cast<BufferOffset>(hostFrom));
  host_->Delete(static_cast<int32_t>(hostTo - hostFrom));
  host_->Insert(crlf_ ? Folded(text) : std::string(text));
}

void Document::ReplaceAll(std::string text) {
  text_ = std::move(text);
  markerCores_ = MarkerCoresBetween(text_, 0, text_.size());
  lines_.reset();
  host_.reset();
}

const LineIndex& Document::Lines() const {
  if (!lines_) lines_ = std::make_unique<LineIndex>(text_);
  return *lines_;
}

const editor::Editor& Document::Host() const {
  if (!host_) {
    // Folded as `ornix` reads a file, straight from the text: a document
    // without CRLF goes into the buffer with no copy between.
    BreakCount count = CountBreaks(text_, 0, text_.size());
    // Mixed breaks, or none, count as not CRLF, and the text then enters the buffer with its '\r'
    // characters.
    crlf_ = count.breaks > 0 && count.breaks == count.crlfBreaks;
    breaks_ = count.breaks;
    crlfBreaks_ = count.crlfBreaks;
    host_ = crlf_ ? std::make_unique<editor::Editor>(Folded(text_))
                  : std::make_unique<editor::Editor>(text_);
  }
  return *host_;
}

editor::Editor& Document::HostForCommand() const {
  Host();
  return *host_;
}

bool Document::Crlf() const {
  // Building the buffer is what sets crlf_.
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
  // Adds back one '\r' per earlier break: offset 2 in "a\nb" becomes 3 in "a\r\nb".
  return at + static_cast<size_t>(
                  std::count(hostText.begin(), hostText.begin() + static_cast<long>(at), '\n'));
}

std::string Document::ClientText(std::string hostText, bool crlf) {
  if (crlf) return driver::DiskText(std::move(hostText), true);
  return hostText;
}

}  // namespace ornix::lsp
