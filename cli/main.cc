// ornix: C indentation and motion by syntax, from the command line.
#include <iostream>
#include <string>

#include "cli/failure.h"
#include "cli/subcommands.h"

namespace {

constexpr const char* Usage =
    "usage: ornix COMMAND [ARGS]\n"
    "  indent [-i | --check] FILE...   re-indent C files (FILE may be -)\n"
    "  run [--json] [--at LINE:COL | --offset N] [--flags N] FILE STEP...\n"
    "                                  run commands at a cursor\n"
    "  commands                        list the registered commands\n"
    "  configure                       edit the indentation settings\n"
    "  lsp                             serve the commands as a language server\n"
    "  settings [PATH]                 print the settings that apply to PATH\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace ornix::cli;
  if (argc < 2) {
    std::cerr << Usage;
    return ExitError;
  }
  std::string command = argv[1];
  if (command == "-h" || command == "--help") {
    std::cout << Usage;
    return ExitDone;
  }
  int subArgc = argc - 1;
  char** subArgv = argv + 1;
  if (command == "commands") return RunSubcommand(RunCommands, subArgc, subArgv);
  if (command == "run") return RunSubcommand(RunRun, subArgc, subArgv);
  if (command == "indent") return RunSubcommand(RunIndent, subArgc, subArgv);
  if (command == "configure") return RunSubcommand(RunConfigure, subArgc, subArgv);
  if (command == "lsp") return RunSubcommand(RunLsp, subArgc, subArgv);
  if (command == "settings") return RunSubcommand(RunSettings, subArgc, subArgv);
  PrintError("unknown command '" + command + "' (try 'ornix --help')");
  return ExitError;
}
