// The editor's text: a byte array with one gap at the last edit, so that an
// edit costs the distance from the previous edit rather than the size of the
// file. A search asks for one side of the text as a contiguous view (From,
// Before), which moves the gap out of the way instead of copying the text.
// A big text is never held twice: the buffer takes over the storage it was
// read into (OwnedText), its gap grows by a small share of the text, and it
// is written out from its two halves (Halves).
// Covered by tests/editor/gap_buffer_test.cc.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace ornix::editor {

// The gap buffer's storage: a block that grows by realloc, which remaps a
// big block rather than copying it, so that growing never holds the old
// and the new text at once.
class ByteBlock {
 public:
  ByteBlock() = default;
  explicit ByteBlock(size_t size);
  ByteBlock(const ByteBlock& other);
  ByteBlock& operator=(const ByteBlock& other);
  ByteBlock(ByteBlock&& other) noexcept;
  ByteBlock& operator=(ByteBlock&& other) noexcept;
  ~ByteBlock();

  char* data() { return bytes_; }
  const char* data() const { return bytes_; }
  size_t size() const { return size_; }
  char operator[](size_t at) const { return bytes_[at]; }
  // Grows to size bytes, keeping the first size() in place.
  void Grow(size_t size);

 private:
  char* bytes_ = nullptr;
  size_t size_ = 0;
};

// A text in storage of its own, which a GapBuffer takes over without a
// copy: the first length bytes of bytes (length <= bytes.size()); the rest
// becomes the gap.
struct OwnedText {
  ByteBlock bytes;
  size_t length = 0;
  std::string_view View() const { return {bytes.data(), length}; }
};

// A text in two pieces, the first then the second (GapBuffer::Halves).
using TextHalves = std::pair<std::string_view, std::string_view>;

class GapBuffer {
 public:
  GapBuffer() = default;
  explicit GapBuffer(std::string_view text);
  // Takes over text's storage.
  explicit GapBuffer(OwnedText text);
  // The reading pointer points into the buffer's own storage, so a copy
  // sets its own.
  GapBuffer(const GapBuffer& other);
  GapBuffer& operator=(const GapBuffer& other);
  GapBuffer(GapBuffer&& other) noexcept;
  GapBuffer& operator=(GapBuffer&& other) noexcept;
  ~GapBuffer() = default;

  size_t Size() const { return size_; }
  // The byte at offset; offset must be below Size().
  char At(size_t offset) const {
    return offset < gapStart_ ? data_.data()[offset] : afterGap_[offset];
  }
  // The byte at offset as unsigned, 0 at or past Size(): a byte on either
  // side of the gap is one test and one read.
  unsigned char ByteOrZero(size_t offset) const {
    if (offset < gapStart_) return static_cast<unsigned char>(data_.data()[offset]);
    if (offset < size_) [[likely]]
      return static_cast<unsigned char>(afterGap_[offset]);
    return 0;
  }

  // Inserts text before the byte at offset (offset <= Size()).
  void Insert(size_t offset, std::string_view text) {
    // At the gap with room in it, the common case (new blanks where the
    // old ones were erased), nothing moves.
    if (offset != gapStart_ || text.size() > GapLength()) return InsertMoving(offset, text);
    std::copy(text.begin(), text.end(), data_.data() + gapStart_);
    gapStart_ += text.size();
    KeepReadingPointer();
  }
  // Erases up to count bytes from offset (offset <= Size()); returns how many
  // were erased.
  size_t Erase(size_t offset, size_t count) {
    offset = std::min(offset, Size());
    count = std::min(count, Size() - offset);
    if (count == 0) return 0;
    if (offset != gapStart_) MoveGap(offset);
    gapEnd_ += count;
    KeepReadingPointer();
    return count;
  }

  std::string Text() const { return Copy(0, Size()); }
  // The text as the bytes before the gap and those after it, valid until
  // the next edit or view: the whole text without a copy or a move.
  TextHalves Halves() const {
    return {{data_.data(), gapStart_}, {data_.data() + gapEnd_, data_.size() - gapEnd_}};
  }
  // Whether the text is exactly other, compared in place.
  bool Equals(std::string_view other) const;
  // The bytes begin..end (clamped to the text).
  std::string Copy(size_t begin, size_t end) const;

  // The bytes from begin to the end as one view, valid until the next edit
  // or view; moves the gap to begin or to the end, whichever is nearer,
  // when it lies inside that range.
  std::string_view From(size_t begin);
  // Up to count bytes from begin, as many as lie on begin's side of the
  // gap: never moves it. Valid until the next edit or view.
  std::string_view Near(size_t begin, size_t count) const {
    begin = begin < Size() ? begin : Size();
    if (begin < gapStart_) return {data_.data() + begin, std::min(count, gapStart_ - begin)};
    return {data_.data() + begin + GapLength(), std::min(count, Size() - begin)};
  }
  // The count bytes from begin in place, to be read as one block of
  // sixteen (past them, bytes of no meaning), when they lie on one side of
  // the gap and the storage holds the block; else nullptr. Valid until the
  // next edit or view.
  const char* BlockAt(size_t begin, size_t count) const {
    const char* first;
    if (begin + count <= gapStart_)
      first = data_.data() + begin;
    else if (begin >= gapStart_)
      first = afterGap_ + begin;
    else
      return nullptr;
    return data_.data() + data_.size() - first >= 16 ? first : nullptr;
  }
  // Whether the storage holds the count bytes at first (of a view) in
  // whole blocks of sixteen, to be read so: the last block may reach past
  // them, into bytes of no meaning.
  bool InBlocks(const char* first, size_t count) const {
    return static_cast<size_t>(data_.data() + data_.size() - first) >= ((count + 15) & ~size_t{15});
  }
  // The bytes before end as one view, valid until the next edit or view;
  // moves the gap to end or to the start, whichever is nearer, when it lies
  // inside that range.
  std::string_view Before(size_t end);

  // The offset of the first byte equal to byte at or after from, or Size().
  size_t FindForward(char byte, size_t from) const;
  // The offset of the last byte equal to byte before `before`, or npos.
  size_t FindBackward(char byte, size_t before) const;
  // How many bytes equal to byte lie in begin..end.
  size_t Count(char byte, size_t begin, size_t end) const;

  static constexpr size_t npos = std::string_view::npos;

 private:
  size_t GapLength() const { return gapEnd_ - gapStart_; }
  // Sets afterGap_ and size_ from the storage and the gap, after every
  // change to either.
  void KeepReadingPointer() {
    afterGap_ = data_.data() + GapLength();
    size_ = data_.size() - GapLength();
  }
  // FindForward and FindBackward over a long stretch, or in storage of
  // fewer than sixteen bytes: by the C library.
  [[gnu::noinline]] size_t FindForwardFar(char byte, size_t from) const;
  [[gnu::noinline]] size_t FindBackwardFar(char byte, size_t before) const;
  void MoveGap(size_t offset);
  // Insert where the gap must move or grow first.
  void InsertMoving(size_t offset, std::string_view text);
  // Makes the gap hold at least extra bytes.
  void Reserve(size_t extra);

  ByteBlock data_;
  size_t gapStart_ = 0;
  size_t gapEnd_ = 0;
  // The bytes after the gap by their offsets in the text: afterGap_[offset]
  // is the byte at offset for gapStart_ <= offset < size_.
  const char* afterGap_ = nullptr;
  // The text's length, kept at hand for reads.
  size_t size_ = 0;
};

}  // namespace ornix::editor
