// One file of `ornix indent`: read, re-indented in a stand-in editor of its
// own, and printed, named, diffed or rewritten as the mode says.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/worker_pool.h"
#include "driver/module.h"
#include "driver/reindent.h"
#include "driver/style.h"
#include "platform/file_output.h"

namespace ornix::cli {

enum class IndentMode { Print, InPlace, Check, Diff };

// Files up to this size keep a copy of their text beside the editor's,
// which tells quickly whether re-indenting changed them; a bigger one is
// held once, by the editor (ProcessFile). Below it the copy costs less than
// the few megabytes a run needs anyway.
constexpr size_t KeepOriginalUpTo = 4 << 20;

struct IndentJob {
  IndentMode mode;
  driver::Module::LinesEntry reindentLines;
  driver::Module::SettingsEntry setSettings;
  std::vector<driver::LineRange> ranges;
  std::string stdinName = "<stdin>";       // standard input's name in what is printed
  std::string stdinDiagnosticsName = "-";  // and in diagnostics lines
  bool diagnostics = false;                // --check lists the lines (cli/indent_changes.h)
  bool countLines = false;                 // lines re-indented, for the summary of -v
  // Print: when set, the text goes here piece by piece, straight from the
  // editor, instead of into the result's out (the command line prints
  // one file, in this process).
  std::function<void(std::string_view)> printText = {};
  size_t keepOriginalUpTo = KeepOriginalUpTo;  // bytes
};

// The file's result: out for standard output (the text, the file's name
// when it would change, its diagnostics lines, or its diff), err a message
// when it could not be read or rewritten, notes what the library showed
// (MessageNotes); changed when re-indenting changed it, read when it could
// be read, lines the lines re-indented when the job counts or lists them.
// A file bigger than job.keepOriginalUpTo is not kept beside the editor:
// it counts as changed when it is no longer the same file on disk either
// (driver::FileHoldsText), and -i then leaves it as the other program made
// it, with an error.
// "-" is standard input, named job.stdinName (job.stdinDiagnosticsName in
// diagnostics). The file is re-indented with style, its own.
// With batch, -i's rewrite is written into it (*added says so) instead of
// replacing the file, for InPlaceRun.
WorkResult ProcessFile(const std::string& path, const driver::Style& style, const IndentJob& job,
                       platform::ReplaceBatch* batch = nullptr, bool* added = nullptr);

// -i a batch at a time (platform::ReplaceBatch): each file's rewrite is
// written beside it as it is made, and the files are renamed in place
// together once the batch is full or the work is done, none before all of
// them are on the disk. A file's result is given out once its rename is
// done or refused, with the error it met, in the order the files were run.
class InPlaceRun {
 public:
  // Results waiting at most, when a run of files that need no rewrite
  // follows one that waits in the batch.
  static constexpr size_t MaxWaiting = 4 * platform::ReplaceBatch::MaxFiles;

  void Run(size_t index, const std::string& path, const driver::Style& style, const IndentJob& job,
           const GiveResult& give);
  // Commits what the batch holds and gives every result still waiting.
  void Finish(const GiveResult& give);

 private:
  struct Waiting {
    size_t index;
    WorkResult result;
    std::string path;
    bool added;  // its rewrite is in the batch
  };
  platform::ReplaceBatch batch_;
  std::vector<Waiting> waiting_;
};

// The messages, then the errors, that the library showed while a file named
// name was re-indented: each distinct text once, in the order first shown,
// a line "NAME: TEXT", or "NAME: TEXT (repeated N times)" when it was shown
// N > 1 times. A deeply nested file shows the same message on every line
// the parse passes, and would flood standard error.
std::string MessageNotes(const std::string& name, const std::vector<std::string>& messages,
                         const std::vector<std::string>& errors);

}  // namespace ornix::cli
