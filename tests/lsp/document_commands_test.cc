/*
 * Checks the layer that runs indenting commands on a client's document and hands back the changed
 * text, the cursor and the messages. The main measure is agreement: a key the client has already
 * typed must give what the host's command gives on the text before that key. The other tests
 * compare with written-out texts, for CRLF documents, line ranges, repeated messages and regions
 * switched off by a comment. Commands run in the document's own host buffer, which is used again,
 * so many tests also check that it holds the original text afterwards.
 */
#include "lsp/document_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/source_file.h"
#include "host/commands/commands.h"
#include "tests/support/host_fixture.h"

namespace ornix::lsp {
namespace {

using Entry = driver::Module::Entry;

// The cursor may equal the text's size, which puts the marker at the end.
std::string WithMarker(std::string text, size_t cursor) {
  text.insert(text.begin() + static_cast<std::ptrdiff_t>(cursor), '@');
  return text;
}

// Removes the first '@' and returns its offset, which is then the cursor's offset in the cleaned
// text: "x@;" becomes "x;" and gives 1. The text must hold a marker, as erase throws when find
// returns npos.
size_t TakeMarker(std::string* text) {
  size_t at = text->find('@');
  text->erase(at, 1);
  return at;
}

// Runs a command in two ways that can be compared: HostRun on the fixture's editor with the text
// before the key, Typed through a Document with the text after it. Both return the text with the
// cursor marked, so one string comparison covers text and cursor.
class DocumentCommands : public testing::HostFixture {
 protected:
  // What the host gives for the key: the command run on the text before
  // the client typed anything.
  std::string HostRun(std::string marked, Entry entry) {
    // The marker is taken out before loading, so the cursor has to be set by hand afterwards.
    BufferOffset cursor = static_cast<BufferOffset>(TakeMarker(&marked));
    Load(marked, '\0');
    editor.SetCursor(cursor);
    entry();
    return Marked();
  }

  // RunTyped on the text as the client has it, after its typing.
  std::optional<std::string> Typed(std::string marked, char typed, Entry entry,
                                   HostSettings settings = {}) {
    // Has to come before the Document is built, or the marker would be part of the client's text.
    size_t cursor = TakeMarker(&marked);
    Document document(marked, 1);
    std::optional<CommandResult> result = RunTyped(document, cursor, typed, entry, settings);
    // Every edit the command made was taken back.
    EXPECT_TRUE(document.Host().HoldsText(driver::FromDiskText(marked).text));
    EXPECT_EQ(document.Host().SavedDepth(), 0u);
    // Returns only after the checks above, so a key that RunTyped declines must leave the host
    // buffer unchanged as well.
    if (!result) return std::nullopt;
    messages = result->messages;
    // The result covers a stretch of the document that starts at from, and its cursor counts from
    // there; WholeText puts the rest of the document around it.
    return WithMarker(WholeText(document, *result), result->from + result->cursor);
  }

  std::vector<std::string> messages;
};

// The expected text comes from HostRun, so these rows hold no columns of their own. In the rows
// where the client added indentation after its line break, those blanks must not affect the
// result.
TEST_F(DocumentCommands, TypedKeyGivesWhatTheHostGives) {
  struct Case {
    const char* name;
    // Must differ from typed only by what the client added: the key and, after a line break, the
    // client's own blanks.
    const char* untyped;  // '@' marks the cursor before the key
    const char* typed;    // the client's text after it
    char key;
    Entry entry;
  } cases[] = {
      {"return at the end of a statement", "f()\n{\n    x = 1;@\n}\n", "f()\n{\n    x = 1;\n@\n}\n",
       '\n', ORX_DOCNEWLINE},
      {"return after the client's own indentation", "f()\n{\n    x = 1;@\n}\n",
       "f()\n{\n    x = 1;\n\t\t    @\n}\n", '\n', ORX_DOCNEWLINE},
      {"return in the middle of a line", "f()\n{\n    a();@ b();\n}\n",
       "f()\n{\n    a();\n  @ b();\n}\n", '\n', ORX_DOCNEWLINE},
      {"return after a case label re-indents it", "f()\n{\n    switch (x) {\n    case 1:@\n",
       "f()\n{\n    switch (x) {\n    case 1:\n        @\n", '\n', ORX_DOCNEWLINE},
      {"open brace on its own line", "f()\n{\n    if (x)\n@\n}\n", "f()\n{\n    if (x)\n{@\n}\n",
       '{', ORX_COPEN},
      {"close brace", "f()\n{\n    if (x) {\n        y();\n        @\n}\n",
       "f()\n{\n    if (x) {\n        y();\n        }@\n}\n", '}', ORX_CCLOSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> got = Typed(c.typed, c.key, c.entry);
    // Stops this test before the empty optional is dereferenced.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, HostRun(c.untyped, c.entry));
  }
}

// A typed key's result covers the lines around the cursor only, and the
// document's own host buffer is used again key after key: each result is
// what the host gives on the text before the key, and its edits are those
// of the whole texts.
TEST_F(DocumentCommands, TypedKeysTakeTheirEditsBack) {
  // Forty lines make the text long enough to tell a result around the cursor from one of the whole
  // text. The unmatched brackets are inside comments, where they must not count.
  std::string text = "int f(int x)\n{\n";
  for (int i = 0; i < 40; ++i) text += "    x += " + std::to_string(i) + "; /* (] */\n";
  text += "    if (x) {\n        x = 0;";
  // One document for all keys, so edits left behind by one key would spoil the next.
  Document document(text, 1);
  struct Key {
    const char* typed;  // what the client adds at the end, the cursor after it
    char key;
    // Differs from the length of typed for "    }": the four spaces were there before the brace,
    // so only 1 byte is taken back. For "\n\t\t" the tabs are the client's indentation after the
    // line break, so all 3 are.
    size_t untyped;  // the bytes of it that RunTyped takes back
    Entry entry;
  } keys[] = {
      {"\n", '\n', 1, ORX_DOCNEWLINE},     {"    }", '}', 1, ORX_CCLOSE},
      {"\n\t\t", '\n', 3, ORX_DOCNEWLINE}, {"{", '{', 1, ORX_COPEN},
      {"\n", '\n', 1, ORX_DOCNEWLINE},
  };
  for (const Key& key : keys) {
    SCOPED_TRACE(key.typed);
    // The key goes in as a client's edit would, by position at the end of the text, so the
    // document's line table is exercised too.
    const Position end = document.Lines().PositionOf(document.Text().size(), Encoding::Utf8);
    document.Replace(end, end, key.typed, Encoding::Utf8);
    const std::string typed = document.Text();
    const size_t cursor = typed.size();
    std::optional<CommandResult> result =
        RunTyped(document, cursor, key.key, key.entry, HostSettings{});
    ASSERT_TRUE(result.has_value());
    EXPECT_GT(result->from, typed.size() / 2);  // not the whole text
    EXPECT_TRUE(document.Host().HoldsText(typed));
    const std::string after = WholeText(document, *result);
    const size_t cursorAfter = result->from + result->cursor;
    // The host starts from the text without the bytes that RunTyped takes back, with the cursor at
    // its end.
    EXPECT_EQ(WithMarker(after, cursorAfter),
              HostRun(WithMarker(typed.substr(0, cursor - key.untyped), cursor - key.untyped),
                      key.entry));
    // Edits worked out from the partial result must be the same as those from a diff of the two
    // whole texts.
    std::vector<TextEdit> edits = EditsAroundCursor(document, cursor, *result);
    EXPECT_EQ(edits, DiffAroundCursor(typed, cursor, after, cursorAfter));
    // The client applies the edits, last first: the next key comes on top.
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
      // The offsets refer to the text before any of these edits. Replacing from the back leaves
      // the offsets of the earlier edits valid; from the front, each replacement could shift the
      // ones after it.
      document.Replace(document.Lines().PositionOf(edit->start, Encoding::Utf8),
                       document.Lines().PositionOf(edit->end, Encoding::Utf8), edit->newText,
                       Encoding::Utf8);
    }
    // Stops here on a mismatch, because the next key is typed on top of this text.
    ASSERT_EQ(document.Text(), after);
  }
}

TEST_F(DocumentCommands, ReturnIndentsTheNewLine) {
  EXPECT_EQ(Typed("f()\n{\n    x = 1;\n@\n}\n", '\n', ORX_DOCNEWLINE),
            "f()\n{\n    x = 1;\n    @\n}\n");
}

TEST_F(DocumentCommands, CrlfDocumentKeepsItsLineBreaks) {
  std::optional<std::string> got =
      Typed("f()\r\n{\r\n    x = 1;\r\n@\r\n}\r\n", '\n', ORX_DOCNEWLINE);
  EXPECT_EQ(got, "f()\r\n{\r\n    x = 1;\r\n    @\r\n}\r\n");
  // The only line break being the one just typed still counts.
  std::optional<std::string> plain = Typed("f() {\n@", '\n', ORX_DOCNEWLINE);
  // The same key in a text with bare line breaks gives the answer, which is then converted to CRLF
  // for the comparison below.
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(Typed("f() {\r\n@", '\n', ORX_DOCNEWLINE), driver::DiskText(*plain, true));
}

TEST_F(DocumentCommands, ReindentsWhateverTheClientsFlags) {
  HostSettings plain;
  // With the flags at zero the result must still be the one that ReturnIndentsTheNewLine gets from
  // the default settings.
  plain.bufferFlags = 0;
  EXPECT_EQ(Typed("f()\n{\n    x = 1;\n@\n}\n", '\n', ORX_DOCNEWLINE, plain),
            "f()\n{\n    x = 1;\n    @\n}\n");
}

// The byte before the cursor has to be the key. Here it is an 'x', then nothing at all as the
// cursor is at offset 0, then the other brace. Typed also checks that the host text is unchanged
// in these cases.
TEST_F(DocumentCommands, NothingWhenTheKeyIsNotBeforeTheCursor) {
  EXPECT_EQ(Typed("f()\n{\n    x@\n}\n", '\n', ORX_DOCNEWLINE), std::nullopt);
  EXPECT_EQ(Typed("@{", '{', ORX_COPEN), std::nullopt);
  EXPECT_EQ(Typed("f()\n{\n    x{@\n}\n", '}', ORX_CCLOSE), std::nullopt);
}

// In an off region a key is only typed: Return starts the new line where
// the one above starts, '{' and '}' stay where the client put them.
TEST_F(DocumentCommands, KeysInAnOffRegionAreOnlyTyped) {
  struct Case {
    const char* name;
    const char* typed;  // the client's text after the key, '@' the cursor
    char key;
    Entry entry;
    const char* expected;
  } cases[] = {
      {"return", "f()\n{\n// ornix off\n  x = 1;\n@\n}\n", '\n', ORX_DOCNEWLINE,
       "f()\n{\n// ornix off\n  x = 1;\n  @\n}\n"},
      {"return after the client's own indentation", "f()\n{\n// ornix off\n  x = 1;\n\t\t@\n}\n",
       '\n', ORX_DOCNEWLINE, "f()\n{\n// ornix off\n  x = 1;\n  @\n}\n"},
      {"return at the end of the off line", "f()\n{\n\t/* ornix off */\n@\n}\n", '\n',
       ORX_DOCNEWLINE, "f()\n{\n\t/* ornix off */\n\t@\n}\n"},
      {"open brace", "f()\n{\n// ornix off\n  if (x)\n{@\n}\n", '{', ORX_COPEN,
       "f()\n{\n// ornix off\n  if (x)\n{@\n}\n"},
      {"close brace", "f()\n{\n// ornix off\n  if (x) {\n  y();\n}@\n", '}', ORX_CCLOSE,
       "f()\n{\n// ornix off\n  if (x) {\n  y();\n}@\n"},
      // Past the region's end the module indents again.
      {"return after the on line", "f()\n{\n// ornix off\n  x = 1;\n/* ornix on */\n@\n}\n", '\n',
       ORX_DOCNEWLINE, "f()\n{\n// ornix off\n  x = 1;\n/* ornix on */\n    @\n}\n"},
      {"return before the off line", "f()\n{\n  x = 1;\n@\n// ornix off\n}\n", '\n', ORX_DOCNEWLINE,
       "f()\n{\n  x = 1;\n    @\n// ornix off\n}\n"},
  };
  // The new line copies the start of the line above as it is: two spaces after "  x = 1;", a tab
  // after the off line that begins with one. The client's own two tabs give way to it. The last
  // two rows lie outside the region and get column 4 again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Typed(c.typed, c.key, c.entry), c.expected);
  }
}

// A command run by name keeps regions as the keys do, and the whole-function
// re-indent leaves the region's lines; outside a region it is the module's.
TEST_F(DocumentCommands, NamedCommandsKeepOffRegions) {
  struct Case {
    const char* name;
    const char* text;  // '@' marks the cursor
    // One row spells the name in lower case, and the region must be kept for it too.
    const char* command;
    Entry entry;
    const char* expected;  // nullptr: as the module's command gives it
  } cases[] = {
      {"tab", "f()\n{\n// ornix off\n  x@;\n}\n", "ORX_DoCIndent", ORX_DOCINDENT,
       "f()\n{\n// ornix off\n  x\t@;\n}\n"},
      {"tab at the line's start", "f()\n{\n// ornix off\n@x;\n}\n", "orx_docindent", ORX_DOCINDENT,
       "f()\n{\n// ornix off\n\t@x;\n}\n"},
      {"return", "f()\n{\n/* ornix off */\n  x;@\n}\n", "ORX_DoCNewline", ORX_DOCNEWLINE,
       "f()\n{\n/* ornix off */\n  x;\n  @\n}\n"},
      {"open brace", "f()\n{\n// ornix off\n@\n}\n", "ORX_COpen", ORX_COPEN,
       "f()\n{\n// ornix off\n{@\n}\n"},
      {"close brace", "f()\n{\n// ornix off\n  @\n", "ORX_CClose", ORX_CCLOSE,
       "f()\n{\n// ornix off\n  }@\n"},
      {"the whole function",
       "f()\n{\n x;\n// ornix off\n  y  = 1;\n/* ornix on */\n z;@\n}\ng()\n{\n w;\n}\n",
       "ORX_IndentFunction", ORX_INDENTFUNCTION,
       "f()\n{\n    x;\n// ornix off\n  y  = 1;\n/* ornix on */\n    z;@\n}\ng()\n{\n w;\n}\n"},
      {"a function the region does not meet", "f()\n{\nx;@\n}\n// ornix off\ng()\n{\nw;\n}\n",
       "ORX_IndentFunction", ORX_INDENTFUNCTION, nullptr},
      {"tab outside the region", "f()\n{\n@x;\n}\n// ornix off\n", "ORX_DoCIndent", ORX_DOCINDENT,
       nullptr},
      {"another command", "f()\n{\n// ornix off\n  x@ = (1);\n}\n", "ORX_ForwardCexp",
       ORX_FORWARDCEXP, nullptr},
  };
  const RegionEntries entries = {ORX_STARTOFDEFUN, ORX_ENDOFDEFUN, OrnixReindentLines};
  // Inside a region the tab command puts in a tab at the cursor and does not re-indent. In the
  // whole-function row, x and z move to column 4, the line between the off and on comments keeps
  // its odd spacing, and the body of g() is not touched because it is another function.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    const size_t cursor = TakeMarker(&text);
    Document document(text, 1);
    CommandResult result =
        RunCommandKeepingRegions(document, cursor, c.command, c.entry, entries, {});
    EXPECT_TRUE(document.Host().HoldsText(text));  // every edit taken back
    const std::string got = WithMarker(WholeText(document, result), result.from + result.cursor);
    // A null expected marks rows where regions must make no difference, so the module's own result
    // is the measure.
    if (c.expected == nullptr)
      EXPECT_EQ(got, HostRun(c.text, c.entry));
    else
      EXPECT_EQ(got, c.expected);
  }
}

TEST_F(DocumentCommands, RunCommandReportsMessages) {
  Document document("int x;\n", 1);
  // Nothing encloses offset 2, so the command only reports: text and cursor come back as they
  // were.
  CommandResult result = RunCommand(document, 2, ORX_UPLEVEL, {});
  EXPECT_EQ(result.text, "int x;\n");
  EXPECT_EQ(result.cursor, 2u);
  EXPECT_EQ(result.messages, std::vector<std::string>{"No containing cexp"});
}

// The cursor has to count the carriage returns of the client's text. The ')' is at offset 9 in the
// CRLF text, so the cursor after it is 10; with bare line breaks it would be 9.
TEST_F(DocumentCommands, RunCommandCursorInClientOffsets) {
  Document document("f(a,\r\n  b)\r\n", 1);
  CommandResult result = RunCommand(document, 0, ORX_FORWARDCEXP, {});
  EXPECT_EQ(result.text, "f(a,\r\n  b)\r\n");
  EXPECT_EQ(result.cursor, 1u);
  // Starts from the '(' of the same document; the first result was never applied to it.
  result = RunCommand(document, 1, ORX_FORWARDCEXP, {});
  EXPECT_EQ(result.cursor, 10u);  // past the ')' on the next line
}

TEST_F(DocumentCommands, ReindentTakesOnlyTheRange) {
  Document document("f()\n{\nx;\ny;\nz;\n}\n", 1);
  CommandResult result = Reindent(document, {{3, 4}}, OrnixReindentLines, {});
  EXPECT_EQ(result.text, "f()\n{\n    x;\n    y;\nz;\n}\n");
  EXPECT_TRUE(document.Host().HoldsText(document.Text()));  // every edit taken back
  EXPECT_EQ(HostLineOf(document, 9), 4);
}

TEST_F(DocumentCommands, ReindentHandsOnTheTextItLeft) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;
  } cases[] = {
      {"bare line breaks", "f()\n{\nx;\n}\n", "f()\n{\n    x;\n}\n"},
      {"CRLF", "f()\r\n{\r\nx;\r\n}\r\n", "f()\r\n{\r\n    x;\r\n}\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document(c.text, 1);
    std::string handed;
    // An empty list of ranges means the whole text. The callback copies the view into a string, so
    // the check after the call does not depend on how long the viewed text lives.
    Reindent(document, {}, OrnixReindentLines, {},
             [&](const CommandResult&, std::string_view after) { handed = after; });
    EXPECT_EQ(handed, c.expected);
    // A second run on the same document must give the same text, which it could not if the first
    // had left its edits or its cursor state behind.
    EXPECT_EQ(Reindent(document, {}, OrnixReindentLines, {}).text, c.expected);
    EXPECT_TRUE(document.Host().HoldsText(driver::FromDiskText(c.text).text));
  }
}

TEST(Coalesced, RepeatedMessagesGoOnceWithTheirCount) {
  using Texts = std::vector<std::string>;
  struct Case {
    const char* name;
    Texts shown;
    Texts expected;
  } cases[] = {
      {"none", {}, {}},
      {"once each", {"a", "b"}, {"a", "b"}},
      {"repeated, in the order first shown",
       {"Nesting too deep: 65:", "Nesting too deep: 64:", "Nesting too deep: 65:", "x",
        "Nesting too deep: 65:"},
       {"Nesting too deep: 65: (3 times)", "Nesting too deep: 64:", "x"}},
  };
  // A text shown once stays bare; one shown three times is listed at its first place with "(3
  // times)" added.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Coalesced(c.shown), c.expected);
  }
}

TEST_F(DocumentCommands, DeepNestingShowsEachMessageOnceWithItsCount) {
  // A hundred nested parentheses, enough to make the command repeat its nesting messages while it
  // indents the function around "y =".
  std::string text = "int f(void)\n{\n  x = " + std::string(100, '(') + "1" +
                     std::string(100, ')') + ";\n  y = 2;\n}\n";
  Document document(text, 1);
  CommandResult result = RunCommand(document, text.find("y ="), ORX_INDENTFUNCTION, {});
  std::vector<std::string> shown = Coalesced(result.messages);
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(shown.size(), result.messages.size());
  // rfind with position 0 can match only at the start, so this is a prefix test. The "(" at the
  // end of the prefix shows that the first message carries a count.
  EXPECT_EQ(shown.front().rfind("Nesting too deep: 64: (", 0), 0u) << shown.front();
}

TEST_F(DocumentCommands, ReindentLeavesOffRegions) {
  Document document("f()\n{\nx;\n// ornix off\n  y  =  1;\n// ornix on\nz;\n}\n", 1);
  const std::string whole = "f()\n{\n    x;\n// ornix off\n  y  =  1;\n// ornix on\nz;\n}\n";
  EXPECT_EQ(Reindent(document, {}, OrnixReindentLines, {}).text, whole);
  std::string handed;
  Reindent(document, {}, OrnixReindentLines, {},
           [&](const CommandResult&, std::string_view after) { handed = after; });
  EXPECT_EQ(handed, whole);
  EXPECT_EQ(Reindent(document, {{5, 8}}, OrnixReindentLines, {}).text,
            "f()\n{\nx;\n// ornix off\n  y  =  1;\n// ornix on\nz;\n}\n");
}

}  // namespace
}  // namespace ornix::lsp
