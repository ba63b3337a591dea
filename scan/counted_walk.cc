#include "scan/counted_walk.h"

namespace ornix {

const CountedWalkMemo::Walk* CountedWalkMemo::Find(BufferOffset from, int32_t key,
                                                   int32_t count) const {
  if (below_ == NoOffset) return nullptr;
  const Walk* nearest = nullptr;
  for (const Walk& walk : walks_) {
    if (walk.from != from || walk.key != key || walk.count < 1 || walk.count > count) continue;
    if (nearest == nullptr || walk.count > nearest->count) nearest = &walk;
  }
  return nearest;
}

void CountedWalkMemo::Remember(const Walk& walk) {
  walks_[next_] = walk;
  next_ = (next_ + 1) % RememberedWalks;
}

}  // namespace ornix
