#include <string>

#include "cli/failure.h"
#include "cli/standard_output.h"
#include "cli/subcommands.h"
#include "driver/module.h"

namespace ornix::cli {

int RunCommands(int argc, char** argv) {
  if (argc > 1) throw Failure(std::string("commands: unexpected argument '") + argv[1] + "'");
  editor::Editor registrar;
  std::string error;
  auto module = driver::Module::Load(registrar, &error);
  if (!module) throw Failure(error);
  std::string list;
  for (const std::string& prototype : module->Registered()) list += prototype + "\n";
  WriteStandardOutput(list);
  return ExitDone;
}

}  // namespace ornix::cli
