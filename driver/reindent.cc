#include "driver/reindent.h"

namespace ornix::driver {

void ReindentEditorLines(editor::Editor& editor, Module::LinesEntry reindentLines,
                         const std::vector<LineRange>& ranges) {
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

}  // namespace ornix::driver
