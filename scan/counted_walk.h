// Where backward walks that keep a count ended, while a buffer is
// re-indented line after line (indent/reindent_run.h). Such a walk goes back
// one step at a time, each step the same whatever the count, the count
// going up or down by what it passes, and ends either as the count comes
// to 0 or at a stop that does not look at the count (a limit, the buffer's
// start, a failed step). The search for the "if" of an "else" counts the
// else/if pairs it passes; the backward scan over a bracketed group counts
// the brackets. In a run of like lines each line's walk comes, after a step
// or two, to where the walk of the line above began, with a count larger by
// one: that walk's end then settles this one's, or this one goes on from
// there with what is left of its count.
#pragma once

#include <cstdint>

#include "host/host_editor.h"
#include "scan/recent_above.h"

namespace ornix {

// A round of a counted walk.
struct CountedWalk {
  // Where a round of the walk began, and what else its steps depend on
  // (the walk's limit, the bracket it counts).
  BufferOffset from = NoOffset;
  int32_t key = 0;
  // The count at the start of that round, at least 1.
  int32_t count = 0;
  BufferOffset end = NoOffset;
  // Whether the walk ended as its count came to 0; otherwise it stopped
  // where any count would have stopped it.
  bool countedOut = false;
  // Whether it stopped on a failed step (whose message the walk shows).
  bool failed = false;
  // The highest count reached from the start of that round on, for a
  // walk whose count is narrow enough to overflow.
  int32_t peak = 0;
};

// Walks record only rounds that begin before the line being re-indented: a
// walk from a place reads only the text before the end of that place's line.
class CountedWalkMemo : public RecentAbove<CountedWalk> {
 public:
  using Walk = CountedWalk;

  // A walk that began a round at from, with key, and a count there of at
  // most count (the nearest below it); null when none is known. With the
  // same count it ends where this one ends. With a smaller one this one
  // ends there too when that one stopped; when that one counted out, this
  // one is at its end with the difference of the counts left.
  const Walk* Find(BufferOffset from, int32_t key, int32_t count) const;
};

}  // namespace ornix
