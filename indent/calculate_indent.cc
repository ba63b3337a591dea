// The rules run in a fixed order and the first that gives a value wins: a
// line below a lone '// note' lines up with it; the buffer's first line is
// at 0; otherwise the text from the enclosing function's start to the line
// is parsed, and the line is placed by what is still open there: a comment
// or literal, nothing ('main(argc, argv)' then 'int argc;' gets
// ArgdeclIndent), a parenthesis or bracket ('foo(a,' then 'b' lines up
// after the "("), or a brace (CalculateBraceIndent). Covered by
// tests/indent/calculate_indent_test.cc.
#include "indent/calculate_indent.h"

#include "buffer/pattern_matcher.h"
#include "buffer/primitives.h"
#include "buffer/saved_position.h"
#include "config/settings.h"
#include "indent/brace_indent.h"
#include "indent/key_memo.h"
#include "indent/reindent_run.h"
#include "scan/cexp.h"
#include "scan/function_start.h"
#include "scan/parse_state.h"
#include "scan/whitespace.h"

namespace ornix {
namespace {

const PatternMatcher LoneLineComment("[ \t]*//");
// The nearest line above whose first character is code.
constexpr const char* CodeLineStart = "^[^ \f\t\n#]";
// A function head: a word, then on the same line neither a double quote
// nor "=" up to an open parenthesis (an initialised variable is no head).
const PatternMatcher FunctionHead("[A-Za-z0-9$_]+[^\"\n=]*\\(");

// The column of the "//" on the line above when that line holds nothing
// else; -1 when it does not (or there is no line above). Leaves the cursor
// at lineStart when it gives -1. run: the whole-buffer re-indent, which
// may know the character that the line above begins with.
int32_t LineCommentAbove(BufferOffset lineStart, const ReindentRun* run) {
  // The cursor still stands at lineStart.
  const LineText* above = run != nullptr ? run->LineAbove(lineStart) : nullptr;
  if (above != nullptr && above->first != '/') return -1;
  if (HostLineUp(1)) {
    HostLineEnd();
    HostLineStart();
    if (LoneLineComment.BeginsHere()) {
      SkipChars(Forward, LineBlanks);
      return CursorIndentColumn();
    }
  }
  HostSetPosition(lineStart);
  return -1;
}

BufferOffset FindStartOfFunction() {
  // Searched from the line start itself: a match there is at least two
  // characters long, so the line is never its own function start.
  BackToCandidateLine();
  return HostGetPosition();
}

// What CodeLineStart does not take in the first column.
constexpr CharSet NoCodeFirst(" \f\t\n#");

// Whether the line starting at lineStart begins with code, as CodeLineStart
// has it.
bool BeginsWithCode(BufferOffset lineStart) {
  return !InSet(CharAt(lineStart), NoCodeFirst);
}

// SearchRegex(Backward, CodeLineStart): the same cursor and LastMatch. In a
// run the last search from above the line still holds for the lines it
// covered, so only the line starts after its origin are looked at, a few at
// most before the search is left to the host.
void BackToCodeLineStart(ReindentRun* run) {
  constexpr int LinesLookedAt = 4;
  const BufferOffset from = HostGetPosition();
  BufferOffset earlier;
  BufferOffset found;
  if (run != nullptr && from > 0 && run->LastCodeLineSearch(&earlier, &found) && earlier <= from) {
    // The search steps left first: a line start at from is not its own.
    HostSetPosition(from - 1);
    HostLineStart();
    for (int line = 0; line < LinesLookedAt; ++line) {
      const BufferOffset start = HostGetPosition();
      if (start >= earlier && BeginsWithCode(start)) {
        found = start;
      } else if (start < earlier) {
        // Covered by the earlier search: its answer holds.
      } else if (start > 0) {
        HostSetPosition(start - 1);
        HostLineStart();
        continue;
      } else {
        found = NoOffset;
      }
      run->RememberCodeLineSearch(from, found);
      if (found == NoOffset) {
        HostSetPosition(from);
        return;
      }
      HostSetPosition(found);
      LastMatch.length = 1;
      LastMatch.front = found;
      LastMatch.cursorAfter = found;
      return;
    }
    HostSetPosition(from);
  }
  const bool matched = SearchRegex(Backward, CodeLineStart) != 0;
  if (run != nullptr) run->RememberCodeLineSearch(from, matched ? HostGetPosition() : NoOffset);
}

// A top-level line: ArgdeclIndent between the head of an old-style
// definition and its body, 0 anywhere else. known: what the run read of
// the line, or null.
int16_t TopLevelIndent(BufferOffset lineStart, BufferOffset functionStart, ReindentRun* run,
                       const LineText* known) {
  if (known != nullptr) {
    if (known->first == '{') return 0;
    if (indentSettings.ArgdeclIndent <= 0) return 0;
    BackwardToNonCommentFrom(known->firstNonBlank, lineStart, functionStart, run);
  } else {
    HostSetPosition(lineStart);
    SkipChars(Forward, LineBlanks);
    if (HostGetChar() == '{') return 0;
    if (indentSettings.ArgdeclIndent <= 0) return 0;
    BackwardToNonComment(functionStart, BackwardWalksOf(run));
  }
  BackToCodeLineStart(run);
  if (!FunctionHead.BeginsHere()) return 0;
  HostSetPosition(HostGetPosition() + LastMatch.length - 1);
  ScanCexp(Forward);
  SkipChars(Forward, " \t\f");
  if (HostGetPosition() >= lineStart) return 0;  // the list reaches this line
  // No parameter declaration follows a declaration or prototype ("," or
  // ";"), a body that began on the head's line ("{": 'void a(void) { }'),
  // or an initialiser ("=": 'DEFINE_X(unsigned long, y) = 0;').
  const int16_t after = HostGetChar();
  if (after == ',' || after == ';' || after == '{' || after == '=') return 0;
  return indentSettings.ArgdeclIndent;
}

// CalculateIndent for the line starting at lineStart, the cursor anywhere;
// known: what the run read of the line, or null.
int32_t IndentOfLine(BufferOffset lineStart, IndentContext* context, const LineText* known) {
  ReindentRun* run = context->run;
  if (indentSettings.LineCommentAlign != 0) {
    const int32_t commentColumn = LineCommentAbove(lineStart, run);
    if (commentColumn >= 0) return commentColumn;
  }
  if (lineStart <= 0) return 0;

  // A run over the whole buffer knows the function start and the parse up
  // to the line before; alone, the line takes what the keys before it left
  // that still holds.
  KeyMemo* memo = run == nullptr ? &TheKeyMemo() : nullptr;
  if (memo != nullptr) memo->Refresh();
  if (context->functionStart == NoOffset) {
    if (memo != nullptr)
      context->functionStart = memo->FunctionStartFor(lineStart);
    else if (!run->FunctionStartFor(lineStart, &context->functionStart))
      context->functionStart = FindStartOfFunction();
  }
  if (ParseResume* resume = memo != nullptr ? memo->Resume() : run->ResumeFor(lineStart))
    ParseRangeResumed(context->functionStart, lineStart, &context->parse, resume);
  else
    ParseRange(context->functionStart, lineStart, &context->parse);
  const BufferOffset innermostOpen = context->parse.innermostOpen;
  if (context->parse.literalState != 0) return context->parse.literalState;

  if (innermostOpen == NoOffset)
    return TopLevelIndent(lineStart, context->functionStart, run, known);
  if (CharAt(innermostOpen) != '{') {
    HostSetPosition(innermostOpen + 1);
    return CursorIndentColumn();
  }
  return CalculateBraceIndent(lineStart, innermostOpen, run);
}

}  // namespace

int32_t CalculateIndent(IndentContext* context) {
  IndentContext fresh;
  if (context == nullptr) context = &fresh;
  context->parse.innermostOpen = NoOffset;
  // A run's line was read with the cursor at its start, where it stands;
  // nothing here edits the text, so the cursor goes straight back there.
  ReindentRun* run = context->run;
  if (const LineText* known = run != nullptr ? run->TextOf(HostGetPosition()) : nullptr) {
    const int32_t column = IndentOfLine(known->start, context, known);
    HostSetPosition(known->start);
    return column;
  }
  SavedPosition saved;
  HostLineStart();
  return IndentOfLine(HostGetPosition(), context, nullptr);
}

}  // namespace ornix
