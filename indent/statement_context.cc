// The statement context searches walk backward one balanced expression at a
// time (ScanCexp) and test what they land on with LookingAt. For the line
// 'while (x);' below 'do {', '    x++;' and '}', FindMatchingDo passes the
// braced body, sees the first ";" boundary only after it, and lands on
// 'do'; for 'else' below 'if (a) if (b) x; else y;', FindMatchingIf counts
// the inner else/if pair and stops on the first 'if'. Every walk ends: each
// backward step lands strictly before where it started, or the walk stops.
// Covered by tests/indent/statement_context_test.cc.
#include "indent/statement_context.h"

#include <algorithm>
#include <cstdint>

#include "buffer/messages.h"
#include "buffer/pattern_matcher.h"
#include "buffer/primitives.h"
#include "buffer/saved_position.h"
#include "scan/cexp.h"
#include "scan/counted_walk.h"
#include "scan/whitespace.h"

namespace ornix {
namespace {

const PatternMatcher CaseOrDefaultLabel("case[ \t'(]|default[ \t]*:");
const PatternMatcher DoKeyword("do[^A-Za-z0-9_$]");
const PatternMatcher WhileKeyword("while");
const PatternMatcher ElseKeyword("else[^A-Za-z0-9$_]");
const PatternMatcher IfKeyword("if[^A-Za-z0-9$_]");

enum class Outcome { Undecided, Found, Failed };

// A reach past every character: a search that may have read that far.
constexpr BufferOffset Unbounded = INT32_MAX;
// What a forward ScanCexp steps over alone when no code follows it.
constexpr CharSet LeadingPunctuation(":;?,");

}  // namespace

int16_t LookingAtCaseLabel() {
  return CaseOrDefaultLabel.BeginsHere();
}

int16_t LookingAtCaseLabel(int16_t atCursor) {
  return CaseOrDefaultLabel.BeginsHere(atCursor);
}

void BackwardToContinuedStart(BufferOffset limit, CountedWalkMemo* brackets) {
  int16_t before = 0;
  {
    SavedPosition saved;
    if (HostCharLeft(1)) before = HostGetChar();
  }
  if (before == ')' || before == '"') ScanCexp(Backward, brackets);
  HostLineStart();
  if (limit >= HostGetPosition()) HostSetPosition(limit + 1);
  SkipChars(Forward, LineBlanks);
}

namespace {

int16_t SearchFromWhile(BufferOffset limit, WalkMemo* walks, DoSearchMemo* dos,
                        BufferOffset* reach);

// The search again from the inner "while" at the cursor, or its answer
// from dos; *reach moves on as SearchFromWhile moves it.
int16_t SearchFromInnerWhile(BufferOffset limit, DoSearchMemo* dos, BufferOffset* reach) {
  const BufferOffset from = HostGetPosition();
  if (dos == nullptr) return SearchFromWhile(limit, nullptr, nullptr, reach);
  if (const DoSearchMemo::Search* known = dos->Find(from, limit)) {
    *reach = std::max(*reach, known->reach);
    if (known->doAt == NoOffset) return 0;
    HostSetPosition(known->doAt);
    return 1;
  }
  const uint32_t messages = FormattedMessagesShown();
  BufferOffset innerReach = from;
  const int16_t found = SearchFromWhile(limit, nullptr, dos, &innerReach);
  if (dos->Records(innerReach) && FormattedMessagesShown() == messages)
    dos->Remember({from, limit, found ? HostGetPosition() : NoOffset, innerReach});
  *reach = std::max(*reach, innerReach);
  return found;
}

// FindMatchingDo, moving *reach on so that every character it reads lies
// on the line of *reach or above it. The backward moves start no later
// than origin and read nothing after the line they start on, and the
// keyword tests read no further than the "while" at origin. A forward move
// reads no further than where it ends, unless it finds no end: a failed
// move, or a ";" stepped over alone because no code follows it, reads on
// to the buffer's end. (One that passes a "/*" also learns whether a "*/"
// follows anywhere, which no change to the blanks that begin lines can
// alter.)
int16_t SearchFromWhile(BufferOffset limit, WalkMemo* walks, DoSearchMemo* dos,
                        BufferOffset* reach) {
  // first stays true until an expression followed by ";" has been passed:
  // that first ";" may end the body of the do, a second one cannot.
  bool first = true;
  const BufferOffset origin = HostGetPosition();
  Outcome outcome = Outcome::Undecided;
  while (outcome == Outcome::Undecided) {
    // Started mid-line, the walk back could land after a comment that
    // begins later on this line; it must never carry the search forward.
    const BufferOffset roundStart = HostGetPosition();
    BackwardToNonComment(limit, walks);
    if (HostGetPosition() > roundStart) HostSetPosition(roundStart);
    if (!ScanCexp(Backward)) {
      outcome = Outcome::Failed;
      break;
    }
    if (DoKeyword.BeginsHere()) {
      outcome = Outcome::Found;
      break;
    }
    const BufferOffset here = HostGetPosition();
    // Whatever the forward move does, the next round starts from here, the
    // start of the expression just passed, so every round ends strictly
    // before the one above it.
    if (!ScanCexp(Forward)) {
      *reach = Unbounded;
    } else {
      const BufferOffset end = HostGetPosition();
      const bool steppedOverAlone = end == here + 1 && InSet(CharAt(here), LeadingPunctuation);
      *reach = steppedOverAlone ? Unbounded : std::max(*reach, end);
      if (!first && CharBeforeCursor() == '}') outcome = Outcome::Failed;
      if (outcome == Outcome::Undecided && HostGetChar() == ';' && CharBeforeCursor() == '}')
        outcome = Outcome::Failed;
      if (outcome == Outcome::Undecided && HostGetChar() == ';') {
        // The nested search must begin before this one did. A forward move
        // can run past this search's own "while" (as in '"(//)', where a
        // "//" inside a string is a comment forward and not backward), the
        // two moves back then land on it, and starting over there would
        // never end.
        if (first && CharBeforeCursor() == ')' && ScanCexp(Backward) && ScanCexp(Backward) &&
            HostGetPosition() < origin && WhileKeyword.BeginsHere() &&
            SearchFromInnerWhile(limit, dos, reach)) {
          // A whole 'do ... while (y);' stood here; go on before its "do".
          continue;
        }
        if (!first) outcome = Outcome::Failed;
        first = false;
      }
    }
    HostSetPosition(here);
    if (outcome == Outcome::Undecided && limit > HostGetPosition()) outcome = Outcome::Failed;
  }
  if (outcome != Outcome::Found) HostSetPosition(origin);
  return outcome == Outcome::Found ? 1 : 0;
}

}  // namespace

int16_t FindMatchingDo(BufferOffset limit, WalkMemo* walks, DoSearchMemo* dos) {
  BufferOffset reach = HostGetPosition();
  return SearchFromWhile(limit, walks, dos, &reach);
}

const DoSearchMemo::Search* DoSearchMemo::Find(BufferOffset from, BufferOffset limit) const {
  for (const Search& search : Entries())
    if (search.from == from && search.limit == limit) return &search;
  return nullptr;
}

void FindMatchingIf(BufferOffset limit, CountedWalkMemo* walks, CountedWalkMemo* brackets) {
  int nesting = 1;
  if (limit < 0) limit = 0;
  // The first round that may be recorded, and how the walk ended.
  CountedWalkMemo::Walk record;
  bool countedOut = false;
  bool failed = false;
  while (HostGetPosition() > 0 && nesting > 0) {
    if (walks != nullptr) {
      const BufferOffset here = HostGetPosition();
      if (const CountedWalkMemo::Walk* known = walks->Find(here, limit, nesting)) {
        HostSetPosition(known->end);
        if (!known->countedOut) {
          failed = known->failed;
          break;
        }
        // On the "if" that ended the known walk, with the rest of the count.
        nesting -= known->count;
        countedOut = nesting == 0;
        continue;
      }
      if (record.from == NoOffset && walks->Records(here)) record = {here, limit, nesting};
    }
    if (!ScanCexp(Backward, brackets)) {
      failed = true;
      break;
    }
    if (ElseKeyword.BeginsHere()) {
      ++nesting;
    } else if (IfKeyword.BeginsHere()) {
      --nesting;
      countedOut = nesting == 0;
    } else if (limit > HostGetPosition()) {
      nesting = 0;
      HostSetPosition(limit);
    }
  }
  if (record.from != NoOffset) {
    record.end = HostGetPosition();
    record.countedOut = countedOut;
    record.failed = failed;
    walks->Remember(record);
  }
  if (failed) HostShowError(SyntaxErrorMessage);
}

int32_t CommentIndentation() {
  SavedPosition saved;
  HostLineStart();
  if (HostGetPosition() <= 0) return 0;
  SkipChars(Backward, " \t\n");
  HostLineStart();
  SkipChars(Forward, LineBlanks);
  int32_t column = HostGetColumn() - 1;
  if (LookingAtText("/*")) ++column;
  return column;
}

}  // namespace ornix
