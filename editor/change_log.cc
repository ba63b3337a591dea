#include "editor/change_log.h"

#include <atomic>

namespace ornix::editor {
namespace {

// Buffer identities are never used twice in a process: a buffer made where
// another one was freed is still another buffer.
int64_t NewBufferIdentity() {
  static std::atomic<int64_t> last{0};
  return ++last;
}

}  // namespace

ChangeLog::ChangeLog() : buffer_(NewBufferIdentity()) {}

ChangeLog::ChangeLog(const ChangeLog&) : buffer_(NewBufferIdentity()) {}

ChangeLog& ChangeLog::operator=(const ChangeLog& other) {
  if (this == &other) return *this;
  buffer_ = NewBufferIdentity();
  handedOut_ = 0;
  lowest_ = NothingChanged;
  return *this;
}

BufferOffset ChangeLog::LowestSince(HostChangeStamp* stamp) {
  const bool last = stamp->buffer == buffer_ && stamp->count == handedOut_ && handedOut_ > 0;
  const BufferOffset lowest = last ? lowest_ : 0;
  *stamp = HostChangeStamp{buffer_, ++handedOut_};
  lowest_ = NothingChanged;
  return lowest;
}

}  // namespace ornix::editor
