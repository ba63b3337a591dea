/*
 * Walks two texts side by side, pairing their lines by number, and records the leading blanks of
 * each pair that differs. IndentChanges makes the records, using BlankColumns to turn blanks into
 * columns, and Diagnostics turns them into messages. Nothing is kept between calls.
 */
#include "cli/indent_changes.h"

#include <algorithm>

namespace ornix::cli {
namespace {

constexpr char LineBreak = '\n';

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The leading blanks of the line that starts at from.
std::string_view LeadingBlanks(std::string_view text, size_t from) {
  size_t end = from;
  while (end < text.size() && IsBlank(text[end])) ++end;
  return text.substr(from, end - from);
}

}  // namespace

int64_t BlankColumns(std::string_view blanks, int tabSize) {
  int64_t columns = 0;
  for (char c : blanks) {
    // With tabSize 4, a tab at column 2 adds 4 - 2 % 4 = 2 and lands on 4. Testing for tabSize
    // below 1 first keeps the remainder from dividing by zero.
    if (c == '\t')
      columns += tabSize < 1 ? 1 : tabSize - columns % tabSize;
    else
      ++columns;
  }
  return columns;
}

std::vector<IndentChange> IndentChanges(std::string_view before, std::string_view after,
                                        int tabSize) {
  std::vector<IndentChange> changes;
  size_t b = 0, a = 0;
  for (int64_t line = 1; b < before.size() || a < after.size(); ++line) {
    size_t bEnd = before.find(LineBreak, b);
    size_t aEnd = after.find(LineBreak, a);
    // A last line without a break ends at the text's size. Stepping past it would give size + 1,
    // where substr throws, hence the min below.
    if (bEnd == std::string_view::npos) bEnd = before.size();
    if (aEnd == std::string_view::npos) aEnd = after.size();
    if (before.substr(b, bEnd - b) != after.substr(a, aEnd - a)) {
      std::string_view was = LeadingBlanks(before, b);
      std::string_view is = LeadingBlanks(after, a);
      changes.push_back({line, static_cast<int64_t>(was.size()), BlankColumns(was, tabSize),
                         BlankColumns(is, tabSize)});
    }
    // Past the line break; a text with fewer lines reads as empty ones.
    b = std::min(bEnd + 1, before.size());
    a = std::min(aEnd + 1, after.size());
  }
  return changes;
}

std::string Diagnostics(std::string_view name, const std::vector<IndentChange>& changes) {
  // Appended piece by piece: GCC 12 at -O3 takes a chain of "text" +
  // std::string for overlapping copies (-Wrestrict).
  std::string out;
  for (const IndentChange& change : changes) {
    out.append(name);
    out.append(":").append(std::to_string(change.line));
    // This counts characters, not columns: two tabs at tabSize 4 print 3 here, while the
    // indentation reads 8.
    out.append(":").append(std::to_string(change.blanks + 1));
    out.append(": indentation is ").append(std::to_string(change.columnBefore));
    if (change.columnBefore == change.columnAfter) {
      out.append(" columns of tabs, should be ").append(std::to_string(change.columnAfter));
      out.append(" columns of spaces\n");
    } else {
      out.append(" columns, should be ").append(std::to_string(change.columnAfter)).append("\n");
    }
  }
  return out;
}

}  // namespace ornix::cli
