// ornix lsp: the module served over standard input and output. Standard
// output carries protocol messages and nothing else: whatever the module or
// a library might print goes to standard error instead.
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>

#include "cli/subcommands.h"
#include "driver/module.h"
#include "lsp/framing.h"
#include "lsp/server.h"

namespace ornix::cli {
namespace {

constexpr size_t ReadChunk = size_t{1} << 16;
// Every request copies whole documents. Freed memory is kept for the next
// request rather than handed back to the system and faulted in afresh,
// which would cost more than the copies.
constexpr int KeepLargeBlocks = 32 << 20;
constexpr int KeepFreedMemory = 256 << 20;

// How long the server keeps looking for input before it blocks: a client
// sends a change and the request that follows it back to back, some write
// a header and its body apart, and on a busy or virtual machine a reader
// that has blocked can take a millisecond or more to be woken. A
// millisecond of polling per burst of messages costs little.
constexpr auto InputWatch = std::chrono::microseconds(1000);

// Polls fd until it has input or `watch` has passed; the caller's read
// then blocks only when nothing came.
void WatchForInput(int fd, std::chrono::microseconds watch) {
  const auto until = std::chrono::steady_clock::now() + watch;
  pollfd input{fd, POLLIN, 0};
  while (poll(&input, 1, 0) == 0 && std::chrono::steady_clock::now() < until) {
  }
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void Log(const std::string& text) {
  std::cerr << "ornix lsp: " << text << std::endl;
}

}  // namespace

int RunLsp(int argc, char** argv) {
  CLI::App app{"Serve the commands as a language server over standard input and output",
               "ornix lsp"};
  bool stdio = false;
  app.add_flag("--stdio", stdio, "talk over standard input and output (the only way)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return ExitDone;
  } catch (const CLI::ParseError& parseError) {
    return Fail(std::string("lsp: ") + parseError.what());
  }

  mallopt(M_MMAP_THRESHOLD, KeepLargeBlocks);
  mallopt(M_TRIM_THRESHOLD, KeepFreedMemory);
  // A client that goes away must end us through the end of input, not a signal.
  signal(SIGPIPE, SIG_IGN);
  std::cout.flush();
  int protocol = dup(STDOUT_FILENO);
  if (protocol < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
    return Fail(std::string("lsp: cannot set up standard output: ") + std::strerror(errno));

  editor::Editor registrar;
  std::string error;
  auto module = driver::Module::Load(registrar, &error);
  if (!module) return Fail("lsp: " + error);
  if (std::string why = module->ProfileWriteError(); !why.empty()) Log(why);

  lsp::HostSettings settings;
  settings.tabSize = module->ReadTabSize();
  bool writable = true;
  lsp::Server server(
      *module, settings,
      [&](const lsp::Json& message) {
        std::string body = message.dump(-1, ' ', false, lsp::Json::error_handler_t::replace);
        if (writable && !WriteAll(protocol, lsp::Frame(body))) {
          Log(std::string("cannot write to the client: ") + std::strerror(errno));
          writable = false;
        }
      },
      Log);

  lsp::FrameReader reader;
  std::string chunk(ReadChunk, '\0');
  std::string body, problem;
  while (!server.Done() && writable) {
    WatchForInput(STDIN_FILENO, InputWatch);
    ssize_t n = read(STDIN_FILENO, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) Log(std::string("cannot read from the client: ") + std::strerror(errno));
      server.EndOfInput();
      break;
    }
    reader.Append(std::string_view(chunk.data(), static_cast<size_t>(n)));
    for (;;) {
      lsp::FrameReader::Result result = reader.Next(&body, &problem);
      if (result == lsp::FrameReader::Result::NeedMore) break;
      if (result == lsp::FrameReader::Result::Problem) {
        Log("bad message header: " + problem);
        continue;
      }
      server.Receive(body);
      if (server.Done()) break;
    }
  }
  return server.ExitStatus();
}

}  // namespace ornix::cli
