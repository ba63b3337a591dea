/*
 * Serves the editor's JSON-RPC messages: Receive takes one message body, checks its envelope and
 * passes it on as a request, a notification or a response to a request the server sent. Requests
 * run commands of the module on an open document and answer with edits, without touching the
 * stored text, which only the client's notifications change. Failures travel as thrown
 * RequestErrors up to HandleRequest, which answers with them, or HandleNotification, which logs
 * them. A message counts only in the right state: initialize comes first, and after shutdown only
 * exit has effect. A command run through workspace/executeCommand may have its answer held back
 * until the client says whether it applied the edits.
 */
#include "lsp/server.h"

#include <algorithm>
#include <utility>

#include "lsp/text_diff.h"

namespace ornix::lsp {
namespace {

constexpr const char* JsonRpcVersion = "2.0";
// TypedEdits picks one of these by the character typed and looks it up in the module by this
// spelling; a module without it makes the request fail with InternalError.
constexpr const char* NewlineCommand = "ORX_DoCNewline";
constexpr const char* OpenBraceCommand = "ORX_COpen";
constexpr const char* CloseBraceCommand = "ORX_CClose";
// This and the two message types below are numbers the protocol defines, so they cannot be chosen
// freely.
constexpr int TextDocumentSyncIncremental = 2;
constexpr int MessageTypeError = 1;
constexpr int MessageTypeInfo = 3;
// The distinct texts one notification lists; a count of the rest follows.
constexpr size_t MaxShownLines = 10;

// A request that cannot be served; answered with its code and message.
struct RequestError {
  // HandleRequest sends the code to the client; HandleNotification has nobody to answer and logs
  // the message alone. The type does not derive from std::exception, so each needs a catch clause
  // of its own for it.
  int code;
  std::string message;
};

// Ends the handling of the current message. Being noreturn, it lets callers use a pointer or
// iterator right after the check that calls it.
[[noreturn]] void BadParams(const std::string& why) {
  throw RequestError{InvalidParams, why};
}

// The result refers into object, so it is good only as long as the message is. Params that were
// left out arrive as null and end in the "expected an object" error.
const Json& Field(const Json& object, const char* name) {
  if (!object.is_object()) BadParams(std::string("expected an object holding '") + name + "'");
  auto it = object.find(name);
  if (it == object.end()) BadParams(std::string("missing '") + name + "'");
  return *it;
}

// as_const selects the overload above instead of calling this one again, and casting const away is
// legal because the caller's object is not const.
Json& Field(Json& object, const char* name) {
  return const_cast<Json&>(Field(std::as_const(object), name));
}

std::string StringField(const Json& object, const char* name) {
  const Json& value = Field(object, name);
  if (!value.is_string()) BadParams(std::string("'") + name + "' must be a string");
  return value.get<std::string>();
}

// The string moved out of the message, for a document's text.
std::string TakeStringField(Json& object, const char* name) {
  Json& value = Field(object, name);
  if (!value.is_string()) BadParams(std::string("'") + name + "' must be a string");
  // The member stays in the message but its text is gone, so it can be taken only once.
  return std::move(value.get_ref<std::string&>());
}

// A number written with a fraction, such as 3.0, is stored as floating point and refused.
int64_t IntegerField(const Json& object, const char* name) {
  const Json& value = Field(object, name);
  if (!value.is_number_integer()) BadParams(std::string("'") + name + "' must be an integer");
  if (value.is_number_unsigned()) {
    // Values beyond the signed range are held at INT64_MAX. Without this 18446744073709551615
    // would turn into -1, and PositionField would call it negative; as it is, it means a place
    // past the end, which OffsetOf clamps.
    auto unsignedValue = value.get<uint64_t>();
    return unsignedValue > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX
                                                            : static_cast<int64_t>(unsignedValue);
  }
  return value.get<int64_t>();
}

// Stricter than LineIndex, which counts negative values as 0: here they fail the message.
Position PositionField(const Json& object, const char* name) {
  const Json& position = Field(object, name);
  Position result{IntegerField(position, "line"), IntegerField(position, "character")};
  if (result.line < 0 || result.character < 0) BadParams(std::string("'") + name + "' is negative");
  return result;
}

std::string UriOf(const Json& params) {
  return StringField(Field(params, "textDocument"), "uri");
}

// The path of a "file:" uri, its %XX escapes decoded; empty for any other.
std::string FilePathOf(std::string_view uri) {
  constexpr std::string_view FileScheme = "file://";
  if (uri.substr(0, FileScheme.size()) != FileScheme) return {};
  uri.remove_prefix(FileScheme.size());
  // Only an empty host or localhost names a file of this machine. With another host, what is left
  // does not begin with '/', and the uri counts as having no path.
  if (uri.substr(0, 9) == "localhost") uri.remove_prefix(9);
  if (uri.empty() || uri.front() != '/') return {};
  std::string path;
  auto hex = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
  };
  for (size_t i = 0; i < uri.size(); ++i) {
    // Both digits must lie inside the uri, hence the check of i + 2. In "/a%20b" the digits give 2
    // * 16 + 0 = 32, a space. A '%' without two hex digits after it stays as it is.
    if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0) {
      path.push_back(static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2])));
      // Skips the two digits; the loop's own step skips the '%'.
      i += 2;
    } else {
      path.push_back(uri[i]);
    }
  }
  return path;
}

// The configuration dialog would draw on the terminal, which here carries
// the protocol.
bool IsConfigure(std::string_view name) {
  return driver::SameCommandName(name, driver::ConfigureCommandName);
}

// Follows path through nested objects. A missing member, a value that is not an object on the way
// or an end that is not a boolean all give false and never throw, which suits capabilities a
// client may leave out.
bool Flag(const Json& object, std::initializer_list<const char*> path) {
  const Json* at = &object;
  for (const char* name : path) {
    if (!at->is_object()) return false;
    auto it = at->find(name);
    if (it == at->end()) return false;
    at = &*it;
  }
  return at->is_boolean() && at->get<bool>();
}

// Like Flag, takes a missing or misshapen member as "not offered", so that Initialize falls back
// to UTF-16.
bool OffersUtf8(const Json& params) {
  const Json* at = &params;
  for (const char* name : {"capabilities", "general", "positionEncodings"}) {
    if (!at->is_object() || !at->contains(name)) return false;
    at = &(*at)[name];
  }
  if (!at->is_array()) return false;
  return std::any_of(at->begin(), at->end(), [](const Json& e) { return e == "utf-8"; });
}

Json PositionJson(const LineIndex& lines, size_t offset, Encoding encoding) {
  Position position = lines.PositionOf(offset, encoding);
  return {{"line", position.line}, {"character", position.character}};
}

// Protocol text as it goes on the wire; bytes that are not UTF-8 become
// U+FFFD rather than failing the message.
std::string JsonText(const Json& value) {
  // The -1 asks for no line breaks or indentation, and false leaves characters beyond ASCII
  // unescaped.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Gives the same object as PositionJson without building a JSON value; two integers need no
// escaping.
void AppendPositionText(const LineIndex& lines, size_t offset, Encoding encoding,
                        std::string* out) {
  Position position = lines.PositionOf(offset, encoding);
  *out += "{\"line\":" + std::to_string(position.line) +
          ",\"character\":" + std::to_string(position.character) + "}";
}

// One edit as EditsJson writes it, straight to text.
void AppendEditText(const LineIndex& lines, const TextEdit& edit, Encoding encoding,
                    std::string* out) {
  *out += "{\"range\":{\"start\":";
  // Both ends are offsets into the text before the edits, so lines must index that text and not
  // the formatted one.
  AppendPositionText(lines, edit.start, encoding, out);
  *out += ",\"end\":";
  AppendPositionText(lines, edit.end, encoding, out);
  *out += "},\"newText\":" + JsonText(edit.newText) + "}";
}

// Edits of the text that lines indexes.
Json EditsJson(const LineIndex& lines, const std::vector<TextEdit>& edits, Encoding encoding) {
  // Made an array at once, since a default Json is null and an empty list of edits must go out as
  // [].
  Json out = Json::array();
  for (const TextEdit& edit : edits) {
    out.push_back({{"range",
                    {{"start", PositionJson(lines, edit.start, encoding)},
                     {"end", PositionJson(lines, edit.end, encoding)}}},
                   {"newText", edit.newText}});
  }
  return out;
}

}  // namespace

Server::Server(const driver::Module& module, HostSettings settings, driver::StyleResolver resolver,
               Sink send, Logger log)
    : module_(module),
      settings_(settings),
      resolver_(std::move(resolver)),
      send_(std::move(send)),
      log_(std::move(log)) {
  // These handlers send their own response, which is why they get the id. HandleRequest deals with
  // initialize, shutdown and workspace/executeCommand itself, before it looks here.
  requests_ = {
      {"textDocument/formatting", &Server::Formatting},
      {"textDocument/rangeFormatting", &Server::RangeFormatting},
      {"textDocument/onTypeFormatting", &Server::OnTypeFormatting},
      {"ornix/command", &Server::OrnixCommand},
  };
}

// Checks run from the outside in, and each failure is answered with the best id known by then:
// null until the id has been found valid, the message's own id afterwards.
void Server::Receive(std::string_view body) {
  Json message;
  std::string problem;
  if (!ParseBody(body, &message, &problem)) {
    log_("malformed message: " + problem);
    RespondError(nullptr, ParseError, "malformed JSON: " + problem);
    return;
  }
  if (!message.is_object()) {
    RespondError(nullptr, InvalidRequest, "a message must be a JSON object");
    return;
  }
  bool hasId = message.contains("id");
  Json id = hasId ? message["id"] : Json();
  // An explicit null id is refused too, so past this point a null id means that the message had
  // none.
  if (hasId && !id.is_string() && !id.is_number_integer()) {
    RespondError(nullptr, InvalidRequest, "an id must be an integer or a string");
    return;
  }
  // The default stands in for a missing member, which then compares unequal instead of throwing.
  if (message.value("jsonrpc", Json()) != JsonRpcVersion) {
    RespondError(id, InvalidRequest, "'jsonrpc' must be \"2.0\"");
    return;
  }
  auto method = message.find("method");
  if (method == message.end()) {
    // Without a method the message can only be an answer to a request of the server's, which needs
    // an id to be matched by. HandleResponse relies on result or error being there.
    if (hasId && (message.contains("result") || message.contains("error")))
      HandleResponse(message);
    else
      RespondError(id, InvalidRequest, "a message needs a method, or a result or error");
    return;
  }
  if (!method->is_string()) {
    RespondError(id, InvalidRequest, "'method' must be a string");
    return;
  }
  // Referred to, not copied: a didOpen's params hold a whole document.
  Json none;
  auto found = message.find("params");
  // Must stay a non-const reference: DidOpen and DidChange move whole texts out of the message
  // through it.
  Json& params = found != message.end() ? *found : none;
  // The id alone tells a request from a notification, so a known request method sent without one
  // gets no answer.
  if (hasId)
    HandleRequest(id, method->get<std::string>(), params);
  else
    HandleNotification(method->get<std::string>(), params);
}

// Whatever a handler throws becomes an error response here, so a handler should throw before it
// has sent its own response; otherwise the client would get two for one id.
void Server::HandleRequest(const Json& id, const std::string& method, const Json& params) {
  try {
    if (method == "initialize") {
      if (state_ != State::Starting) throw RequestError{InvalidRequest, "initialize came twice"};
      Json result = Initialize(params);
      // Set only once Initialize has returned: if it throws, the server is still Starting and the
      // client can try again.
      state_ = State::Running;
      Respond(id, std::move(result));
      return;
    }
    if (state_ == State::Starting)
      throw RequestError{ServerNotInitialized, "the server is not initialized"};
    // This also refuses a second shutdown.
    if (state_ == State::ShutDown)
      throw RequestError{InvalidRequest, "the server is shutting down"};
    if (method == "shutdown") {
      state_ = State::ShutDown;
      Respond(id, nullptr);
      return;
    }
    if (method == "workspace/executeCommand") {
      ExecuteCommand(id, params);
      return;
    }
    auto handler = requests_.find(method);
    if (handler == requests_.end())
      throw RequestError{MethodNotFound, "unknown method '" + method + "'"};
    (this->*handler->second)(id, params);
  } catch (const RequestError& error) {
    RespondError(id, error.code, error.message);
  } catch (const Json::exception& error) {
    // Json::exception derives from std::exception, so this clause has to come before the general
    // one. A JSON access that fails while a request is handled is blamed on its params.
    RespondError(id, InvalidParams, error.what());
  } catch (const std::exception& error) {
    RespondError(id, InternalError, error.what());
  }
}

void Server::HandleNotification(const std::string& method, Json& params) {
  // Tested ahead of the state, so exit works even before initialize. Serve stops reading once
  // done_ is set.
  if (method == "exit") {
    done_ = true;
    return;
  }
  // Before initialize and after shutdown only exit counts.
  if (state_ != State::Running) return;
  try {
    // Other notifications are dropped without a word, as there is no id to answer.
    if (method == "textDocument/didOpen")
      DidOpen(params);
    else if (method == "textDocument/didChange")
      DidChange(params);
    else if (method == "textDocument/didClose")
      DidClose(params);
  } catch (const RequestError& error) {
    log_(method + ": " + error.message);
  } catch (const std::exception& error) {
    log_(method + ": " + error.what());
  }
}

// Finishes an ExecuteCommand that was waiting for the client to apply its edits. The answer goes
// to the id of the client's command, not to the id of this response, which is the server's own.
void Server::HandleResponse(const Json& message) {
  const Json& id = message["id"];
  std::optional<PendingRequest> command = pending_.Take(id);
  if (!command) {
    log_("a response to no request of ours: " + id.dump());
    return;
  }
  if (message.contains("error")) {
    const Json& error = message["error"];
    std::string why = error.is_object() && error.contains("message") && error["message"].is_string()
                          ? error["message"].get<std::string>()
                          : error.dump();
    RespondError(command->clientId, RequestFailed, "the client did not apply the edits: " + why);
    return;
  }
  // Receive let the message through with a result or an error, and the error case has returned
  // above, so the member exists; on a const value, operator[] with a missing key is undefined
  // behaviour.
  const Json& result = message["result"];
  // A result that is null or lacks "applied" counts as a refusal, since Flag gives false for both.
  if (!Flag(result, {"applied"})) {
    std::string why = result.is_object() && result.contains("failureReason") &&
                              result["failureReason"].is_string()
                          ? ": " + result["failureReason"].get<std::string>()
                          : "";
    RespondError(command->clientId, RequestFailed, "the client did not apply the edits" + why);
    return;
  }
  Respond(command->clientId, std::move(command->result));
}

Json Server::Initialize(const Json& params) {
  // Must be settled before any position is read or written: the same character number can mean
  // different bytes in the two encodings. The choice is told to the client in positionEncoding
  // below.
  encoding_ = OffersUtf8(params) ? Encoding::Utf8 : Encoding::Utf16;
  clientAppliesEdits_ = Flag(params, {"capabilities", "workspace", "applyEdit"});
  clientTakesDocumentChanges_ =
      Flag(params, {"capabilities", "workspace", "workspaceEdit", "documentChanges"});
  Json commands = Json::array();
  // Lists only names the module really serves. RunNamedCommand refuses the configuration command
  // again, as a client can send a name that was not listed.
  for (const std::string& name : module_.CommandNames())
    if (!IsConfigure(name) && module_.Find(name) != nullptr) commands.push_back(name);
  Json capabilities = {
      {"positionEncoding", encoding_ == Encoding::Utf8 ? "utf-8" : "utf-16"},
      {"textDocumentSync", {{"openClose", true}, {"change", TextDocumentSyncIncremental}}},
      {"documentFormattingProvider", true},
      {"documentRangeFormattingProvider", true},
      {"documentOnTypeFormattingProvider",
       {{"firstTriggerCharacter", "\n"}, {"moreTriggerCharacter", {"{", "}"}}}},
      {"executeCommandProvider", {{"commands", commands}}},
  };
  return {{"capabilities", capabilities}, {"serverInfo", {{"name", "ornix"}}}};
}

const Document& Server::Open(const Json& params) const {
  std::string uri = UriOf(params);
  auto document = documents_.find(uri);
  if (document == documents_.end()) BadParams("the document '" + uri + "' is not open");
  // Keeps the largest document size any request ran on; Serve takes it after each message to
  // decide whether to return freed memory to the system.
  largestRunOn_ = std::max(largestRunOn_, document->second.Text().size());
  return document->second;
}

// Besides returning the settings, this loads them into the module, so it has to run before the
// module's command does. Callers get that order by passing it as an argument of the call that runs
// the command.
HostSettings Server::SettingsFor(const Json& params) {
  const std::string uri = UriOf(params);
  std::string path = FilePathOf(uri);
  // A document without a file path, such as an unsaved one, gets the style of the current
  // directory.
  const bool isDirectory = path.empty();
  if (isDirectory) path = ".";
  std::string stamp = resolver_.Stamp(path, isDirectory);
  auto known = styles_.find(uri);
  // The style is resolved again only when the stamp differs from the one stored with it, so
  // repeated requests on a document reuse the stored style.
  if (known == styles_.end() || known->second.stamp != stamp) {
    resolver_.Forget();
    driver::ResolvedStyle resolved;
    std::string error;
    if (!resolver_.Resolve(path, isDirectory, &resolved, &error))
      throw RequestError{RequestFailed, error};
    // Reached only when resolving succeeded. After a failure no new stamp is stored, so the next
    // request tries again rather than taking the failure for a known style.
    known = styles_.insert_or_assign(uri, KnownStyle{std::move(stamp), resolved.values}).first;
  }
  driver::Module::SettingsEntry setSettings = module_.FindSetSettings();
  if (setSettings == nullptr)
    throw RequestError{InternalError, "the module serves no OrnixSetSettings"};
  const std::array<int16_t, driver::ModuleSettingCount> values =
      driver::ModuleValues(known->second.style);
  // Done for each request, even with an unchanged style, because one module serves all documents
  // and the last request may have been for another one.
  setSettings(values.data(), driver::ModuleSettingCount);
  HostSettings settings = settings_;
  settings.style = known->second.style;
  return settings;
}

driver::Module::Entry Server::Command(const std::string& name) const {
  driver::Module::Entry entry = module_.Find(name);
  if (entry == nullptr) throw RequestError{InternalError, "the module serves no " + name};
  return entry;
}

driver::Module::LinesEntry Server::ReindentEntry() const {
  driver::Module::LinesEntry entry = module_.FindReindentLines();
  if (entry == nullptr)
    throw RequestError{InternalError, "the module serves no OrnixReindentLines"};
  return entry;
}

void Server::Show(const CommandResult& result) {
  // One notification, an error when anything shown was one: a client shows
  // each notification by itself, and a command can show thousands of texts.
  std::vector<std::string> lines = Coalesced(result.messages);
  // Errors come after the messages, so in a long list they are the first to fall under the "other
  // messages" count; the notification's type still says that there were errors.
  for (std::string& text : Coalesced(result.errors)) lines.push_back(std::move(text));
  if (lines.empty()) return;
  std::string text;
  for (size_t i = 0; i < lines.size() && i < MaxShownLines; ++i)
    text += (i > 0 ? "\n" : "") + lines[i];
  // With 13 distinct texts, 10 are shown and the last line reads "and 3 other messages".
  if (lines.size() > MaxShownLines)
    text += "\nand " + std::to_string(lines.size() - MaxShownLines) + " other messages";
  Notify("window/showMessage",
         {{"type", result.errors.empty() ? MessageTypeInfo : MessageTypeError}, {"message", text}});
}

// A missing entry or a style that cannot be resolved throws while the arguments are evaluated,
// before Reindent starts and before anything is sent.
void Server::Formatting(const Json& id, const Json& params) {
  const Document& document = Open(params);
  Reindent(document, {}, ReindentEntry(), SettingsFor(params),
           [&](const CommandResult& shown, std::string_view after) {
             // The messages go out ahead of the response. The edits are then found by comparing
             // the document's text with after.
             Show(shown);
             RespondEdits(id, document, after);
           });
}

void Server::RangeFormatting(const Json& id, const Json& params) {
  const Document& document = Open(params);
  const Json& range = Field(params, "range");
  Position start = PositionField(range, "start");
  Position end = PositionField(range, "end");
  if (end.line < start.line || (end.line == start.line && end.character < start.character))
    std::swap(start, end);
  // Going through offsets clamps positions outside the text before they become the host's line
  // numbers.
  driver::LineRange lines{
      HostLineOf(document, document.Lines().OffsetOf(start, encoding_)),
      HostLineOf(document, document.Lines().OffsetOf(end, encoding_)),
  };
  // A range of whole lines ends at the start of the line after them.
  if (end.character == 0 && end.line > start.line && lines.last > lines.first) --lines.last;
  Reindent(document, {lines}, ReindentEntry(), SettingsFor(params),
           [&](const CommandResult& shown, std::string_view after) {
             Show(shown);
             RespondEdits(id, document, after);
           });
}

void Server::OnTypeFormatting(const Json& id, const Json& params) {
  Respond(id, TypedEdits(params));
}

// Separate from OnTypeFormatting so that each way out is a plain return of the edits, an empty
// array meaning nothing to change.
Json Server::TypedEdits(const Json& params) {
  const Document& document = Open(params);
  std::string typed = StringField(params, "ch");
  Position position = PositionField(params, "position");
  const char* command = typed == "\n"  ? NewlineCommand
                        : typed == "{" ? OpenBraceCommand
                        : typed == "}" ? CloseBraceCommand
                                       : nullptr;
  // Decided before the module is asked, so a character with no command is no error.
  if (command == nullptr) return Json::array();
  size_t cursor = document.Lines().OffsetOf(position, encoding_);
  std::optional<CommandResult> result =
      RunTyped(document, cursor, typed[0], Command(command), SettingsFor(params));
  // No result means no edits, and no messages to show either.
  if (!result) return Json::array();
  Show(*result);
  return EditsJson(document.Lines(), EditsAroundCursor(document, cursor, *result), encoding_);
}

// Shared by ornix/command, which returns the result as it is, and workspace/executeCommand, which
// may first have the client apply the edits. Here params holds the textDocument and position.
Json Server::RunNamedCommand(const Json& params, const std::string& name) {
  if (IsConfigure(name)) BadParams(name + " is not available here");
  driver::Module::Entry entry = module_.Find(name);
  if (entry == nullptr) BadParams("unknown command '" + name + "'");
  const Document& document = Open(params);
  size_t offset = document.Lines().OffsetOf(PositionField(params, "position"), encoding_);
  // Looked up without the throw that Command and ReindentEntry have, so a module lacking one of
  // these does not fail the request at this point.
  const RegionEntries regionEntries = {module_.Find("ORX_StartOfDefun"),
                                       module_.Find("ORX_EndOfDefun"), module_.FindReindentLines()};
  CommandResult result =
      RunCommandKeepingRegions(document, offset, name, entry, regionEntries, SettingsFor(params));
  Show(result);
  // The result's stretch begins a line, in the text before as after.
  Position inStretch = LineIndex(result.text).PositionOf(result.cursor, encoding_);
  Json position = {
      {"line", document.Lines().PositionOf(result.from, encoding_).line + inStretch.line},
      {"character", inStretch.character}};
  return {{"edits", EditsJson(document.Lines(), ResultEdits(document, result), encoding_)},
          {"position", position},
          {"messages", Coalesced(result.messages)},
          {"errors", Coalesced(result.errors)}};
}

void Server::OrnixCommand(const Json& id, const Json& params) {
  Respond(id, RunNamedCommand(params, StringField(params, "command")));
}

// Has two ways to answer: at once, or through HandleResponse after the client has replied to
// workspace/applyEdit.
void Server::ExecuteCommand(const Json& id, const Json& params) {
  std::string name = StringField(params, "command");
  const Json& arguments = Field(params, "arguments");
  if (!arguments.is_array() || arguments.empty())
    BadParams("'arguments' must hold {textDocument, position}");
  // Only the first argument is read; further ones are ignored.
  const Json& where = arguments[0];
  Json result = RunNamedCommand(where, name);
  // With nothing to apply, or a client that cannot apply edits on request, the result is the
  // answer, and any edits in it are left to the client.
  if (result["edits"].empty() || !clientAppliesEdits_) {
    Respond(id, std::move(result));
    return;
  }
  std::string uri = UriOf(where);
  Json edit;
  if (clientTakesDocumentChanges_) {
    // The lookup cannot fail, because RunNamedCommand has just found this document open. The
    // version lets the client refuse edits made for a text it has changed since.
    Json document = {{"uri", uri}, {"version", documents_.at(uri).Version()}};
    edit["documentChanges"] =
        Json::array({{{"textDocument", document}, {"edits", result["edits"]}}});
  } else {
    // The older form, an object from uri to edits, has no place for a version.
    edit["changes"] = {{uri, result["edits"]}};
  }
  std::optional<PendingRequests::Forgotten> forgotten;
  // The result moves into the pending request, so edit must have its copy of the edits by now. The
  // request is recorded before it is sent, ready for the client's response.
  std::string requestId = pending_.Add({id, std::move(result)}, &forgotten);
  if (forgotten) {
    // Said for the first, second, fourth... forgotten: a client that never
    // answers would otherwise have a line logged per command.
    ++forgottenRequests_;
    // True only for powers of two: 4 & 3 is 0, while 6 & 5 is 4.
    if ((forgottenRequests_ & (forgottenRequests_ - 1)) == 0)
      log_("forgetting " + forgotten->id + ": the client has left " +
           std::to_string(MaxPendingRequests) + " newer requests to apply edits unanswered (" +
           std::to_string(forgottenRequests_) + " forgotten so far)");
    // Its command is answered, so that the client is not left waiting on it.
    RespondError(forgotten->request.clientId, RequestFailed,
                 "the client did not answer the request to apply the edits");
  }
  Send({{"jsonrpc", JsonRpcVersion},
        {"id", requestId},
        {"method", "workspace/applyEdit"},
        {"params", {{"label", name}, {"edit", edit}}}});
}

void Server::DidOpen(Json& params) {
  Json& item = Field(params, "textDocument");
  std::string uri = StringField(item, "uri");
  int64_t version = IntegerField(item, "version");
  // Opening a uri that is already open replaces its text and version.
  documents_.insert_or_assign(uri, Document(TakeStringField(item, "text"), version));
}

void Server::DidChange(Json& params) {
  Json& item = Field(params, "textDocument");
  std::string uri = StringField(item, "uri");
  auto document = documents_.find(uri);
  if (document == documents_.end()) BadParams("the document '" + uri + "' is not open");
  Json& changes = Field(params, "contentChanges");
  if (!changes.is_array()) BadParams("'contentChanges' must be an array");
  // Applied in the order given, each range counting in the text the change before it left, so the
  // order must be kept. After "a" is inserted at 0:0, a following change at 0:1 lands right behind
  // it.
  for (Json& change : changes) {
    if (change.is_object() && change.contains("range")) {
      const Json& range = change["range"];
      document->second.Replace(PositionField(range, "start"), PositionField(range, "end"),
                               StringField(change, "text"), encoding_);
    } else {
      // A change without a range carries the whole new text, which is moved rather than copied.
      document->second.ReplaceAll(TakeStringField(change, "text"));
    }
  }
  // The version may be left out and the old one then stays. ExecuteCommand sends this number along
  // with its edits.
  if (item.contains("version")) document->second.SetVersion(IntegerField(item, "version"));
}

void Server::DidClose(const Json& params) {
  documents_.erase(UriOf(params));
  // The stored style goes with the document, so styles_ does not grow with each file ever opened.
  styles_.erase(UriOf(params));
}

void Server::Send(const Json& message) {
  // Turned into text once, outside the writer, because the sink may run the writer more than once.
  // The writer refers to this local, so the sink must be done with it when it returns.
  std::string body = JsonText(message);
  send_([&](const BodyWriter& write) { write(body); });
}

void Server::Respond(const Json& id, Json result) {
  Send({{"jsonrpc", JsonRpcVersion}, {"id", id}, {"result", std::move(result)}});
}

void Server::RespondEdits(const Json& id, const Document& document, std::string_view after) {
  // The answer to a whole document's formatting can hold millions of edits,
  // several times the document's size as JSON: they are written as the
  // difference yields them, never held as a list or as JSON values.
  std::string head = JsonText({{"jsonrpc", JsonRpcVersion}, {"id", id}});
  // Takes off the closing brace so that the result can be added as one more member; "]}" at the
  // end closes both the array and the object.
  head.pop_back();
  head += ",\"result\":[";
  const LineIndex& lines = document.Lines();
  std::string piece;
  // Serve's sink runs this twice, first to add up the length for the frame header and then to
  // write, so each run must yield the same bytes. That is why first is set inside, and why neither
  // text may change in between; piece lives outside only to reuse its memory.
  send_([&](const BodyWriter& write) {
    write(head);
    bool first = true;
    DiffText(document.Text(), after, [&](const TextEdit& edit) {
      // The comma goes before each edit but the first, as the end of the list is not known in
      // advance. Without any edits the result is [].
      piece.assign(first ? "" : ",");
      first = false;
      AppendEditText(lines, edit, encoding_, &piece);
      write(piece);
    });
    write("]}");
  });
}

// A null id, as Receive passes for a message whose id is absent or unusable, goes out as null.
void Server::RespondError(const Json& id, int code, const std::string& message) {
  Send(
      {{"jsonrpc", JsonRpcVersion}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

// Carries no id, so the client sends no response to it.
void Server::Notify(const std::string& method, Json params) {
  Send({{"jsonrpc", JsonRpcVersion}, {"method", method}, {"params", std::move(params)}});
}

}  // namespace ornix::lsp
