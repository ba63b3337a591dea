// Parses a range of text left to right and reports what is still open at its
// end: brackets, a comment, a literal.
#pragma once

#include <cstdint>
#include <vector>

#include "host/host_editor.h"

namespace ornix {

constexpr int MaxBracketDepth = 64;

struct ParseState {
  int16_t inComment;           // 1 when the range ends inside a comment
  BufferOffset commentStart;   // the "/" that opens it; 0 when inComment is 0
  int16_t depth;               // unclosed open delimiters minus one; -1 for none
  BufferOffset innermostOpen;  // innermost unclosed open delimiter; -1 for none
  int16_t literalState;        // 0 code, -1 in a literal, -2 in a comment
};

// Parses from..to into state. The cursor ends where the last search left it;
// callers set it themselves afterwards.
void ParseRange(BufferOffset from, BufferOffset to, ParseState* state);

// The items a run's parse (ParseRangeResumed, not across keys) handled
// lately, in order, with the stretch after the last one that it found to
// hold no item. A parse from anywhere between two items searches from there
// and meets the same items as the run's parse did, handles each the same
// way, and so may be told from what is kept instead of searching again
// (Replay): BackwardToNonComment parses the line above the one being
// re-indented, which the run's parse has just passed over. What is kept
// lies before the end the run's parse was given, the start of the line
// being re-indented, and the text there no longer changes.
class ParseItemLog {
 public:
  // Nothing is kept; a parse from `from` begins.
  void Restart(BufferOffset from) {
    start_ = from;
    to_ = NoOffset;
    count_ = 0;
  }
  // The parse goes on from next, where the handling of a kept item left it:
  // what came after that item is handled again. Nothing is kept when no
  // item ended there.
  void ResumeAt(BufferOffset next);
  // The parse handled an item that begins at front, whose last character
  // is kind, and that left the cursor at end.
  void Add(BufferOffset front, BufferOffset end, int16_t kind);
  // The parse was given the end to: it found no item that begins between
  // the last one's end and to.
  void Finish(BufferOffset to) { to_ = to; }

  // ParseRange(from, to, state) from what is kept, showing the messages it
  // shows: true when what is kept settles it (to before the end the kept
  // parse was given, from where that parse stood between items), false,
  // having shown nothing, when it does not. The cursor does not move.
  bool Replay(BufferOffset from, BufferOffset to, ParseState* state) const;

 private:
  struct Item {
    BufferOffset front;
    BufferOffset end;
    int16_t kind;
  };
  // Enough for the few lines above the line being re-indented.
  static constexpr int Kept = 128;
  static_assert((Kept & (Kept - 1)) == 0, "a ring indexed by a mask");

  const Item& At(int index) const { return items_[Slot(first_ + index)]; }
  // The ring's slot of a position that is never negative.
  static unsigned Slot(int position) { return static_cast<unsigned>(position) & (Kept - 1); }
  // Where the search for the first item kept began.
  BufferOffset start_ = NoOffset;
  BufferOffset to_ = NoOffset;
  Item items_[Kept];
  int first_ = 0;
  int count_ = 0;
};

// What a parse knows once it has handled items whole: where the search for
// the next item begins and the brackets still open there. Every item before
// `next` is one whose handling no later end could change (a bracket, or a
// literal or comment that closed), so a parse from the same start to an end
// past `next` may go on from here.
struct ParseResume {
  BufferOffset from = NoOffset;  // the parse's start; NoOffset while nothing is kept
  BufferOffset next = NoOffset;
  int16_t depth = -1;
  BufferOffset stack[MaxBracketDepth];
  // Kept across keys, while the text changes anywhere, rather than for
  // one whole-buffer run, whose text above the line never changes. Only
  // then are these two learnt:
  bool acrossKeys = false;
  // An item before next was read on to the buffer's end (a "/*" without
  // "*/", a quote never closed, a "//" on the last line): what it did then
  // hangs on all of the text after it.
  bool readsToEnd = false;
  // The messages the items before next showed, in order; each parse that
  // resumes shows them again, as a parse from the start would. (A run shows
  // them once.)
  struct Message {
    const char* format;
    int16_t value;
  };
  std::vector<Message> messages;
  // A run's parse keeps the items it handled.
  ParseItemLog items;
  // A run's parse also keeps the searches it made after the last item it
  // handled whole: the parse that resumes at next makes them again. Their
  // answers stand while no text they read changes, as the host tells from
  // the stamp taken before them, or move with the text after a line's
  // blanks that the run told it rewrote (BlanksRewritten).
  struct Search {
    BufferOffset from;
    BufferOffset front;  // the match's first character; NoOffset for none
    int32_t length;
    int16_t what;  // the pattern searched for (see parse_state.cc)
  };
  // An item left open at the end, its literal's escaped ends and the item
  // after it: enough for all but a literal that holds many escaped quotes,
  // whose first searches are kept.
  static constexpr int KeptSearches = 8;
  // Two sides: the last parse's, and the one the parse at hand fills.
  Search searches[2][KeptSearches];
  int searchCounts[2] = {0, 0};
  int lastSide = 0;
  HostChangeStamp stamp;

  // What is kept holds while no text before this offset changes.
  BufferOffset Reach() const { return readsToEnd ? NothingChanged : next; }
  // A run's own edit, told around it: the leading blanks of the line
  // starting at lineStart, oldLength of them, are rewritten as newLength
  // blanks (" \t"), and nothing else changes. The searches kept that read
  // past lineStart move with the text after the blanks, when the host tells
  // that no other change came since they were made and that the edit's
  // lowest change is lineStart; they are dropped otherwise.
  void BlanksRewriteBegins();
  void BlanksRewritten(BufferOffset lineStart, int32_t oldLength, int32_t newLength);
  // Nothing is kept any more.
  void Drop() {
    from = NoOffset;
    messages.clear();
  }
};

// ParseRange(from, to, state), carried on from resume when resume holds a
// parse from `from` that stopped before `to`, and leaving in resume what this
// parse knows. Fills state exactly as ParseRange does, provided no text
// before resume->Reach() has changed since resume was filled (text after it
// may have).
void ParseRangeResumed(BufferOffset from, BufferOffset to, ParseState* state, ParseResume* resume);

}  // namespace ornix
