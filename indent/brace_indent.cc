// A line inside braces either continues the statement before it or begins
// a new one. The code before the line is found backward, passing over lines
// that end in "," (initializer elements, enumerators), label lines and
// backslash-continued preprocessor lines; a line after code that ends in
// anything but ",;{}" continues it ('x = a +' then 'b;'). A new statement
// takes its column from a label scanned past at the block's start
// ('foo: x = 1;'), from a case label, or from the line of the brace itself
// ('    if (x) {' puts its first statement at 4). Covered by
// tests/indent/brace_indent_test.cc.
#include "indent/brace_indent.h"

#include "buffer/pattern_matcher.h"
#include "buffer/primitives.h"
#include "config/settings.h"
#include "indent/reindent_run.h"
#include "indent/statement_context.h"
#include "scan/cexp.h"
#include "scan/whitespace.h"

namespace ornix {
namespace {

constexpr CharSet StatementEnders(",;{}");
// What may stand between a brace and the block's first statement.
const PatternMatcher BlockPrelude("#|/\\*|case[ \t\n'(].*:|[a-zA-Z0-9_$]*:[^:]");
const PatternMatcher LeadingBrace("[{}]");

void ToFirstNonBlank(BufferOffset lineStart) {
  HostSetPosition(lineStart);
  SkipChars(Forward, LineBlanks);
}

// Passes the lines that do not decide whether the line continues a
// statement: comma-ended lines and labels other than case labels.
void PassCommaAndLabelLines(BufferOffset brace, ReindentRun* run) {
  // In a run over the whole buffer, each line's walk goes on where the walk
  // of the line above began, and so ends where it ended.
  WalkMemo* walks = BackwardWalksOf(run);
  const BufferOffset walkStart = HostGetPosition();
  // Most often the code before the line ends in neither: no walk takes a
  // step, and one that takes none is never looked for again (a walk looks
  // only where it would step).
  const int16_t before = CharAt(walkStart - 1);
  if (before != ',' && before != ':') return;
  BufferOffset walkEnd = NoOffset;
  while (CharBeforeCursor() == ',' && brace < HostGetPosition()) {
    if (run != nullptr && run->CommaWalkEnd(brace, HostGetPosition(), &walkEnd)) {
      HostSetPosition(walkEnd);
      break;
    }
    ScanCexp(Backward);
    HostLineStart();
    BackwardToNonComment(brace, walks);
  }
  if (run != nullptr) run->RememberCommaWalk(brace, walkStart, HostGetPosition());
  // The label walk's end depends only on where it begins: in a run of
  // label lines it goes on where the walk of the line above began.
  const BufferOffset labelWalkStart = HostGetPosition();
  BufferOffset remembered = HostGetPosition();
  while (CharBeforeCursor() == ':' && brace < HostGetPosition()) {
    if (run != nullptr && run->LabelWalkEnd(brace, HostGetPosition(), &walkEnd)) {
      remembered = walkEnd;
      break;
    }
    HostLineStart();
    SkipChars(Forward, LineBlanks);
    if (LookingAtText("case")) break;
    BackwardToNonComment(brace, walks);
    remembered = HostGetPosition();
  }
  if (run != nullptr) run->RememberLabelWalk(brace, labelWalkStart, remembered);
  HostSetPosition(remembered);
}

// The end of the code before the line once backslash-continued lines and
// the preprocessor line that heads them are passed. From the code's line
// the walk goes up while a line ends in a backslash; a line at the top of
// such a run that begins with "#" moves the statement end to that line's
// end, and the walk goes on with the line above it. Every step goes up a
// line, and the walk stops at the buffer's first line, so the statement end
// never passes the line being indented.
BufferOffset PassPreprocessorContinuations(const LineText* above) {
  BufferOffset statementEnd = HostGetPosition();
  // Most often the code ends on the line just above, known to the run: the
  // walk's first step reads that it neither ends in a backslash nor
  // begins with "#", and ends there.
  if (above != nullptr && statementEnd >= above->start && statementEnd <= above->end &&
      above->first != '#' && (statementEnd == 0 || CharAt(above->end - 1) != '\\'))
    return statementEnd;
  for (;;) {
    const BufferOffset stepStart = HostGetPosition();
    if (stepStart > 0) HostLineEnd();
    if (CharBeforeCursor() == '\\') {
      if (!HostLineUp(1)) break;
      HostLineEnd();
      continue;
    }
    HostSetPosition(stepStart);
    HostLineStart();
    SkipChars(Forward, LineBlanks);
    if (HostGetChar() != '#') break;
    HostLineEnd();
    statementEnd = HostGetPosition();
    if (!HostLineUp(1)) break;
    HostLineEnd();
  }
  HostSetPosition(statementEnd);
  return statementEnd;
}

// first: the line's first character after its leading blanks.
int32_t ContinuedIndent(BufferOffset statementEnd, BufferOffset brace, int16_t first,
                        ReindentRun* run) {
  HostSetPosition(statementEnd);
  BackwardToContinuedStart(brace, BracketWalksOf(run));
  const int32_t column = CursorIndentColumn();
  if (first == '{') return column;
  return column + indentSettings.ContinuedStatementOffset;
}

// Relative to the line that holds the brace, or to the line of the
// parenthesized condition before it.
int32_t BraceLineIndent(BufferOffset brace) {
  HostSetPosition(brace);
  int32_t base;
  if (HostGetColumn() == 1) {
    base = indentSettings.IndentLevel == 0
               ? indentSettings.ContinuedStatementOffset + indentSettings.BraceOffset
               : indentSettings.IndentLevel;
  } else {
    base = indentSettings.IndentLevel - indentSettings.BraceOffset;
  }
  SkipChars(Backward, LineBlanks);
  if (HostGetColumn() != 1) base += indentSettings.BraceImaginaryOffset;
  if (CharBeforeCursor() == ')') ScanCexp(Backward);
  return base + CurrentIndentation();
}

// BraceLineIndent, kept in facts when given for the lines below: it reads
// only text before the brace and shows no message.
int32_t BraceRuleIndent(BufferOffset brace, BraceFacts* facts) {
  if (facts != nullptr && facts->ruleKnown) return facts->ruleIndent;
  const int32_t column = BraceLineIndent(brace);
  if (facts != nullptr) {
    facts->ruleKnown = true;
    facts->ruleIndent = column;
  }
  return column;
}

// Scans from the brace over what may stand before the block's first
// statement, up to lineStart. false when the scan reaches lineStart or a
// label line that ends at or after it; otherwise *firstStatement is where
// it stopped and *colonLineEnd the end of the last label line it passed
// (0 for none).
bool ScanBlockPrelude(BufferOffset lineStart, BufferOffset brace, BufferOffset* firstStatement,
                      BufferOffset* colonLineEnd) {
  HostSetPosition(brace);
  HostCharRight(1);
  *colonLineEnd = 0;
  // The scan only moves forward. Once it has reached the line start, or
  // passed a label that ends at or after it, the brace rule decides
  // whatever lies further on: the scan stops there, or a run of label
  // lines would be scanned to its end from each of them.
  for (;;) {
    SkipChars(Forward, " \t\n");
    if (HostGetPosition() >= lineStart) return false;
    if (!BlockPrelude.BeginsHere()) break;
    const int16_t c = HostGetChar();
    if (c == '#') {
      if (!HostLineDown(1)) break;
      HostLineStart();
    } else if (c == '/') {
      HostCharRight(2);
      SearchLiteral(Forward, "*/");
    } else {
      *colonLineEnd = LineEndOffset();
      if (*colonLineEnd >= lineStart) return false;
      SearchLiteral(Forward, ":");
    }
  }
  *firstStatement = HostGetPosition();
  return true;
}

int32_t NewStatementIndent(BufferOffset lineStart, BufferOffset brace, BraceFacts* facts) {
  BufferOffset firstStatement = NoOffset;
  BufferOffset colonLineEnd = 0;
  if (facts != nullptr && facts->scanKnown) {
    // A scan for a line above stopped above it: from this line, further
    // down, the scan takes the same steps over the same text.
    firstStatement = facts->firstStatement;
    colonLineEnd = facts->colonLineEnd;
    HostSetPosition(firstStatement);
  } else {
    if (!ScanBlockPrelude(lineStart, brace, &firstStatement, &colonLineEnd))
      return BraceRuleIndent(brace, facts);
    // The scan read only the lines up to firstStatement's, all above this
    // one, and every place it compared with lineStart lay before it: the
    // same scan from any line below ends the same way.
    if (facts != nullptr && firstStatement < lineStart && colonLineEnd < lineStart) {
      facts->scanKnown = true;
      facts->firstStatement = firstStatement;
      facts->colonLineEnd = colonLineEnd;
    }
  }

  if (firstStatement >= lineStart || colonLineEnd <= 0 || colonLineEnd >= lineStart)
    return BraceRuleIndent(brace, facts);
  if (colonLineEnd > firstStatement)  // 'foo: x = 1;' on one line
    return CurrentIndentation() - indentSettings.LabelOffset;
  HostSetPosition(colonLineEnd);
  HostLineStart();
  SkipChars(Forward, LineBlanks);
  if (LookingAtCaseLabel()) {
    const int32_t column = CursorIndentColumn();
    ToFirstNonBlank(lineStart);
    if (LeadingBrace.BeginsHere())
      return column - (indentSettings.CaseOffset + indentSettings.BraceOffset);
    return column + indentSettings.IndentLevel;
  }
  HostSetPosition(firstStatement);
  return CursorIndentColumn();
}

}  // namespace

int32_t CalculateBraceIndent(BufferOffset lineStart, BufferOffset brace, ReindentRun* run) {
  BackwardToNonCommentFrom(lineStart, lineStart, brace, run);
  PassCommaAndLabelLines(brace, run);
  const BufferOffset statementEnd =
      PassPreprocessorContinuations(run != nullptr ? run->LineAbove(lineStart) : nullptr);

  // What follows moves the cursor where it reads.
  int16_t first;
  if (const LineText* known = run != nullptr ? run->TextOf(lineStart) : nullptr) {
    first = known->first;
  } else {
    ToFirstNonBlank(lineStart);
    first = HostGetChar();
  }
  const bool closesBlock = first == '}';
  const bool continued =
      !closesBlock && statementEnd > 0 && !InSet(CharAt(statementEnd - 1), StatementEnders);
  const int32_t column =
      continued
          ? ContinuedIndent(statementEnd, brace, first, run)
          : NewStatementIndent(lineStart, brace,
                               run != nullptr ? run->BraceFactsFor(lineStart, brace) : nullptr);
  return column;
}

}  // namespace ornix
