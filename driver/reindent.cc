/*
 * Runs the module's re-indent entry on one editor, which is made current for the call because the
 * entry takes only line numbers. UseStyle has to run first, as ReindentStyled passes the module no
 * settings and uses the style just to choose between the plain and the spaces-only run.
 */
#include "driver/reindent.h"

#include "driver/spaces_only.h"

namespace ornix::driver {

void ReindentEditorLines(editor::Editor& editor, Module::LinesEntry reindentLines,
                         const std::vector<LineRange>& ranges) {
  // Flattened to first, last, first, last; the count passed is of ranges, so 3-5 and 9-9 go as 3,
  // 5, 9, 9 with 2.
  std::vector<int32_t> pairs;
  for (const LineRange& range : ranges) {
    pairs.push_back(range.first);
    pairs.push_back(range.last);
  }
  editor::Editor* previous = editor::CurrentEditor();
  editor::SetCurrentEditor(&editor);
  reindentLines(pairs.data(), static_cast<int32_t>(ranges.size()));
  editor::SetCurrentEditor(previous);
}

bool UseStyle(Module::SettingsEntry setSettings, const Style& style, editor::Editor* editor) {
  if (setSettings == nullptr) return false;
  const std::array<int16_t, ModuleSettingCount> values = ModuleValues(style);
  setSettings(values.data(), ModuleSettingCount);
  editor->tabSize = style[TabSizeIndex];
  return true;
}

void ReindentStyled(editor::Editor& editor, Module::LinesEntry reindentLines,
                    const std::vector<LineRange>& ranges, const Style& style) {
  if (style[UseTabsIndex] != 0) {
    ReindentEditorLines(editor, reindentLines, ranges);
    return;
  }
  std::vector<int32_t> pairs;
  for (const LineRange& range : ranges) pairs.insert(pairs.end(), {range.first, range.last});
  ReindentWithSpacesOnly(editor, reindentLines, pairs, style[TabSizeIndex]);
}

}  // namespace ornix::driver
