#include "cli/subcommands.h"

#include <unistd.h>

#include <string>

#include "cli/failure.h"
#include "driver/module.h"
#include "editor/editor.h"

namespace ornix::cli {

int RunConfigure(int argc, char** argv) {
  if (argc > 1) throw Failure(std::string("configure: unexpected argument '") + argv[1] + "'");
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1)
    throw Failure("configure: needs a terminal on standard input and output");
  editor::Editor registrar;
  std::string error;
  std::unique_ptr<driver::Module> module = driver::Module::Load(registrar, &error);
  if (module == nullptr) throw Failure(error);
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
