// ornix lsp: the module served over standard input and output. Standard
// output carries protocol messages and nothing else: whatever the module or
// a library might print goes to standard error instead.
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "cli/failure.h"
#include "cli/parse_options.h"
#include "cli/style_options.h"
#include "cli/subcommands.h"
#include "driver/module.h"
#include "lsp/serve.h"

namespace ornix::cli {
namespace {

// Freed memory is kept for the next request rather than handed back to the
// system and faulted in afresh, which would cost a keystroke more than it
// saves; the server trims it after a large request (lsp/serve.cc).
constexpr int KeepLargeBlocks = 32 << 20;
constexpr int KeepFreedMemory = 256 << 20;

void Log(const std::string& text) {
  std::cerr << "ornix lsp: " << text << std::endl;
}

}  // namespace

int RunLsp(int argc, char** argv) {
  CLI::App app{"Serve the commands as a language server over standard input and output",
               "ornix lsp"};
  bool stdio = false;
  app.add_flag("--stdio", stdio, "talk over standard input and output (the only way)");
  StyleFlags styleFlags;
  AddStyleOptions(app, &styleFlags, false);
  if (!ParseOptions(app, argc, argv, "lsp")) return ExitDone;
  // --style and --set apply to every document; without --style each finds
  // its own project file, or the user profile.
  driver::StyleResolver resolver;
  PrepareResolver(styleFlags, &resolver);

  mallopt(M_MMAP_THRESHOLD, KeepLargeBlocks);
  mallopt(M_TRIM_THRESHOLD, KeepFreedMemory);
  // A client that goes away must end us through the end of input, not a signal.
  signal(SIGPIPE, SIG_IGN);
  std::cout.flush();
  int protocol = dup(STDOUT_FILENO);
  if (protocol < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
    throw Failure(std::string("lsp: cannot set up standard output: ") + std::strerror(errno));

  editor::Editor registrar;
  std::string error;
  auto module = driver::Module::Load(registrar, &error);
  if (!module) throw Failure(error);
  if (std::string why = module->ProfileWriteError(); !why.empty()) Log(why);

  return lsp::Serve(*module, lsp::HostSettings{}, std::move(resolver), STDIN_FILENO, protocol, Log);
}

}  // namespace ornix::cli
