#include "editor/gap_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "editor/find_last.h"

namespace ornix::editor {
namespace {

// The gap a buffer starts with and the least it grows by: enough for a run
// of typed characters or indentations before the array is reallocated.
constexpr size_t MinGapLength = 4096;
// Beyond that the gap grows by this share of the text (a sixteenth): a
// growth moves the text after the gap once, so a long run of inserts still
// moves each byte a bounded number of times, while a big text carries
// little more than its own size.
constexpr size_t GapGrowthShare = 16;

// The bytes of text equal to byte: sixteen at a time, each block's matches
// summed bytewise (up to 255 blocks) before they are added up.
size_t CountByte(const char* first, const char* last, char byte) {
  size_t count = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
  while (last - first >= 16) {
    const size_t blocks = std::min<size_t>(static_cast<size_t>(last - first) / 16, 255);
    __m128i sums = _mm_setzero_si128();
    for (size_t block = 0; block < blocks; ++block, first += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
      // A match is -1: subtracting it adds one.
      sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(bytes, wanted));
    }
    const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
    count += static_cast<size_t>(_mm_cvtsi128_si32(halves)) +
             static_cast<size_t>(_mm_extract_epi16(halves, 4));
  }
#endif
  return count + static_cast<size_t>(std::count(first, last, byte));
}

#if defined(__SSE2__)
// How many blocks of sixteen bytes a byte search reads in place before it
// hands the rest to the C library, which is quicker over a long stretch
// but costs more to start: most searches are for the end or the start of
// a line, a few dozen bytes away.
constexpr size_t NearBlocks = 4;

// The bytes of the sixteen at block equal to the bytes of wanted, a bit each.
inline unsigned Matches(const char* block, __m128i wanted) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
}

// What a look at the near blocks of a range found: done, with the byte
// found (nullptr when the range holds none); or not done, the range being
// longer, with its bytes up to the new end seen to hold none.
struct NearLook {
  bool done;
  const char* hit;
};

// The first byte equal to wanted in [first, last), among the first
// NearBlocks blocks; first moves on past what holds none. The few bytes at
// the range's end are read as a whole block inside the storage, which ends
// at storageEnd and holds at least sixteen bytes; what lies outside the
// range is not looked at.
inline NearLook NearForward(const char*& first, const char* last, const char* storageEnd,
                            __m128i wanted) {
  for (size_t block = 0; block < NearBlocks; ++block, first += 16) {
    const size_t left = static_cast<size_t>(last - first);
    if (left >= 16) {
      if (const unsigned hits = Matches(first, wanted)) return {true, first + __builtin_ctz(hits)};
      continue;
    }
    if (left == 0) return {true, nullptr};
    const char* read = storageEnd - first >= 16 ? first : storageEnd - 16;
    const unsigned hits = (Matches(read, wanted) >> (first - read)) & ((1u << left) - 1);
    return {true, hits ? first + __builtin_ctz(hits) : nullptr};
  }
  return {false, nullptr};
}

// The last byte equal to wanted in [first, last), as NearForward from the
// other end: last moves back past what holds none; the storage begins at
// storageBegin.
inline NearLook NearBackward(const char* first, const char*& last, const char* storageBegin,
                             __m128i wanted) {
  for (size_t block = 0; block < NearBlocks; ++block, last -= 16) {
    const size_t left = static_cast<size_t>(last - first);
    if (left >= 16) {
      if (const unsigned hits = Matches(last - 16, wanted))
        return {true, last - 16 + (31 - __builtin_clz(hits))};
      continue;
    }
    if (left == 0) return {true, nullptr};
    const char* read = last - storageBegin >= 16 ? last - 16 : storageBegin;
    const unsigned inRange = ((1u << (last - read)) - 1) & ~((1u << (first - read)) - 1);
    const unsigned hits = Matches(read, wanted) & inRange;
    return {true, hits ? read + (31 - __builtin_clz(hits)) : nullptr};
  }
  return {false, nullptr};
}
#endif

}  // namespace

ByteBlock::ByteBlock(size_t size) {
  Grow(size);
}

ByteBlock::ByteBlock(const ByteBlock& other) {
  Grow(other.size_);
  if (size_ > 0) std::memcpy(bytes_, other.bytes_, size_);
}

ByteBlock& ByteBlock::operator=(const ByteBlock& other) {
  if (this != &other) {
    ByteBlock copy(other);
    *this = std::move(copy);
  }
  return *this;
}

ByteBlock::ByteBlock(ByteBlock&& other) noexcept : bytes_(other.bytes_), size_(other.size_) {
  other.bytes_ = nullptr;
  other.size_ = 0;
}

ByteBlock& ByteBlock::operator=(ByteBlock&& other) noexcept {
  if (this != &other) {
    std::free(bytes_);
    bytes_ = other.bytes_;
    size_ = other.size_;
    other.bytes_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

ByteBlock::~ByteBlock() {
  std::free(bytes_);
}

void ByteBlock::Grow(size_t size) {
  if (size <= size_) return;
  void* grown = std::realloc(bytes_, size);
  if (grown == nullptr) throw std::bad_alloc();
  bytes_ = static_cast<char*>(grown);
  size_ = size;
}

GapBuffer::GapBuffer(std::string_view text) : data_(text.size() + MinGapLength) {
  std::copy(text.begin(), text.end(), data_.data());
  gapStart_ = text.size();
  gapEnd_ = data_.size();
  KeepReadingPointer();
}

GapBuffer::GapBuffer(OwnedText text) : data_(std::move(text.bytes)) {
  gapStart_ = std::min(text.length, data_.size());
  gapEnd_ = data_.size();
  KeepReadingPointer();
}

GapBuffer::GapBuffer(const GapBuffer& other)
    : data_(other.data_), gapStart_(other.gapStart_), gapEnd_(other.gapEnd_) {
  KeepReadingPointer();
}

GapBuffer& GapBuffer::operator=(const GapBuffer& other) {
  if (this != &other) {
    data_ = other.data_;
    gapStart_ = other.gapStart_;
    gapEnd_ = other.gapEnd_;
    KeepReadingPointer();
  }
  return *this;
}

GapBuffer::GapBuffer(GapBuffer&& other) noexcept
    : data_(std::move(other.data_)), gapStart_(other.gapStart_), gapEnd_(other.gapEnd_) {
  KeepReadingPointer();
  other.gapStart_ = 0;
  other.gapEnd_ = 0;
  other.KeepReadingPointer();
}

GapBuffer& GapBuffer::operator=(GapBuffer&& other) noexcept {
  if (this != &other) {
    data_ = std::move(other.data_);
    gapStart_ = other.gapStart_;
    gapEnd_ = other.gapEnd_;
    KeepReadingPointer();
    other.gapStart_ = 0;
    other.gapEnd_ = 0;
    other.KeepReadingPointer();
  }
  return *this;
}

void GapBuffer::MoveGap(size_t offset) {
  if (offset < gapStart_) {
    size_t moved = gapStart_ - offset;
    std::memmove(data_.data() + gapEnd_ - moved, data_.data() + offset, moved);
    gapStart_ -= moved;
    gapEnd_ -= moved;
  } else if (offset > gapStart_) {
    size_t moved = offset - gapStart_;
    std::memmove(data_.data() + gapStart_, data_.data() + gapEnd_, moved);
    gapStart_ += moved;
    gapEnd_ += moved;
  }
}

void GapBuffer::Reserve(size_t extra) {
  if (GapLength() >= extra) return;
  // Grow geometrically, by a small share, so that a long run of inserts
  // copies the text a bounded number of times for each byte inserted.
  size_t size = Size();
  size_t gap = std::max({extra, MinGapLength, size / GapGrowthShare});
  const size_t tail = data_.size() - gapEnd_;
  data_.Grow(size + gap);
  // The text after the gap goes to the new end.
  std::memmove(data_.data() + gapStart_ + gap, data_.data() + gapEnd_, tail);
  gapEnd_ = gapStart_ + gap;
  KeepReadingPointer();
}

void GapBuffer::InsertMoving(size_t offset, std::string_view text) {
  if (text.empty()) return;
  offset = std::min(offset, Size());
  MoveGap(offset);
  Reserve(text.size());
  std::copy(text.begin(), text.end(), data_.data() + gapStart_);
  gapStart_ += text.size();
  KeepReadingPointer();
}

bool GapBuffer::Equals(std::string_view other) const {
  if (other.size() != Size()) return false;
  const std::string_view before(data_.data(), gapStart_);
  const std::string_view after(data_.data() + gapEnd_, data_.size() - gapEnd_);
  return other.substr(0, gapStart_) == before && other.substr(gapStart_) == after;
}

std::string GapBuffer::Copy(size_t begin, size_t end) const {
  end = std::min(end, Size());
  if (begin >= end) return {};
  std::string text;
  text.reserve(end - begin);
  if (begin < gapStart_) {
    text.append(data_.data() + begin, std::min(end, gapStart_) - begin);
  }
  if (end > gapStart_) {
    size_t from = std::max(begin, gapStart_);
    text.append(data_.data() + from + GapLength(), end - from);
  }
  return text;
}

std::string_view GapBuffer::From(size_t begin) {
  begin = std::min(begin, Size());
  // Out of the way either to begin or to the end, whichever moves fewer
  // bytes: an edit near the end (typing in the last function) leaves the
  // gap where moving it to the end is cheap, and it then stays out of the
  // way of every later view.
  if (gapStart_ > begin && gapStart_ < Size())
    MoveGap(gapStart_ - begin <= Size() - gapStart_ ? begin : Size());
  size_t at = begin < gapStart_ ? begin : begin + GapLength();
  return {data_.data() + at, Size() - begin};
}

std::string_view GapBuffer::Before(size_t end) {
  end = std::min(end, Size());
  // To end or to the start, whichever moves fewer bytes.
  if (gapStart_ > 0 && gapStart_ < end) MoveGap(end - gapStart_ <= gapStart_ ? end : 0);
  size_t at = end <= gapStart_ ? 0 : GapLength();
  return {data_.data() + at, end};
}

size_t GapBuffer::FindForward(char byte, size_t from) const {
  const size_t size = size_;
  if (from >= size) return size;
#if defined(__SSE2__)
  if (data_.size() >= 16) {
    const __m128i wanted = _mm_set1_epi8(byte);
    const char* begin = data_.data();
    const char* storageEnd = begin + data_.size();
    if (from < gapStart_) {
      const char* first = begin + from;
      const NearLook look = NearForward(first, begin + gapStart_, storageEnd, wanted);
      if (!look.done) return FindForwardFar(byte, static_cast<size_t>(first - begin));
      if (look.hit) return static_cast<size_t>(look.hit - begin);
      from = gapStart_;
    }
    const char* first = afterGap_ + from;
    const NearLook look = NearForward(first, afterGap_ + size, storageEnd, wanted);
    if (!look.done) return FindForwardFar(byte, static_cast<size_t>(first - afterGap_));
    return look.hit ? static_cast<size_t>(look.hit - afterGap_) : size;
  }
#endif
  return FindForwardFar(byte, from);
}

size_t GapBuffer::FindForwardFar(char byte, size_t from) const {
  const size_t size = size_;
  if (from < gapStart_) {
    const void* hit = std::memchr(data_.data() + from, byte, gapStart_ - from);
    if (hit) return static_cast<size_t>(static_cast<const char*>(hit) - data_.data());
    from = gapStart_;
  }
  const void* hit = std::memchr(afterGap_ + from, byte, size - from);
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - afterGap_) : size;
}

size_t GapBuffer::FindBackward(char byte, size_t before) const {
  before = std::min(before, size_);
#if defined(__SSE2__)
  if (data_.size() >= 16) {
    const __m128i wanted = _mm_set1_epi8(byte);
    const char* begin = data_.data();
    if (before > gapStart_) {
      const char* last = afterGap_ + before;
      const NearLook look = NearBackward(afterGap_ + gapStart_, last, begin, wanted);
      if (!look.done) return FindBackwardFar(byte, static_cast<size_t>(last - afterGap_));
      if (look.hit) return static_cast<size_t>(look.hit - afterGap_);
      before = gapStart_;
    }
    const char* last = begin + before;
    const NearLook look = NearBackward(begin, last, begin, wanted);
    if (!look.done) return FindBackwardFar(byte, static_cast<size_t>(last - begin));
    return look.hit ? static_cast<size_t>(look.hit - begin) : npos;
  }
#endif
  return FindBackwardFar(byte, before);
}

size_t GapBuffer::FindBackwardFar(char byte, size_t before) const {
  if (before > gapStart_) {
    const void* hit = FindLastByte(afterGap_ + gapStart_, before - gapStart_, byte);
    if (hit) return static_cast<size_t>(static_cast<const char*>(hit) - afterGap_);
    before = gapStart_;
  }
  if (before == 0) return npos;
  const void* hit = FindLastByte(data_.data(), before, byte);
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - data_.data()) : npos;
}

size_t GapBuffer::Count(char byte, size_t begin, size_t end) const {
  end = std::min(end, Size());
  if (begin >= end) return 0;
  size_t count = 0;
  if (begin < gapStart_) {
    const char* first = data_.data();
    count += CountByte(first + begin, first + std::min(end, gapStart_), byte);
  }
  if (end > gapStart_) {
    const char* tail = data_.data() + GapLength();
    count += CountByte(tail + std::max(begin, gapStart_), tail + end, byte);
  }
  return count;
}

}  // namespace ornix::editor
