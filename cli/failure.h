// How a subcommand ends: it returns its exit status, or throws a Failure,
// which `ornix` turns into one line on standard error and ExitError. This
// is the one place that knows the exit statuses and writes the "ornix: "
// prefix, so a subcommand can run inside a test program as well.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace ornix::cli {

constexpr int ExitDone = 0;
constexpr int ExitWouldChange = 1;
constexpr int ExitError = 2;

// What went wrong, naming the thing and the cause, without the prefix.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// Prints "ornix: MESSAGE" on standard error, for an error that does not end
// the subcommand (one file of many).
void PrintError(std::string_view message);

// Runs subcommand; a Failure it throws is printed and becomes ExitError.
int RunSubcommand(int (*subcommand)(int argc, char** argv), int argc, char** argv);

}  // namespace ornix::cli
