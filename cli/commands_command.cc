#include <iostream>

#include "cli/subcommands.h"
#include "driver/module.h"

namespace ornix::cli {

int RunCommands(int argc, char** argv) {
  if (argc > 1) return Fail(std::string("commands: unexpected argument '") + argv[1] + "'");
  editor::Editor registrar;
  std::string error;
  auto module = driver::Module::Load(registrar, &error);
  if (!module) return Fail(error);
  for (const std::string& prototype : module->Registered()) std::cout << prototype << "\n";
  return ExitDone;
}

}  // namespace ornix::cli
