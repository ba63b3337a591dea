/*
 * Loads the module with a default editor, gathers the prototypes it registered into one string,
 * and prints them in a single write.
 */
#include <string>

#include "cli/failure.h"
#include "cli/standard_output.h"
#include "cli/subcommands.h"
#include "driver/module.h"

namespace ornix::cli {

constexpr const char* CommandsUsage =
    "usage: ornix commands\n"
    "List the registered command prototypes, one a line.\n";

int RunCommands(int argc, char** argv) {
  if (argc == 2 && AsksForHelp(argv[1])) {
    WriteStandardOutput(CommandsUsage);
    return ExitDone;
  }
  if (argc > 1) throw Failure(std::string("commands: unexpected argument '") + argv[1] + "'");
  editor::Editor registrar;
  std::string error;
  // Null signals a failed load; error then holds the cause, which RunSubcommand prints once the
  // Failure reaches it.
  auto module = driver::Module::Load(registrar, &error);
  if (!module) throw Failure(error);
  std::string list;
  for (const std::string& prototype : module->Registered()) list += prototype + "\n";
  WriteStandardOutput(list);
  return ExitDone;
}

}  // namespace ornix::cli
