#include "driver/spaces_only.h"

#include <algorithm>
#include <string>

namespace ornix::driver {
namespace {

// A line of the text: where it starts and where its leading blanks end.
struct Line {
  int32_t number;
  BufferOffset start;
  BufferOffset blanksEnd;
};

// A line whose leading blanks held a tab when the run began.
struct Candidate {
  int32_t number;
  std::string blanks;
  int32_t width;  // the columns they fill
};

bool Blank(int16_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool Selected(const std::vector<int32_t>& ranges, int32_t line) {
  if (ranges.empty()) return true;
  for (size_t i = 0; i + 1 < ranges.size(); i += 2)
    if (line >= ranges[i] && line <= ranges[i + 1]) return true;
  return false;
}

// Ascending line numbers as few ranges, consecutive lines in one.
std::vector<int32_t> RangesOf(const std::vector<int32_t>& numbers) {
  std::vector<int32_t> ranges;
  for (int32_t number : numbers) {
    if (!ranges.empty() && ranges.back() + 1 == number)
      ranges.back() = number;
    else
      ranges.insert(ranges.end(), {number, number});
  }
  return ranges;
}

// Every line that holds a character other than blanks and lies in ranges,
// in order, as the module's re-indent takes them. The ranges are few (the
// command line's) or ascending (the candidates'), so the walk keeps its
// place in them.
std::vector<Line> CodeLines(const editor::Editor& editor, const std::vector<int32_t>& ranges) {
  std::vector<Line> lines;
  const BufferOffset size = editor.Size();
  const bool isAscending = std::is_sorted(ranges.begin(), ranges.end());
  const std::vector<int32_t> none;
  const std::vector<int32_t>& ascending = isAscending ? ranges : none;
  size_t next = 0;
  for (BufferOffset start = 0, number = 1;; ++number) {
    BufferOffset at = start;
    while (at < size && (editor.At(at) == ' ' || editor.At(at) == '\t')) ++at;
    const BufferOffset blanksEnd = at;
    bool code = false;
    for (; at < size && editor.At(at) != '\n'; ++at) code = code || !Blank(editor.At(at));
    while (!ascending.empty() && next + 1 < ascending.size() && ascending[next + 1] < number)
      next += 2;
    const bool selected = ascending.empty()
                              ? Selected(ranges, number)
                              : next + 1 < ascending.size() && number >= ascending[next] &&
                                    number <= ascending[next + 1];
    if (code && selected) lines.push_back({number, start, blanksEnd});
    if (at >= size) break;
    start = at + 1;
  }
  return lines;
}

// The lines of numbers (ascending), found afresh.
std::vector<Line> Find(const editor::Editor& editor, const std::vector<int32_t>& numbers) {
  return CodeLines(editor, RangesOf(numbers));
}

void SetBlanks(editor::Editor& editor, const Line& line, const std::string& blanks) {
  editor.SetCursor(line.start);
  editor.Delete(line.blanksEnd - line.start);
  editor.Insert(blanks);
}

std::string BlanksOf(const editor::Editor& editor, const Line& line) {
  return editor.TextBetween(line.start, line.blanksEnd);
}

void Reindent(editor::Editor& editor, LinesFunction reindentLines,
              const std::vector<int32_t>& ranges) {
  editor::Editor* previous = editor::CurrentEditor();
  editor::SetCurrentEditor(&editor);
  reindentLines(ranges.data(), static_cast<int32_t>(ranges.size() / 2));
  editor::SetCurrentEditor(previous);
}

// Gives each of lines (the candidates at, in the same order) width + extra
// spaces, last line first so that the earlier offsets hold.
void Widen(editor::Editor& editor, const std::vector<Line>& lines,
           const std::vector<const Candidate*>& at, int32_t extra) {
  for (size_t i = lines.size(); i-- > 0;)
    SetBlanks(editor, lines[i], std::string(static_cast<size_t>(at[i]->width + extra), ' '));
}

}  // namespace

void ReindentWithSpacesOnly(editor::Editor& editor, LinesFunction reindentLines,
                            const std::vector<int32_t>& ranges, int32_t tabSize) {
  std::vector<Candidate> candidates;
  std::vector<Line> lines;
  for (const Line& line : CodeLines(editor, ranges)) {
    std::string blanks = BlanksOf(editor, line);
    if (blanks.find('\t') == std::string::npos) continue;
    int32_t width = 0;
    for (char c : blanks) width += c == ' ' || tabSize < 1 ? 1 : tabSize - width % tabSize;
    candidates.push_back({line.number, std::move(blanks), width});
    lines.push_back(line);
  }
  std::vector<const Candidate*> all;
  for (const Candidate& candidate : candidates) all.push_back(&candidate);
  Widen(editor, lines, all, 1);
  Reindent(editor, reindentLines, ranges);
  if (candidates.empty()) return;

  // Still one column over: either the module leaves the line alone or that
  // was its column; two columns over tells which.
  std::vector<int32_t> numbers;
  for (const Candidate& candidate : candidates) numbers.push_back(candidate.number);
  lines = Find(editor, numbers);
  std::vector<Line> unsure;
  std::vector<const Candidate*> unsureAt;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (BlanksOf(editor, lines[i]) != std::string(static_cast<size_t>(all[i]->width + 1), ' '))
      continue;
    unsure.push_back(lines[i]);
    unsureAt.push_back(all[i]);
  }
  if (unsure.empty()) return;
  Widen(editor, unsure, unsureAt, 2);
  numbers.clear();
  for (const Candidate* candidate : unsureAt) numbers.push_back(candidate->number);
  Reindent(editor, reindentLines, RangesOf(numbers));
  lines = Find(editor, numbers);
  for (size_t i = lines.size(); i-- > 0;)
    if (BlanksOf(editor, lines[i]) == std::string(static_cast<size_t>(unsureAt[i]->width + 2), ' '))
      SetBlanks(editor, lines[i], unsureAt[i]->blanks);
}

}  // namespace ornix::driver
