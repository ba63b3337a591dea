#include "cli/failure.h"

#include <iostream>

#include "cli/standard_output.h"

namespace ornix::cli {

void PrintError(std::string_view message) {
  std::cerr << "ornix: " << message << "\n";
}

int RunSubcommand(int (*subcommand)(int argc, char** argv), int argc, char** argv) {
  try {
    int status = subcommand(argc, argv);
    // A result that never reached standard output is an error, whatever
    // the subcommand said.
    FlushStandardOutput();
    return status;
  } catch (const Failure& failure) {
    PrintError(failure.what());
    return ExitError;
  }
}

}  // namespace ornix::cli
