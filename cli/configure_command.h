// ornix configure: the configuration dialog in the terminal.
#pragma once

namespace ornix::cli {

// argv[0] is the subcommand's name; the command takes no arguments. Needs a
// terminal on standard input and output, and says so (status 2, before the
// module is loaded, so nothing is written) without one. Loads the module,
// runs ORX_Configure, and after the dialog has closed reports a profile
// write that failed (status 2). Returns 0 otherwise, OK or Cancel.
int RunConfigure(int argc, char** argv);

}  // namespace ornix::cli
