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
#include "cli/indent_file.h"
#include "cli/number_pairs.h"
#include "cli/source_walk.h"
#include "cli/standard_output.h"
#include "cli/style_options.h"
#include "cli/subcommands.h"
#include "cli/worker_pool.h"
#include "driver/module.h"
#include "driver/reindent.h"
#include "driver/style_resolver.h"
#include "platform/file_output.h"

namespace ornix::cli {
namespace {

int DefaultJobs() {
  long cores = sysconf(_SC_NPROCESSORS_ONLN);
  return cores > 0 ? static_cast<int>(cores) : 1;
}

// Emits one file's result as -j 1 would, updating the exit flags.
void Emit(const WorkResult& result, bool* failed, bool* changed) {
  if (!result.out.empty()) WriteStandardOutput(result.out);
  std::cerr << result.notes;
  if (!result.err.empty()) PrintError(result.err);
  *failed = *failed || result.failed;
  *changed = *changed || result.changed;
}

}  // namespace

int RunIndent(int argc, char** argv) {
  CLI::App app{"Re-indent C files", "ornix indent"};
  bool inPlace = false, check = false, diff = false, recursive = false;
  int jobs = DefaultJobs();
  std::vector<std::string> files, rangeTexts;
  auto* inPlaceFlag = app.add_flag("-i,--in-place", inPlace, "rewrite changed files in place");
  auto* checkFlag =
      app.add_flag("--check", check, "name the files that would change; exit 1 when any would")
          ->excludes(inPlaceFlag);
  app.add_flag("--diff", diff, "print a unified diff; exit 1 when anything would change")
      ->excludes(inPlaceFlag)
      ->excludes(checkFlag);
  app.add_flag("-r,--recursive", recursive, "walk directories for *.c and *.h");
  app.add_option("-j,--jobs", jobs, "worker processes (default: the number of cores)")
      ->check(CLI::Range(1, 1024));
  // One range each: a vector option would otherwise take the file names after it.
  app.add_option("--lines", rangeTexts, "re-indent only lines A to B (1-based; may be repeated)")
      ->allow_extra_args(false);
  StyleFlags styleFlags;
  AddStyleOptions(app, &styleFlags, true);
  app.add_option("files", files, "C files or directories, or - for standard input")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    WriteStandardOutput(app.help());
    return ExitDone;
  } catch (const CLI::ParseError& parseError) {
    throw Failure(std::string("indent: ") + parseError.what());
  }
  IndentJob job{IndentMode::Print, nullptr, nullptr, {}};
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
  if (!styleFlags.assumeFilename.empty()) job.stdinName = styleFlags.assumeFilename;

  bool failed = false, changed = false;
  std::vector<std::string> targets;
  if (recursive) {
    std::vector<std::string> errors;
    for (const std::string& file : files) {
      struct stat info;
      if (file != "-" && lstat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        WalkSources(file, &targets, &errors);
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

  int workers = std::min<int>(jobs, static_cast<int>(targets.size()));
  if (workers > 1) {
    RunInWorkers(targets.size(), workers,
                 {[&](size_t i) { return ProcessFile(targets[i], styles[i], job); },
                  [&](const WorkResult& result) { Emit(result, &failed, &changed); },
                  [&](size_t i) {
                    // A file whose worker died before answering gets an error of its own.
                    WorkResult lost;
                    lost.err = "cannot indent '" + targets[i] + "': its worker process died";
                    lost.failed = true;
                    return lost;
                  }});
  } else {
    for (size_t i = 0; i < targets.size(); ++i)
      Emit(ProcessFile(targets[i], styles[i], job), &failed, &changed);
  }
  if (failed) return ExitError;
  bool reportsChange = job.mode == IndentMode::Check || job.mode == IndentMode::Diff;
  return reportsChange && changed ? ExitWouldChange : ExitDone;
}

}  // namespace ornix::cli
