// What re-indenting changed, line by line: for `ornix indent --check
// --diagnostics`, which prints each changed line in the form compilers use
// for errors, and for the count of `-v`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ornix::cli {

// One line whose leading blanks differ.
struct IndentChange {
  int64_t line;          // 1-based
  int64_t blanks;        // leading blanks (spaces and tabs) before
  int64_t columnBefore;  // where its first non-blank stood, 0-based
  int64_t columnAfter;   // where it stands after
};

// The columns that blanks (spaces and tabs) fill from the line's start,
// tabs stopping every tabSize columns (a tab counts one when tabSize < 1,
// as the editor counts).
int64_t BlankColumns(std::string_view blanks, int tabSize);

// The lines whose leading blanks differ between before and after, first to
// last. Re-indenting changes only leading blanks, so line i of one text
// stands against line i of the other.
std::vector<IndentChange> IndentChanges(std::string_view before, std::string_view after,
                                        int tabSize);

// One line for each change, "NAME:LINE:COL: indentation is N columns,
// should be M", where COL is the blanks before plus 1. A change that keeps
// the column (tabs become spaces) reads "indentation is N columns of tabs,
// should be N columns of spaces".
std::string Diagnostics(std::string_view name, const std::vector<IndentChange>& changes);

}  // namespace ornix::cli
