// Standard output of the subcommands that print. A result that could not
// be written is a failure like any other: `ornix indent f.c > g.c` on a
// full disk, or with standard output closed, must not look successful.
#pragma once

#include <string_view>

namespace ornix::cli {

// Writes text to standard output whole. Throws a Failure ("cannot write
// standard output: CAUSE") when a write fails.
void WriteStandardOutput(std::string_view text);

// Flushes what went to standard output through the C and C++ streams (help
// texts); throws the same Failure when that fails or an earlier write to
// them did.
void FlushStandardOutput();

}  // namespace ornix::cli
