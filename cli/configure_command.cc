#include "cli/configure_command.h"

#include <unistd.h>

#include <string>

#include "cli/subcommands.h"
#include "driver/module.h"
#include "editor/editor.h"

namespace ornix::cli {

int RunConfigure(int argc, char** argv) {
  if (argc > 1) return Fail(std::string("configure: unexpected argument '") + argv[1] + "'");
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1)
    return Fail("configure: needs a terminal on standard input and output");
  editor::Editor registrar;
  std::string error;
  std::unique_ptr<driver::Module> module = driver::Module::Load(registrar, &error);
  if (module == nullptr) return Fail(error);
  driver::Module::Entry configure = module->Find("ORX_Configure");
  if (configure == nullptr) return Fail("configure: the module has no ORX_Configure");
  configure();
  // The dialog has closed and the terminal is back: a confirmed change that
  // did not reach the profile must not go unnoticed.
  if (std::string failure = module->ProfileWriteError(); !failure.empty())
    return Fail("settings not saved: " + failure);
  return ExitDone;
}

}  // namespace ornix::cli
