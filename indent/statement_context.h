// Backward searches from a line for the piece of C text that decides its
// indentation: where a continued statement begins, the "do" of a closing
// "while", the "if" of an "else", and the column of a comment's inner line.
#pragma once

#include <cstdint>

#include "host/host_editor.h"
#include "scan/counted_walk.h"
#include "scan/recent_above.h"
#include "scan/whitespace.h"

namespace ornix {

// From the end of a statement's text, moves the cursor to the first
// non-blank character of the line where that statement begins; a trailing
// parenthesized group or string is passed first, so a condition split over
// lines counts from its first line. Never stops at or before limit (the
// block's open brace): the cursor then goes just after it, past blanks.
// brackets: the memo of the backward scans over a group (ScanCexp), when it
// runs in a re-indent run.
void BackwardToContinuedStart(BufferOffset limit, CountedWalkMemo* brackets = nullptr);

// Whether a case label ("case" and a blank, quote or parenthesis) or a
// default label begins at the cursor; atCursor, when given, is the
// character there as HostGetChar reads it.
int16_t LookingAtCaseLabel();
int16_t LookingAtCaseLabel(int16_t atCursor);

// What FindMatchingDo answered from a "while" above the line being
// re-indented, while a buffer is re-indented line after line
// (indent/reindent_run.h). A search that passes a whole 'do ... while (y);'
// standing before its "while" searches again from that inner "while"; in a
// run of 'while (x);' lines each of those searches went on to the "while"
// above it, and so on up the run. Each search's answer is kept when every
// character it read lies before the line being re-indented, which then no
// longer changes, and it showed no message: a later search from the same
// "while" with the same limit then takes it, and reads no further.
struct DoSearch {
  BufferOffset from = NoOffset;  // the "w" searched from
  BufferOffset limit = NoOffset;
  BufferOffset doAt = NoOffset;  // the "do" found; NoOffset: none
  // Every character the search read lies on this offset's line or above
  // it: a search is kept only when Records(reach).
  BufferOffset reach = NoOffset;
};

class DoSearchMemo : public RecentAbove<DoSearch> {
 public:
  using Search = DoSearch;

  // The search from from with limit; null when none is known.
  const Search* Find(BufferOffset from, BufferOffset limit) const;
};

// Called with the cursor on the "w" of a line's leading "while". Returns 1
// with the cursor on the "do" that the "while" closes; 0 with the cursor
// back where it was when the "while" begins a loop of its own. The search
// stops at a statement boundary, an open brace, the buffer start or limit.
// walks and dos: the memos of its backward walks and of the searches it
// makes again from a "while" above, when it runs in a re-indent run; the
// answer, the cursor and the messages are the same. A search taken from
// dos leaves LastMatch as it found it, which nothing reads before
// searching again.
int16_t FindMatchingDo(BufferOffset limit, WalkMemo* walks = nullptr, DoSearchMemo* dos = nullptr);

// Called with the cursor on the "e" of a line's leading "else". Leaves the
// cursor on the matching "if" (nested else/if pairs counted), at limit (a
// negative limit counts as 0), at the buffer start, or, after showing
// SyntaxErrorMessage, where the backward scan could go no further. walks
// and brackets: the memos of its walks (keyed by limit) and of its scans
// over groups, when it runs in a re-indent run; a walk they settle shows
// the message all the same.
void FindMatchingIf(BufferOffset limit, CountedWalkMemo* walks = nullptr,
                    CountedWalkMemo* brackets = nullptr);

// The 0-based column for a line inside a block comment: that of the nearest
// non-blank line above, one more when that line begins with "/*" so that
// the comment's inner lines line up with its star. 0 on the buffer's first
// line. The cursor is unchanged.
int32_t CommentIndentation();

}  // namespace ornix
