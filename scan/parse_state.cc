// Reads a range left to right the way a C scanner would, one host search per
// item (bracket, quote, comment opener), and reports what is still open at
// its end. In 'f(a, "(" /* ) */ [b' the innermost open delimiter is the "["
// and the depth is 1: the "(" in the string and the ")" in the comment do not
// count. Nesting is matched across all bracket kinds together. Covered by
// tests/scan/parse_state_test.cc.
#include "scan/parse_state.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

#include "buffer/messages.h"
#include "buffer/primitives.h"

namespace ornix {

namespace {

constexpr const char* ItemPattern = "[][(){}\"']|/\\*|//";
constexpr int LiteralEndQuote = 1;  // where the quote goes in the template
constexpr char LiteralEndTemplate[] = "[X\n]";

// The open delimiters, MaxBracketDepth deep. Deeper ones are counted in
// depth but not recorded, so the innermost recorded one stands for them.
struct BracketStack {
  BufferOffset* entries;

  static bool Recorded(int16_t depth) { return depth >= 0 && depth < MaxBracketDepth; }
  BufferOffset Innermost(int16_t depth) const {
    return entries[depth < MaxBracketDepth ? depth : MaxBracketDepth - 1];
  }
  void Record(int16_t depth, BufferOffset at, int16_t) { entries[depth] = at; }
  int16_t Opener(int16_t depth) const { return CharAt(entries[depth]); }
};

// The same for a parse told from a log: the openers' characters are known.
struct KnownBracketStack {
  BufferOffset entries[MaxBracketDepth];
  int16_t kinds[MaxBracketDepth];

  BufferOffset Innermost(int16_t depth) const {
    return entries[depth < MaxBracketDepth ? depth : MaxBracketDepth - 1];
  }
  void Record(int16_t depth, BufferOffset at, int16_t kind) {
    entries[depth] = at;
    kinds[depth] = kind;
  }
  int16_t Opener(int16_t depth) const { return kinds[depth]; }
};

// Shows a parse message; ForKeys, keeps it in resume for the parses that
// resume.
template <bool ForKeys>
void ShowParseMessage(const char* format, int16_t value, ParseResume* resume) {
  ShowFormattedMessage(format, value);
  if constexpr (ForKeys) resume->messages.push_back({format, value});
}

template <bool ForKeys, typename Stack>
[[gnu::always_inline]] inline void OpenBracket(ParseState* state, Stack* stack, BufferOffset at,
                                               int16_t opener, ParseResume* resume) {
  // As deep as the 16-bit depth reaches: counted no further.
  if (state->depth == std::numeric_limits<int16_t>::max()) return;
  ++state->depth;
  if (BracketStack::Recorded(state->depth)) {
    stack->Record(state->depth, at, opener);
  } else {
    ShowParseMessage<ForKeys>(NestingTooDeepFormat, state->depth, resume);
  }
}

template <bool ForKeys, typename Stack>
[[gnu::always_inline]] inline void CloseBracket(ParseState* state, const Stack& stack,
                                                int16_t closer, ParseResume* resume) {
  if (state->depth == -1) return;  // nothing open in the range
  // A closer past the recorded depth cannot be checked; it closes one level.
  if (!BracketStack::Recorded(state->depth)) {
    --state->depth;
    return;
  }
  const int16_t opener = stack.Opener(state->depth);
  if (PartnerOf(opener) == closer) {
    --state->depth;
    return;
  }
  // Not counted; the parse goes on after it, so no item is read twice.
  ShowParseMessage<ForKeys>(LookingForFormat, opener, resume);
}

// An item read on to the buffer's end without finding where it ends: what
// a kept parse did with it hangs on all of the text after it.
void ReadToEnd(ParseResume* resume) {
  if (resume != nullptr) resume->readsToEnd = true;
}

// What a kept search looked for: an item, the end of a literal opened by
// the quote itself, or the end of a block comment.
constexpr int16_t ItemSearch = 'i';
constexpr int16_t CommentEndSearch = '*';

// The forward searches of a parse, from the cursor, at the offset given.
// A run's parse keeps in its resume those made since the last item it
// handled whole, and takes the answers of those the parse before it kept
// while the text they read stands: the parse that resumes where that one
// stood makes the same searches from the same places, until the later end
// makes it go on where the earlier one stopped.
class Searches {
 public:
  Searches() = default;
  // For a run's parse; lowest is the lowest offset changed since the
  // searches kept in resume were made.
  Searches(ParseResume* resume, BufferOffset lowest) : lowest_(lowest) {
    kept_ = resume->searches[resume->lastSide];
    keptCount_ = resume->searchCounts[resume->lastSide];
    resume->lastSide ^= 1;
    made_ = resume->searches[resume->lastSide];
    madeCount_ = &resume->searchCounts[resume->lastSide];
    *madeCount_ = 0;
  }

  // SearchRegex(Forward, pattern) (regular) or SearchLiteral(Forward,
  // pattern), with the cursor at from: the same result, cursor and
  // LastMatch.
  int16_t Find(int16_t what, const char* pattern, bool regular, BufferOffset from) {
    int16_t found = 0;
    if (keptAt_ >= keptCount_ || !Told(what, from, &found))
      found = regular ? SearchRegex(Forward, pattern) : SearchLiteral(Forward, pattern);
    if (made_ != nullptr && *madeCount_ < ParseResume::KeptSearches)
      made_[(*madeCount_)++] = {from, found ? LastMatch.front : NoOffset, LastMatch.length, what};
    return found;
  }
  // An item was handled whole: the parse that resumes after it makes none
  // of the searches so far.
  void Settled() {
    if (made_ != nullptr) *madeCount_ = 0;
  }

 private:
  BufferOffset lowest_ = 0;
  const ParseResume::Search* kept_ = nullptr;
  int keptCount_ = 0;
  int keptAt_ = 0;
  ParseResume::Search* made_ = nullptr;
  int* madeCount_ = nullptr;

  // Whether the next kept search is this one and still holds: then
  // *found, the cursor and LastMatch are as the search leaves them.
  bool Told(int16_t what, BufferOffset from, int16_t* found);
};

bool Searches::Told(int16_t what, BufferOffset from, int16_t* found) {
  const ParseResume::Search& kept = kept_[keptAt_++];
  // A match is told from its own characters and, for the places before it
  // where none began, each one's character and the next: what the search
  // read ends with its match, or with the text when it found none. The
  // first item search of a parse may begin anywhere between where the kept
  // one began and its match.
  const bool same = kept.what == what &&
                    (kept.from == from || (keptAt_ == 1 && what == ItemSearch && kept.from < from &&
                                           (kept.front == NoOffset || from <= kept.front)));
  if (!same ||
      (kept.front != NoOffset ? lowest_ < kept.front + kept.length : lowest_ != NothingChanged)) {
    // The parse has gone another way, or the text changed: none of the
    // rest is taken.
    keptCount_ = 0;
    return false;
  }
  *found = kept.front != NoOffset;
  if (*found) {
    LastMatch.front = kept.front;
    LastMatch.length = kept.length;
    LastMatch.cursorAfter = kept.front + kept.length;
    HostSetPosition(LastMatch.cursorAfter);
  }
  return true;
}

void PassLiteral(ParseState* state, int16_t quote, BufferOffset to, ParseResume* resume,
                 Searches* searches, BufferOffset from) {
  state->literalState = -1;
  char literalEnd[sizeof LiteralEndTemplate];
  std::copy(std::begin(LiteralEndTemplate), std::end(LiteralEndTemplate), literalEnd);
  literalEnd[LiteralEndQuote] = static_cast<char>(quote);
  // An escaped newline continues the literal on the next line.
  for (;;) {
    if (!searches->Find(quote, literalEnd, true, from)) {
      ReadToEnd(resume);
      break;
    }
    if (!IsEscaped(Forward) || HostGetPosition() >= to) break;
    from = LastMatch.cursorAfter;
  }
  if (HostGetPosition() < to) state->literalState = 0;
}

void PassComment(ParseState* state, bool block, BufferOffset to, ParseResume* resume,
                 Searches* searches, BufferOffset from) {
  state->inComment = 1;
  state->commentStart = from - 2;
  state->literalState = -2;
  if (block) {
    if (!searches->Find(CommentEndSearch, "*/", false, from)) ReadToEnd(resume);
  } else if (HostLineDown(1)) {
    HostLineStart();
  } else {
    ReadToEnd(resume);
  }
  if (HostGetPosition() <= to) {
    state->inComment = 0;
    state->commentStart = 0;
    state->literalState = 0;
  }
}

// The item loop of a parse, from the cursor, at from, on with state and
// stack as they stand. When resume is given, it is brought up to each item
// handled whole; ForKeys, it also learns which items read on to the
// buffer's end. A log, when given, is told every item handled.
template <bool ForKeys>
void ParseItems(BufferOffset to, ParseState* state, BracketStack stack, ParseResume* resume,
                ParseItemLog* log, Searches* searches, BufferOffset from) {
  for (bool found = searches->Find(ItemSearch, ItemPattern, true, from);
       found && LastMatch.front < to; found = searches->Find(ItemSearch, ItemPattern, true, from)) {
    // The search left the cursor just after the item.
    const BufferOffset front = LastMatch.front;
    const BufferOffset itemEnd = LastMatch.cursorAfter;
    const int16_t c = CharAt(itemEnd - 1);
    // A bracket leaves the cursor just after it.
    bool bracket = true;
    if (OpenDelimiters.Holds(c)) {
      OpenBracket<ForKeys>(state, &stack, itemEnd - 1, c, resume);
    } else if (CloseDelimiters.Holds(c)) {
      CloseBracket<ForKeys>(state, stack, c, resume);
    } else if (c == '"' || c == '\'') {
      PassLiteral(state, c, to, ForKeys ? resume : nullptr, searches, itemEnd);
      bracket = false;
    } else {
      PassComment(state, c == '*', to, ForKeys ? resume : nullptr, searches, itemEnd);
      bracket = false;
    }
    // The next search begins where the item's handling left the cursor.
    from = bracket ? itemEnd : HostGetPosition();
    // A literal or comment still open at `to` may close before a later end:
    // such an item is handled again by the parse that resumes.
    if (resume != nullptr) {
      if (log != nullptr) log->Add(front, from, c);
      if (state->literalState == 0) {
        resume->next = from;
        resume->depth = state->depth;
        searches->Settled();
      }
    }
  }
  if (log != nullptr) log->Finish(to);
  if (state->depth >= 0) state->innermostOpen = stack.Innermost(state->depth);
}

}  // namespace

void ParseItemLog::ResumeAt(BufferOffset next) {
  to_ = NoOffset;
  // Only the last item can have ended past next: one left open at the end
  // the parse was given.
  while (count_ > 0 && At(count_ - 1).end > next) --count_;
  if ((count_ > 0 ? At(count_ - 1).end : start_) != next) Restart(next);
}

void ParseItemLog::Add(BufferOffset front, BufferOffset end, int16_t kind) {
  if (count_ == Kept) {
    // The search for the next item began where the oldest one ended.
    start_ = items_[first_].end;
    first_ = static_cast<int>(Slot(first_ + 1));
    --count_;
  }
  items_[Slot(first_ + count_)] = {front, end, kind};
  ++count_;
}

bool ParseItemLog::Replay(BufferOffset from, BufferOffset to, ParseState* state) const {
  // Past the end the kept parse was given, the text may have changed since.
  if (start_ == NoOffset || to >= to_) return false;
  // The first item kept at or after from; a parse from from searches from
  // there and finds it if the kept parse's search for it began at or
  // before from.
  int index = count_;
  while (index > 0 && At(index - 1).front >= from) --index;
  if ((index > 0 ? At(index - 1).end : start_) > from) return false;
  *state = ParseState{0, 0, -1, NoOffset, 0};
  KnownBracketStack stack;
  // A literal or comment not closed by to ends the parse there: the next
  // search begins at or after to.
  for (; index < count_; ++index) {
    const Item& item = At(index);
    if (item.front >= to) break;
    if (OpenDelimiters.Holds(item.kind)) {
      OpenBracket<false>(state, &stack, item.front, item.kind, nullptr);
    } else if (CloseDelimiters.Holds(item.kind)) {
      CloseBracket<false>(state, stack, item.kind, nullptr);
    } else if (item.kind == '"' || item.kind == '\'') {
      // The kept parse searched on past escaped ends up to its own end,
      // which lies beyond to; one from here stops at the first end at or
      // after to, and a closing quote before to is where both stop.
      if (item.end >= to) {
        state->literalState = -1;
        break;
      }
    } else if (item.end > to) {
      state->inComment = 1;
      state->commentStart = item.front;
      state->literalState = -2;
      break;
    }
  }
  // Having run out of items, the kept parse searched on from the last
  // one's end and found none before its own end, nor so before to.
  if (state->depth >= 0) state->innermostOpen = stack.Innermost(state->depth);
  return true;
}

void ParseRange(BufferOffset from, BufferOffset to, ParseState* state) {
  *state = ParseState{0, 0, -1, NoOffset, 0};
  BufferOffset entries[MaxBracketDepth] = {};
  HostSetPosition(from);
  Searches searches;
  ParseItems<false>(to, state, BracketStack{entries}, nullptr, nullptr, &searches, from);
}

namespace {

// Starts resume over at from unless it holds a parse from there that
// stopped before to.
void Restart(BufferOffset from, BufferOffset to, ParseResume* resume) {
  if (resume->from == from && resume->next < to) return;
  resume->from = from;
  resume->next = from;
  resume->depth = -1;
  resume->readsToEnd = false;
  resume->messages.clear();
}

// ParseRangeResumed for a parse kept across keys: the messages of the
// items passed over are shown again.
[[gnu::noinline]] void ResumeAcrossKeys(BufferOffset from, BufferOffset to, ParseState* state,
                                        ParseResume* resume) {
  Restart(from, to, resume);
  for (const ParseResume::Message& message : resume->messages)
    ShowFormattedMessage(message.format, message.value);
  *state = ParseState{0, 0, resume->depth, NoOffset, 0};
  HostSetPosition(resume->next);
  Searches searches;
  ParseItems<true>(to, state, BracketStack{resume->stack}, resume, nullptr, &searches,
                   resume->next);
}

}  // namespace

void ParseResume::BlanksRewriteBegins() {
  if (acrossKeys) return;
  // The searches kept hold under the stamp of now while nothing changed
  // since theirs.
  if (HostLowestChangeSince(&stamp) != NothingChanged) searchCounts[lastSide] = 0;
}

void ParseResume::BlanksRewritten(BufferOffset lineStart, int32_t oldLength, int32_t newLength) {
  if (acrossKeys) return;
  int& count = searchCounts[lastSide];
  // The edit deletes and inserts at the line's start: any other lowest
  // change is another edit.
  if (HostLowestChangeSince(&stamp) != lineStart) {
    count = 0;
    return;
  }
  // No pattern searched for matches a blank, nor the line break before the
  // line and the character after it: a search that read over the blanks
  // finds none in the new ones either, and one that began after them finds
  // the same match in the text that moved.
  const BufferOffset oldEnd = lineStart + oldLength;
  const BufferOffset shift = newLength - oldLength;
  for (int index = 0; index < count; ++index) {
    Search& search = searches[lastSide][index];
    // It read only text before the blanks.
    if (search.front != NoOffset && search.front + search.length <= lineStart) continue;
    const bool moves = (search.front == NoOffset || search.front >= oldEnd) &&
                       (search.from <= lineStart || search.from >= oldEnd);
    if (!moves) {
      // A match among the old blanks, or a search from inside them: no
      // answer from here on is taken.
      count = index;
      return;
    }
    // One from the line's start, or above it, still begins there.
    if (search.from > lineStart) search.from += shift;
    if (search.front != NoOffset) search.front += shift;
  }
}

void ParseRangeResumed(BufferOffset from, BufferOffset to, ParseState* state, ParseResume* resume) {
  if (resume->acrossKeys) {
    ResumeAcrossKeys(from, to, state, resume);
    return;
  }
  // Taken before the parse, which changes nothing: the searches it keeps
  // go with the stamp of the text they read.
  Searches searches(resume, HostLowestChangeSince(&resume->stamp));
  if (resume->from != from || resume->next >= to) {
    resume->from = from;
    resume->next = from;
    resume->depth = -1;
    resume->items.Restart(from);
  } else {
    resume->items.ResumeAt(resume->next);
  }
  // Every item handled whole leaves the literal and comment fields at 0.
  *state = ParseState{0, 0, resume->depth, NoOffset, 0};
  HostSetPosition(resume->next);
  ParseItems<false>(to, state, BracketStack{resume->stack}, resume, &resume->items, &searches,
                    resume->next);
}

}  // namespace ornix
