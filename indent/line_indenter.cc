// The computed column is corrected by the kind of line, the first rule that
// applies: preprocessor lines go to 0, case labels follow their switch,
// labels take LabelOffset, "else" and the "while" of a do take the line of
// their partner, brace lines take BraceOffset. Covered by
// tests/indent/line_indenter_test.cc.
#include "indent/line_indenter.h"

#include <algorithm>

#include "buffer/pattern_matcher.h"
#include "buffer/primitives.h"
#include "buffer/saved_position.h"
#include "config/settings.h"
#include "indent/calculate_indent.h"
#include "indent/reindent_run.h"
#include "indent/statement_context.h"
#include "scan/cexp.h"

namespace ornix {
namespace {

// A label; a double colon does not make one.
const PatternMatcher Label("[A-Za-z0-9$_]+[ \t]*:[^:]");
const PatternMatcher ElseLine("else[ \t\n]");
const PatternMatcher ClosedBlockElse("}[ \t]*else");
const PatternMatcher WhileLine("while[ \t\n(]");

int32_t ClampToLine(int32_t column) {
  return column < 0 ? 0 : column;
}

// The indentation of the line at offset, the cursor unchanged.
int32_t IndentationAt(BufferOffset offset) {
  SavedPosition saved;
  HostSetPosition(offset);
  return CurrentIndentation();
}

constexpr CharSet NameCharacters(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789$_");

bool IsNameCharacter(int16_t c) {
  return NameCharacters.Holds(c);
}

// What MayBeLabel read of the name a line begins with: its length and the
// character after it; -1 when it read none.
struct NameRead {
  int32_t length = -1;
  int16_t after = 0;
};

// Whether Label can match at offset at, where first stands. A label's name
// and the blanks after it are followed by its colon: no shorter run of
// name characters or blanks is followed by one, so unless the character
// after the longest runs is ":" no label begins here. Most lines begin
// with a name and have none; they are told by reading the name once,
// without the matcher. read, when given, gets the name's length and the
// character after it.
bool MayBeLabel(BufferOffset at, int16_t first, NameRead* read) {
  if (!IsNameCharacter(first)) return false;
  const BufferOffset nameStart = at;
  int16_t c = CharAt(++at);
  while (IsNameCharacter(c)) c = CharAt(++at);
  if (read != nullptr) {
    read->length = at - nameStart;
    read->after = c;
  }
  while (LineBlanks.Holds(c)) c = CharAt(++at);
  return c == ':';
}

// The column for the line from its first non-blank character on (the
// cursor stands there, at firstNonBlank, on first), given the computed
// one.
int32_t CorrectedColumn(int32_t computed, const IndentContext& context, BufferOffset firstNonBlank,
                        int16_t first, NameRead* read) {
  const BufferOffset innermostOpen = context.parse.innermostOpen;
  if (LookingAtCaseLabel(first)) {
    int32_t column = computed;
    if (innermostOpen != NoOffset)
      column =
          IndentationAt(innermostOpen) + indentSettings.CaseOffset + indentSettings.IndentLevel;
    return ClampToLine(column);
  }
  if (MayBeLabel(firstNonBlank, first, read) && Label.BeginsHere(first))
    return ClampToLine(computed + indentSettings.LabelOffset);
  if (ElseLine.BeginsHere(first)) {
    SavedPosition saved;
    FindMatchingIf(context.functionStart, IfWalksOf(context.run), BracketWalksOf(context.run));
    return CurrentIndentation();
  }
  if (ClosedBlockElse.BeginsHere(first)) {
    // '} else' lines up with what precedes the block's "{".
    SavedPosition saved;
    HostCharRight(1);
    ScanCexp(Backward);
    ScanCexp(Backward);
    return CurrentIndentation();
  }
  if (WhileLine.BeginsHere(first)) {
    SavedPosition saved;
    if (FindMatchingDo(context.functionStart, BackwardWalksOf(context.run),
                       DoSearchesOf(context.run)))
      return CurrentIndentation();
  }
  if (first == '}') return computed + indentSettings.BraceOffset - indentSettings.IndentLevel;
  if (first == '{') return computed + indentSettings.BraceOffset;
  return computed;
}

// CommentIndentation for a line inside a comment, from above, the line
// just above it, which the run has done with: when that holds more than
// blanks, the backward skip over blanks and line breaks stops on it, so
// the column is that of its first non-blank. false when the skip would go
// further up. The cursor may move.
bool CommentIndentationBelow(const ReindentRun& run, const LineText& above, int32_t* column) {
  if (above.firstNonBlank >= above.end) return false;
  int32_t hostColumn;
  if (!run.HostColumnOf(above, &hostColumn)) {
    HostSetPosition(above.firstNonBlank);
    hostColumn = HostGetColumn();
  }
  *column = hostColumn - 1;
  // One more after a "/*", so that the comment's lines line up with its star.
  if (above.first == '/' && CharAt(above.firstNonBlank + 1) == '*') ++*column;
  return true;
}

// IndentToColumn for a line the run read, whose old blanks (from its start
// to its first non-blank) are known and need no looking for. The cursor
// ends just after the new blanks.
void RewriteBlanks(const LineText& line, int32_t indentColumn) {
  HostSetPosition(line.start);
  ReplaceLeadingBlanks(line.firstNonBlank - line.start, indentColumn);
}

// Puts the cursor, which stands on the line's first non-blank character,
// back at distance from the line end, unless that lies inside the
// indentation.
void KeepDistanceFromLineEnd(BufferOffset distance) {
  const BufferOffset target = LineEndOffset() - distance;
  if (target > HostGetPosition()) HostSetPosition(target);
}

}  // namespace

int32_t IndentLine(IndentContext* context) {
  IndentContext fresh;
  if (context == nullptr) context = &fresh;
  // In a whole-buffer run the line was read just before, with the cursor
  // at its start: it holds code, so it is not empty, and its end and first
  // non-blank are known.
  const LineText* known = nullptr;
  if (context->run != nullptr) {
    known = context->run->TextOf(HostGetPosition());
  }
  const bool wasEmpty = known == nullptr && LineIsEmpty() != 0;
  if (wasEmpty) {
    // A blank to stand on while the line is measured and indented.
    HostTypeChar(' ');
    HostCharLeft(1);
  }
  const BufferOffset distance =
      known != nullptr ? known->end - known->start : LineEndOffset() - HostGetPosition();
  const int32_t computed = CalculateIndent(context);

  if (computed == InLiteralIndent) {
    HostLineStart();
    // The line's blanks are part of the literal's text: nothing is
    // written, not even a brace line's correction, and the blank typed
    // into an empty line goes again.
    if (wasEmpty) HostDeleteChars(1);
    const int32_t column = CurrentIndentation();
    SkipChars(Forward, LineBlanks);
    KeepDistanceFromLineEnd(distance);
    return column;
  }

  // The cursor stands at the line's start (a known line's start is where
  // it stood); the corrections read the line from its first non-blank
  // character on.
  if (known == nullptr) HostLineStart();
  int32_t column = 0;
  if (computed == InCommentIndent) {
    const LineText* above = known != nullptr ? context->run->LineAbove(known->start) : nullptr;
    if (above == nullptr || !CommentIndentationBelow(*context->run, *above, &column))
      column = CommentIndentation();
  }
  BufferOffset firstNonBlank;
  int16_t first;
  if (known != nullptr) {
    firstNonBlank = known->firstNonBlank;
    first = known->first;
    HostSetPosition(firstNonBlank);
  } else {
    SkipChars(Forward, LineBlanks);
    firstNonBlank = HostGetPosition();
    first = HostGetChar();
  }
  // What the corrections read of the line's first name, which the run's
  // test for a function start at the line takes.
  NameRead read;
  // A preprocessor line goes to the first column.
  if (computed != InCommentIndent && first != '#') {
    column = CorrectedColumn(computed, *context, firstNonBlank, first,
                             known != nullptr ? &read : nullptr);
    HostSetPosition(firstNonBlank);
  }

  const BufferOffset innermostOpen = context->parse.innermostOpen;
  if (first == '{' && indentSettings.BraceOffset != 0 &&
      (innermostOpen == NoOffset || innermostOpen == 0)) {
    column -= indentSettings.BraceOffset;
  } else if (first == '}' && innermostOpen != NoOffset) {
    SavedPosition saved;
    HostSetPosition(innermostOpen);
    if (HostGetColumn() == 1) column = 0;
  }

  // Settings whose sums are negative must not reach the indentation writer.
  column = ClampToLine(column);
  if (known == nullptr) {
    if (HostGetColumn() - 1 != column) IndentToColumn(column);
    KeepDistanceFromLineEnd(distance);
    return column;
  }
  ReindentRun& run = *context->run;
  int32_t hostColumn;
  if (!run.HostColumnOf(*known, &hostColumn)) {
    hostColumn = HostGetColumn();
    run.NoteHostColumn(*known, hostColumn);
  }

  // The line's end moves with its first non-blank, where the indentation
  // writer leaves the cursor.
  // What the lines below ask about this one: its text is final once its
  // blanks are rewritten.
  LineText& done = run.NoteDoneLine(*known);
  done.nameLength = read.length;
  done.afterName = read.after;
  if (hostColumn - 1 != column) {
    // The parse of the line below resumes past the blanks: it takes the
    // searches kept there, moved with the text.
    ParseResume* resume = run.ResumeFor(known->start);
    if (resume != nullptr) resume->BlanksRewriteBegins();
    RewriteBlanks(*known, column);
    done.firstNonBlank = HostGetPosition();
    if (resume != nullptr)
      resume->BlanksRewritten(known->start, known->firstNonBlank - known->start,
                              done.firstNonBlank - known->start);
    done.end = known->end + (done.firstNonBlank - known->firstNonBlank);
    // Tabs then spaces, as far as the host took them.
    const int32_t tabSize = indentSettings.TabSize;
    done.tabsFirst = true;
    done.tabs = std::min(tabSize < 1 ? 0 : column / tabSize, done.firstNonBlank - done.start);
    done.tabbed = done.tabs > 0;
  }
  const BufferOffset target = done.end - distance;
  if (target > done.firstNonBlank) HostSetPosition(target);
  return column;
}

int32_t IndentCurrentLine(ReindentRun* run) {
  IndentContext context;
  context.functionStart = NoOffset;
  context.run = run;
  return IndentLine(&context);
}

}  // namespace ornix
