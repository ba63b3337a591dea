// One keystroke at the end of a long function: Return (ORX_DoCNewline) at
// the end of the last statement of a body of 1,000, 5,000 and 20,000 lines,
// which re-indents the new line from the function's start. With
// ORNIX_BENCH_DUMP set to a folder, each generated file is also written
// there (keystroke_<lines>.c) so that bench/keystroke.sh can time another
// editor on the same text.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "buffer/primitives.h"
#include "config/settings.h"
#include "editor/editor.h"
#include "host/commands/commands.h"

namespace ornix {
namespace {

constexpr int BodyPattern = 12;

// Body lines of the kinds a function holds: declarations, blocks opened and
// closed, a loop with a one-line body, comments and strings with brackets.
std::string BodyLine(int i) {
  const std::string n = std::to_string(i);
  switch (i % BodyPattern) {
    case 0:
      return "\tint v" + n + " = helper(argc) * " + n + ";\n";
    case 1:
      return "\tif (v" + std::to_string(i - 1) + " > 3) {\n";
    case 2:
      return "\t\ttotal += v" + std::to_string(i - 2) + ";\n";
    case 3:
      return "\t} else {\n";
    case 4:
      return "\t\ttotal -= 1;\n";
    case 5:
      return "\t}\n";
    case 6:
      return "\t/* a note about (" + n + ") and [its] {braces} */\n";
    case 7:
      return "\tfor (i = 0; i < argc; i++)\n";
    case 8:
      return "\t\ttotal += (int)strlen(argv[i]);\n";
    case 9:
      return "\tprintf(\"%d: %s\\n\", total, \"x{y}(\");\n";
    case 10:
      return "\ttable[" + n + " % 8] = (total << 2) |\n";
    default:
      return "\t\t(total >> 3);\n";
  }
}

// A file whose second function has a body of `lines` lines, the last of
// them LastLine.
constexpr const char* LastLine = "\ttotal = total + 1;\n";

std::string GeneratedFile(int lines) {
  std::string text =
      "/* generated */\n#include <stdio.h>\n#include <string.h>\n\nstatic int table[8];\n\n"
      "static int helper(int a)\n{\n\treturn a + 1;\n}\n\nvoid\nbig_function(int argc, char "
      "**argv)\n{\n\tint total = 0, i;\n";
  int written = 2;  // the first and the last line
  // Whole groups, so that every block opened is closed again.
  for (int group = 1; written + BodyPattern <= lines; ++group, written += BodyPattern)
    for (int k = 0; k < BodyPattern; ++k) text += BodyLine(group * BodyPattern + k);
  for (; written < lines; ++written)
    text += "\ttotal = total * 3 + " + std::to_string(written) + ";\n";
  text += LastLine;
  text += "}\n";
  return text;
}

void Dump(int lines, const std::string& text) {
  const char* folder = std::getenv("ORNIX_BENCH_DUMP");
  if (folder == nullptr || *folder == '\0') return;
  std::ofstream(std::string(folder) + "/keystroke_" + std::to_string(lines) + ".c") << text;
}

void BM_NewlineAtFunctionEnd(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string text = GeneratedFile(lines);
  Dump(lines, text);
  indentSettings = IndentSettings{};
  indentSettings.TabSize = 8;
  FillIndentRun();
  editor::Editor editor(text);
  editor.tabSize = indentSettings.TabSize;
  editor::SetCurrentEditor(&editor);
  const std::string lastLine = LastLine;
  const auto end = static_cast<BufferOffset>(text.rfind(lastLine) + lastLine.size() - 1);
  for (auto _ : state) {
    editor.SetCursor(end);
    ORX_DOCNEWLINE();
    state.PauseTiming();
    // The new line and its indentation go again; the line above is
    // already where the command puts it.
    editor.SetCursor(end);
    editor.Delete(editor.Size() - static_cast<BufferOffset>(text.size()));
    state.ResumeTiming();
  }
  if (editor.Text() != text) state.SkipWithError("the keystroke changed more than its new line");
  editor::SetCurrentEditor(nullptr);
  state.counters["lines"] = lines;
}
BENCHMARK(BM_NewlineAtFunctionEnd)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ornix
