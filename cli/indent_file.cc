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

WorkResult ProcessFile(const std::string& path, const driver::Style& style, const IndentJob& job,
                       platform::ReplaceBatch* batch, bool* added) {
  if (added != nullptr) *added = false;
  WorkResult result;
  driver::SourceFile source;
  editor::OwnedText text;
  std::string error;
  if (!driver::ReadSourceText(path, &source, &text, &error)) {
    result.err = error;
    result.failed = true;
    return result;
  }
  // The editor takes over the text as read. A copy of the original stays
  // beside it only where it is needed: for a diff, for counting or listing
  // lines, for standard input, and for a small file, which is quicker to
  // compare in memory than on disk. A big file is held once: whether it
  // changed is asked of the file itself, and the result goes out from the
  // editor's two halves. The original goes once it is known whether
  // anything changed, unless a diff needs it, and the editor goes before a
  // copied result is used.
  result.read = true;
  const bool compareLines = job.diagnostics || job.countLines;
  const bool keepOriginal = job.mode == IndentMode::Diff || compareLines || path == "-" ||
                            text.length <= job.keepOriginalUpTo;
  if (keepOriginal) source.text.assign(text.View());
  std::vector<driver::LineRange> offRegions = driver::FindOffRegions(text.View());
  const std::string name = path == "-" ? job.stdinName : path;
  int tabSize = 0;  // the columns a tab counts in this file
  std::string indented;
  {
    editor::Editor editor(std::move(text));
    driver::UseStyle(job.setSettings, style, &editor);
    driver::ReindentOutsideOffRegions(editor, job.reindentLines, job.ranges, offRegions, style);
    result.notes = MessageNotes(name, editor.messages, editor.errors);
    tabSize = editor.tabSize;
    const editor::TextHalves halves = editor.Halves();
    result.changed = keepOriginal ? !editor.HoldsText(source.text)
                                  : !driver::FileHoldsText(path, source, halves);
    if (job.mode != IndentMode::Diff && !(compareLines && result.changed))
      std::string().swap(source.text);
    if (job.mode == IndentMode::Print) {
      auto put = [&](std::string_view piece) {
        if (job.printText) {
          job.printText(piece);
        } else {
          result.out.append(piece);
        }
        return true;
      };
      driver::PutDiskText(halves, source.crlf, put);
    } else if (job.mode == IndentMode::InPlace && result.changed) {
      bool written = batch != nullptr ? driver::AddSource(batch, path, source, halves, &error)
                                      : driver::ReplaceSource(path, source, halves, &error);
      if (!written) {
        result.err = error;
        result.failed = true;
      } else if (added != nullptr) {
        *added = batch != nullptr;
      }
    }
    if (result.changed && (job.mode == IndentMode::Diff || compareLines)) indented = editor.Text();
  }
  std::vector<IndentChange> changes;
  if (compareLines && result.changed) {
    changes = IndentChanges(source.text, indented, tabSize);
    result.lines = static_cast<int64_t>(changes.size());
    if (job.mode != IndentMode::Diff) std::string().swap(source.text);
  }
  switch (job.mode) {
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
    case IndentMode::Print:
    case IndentMode::InPlace:
      break;
  }
  return result;
}

void InPlaceRun::Run(size_t index, const std::string& path, const driver::Style& style,
                     const IndentJob& job, const GiveResult& give) {
  bool added = false;
  WorkResult result = ProcessFile(path, style, job, &batch_, &added);
  if (waiting_.empty() && !added) {
    give(index, std::move(result));
    return;
  }
  waiting_.push_back({index, std::move(result), path, added});
  if (batch_.Full() || waiting_.size() >= MaxWaiting) Finish(give);
}

void InPlaceRun::Finish(const GiveResult& give) {
  std::vector<std::string> causes = batch_.Commit();
  size_t next = 0;  // the cause of the next file added
  std::vector<Waiting> waiting;
  waiting.swap(waiting_);
  for (Waiting& file : waiting) {
    if (file.added && !causes[next++].empty()) {
      file.result.err = driver::WriteError(file.path, causes[next - 1]);
      file.result.failed = true;
    }
    give(file.index, std::move(file.result));
  }
}

}  // namespace ornix::cli
