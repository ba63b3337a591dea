#include <iostream>

#include "cli/failure.h"
#include "cli/subcommands.h"
#include "driver/module.h"

namespace ornix::cli {

int RunCommands(int argc, char** argv) {
  if (argc > 1) throw Failure(std::string("commands: unexpected argument '") + argv[1] + "'");
  editor::Editor registrar;
  std::string error;
  auto module = driver::Module::Load(registrar, &error);
  if (!module) throw Failure(error);
  for (const std::string& prototype : module->Registered()) std::cout << prototype << "\n";
  return ExitDone;
}

}  // namespace ornix::cli
