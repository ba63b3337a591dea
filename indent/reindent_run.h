// While a whole buffer is re-indented line after line, first to last, each
// line's computation can start from what the line before it left: the
// enclosing function's start, kept up to date as the lines go by rather than
// searched for again, and the parse from that start, resumed rather than
// done again. The caller hands the run to the line indenter in the line's
// IndentContext; every line still gets exactly the column it would get on
// its own.
#pragma once

#include <cstring>

#include "config/settings.h"
#include "host/host_editor.h"
#include "indent/statement_context.h"
#include "scan/counted_walk.h"
#include "scan/parse_state.h"
#include "scan/whitespace.h"

namespace ornix {

// What a line inside the block of a brace learns about that block and
// keeps for the lines below it. Each fact reads only text before the line it
// was found for, which no longer changes while the run goes on below.
struct BraceFacts {
  BufferOffset brace = NoOffset;
  // The column the line of the brace gives a new statement.
  bool ruleKnown = false;
  int32_t ruleIndent = 0;
  // Where the scan over what may stand between the brace and the block's
  // first statement (preprocessor lines, comments, labels) stopped, and
  // the end of the line of the last label it passed (0 for none), once a
  // scan stopped above the line it was made for.
  bool scanKnown = false;
  BufferOffset firstStatement = NoOffset;
  BufferOffset colonLineEnd = 0;
};

// What the caller read of a line: where it begins and ends, where its
// leading blanks (" \t") end and the character there. Read before the line
// is re-indented, it holds until its blanks are rewritten; read after, or
// of a line passed over, it holds for the rest of the run.
struct LineText {
  BufferOffset start = NoOffset;
  BufferOffset end = NoOffset;  // its line break, or the buffer's end
  BufferOffset firstNonBlank = NoOffset;
  int16_t first = 0;  // the character at firstNonBlank, as HostGetChar reads it
  // A tab among the leading blanks: without one the host's column of the
  // first non-blank is the count of blanks before it, plus one.
  bool tabbed = true;
  // The leading blanks are tabs, `tabs` of them (maybe none), then spaces
  // only: the host's column of the first non-blank then follows from the
  // host's tab width alone.
  bool tabsFirst = false;
  int32_t tabs = 0;
  // Once the line is re-indented, when the line's text begins with a name
  // (of the characters "[A-Za-z0-9$_]") and the run read it: its length
  // and the character after it; -1 when not read.
  int32_t nameLength = -1;
  int16_t afterName = 0;
};

// The caller walks the lines in order and keeps to one rule: the text
// changes only on the line being re-indented (its leading blanks), never
// above it.
class ReindentRun {
 public:
  ReindentRun() { backwardWalks_.ReadsItems(&resume_.items); }
  ReindentRun(const ReindentRun&) = delete;
  ReindentRun& operator=(const ReindentRun&) = delete;

  // The line starting at lineStart is about to be re-indented. text, when
  // given, is what the caller read of it just before (text->start is
  // lineStart), which the line's computation then need not read again; it
  // stays the caller's, unchanged until EndLine.
  void BeginLine(BufferOffset lineStart, const LineText* text = nullptr);
  // The line starting at lineStart is done with (re-indented or passed
  // over): it may be the function start of the lines below it.
  void EndLine(BufferOffset lineStart);

  // For the line being re-indented (lineStart as given to BeginLine): the
  // start of the nearest line above it that FunctionStartPattern matches,
  // or 0 when there is none, as the backward search would find it. false
  // for any other line.
  bool FunctionStartFor(BufferOffset lineStart, BufferOffset* functionStart) const {
    if (lineStart != line_) return false;
    *functionStart = functionStart_;
    return true;
  }
  // The resumable parse for the line being re-indented; nullptr for any
  // other line.
  ParseResume* ResumeFor(BufferOffset lineStart) { return lineStart == line_ ? &resume_ : nullptr; }

  // The backward walk over the comma-ended lines inside the brace at
  // offset brace (an initializer's elements, one line each) goes from each
  // line's code end to where the last walk from there ended. The walk from
  // a place reads only the text before it, which no longer changes, so a
  // walk that reaches where an earlier one began ends where that one
  // ended. true with *end set when a walk from `from` inside brace is
  // known.
  bool CommaWalkEnd(BufferOffset brace, BufferOffset from, BufferOffset* end) const;
  void RememberCommaWalk(BufferOffset brace, BufferOffset from, BufferOffset end);

  // The backward walk over label lines inside the brace at offset brace,
  // likewise: in a run of label lines each line's walk reaches where the
  // walk of the line above began.
  bool LabelWalkEnd(BufferOffset brace, BufferOffset from, BufferOffset* end) const;
  void RememberLabelWalk(BufferOffset brace, BufferOffset from, BufferOffset end);

  // The memo of BackwardToNonComment's walks for the lines of this run.
  WalkMemo* BackwardWalks() { return &backwardWalks_; }
  // The memo of FindMatchingIf's walks: in a run of "else" lines each one
  // counts the "else" lines above it.
  CountedWalkMemo* IfWalks() { return &ifWalks_; }
  // The memo of the backward scans over a bracketed group from a
  // continued line's end: in a run of stray ")" lines each one counts the
  // ones above it.
  CountedWalkMemo* BracketWalks() { return &bracketWalks_; }
  // The memo of FindMatchingDo's searches from a "while" above the line: in
  // a run of 'while (x);' lines each one searches again from the one above
  // it.
  DoSearchMemo* DoSearches() { return &doSearches_; }

  // The last backward search for a line that begins with code, from a place
  // above the line being re-indented: where it began and the line start it
  // found (NoOffset when it found none). In a run of top-level lines that
  // begin with blanks (an old-style definition's parameter declarations)
  // each line's search would otherwise go back over all of them. false
  // when none is known.
  bool LastCodeLineSearch(BufferOffset* from, BufferOffset* found) const;
  void RememberCodeLineSearch(BufferOffset from, BufferOffset found);

  // The facts kept about the block of the brace at offset brace, empty the
  // first time that brace is asked about, for the line being re-indented
  // (lineStart as given to BeginLine); null for any other line. The
  // brace's own line gives its column through the settings, so every fact
  // is dropped when they change.
  BraceFacts* BraceFactsFor(BufferOffset lineStart, BufferOffset brace) {
    if (lineStart != line_) return nullptr;
    // Most lines ask about the brace the line above asked about, under
    // the same settings.
    if (braces_[lastBrace_].brace == brace &&
        std::memcmp(&factSettings_, &indentSettings, sizeof indentSettings) == 0)
      return &braces_[lastBrace_];
    return OtherBraceFacts(brace);
  }

  // What the caller read of the line being re-indented (lineStart as given
  // to BeginLine), as given to BeginLine; null when it gave none, and for
  // any other line. It holds until the line's blanks are rewritten.
  const LineText* TextOf(BufferOffset lineStart) const {
    return lineStart == line_ ? text_ : nullptr;
  }

  // A line is done with and will not change again: the line being
  // re-indented once it is (text read after its blanks were rewritten), or
  // a line the caller passed over. The last one noted is kept.
  // The line noted is returned, to be written on.
  LineText& NoteDoneLine(const LineText& text) {
    doneBefore_ = done_;
    done_ = text;
    return done_;
  }
  // The last line noted done when it starts at lineStart; null otherwise.
  const LineText* DoneLine(BufferOffset lineStart) const {
    if (lineStart == NoOffset || done_.start != lineStart) return nullptr;
    return &done_;
  }
  // For the line being re-indented: the line just above it, when it was
  // noted done; null when the run does not know it.
  const LineText* LineAbove(BufferOffset lineStart) const {
    // The noted line is the one above when its line break ends just before.
    if (lineStart != line_ || done_.start == NoOffset || done_.end + 1 != lineStart) return nullptr;
    return &done_;
  }
  // The line noted done before the line above, when it is the line just
  // above that one; null when the run does not know it (or the one above).
  const LineText* LineTwoAbove(BufferOffset lineStart) const {
    if (LineAbove(lineStart) == nullptr || doneBefore_.start == NoOffset ||
        doneBefore_.end + 1 != done_.start)
      return nullptr;
    return &doneBefore_;
  }

  // The host's column (1-based) of the first non-blank of a line read in
  // this run, told from its leading blanks: spaces only, or tabs then
  // spaces once the host's tab width is known. false when only the host
  // can tell.
  bool HostColumnOf(const LineText& text, int32_t* hostColumn) const {
    int64_t column = int64_t{text.firstNonBlank} - text.start + 1;
    if (text.tabbed) {
      if (!text.tabsFirst || hostTabWidth_ == 0) return false;
      // Each tab stands at a tab stop: it takes the whole width.
      column += text.tabs * int64_t{hostTabWidth_ - 1};
    }
    // The host's column stops at the largest it can give.
    if (column >= INT32_MAX) return false;
    *hostColumn = static_cast<int32_t>(column);
    return true;
  }
  // The host gave hostColumn for the first non-blank of text: a line of
  // tabs then spaces tells how many columns a tab from a tab stop takes on
  // the host, which its settings fix for the whole run.
  void NoteHostColumn(const LineText& text, int32_t hostColumn);

 private:
  // BraceFactsFor past its look at the brace asked about last; drops every
  // fact when the settings changed.
  BraceFacts* OtherBraceFacts(BufferOffset brace);

  // The innermost blocks of the lines lately re-indented: a line's block
  // is most often the one of the line above, or one that encloses it.
  static constexpr int RememberedBraces = 16;

  BufferOffset line_ = NoOffset;
  BufferOffset functionStart_ = 0;
  ParseResume resume_;
  WalkMemo backwardWalks_;
  // The comma and the label walks, by their start and their brace (as the
  // limit).
  WalkMemo commaWalks_;
  WalkMemo labelWalks_;
  CountedWalkMemo ifWalks_;
  CountedWalkMemo bracketWalks_;
  DoSearchMemo doSearches_;
  BufferOffset codeLineFrom_ = NoOffset;
  BufferOffset codeLineFound_ = NoOffset;
  // What the caller read of the line being re-indented; null when it gave
  // nothing.
  const LineText* text_ = nullptr;
  // The last line done with, and the one before it.
  LineText done_;
  LineText doneBefore_;
  BraceFacts braces_[RememberedBraces];
  int nextBrace_ = 0;
  // The entry of braces_ asked about last.
  int lastBrace_ = 0;
  // The columns a tab takes on the host from a tab stop; 0 until learnt.
  int32_t hostTabWidth_ = 0;
  // The settings the facts in braces_ were found under.
  IndentSettings factSettings_ = indentSettings;
};

// BackwardToNonComment(limit, BackwardWalksOf(run)) from `from`, a place
// on the line starting at lineStart with only blanks before it; the cursor
// anywhere before. The same cursor, messages and memo entries. When run
// holds what it read of the line above (LineAbove) and that line's code
// ends in no comment closer, the walk's one round there takes the line's
// start, first non-blank and end from it instead of asking the host.
void BackwardToNonCommentFrom(BufferOffset from, BufferOffset lineStart, BufferOffset limit,
                              ReindentRun* run);

// The backward walks' memo of run, or null for a line on its own.
inline WalkMemo* BackwardWalksOf(ReindentRun* run) {
  return run != nullptr ? run->BackwardWalks() : nullptr;
}

// The counted walks' memos of run, or null for a line on its own.
inline CountedWalkMemo* IfWalksOf(ReindentRun* run) {
  return run != nullptr ? run->IfWalks() : nullptr;
}
inline CountedWalkMemo* BracketWalksOf(ReindentRun* run) {
  return run != nullptr ? run->BracketWalks() : nullptr;
}

// The memo of the searches for a "do" of run, or null for a line on its own.
inline DoSearchMemo* DoSearchesOf(ReindentRun* run) {
  return run != nullptr ? run->DoSearches() : nullptr;
}

}  // namespace ornix
