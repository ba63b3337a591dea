#include "lsp/document_commands.h"

#include <algorithm>

namespace ornix::lsp {
namespace {

// Makes a copy of the document's host buffer current for the length of one
// command; the library reaches the buffer only through the current editor.
class HostCopy {
 public:
  HostCopy(const Document& document, const HostSettings& settings)
      : document_(document), editor_(document.Host()), previous_(editor::CurrentEditor()) {
    editor_.tabSize = settings.tabSize;
    editor_.bufferFlags = settings.bufferFlags;
    editor_.messages.clear();
    editor_.errors.clear();
    editor::SetCurrentEditor(&editor_);
  }
  ~HostCopy() { editor::SetCurrentEditor(previous_); }
  HostCopy(const HostCopy&) = delete;
  HostCopy& operator=(const HostCopy&) = delete;

  editor::Editor& Editor() { return editor_; }

  CommandResult Result() {
    std::string hostText = editor_.Text();
    CommandResult result;
    result.cursor = Document::ClientOffsetOf(hostText, document_.Crlf(), editor_.Cursor());
    result.text = Document::ClientText(std::move(hostText), document_.Crlf());
    result.messages = std::move(editor_.messages);
    result.errors = std::move(editor_.errors);
    return result;
  }

 private:
  const Document& document_;
  editor::Editor editor_;
  editor::Editor* previous_;
};

bool IsBlank(int16_t c) {
  return c == ' ' || c == '\t';
}

}  // namespace

CommandResult RunCommand(const Document& document, size_t offset, cli::Module::Entry entry,
                         const HostSettings& settings) {
  HostCopy host(document, settings);
  host.Editor().SetCursor(document.HostOffsetOf(offset));
  entry();
  return host.Result();
}

std::optional<CommandResult> RunTyped(const Document& document, size_t offset, char typed,
                                      cli::Module::Entry entry, const HostSettings& settings) {
  HostSettings reindenting = settings;
  reindenting.bufferFlags = static_cast<int16_t>(settings.bufferFlags | BufferFlagReindent);
  HostCopy host(document, reindenting);
  editor::Editor& editor = host.Editor();
  BufferOffset cursor = document.HostOffsetOf(offset);
  BufferOffset from = cursor;
  if (typed == '\n') {
    while (from > 0 && IsBlank(editor.At(from - 1))) --from;
  }
  if (from == 0 || editor.At(from - 1) != static_cast<unsigned char>(typed)) return std::nullopt;
  --from;
  editor.SetCursor(from);
  editor.Delete(cursor - from);
  entry();
  return host.Result();
}

CommandResult Reindent(const Document& document, const std::vector<cli::LineRange>& ranges,
                       cli::Module::LinesEntry reindentLines, const HostSettings& settings) {
  HostCopy host(document, settings);
  cli::ReindentLines(host.Editor(), reindentLines, ranges);
  return host.Result();
}

int32_t HostLineOf(const Document& document, size_t offset) {
  // Folding "\r\n" keeps every '\n'.
  const std::string& text = document.Text();
  auto end = text.begin() + static_cast<long>(std::min(offset, text.size()));
  return 1 + static_cast<int32_t>(std::count(text.begin(), end, '\n'));
}

}  // namespace ornix::lsp
