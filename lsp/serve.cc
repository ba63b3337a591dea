#include "lsp/serve.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "lsp/framing.h"
#include "platform/file_output.h"

namespace ornix::lsp {
namespace {

constexpr size_t ReadChunk = size_t{1} << 16;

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

}  // namespace

int Serve(const driver::Module& module, const HostSettings& settings,
          driver::StyleResolver resolver, int input, int output, const Server::Logger& log) {
  bool writable = true;
  Server server(
      module, settings, std::move(resolver),
      [&](const Json& message) {
        std::string body = message.dump(-1, ' ', false, Json::error_handler_t::replace);
        if (writable && !platform::WriteAll(output, Frame(body))) {
          log(std::string("cannot write to the client: ") + std::strerror(errno));
          writable = false;
        }
      },
      log);

  FrameReader reader;
  std::string chunk(ReadChunk, '\0');
  std::string body, problem;
  while (!server.Done() && writable) {
    WatchForInput(input, InputWatch);
    ssize_t n = read(input, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) log(std::string("cannot read from the client: ") + std::strerror(errno));
      server.EndOfInput();
      break;
    }
    reader.Append(std::string_view(chunk.data(), static_cast<size_t>(n)));
    for (;;) {
      FrameReader::Result result = reader.Next(&body, &problem);
      if (result == FrameReader::Result::NeedMore) break;
      if (result == FrameReader::Result::Problem) {
        log("bad message header: " + problem);
        continue;
      }
      server.Receive(body);
      if (server.Done()) break;
    }
  }
  return server.ExitStatus();
}

}  // namespace ornix::lsp
