#include "lsp/serve.h"

#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "lsp/framing.h"
#include "platform/file_output.h"

namespace ornix::lsp {
namespace {

constexpr size_t ReadChunk = size_t{1} << 16;
constexpr size_t WriteChunk = size_t{1} << 16;
// After a message that came or went this large, or ran on a document this
// large (a document opened, a whole document formatted), freed memory goes
// back to the system, so that one big request does not leave the server
// holding its peak.
constexpr size_t TrimAfterMessageBytes = size_t{8} << 20;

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
  std::string pending;
  pending.reserve(WriteChunk);
  size_t sent = 0;  // body bytes sent for the message being handled
  auto flush = [&](std::string_view bytes) {
    if (writable && !platform::WriteAll(output, bytes)) {
      log(std::string("cannot write to the client: ") + std::strerror(errno));
      writable = false;
    }
  };
  // Pieces gather into writes of about WriteChunk bytes.
  BodyWriter put = [&](std::string_view piece) {
    if (pending.size() + piece.size() > WriteChunk) {
      flush(pending);
      pending.clear();
      if (piece.size() > WriteChunk) {
        flush(piece);
        return;
      }
    }
    pending.append(piece);
  };
  Server server(
      module, settings, std::move(resolver),
      [&](const Body& body) {
        size_t length = 0;
        body([&](std::string_view piece) { length += piece.size(); });
        put(FrameHeader(length));
        body(put);
        flush(pending);
        pending.clear();
        sent += length;
      },
      log);

  FrameReader reader;
  std::string chunk(ReadChunk, '\0');
  std::string_view body;
  std::string problem;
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
      sent = 0;
      server.Receive(body);
      size_t traffic = body.size() + sent;
      reader.DropViewed();
      if (std::max(traffic, server.TakeLargestDocumentRunOn()) >= TrimAfterMessageBytes)
        malloc_trim(0);
      if (server.Done()) break;
    }
  }
  return server.ExitStatus();
}

}  // namespace ornix::lsp
