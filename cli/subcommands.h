// The ornix subcommands. Each takes the arguments after `ornix`, its own
// name first, and returns the process's exit status (cli/failure.h): 0 done,
// 1 "would change" (where the subcommand says so); it throws a Failure for
// any error.
#pragma once

#include <cstring>

namespace ornix::cli {

int RunCommands(int argc, char** argv);
int RunRun(int argc, char** argv);
int RunIndent(int argc, char** argv);
// The command takes no arguments. Needs a terminal on standard input and
// output, and says so (before the module is loaded, so nothing is written)
// without one. Loads the module, runs ORX_Configure, and after the dialog
// has closed reports a profile write that failed. Returns 0 otherwise, OK
// or Cancel.
int RunConfigure(int argc, char** argv);
int RunLsp(int argc, char** argv);
// Prints the settings that apply to a path as a project file.
int RunSettings(int argc, char** argv);

// Whether arg asks for a subcommand's help ("-h" or "--help").
inline bool AsksForHelp(const char* arg) {
  return std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0;
}

}  // namespace ornix::cli
