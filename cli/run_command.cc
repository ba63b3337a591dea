// ornix run: load a file into the stand-in editor, put the cursor somewhere,
// run steps (commands, typing, cursor moves) and print the result.
#include <CLI/CLI.hpp>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/failure.h"
#include "cli/number_pairs.h"
#include "cli/parse_options.h"
#include "cli/standard_output.h"
#include "cli/style_options.h"
#include "cli/subcommands.h"
#include "driver/module.h"
#include "driver/reindent.h"
#include "driver/source_file.h"
#include "driver/style_resolver.h"

namespace ornix::cli {
namespace {

// ParseStep compares these with the start of an argument. An argument with neither prefix is taken
// whole as a command name.
constexpr std::string_view TypePrefix = "type:";
constexpr std::string_view GotoPrefix = "goto:";

// One step argument after parsing; kind decides which other fields count. Command uses text and
// entry, Type uses text, and Goto uses either line and column or, while line is 0, offset.
struct Step {
  enum Kind { Command, Type, Goto } kind;
  std::string text;  // command name or bytes to type
  BufferOffset offset = NoOffset;
  int32_t line = 0, column = 0;  // goto:LINE:COL when line > 0
  // Stays null through parsing, because names can be looked up only once the module is loaded.
  // RunRun fills it for Command steps before the first step runs.
  driver::Module::Entry entry = nullptr;
};

bool DecodeTyping(std::string_view text, std::string* out, std::string* error) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out->push_back(text[i]);
      continue;
    }
    if (i + 1 == text.size()) {
      *error = "a lone backslash ends it";
      return false;
    }
    // Moving i here consumes the escaped character, so it can't start an escape of its own. The
    // four characters a\\n therefore give a, one backslash and n, not a line break.
    char next = text[++i];
    if (next == 'n')
      out->push_back('\n');
    else if (next == 't')
      out->push_back('\t');
    else if (next == '\\')
      out->push_back('\\');
    else {
      *error = std::string("unknown escape '\\") + next + "'";
      return false;
    }
  }
  return true;
}

// Fills step from one argument; false leaves a complete message in error. A command name is
// accepted here unchecked, and RunRun refuses an unknown one after the module is loaded.
bool ParseStep(const std::string& arg, Step* step, std::string* error) {
  std::string_view view = arg;
  if (view.substr(0, TypePrefix.size()) == TypePrefix) {
    step->kind = Step::Type;
    std::string why;
    if (!DecodeTyping(view.substr(TypePrefix.size()), &step->text, &why)) {
      *error = "run: bad step '" + arg + "': " + why;
      return false;
    }
    return true;
  }
  if (view.substr(0, GotoPrefix.size()) == GotoPrefix) {
    step->kind = Step::Goto;
    std::string_view where = view.substr(GotoPrefix.size());
    int64_t offset;
    // The plain number is tried before LINE:COL. It is parsed into 64 bits so that the INT32_MAX
    // test comes before the narrowing cast: 3000000000 is turned away here instead of wrapping to
    // a negative offset.
    if (ParseDecimal(where, MaxNumberDigits, &offset) && offset <= INT32_MAX) {
      step->offset = static_cast<BufferOffset>(offset);
      return true;
    }
    if (ParseLineColumn(where, &step->line, &step->column)) return true;
    *error = "run: bad step '" + arg + "': expected goto:OFFSET or goto:LINE:COL";
    return false;
  }
  step->kind = Step::Command;
  step->text = arg;
  return true;
}

// Moves the cursor to an offset or a line and column; false when outside.
bool MoveTo(editor::Editor& editor, const Step& step) {
  BufferOffset target = step.line > 0 ? editor.OffsetOf(step.line, step.column) : step.offset;
  // An offset equal to the size is allowed: it is the position just after the last character, so a
  // 10-byte text takes 0 to 10.
  if (target < 0 || target > editor.Size()) return false;
  editor.SetCursor(target);
  return true;
}

// Builds the --json object. The text passes through DiskText with the file's line-break kind,
// while the cursor's offset, line and column are those of the editor's own text.
nlohmann::ordered_json Report(const editor::Editor& editor, bool crlf) {
  int32_t line = 0, column = 0;
  editor.LineAndColumnOf(editor.Cursor(), &line, &column);
  nlohmann::ordered_json report;
  report["text"] = driver::DiskText(editor.Text(), crlf);
  report["cursor"] = {{"offset", editor.Cursor()}, {"line", line}, {"column", column}};
  report["messages"] = editor.messages;
  report["errors"] = editor.errors;
  return report;
}

}  // namespace

// Checks as much as it can before it runs anything: options, step syntax, style, source file,
// module, command names and start position, in that order. The result is printed after the last
// step, so a run that fails on the way prints no text.
int RunRun(int argc, char** argv) {
  CLI::App app{"Run commands at a cursor", "ornix run"};
  bool json = false;
  std::optional<std::string> at;
  std::optional<int64_t> offset;
  int flags = BufferFlagReindent;
  std::string path;
  std::vector<std::string> stepArgs;
  app.add_flag("--json", json, "print one JSON object");
  auto* atOption = app.add_option("--at", at, "start at LINE:COL");
  app.add_option("--offset", offset, "start at byte offset N")->excludes(atOption);
  app.add_option("--flags", flags, "the buffer flag word (default 8)");
  StyleFlags styleFlags;
  AddStyleOptions(app, &styleFlags, true);
  app.add_option("file", path, "the file, or - for standard input")->required();
  app.add_option("steps", stepArgs, "commands, type:TEXT, goto:N or goto:LINE:COL")->required();
  if (!ParseOptions(app, argc, argv, "run")) return ExitDone;
  // flags is read as an int and narrowed to 16 bits further down. Without this test a value such
  // as 65544 would silently become 8.
  if (flags < INT16_MIN || flags > INT16_MAX) throw Failure("run: --flags must fit in 16 bits");

  // Sized up front so that steps[i] belongs to stepArgs[i]; the failure message of a goto step
  // relies on the shared index.
  std::vector<Step> steps(stepArgs.size());
  std::string error;
  for (size_t i = 0; i < stepArgs.size(); ++i)
    if (!ParseStep(stepArgs[i], &steps[i], &error)) throw Failure(error);
  CheckAssumeFilename(styleFlags, "run", {path});
  driver::StyleResolver resolver;
  PrepareResolver(styleFlags, &resolver);
  driver::ResolvedStyle style;
  if (!resolver.ResolveSource(path, styleFlags.assumeFilename, &style, &error))
    throw Failure(error);

  driver::SourceFile source;
  if (!driver::ReadSource(path, &source, &error)) throw Failure(error);

  editor::Editor editor(source.text);
  auto module = driver::Module::Load(editor, &error);
  if (!module) throw Failure(error);
  editor.registered.clear();
  // All command names are looked up before any step runs, so a misspelt last step fails before the
  // first one has touched the text.
  for (Step& step : steps) {
    if (step.kind != Step::Command) continue;
    if (driver::SameCommandName(step.text, driver::ConfigureCommandName))
      throw Failure("run: " + step.text + " is not available here (use 'ornix configure')");
    step.entry = module->Find(step.text);
    if (step.entry == nullptr)
      throw Failure("run: unknown command '" + step.text + "' (see 'ornix commands')");
  }
  // Needs the loaded module for its settings entry point, and comes before the steps so that they
  // run with the resolved style.
  if (!driver::UseStyle(module->FindSetSettings(), style.values, &editor))
    throw Failure("the module serves no OrnixSetSettings");
  editor.bufferFlags = static_cast<int16_t>(flags);

  // With neither option given, line stays 0 and offset 0, so the cursor starts at the beginning of
  // the text. The parser lets --offset and --at exclude each other, so at most one of them changes
  // this.
  Step start{Step::Goto, {}, 0};
  if (offset) {
    if (*offset < 0 || *offset > editor.Size())
      throw Failure("run: offset " + std::to_string(*offset) + " is outside the text (0.." +
                    std::to_string(editor.Size()) + ")");
    start.offset = static_cast<BufferOffset>(*offset);
  } else if (at) {
    if (!ParseLineColumn(*at, &start.line, &start.column))
      throw Failure("run: bad --at '" + *at + "': expected LINE:COL");
  }
  // Offset 0 and an --offset checked above are both inside the text, so a failure here can come
  // only from --at, and at holds a value.
  if (!MoveTo(editor, start)) throw Failure("run: --at " + *at + " is outside the text");

  // Neither a command's entry nor the typing call is passed an editor, so the one to work on is
  // set here for the whole loop.
  editor::SetCurrentEditor(&editor);
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    switch (step.kind) {
      case Step::Command:
        step.entry();
        break;
      case Step::Type:
        // Goes through unsigned char so that bytes from 0x80 up stay positive: 0xE9 arrives as
        // 233, where a signed char would give -23.
        for (char c : step.text) TOLMAR_28(static_cast<int16_t>(static_cast<unsigned char>(c)));
        break;
      case Step::Goto:
        if (!MoveTo(editor, step))
          throw Failure("run: step '" + stepArgs[i] + "' is outside the text");
        break;
    }
  }
  editor::SetCurrentEditor(nullptr);

  if (json) {
    // dump throws by default on text that isn't valid UTF-8, and a source file may hold any bytes.
    // The replace handler puts U+FFFD in their place; the indent of -1 keeps the object on one
    // line.
    WriteStandardOutput(
        Report(editor, source.crlf).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
        "\n");
    return ExitDone;
  }
  WriteStandardOutput(driver::DiskText(editor.Text(), source.crlf));
  // Without --json the messages go to standard error, which leaves standard output holding the
  // text alone.
  for (const std::string& message : editor.messages) std::cerr << message << "\n";
  for (const std::string& message : editor.errors) std::cerr << message << "\n";
  return ExitDone;
}

}  // namespace ornix::cli
