// The options that choose the style, parsed in this one place for every
// subcommand that takes them (indent, run, lsp, settings): --style NAME or
// FILE, --set KEY=VALUE (repeatable, a later one of a key wins) and, where
// standard input can be read, --assume-filename PATH.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "driver/style_resolver.h"

namespace ornix::cli {

struct StyleFlags {
  driver::StyleOptions options;
  std::string assumeFilename;  // empty when not given
};

// Adds --style and --set to app, and --assume-filename when withAssumeFilename.
void AddStyleOptions(CLI::App& app, StyleFlags* flags, bool withAssumeFilename);

// Sets resolver up for flags: every --set and the --style value are checked
// (a --style file read) now. Throws a Failure naming the option otherwise.
void PrepareResolver(const StyleFlags& flags, driver::StyleResolver* resolver);

// Refuses --assume-filename unless the only file is "-" (a Failure naming
// the subcommand).
void CheckAssumeFilename(const StyleFlags& flags, const std::string& subcommand,
                         const std::vector<std::string>& files);

}  // namespace ornix::cli
