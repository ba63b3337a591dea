// The language server: the protocol's lifecycle, text synchronisation and
// the requests that run the module's commands on open documents. It reads
// message bodies and hands the messages it sends to a sink, so that it
// knows nothing of the transport.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "driver/module.h"
#include "driver/style_resolver.h"
#include "lsp/document.h"
#include "lsp/document_commands.h"
#include "lsp/framing.h"
#include "lsp/pending_requests.h"

namespace ornix::lsp {

// JSON-RPC and protocol error codes.
constexpr int ParseError = -32700;
constexpr int InvalidRequest = -32600;
constexpr int MethodNotFound = -32601;
constexpr int InvalidParams = -32602;
constexpr int InternalError = -32603;
constexpr int ServerNotInitialized = -32002;
constexpr int RequestFailed = -32803;

// A message body handed over in pieces, as often as asked: the sink asks
// once to count its bytes for the header and once to write them, so that
// an answer too large to hold is never held.
using BodyWriter = std::function<void(std::string_view piece)>;
using Body = std::function<void(const BodyWriter& write)>;

class Server {
 public:
  using Sink = std::function<void(const Body&)>;
  using Logger = std::function<void(const std::string&)>;

  // Each document's style comes from resolver, for its file path (the uri
  // of a file, or the current directory for another uri).
  Server(const driver::Module& module, HostSettings settings, driver::StyleResolver resolver,
         Sink send, Logger log);

  // One message body as it came off the wire, however malformed.
  void Receive(std::string_view body);
  // The client went away without "exit".
  void EndOfInput() { done_ = true; }

  // The size of the largest document a request has run on since the last
  // call: what the request may have taken and freed is of that order.
  size_t TakeLargestDocumentRunOn() { return std::exchange(largestRunOn_, 0); }

  // After "exit" or the end of the input; the status is 0 only when a
  // shutdown request came first.
  bool Done() const { return done_; }
  int ExitStatus() const { return state_ == State::ShutDown ? 0 : 1; }

 private:
  enum class State { Starting, Running, ShutDown };
  using Handler = void (Server::*)(const Json& id, const Json& params);

  void HandleRequest(const Json& id, const std::string& method, const Json& params);
  void HandleNotification(const std::string& method, Json& params);
  void HandleResponse(const Json& message);

  Json Initialize(const Json& params);
  void Formatting(const Json& id, const Json& params);
  void RangeFormatting(const Json& id, const Json& params);
  void OnTypeFormatting(const Json& id, const Json& params);
  Json TypedEdits(const Json& params);
  void OrnixCommand(const Json& id, const Json& params);
  // These take the texts out of params.
  void DidOpen(Json& params);
  void DidChange(Json& params);
  void DidClose(const Json& params);
  void ExecuteCommand(const Json& id, const Json& params);

  const Document& Open(const Json& params) const;
  // The settings for the document of params, its style checked afresh: when
  // a project file on its way up or the user profile changed (modification
  // time, size, inode), they are read again. The module is handed the
  // values. A faulty project file fails the request.
  HostSettings SettingsFor(const Json& params);
  driver::Module::Entry Command(const std::string& name) const;
  // The module's OrnixReindentLines; an internal error when it has none.
  driver::Module::LinesEntry ReindentEntry() const;
  // The answer of ornix/command and workspace/executeCommand.
  Json RunNamedCommand(const Json& params, const std::string& name);
  void Show(const CommandResult& result);

  void Send(const Json& message);
  void Respond(const Json& id, Json result);
  // Answers with the edits that make the document's text after.
  void RespondEdits(const Json& id, const Document& document, std::string_view after);
  void RespondError(const Json& id, int code, const std::string& message);
  void Notify(const std::string& method, Json params);

  const driver::Module& module_;
  HostSettings settings_;
  driver::StyleResolver resolver_;
  // Per document uri: the stamp of what decided its style, and the style.
  struct KnownStyle {
    std::string stamp;
    driver::Style style;
  };
  std::map<std::string, KnownStyle> styles_;
  Sink send_;
  Logger log_;
  State state_ = State::Starting;
  bool done_ = false;
  Encoding encoding_ = Encoding::Utf16;
  bool clientAppliesEdits_ = false;
  bool clientTakesDocumentChanges_ = false;
  std::map<std::string, Document> documents_;
  std::map<std::string, Handler> requests_;
  // executeCommand requests waiting for the client to apply their edits.
  PendingRequests pending_;
  mutable size_t largestRunOn_ = 0;
  uint64_t forgottenRequests_ = 0;
};

}  // namespace ornix::lsp
