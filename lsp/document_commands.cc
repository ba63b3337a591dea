#include "lsp/document_commands.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>

#include "driver/off_regions.h"

namespace ornix::lsp {
namespace {

// Makes a document's own host buffer current for one command and takes
// back every edit the command made when it ends, so that the buffer (and
// what it has learnt about its text) goes on with the document.
class HostSession {
 public:
  // A session that keeps no journal and leaves the document without its host
  // buffer, to be built again when next needed: for a command that changes
  // the whole text, whose journal would be as large as the text and then
  // some (a re-indent of every line journals two edits a line).
  enum class Mode { TakeBack, Consume };

  HostSession(const Document& document, const HostSettings& settings, Mode mode = Mode::TakeBack)
      : document_(document),
        mode_(mode),
        editor_(document.HostForCommand()),
        previous_(editor::CurrentEditor()),
        tabSize_(editor_.tabSize),
        bufferFlags_(editor_.bufferFlags),
        probe_(editor_.probe),
        unbalancedRestores_(editor_.unbalancedRestores),
        notifications_(editor_.notifications.size()) {
    editor_.tabSize = settings.style[driver::TabSizeIndex];
    editor_.bufferFlags = settings.bufferFlags;
    editor_.messages.clear();
    editor_.errors.clear();
    if (mode_ == Mode::TakeBack) editor_.StartJournal();
    editor::SetCurrentEditor(&editor_);
  }
  ~HostSession() {
    editor::SetCurrentEditor(previous_);
    if (mode_ == Mode::Consume) {
      document_.DropHost();
      return;
    }
    while (editor_.SavedDepth() > 0) editor_.RestorePosition();
    editor_.TakeBackJournal();
    editor_.tabSize = tabSize_;
    editor_.bufferFlags = bufferFlags_;
    editor_.probe = probe_;
    editor_.unbalancedRestores = unbalancedRestores_;
    editor_.notifications.resize(notifications_);
    editor_.messages.clear();
    editor_.errors.clear();
  }
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  editor::Editor& Editor() { return editor_; }

  // The whole text the command left, in the client's form.
  CommandResult WholeResult() {
    CommandResult result = Shown();
    std::string hostText = editor_.Text();
    result.cursor = Document::ClientOffsetOf(hostText, document_.Crlf(), editor_.Cursor());
    result.text = Document::ClientText(std::move(hostText), document_.Crlf());
    return result;
  }

  // The whole text the command left, in the client's form, to use, with
  // what it showed: a view of the host buffer where the forms agree.
  void UseWholeText(const ReindentedUse& use) {
    CommandResult shown = Shown();
    if (document_.Crlf()) {
      std::string text = Document::ClientText(editor_.Text(), true);
      use(shown, text);
    } else {
      use(shown, editor_.View());
    }
  }

  // The lines the command changed, with those of the cursor before (an
  // offset of the host text before) and after; the whole text for a CRLF
  // document, whose offsets the client counts otherwise.
  CommandResult Result(BufferOffset cursorBefore) {
    if (document_.Crlf()) return WholeResult();
    CommandResult result = Shown();
    const BufferOffset cursorAfter = editor_.Cursor();
    const editor::Editor::Changed& changed = editor_.JournalChanged();
    const BufferOffset grown = changed.any ? changed.grown : 0;
    // The character before the cursor too: an edit at the cursor may take
    // it in (DiffAroundCursor).
    BufferOffset begin = std::max(std::min(cursorBefore, cursorAfter) - 1, 0);
    BufferOffset end = std::max(cursorAfter, cursorBefore + grown);
    if (changed.any) {
      begin = std::min(begin, changed.begin);
      end = std::max(end, changed.end);
    }
    // Out to whole lines, in the text that lies outside the changes.
    while (begin > 0 && editor_.At(begin - 1) != '\n') --begin;
    while (end < editor_.Size() && editor_.At(end) != '\n') ++end;
    if (end < editor_.Size()) ++end;
    result.text = editor_.TextBetween(begin, end);
    result.from = static_cast<size_t>(begin);
    result.to = static_cast<size_t>(end - grown);
    result.cursor = static_cast<size_t>(cursorAfter - begin);
    return result;
  }

 private:
  // A result holding what the command showed.
  CommandResult Shown() {
    CommandResult result;
    result.messages = std::move(editor_.messages);
    result.errors = std::move(editor_.errors);
    return result;
  }

  const Document& document_;
  Mode mode_;
  editor::Editor& editor_;
  editor::Editor* previous_;
  int32_t tabSize_;
  int16_t bufferFlags_;
  BufferOffset probe_;
  int unbalancedRestores_;
  size_t notifications_;
};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsBlank(int16_t c) {
  return c == ' ' || c == '\t';
}

// Whether the line of offset (of the document's text) lies in an off
// region; the lines up to its end decide.
bool InOffRegion(const Document& document, size_t offset) {
  if (!document.MayHoldOffRegions()) return false;
  std::string_view text = document.Text();
  const size_t lineEnd = text.find('\n', std::min(offset, text.size()));
  if (lineEnd != std::string_view::npos) text = text.substr(0, lineEnd);
  return driver::InOffRegion(driver::FindOffRegions(text), HostLineOf(document, offset));
}

}  // namespace

CommandResult RunCommand(const Document& document, size_t offset, driver::Module::Entry entry,
                         const HostSettings& settings) {
  HostSession host(document, settings);
  BufferOffset cursor = document.HostOffsetOf(offset);
  host.Editor().SetCursor(cursor);
  entry();
  return host.Result(cursor);
}

CommandResult RunCommandKeepingRegions(const Document& document, size_t offset,
                                       const std::string& name, driver::Module::Entry entry,
                                       const RegionEntries& regionEntries,
                                       const HostSettings& settings) {
  const std::string command = Lower(name);
  const char key = command == "orx_docindent"    ? '\t'
                   : command == "orx_docnewline" ? '\n'
                   : command == "orx_copen"      ? '{'
                   : command == "orx_cclose"     ? '}'
                                                 : '\0';
  const bool wholeFunction = command == "orx_indentfunction" && regionEntries.startOfDefun &&
                             regionEntries.endOfDefun && regionEntries.reindentLines;
  if (key == '\0' && !wholeFunction) return RunCommand(document, offset, entry, settings);
  const std::vector<driver::LineRange> regions = document.MayHoldOffRegions()
                                                     ? driver::FindOffRegions(document.Text())
                                                     : std::vector<driver::LineRange>{};
  if (regions.empty()) return RunCommand(document, offset, entry, settings);
  if (key != '\0') {
    if (!driver::InOffRegion(regions, HostLineOf(document, offset)))
      return RunCommand(document, offset, entry, settings);
    HostSession host(document, settings);
    const BufferOffset cursor = document.HostOffsetOf(offset);
    host.Editor().SetCursor(cursor);
    driver::TypeInOffRegion(host.Editor(), key);
    return host.Result(cursor);
  }
  HostSession host(document, settings);
  editor::Editor& editor = host.Editor();
  const BufferOffset cursor = document.HostOffsetOf(offset);
  editor.SetCursor(cursor);
  // The function's lines as ORX_IndentFunction takes them: from its start
  // up to the line of its closing brace.
  editor.SavePosition();
  regionEntries.startOfDefun();
  const BufferOffset start = editor.Cursor();
  regionEntries.endOfDefun();
  const BufferOffset end = editor.Cursor();
  editor.RestorePosition();
  if (end <= start) return host.Result(cursor);  // no end: nothing to re-indent
  int32_t firstLine = 0, lastLine = 0, column = 0;
  editor.LineAndColumnOf(start, &firstLine, &column);
  editor.LineAndColumnOf(end - 1, &lastLine, &column);
  const bool meetsRegion =
      std::any_of(regions.begin(), regions.end(), [&](const driver::LineRange& region) {
        return region.first <= lastLine && region.last >= firstLine;
      });
  if (!meetsRegion) {
    entry();
    return host.Result(cursor);
  }
  editor.SavePosition();
  driver::ReindentOutsideOffRegions(editor, regionEntries.reindentLines, {{firstLine, lastLine}},
                                    regions, settings.style);
  editor.RestorePosition();
  return host.Result(cursor);
}

std::optional<CommandResult> RunTyped(const Document& document, size_t offset, char typed,
                                      driver::Module::Entry entry, const HostSettings& settings) {
  HostSettings reindenting = settings;
  reindenting.bufferFlags = static_cast<int16_t>(settings.bufferFlags | BufferFlagReindent);
  HostSession host(document, reindenting);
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
  if (InOffRegion(document, offset))
    driver::TypeInOffRegion(editor, typed);
  else
    entry();
  return host.Result(cursor);
}

std::vector<TextEdit> ResultEdits(const Document& document, const CommandResult& result) {
  std::string_view before = document.Text();
  before = before.substr(result.from, std::min(result.to, before.size()) - result.from);
  std::vector<TextEdit> edits = DiffText(before, result.text);
  for (TextEdit& edit : edits) {
    edit.start += result.from;
    edit.end += result.from;
  }
  return edits;
}

std::vector<TextEdit> EditsAroundCursor(const Document& document, size_t cursor,
                                        const CommandResult& result) {
  // The result stands for a stretch of the document around the cursor.
  std::string_view before = document.Text();
  before = before.substr(result.from, std::min(result.to, before.size()) - result.from);
  std::vector<TextEdit> edits =
      DiffAroundCursor(before, cursor - result.from, result.text, result.cursor);
  for (TextEdit& edit : edits) {
    edit.start += result.from;
    edit.end += result.from;
  }
  return edits;
}

std::string WholeText(const Document& document, const CommandResult& result) {
  const std::string& before = document.Text();
  const size_t to = std::min(result.to, before.size());
  return before.substr(0, result.from) + result.text + before.substr(to);
}

CommandResult Reindent(const Document& document, const std::vector<driver::LineRange>& ranges,
                       driver::Module::LinesEntry reindentLines, const HostSettings& settings) {
  HostSession host(document, settings, HostSession::Mode::Consume);
  driver::ReindentOutsideOffRegions(host.Editor(), reindentLines, ranges,
                                    driver::FindOffRegions(document.Text()), settings.style);
  return host.WholeResult();
}

void Reindent(const Document& document, const std::vector<driver::LineRange>& ranges,
              driver::Module::LinesEntry reindentLines, const HostSettings& settings,
              const ReindentedUse& use) {
  HostSession host(document, settings, HostSession::Mode::Consume);
  driver::ReindentOutsideOffRegions(host.Editor(), reindentLines, ranges,
                                    driver::FindOffRegions(document.Text()), settings.style);
  host.UseWholeText(use);
}

std::vector<std::string> Coalesced(const std::vector<std::string>& shown) {
  std::unordered_map<std::string_view, size_t> place;
  std::vector<size_t> counts;
  std::vector<std::string> texts;
  for (const std::string& text : shown) {
    auto [at, added] = place.try_emplace(text, texts.size());
    if (added) {
      texts.push_back(text);
      counts.push_back(0);
    }
    ++counts[at->second];
  }
  for (size_t i = 0; i < texts.size(); ++i)
    if (counts[i] > 1) texts[i] += " (" + std::to_string(counts[i]) + " times)";
  return texts;
}

int32_t HostLineOf(const Document& document, size_t offset) {
  // Folding "\r\n" keeps every '\n'.
  return 1 + static_cast<int32_t>(document.Lines().LineOf(offset));
}

}  // namespace ornix::lsp
