// Parsing a subcommand's options, the same way for every subcommand.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace ornix::cli {

// Parses argv into app. Returns false when --help was asked for, having
// printed the help to standard output (the caller then exits done); throws
// a Failure "SUBCOMMAND: what is wrong" for options it cannot take.
bool ParseOptions(CLI::App& app, int argc, char** argv, const std::string& subcommand);

}  // namespace ornix::cli
