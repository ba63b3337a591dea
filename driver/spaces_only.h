// UseTabs=0, the host's expand-tab option: every line the module re-indents
// leaves with spaces only, also one whose column was already right, while a
// tab already in the text counts to its stop (as the editor's tab width
// says). The module is told to write spaces (its TabSize 0); what this adds
// is the lines it found right. It cannot tell them by itself from the lines
// the module leaves alone because they begin inside a string (their blanks
// are the string's), so it asks the module: such a line is given one column
// more (and, if that was its column, two more) and re-indented; a line the
// module puts back is its own, a line it leaves is restored as it was.
// Covered by tests/driver/spaces_only_test.cc.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/editor.h"

namespace ornix::driver {

using LinesFunction = void (*)(const int32_t* ranges, int32_t count);

// Re-indents the lines of editor (all, or those of ranges: 1-based first and
// last line pairs) with reindentLines, which must already write spaces only,
// and leaves each line it re-indents with spaces only. A tab counts to the
// next stop of tabSize columns, one column when tabSize is below 1. Blank
// lines, lines outside ranges and lines the module leaves alone keep their
// blanks.
void ReindentWithSpacesOnly(editor::Editor& editor, LinesFunction reindentLines,
                            const std::vector<int32_t>& ranges, int32_t tabSize);

}  // namespace ornix::driver
