// The ornix subcommands. Each takes the arguments after its name and
// returns the process's exit status: 0 done, 1 "would change" (where the
// subcommand says so), 2 any error (one line on standard error).
#pragma once

#include <string>

namespace ornix::cli {

constexpr int ExitDone = 0;
constexpr int ExitWouldChange = 1;
constexpr int ExitError = 2;

int RunCommands(int argc, char** argv);
int RunRun(int argc, char** argv);
int RunIndent(int argc, char** argv);
int RunConfigure(int argc, char** argv) __attribute__((weak));
int RunLsp(int argc, char** argv) __attribute__((weak));

// Prints "ornix: MESSAGE" on standard error and returns ExitError.
int Fail(const std::string& message);

}  // namespace ornix::cli
