/*
 * Checks the arguments and the terminal, loads the module, runs its ORX_Configure entry, then asks
 * the same module whether the profile write failed. Each step that fails throws a Failure, so the
 * next one can rely on it. The module must therefore stay loaded until that last question is
 * answered.
 */
#include "cli/subcommands.h"

#include <unistd.h>

#include <string>

#include "cli/failure.h"
#include "cli/standard_output.h"
#include "driver/module.h"
#include "editor/editor.h"

namespace ornix::cli {

constexpr const char* ConfigureUsage =
    "usage: ornix configure\n"
    "Edit the indentation settings in a dialog on the terminal and save them to\n"
    "the profile (Tab and Shift-Tab move, Enter saves, Escape leaves).\n";

int RunConfigure(int argc, char** argv) {
  if (argc == 2 && AsksForHelp(argv[1])) {
    WriteStandardOutput(ConfigureUsage);
    return ExitDone;
  }
  if (argc > 1) throw Failure(std::string("configure: unexpected argument '") + argv[1] + "'");
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1)
    throw Failure("configure: needs a terminal on standard input and output");
  editor::Editor registrar;
  std::string error;
  std::unique_ptr<driver::Module> module = driver::Module::Load(registrar, &error);
  if (module == nullptr) throw Failure(error);
  // Find answers null for a name it cannot serve, and calling the entry unchecked would then go
  // through a null pointer.
  driver::Module::Entry configure = module->Find("ORX_Configure");
  if (configure == nullptr) throw Failure("configure: the module has no ORX_Configure");
  configure();
  // The dialog has closed and the terminal is back: a confirmed change that
  // did not reach the profile must not go unnoticed.
  if (std::string failure = module->ProfileWriteError(); !failure.empty())
    throw Failure("settings not saved: " + failure);
  return ExitDone;
}

}  // namespace ornix::cli
