#include "indent/reindent_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer/pattern_matcher.h"
#include "buffer/primitives.h"
#include "config/settings.h"
#include "indent/line_indenter.h"
#include "scan/function_start.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

const PatternMatcher FunctionStartMatcher(FunctionStartPattern);

class ReindentRunTest : public testing::HostFixture {
 protected:
  ReindentRunTest() { indentSettings = testing::DefaultSettings(); }
  ~ReindentRunTest() override { indentSettings = testing::DefaultSettings(); }
};

// What the run reads of a line whose text begins in its first column.
LineText UnindentedLine(const std::string& text, BufferOffset start) {
  LineText line;
  line.start = start;
  line.end = static_cast<BufferOffset>(std::min(text.find('\n', start), text.size()));
  line.firstNonBlank = start;
  line.first = static_cast<unsigned char>(text[start]);
  line.tabbed = false;
  line.tabsFirst = true;
  line.tabs = 0;
  line.nameLength = -1;
  return line;
}

// A line re-indented in the first column and done with is the function
// start of the lines below it exactly when the pattern matches at its
// start, and leaves the length the pattern's match has; the run tells most
// of them from the name the line indenter read.
TEST_F(ReindentRunTest, ALineDoneWithIsAFunctionStartAsThePatternHasIt) {
  struct Row {
    const char* name;
    const char* line;
  };
  const Row rows[] = {
      {"a call", "foo (x);"},
      {"a name and a parenthesis", "f(x)"},
      {"a type", "int x;"},
      {"a label", "out:"},
      {"a double colon", "a::b();"},
      {"a name alone", "foo"},
      {"a name at the end of the text", "foo"},
      {"a name then a brace", "foo{x} y"},
      {"a name, a brace and a colon", "a{:"},
      {"a name then a wider character", "foo\xc3\xa9 x;"},
      {"a name then a carriage return", "foo\r"},
      {"a brace", "{"},
      {"an assignment", "x = 1;"},
      {"a digit first", "1abc;"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const bool atEnd = std::string(row.name).find("end of the text") != std::string::npos;
    const std::string text = std::string("x;\n") + row.line + (atEnd ? "" : "\nnext;\n");
    Load(text);
    constexpr BufferOffset LineStart = 3;
    // What the pattern gives at the line's start, in the text as it is.
    HostSetPosition(LineStart);
    LastMatch.length = -7;
    const bool matches = FunctionStartMatcher.BeginsHere() != 0;
    const int32_t expectedLength = LastMatch.length;

    ReindentRun run;
    const LineText line = UnindentedLine(text, LineStart);
    run.BeginLine(LineStart, &line);
    HostSetPosition(LineStart);
    IndentCurrentLine(&run);
    ASSERT_EQ(Text(), text) << "the line stays in the first column";
    LastMatch.length = -7;
    run.EndLine(LineStart);
    EXPECT_EQ(LastMatch.length, expectedLength);

    const BufferOffset below = line.end + 1;
    run.BeginLine(below);
    BufferOffset functionStart = NoOffset;
    ASSERT_TRUE(run.FunctionStartFor(below, &functionStart));
    EXPECT_EQ(functionStart, matches ? LineStart : 0);
  }
}

}  // namespace
}  // namespace ornix
