/*
 * Checks how the command line reports errors. A subcommand throws Failure with a message that has
 * neither the program's name nor a line break; RunSubcommand catches it, writes one line to
 * standard error and returns ExitError. The last test calls RunIndent directly, so it sees the
 * exception itself.
 */
#include "cli/failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/subcommands.h"

namespace ornix::cli {
namespace {

int Refuses(int, char**) {
  throw Failure("indent: bad --lines '0:1': expected A:B with 1 <= A <= B");
}

int SaysWouldChange(int, char**) {
  return ExitWouldChange;
}

// "ornix: " and the line break are added by RunSubcommand, so a Failure message must not bring its
// own.
TEST(RunSubcommand, FailureIsOneLineAndExitError) {
  ::testing::internal::CaptureStderr();
  int status = RunSubcommand(Refuses, 0, nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ornix: indent: bad --lines '0:1': expected A:B with 1 <= A <= B\n");
  EXPECT_EQ(status, ExitError);
}

TEST(RunSubcommand, StatusPassesThrough) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunSubcommand(SaysWouldChange, 0, nullptr), ExitWouldChange);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The subcommands themselves refuse bad arguments before they load anything.
TEST(RunIndent, RefusesBadArgumentsWithTheirMessage) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {"bad range",
       {"indent", "--lines", "4:3", "f.c"},
       "indent: bad --lines '4:3': expected A:B with 1 <= A <= B"},
      {"printing two",
       {"indent", "a.c", "b.c"},
       "indent: printing takes exactly one FILE (use -i, --check or --diff for more)"},
      {"rewriting input", {"indent", "-i", "-"}, "indent: -i cannot rewrite standard input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    std::vector<char*> argv;
    // The pointers lead into the local copy args, because argv needs writable characters and the
    // table is const. args must not grow or change while argv is in use.
    for (std::string& arg : args) argv.push_back(arg.data());
    try {
      RunIndent(static_cast<int>(argv.size()), argv.data());
      // Reached only when nothing was thrown; without it a call that accepts the bad arguments
      // would pass.
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_STREQ(failure.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace ornix::cli
