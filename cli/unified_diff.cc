/*
 * Compares two texts line by line at equal positions and writes the differences as hunks.
 * SplitLines cuts both texts, UnifiedDiff collects the indices that differ and groups near ones,
 * and Emit and Range format the output. No search for moved or inserted lines takes place, so one
 * inserted line would make the lines after it count as changed wherever they differ from their new
 * neighbours.
 */
#include "cli/unified_diff.h"

#include <algorithm>
#include <vector>

namespace ornix::cli {
namespace {

constexpr const char* NoNewlineMarker = "\\ No newline at end of file\n";

struct Line {
  std::string_view text;  // without its line break
  bool hasNewline;
};

// The views point into text, which must outlive the result. "a\nb" gives a with a line break and b
// without; "a\n" gives one line, not an extra empty one, and an empty text gives none.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t newline = text.find('\n', start);
    if (newline == std::string_view::npos) {
      lines.push_back({text.substr(start), false});
      break;
    }
    lines.push_back({text.substr(start, newline - start), true});
    start = newline + 1;
  }
  return lines;
}

void Emit(std::string* out, char tag, const Line& line) {
  out->push_back(tag);
  out->append(line.text);
  out->push_back('\n');
  if (!line.hasNewline) out->append(NoNewlineMarker);
}

// "start,count" of a hunk side; an empty side names the line before it.
std::string Range(size_t first, size_t count) {
  // Indices count from 0 and hunk headers from 1, so first itself is the number of the line
  // before. Range(4, 3) gives "5,3", Range(4, 1) just "5", and Range(0, 0) gives "0,0".
  if (count == 0) return std::to_string(first) + ",0";
  if (count == 1) return std::to_string(first + 1);
  return std::to_string(first + 1) + "," + std::to_string(count);
}

}  // namespace

std::string UnifiedDiff(std::string_view name, std::string_view before, std::string_view after) {
  std::vector<Line> a = SplitLines(before), b = SplitLines(after);
  size_t common = std::min(a.size(), b.size());
  // An index past the shorter text counts as changed, so where this is false both a[i] and b[i]
  // exist. A missing final line break alone also makes a line differ.
  auto differs = [&](size_t i) {
    if (i >= common) return true;
    return a[i].text != b[i].text || a[i].hasNewline != b[i].hasNewline;
  };
  std::vector<size_t> changed;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    if (differs(i)) changed.push_back(i);
  if (changed.empty()) return {};

  std::string out = "--- a/" + std::string(name) + "\n+++ b/" + std::string(name) + "\n";
  size_t next = 0;
  while (next < changed.size()) {
    // A hunk takes every change whose context touches the one before it.
    size_t last = next;
    // With 3 context lines, changes at indices 10 and 16 share a hunk. Changes at 10 and 17 make
    // two: the first stops before index 14 and the second starts there, so no line is printed
    // twice.
    while (last + 1 < changed.size() && changed[last + 1] - changed[last] <= 2 * DiffContextLines)
      ++last;
    // The indices are unsigned, so a change in the first three lines starts at 0 instead of
    // wrapping around.
    size_t from = changed[next] >= DiffContextLines ? changed[next] - DiffContextLines : 0;
    // toA and toB are exclusive ends, hence the + 1, and each is cut at its own text's length.
    // They can differ only when the hunk reaches past the shorter text.
    size_t toA = std::min(a.size(), changed[last] + DiffContextLines + 1);
    size_t toB = std::min(b.size(), changed[last] + DiffContextLines + 1);
    out += "@@ -" + Range(from, toA > from ? toA - from : 0) + " +" +
           Range(from, toB > from ? toB - from : 0) + " @@\n";
    size_t end = std::max(toA, toB);
    for (size_t i = from; i < end;) {
      if (!differs(i)) {
        Emit(&out, ' ', a[i]);
        ++i;
        continue;
      }
      // A run of changed lines: all removals, then all additions.
      size_t runEnd = i;
      while (runEnd < end && differs(runEnd)) ++runEnd;
      // The separate bounds handle texts of unequal length: lines that only one side has appear as
      // removals only or additions only.
      for (size_t j = i; j < runEnd && j < toA; ++j) Emit(&out, '-', a[j]);
      for (size_t j = i; j < runEnd && j < toB; ++j) Emit(&out, '+', b[j]);
      i = runEnd;
    }
    next = last + 1;
  }
  return out;
}

}  // namespace ornix::cli
