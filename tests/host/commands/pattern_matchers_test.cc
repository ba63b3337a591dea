// Every looking-at matcher the module makes, checked against the host's own
// search at every offset of the tests' texts: the sample, the command
// fuzzer's seeds and a few texts with ends, NULs and line starts of their
// own. This program links the whole module, so every matcher is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "buffer/pattern_matcher.h"
#include "buffer/primitives.h"
#include "scan/function_start.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_dir.h"

namespace ornix {
namespace {

constexpr int32_t Untouched = -77;

std::vector<std::string> TestTexts() {
  const std::string source(ORNIX_SOURCE_DIR);
  std::vector<std::string> texts = {
      testing::ReadFileText(source + "/samples/sample.c"),
      "else\nelse x;\n}else\n\telse{\ndo\ndo{ while(x) while\n",
      "lab: x::y\ncase 'a': default :\ncase(1):\n# define A\n  #if\n// c\n/* c */\n",
      "int f(a, b)\nint a;\n{\n  x = g(\"(\");\n}\n*x*/\nf(\n",
      std::string("a\0b\0\n\0else\0", 12),
      "}",
      "",
  };
  std::vector<std::filesystem::path> seeds;
  for (const auto& entry :
       std::filesystem::directory_iterator(source + "/tests/fuzz/seeds/commands_fuzz"))
    seeds.push_back(entry.path());
  std::sort(seeds.begin(), seeds.end());
  for (const auto& seed : seeds) texts.push_back(testing::ReadFileText(seed.string()));
  return texts;
}

class PatternMatchers : public testing::HostFixture {};

TEST_F(PatternMatchers, TheModulesOwnAreCompiled) {
  // The module's matchers are constants, made when it is loaded.
  ASSERT_FALSE(ornix::PatternMatchers().empty());
  bool functionStart = false;
  for (const PatternMatcher* matcher : ornix::PatternMatchers()) {
    SCOPED_TRACE(matcher->Pattern());
    EXPECT_TRUE(matcher->Compiled());
    if (std::string(matcher->Pattern()) == FunctionStartPattern) functionStart = true;
  }
  EXPECT_TRUE(functionStart);
}

TEST_F(PatternMatchers, AnswerAsTheHostsSearchEverywhere) {
  const std::vector<std::string> texts = TestTexts();
  // Each matcher must meet texts where it matches, not only where it does not.
  std::vector<size_t> matches(ornix::PatternMatchers().size());
  for (size_t t = 0; t < texts.size(); ++t) {
    SCOPED_TRACE("text " + std::to_string(t));
    // No marker: the texts hold every byte.
    editor = editor::Editor(texts[t]);
    for (size_t m = 0; m < matches.size(); ++m) {
      const PatternMatcher* matcher = ornix::PatternMatchers()[m];
      SCOPED_TRACE(matcher->Pattern());
      for (BufferOffset offset = 0; offset <= editor.Size(); ++offset) {
        editor.SetCursor(offset);
        int32_t record[4] = {Untouched, 0, 0, 0};
        const bool found =
            editor.Search(matcher->Pattern(), SearchRegular | SearchForward, record) != 0;
        const bool here = found && editor.Cursor() == offset;
        editor.SetCursor(offset);
        LastMatch = {Untouched, Untouched, Untouched, {0, 0}};
        ASSERT_EQ(matcher->BeginsHere(), here ? 1 : 0) << "at " << offset;
        ASSERT_EQ(LastMatch.length, here ? record[0] : Untouched) << "at " << offset;
        ASSERT_EQ(editor.Cursor(), offset);
        ASSERT_EQ(editor.SavedDepth(), 0u);
        matches[m] += here;
      }
    }
  }
  for (size_t m = 0; m < matches.size(); ++m) {
    SCOPED_TRACE(ornix::PatternMatchers()[m]->Pattern());
    EXPECT_GT(matches[m], 0u);
  }
}

}  // namespace
}  // namespace ornix
