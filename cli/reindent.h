// The per-line re-indent rule shared by `ornix indent` and the language
// server: every line that holds a non-blank character, first to last, is
// re-indented as the Tab command does with the cursor at the line's start.
#pragma once

#include <cstdint>
#include <vector>

#include "cli/module.h"
#include "editor/editor.h"

namespace ornix::cli {

constexpr const char* ReindentCommand = "ORX_DoCIndent";
constexpr int32_t LastLine = INT32_MAX;

// 1-based, inclusive.
struct LineRange {
  int32_t first;
  int32_t last;
};

// Re-indents the lines of editor that lie in any of ranges (all lines when
// ranges is empty) with the module's Tab entry point. Empty and blank-only
// lines stay as they are. With wholeBuffer (the module's
// OrnixReindentLines) the module walks the lines itself, to the same effect.
void ReindentLines(editor::Editor& editor, Module::Entry indent,
                   const std::vector<LineRange>& ranges = {},
                   Module::LinesEntry wholeBuffer = nullptr);

}  // namespace ornix::cli
