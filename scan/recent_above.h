// The last few facts a re-indent run learned about places above the line it
// is re-indenting (indent/reindent_run.h). Text before that line no longer
// changes, so a fact that only read it holds until the run moves on; the
// run says where that line begins before each line, and NoOffset once it
// is done. The memos of the run's walks and searches keep their entries
// here and look them up in their own way.
#pragma once

#include <span>

#include "host/host_editor.h"

namespace ornix {

template <typename Entry>
class RecentAbove {
 public:
  // Facts are recorded only about places before below; NoOffset: none are
  // recorded, and none are found.
  void SetBelow(BufferOffset below) { below_ = below; }
  bool Records(BufferOffset place) const { return place < below_; }
  // Keeps entry in place of the oldest.
  void Remember(const Entry& entry) {
    entries_[next_] = entry;
    next_ = (next_ + 1) % Kept;
  }

 protected:
  // What is kept, to look up; nothing while nothing is recorded.
  std::span<const Entry> Entries() const {
    if (below_ == NoOffset) return {};
    return entries_;
  }

 private:
  static constexpr int Kept = 8;

  BufferOffset below_ = NoOffset;
  Entry entries_[Kept];
  int next_ = 0;
};

}  // namespace ornix
