// ornix: C indentation and motion by syntax, from the command line.
#include <cstring>
#include <iostream>
#include <string>

#include "cli/subcommands.h"

namespace {

constexpr const char* Usage =
    "usage: ornix COMMAND [ARGS]\n"
    "  indent [-i | --check] FILE...   re-indent C files (FILE may be -)\n"
    "  run [--json] [--at LINE:COL | --offset N] [--flags N] FILE STEP...\n"
    "                                  run commands at a cursor\n"
    "  commands                        list the registered commands\n"
    "  configure                       edit the indentation settings\n"
    "  lsp                             serve the commands as a language server\n";

}  // namespace

namespace ornix::cli {

int Fail(const std::string& message) {
  std::cerr << "ornix: " << message << "\n";
  return ExitError;
}

}  // namespace ornix::cli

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
  if (command == "commands") return RunCommands(subArgc, subArgv);
  if (command == "run") return RunRun(subArgc, subArgv);
  if (command == "indent") return RunIndent(subArgc, subArgv);
  if (command == "configure") {
    if (RunConfigure == nullptr) return Fail("configure: not built into this program");
    return RunConfigure(subArgc, subArgv);
  }
  if (command == "lsp") {
    if (RunLsp == nullptr) return Fail("lsp: not built into this program");
    return RunLsp(subArgc, subArgv);
  }
  return Fail("unknown command '" + command + "' (try 'ornix --help')");
}
