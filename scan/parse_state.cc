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
};

// Shows a parse message; ForKeys, keeps it in resume for the parses that
// resume.
template <bool ForKeys>
void ShowParseMessage(const char* format, int16_t value, ParseResume* resume) {
  ShowFormattedMessage(format, value);
  if constexpr (ForKeys) resume->messages.push_back({format, value});
}

template <bool ForKeys>
[[gnu::always_inline]] inline void OpenBracket(ParseState* state, BracketStack* stack,
                                               BufferOffset at, ParseResume* resume) {
  // As deep as the 16-bit depth reaches: counted no further.
  if (state->depth == std::numeric_limits<int16_t>::max()) return;
  ++state->depth;
  if (BracketStack::Recorded(state->depth)) {
    stack->entries[state->depth] = at;
  } else {
    ShowParseMessage<ForKeys>(NestingTooDeepFormat, state->depth, resume);
  }
}

template <bool ForKeys>
[[gnu::always_inline]] inline void CloseBracket(ParseState* state, const BracketStack& stack,
                                                int16_t closer, ParseResume* resume) {
  if (state->depth == -1) return;  // nothing open in the range
  // A closer past the recorded depth cannot be checked; it closes one level.
  if (!BracketStack::Recorded(state->depth)) {
    --state->depth;
    return;
  }
  const int16_t opener = CharAt(stack.entries[state->depth]);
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
// ForKeys, it also learns which items read on to the buffer's end.
template <bool ForKeys>
void ParseItems(BufferOffset to, ParseState* state, BracketStack stack, ParseResume* resume) {
  for (bool found = SearchRegex(Forward, ItemPattern); found && LastMatch.front < to;
       found = SearchRegex(Forward, ItemPattern)) {
    const BufferOffset itemEnd = HostGetPosition();
    const int16_t c = CharAt(itemEnd - 1);
    // A bracket leaves the cursor just after it.
    bool bracket = true;
    if (InSet(c, OpenDelimiters)) {
      OpenBracket<ForKeys>(state, &stack, itemEnd - 1, resume);
    } else if (InSet(c, CloseDelimiters)) {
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
    if (resume != nullptr && state->literalState == 0) {
      resume->next = bracket ? itemEnd : HostGetPosition();
      resume->depth = state->depth;
    }
  }
  if (state->depth >= 0) state->innermostOpen = stack.Innermost(state->depth);
}

}  // namespace

void ParseRange(BufferOffset from, BufferOffset to, ParseState* state) {
  *state = ParseState{0, 0, -1, NoOffset, 0};
  BufferOffset entries[MaxBracketDepth] = {};
  HostSetPosition(from);
  ParseItems<false>(to, state, BracketStack{entries}, nullptr);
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
  ParseItems<true>(to, state, BracketStack{resume->stack}, resume);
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
  }
  // Every item handled whole leaves the literal and comment fields at 0.
  *state = ParseState{0, 0, resume->depth, NoOffset, 0};
  HostSetPosition(resume->next);
  ParseItems<false>(to, state, BracketStack{resume->stack}, resume);
}

}  // namespace ornix
