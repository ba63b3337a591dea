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

void PassLiteral(ParseState* state, int16_t quote, BufferOffset to, ParseResume* resume) {
  state->literalState = -1;
  char literalEnd[sizeof LiteralEndTemplate];
  std::copy(std::begin(LiteralEndTemplate), std::end(LiteralEndTemplate), literalEnd);
  literalEnd[LiteralEndQuote] = static_cast<char>(quote);
  // An escaped newline continues the literal on the next line.
  for (;;) {
    if (!SearchRegex(Forward, literalEnd)) {
      ReadToEnd(resume);
      break;
    }
    if (!IsEscaped(Forward) || HostGetPosition() >= to) break;
  }
  if (HostGetPosition() < to) state->literalState = 0;
}

void PassComment(ParseState* state, bool block, BufferOffset to, ParseResume* resume) {
  state->inComment = 1;
  state->commentStart = HostGetPosition() - 2;
  state->literalState = -2;
  if (block) {
    if (!SearchLiteral(Forward, "*/")) ReadToEnd(resume);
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

// The item loop of a parse, from the cursor on with state and stack as they
// stand. When resume is given, it is brought up to each item handled whole;
// ForKeys, it also learns which items read on to the buffer's end. A log,
// when given, is told every item handled.
template <bool ForKeys>
void ParseItems(BufferOffset to, ParseState* state, BracketStack stack, ParseResume* resume,
                ParseItemLog* log) {
  for (bool found = SearchRegex(Forward, ItemPattern); found && LastMatch.front < to;
       found = SearchRegex(Forward, ItemPattern)) {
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
      PassLiteral(state, c, to, ForKeys ? resume : nullptr);
      bracket = false;
    } else {
      PassComment(state, c == '*', to, ForKeys ? resume : nullptr);
      bracket = false;
    }
    // A literal or comment still open at `to` may close before a later end:
    // such an item is handled again by the parse that resumes.
    if (resume != nullptr) {
      const BufferOffset end = bracket ? itemEnd : HostGetPosition();
      if (log != nullptr) log->Add(front, end, c);
      if (state->literalState == 0) {
        resume->next = end;
        resume->depth = state->depth;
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
    first_ = (first_ + 1) % Kept;
    --count_;
  }
  items_[(first_ + count_) % Kept] = {front, end, kind};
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
  ParseItems<false>(to, state, BracketStack{entries}, nullptr, nullptr);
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
  ParseItems<true>(to, state, BracketStack{resume->stack}, resume, nullptr);
}

}  // namespace

void ParseRangeResumed(BufferOffset from, BufferOffset to, ParseState* state, ParseResume* resume) {
  if (resume->acrossKeys) {
    ResumeAcrossKeys(from, to, state, resume);
    return;
  }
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
  ParseItems<false>(to, state, BracketStack{resume->stack}, resume, &resume->items);
}

}  // namespace ornix
