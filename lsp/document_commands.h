// The module's commands run on a document's host buffer, every edit taken
// back after, the document itself untouched: the result is the text they
// leave, in the client's form, with the cursor and what they showed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/module.h"
#include "driver/reindent.h"
#include "driver/style.h"
#include "lsp/document.h"
#include "lsp/text_diff.h"

namespace ornix::lsp {

struct CommandResult {
  // The document's text afterwards, as the client has it, from `from` to
  // `to` of the text before (whole lines): the rest is as it was.
  std::string text;
  size_t from = 0;
  size_t to = std::string::npos;  // npos: to the end
  size_t cursor = 0;              // an offset of text
  std::vector<std::string> messages;
  std::vector<std::string> errors;
};

// The host settings a command runs with: the document's style (its
// TabSize the editor's tab width; the module is handed its ten values
// before, driver::UseStyle) and the buffer flags.
struct HostSettings {
  driver::Style style = driver::LibraryDefaults();
  int16_t bufferFlags = BufferFlagReindent;
};

// Runs entry with the cursor at offset (of the document's text). The result
// covers the lines the command changed and those of the cursor before and
// after, so that a command on a large document copies no more of it.
CommandResult RunCommand(const Document& document, size_t offset, driver::Module::Entry entry,
                         const HostSettings& settings);

// The module's entries that a named command needs beside its own to keep
// off regions.
struct RegionEntries {
  driver::Module::Entry startOfDefun;  // ORX_StartOfDefun
  driver::Module::Entry endOfDefun;    // ORX_EndOfDefun
  driver::Module::LinesEntry reindentLines;
};

// RunCommand for the command registered as name (any letter case), as a
// host that keeps off regions runs it. With the cursor on a line of a
// region, ORX_DoCIndent, ORX_DoCNewline, ORX_COpen and ORX_CClose only type
// their key (a tab, a line break, '{', '}') as driver::TypeInOffRegion has
// it. ORX_IndentFunction over a function that holds region lines re-indents
// its other lines as formatting does, from the function's first line to the
// one of its closing brace as the module's ORX_StartOfDefun and
// ORX_EndOfDefun find them, the cursor kept in its place in the text.
// Anything else, these where no region is met, and ORX_IndentFunction when
// one of regionEntries is null, as RunCommand.
CommandResult RunCommandKeepingRegions(const Document& document, size_t offset,
                                       const std::string& name, driver::Module::Entry entry,
                                       const RegionEntries& regionEntries,
                                       const HostSettings& settings);

// The whole text after the command, as the client has it.
std::string WholeText(const Document& document, const CommandResult& result);
// The edits that make the document's text the command's (DiffText over the
// stretch the result covers).
std::vector<TextEdit> ResultEdits(const Document& document, const CommandResult& result);
// The edits that make the document's text the command's, each wholly before
// or wholly after the cursor (DiffAroundCursor); cursor is an offset of the
// document's text, the client's cursor before the command.
std::vector<TextEdit> EditsAroundCursor(const Document& document, size_t cursor,
                                        const CommandResult& result);

// Serves a character the client has already typed, the cursor (offset)
// just after it: takes the insertion back and runs entry, the command the
// host would have run for that key, with re-indenting on. For a line break
// the blanks between the new line's start and the cursor go too, so that
// the line is indented from scratch. Nothing when the text before the
// cursor does not end with the typed character (and blanks, for a line
// break). On a line of an off region (the cursor's line, the key typed)
// the key goes in as driver::TypeInOffRegion has it instead: nothing is
// re-indented. The result covers the lines the command changed, and those
// of the cursor before and after.
std::optional<CommandResult> RunTyped(const Document& document, size_t offset, char typed,
                                      driver::Module::Entry entry, const HostSettings& settings);

// Re-indents the lines in ranges (host lines, 1-based; all when empty) as
// `ornix indent` does, the lines of off regions left as they are. The
// document's host buffer goes rather than take back an edit on every line,
// and is built again on next use.
CommandResult Reindent(const Document& document, const std::vector<driver::LineRange>& ranges,
                       driver::Module::LinesEntry reindentLines, const HostSettings& settings);
// The same, handing what it showed (a result without its text) and the
// whole text it left, in the client's form, to use while the host buffer
// still holds that text: a document without CRLF is not copied.
using ReindentedUse = std::function<void(const CommandResult& shown, std::string_view after)>;
void Reindent(const Document& document, const std::vector<driver::LineRange>& ranges,
              driver::Module::LinesEntry reindentLines, const HostSettings& settings,
              const ReindentedUse& use);

// Each text of shown once, in the order first shown, with how many times
// when more than once: 'Nesting too deep: 64: (3 times)'. A deeply nested
// expression shows its message once per level on every line parsed, a
// million times for one command over a thousand levels.
std::vector<std::string> Coalesced(const std::vector<std::string>& shown);

// The 1-based host line of an offset of the document's text.
int32_t HostLineOf(const Document& document, size_t offset);

}  // namespace ornix::lsp
