/*
 * Converts between byte offsets and line/character positions through a sorted list of the offsets
 * where lines start, whose first entry is 0. The constructor fills the list by scanning the text,
 * and Replace patches it after an edit. Both conversions pick a line from the list, then walk its
 * characters one by one, adding up units of the encoding; positions and offsets out of range are
 * clamped.
 */
#include "lsp/positions.h"

#include <algorithm>

namespace ornix::lsp {
namespace {

constexpr size_t FourByteSequence = 4;

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// A line starts at offset after "\n", after "\r\n" and after a lone "\r".
bool StartsLine(std::string_view text, size_t offset) {
  // The end of the text counts too: after a final line break it starts an empty last line. In
  // "a\r\nb" offset 2 is no start, offset 3 is.
  if (offset == 0 || offset > text.size()) return offset == 0;
  char before = text[offset - 1];
  return before == '\n' || (before == '\r' && (offset == text.size() || text[offset] != '\n'));
}

size_t Units(size_t characterLength, Encoding encoding) {
  if (encoding == Encoding::Utf8) return characterLength;
  // Outside UTF-8 a four-byte sequence counts as two units, a UTF-16 surrogate pair.
  return characterLength == FourByteSequence ? 2 : 1;
}

}  // namespace

// Offset must lie inside the text. A malformed or cut-off sequence counts as one byte, so a walk
// over any bytes moves forward.
size_t CharacterLength(std::string_view text, size_t offset) {
  auto lead = static_cast<unsigned char>(text[offset]);
  size_t length = 1;
  if (lead >= 0xC0 && lead < 0xE0)
    length = 2;
  else if (lead >= 0xE0 && lead < 0xF0)
    length = 3;
  else if (lead >= 0xF0 && lead < 0xF8)
    length = FourByteSequence;
  if (offset + length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i)
    if (!IsContinuation(static_cast<unsigned char>(text[offset + i]))) return 1;
  return length;
}

LineIndex::LineIndex(std::string_view text) : text_(text) {
  // Counted first, so that the starts of a large text take their room once
  // rather than doubling up to it.
  bool anyReturn = text.find('\r') != std::string_view::npos;
  size_t count = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  if (anyReturn) {
    for (size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1))
      if (at + 1 == text.size() || text[at + 1] != '\n') ++count;
  }
  lineStarts_.reserve(count);
  lineStarts_.push_back(0);
  if (!anyReturn) {
    // The common case, found with the library's fast byte search.
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
      lineStarts_.push_back(at + 1);
    return;
  }
  for (size_t at = 1; at <= text.size(); ++at)
    if (StartsLine(text, at)) lineStarts_.push_back(at);
}

void LineIndex::Replace(std::string_view text, size_t from, size_t removed, size_t inserted) {
  text_ = text;
  // Starts before from keep their place; starts after the removed bytes
  // move; those in between are found again in the inserted ones.
  auto first = std::lower_bound(lineStarts_.begin(), lineStarts_.end(), std::max<size_t>(from, 1));
  auto last = std::upper_bound(first, lineStarts_.end(), from + removed);
  for (auto it = last; it != lineStarts_.end(); ++it) *it = *it - removed + inserted;
  std::vector<size_t> found;
  for (size_t at = std::max<size_t>(from, 1); at <= from + inserted && at <= text.size(); ++at)
    if (StartsLine(text, at)) found.push_back(at);
  size_t index = static_cast<size_t>(first - lineStarts_.begin());
  lineStarts_.erase(first, last);
  lineStarts_.insert(lineStarts_.begin() + static_cast<long>(index), found.begin(), found.end());
}

size_t LineIndex::ContentEnd(size_t line) const {
  if (line + 1 >= lineStarts_.size()) return text_.size();
  size_t end = lineStarts_[line + 1] - 1;  // on the '\n' or lone '\r'
  // The comparison with the line's start keeps an empty first line from reading before the text.
  if (text_[end] == '\n' && end > lineStarts_[line] && text_[end - 1] == '\r') --end;
  return end;
}

size_t LineIndex::OffsetOf(Position position, Encoding encoding) const {
  if (position.line < 0) position.line = 0;
  if (static_cast<uint64_t>(position.line) >= lineStarts_.size()) return text_.size();
  auto line = static_cast<size_t>(position.line);
  size_t at = lineStarts_[line];
  size_t end = ContentEnd(line);
  int64_t left = std::max<int64_t>(position.character, 0);
  while (at < end) {
    size_t length = CharacterLength(text_, at);
    auto units = static_cast<int64_t>(Units(length, encoding));
    // A position inside a surrogate pair falls back to the start of its character.
    if (left < units) break;
    left -= units;
    at += length;
  }
  return std::min(at, end);
}

size_t LineIndex::LineOf(size_t offset) const {
  offset = std::min(offset, text_.size());
  // The last start at or before offset; entry 0 means there is one.
  return static_cast<size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) -
                             lineStarts_.begin() - 1);
}

Position LineIndex::PositionOf(size_t offset, Encoding encoding) const {
  offset = std::min(offset, text_.size());
  size_t line = LineOf(offset);
  // An offset within a line break gives the end of the line's content.
  size_t end = std::min(offset, ContentEnd(line));
  Position position{static_cast<int64_t>(line), 0};
  for (size_t at = lineStarts_[line]; at < end;) {
    size_t length = CharacterLength(text_, at);
    if (at + length > end) break;
    position.character += static_cast<int64_t>(Units(length, encoding));
    at += length;
  }
  return position;
}

}  // namespace ornix::lsp
