// The re-indent shared by `ornix indent` and the language server: the
// module's OrnixReindentLines re-indents every line that holds a non-blank
// character, first to last, as the Tab command does with the cursor at the
// line's start.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/module.h"
#include "driver/style.h"
#include "editor/editor.h"

namespace ornix::driver {

// 1-based, inclusive.
struct LineRange {
  int32_t first;
  int32_t last;
};

// Re-indents the lines of editor that lie in any of ranges (all lines when
// ranges is empty) with the module's OrnixReindentLines. Empty and
// blank-only lines stay as they are.
void ReindentEditorLines(editor::Editor& editor, Module::LinesEntry reindentLines,
                         const std::vector<LineRange>& ranges = {});

// Makes style the one that follows: the module gets its ten values by
// setSettings (with UseTabs 0, TabSize 0, so that it writes spaces) and
// editor its tab width, the TabSize a tab in the text counts. false when
// setSettings is null.
bool UseStyle(Module::SettingsEntry setSettings, const Style& style, editor::Editor* editor);

// ReindentEditorLines after UseStyle(style): with UseTabs 0, every line
// re-indented leaves with spaces only (driver/spaces_only.h).
void ReindentStyled(editor::Editor& editor, Module::LinesEntry reindentLines,
                    const std::vector<LineRange>& ranges, const Style& style);

}  // namespace ornix::driver
