// The navigation commands over large generated functions: moving over one
// 5,000-line block, and finding the innermost open bracket at the end of a
// 10,000-line body (one range parse from the function's start).
#include <benchmark/benchmark.h>

#include <string>

#include "buffer/primitives.h"
#include "config/settings.h"
#include "editor/editor.h"
#include "host/commands/commands.h"

namespace ornix {
namespace {

// One statement line of each kind the scanners treat differently: calls,
// strings with escapes, character literals, comments with brackets.
std::string StatementLine(int i) {
  switch (i % 5) {
    case 0:
      return "    total = f (a[" + std::to_string(i) + "], g (b, c)) + 1;\n";
    case 1:
      return "    s = \"text (with \\\"quotes\\\") }\";  /* a } { ( */\n";
    case 2:
      return "    if (x > (y + 1)) { z = ')'; }  // ) ] }\n";
    case 3:
      return "    while (i < n) { i = i + 1;\n";
    default:
      return "    }\n";
  }
}

std::string GeneratedFunction(int lines) {
  std::string text = "/* generated */\nint\nf (int a, int n)\n{\n";
  for (int i = 0; i < lines; ++i) text += StatementLine(i);
  return text;
}

class Fixture {
 public:
  explicit Fixture(const std::string& text) : editor_(text) {
    indentSettings.TabSize = 8;
    FillIndentRun();
    editor::SetCurrentEditor(&editor_);
  }
  ~Fixture() { editor::SetCurrentEditor(nullptr); }
  editor::Editor& editor() { return editor_; }

 private:
  editor::Editor editor_;
};

void BM_ForwardCexpOverBlock(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  std::string text = GeneratedFunction(lines) + "}\n";
  Fixture fixture(text);
  const auto start = static_cast<BufferOffset>(text.find("\n{\n") + 1);
  const auto end = static_cast<BufferOffset>(text.size() - 1);
  for (auto _ : state) {
    fixture.editor().SetCursor(start);
    ORX_FORWARDCEXP();
    if (fixture.editor().Cursor() != end) state.SkipWithError("the block was not passed over");
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ForwardCexpOverBlock)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_UpLevelDeepInFunction(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  std::string text = GeneratedFunction(lines) + "    h (a, k (b, c\n";
  Fixture fixture(text);
  const auto start = static_cast<BufferOffset>(text.size() - 2);  // on the 'c'
  const auto expected = static_cast<BufferOffset>(text.rfind('('));
  for (auto _ : state) {
    fixture.editor().SetCursor(start);
    ORX_UPLEVEL();
    if (fixture.editor().Cursor() != expected) state.SkipWithError("not at the inner call");
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_UpLevelDeepInFunction)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornix
