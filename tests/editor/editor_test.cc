/*
 * Exercises Editor's cursor moves, line and column questions, edits, saved positions and journal.
 * Small cases are tables in which an '@' in the text stands for the cursor: one helper turns it
 * into a real cursor, the other writes it back for comparison. Larger cases make random edits from
 * fixed seeds, so a failing round can be repeated, and compare the answers with a plain string or
 * with a newly made editor. Much of this is about state kept between calls, namely the place of
 * the gap and what earlier questions measured, which must not alter a later answer.
 */
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ornix::editor {
namespace {

// An editor on text with the cursor at its '@'.
Editor Marked(std::string text) {
  // The text must hold an '@', since erase throws when find returns npos. With the mark gone, its
  // index is the offset of the character that followed it: "ab@cd" becomes "abcd" with the cursor
  // at 2.
  size_t at = text.find('@');
  text.erase(at, 1);
  Editor editor(text);
  editor.SetCursor(static_cast<BufferOffset>(at));
  return editor;
}

std::string WithCursor(const Editor& editor) {
  std::string text = editor.Text();
  text.insert(static_cast<size_t>(editor.Cursor()), 1, '@');
  return text;
}

TEST(EditorColumn, CountsTabsAndCharacters) {
  struct Row {
    const char* name;
    const char* text;
    // A size below 1 makes a tab one column wide, so two tabs at size 0 put the cursor in column
    // 3.
    int32_t tabSize;
    int32_t column;
  };
  // Columns start at 1 and a tab runs to the next stop: after "abc" at size 8 it adds 8 - 3 % 8 =
  // 5, which gives column 9. A well-formed character counts once, even when the cursor stands
  // inside it, but bytes that form no valid character count one each, so the three bytes of the
  // surrogate lead to column 4.
  const Row rows[] = {
      {"line start", "ab\n@c", 8, 1},
      {"plain", "abc@d", 8, 4},
      {"tab to its stop", "\t@x", 8, 9},
      {"tab after text", "abc\t@x", 8, 9},
      {"tab at a stop", "12345678\t@x", 8, 17},
      {"tab size four", "a\t\t@x", 4, 9},
      {"tab size zero counts one", "\t\t@x", 0, 3},
      {"tab size negative counts one", "\t@x", -3, 2},
      {"two-byte character", "\xc3\xa9@x", 8, 2},
      {"three-byte character", "\xe2\x82\xac\xe2\x82\xac@x", 8, 3},
      {"four-byte character", "\xf0\x9f\x98\x80@x", 8, 2},
      {"inside a character", "\xe2\x82@\xac", 8, 2},
      {"stray continuation bytes", "\x80\x80@x", 8, 3},
      {"truncated sequence", "\xe2\x82@x", 8, 3},
      {"overlong form", "\xc0\xaf@x", 8, 3},
      {"surrogate", "\xed\xa0\x80@x", 8, 4},
      {"character then tab", "\xc3\xa9\t@x", 8, 9},
      {"end of text", "ab@", 8, 3},
      {"a long plain run", "0123456789abcdefghij@x", 8, 21},
      {"a tab after eight plain bytes", "01234567\tab@x", 8, 19},
      {"a tab inside the first eight", "0123\t567890@x", 8, 15},
      {"a character after nine plain bytes",
       "012345678\xc3\xa9"
       "abcdefgh@x",
       8, 19},
      {"tabs between long runs", "0123456789\t0123456789\t\t@x", 4, 29},
      {"a run of tabs across sixteen bytes", "0123456789abc\t\t\t\t\t@x", 8, 49},
      {"a run of tabs from a stop", "01234567\t\t@x", 8, 25},
      {"tabs apart in one block", "\ta\tb\t@x", 4, 13},
      {"a long line with a late tab", "0123456789abcdef0123456789abcdef01\t@x", 8, 41},
      {"a character in the third block",
       "0123456789abcdef0123456789abcdef\t\xc3\xa9"
       "ab@x",
       8, 44},
      {"tab size one", "ab\t\tc@x", 1, 6},
      {"tab size zero after text", "ab\t\tc@x", 0, 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Editor editor = Marked(row.text);
    editor.tabSize = row.tabSize;
    EXPECT_EQ(editor.Column(), row.column);
  }
}

// Lines of pieces whose widths are known, the gap put somewhere in the
// line by an edit, each column compared with the widths summed.
TEST(EditorColumn, AgreesWithTheWidthsOfItsPiecesAcrossTheGap) {
  struct Piece {
    const char* bytes;
    int width;  // 0: a tab
  };
  // No piece ends in the start of a valid character that the next piece could complete, so widths
  // stay the same however the pieces are joined.
  const Piece pieces[] = {
      {"x", 1},    {"abcdefghij", 10}, {"\t", 0}, {"\xc3\xa9", 1}, {"\xe2\x82\xac", 1},
      {"\xff", 1}, {"01234567", 8},    {" ", 1}};
  std::mt19937 random(40);
  for (int round = 0; round < 500; ++round) {
    SCOPED_TRACE(round);
    const int32_t tabSize = std::vector<int32_t>{0, 1, 4, 8}[random() % 4];
    // A line ahead of the tested one means that columns must be counted from a line break and not
    // from the start of the text, and lets the gap fall before the line.
    std::string line = "int x;\n";
    std::vector<std::pair<BufferOffset, int64_t>> ends;  // offset, columns before it
    int64_t columns = 0;
    ends.push_back({static_cast<BufferOffset>(line.size()), 0});
    for (int count = random() % 12; count > 0; --count) {
      const Piece& piece = pieces[random() % std::size(pieces)];
      line += piece.bytes;
      // The tab's width depends on the columns already passed: with 10 columns behind it and size
      // 4 it adds 4 - 10 % 4 = 2. Sizes below 1 are taken out first, which also keeps zero away
      // from the remainder.
      columns += piece.width > 0 ? piece.width : tabSize < 1 ? 1 : tabSize - columns % tabSize;
      ends.push_back({static_cast<BufferOffset>(line.size()), columns});
    }
    line += "\nnext\n";
    // An insert and its removal leave the gap at a random place, in
    // storage with room; a byte taken out of storage of the text's own
    // size leaves it there in storage with none (some under sixteen bytes).
    const auto gap = static_cast<BufferOffset>(random() % line.size());
    Editor roomy(line);
    roomy.SetCursor(gap);
    roomy.Insert("y");
    // Insert leaves the cursor behind the new byte, so it has to step back before Delete can take
    // that byte out again.
    roomy.CharLeft(1);
    roomy.Delete(1);
    // The extra byte is a tab, so a count that wrongly took it in would shift the columns of the
    // tested line.
    const std::string longer = line.substr(0, gap) + "\t" + line.substr(gap);
    OwnedText owned{ByteBlock(longer.size()), longer.size()};
    std::copy(longer.begin(), longer.end(), owned.bytes.data());
    Editor tight(std::move(owned));
    tight.SetCursor(gap);
    tight.Delete(1);
    for (Editor* editor : {&roomy, &tight}) {
      SCOPED_TRACE(editor == &roomy ? "roomy" : "tight");
      ASSERT_EQ(editor->Text(), line);
      editor->tabSize = tabSize;
      // The recorded offsets are piece boundaries only, so the cursor is not put inside a
      // multi-byte character here. The sums count columns before the offset, hence the one added
      // for the expected column.
      for (const auto& [offset, before] : ends) {
        SCOPED_TRACE(offset);
        editor->SetCursor(offset);
        EXPECT_EQ(editor->Column(), before + 1);
      }
    }
  }
}

// Long texts, line breaks dense and sparse, the gap anywhere: every line
// number as a plain count gives it, asked in a random order.
TEST(EditorLine, CountsLongStretchesOnBothSidesOfTheGap) {
  std::mt19937 random(41);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const size_t size = 1 + random() % 20000;
    // About one byte in density becomes a line break. A density of 1 makes the whole text line
    // breaks, and 60 leaves long stretches without one.
    const uint32_t density = 1 + random() % 60;
    std::string text(size, 'x');
    for (char& c : text)
      if (random() % density == 0) c = '\n';
    Editor editor(text);
    const auto gap = static_cast<BufferOffset>(random() % (size + 1));
    editor.SetCursor(gap);
    // A line break goes in and comes out again, which leaves the text equal to the plain string
    // but the gap at the chosen place.
    editor.Insert("\n");
    editor.SetCursor(gap);
    editor.Delete(1);
    for (int ask = 0; ask < 20; ++ask) {
      const auto at = static_cast<BufferOffset>(random() % (size + 1));
      SCOPED_TRACE(at);
      editor.SetCursor(at);
      // Only breaks before the cursor count, so a cursor standing on a line break is still on the
      // line which that break ends.
      EXPECT_EQ(editor.Line(), 1 + std::count(text.begin(), text.begin() + at, '\n'));
    }
  }
}

TEST(EditorLine, CountsLinesAcrossEdits) {
  Editor editor("a\nb\nc\n");
  EXPECT_EQ(editor.Line(), 1);
  editor.SetCursor(6);
  EXPECT_EQ(editor.Line(), 4);
  editor.SetCursor(2);
  EXPECT_EQ(editor.Line(), 2);
  // Edits before the last measured place keep the count right.
  editor.SetCursor(0);
  editor.Insert("x\ny\n");
  editor.SetCursor(6);
  EXPECT_EQ(editor.Line(), 4);
  editor.SetCursor(1);
  // This takes out "\ny\n", two line breaks ahead of the place last asked about, so a kept line
  // number has to drop by two.
  editor.Delete(3);
  EXPECT_EQ(editor.Text(), "xa\nb\nc\n");
  editor.SetCursor(7);
  EXPECT_EQ(editor.Line(), 4);
  editor.SetCursor(3);
  EXPECT_EQ(editor.Line(), 2);
}

TEST(EditorOffsetInLine, ZeroOnlyAtLineStart) {
  EXPECT_EQ(Marked("ab\n@c").OffsetInLine(), 0);
  EXPECT_EQ(Marked("@").OffsetInLine(), 0);
  EXPECT_EQ(Marked("ab\n@").OffsetInLine(), 0);
  EXPECT_EQ(Marked("ab\nc@").OffsetInLine(), 1);
  EXPECT_EQ(Marked("ab@\n").OffsetInLine(), 2);
}

TEST(EditorOffsetInLine, SaturatesOnLongLine) {
  constexpr size_t LongLine = 40000;
  Editor editor("x\n" + std::string(LongLine, 'a'));
  editor.SetCursor(editor.Size());
  EXPECT_EQ(editor.OffsetInLine(), MaxOffsetInLine);
  // The line starts at offset 2, after "x\n", so this cursor is 32767 bytes into it and must be
  // reported exactly, not yet cut down.
  editor.SetCursor(2 + 32767);
  EXPECT_EQ(editor.OffsetInLine(), 32767);
  editor.SetCursor(2 + 65536);  // would wrap to 0 if it were truncated
  EXPECT_EQ(editor.OffsetInLine(), MaxOffsetInLine);
}

TEST(EditorLineEnd, MovesOntoTheLineBreak) {
  struct Row {
    const char* name;
    const char* text;
    // 1 when the cursor moved, 0 when it already stood at the line's end. The end is the offset of
    // the line break, or the end of the text when no break follows.
    int16_t result;
    const char* after;
  };
  const Row rows[] = {
      {"mid line", "a@b\nc", 1, "ab@\nc"},
      {"on the break", "ab@\nc", 0, "ab@\nc"},
      {"last line without break", "a\n@bc", 1, "a\nbc@"},
      {"at the end", "ab@", 0, "ab@"},
      {"empty text", "@", 0, "@"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Editor editor = Marked(row.text);
    EXPECT_EQ(editor.LineEnd(), row.result);
    EXPECT_EQ(WithCursor(editor), row.after);
  }
}

TEST(EditorLineStart, GoesToTheLinesFirstCharacter) {
  Editor editor = Marked("ab\ncd@e");
  editor.LineStart();
  EXPECT_EQ(WithCursor(editor), "ab\n@cde");
  // The assignment replaces an editor that has already answered questions, so nothing it kept
  // about the old text may survive. The empty line after a final break is a line of its own, and
  // its start is where the cursor already is.
  editor = Marked("ab\n@");
  editor.LineStart();
  EXPECT_EQ(WithCursor(editor), "ab\n@");
}

TEST(EditorLineMoves, KeepOffsetWithinLine) {
  struct Row {
    const char* name;
    const char* text;
    int32_t count;  // positive: LineDown, negative: LineUp by -count
    int16_t result;
    const char* after;
  };
  // The cursor keeps its offset from the line's start, cut to the length of the line it lands on:
  // from offset 3 in "abc" down to "x" it stops at offset 1, before the break. The empty text
  // after a final break counts as a line to land on.
  const Row rows[] = {
      {"down keeps offset", "ab@c\nxyz\n", 1, 1, "abc\nxy@z\n"},
      {"down clamps to a short line", "abc@\nx\n", 1, 1, "abc\nx@\n"},
      {"down onto the empty last line", "a@\n", 1, 1, "a\n@"},
      {"down two", "@a\nb\nc", 2, 1, "a\nb\n@c"},
      {"down on the last line", "a\nb@c", 1, 0, "a\nb@c"},
      {"down too far", "@a\nb", 2, 0, "@a\nb"},
      {"up keeps offset", "abc\nx@yz", -1, 1, "a@bc\nxyz"},
      {"up clamps", "a\nxy@z", -1, 1, "a@\nxyz"},
      {"up on the first line", "a@b\nc", -1, 0, "a@b\nc"},
      {"up too far", "a\nb\n@c", -3, 0, "a\nb\n@c"},
      {"zero lines", "a@b", 0, 1, "a@b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Editor editor = Marked(row.text);
    int16_t result = row.count >= 0 ? editor.LineDown(row.count) : editor.LineUp(-row.count);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(WithCursor(editor), row.after);
  }
}

TEST(EditorLineMoves, NegativeCountGoesTheOtherWay) {
  Editor editor = Marked("ab\nc@d");
  // The refusal and the kept offset hold for the direction actually taken, whichever method is
  // called.
  EXPECT_EQ(editor.LineDown(-1), 1);
  EXPECT_EQ(WithCursor(editor), "a@b\ncd");
  EXPECT_EQ(editor.LineUp(-1), 1);
  EXPECT_EQ(WithCursor(editor), "ab\nc@d");
}

TEST(EditorCharMoves, StopAtTheEdges) {
  struct Row {
    const char* name;
    const char* text;
    bool right;
    // The extremes must be refused without overflow: INT32_MIN has no positive counterpart in 32
    // bits, and INT32_MAX added to a cursor at 1 does not fit either.
    int32_t count;
    int16_t result;
    const char* after;
  };
  // Moves are all or nothing here too. The end of the text is a valid place to land, so two steps
  // right from the start of "ab" succeed while three leave the cursor alone.
  const Row rows[] = {
      {"right one", "@ab", true, 1, 1, "a@b"},
      {"right onto the end", "a@b", true, 1, 1, "ab@"},
      {"right past the end", "ab@", true, 1, 0, "ab@"},
      {"right too many", "@ab", true, 3, 0, "@ab"},
      {"right negative moves left", "ab@", true, -2, 1, "@ab"},
      {"left one", "ab@", false, 1, 1, "a@b"},
      {"left at the start", "@ab", false, 1, 0, "@ab"},
      {"left too many", "a@b", false, 2, 0, "a@b"},
      {"left negative moves right", "@ab", false, -1, 1, "a@b"},
      {"left negative past the end", "a@b", false, -2, 0, "a@b"},
      {"left by the lowest count", "a@b", false, INT32_MIN, 0, "a@b"},
      {"right by the highest count", "a@b", true, INT32_MAX, 0, "a@b"},
      {"right by the lowest count", "a@b", true, INT32_MIN, 0, "a@b"},
      {"left by the highest count", "a@b", false, INT32_MAX, 0, "a@b"},
      {"left negative onto the end", "@ab", false, -2, 1, "ab@"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Editor editor = Marked(row.text);
    int16_t result = row.right ? editor.CharRight(row.count) : editor.CharLeft(row.count);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(WithCursor(editor), row.after);
  }
}

TEST(EditorAt, ReadsZeroOutsideTheText) {
  Editor editor("a\xe9");
  EXPECT_EQ(editor.At(-1), 0);
  EXPECT_EQ(editor.At(0), 'a');
  // Read through a signed char this byte would come out as -23, below zero and unlike the
  // character value that callers compare with.
  EXPECT_EQ(editor.At(1), 0xe9);  // bytes read unsigned
  EXPECT_EQ(editor.At(2), 0);
}

TEST(EditorSetCursor, Clamps) {
  Editor editor("abc");
  // Unlike the character and line moves, which refuse a target outside the text, setting the
  // cursor goes to the nearest valid offset.
  editor.SetCursor(-5);
  EXPECT_EQ(editor.Cursor(), 0);
  editor.SetCursor(99);
  EXPECT_EQ(editor.Cursor(), 3);
}

TEST(EditorEdits, InsertAndDeleteAtTheCursor) {
  Editor editor = Marked("ab@cd");
  // The cursor ends behind inserted text, while a forward delete leaves it in place and pulls the
  // rest of the text towards it.
  editor.Insert("XY");
  EXPECT_EQ(WithCursor(editor), "abXY@cd");
  editor.Insert("");
  EXPECT_EQ(WithCursor(editor), "abXY@cd");
  editor.Delete(1);
  EXPECT_EQ(WithCursor(editor), "abXY@d");
  editor.Delete(5);  // clamped to the text
  EXPECT_EQ(WithCursor(editor), "abXY@");
  editor.SetCursor(0);
  // At offset 0 a negative count finds nothing before the cursor, and it must not take text from
  // after it either.
  editor.Delete(-2);
  EXPECT_EQ(WithCursor(editor), "@abXY");
}

// Where saved positions end after an edit at the cursor: each row saves the
// positions marked '#' (the cursor '@' marks where the edit happens).
TEST(EditorPositionStack, SavedPositionsStayOnTheirCharacters) {
  struct Row {
    const char* name;
    const char* text;  // '@' the cursor, '#' the saved position
    // Null selects the delete with deleteCount instead.
    const char* insert;
    int32_t deleteCount;
    const char* after;  // '#' where the restored position stands
  };
  // An insert moves a saved position that is at or after the cursor by the inserted length: 3
  // becomes 5 when "XY" goes in at 1. A delete pulls later positions back by the deleted length,
  // and a position inside the deleted stretch ends at the cursor. Positions before the cursor
  // stay.
  const Row rows[] = {
      {"insert before", "a@bc#d", "XY", 0, "aXYbc#d"},
      {"insert at", "ab@#cd", "XY", 0, "abXY#cd"},
      {"insert after", "a#b@cd", "XY", 0, "a#bXYcd"},
      {"delete before", "@abc#d", nullptr, 2, "c#d"},
      {"delete over", "a@bc#de", nullptr, 4, "a#"},
      {"delete its character", "ab@#cd", nullptr, 1, "ab#d"},
      {"delete just before", "a@b#cd", nullptr, 1, "a#cd"},
      {"delete after", "a#b@cd", nullptr, 1, "a#bd"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    size_t saved = text.find('#');
    text.erase(saved, 1);
    size_t cursor = text.find('@');
    text.erase(cursor, 1);
    // In "a@bc#d" the '#' is found at 4, but without the '@' its character is at 3. When the '#'
    // comes first no correction is needed, because it was erased before the '@' was looked for.
    if (saved > cursor) --saved;  // '#' was counted after the '@'
    Editor editor(text);
    editor.SetCursor(static_cast<BufferOffset>(saved));
    editor.SavePosition();
    editor.SetCursor(static_cast<BufferOffset>(cursor));
    if (row.insert) {
      editor.Insert(row.insert);
    } else {
      editor.Delete(row.deleteCount);
    }
    editor.RestorePosition();
    std::string after = row.after;
    // WithCursor marks the restored cursor with '@', so the expected text needs the same mark.
    after[after.find('#')] = '@';
    EXPECT_EQ(WithCursor(editor), after);
    EXPECT_EQ(editor.SavedDepth(), 0u);
  }
}

TEST(EditorPositionStack, Nests) {
  Editor editor("abcdef");
  editor.SetCursor(1);
  editor.SavePosition();
  editor.SetCursor(4);
  editor.SavePosition();
  EXPECT_EQ(editor.SavedDepth(), 2u);
  editor.SetCursor(0);
  // An insert at the front has to shift each saved position on the stack, not just the top one.
  // The saved 4 and 1 come back as 5 and 2, last saved first.
  editor.Insert("X");
  editor.RestorePosition();
  EXPECT_EQ(editor.Cursor(), 5);
  editor.RestorePosition();
  EXPECT_EQ(editor.Cursor(), 2);
  EXPECT_EQ(editor.SavedDepth(), 0u);
  EXPECT_EQ(editor.unbalancedRestores, 0);
}

TEST(EditorPositionStack, RestoreOnEmptyStackCountsAFault) {
  Editor editor = Marked("ab@c");
  // With nothing saved the cursor stays put and only the fault counter goes up.
  editor.RestorePosition();
  EXPECT_EQ(editor.Cursor(), 2);
  EXPECT_EQ(editor.unbalancedRestores, 1);
  EXPECT_EQ(editor.SavedDepth(), 0u);
}

TEST(EditorLineAndColumnOf, CountsCharactersOnce) {
  Editor editor("a\tb\n\xc3\xa9x\n");
  struct Row {
    BufferOffset offset;
    int32_t line;
    int32_t column;
  };
  const Row rows[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 3}, {3, 1, 4},    {4, 2, 1},
                      {6, 2, 2}, {7, 2, 3}, {8, 3, 1}, {-1, -1, -1}, {9, -1, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.offset);
    // Neither starting value matches a row, so the -1 results must have been written by the call.
    int32_t line = 0;
    int32_t column = 0;
    editor.LineAndColumnOf(row.offset, &line, &column);
    EXPECT_EQ(line, row.line);
    EXPECT_EQ(column, row.column);
    if (row.line > 0) {
      EXPECT_EQ(editor.OffsetOf(row.line, row.column), row.offset);
    }
  }
  EXPECT_EQ(editor.OffsetOf(1, 5), NoOffset);
  EXPECT_EQ(editor.OffsetOf(4, 1), NoOffset);
  EXPECT_EQ(editor.OffsetOf(0, 1), NoOffset);
  EXPECT_EQ(editor.OffsetOf(1, 0), NoOffset);
}

// Edits anywhere, in any order: the journal's changed stretch holds every
// difference from the text before, and taking the journal back gives that
// text again.
TEST(EditorJournal, ChangedStretchHoldsEveryEditAndTakesBack) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 300; ++round) {
    const std::string before = std::string(40, 'a') + "\nbc\n" + std::string(30, 'd');
    Editor editor(before);
    editor.SetCursor(static_cast<BufferOffset>(random() % before.size()));
    editor.Insert("x");  // an edit before the journal stays
    const std::string start = editor.Text();
    editor.StartJournal();
    // Some rounds make no edit, and a delete at the end of the text removes nothing, so the branch
    // for an unchanged journal is reached as well.
    const int edits = static_cast<int>(random() % 6);
    for (int i = 0; i < edits; ++i) {
      editor.SetCursor(static_cast<BufferOffset>(random() % (editor.Size() + 1)));
      if (random() % 2)
        editor.Insert(std::string(1 + random() % 4, "yz\n"[random() % 3]));
      else
        editor.Delete(static_cast<int32_t>(1 + random() % 5));
    }
    const std::string now = editor.Text();
    const Editor::Changed& changed = editor.JournalChanged();
    SCOPED_TRACE(::testing::Message()
                 << "round " << round << ": '" << start << "' -> '" << now << "' changed "
                 << changed.begin << ".." << changed.end << " grown " << changed.grown);
    if (changed.any) {
      // The stretch is given in offsets of the text as it is now, and grown is the new size less
      // the old, below zero when text was lost. Taking grown off end gives the matching offset in
      // the old text: three bytes inserted at 10 fit begin 10, end 13 and grown 3, so both tails
      // are compared from 13 now and from 10 before.
      const auto begin = static_cast<size_t>(changed.begin);
      const auto end = static_cast<size_t>(changed.end);
      ASSERT_LE(begin, end);
      ASSERT_EQ(static_cast<size_t>(changed.grown + static_cast<BufferOffset>(start.size())),
                now.size());
      EXPECT_EQ(now.substr(0, begin), start.substr(0, begin));
      EXPECT_EQ(now.substr(end), start.substr(end - static_cast<size_t>(changed.grown)));
    } else {
      EXPECT_EQ(now, start);
    }
    editor.TakeBackJournal();
    EXPECT_EQ(editor.Text(), start);
    EXPECT_FALSE(editor.JournalChanged().any);
    // Taking the journal back also ends the recording, so this insert survives the second call and
    // the text stays one byte longer.
    editor.Insert("q");  // no longer recorded
    editor.TakeBackJournal();
    EXPECT_EQ(editor.Size(), static_cast<BufferOffset>(start.size()) + 1);
  }
}

// The line bounds and the column mark an editor keeps between questions
// answer as a fresh editor on the same text does, across edits of every
// kind: before, inside and after the line asked about, with and without
// line breaks, tabs and multi-byte characters, and about the lines next to
// it.
TEST(EditorLineBounds, AnswerAsAFreshEditorAcrossEdits) {
  const std::string pieces[] = {"x", "\t", "  ", "\n", "a\nb", "\xc3\xa9", "\xe2\x82", "\n\n"};
  std::mt19937 random(14);
  Editor editor("int f(void)\n{\n\treturn \xc3\xa9 1;\n}\n\tx;\n");
  for (int step = 0; step < 2000; ++step) {
    SCOPED_TRACE(step);
    const auto size = static_cast<uint32_t>(editor.Size());
    const auto near = static_cast<BufferOffset>(random() % (size + 1));
    // Questions about the line near the coming edit, so that what the
    // editor keeps is about that line.
    editor.SetCursor(near);
    // The answers are thrown away; the calls matter for what they make the editor remember before
    // the edit.
    editor.Column();
    editor.OffsetInLine();
    editor.SetCursor(std::min<BufferOffset>(near + static_cast<BufferOffset>(random() % 4), size));
    editor.Column();
    if (step % 2 == 1) {
      // The lines above and below are asked about too, so that the editor
      // keeps more than one line.
      editor.LineUp(1);
      editor.OffsetInLine();
      editor.LineDown(2);
      editor.OffsetInLine();
    }
    // The tab size may change after columns were measured, so a column kept from the old size must
    // not be used for the new one.
    editor.tabSize = random() % 8 == 0 ? 4 : 8;
    const uint32_t action = random() % 3;
    // The edit falls one before, at or one after near. The sum can be -1 or past the end, and
    // SetCursor clamps it.
    editor.SetCursor(near + static_cast<BufferOffset>(random() % 3) - 1);
    if (action == 0 && editor.Size() > 1) {
      editor.Delete(static_cast<int32_t>(random() % 4) + 1);
    } else {
      editor.Insert(pieces[random() % std::size(pieces)]);
    }
    // Inserts are drawn twice as often as deletes, so the text would keep growing. Cutting it from
    // the front bounds the copies made below and also shifts whatever the editor kept about later
    // lines.
    if (editor.Size() > 400) {
      editor.SetCursor(0);
      editor.Delete(100);
    }
    // Each question goes to an editor of its own, which keeps nothing yet.
    const std::string text = editor.Text();
    // The tab size is read when the lambda is called, so a fresh editor follows later changes to
    // it, while the text stays the one copied above.
    auto fresh = [&](BufferOffset at) {
      Editor made(text);
      made.tabSize = editor.tabSize;
      made.SetCursor(at);
      return made;
    };
    // Every question goes to a copy of the edited editor, which keeps what
    // the editor kept, and to one that keeps nothing yet.
    for (BufferOffset at = std::max(0, near - 12); at <= std::min(editor.Size(), near + 12); ++at) {
      SCOPED_TRACE(at);
      auto kept = [&] {
        Editor copy = editor;
        copy.SetCursor(at);
        return copy;
      };
      // Each question gets its own copy, because an answer changes what an editor keeps and could
      // hide a stale value from the next question.
      ASSERT_EQ(kept().Column(), fresh(at).Column());
      ASSERT_EQ(kept().OffsetInLine(), fresh(at).OffsetInLine());
      ASSERT_EQ(kept().Line(), fresh(at).Line());
      Editor moved = kept(), expected = fresh(at);
      moved.LineEnd();
      expected.LineEnd();
      // Equal cursors are not enough after the move, so the column is asked from the new place as
      // well.
      ASSERT_EQ(moved.Cursor(), expected.Cursor());
      ASSERT_EQ(moved.Column(), expected.Column());
      moved = kept();
      expected = fresh(at);
      moved.LineStart();
      expected.LineStart();
      ASSERT_EQ(moved.Cursor(), expected.Cursor());
      moved = kept();
      expected = fresh(at);
      // Both the result and the cursor are compared, since a refused move has to leave the cursor
      // where it was.
      ASSERT_EQ(moved.LineDown(1), expected.LineDown(1));
      ASSERT_EQ(moved.Cursor(), expected.Cursor());
      moved = kept();
      expected = fresh(at);
      ASSERT_EQ(moved.LineUp(1), expected.LineUp(1));
      ASSERT_EQ(moved.Cursor(), expected.Cursor());
    }
    // And in a row on the editor itself, each answer leaving what the next
    // one may count on from.
    for (BufferOffset at = std::max(0, near - 12); at <= std::min(editor.Size(), near + 12); ++at) {
      SCOPED_TRACE(at);
      editor.SetCursor(at);
      // About one question in five flips the tab size in the middle of the run, so a column
      // counted on from the previous offset has to notice the change.
      if (random() % 5 == 0) editor.tabSize = editor.tabSize == 8 ? 4 : 8;
      ASSERT_EQ(editor.Column(), fresh(at).Column());
      ASSERT_EQ(editor.OffsetInLine(), fresh(at).OffsetInLine());
    }
  }
}

}  // namespace
}  // namespace ornix::editor
