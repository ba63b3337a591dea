#include "cli/failure.h"

#include <iostream>

namespace ornix::cli {

void PrintError(std::string_view message) {
  std::cerr << "ornix: " << message << "\n";
}

int RunSubcommand(int (*subcommand)(int argc, char** argv), int argc, char** argv) {
  try {
    return subcommand(argc, argv);
  } catch (const Failure& failure) {
    PrintError(failure.what());
    return ExitError;
  }
}

}  // namespace ornix::cli
