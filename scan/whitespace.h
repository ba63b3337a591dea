#pragma once

#include <cstdint>

#include "host/direction.h"
#include "host/host_editor.h"
#include "scan/parse_state.h"
#include "scan/recent_above.h"

namespace ornix {

class WalkMemo;

// A backward walk that passed from, with its limit, and where it ended.
struct BackwardWalk {
  BufferOffset from = NoOffset;
  BufferOffset limit = NoOffset;
  BufferOffset end = NoOffset;
};

// Moves over blanks and comments, forward when direction is exactly 1,
// otherwise backward, onto the nearest character of code (backward: the
// character at the cursor is that character). Returns 0 when it ran out of
// text.
int16_t SkipWhitespaceAndComments(int16_t direction);
// Moves backward over blanks, block comments, preprocessor lines and line
// comments to just after the last character of code, stopping once the
// cursor is at or before limit (a negative limit counts as 0). A memo, when
// given, is consulted and filled (see WalkMemo); the result is the same.
void BackwardToNonComment(BufferOffset limit, WalkMemo* memo = nullptr);

// Where backward walks ended, by where they passed and their limit, while a
// buffer is re-indented line after line (indent/reindent_run.h). A walk
// from a place reads only the text before the end of that place's line;
// above the line being re-indented that text no longer changes, so a walk
// that comes to a place another walk passed, with the same limit, ends where
// that one did. BackwardToNonComment keeps its walks in the one it is given:
// a long run of comment or preprocessor lines is then walked once, not once
// for every line below it.
//
// A walk that stops on a line of code parses that line to learn whether it
// ends in a comment. The line lies above the one being re-indented, where
// the run's parse from the function start has just been: given that
// parse's item log, the memo tells the line's parse from it.
class WalkMemo : public RecentAbove<BackwardWalk> {
 public:
  bool Find(BufferOffset from, BufferOffset limit, BufferOffset* end) const;
  // The log of the run's parse, which outlives the memo; none by default.
  void ReadsItems(const ParseItemLog* items) { items_ = items; }
  // ParseRange(from, to, state) told from the log, with its messages shown;
  // false when the log does not settle it, having shown nothing. The
  // cursor does not move.
  bool ParseFromItems(BufferOffset from, BufferOffset to, ParseState* state) const {
    return items_ != nullptr && Records(to) && items_->Replay(from, to, state);
  }

 private:
  const ParseItemLog* items_ = nullptr;
};

}  // namespace ornix
