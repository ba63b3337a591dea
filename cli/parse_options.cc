/*
 * Runs CLI11's parser and turns its exceptions into a return value or a Failure.
 */
#include "cli/parse_options.h"

#include "cli/failure.h"
#include "cli/standard_output.h"

namespace ornix::cli {

bool ParseOptions(CLI::App& app, int argc, char** argv, const std::string& subcommand) {
  try {
    // CallForHelp derives from ParseError, so its handler must stay first.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    WriteStandardOutput(app.help());
    return false;
  } catch (const CLI::ParseError& parseError) {
    throw Failure(subcommand + ": " + parseError.what());
  }
  return true;
}

}  // namespace ornix::cli
