/*
 * Picks, by linear search, the remembered walk that best settles a new one.
 */
#include "scan/counted_walk.h"

namespace ornix {

const CountedWalkMemo::Walk* CountedWalkMemo::Find(BufferOffset from, int32_t key,
                                                   int32_t count) const {
  const Walk* nearest = nullptr;
  for (const Walk& walk : Entries()) {
    if (walk.from != from || walk.key != key || walk.count < 1 || walk.count > count) continue;
    // With counts 2 and 4 known, asking for 5 takes 4.
    if (nearest == nullptr || walk.count > nearest->count) nearest = &walk;
  }
  return nearest;
}

}  // namespace ornix
