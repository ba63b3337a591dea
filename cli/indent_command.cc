// ornix indent: re-indent whole C files, line by line, through the module's
// own Tab command with the cursor at each line's start. Many files may be
// shared out among worker processes; what is printed, and in what order, is
// the same as with one.
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "cli/failure.h"
#include "cli/indent_changes.h"
#include "cli/indent_file.h"
#include "cli/number_pairs.h"
#include "cli/parse_options.h"
#include "cli/path_glob.h"
#include "cli/run_report.h"
#include "cli/source_walk.h"
#include "cli/standard_output.h"
#include "cli/style_options.h"
#include "cli/subcommands.h"
#include "cli/worker_pool.h"
#include "driver/module.h"
#include "driver/off_regions.h"
#include "driver/reindent.h"
#include "driver/source_file.h"
#include "driver/style_resolver.h"
#include "editor/editor.h"
#include "platform/file_output.h"

namespace ornix::cli {
namespace {

int DefaultJobs() {
  long cores = sysconf(_SC_NPROCESSORS_ONLN);
  return cores > 0 ? static_cast<int>(cores) : 1;
}

// Where a run's results go: standard output and error, the exit flags and
// the report of the run as a whole.
struct Outcome {
  RunReport* report;
  bool failed = false;
  bool changed = false;
};

// Emits one file's result as -j 1 would, updating the outcome.
void Emit(const WorkResult& result, Outcome* outcome) {
  if (!result.out.empty()) WriteStandardOutput(result.out);
  if (!result.notes.empty() || !result.err.empty()) outcome->report->Erase();
  std::cerr << result.notes;
  if (!result.err.empty()) PrintError(result.err);
  outcome->failed = outcome->failed || result.failed;
  outcome->changed = outcome->changed || result.changed;
  outcome->report->FileDone(result.read, result.changed, result.lines, ReportClock::now());
}

// The columns of the leading blanks of the line that starts at start.
int64_t LeadingColumns(editor::Editor& editor, BufferOffset start, bool* blank) {
  editor.SetCursor(start);
  editor.LineEnd();
  std::string text = editor.TextBetween(start, editor.Cursor());
  size_t end = std::min(text.find_first_not_of(" \t"), text.size());
  *blank = end == text.size();
  return BlankColumns(std::string_view(text).substr(0, end), editor.tabSize);
}

// ornix indent --column-of LINE FILE: the column the Tab command gives the
// line with the cursor at its start, under the file's style, which is what
// re-indenting the file gives it; an empty line gets a blank typed in
// first, as the line indenter does, so an editor asking for a new line's
// indentation gets its answer. A line of an off region keeps its column,
// and a blank one there takes the column of the line above, as Return in
// a region does.
int PrintColumnOf(const std::string& path, int64_t line, const StyleFlags& styleFlags) {
  driver::StyleResolver resolver;
  PrepareResolver(styleFlags, &resolver);
  driver::ResolvedStyle style;
  std::string error;
  if (!resolver.ResolveSource(path, styleFlags.assumeFilename, &style, &error))
    throw Failure(error);
  driver::SourceFile source;
  if (!driver::ReadSource(path, &source, &error)) throw Failure(error);
  editor::Editor editor(source.text);
  std::vector<driver::LineRange> regions = driver::FindOffRegions(source.text);
  std::string().swap(source.text);
  auto module = driver::Module::Load(editor, &error);
  if (!module) throw Failure(error);
  driver::Module::Entry tab = module->Find("ORX_DoCIndent");
  if (tab == nullptr) throw Failure("the module serves no ORX_DoCIndent");
  if (!driver::UseStyle(module->FindSetSettings(), style.values, &editor))
    throw Failure("the module serves no OrnixSetSettings");
  BufferOffset start =
      line <= INT32_MAX ? editor.OffsetOf(static_cast<int32_t>(line), 1) : NoOffset;
  if (start == NoOffset)
    throw Failure("indent: --column-of " + std::to_string(line) + ": " +
                  (path == "-" ? std::string("standard input") : "'" + path + "'") +
                  " has fewer lines");
  bool blank = false;
  if (driver::InOffRegion(regions, static_cast<int32_t>(line))) {
    int64_t columns = LeadingColumns(editor, start, &blank);
    if (blank && line > 1)
      columns = LeadingColumns(editor, editor.OffsetOf(static_cast<int32_t>(line) - 1, 1), &blank);
    WriteStandardOutput(std::to_string(columns) + "\n");
    return ExitDone;
  }
  editor.SetCursor(start);
  editor::Editor* previous = editor::CurrentEditor();
  editor::SetCurrentEditor(&editor);
  tab();
  editor::SetCurrentEditor(previous);
  WriteStandardOutput(std::to_string(LeadingColumns(editor, start, &blank)) + "\n");
  return ExitDone;
}

}  // namespace

int RunIndent(int argc, char** argv) {
  CLI::App app{"Re-indent C files", "ornix indent"};
  bool inPlace = false, check = false, diff = false, recursive = false;
  bool diagnostics = false, verbose = false;
  int jobs = DefaultJobs();
  int64_t columnOf = 0;
  std::vector<std::string> files, rangeTexts, excludes;
  auto* inPlaceFlag = app.add_flag("-i,--in-place", inPlace, "rewrite changed files in place");
  auto* checkFlag =
      app.add_flag("--check", check, "name the files that would change; exit 1 when any would")
          ->excludes(inPlaceFlag);
  app.add_flag("--diff", diff, "print a unified diff; exit 1 when anything would change")
      ->excludes(inPlaceFlag)
      ->excludes(checkFlag);
  app.add_flag("--diagnostics", diagnostics,
               "with --check: FILE:LINE:COL: and the columns, for each line that would change");
  app.add_flag("-r,--recursive", recursive, "walk directories for *.c and *.h");
  app.add_option("--exclude", excludes,
                 "leave paths matching GLOB out of -r walks (may be repeated; * ? [...] stay "
                 "within a folder, ** crosses folders)")
      ->type_name("GLOB")
      ->allow_extra_args(false);
  app.add_option("-j,--jobs", jobs, "worker processes (default: the number of cores)")
      ->check(CLI::Range(1, 1024));
  // One range each: a vector option would otherwise take the file names after it.
  app.add_option("--lines", rangeTexts, "re-indent only lines A to B (1-based; may be repeated)")
      ->type_name("A:B")
      ->allow_extra_args(false);
  auto* columnOfOption =
      app.add_option("--column-of", columnOf,
                     "print the 0-based column LINE (1-based) would be indented to")
          ->type_name("LINE")
          ->check(CLI::PositiveNumber);
  app.add_flag("-v,--verbose", verbose, "end with a summary on standard error");
  StyleFlags styleFlags;
  AddStyleOptions(app, &styleFlags, true);
  app.add_option("files", files, "C files or directories, or - for standard input")->required();
  if (!ParseOptions(app, argc, argv, "indent")) return ExitDone;
  IndentJob job{IndentMode::Print, nullptr, nullptr, {}};
  job.diagnostics = diagnostics;
  job.countLines = verbose;
  if (diagnostics && !check) throw Failure("indent: --diagnostics needs --check");
  for (const std::string& glob : excludes)
    if (std::string why = GlobError(glob); !why.empty())
      throw Failure("indent: bad --exclude '" + glob + "': " + why);
  if (columnOfOption->count() > 0) {
    if (inPlace || check || diff || recursive || !rangeTexts.empty() || verbose ||
        files.size() != 1)
      throw Failure(
          "indent: --column-of takes one FILE and none of -i, --check, --diff, -r, --lines, -v");
    CheckAssumeFilename(styleFlags, "indent", files);
    return PrintColumnOf(files[0], columnOf, styleFlags);
  }
  // The one file printed goes out from the editor's buffer, without a copy.
  job.printText = [](std::string_view piece) { WriteStandardOutput(piece); };
  if (inPlace) job.mode = IndentMode::InPlace;
  if (check) job.mode = IndentMode::Check;
  if (diff) job.mode = IndentMode::Diff;
  for (const std::string& text : rangeTexts) {
    driver::LineRange range;
    if (!ParseLineRange(text, &range))
      throw Failure("indent: bad --lines '" + text + "': expected A:B with 1 <= A <= B");
    job.ranges.push_back(range);
  }
  if (job.mode == IndentMode::Print && (recursive || files.size() != 1))
    throw Failure("indent: printing takes exactly one FILE (use -i, --check or --diff for more)");
  if (inPlace)
    for (const std::string& file : files)
      if (file == "-") throw Failure("indent: -i cannot rewrite standard input");
  CheckAssumeFilename(styleFlags, "indent", files);
  if (!styleFlags.assumeFilename.empty())
    job.stdinName = job.stdinDiagnosticsName = styleFlags.assumeFilename;

  ReportClock::time_point start = ReportClock::now();
  bool failed = false;
  std::vector<std::string> targets;
  if (recursive) {
    std::vector<std::string> errors;
    for (const std::string& file : files) {
      struct stat info;
      if (file != "-" && lstat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        WalkSources(file, &targets, &errors, excludes);
      else
        targets.push_back(file);
    }
    for (const std::string& error : errors) PrintError(error);
    failed = !errors.empty();
  } else {
    targets = files;
  }

  // Every file's settings are known, and every project file checked,
  // before the first file is written.
  driver::StyleResolver resolver;
  PrepareResolver(styleFlags, &resolver);
  std::vector<driver::Style> styles(targets.size());
  std::string error;
  for (size_t i = 0; i < targets.size(); ++i) {
    driver::ResolvedStyle resolved;
    if (!resolver.ResolveSource(targets[i], styleFlags.assumeFilename, &resolved, &error))
      throw Failure(error);
    styles[i] = resolved.values;
  }

  // Ctrl-C, or the end of a session, must not leave rewrites half-made
  // beside the files (the workers inherit this).
  if (inPlace) platform::RemoveTemporaryFileOnSignals();

  editor::Editor registrar;
  auto module = driver::Module::Load(registrar, &error);
  if (!module) throw Failure(error);
  job.reindentLines = module->FindReindentLines();
  if (job.reindentLines == nullptr) throw Failure("the module serves no OrnixReindentLines");
  job.setSettings = module->FindSetSettings();
  if (job.setSettings == nullptr) throw Failure("the module serves no OrnixSetSettings");

  // Progress goes to a terminal only, and only for a run of several files.
  RunReport report(std::cerr, targets.size() > 1 && isatty(STDERR_FILENO) == 1, targets.size(),
                   start);
  Outcome outcome{&report};
  outcome.failed = failed;
  int workers = std::min<int>(jobs, static_cast<int>(targets.size()));
  // -i renames its rewrites in place a batch at a time; each process that
  // does files (each worker its own copy) has one.
  InPlaceRun inPlaceRun;
  auto runHeld = [&](size_t i, const GiveResult& give) {
    inPlaceRun.Run(i, targets[i], styles[i], job, give);
  };
  auto finishHeld = [&](const GiveResult& give) { inPlaceRun.Finish(give); };
  if (workers > 1) {
    WorkerTasks tasks{[&](size_t i) { return ProcessFile(targets[i], styles[i], job); },
                      [&](const WorkResult& result) { Emit(result, &outcome); },
                      [&](size_t i) {
                        // A file whose worker died before answering gets an error of its own.
                        WorkResult lost;
                        lost.err = "cannot indent '" + targets[i] + "': its worker process died";
                        lost.failed = true;
                        return lost;
                      }};
    if (inPlace) {
      tasks.workHeld = runHeld;
      tasks.finish = finishHeld;
    }
    RunInWorkers(targets.size(), workers, tasks);
  } else if (inPlace) {
    GiveResult give = [&](size_t, WorkResult result) { Emit(result, &outcome); };
    for (size_t i = 0; i < targets.size(); ++i) runHeld(i, give);
    finishHeld(give);
  } else {
    for (size_t i = 0; i < targets.size(); ++i)
      Emit(ProcessFile(targets[i], styles[i], job), &outcome);
  }
  report.Erase();
  bool reportsChange = job.mode == IndentMode::Check || job.mode == IndentMode::Diff;
  if (verbose) std::cerr << report.Summary(reportsChange, ReportClock::now()) << "\n";
  if (outcome.failed) return ExitError;
  return reportsChange && outcome.changed ? ExitWouldChange : ExitDone;
}

}  // namespace ornix::cli
