// The base protocol's framing: each message is a header block of
// "Name: value" lines ended by an empty line, then exactly Content-Length
// bytes of JSON. 'Content-Length: 2\r\n\r\n{}' is one message. And the
// parse of a body, which refuses values nested too deep to take apart.
// Covered by tests/lsp/framing_test.cc.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace ornix::lsp {

using Json = nlohmann::ordered_json;

// A body larger than this is refused: nothing a client sends for C files
// comes near it, and it keeps a bad header from making us buffer forever.
constexpr size_t MaxBodySize = size_t{1} << 30;
// A header block longer than this cannot be a real one.
constexpr size_t MaxHeaderSize = 4096;

// Collects bytes as they arrive and takes whole messages off the front.
class FrameReader {
 public:
  enum class Result {
    Message,   // *body holds one message body
    Problem,   // *problem says what was wrong; the bad header was dropped
    NeedMore,  // no whole message yet
  };

  void Append(std::string_view bytes);
  // A header block without a usable Content-Length is dropped along with
  // whatever follows it up to the next "Content-Length" field, so that one
  // bad frame costs that frame only.
  Result Next(std::string* body, std::string* problem);
  // The same with *body a view of the reader's own bytes, valid until the
  // next Append or Next: a large message is not copied.
  Result Next(std::string_view* body, std::string* problem);
  // Lets the message last handed out as a view go now rather than at the
  // next Append or Next.
  void DropViewed();
  // Bytes received and not yet taken.
  size_t Pending() const { return buffer_.size() - consumed_ - viewed_; }

 private:
  void Drop(size_t count);
  void Resynchronise();

  std::string buffer_;
  size_t consumed_ = 0;  // bytes at the front already taken
  size_t viewed_ = 0;    // bytes after those, handed out as a view
};

// The frame that carries body, and its header alone for a body of length
// bytes.
std::string Frame(std::string_view body);
std::string FrameHeader(size_t length);

// Arrays and objects inside one another, the message itself counted: no
// message of the protocol comes near it, and copying or destroying a value
// goes down its levels one call at a time, so that a body of '[[[...]]]'
// 60,000 deep would overflow the stack.
constexpr int MaxJsonDepth = 64;

// Parses body into *message. False with *problem set when it is not JSON
// or nests deeper than MaxJsonDepth; the parse stops at the first level too
// deep, so nothing that deep is ever built.
bool ParseBody(std::string_view body, Json* message, std::string* problem);

}  // namespace ornix::lsp
