// The computed column is corrected by the kind of line, the first rule that
// applies: preprocessor lines go to 0, case labels follow their switch,
// labels take LabelOffset, "else" and the "while" of a do take the line of
// their partner, brace lines take BraceOffset. Covered by
// tests/indent/line_indenter_test.cc.
#include "indent/line_indenter.h"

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

// The column for the line from its first non-blank character on (the
// cursor stands there, on first), given the computed one.
int32_t CorrectedColumn(int32_t computed, const IndentContext& context, int16_t first) {
  const BufferOffset innermostOpen = context.parse.innermostOpen;
  if (LookingAtCaseLabel(first)) {
    int32_t column = computed;
    if (innermostOpen != NoOffset)
      column =
          IndentationAt(innermostOpen) + indentSettings.CaseOffset + indentSettings.IndentLevel;
    return ClampToLine(column);
  }
  if (Label.BeginsHere(first)) return ClampToLine(computed + indentSettings.LabelOffset);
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

// Puts the cursor, which stands on the line's first non-blank character,
// back at distance from the line end, unless that lies inside the
// indentation.
// Returns the line end.
BufferOffset KeepDistanceFromLineEnd(BufferOffset distance) {
  const BufferOffset lineEnd = LineEndOffset();
  const BufferOffset target = lineEnd - distance;
  if (target > HostGetPosition()) HostSetPosition(target);
  return lineEnd;
}

}  // namespace

int32_t IndentLine(IndentContext* context) {
  IndentContext fresh;
  if (context == nullptr) context = &fresh;
  const bool wasEmpty = LineIsEmpty() != 0;
  if (wasEmpty) {
    // A blank to stand on while the line is measured and indented.
    HostTypeChar(' ');
    HostCharLeft(1);
  }
  const BufferOffset distance = LineEndOffset() - HostGetPosition();
  const int32_t computed = CalculateIndent(context);
  HostLineStart();

  if (computed == InLiteralIndent) {
    // The line's blanks are part of the literal's text: nothing is
    // written, not even a brace line's correction, and the blank typed
    // into an empty line goes again.
    if (wasEmpty) HostDeleteChars(1);
    const int32_t column = CurrentIndentation();
    SkipChars(Forward, LineBlanks);
    KeepDistanceFromLineEnd(distance);
    return column;
  }

  // The cursor stands at the line's start; the corrections read the line
  // from its first non-blank character on.
  int32_t column = computed == InCommentIndent ? CommentIndentation() : 0;
  SkipChars(Forward, LineBlanks);
  const BufferOffset firstNonBlank = HostGetPosition();
  const int16_t first = HostGetChar();
  // A preprocessor line goes to the first column.
  if (computed != InCommentIndent && first != '#') {
    column = CorrectedColumn(computed, *context, first);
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
  if (HostGetColumn() - 1 != column) IndentToColumn(column);

  const BufferOffset lineEnd = KeepDistanceFromLineEnd(distance);
  if (context->run != nullptr) {
    // What the line below asks about this one: the text before its line
    // end is final now.
    context->run->NoteFirstCharacter(lineEnd, first);
  }
  return column;
}

int32_t IndentCurrentLine(ReindentRun* run) {
  IndentContext context;
  context.functionStart = NoOffset;
  context.run = run;
  return IndentLine(&context);
}

}  // namespace ornix
