// ornix: C indentation and motion by syntax, from the command line.
#include <iostream>
#include <string>

#include "cli/failure.h"
#include "cli/standard_output.h"
#include "cli/subcommands.h"

namespace {

// One literal serves both help output and the no-command error. The compiler joins the adjacent
// strings, so each row needs its own "\n". Nothing ties this text to the dispatch in main: a
// command added to one has to be added to the other by hand.
constexpr const char* Usage =
    "usage: ornix COMMAND [OPTION]... [ARG]...\n"
    "\n"
    "  indent [-i | --check [--diagnostics] | --diff] [-r [--exclude GLOB]...]\n"
    "         [-j N] [--lines A:B]... [-v] [STYLE] FILE...\n"
    "                      re-indent C files (FILE may be -)\n"
    "  indent --column-of LINE [STYLE] FILE\n"
    "                      print the column LINE of FILE would be indented to\n"
    "  run [--json] [--at LINE:COL | --offset N] [--flags N] [STYLE] FILE STEP...\n"
    "                      run commands at a cursor\n"
    "  settings [--style NAME] [--set KEY=VALUE]... [PATH]\n"
    "                      print the settings that apply to PATH\n"
    "  commands            list the registered commands\n"
    "  configure           edit the indentation settings in a dialog\n"
    "  lsp [--stdio] [--style NAME] [--set KEY=VALUE]...\n"
    "                      serve the commands as a language server\n"
    "\n"
    "indent:\n"
    "  -i, --in-place      rewrite changed files in place\n"
    "  --check             name the files that would change; exit 1 when any would\n"
    "  --diagnostics       with --check: FILE:LINE:COL: for each line that would change\n"
    "  --diff              print a unified diff; exit 1 when anything would change\n"
    "  -r, --recursive     walk directories for *.c and *.h\n"
    "  --exclude GLOB      leave paths out of -r walks (* ? [..] within a folder, ** across)\n"
    "  -j, --jobs N        worker processes (default: the number of cores)\n"
    "  --lines A:B         re-indent only lines A to B (may be repeated)\n"
    "  --column-of LINE    print the 0-based column of LINE, re-indented\n"
    "  -v, --verbose       end with a summary on standard error\n"
    "run:\n"
    "  --json              print one JSON object: text, cursor, messages, errors\n"
    "  --at LINE:COL       start at LINE, column COL (both 1-based)\n"
    "  --offset N          start at byte offset N\n"
    "  --flags N           the buffer flag word (default 8)\n"
    "  STEP                a command name, type:TEXT, goto:N or goto:LINE:COL\n"
    "STYLE (indent, run; --style and --set also settings, lsp):\n"
    "  --style NAME        a preset (linux, kr, allman, llvm, whitesmiths), or a\n"
    "                      FILE.ini read as the project file, instead of .ornix.ini\n"
    "  --set KEY=VALUE     one setting over everything else (may be repeated)\n"
    "  --assume-filename PATH\n"
    "                      for a single -: the name standard input is looked up by\n"
    "\n"
    "  -h, --help          this text ('ornix COMMAND --help' for one command)\n"
    "  --version           print the version\n"
    "\n"
    "Exit status: 0 done, 1 would change (--check, --diff), 2 any error.\n"
    "Settings come from the nearest .ornix.ini above a file, else the user\n"
    "profile. The module is found beside the program or in ../lib/ornix/;\n"
    "ORNIX_MODULE overrides. See ornix(1).\n";

// Takes the argument pair only to fit RunSubcommand like the real subcommands; main passes 0 and
// nullptr for it, so the body must not read either.
int PrintUsage(int, char**) {
  ornix::cli::WriteStandardOutput(Usage);
  return ornix::cli::ExitDone;
}

int PrintVersion(int, char**) {
  // ORNIX_VERSION has to be a macro for a quoted string: it is pasted between the two literals at
  // compile time, and a bare number would not build.
  ornix::cli::WriteStandardOutput("ornix " ORNIX_VERSION "\n");
  return ornix::cli::ExitDone;
}

}  // namespace

// Matches the first argument exactly against the known names and returns the chosen handler's
// status as the exit status. Options belong after the command: in "ornix -v indent" the word "-v"
// is taken for the command and ends at the unknown-command error.
int main(int argc, char** argv) {
  using namespace ornix::cli;
  // Has to come before argv[1] is read: with no arguments that entry is null, and building a
  // std::string from null is undefined.
  if (argc < 2) {
    // A missing command is an error, so the text goes to standard error and a pipe reading
    // standard output gets nothing; --help prints the same text to standard output and succeeds.
    std::cerr << Usage;
    return ExitError;
  }
  std::string command = argv[1];
  // Through RunSubcommand, so that output that cannot be written is an error.
  if (command == "-h" || command == "--help") return RunSubcommand(PrintUsage, 0, nullptr);
  if (command == "--version") return RunSubcommand(PrintVersion, 0, nullptr);
  // Drops the program's name so that the command word takes the argv[0] place, which CLI11 skips
  // when it parses. "ornix indent -i a.c" goes from argc 4 to subArgc 3, with subArgv[0] "indent".
  int subArgc = argc - 1;
  char** subArgv = argv + 1;
  if (command == "commands") return RunSubcommand(RunCommands, subArgc, subArgv);
  if (command == "run") return RunSubcommand(RunRun, subArgc, subArgv);
  if (command == "indent") return RunSubcommand(RunIndent, subArgc, subArgv);
  if (command == "configure") return RunSubcommand(RunConfigure, subArgc, subArgv);
  if (command == "lsp") return RunSubcommand(RunLsp, subArgc, subArgv);
  if (command == "settings") return RunSubcommand(RunSettings, subArgc, subArgv);
  // Reached when no name matched, an empty first argument included.
  PrintError("unknown command '" + command + "' (try 'ornix --help')");
  return ExitError;
}
