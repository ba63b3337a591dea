// The commands that stand in for typing a tab, a line break or a brace, and
// the one that re-indents a whole function. They decide when a line is
// re-indented; the line indenter computes and applies the column.
#include <algorithm>
#include <climits>

#include "buffer/pattern_matcher.h"
#include "buffer/primitives.h"
#include "buffer/saved_position.h"
#include "config/settings.h"
#include "host/commands/commands.h"
#include "host/host_editor.h"
#include "indent/indent_context.h"
#include "indent/line_indenter.h"
#include "indent/reindent_run.h"
#include "scan/function_start.h"

namespace ornix {
namespace {

constexpr int16_t Tab = '\t';
constexpr int16_t LineBreak = '\n';
constexpr int16_t NotifyValue = 1;
// A line that must be re-indented before it is broken: a preprocessor
// line, a case or else line (a longer word beginning so counts too), a
// label, or a loop or condition head with its parenthesized part.
const PatternMatcher ElectricLine(
    "#|((case|else)[ \t]*)|[A-Za-z0-9$_]+:[^:]|((while|if|switch|for)[ \t]*\\(.*\\))");

bool ReindentRequested() {
  return (HostGetBufferFlags() & BufferFlagReindent) != 0;
}

// The end of the function, kept as the position saved on top of the host's
// stack so that it moves with the edits made before it. Reading it pops it
// into the cursor and pushes it again.
BufferOffset SavedEnd() {
  const BufferOffset cursor = HostGetPosition();
  HostRestorePosition();
  const BufferOffset end = HostGetPosition();
  HostSavePosition();
  HostSetPosition(cursor);
  return end;
}

void DoCIndent() {
  const BufferOffset start = HostGetPosition();
  if (indentSettings.TabAlwaysIndent != 0) {
    IndentCurrentLine();
    return;
  }
  SkipChars(Backward, LineBlanks);
  const bool onlyBlanksBefore = HostGetColumn() == 1;
  HostSetPosition(start);
  if (onlyBlanksBefore)
    IndentCurrentLine();
  else
    HostTypeChar(Tab);
}

void DoCNewline() {
  if (!ReindentRequested()) {
    HostTypeChar(LineBreak);
    return;
  }
  {
    // The saved position moves with the re-indentation, so the line break
    // goes in at the same place in the text.
    SavedPosition saved;
    HostLineStart();
    SkipChars(Forward, LineBlanks);
    if (ElectricLine.BeginsHere()) IndentCurrentLine();
  }
  HostTypeChar(LineBreak);
  IndentCurrentLine();
}

void COpen() {
  HostTypeChar('{');
  if (ReindentRequested()) IndentCurrentLine();
}

void CClose() {
  HostTypeChar('}');
  if (ReindentRequested()) IndentCurrentLine();
  HostNotifyCloseBrace(NotifyValue);
}

void IndentFunction() {
  SavedPosition cursor;
  FindFunctionStart();
  IndentContext context;
  context.functionStart = HostGetPosition();
  ORX_ENDOFDEFUN();
  SavedPosition end;
  HostSetPosition(context.functionStart);
  // The lines from the function's first line up to the one that holds its
  // closing brace; a line that grows or shrinks moves the end with it.
  while (HostGetPosition() < SavedEnd()) {
    IndentLine(&context);
    if (!HostLineDown(1)) break;
    HostLineStart();
  }
}

// Form feeds and stray carriage returns count as blank, so that a line of
// nothing but them is left alone.
bool IsBlank(int16_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool Selected(const int32_t* ranges, int32_t rangeCount, int32_t line) {
  if (rangeCount <= 0) return true;
  for (int32_t i = 0; i < rangeCount; ++i)
    if (line >= ranges[2 * i] && line <= ranges[2 * i + 1]) return true;
  return false;
}

int32_t LastSelected(const int32_t* ranges, int32_t rangeCount) {
  if (rangeCount <= 0) return INT32_MAX;
  int32_t last = 0;
  for (int32_t i = 0; i < rangeCount; ++i) last = std::max(last, ranges[2 * i + 1]);
  return last;
}

// Whether the line at lineStart holds a character other than a blank;
// *text gets what was read of it. The reading stops at that character,
// which lies on or after the line's first non-blank.
bool HoldsCode(BufferOffset lineStart, LineText* text) {
  HostSetPosition(lineStart);
  HostLineEnd();
  const BufferOffset lineEnd = HostGetPosition();
  text->start = lineStart;
  text->end = lineEnd;
  // The leading blanks, tabs first; what stands at the line's end, its
  // line break or the end of the text, is no blank.
  BufferOffset at = lineStart;
  int16_t c = CharAt(at);
  while (c == '\t') c = CharAt(++at);
  text->tabs = at - lineStart;
  while (c == ' ') c = CharAt(++at);
  text->tabsFirst = c != '\t';
  while (c == ' ' || c == '\t') c = CharAt(++at);
  text->tabbed = text->tabs > 0 || !text->tabsFirst;
  text->firstNonBlank = at;
  text->first = c;
  text->nameLength = -1;
  for (; at < lineEnd; c = CharAt(++at))
    if (!IsBlank(c)) return true;
  return false;
}

void ReindentLines(const int32_t* ranges, int32_t rangeCount) {
  ReindentRun run;
  const int32_t lastLine = LastSelected(ranges, rangeCount);
  BufferOffset lineStart = 0;
  LineText text;
  for (int32_t line = 1; line <= lastLine; ++line) {
    if (Selected(ranges, rangeCount, line)) {
      if (HoldsCode(lineStart, &text)) {
        run.BeginLine(lineStart, &text);
        HostSetPosition(lineStart);
        HostProbeAt(NoOffset);
        // The Tab command at a line's start: only blanks stand before the
        // cursor, so it indents the line whatever TabAlwaysIndent says.
        IndentCurrentLine(&run);
      } else {
        // Nothing changes a line passed over.
        run.NoteDoneLine(text);
      }
    }
    run.EndLine(lineStart);
    // The line below begins after the done line's line break, when it has
    // one: the end of the text reads as 0.
    if (const LineText* done = run.DoneLine(lineStart)) {
      if (CharAt(done->end) != '\n') break;
      lineStart = done->end + 1;
      continue;
    }
    HostSetPosition(lineStart);
    if (!HostLineDown(1)) break;
    HostLineStart();
    lineStart = HostGetPosition();
  }
  HostSetPosition(lineStart);
}

}  // namespace
}  // namespace ornix

void OrnixReindentLines(const int32_t* ranges, int32_t rangeCount) noexcept {
  if (ranges == nullptr) rangeCount = 0;
  ornix::ReindentLines(ranges, rangeCount);
}

void ORX_DOCINDENT() noexcept {
  ornix::HostProbeAt(ornix::NoOffset);
  ornix::DoCIndent();
}

void ORX_DOCNEWLINE() noexcept {
  ornix::HostProbeAt(ornix::NoOffset);
  ornix::DoCNewline();
}

void ORX_COPEN() noexcept {
  ornix::HostProbeAt(ornix::NoOffset);
  ornix::COpen();
}

void ORX_CCLOSE() noexcept {
  ornix::HostProbeAt(ornix::NoOffset);
  ornix::CClose();
}

void ORX_INDENTFUNCTION() noexcept {
  ornix::HostProbeAt(ornix::NoOffset);
  ornix::IndentFunction();
}
