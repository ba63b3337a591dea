// The keys with facts kept from one key to the next against the keys
// computed afresh: the same random edits and keys on two editors, one of
// which answers every question about what changed with "everything", must
// leave the same text, cursor and messages after every step.
#include "indent/key_memo.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "buffer/primitives.h"
#include "config/settings.h"
#include "host/commands/commands.h"
#include "indent/line_indenter.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

// A file of two functions, the second long, holding what the parse has to
// follow: comments, literals with brackets, a closer that does not match
// ("Looking for") and brackets nested past the stack ("Nesting too deep").
std::string Sample() {
  std::string text =
      "#include <stdio.h>\n\nstatic int helper(int a)\n{\n\treturn a + 1;\n}\n\n"
      "int\nbig(int argc, char **argv)\n{\n\tint total = 0;\n";
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(i);
    text += "\tif (argc > " + n + ") {\n\t\ttotal += helper(" + n + ");\n\t}\n";
    text += "\t/* a note (" + n + ") { */\n\tprintf(\"%d {\\n\", total); // ) ]\n";
    if (i == 10) text += "\tx = (a];\n";
    if (i == 20) text += "\ty = " + std::string(70, '(') + "0" + std::string(70, ')') + ";\n";
  }
  text += "\treturn total;\n}\n";
  return text;
}

// Bits of C that a user types.
const std::vector<std::string> Snippets = {"\n",
                                           "{",
                                           "}",
                                           "(",
                                           ")",
                                           "[",
                                           "]",
                                           "/*",
                                           "*/",
                                           "//",
                                           "\"",
                                           "'",
                                           "\\",
                                           "x",
                                           " ",
                                           "\t",
                                           "if (a)\n",
                                           "else\n",
                                           "lab:\n",
                                           "#if X\n",
                                           "case 1:\n",
                                           "int f(void)\n{\n",
                                           "} else {\n",
                                           "do\n",
                                           "while (x);\n",
                                           "foo(a,\n",
                                           "s = \"(\";\n"};

using Command = void (*)() noexcept;
const Command Keys[] = {ORX_DOCINDENT, ORX_DOCNEWLINE, ORX_COPEN, ORX_CCLOSE, ORX_INDENTFUNCTION};

struct Snapshot {
  std::string text;
  BufferOffset cursor;
  std::vector<std::string> messages;
  std::vector<std::string> errors;
  size_t savedDepth;
};

// Runs the steps of seed on editor, a snapshot after each.
std::vector<Snapshot> RunSteps(editor::Editor& editor, unsigned seed, int steps) {
  FillIndentRun();
  std::mt19937 random(seed);
  auto below = [&random](BufferOffset n) {
    return n <= 0 ? 0 : static_cast<BufferOffset>(random() % static_cast<unsigned>(n));
  };
  editor::SetCurrentEditor(&editor);
  std::vector<Snapshot> snapshots;
  for (int step = 0; step < steps; ++step) {
    // Now and then other settings, as the server switches them per document.
    indentSettings = testing::DefaultSettings();
    if (random() % 8 == 0) {
      indentSettings.IndentLevel = 2;
      indentSettings.BraceOffset = 0;
      indentSettings.TabAlwaysIndent = 1;
      indentSettings.LineCommentAlign = 0;
    }
    // Most edits near the end, where the keys of a long function go.
    const BufferOffset size = editor.Size();
    const BufferOffset at = random() % 2 ? size - below(std::min(size, 300)) : below(size + 1);
    editor.SetCursor(at);
    if (random() % 3 == 0)
      editor.Delete(1 + below(4));
    else
      editor.Insert(Snippets[random() % Snippets.size()]);
    // Then a key somewhere near, sometimes taken back as the server does.
    editor.SetCursor(std::min(editor.Size(), at + below(40)));
    const bool takeBack = random() % 4 == 0;
    if (takeBack) editor.StartJournal();
    const unsigned key = random() % 8;
    if (key < std::size(Keys))
      Keys[key]();
    else
      IndentCurrentLine();
    if (takeBack) editor.TakeBackJournal();
    snapshots.push_back(
        {editor.Text(), editor.Cursor(), editor.messages, editor.errors, editor.SavedDepth()});
  }
  editor::SetCurrentEditor(nullptr);
  return snapshots;
}

TEST(KeyMemo, KeysAfterRandomEditsAgreeWithKeysComputedAfresh) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    constexpr int Steps = 300;
    editor::Editor kept(Sample());
    editor::Editor afresh(Sample());
    afresh.changesUnknown = true;
    const std::vector<Snapshot> expected = RunSteps(afresh, seed, Steps);
    const std::vector<Snapshot> actual = RunSteps(kept, seed, Steps);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t step = 0; step < actual.size(); ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      ASSERT_EQ(actual[step].text, expected[step].text);
      ASSERT_EQ(actual[step].cursor, expected[step].cursor);
      ASSERT_EQ(actual[step].messages, expected[step].messages);
      ASSERT_EQ(actual[step].errors, expected[step].errors);
      ASSERT_EQ(actual[step].savedDepth, 0u);
    }
    // The messages show that the parse's messages were met.
    EXPECT_FALSE(expected.back().messages.empty());
  }
  indentSettings = testing::DefaultSettings();
}

// Return after Return at the end of the long function, with the new line
// taken back in between as a client does: the kept facts give every line
// what a fresh computation gives, messages included.
TEST(KeyMemo, ReturnsAtTheEndOfAFunctionShowTheParseMessagesEachTime) {
  indentSettings = testing::DefaultSettings();
  FillIndentRun();
  const std::string text = Sample();
  const auto end = static_cast<BufferOffset>(text.rfind("\treturn total;") + 14);
  std::vector<std::string> messages[2];
  for (int unknown = 0; unknown < 2; ++unknown) {
    editor::Editor editor(text);
    editor.changesUnknown = unknown != 0;
    editor::SetCurrentEditor(&editor);
    for (int key = 0; key < 3; ++key) {
      editor.SetCursor(end);
      ORX_DOCNEWLINE();
      editor.SetCursor(end);
      editor.Delete(editor.Size() - static_cast<BufferOffset>(text.size()));
    }
    EXPECT_EQ(editor.Text(), text);
    messages[unknown] = editor.messages;
    editor::SetCurrentEditor(nullptr);
  }
  EXPECT_EQ(messages[0], messages[1]);
  // Each Return's parse shows the same messages.
  ASSERT_FALSE(messages[0].empty());
  EXPECT_EQ(messages[0].size() % 3, 0u);
}

}  // namespace
}  // namespace ornix

namespace ornix {
namespace {

// A function head typed above the line before the key makes that head the
// function start: the "(" left open above it (and its messages) no longer
// count.
TEST(KeyMemo, AHeadTypedAboveTheKeysLineStartsAFunction) {
  indentSettings = testing::DefaultSettings();
  FillIndentRun();
  const std::string text =
      "int f(void)\n{\n\tx = (a];\n\ty;\n\ta;\n\tb;\n\tc;\n\td;\n\te;\n\tz;\n\tw;\n}\n";
  std::vector<std::string> results[2];
  for (int unknown = 0; unknown < 2; ++unknown) {
    editor::Editor editor(text);
    editor.changesUnknown = unknown != 0;
    editor::SetCurrentEditor(&editor);
    editor.SetCursor(static_cast<BufferOffset>(text.find("\tw;")));
    IndentCurrentLine();
    editor.SetCursor(static_cast<BufferOffset>(text.find("\ty;")));
    editor.Insert("}\nint g(void)\n{\n");
    editor.SetCursor(static_cast<BufferOffset>(editor.Text().find("w;")));
    IndentCurrentLine();
    results[unknown] = editor.messages;
    results[unknown].push_back(editor.Text());
    editor::SetCurrentEditor(nullptr);
  }
  EXPECT_EQ(results[0], results[1]);
}

}  // namespace
}  // namespace ornix
