// Moves over one balanced C expression: a bracketed group, a string or
// character literal, or a word. Each pass is one host search for the next
// interesting item; once the first delimiter is known the search looks only
// for it, its partner, quotes and comment delimiters, so in '(a[0)' the "["
// is not seen and the group ends at the ")". Going backward, a bracket or
// quote that a "//" earlier on its line turns into comment text is skipped,
// as in 'h(a) //)'. Covered by tests/scan/cexp_test.cc.
#include "scan/cexp.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "buffer/primitives.h"
#include "scan/counted_walk.h"
#include "scan/whitespace.h"

namespace ornix {

namespace {

constexpr const char* LeadingPunctuation = ":;?,";
constexpr const char* WordEndPattern = "[][)(}{\"';:,? \t\n\f]";
constexpr const char* LineCommentTestPattern = "\"|(//)|\n";

// The item pattern buffer: 21 characters and the terminating zero.
constexpr int PatternBufferSize = 22;
using PatternBuffer = char[PatternBufferSize];
constexpr char InitialItemPattern[] = "[][)(}{\"']|/\\*|\\*/|//";
// Only the first delimiter, its partner, quotes and comment delimiters.
constexpr char PairTemplate[] = "\\X|\\X|[\"']|/\\*|\\*/|//";
constexpr int PairFirst = 1;
constexpr int PairPartner = 4;
// The opening quote again, or the newline that ends an unclosed literal.
constexpr char LiteralEndTemplate[] = "\\X|\n";
constexpr int LiteralEndQuote = 1;
static_assert(sizeof InitialItemPattern == PatternBufferSize);
static_assert(sizeof PairTemplate == PatternBufferSize);

template <size_t N>
void Load(PatternBuffer& buffer, const char (&text)[N]) {
  static_assert(N <= PatternBufferSize);
  std::copy(std::begin(text), std::end(text), buffer);
}

bool IsQuote(int16_t c) {
  return c == '"' || c == '\'';
}

// True when nothing but blanks and comments lay between origin and the
// buffer's edge, so the skip found no character of code to scan. Forward the
// skip says so itself. Backward it also reports reaching offset 0, where a
// character of code may stand; it ran out only when it did not move or
// stopped on the "/" that opens a comment (or on a lone "/", which it treats
// as a blank).
bool NoCodeFound(int16_t skipped, int16_t direction, BufferOffset origin) {
  if (skipped) return false;
  return direction == Forward || HostGetPosition() == origin || HostGetChar() == '/';
}

// Right after the search for LineCommentTestPattern: LookingAt(Backward,
// "//"), whether the nearest "//" that ends at or before the character at
// the cursor ends just before it. Only a match of two characters is a "//";
// a third "/" at the cursor makes a nearer one, which ends past it.
bool EndsLineCommentOpener() {
  return LastMatch.length == 2 && HostGetChar() != '/';
}

// HostGetLine() == 1, without counting the lines before the cursor.
bool OnFirstLine() {
  const BufferOffset at = HostGetPosition();
  HostLineStart();
  const bool first = HostGetPosition() == 0;
  HostSetPosition(at);
  return first;
}

int16_t ScanWord(int16_t direction) {
  if (!SearchRegex(direction, WordEndPattern)) return 0;
  // Forward onto the end character, backward onto the word's first one.
  HostCharLeft(direction);
  return 1;
}

// What the search for LineCommentTestPattern found on a line: the text
// does not change during a scan, so the line's other brackets and quotes
// need not search again.
struct LineCommentTest {
  BufferOffset lineStart = NoOffset;
  bool found = false;
  BufferOffset after = NoOffset;  // where the search left the cursor
  bool opener = false;            // the match was a "//"
};

// Backward: whether the bracket or quote at `at` follows a "//" on its line.
// Only the line's first double quote, "//" or newline is looked at. When it
// does, the cursor goes onto the "//"; otherwise it stays at `at`.
bool InLineComment(BufferOffset at, LineCommentTest* known) {
  HostLineStart();
  const BufferOffset lineStart = HostGetPosition();
  if (lineStart != known->lineStart) {
    known->lineStart = lineStart;
    known->found = SearchRegex(Forward, LineCommentTestPattern);
    known->after = HostGetPosition();
    known->opener = known->found && EndsLineCommentOpener();
  }
  if (known->found && known->after <= at && known->opener) {
    // Onto the "//", two one-byte characters back.
    HostSetPosition(known->after - 2);
    return true;
  }
  HostSetPosition(at);
  return false;
}

void PassLiteral(int16_t direction, int16_t quote) {
  char literalEnd[sizeof LiteralEndTemplate];
  std::copy(std::begin(LiteralEndTemplate), std::end(LiteralEndTemplate), literalEnd);
  literalEnd[LiteralEndQuote] = static_cast<char>(quote);
  while (SearchRegex(direction, literalEnd)) {
    if (!IsEscaped(direction)) break;
  }
}

}  // namespace

int16_t ScanCexp(int16_t direction, CountedWalkMemo* walks) {
  const BufferOffset origin = HostGetPosition();
  const int16_t d = direction == Forward ? Forward : Backward;
  if (d == Forward && !LineIsEmpty() && InSet(HostGetChar(), LeadingPunctuation)) HostCharRight(1);
  const bool steppedOver = HostGetPosition() != origin;
  // With no code in the direction there is nothing to scan; carrying on would
  // read the blank at the cursor as a word and report it without moving. A
  // separator stepped over is then all the scan passed: it ends just after
  // it, short of the comments beyond, as in 'f(a); /* end */'.
  if (NoCodeFound(SkipWhitespaceAndComments(d), d, origin)) {
    HostSetPosition(steppedOver ? origin + 1 : origin);
    return steppedOver ? 1 : 0;
  }
  const int16_t c = HostGetChar();
  if (!InSet(c, DelimiterPairs)) return ScanWord(d);
  if ((d == Forward && InSet(c, CloseDelimiters)) || (d == Backward && InSet(c, OpenDelimiters))) {
    HostSetPosition(origin);
    return 0;
  }
  // Backward the first search must find c itself.
  if (d == Backward) HostCharRight(1);

  PatternBuffer pattern;
  Load(pattern, InitialItemPattern);
  int16_t depth = 0;
  int16_t first = 0;
  int16_t partner = 0;
  // Backward over a group from its closing bracket, each round's steps are
  // the same whatever the depth: the first round that may be recorded.
  const bool counted = walks != nullptr && d == Backward && InSet(c, CloseDelimiters);
  CountedWalkMemo::Walk record;
  // A known scan is taken only when this one's depth would not overflow on
  // the way; that would change where it ends.
  int32_t peak = 0;
  LineCommentTest lineComment;
  for (;;) {
    if (counted && depth > 0 && first == c) {
      const BufferOffset here = HostGetPosition();
      const CountedWalkMemo::Walk* known = walks->Find(here, first, depth);
      if (known != nullptr && depth + known->peak - known->count <= INT16_MAX) {
        peak = std::max(peak, depth + known->peak - known->count);
        HostSetPosition(known->end);
        if (!known->countedOut) break;
        // On the opening bracket that ended the known scan, with the rest
        // of the depth.
        depth = static_cast<int16_t>(depth - known->count);
        if (depth == 0) break;
        continue;
      }
      if (record.from == NoOffset && walks->Records(here)) {
        record = {here, first, depth};
        peak = depth;
      }
    }
    if (!SearchRegex(d, pattern)) break;
    const BufferOffset at = HostGetPosition();
    const int16_t ch = CharAt(d == Forward ? at - 1 : at);
    if (first == 0) {
      first = ch;
      partner = PartnerOf(ch);
      Load(pattern, PairTemplate);
      pattern[PairFirst] = static_cast<char>(first);
      pattern[PairPartner] = static_cast<char>(partner);
    }
    if (ch == '*') {
      // A block comment, whose far end is the next thing to find.
      SearchLiteral(d, d == Forward ? "*/" : "/*");
      continue;
    }
    if (ch == '/') {
      // Forward a "//", or a "*/" without opener: the rest of the line goes.
      if (d == Forward && HostLineDown(1)) HostLineStart();
      continue;
    }
    if (d == Backward && InLineComment(at, &lineComment)) continue;
    if (IsQuote(ch)) {
      PassLiteral(d, ch);
      if (OnFirstLine()) break;
    }
    if (ch == first) peak = std::max<int32_t>(peak, ++depth);
    if (ch == partner && --depth == 0) break;
  }
  if (record.from != NoOffset) {
    record.end = HostGetPosition();
    record.countedOut = depth == 0;
    record.peak = peak;
    walks->Remember(record);
  }
  return depth == 0 && first != 0;
}

}  // namespace ornix
