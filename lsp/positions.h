// Positions as the protocol counts them, and byte offsets into a
// document's text. A line ends at "\n", "\r\n" or a lone "\r"; a character
// counts as one UTF-8 byte each, or as its UTF-16 code units (one, two
// for a character beyond U+FFFF). In 'é=1' the '=' is character 2 in UTF-8
// and 1 in UTF-16. Covered by tests/lsp/positions_test.cc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ornix::lsp {

enum class Encoding { Utf8, Utf16 };

struct Position {
  int64_t line = 0;       // 0-based
  int64_t character = 0;  // 0-based, in the encoding's units
  bool operator==(const Position&) const = default;
};

// The line starts of one text, which must outlive the index and stay
// unchanged while it is used.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text);

  size_t LineCount() const { return lineStarts_.size(); }
  // Follows an edit of the text: text is the whole text afterwards, in
  // which inserted bytes at from took the place of removed ones. Only the
  // line starts the edit can have touched are looked at again; the rest
  // move by the change in length.
  void Replace(std::string_view text, size_t from, size_t removed, size_t inserted);
  // The offset of a position. A line beyond the last means the end of the
  // text; a character beyond the line's content means its end (before the
  // line break); a character inside a UTF-8 sequence or between the halves
  // of a surrogate pair means the start of that character. Negative values
  // count as 0.
  size_t OffsetOf(Position position, Encoding encoding) const;
  // The position of an offset (clamped to the text); inside a line break
  // or a character, the position of its start.
  Position PositionOf(size_t offset, Encoding encoding) const;
  // The 0-based line of an offset (clamped to the text).
  size_t LineOf(size_t offset) const;

 private:
  size_t ContentEnd(size_t line) const;

  std::string_view text_;
  std::vector<size_t> lineStarts_;
};

// The bytes of the character that starts at offset: a whole UTF-8
// sequence, or 1 for a byte that begins none.
size_t CharacterLength(std::string_view text, size_t offset);

}  // namespace ornix::lsp
