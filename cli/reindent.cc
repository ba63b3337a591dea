/*
 * Re-indents the chosen lines of an editor's buffer, either with one wholeBuffer call or by
 * running indent on each line from the top. Both ways work through the current editor, which is
 * switched for the duration and put back before returning.
 */
#include "cli/reindent.h"
#include <algorithm>

namespace ornix::cli {
namespace {

// Form feeds and stray carriage returns count as blank, so that a line of
// nothing but them is left alone.
bool IsBlank(int16_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool Selected(const std::vector<LineRange>& ranges, int32_t line) {
  // No ranges means the whole file.
  if (ranges.empty()) return true;
  for (const LineRange& range : ranges)
    if (line >= range.first && line <= range.last) return true;
  return false;
}

// Gives the loop its stopping point, so lines after the last range are not scanned.
int32_t LastSelected(const std::vector<LineRange>& ranges) {
  if (ranges.empty()) return LastLine;
  int32_t last = 0;
  for (const LineRange& range : ranges) last = std::max(last, range.last);
  return last;
}

}  // namespace

void ReindentLines(editor::Editor& editor, Module::Entry indent,
                   const std::vector<LineRange>& ranges, Module::LinesEntry wholeBuffer) {
  editor::Editor* previous = editor::CurrentEditor();
  editor::SetCurrentEditor(&editor);
  if (wholeBuffer != nullptr) {
    std::vector<int32_t> pairs;
    for (const LineRange& range : ranges) {
      pairs.push_back(range.first);
      pairs.push_back(range.last);
    }
    // The count is of ranges, not integers: 1-3 and 7-9 go as 1, 3, 7, 9 with count 2.
    wholeBuffer(pairs.data(), static_cast<int32_t>(ranges.size()));
    editor::SetCurrentEditor(previous);
    return;
  }
  int32_t lastLine = LastSelected(ranges);
  BufferOffset lineStart = 0;
  for (int32_t line = 1; line <= lastLine && lineStart <= editor.Size(); ++line) {
    BufferOffset end = lineStart;
    bool hasCode = false;
    for (; end < editor.Size() && editor.At(end) != '\n'; ++end)
      hasCode = hasCode || !IsBlank(editor.At(end));
    if (hasCode && Selected(ranges, line)) {
      // indent takes no arguments; the cursor tells it the line.
      editor.SetCursor(lineStart);
      indent();
      // Only this line's leading blanks changed: find its end again.
      end = lineStart;
      while (end < editor.Size() && editor.At(end) != '\n') ++end;
    }
    // The last line has no newline to step over.
    if (end >= editor.Size()) break;
    lineStart = end + 1;
  }
  editor::SetCurrentEditor(previous);
}

}  // namespace ornix::cli
