#include "cli/indent_file.h"

#include <unordered_map>
#include <utility>

#include "cli/indent_changes.h"
#include "cli/unified_diff.h"
#include "driver/off_regions.h"
#include "driver/source_file.h"
#include "editor/editor.h"

namespace ornix::cli {

std::string MessageNotes(const std::string& name, const std::vector<std::string>& messages,
                         const std::vector<std::string>& errors) {
  std::vector<std::pair<std::string_view, size_t>> shown;  // text, times
  std::unordered_map<std::string_view, size_t> where;      // text -> place in shown
  for (const std::vector<std::string>* texts : {&messages, &errors})
    for (const std::string& text : *texts) {
      auto [it, first] = where.try_emplace(text, shown.size());
      if (first)
        shown.emplace_back(text, 1);
      else
        ++shown[it->second].second;
    }
  std::string notes;
  for (const auto& [text, times] : shown) {
    notes += name + ": ";
    notes += text;
    if (times > 1) notes += " (repeated " + std::to_string(times) + " times)";
    notes += "\n";
  }
  return notes;
}

WorkResult ProcessFile(const std::string& path, const driver::Style& style, const IndentJob& job) {
  WorkResult result;
  driver::SourceFile source;
  std::string error;
  if (!driver::ReadSource(path, &source, &error)) {
    result.err = error;
    result.failed = true;
    return result;
  }
  // At most the editor's text and one copy live at a time beside what is
  // read: the original goes once it is known whether anything changed,
  // unless a diff needs it, and the editor goes before the result is made.
  // Counting or listing lines keeps the original until the lines are
  // compared, as a diff does.
  result.read = true;
  bool compareLines = job.diagnostics || job.countLines;
  int tabSize = 0;  // the columns a tab counts in this file
  std::string indented;
  {
    editor::Editor editor(source.text);
    driver::UseStyle(job.setSettings, style, &editor);
    driver::ReindentOutsideOffRegions(editor, job.reindentLines, job.ranges,
                                      driver::FindOffRegions(source.text), style);
    result.notes = MessageNotes(path == "-" ? job.stdinName : path, editor.messages, editor.errors);
    tabSize = editor.tabSize;
    result.changed = !editor.HoldsText(source.text);
    if (job.mode != IndentMode::Diff && !(compareLines && result.changed))
      std::string().swap(source.text);
    if (result.changed || job.mode == IndentMode::Print) indented = editor.Text();
  }
  std::vector<IndentChange> changes;
  if (compareLines && result.changed) {
    changes = IndentChanges(source.text, indented, tabSize);
    result.lines = static_cast<int64_t>(changes.size());
    if (job.mode != IndentMode::Diff) std::string().swap(source.text);
  }
  std::string name = path == "-" ? job.stdinName : path;
  switch (job.mode) {
    case IndentMode::Print:
      result.out = driver::DiskText(std::move(indented), source.crlf);
      break;
    case IndentMode::Check:
      if (result.changed && job.diagnostics)
        result.out = Diagnostics(path == "-" ? job.stdinDiagnosticsName : path, changes);
      else if (result.changed)
        result.out = name + "\n";
      break;
    case IndentMode::Diff:
      if (result.changed)
        result.out = UnifiedDiff(name, driver::DiskText(source.text, source.crlf),
                                 driver::DiskText(indented, source.crlf));
      break;
    case IndentMode::InPlace:
      if (result.changed &&
          !driver::ReplaceSource(path, source, driver::DiskText(std::move(indented), source.crlf),
                                 &error)) {
        result.err = error;
        result.failed = true;
      }
      break;
  }
  return result;
}

}  // namespace ornix::cli
