#include "indent/reindent_run.h"

#include <cstring>

#include "buffer/pattern_matcher.h"
#include "buffer/primitives.h"
#include "scan/function_start.h"

namespace ornix {
namespace {

const PatternMatcher FunctionStart(FunctionStartPattern);

}  // namespace

void BackwardToNonCommentFrom(BufferOffset from, BufferOffset lineStart, BufferOffset limit,
                              ReindentRun* run) {
  const LineText* above = run != nullptr ? run->LineAbove(lineStart) : nullptr;
  WalkMemo* walks = BackwardWalksOf(run);
  // A line of spaces and tabs only above: the walk's skip goes over it to
  // the line above that.
  if (above != nullptr && above->firstNonBlank == above->end) above = run->LineTwoAbove(lineStart);
  // A line above with code on it stops the walk's skip over blanks: from
  // `from` back over this line's blanks and the line break (and the blank
  // line's), then that line's trailing blanks.
  if (above == nullptr || above->firstNonBlank >= above->end || BlankSet.Holds(above->first)) {
    HostSetPosition(from);
    BackwardToNonComment(limit, walks);
    return;
  }
  if (limit < 0) limit = 0;
  BufferOffset end;
  if (walks->Find(from, limit, &end)) {
    HostSetPosition(end);
    return;
  }
  BufferOffset codeEnd = above->end;
  while (BlankSet.Holds(CharAt(codeEnd - 1))) --codeEnd;
  const BufferOffset firstNonBlank = above->firstNonBlank;
  // A comment that closes there, a preprocessor line and a line comment
  // send the walk on up: it goes as it always does.
  const bool closesComment =
      codeEnd >= limit + 2 && CharAt(codeEnd - 1) == '/' && CharAt(codeEnd - 2) == '*';
  if (closesComment ||
      (codeEnd > limit &&
       (above->first == '#' || (above->first == '/' && CharAt(firstNonBlank + 1) == '/')))) {
    HostSetPosition(from);
    BackwardToNonComment(limit, walks);
    return;
  }
  if (codeEnd <= limit) {
    HostSetPosition(codeEnd);
  } else {
    // Whether the line's code ends in a comment.
    ParseState state;
    if (!walks->ParseFromItems(firstNonBlank, above->end, &state))
      ParseRange(firstNonBlank, above->end, &state);
    if (state.inComment) {
      HostSetPosition(state.commentStart);
      SkipChars(Backward, LineBlanks);
    } else {
      HostSetPosition(codeEnd);
    }
  }
  if (walks->Records(from)) walks->Remember({from, limit, HostGetPosition()});
}

void ReindentRun::BeginLine(BufferOffset lineStart, const LineText* text) {
  line_ = lineStart;
  text_ = text != nullptr && text->start == lineStart ? text : nullptr;
  // A backward walk from the line's start itself reads only the lines
  // above it: the line below walks from there again.
  backwardWalks_.SetBelow(lineStart + 1);
  commaWalks_.SetBelow(lineStart);
  labelWalks_.SetBelow(lineStart);
  ifWalks_.SetBelow(lineStart);
  bracketWalks_.SetBelow(lineStart);
  doSearches_.SetBelow(lineStart);
}

void ReindentRun::EndLine(BufferOffset lineStart) {
  line_ = NoOffset;
  text_ = nullptr;
  backwardWalks_.SetBelow(NoOffset);
  commaWalks_.SetBelow(NoOffset);
  labelWalks_.SetBelow(NoOffset);
  ifWalks_.SetBelow(NoOffset);
  bracketWalks_.SetBelow(NoOffset);
  doSearches_.SetBelow(NoOffset);
  // The backward search from a later line meets this line before any line
  // above it, and takes it when the pattern matches at its start; the
  // lines above it no longer change. A line that begins with a blank is
  // none: the pattern begins with a name or a brace.
  const LineText* done = DoneLine(lineStart);
  if (done != nullptr && done->firstNonBlank > lineStart) return;
  HostSetPosition(lineStart);
  if (done != nullptr && done->nameLength > 0) {
    // The pattern's repeat takes the name and stops before what follows
    // it, unless that is a "{", which it takes too. A colon there ends
    // every match short; any other character of one byte ends the match.
    // A 0 (the text's end or a NUL) and the bytes of a wider character go
    // to the matcher.
    const int16_t after = done->afterName;
    if (after == ':') return;
    if (after > 0 && after < 0x80 && after != '{') {
      LastMatch.length = done->nameLength + 1;
      functionStart_ = lineStart;
      return;
    }
  }
  const int16_t atStart = done != nullptr ? done->first : HostGetChar();
  if (FunctionStart.BeginsHere(atStart)) functionStart_ = lineStart;
}

bool ReindentRun::CommaWalkEnd(BufferOffset brace, BufferOffset from, BufferOffset* end) const {
  return commaWalks_.Find(from, brace, end);
}

void ReindentRun::RememberCommaWalk(BufferOffset brace, BufferOffset from, BufferOffset end) {
  // Only walks from above the line being re-indented, whose text stays.
  if (commaWalks_.Records(from)) commaWalks_.Remember({from, brace, end});
}

bool ReindentRun::LabelWalkEnd(BufferOffset brace, BufferOffset from, BufferOffset* end) const {
  return labelWalks_.Find(from, brace, end);
}

void ReindentRun::RememberLabelWalk(BufferOffset brace, BufferOffset from, BufferOffset end) {
  if (labelWalks_.Records(from)) labelWalks_.Remember({from, brace, end});
}

bool ReindentRun::LastCodeLineSearch(BufferOffset* from, BufferOffset* found) const {
  if (line_ == NoOffset || codeLineFrom_ == NoOffset) return false;
  *from = codeLineFrom_;
  *found = codeLineFound_;
  return true;
}

void ReindentRun::RememberCodeLineSearch(BufferOffset from, BufferOffset found) {
  // Only searches from above the line being re-indented, whose text stays.
  if (line_ == NoOffset || from >= line_) return;
  codeLineFrom_ = from;
  codeLineFound_ = found;
}

void ReindentRun::NoteHostColumn(const LineText& text, int32_t hostColumn) {
  if (hostTabWidth_ != 0 || !text.tabsFirst || text.tabs <= 0 || hostColumn >= INT32_MAX) return;
  const int64_t spaces = text.firstNonBlank - text.start - text.tabs;
  const int64_t tabColumns = int64_t{hostColumn} - 1 - spaces;
  if (tabColumns < text.tabs || tabColumns % text.tabs != 0) return;
  hostTabWidth_ = static_cast<int32_t>(tabColumns / text.tabs);
}

BraceFacts* ReindentRun::OtherBraceFacts(BufferOffset brace) {
  if (std::memcmp(&factSettings_, &indentSettings, sizeof indentSettings) != 0) {
    for (BraceFacts& facts : braces_) facts = BraceFacts{};
    factSettings_ = indentSettings;
  }
  if (braces_[lastBrace_].brace == brace) return &braces_[lastBrace_];
  for (int i = 0; i < RememberedBraces; ++i) {
    if (braces_[i].brace == brace) {
      lastBrace_ = i;
      return &braces_[i];
    }
  }
  lastBrace_ = nextBrace_;
  BraceFacts& fresh = braces_[nextBrace_];
  nextBrace_ = (nextBrace_ + 1) % RememberedBraces;
  fresh = BraceFacts{};
  fresh.brace = brace;
  return &fresh;
}

}  // namespace ornix
