// ornix indent: re-indent whole C files, line by line, through the module's
// own Tab command with the cursor at each line's start.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/module.h"
#include "cli/source_file.h"
#include "cli/subcommands.h"

namespace ornix::cli {
namespace {

constexpr const char* IndentCommand = "ORX_DoCIndent";

bool IsBlank(int16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Re-indents every line that holds a non-blank character, first to last.
void IndentBuffer(editor::Editor& editor, Module::Entry indent) {
  editor::SetCurrentEditor(&editor);
  BufferOffset lineStart = 0;
  while (lineStart <= editor.Size()) {
    BufferOffset end = lineStart;
    bool hasCode = false;
    for (; end < editor.Size() && editor.At(end) != '\n'; ++end) hasCode = hasCode || !IsBlank(editor.At(end));
    if (hasCode) {
      editor.SetCursor(lineStart);
      indent();
      // Only this line's leading blanks changed: find its end again.
      end = lineStart;
      while (end < editor.Size() && editor.At(end) != '\n') ++end;
    }
    if (end >= editor.Size()) break;
    lineStart = end + 1;
  }
  editor::SetCurrentEditor(nullptr);
}

}  // namespace

int RunIndent(int argc, char** argv) {
  CLI::App app{"Re-indent C files", "ornix indent"};
  bool inPlace = false, check = false;
  std::vector<std::string> files;
  auto* inPlaceFlag = app.add_flag("-i,--in-place", inPlace, "rewrite changed files in place");
  app.add_flag("--check", check, "name the files that would change; exit 1 when any would")
      ->excludes(inPlaceFlag);
  app.add_option("files", files, "C files, or - for standard input")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    std::cout << app.help();
    return ExitDone;
  } catch (const CLI::ParseError& parseError) {
    return Fail(std::string("indent: ") + parseError.what());
  }
  if (!inPlace && !check && files.size() != 1)
    return Fail("indent: printing takes exactly one FILE (use -i or --check for several)");
  if (inPlace)
    for (const std::string& file : files)
      if (file == "-") return Fail("indent: -i cannot rewrite standard input");

  editor::Editor registrar;
  std::string error;
  auto module = Module::Load(registrar, &error);
  if (!module) return Fail(error);
  Module::Entry indent = module->Find(IndentCommand);
  if (indent == nullptr) return Fail(std::string("the module serves no ") + IndentCommand);
  int tabSize = module->ReadTabSize();

  bool failed = false, wouldChange = false;
  for (const std::string& path : files) {
    SourceFile source;
    if (!ReadSource(path, &source, &error)) {
      Fail(error);
      failed = true;
      continue;
    }
    editor::Editor editor(source.text);
    editor.tabSize = tabSize;
    IndentBuffer(editor, indent);
    std::string result = editor.Text();
    bool changed = result != source.text;
    if (!inPlace && !check) {
      std::cout << DiskText(result, source.crlf);
      continue;
    }
    if (!changed) continue;
    wouldChange = true;
    if (check) {
      std::cout << (path == "-" ? "<stdin>" : path) << "\n";
      continue;
    }
    if (!ReplaceFileAtomically(path, DiskText(result, source.crlf), &error)) {
      Fail(error);
      failed = true;
    }
  }
  std::cout.flush();
  if (failed) return ExitError;
  return check && wouldChange ? ExitWouldChange : ExitDone;
}

}  // namespace ornix::cli
