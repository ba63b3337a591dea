// ornix settings: the settings that apply to a path, printed as a project
// file that gives the same result when saved as .ornix.ini.
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "cli/failure.h"
#include "cli/parse_options.h"
#include "cli/style_options.h"
#include "cli/subcommands.h"
#include "driver/project_file.h"
#include "driver/style_resolver.h"

namespace ornix::cli {

// Resolves the style for path and prints it only when that has succeeded, so a failure leaves no
// half-written project file on standard output.
int RunSettings(int argc, char** argv) {
  CLI::App app{"Print the settings that apply to PATH as a project file", "ornix settings"};
  StyleFlags flags;
  std::string path = ".";
  AddStyleOptions(app, &flags, false);
  app.add_option("path", path, "a file or a directory (default: the current directory)");
  if (!ParseOptions(app, argc, argv, "settings")) return ExitDone;
  driver::StyleResolver resolver;
  PrepareResolver(flags, &resolver);
  struct stat info;
  // stat follows symbolic links, so a link to a directory is resolved as a directory. It also
  // makes a missing path a failure before any settings are looked for.
  if (stat(path.c_str(), &info) != 0)
    throw Failure("settings: cannot read '" + path + "': " + std::strerror(errno));
  driver::ResolvedStyle resolved;
  std::string error;
  if (!resolver.Resolve(path, S_ISDIR(info.st_mode), &resolved, &error)) throw Failure(error);
  // The origin goes behind a semicolon, which makes it a comment line in the INI output, ahead of
  // the section header that the keys belong under.
  std::cout << "; settings from " << resolved.origin << "\n[" << driver::StyleSection << "]\n";
  // StyleKeys and values share one index, so a key's name and its value must keep the same
  // position in both.
  for (int key = 0; key < driver::StyleValueCount; ++key)
    std::cout << driver::StyleKeys[key].name << "=" << resolved.values[key] << "\n";
  return ExitDone;
}

}  // namespace ornix::cli
