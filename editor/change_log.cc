#include "editor/change_log.h"

#include <algorithm>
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
  count_ = 0;
  kept_.clear();
  forgotten_ = 0;
  return *this;
}

void ChangeLog::Note(BufferOffset at) {
  ++count_;
  while (!kept_.empty() && kept_.back().at >= at) kept_.pop_back();
  if (kept_.size() == MaxKept) {
    // The oldest half goes, and with it what stamps before it could learn.
    const auto half = static_cast<long>(MaxKept / 2);
    forgotten_ = kept_[static_cast<size_t>(half) - 1].count;
    kept_.erase(kept_.begin(), kept_.begin() + half);
  }
  kept_.push_back({count_, at});
}

void ChangeLog::ForgetAll() {
  ++count_;
  forgotten_ = count_;
  kept_.clear();
}

BufferOffset ChangeLog::LowestSince(HostChangeStamp* stamp) const {
  const HostChangeStamp then = *stamp;
  *stamp = HostChangeStamp{buffer_, count_};
  if (then.buffer != buffer_ || then.count < forgotten_ || then.count > count_) return 0;
  auto after =
      std::upper_bound(kept_.begin(), kept_.end(), then.count,
                       [](int64_t count, const Entry& entry) { return count < entry.count; });
  return after == kept_.end() ? NothingChanged : after->at;
}

}  // namespace ornix::editor
