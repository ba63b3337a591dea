#include "editor/search_memo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "editor/editor.h"

namespace ornix::editor {
namespace {

constexpr int32_t ForwardRegex = SearchForward | SearchRegular;
constexpr int32_t ForwardLiteral = SearchForward;
// Farther than the memo's look at the next few bytes, so that an answer
// found there is remembered.
constexpr size_t ShortScanForTests = 300;

// What a forward search from cursor must find: the match over the whole text
// as it stands, read afresh.
std::optional<SearchMatch> Afresh(const std::string& text, size_t cursor, const char* pattern,
                                  bool regular) {
  bool atLineStart = cursor == 0 || text[cursor - 1] == '\n';
  auto match =
      FindMatchForward(std::string_view(text).substr(cursor), atLineStart, pattern, regular);
  if (match) match->start += cursor;
  return match;
}

// Searches forward from cursor; the match's start, or -1.
int SearchFrom(Editor& editor, BufferOffset cursor, const char* pattern,
               int32_t flags = ForwardRegex) {
  editor.SetCursor(cursor);
  int32_t record[4] = {};
  return editor.Search(pattern, flags, record) ? editor.Cursor() : -1;
}

struct EditCase {
  const char* name;
  const char* text;
  const char* pattern;
  BufferOffset firstFrom;  // a search that leaves its answer remembered
  BufferOffset editAt;
  int erase;           // bytes erased at editAt, then
  const char* insert;  // these put in there
  BufferOffset secondFrom;
  int expected;  // the second search's match start, -1 for none
};

TEST(SearchMemo, SeesEditsBetweenTheStartAndTheMatch) {
  const EditCase cases[] = {
      // An edit inside the stretch already read makes or spoils a match.
      {"inserted text makes a nearer match", "aaaa\nbbbb\nxy//", "[ \t]*//", 0, 5, 0, "//", 3, 5},
      {"blanks put before a comment", "a\nb\n//", "[ \t]*//", 0, 4, 0, "  ", 2, 4},
      {"the match's first byte erased", "ab\ncd\n#x\n#y", "#", 0, 6, 1, "", 1, 8},
      {"the match's line spoiled from before it", "x\nyy else z", "else[ \t\n]", 0, 7, 1, "", 1,
       -1},
      {"nothing changed before the match", "a\n\tb\nc:d", "[A-Za-z0-9$_]+[ \t]*:[^:]", 0, 2, 1,
       "    ", 2, 8},
      // Line starts: the byte before a start decides "^".
      {"a line break erased before a line start", "ab\nx", "^x", 0, 2, 1, "", 1, -1},
      {"a line break put in before a word", "abx\ny", "^x", 0, 2, 0, "\n", 1, 3},
      // A match may hold a line break: an edit a line further on counts.
      {"a pattern holding a line break", "a\nq\nb", "q[^z]b", 0, 4, 1, "", 0, -1},
      {"an edit on the line after the start", "a\nq\nbc", "q[^z]bc", 0, 5, 1, "", 0, -1},
      {"a literal holding a line break", "a\nb\nc*/", "b\nc", 0, 3, 1, "", 0, -1},
      // A repeat that can pass line breaks reads to the end each time.
      {"an unbounded pattern", "x\n\nab", "[^a]*b", 0, 3, 1, "c", 1, 1},
      // Edits after the match, or before the start, change nothing.
      {"an edit past the match", "ab//c\nd", "//", 0, 6, 1, "//", 1, 2},
      {"an edit before the start", "z\nab//", "//", 2, 0, 1, "zz", 3, 5},
      // A walk backward starts before the remembered start.
      {"a match before the remembered start", "x//\nab\nc//", "//", 5, 0, 0, "", 0, 1},
      {"no match before the remembered start", "x//\nab\nc//", "//", 5, 0, 0, "", 4, 8},
      {"an edit after the earlier start", "x\nab\nc//", "//", 3, 7, 1, "", 0, -1},
  };
  for (const EditCase& row : cases) {
    SCOPED_TRACE(row.name);
    Editor editor(row.text);
    SearchFrom(editor, row.firstFrom, row.pattern, ForwardRegex);
    editor.SetCursor(row.editAt);
    editor.Delete(row.erase);
    editor.Insert(row.insert);
    EXPECT_EQ(SearchFrom(editor, row.secondFrom, row.pattern), row.expected);
    auto afresh = Afresh(editor.Text(), static_cast<size_t>(row.secondFrom), row.pattern, true);
    EXPECT_EQ(afresh ? static_cast<int>(afresh->start) : -1, row.expected);
  }
}

TEST(SearchMemo, LiteralSearchesSeeEditsToo) {
  Editor editor("a */ b\nc\nd */");
  EXPECT_EQ(SearchFrom(editor, 0, "*/", ForwardLiteral), 2);
  editor.SetCursor(2);
  editor.Delete(1);
  EXPECT_EQ(SearchFrom(editor, 1, "*/", ForwardLiteral), 10);
}

// The library may build patterns in one buffer: a pattern passed at an
// address seen before is the text there now, whatever stood there then.
TEST(SearchMemo, ReadsThePatternAReusedBufferHoldsNow) {
  struct Row {
    const char* name;
    const char* pattern;
    int32_t flags;
    int expected;  // the match's start from offset 1, -1 for none
    int32_t length;
  };
  const Row rows[] = {
      {"a one-byte item", "b", ForwardRegex, 2, 1},
      {"another text in the same bytes", "d", ForwardRegex, 6, 1},
      {"a longer text", "ab", ForwardRegex, 4, 2},
      {"a shorter one", "a", ForwardRegex, 4, 1},
      {"an expression", "a*", ForwardRegex, 1, 0},
      {"the same text, literal", "a*", ForwardLiteral, -1, 0},
      {"the same text, regular again", "a*", ForwardRegex, 1, 0},
      {"back to the first", "b", ForwardRegex, 2, 1},
  };
  Editor editor("a*b\nabd\n");
  char pattern[8];
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::strcpy(pattern, row.pattern);
    editor.SetCursor(1);
    int32_t record[4] = {-1};
    const int16_t found = editor.Search(pattern, row.flags, record);
    EXPECT_EQ(found ? editor.Cursor() : -1, row.expected);
    if (found) {
      EXPECT_EQ(record[0], row.length);
    }
  }
}

// An edit at the start of the line below a remembered match reads nothing the
// answer read, but the line break before it was read: joining the two lines
// afterwards must count. The longer branch matches once they are one.
TEST(SearchMemo, SeesALineJoinedAfterAnEditBelowTheMatch) {
  const std::string far(ShortScanForTests, 'a');
  Editor editor(far + "b:\n z");
  const auto match = static_cast<BufferOffset>(far.size());
  int32_t record[4] = {};
  editor.SetCursor(0);
  ASSERT_TRUE(editor.Search("b:z|b:", ForwardRegex, record));
  EXPECT_EQ(editor.Cursor(), match);
  EXPECT_EQ(record[0], 2);
  editor.SetCursor(match + 3);
  editor.Delete(1);
  editor.SetCursor(match + 2);
  editor.Delete(1);
  EXPECT_EQ(editor.Text(), far + "b:z");
  editor.SetCursor(0);
  ASSERT_TRUE(editor.Search("b:z|b:", ForwardRegex, record));
  EXPECT_EQ(editor.Cursor(), match);
  EXPECT_EQ(record[0], 3);
}

// One step of a run of searches and edits, at the first place the anchor
// text stands (0 for ""), plus by bytes.
struct MemoStep {
  bool search;  // a forward search from there, else an edit there
  const char* anchor;
  int by;
  int erase;           // an edit's bytes erased, then
  const char* insert;  // these put in
};

struct MemoRun {
  const char* name;
  const char* text;  // '~' stands for text far enough that answers are remembered
  const char* pattern;
  std::vector<MemoStep> steps;
};

// Edits below every remembered answer, a re-indent's, need not visit the
// answers; what follows them must still see every edit that counts.
TEST(SearchMemo, EditsBelowTheAnswersLeaveLaterEditsSeen) {
  constexpr bool Search = true;
  constexpr bool Edit = false;
  const MemoRun runs[] = {
      {"an edit on the match's line after one below it",
       "~b:\n  z\n  w",
       "b:z|b:",
       {{Search, "", 0, 0, ""},
        {Edit, "  w", 0, 2, " "},
        {Edit, ":\n", 1, 0, "z"},
        {Search, "", 0, 0, ""}}},
      {"an insert then an erase at one place below the match",
       "~//\n  x\n  y",
       "//x|//",
       {{Search, "", 0, 0, ""},
        {Edit, "  x", 0, 0, "\t\t"},
        {Edit, "\t\t", 0, 2, ""},
        {Edit, "  y", 0, 1, ""},
        {Edit, "//\n", 2, 0, "x"},
        {Search, "", 0, 0, ""}}},
      {"an edit before the start after one below",
       "z\n~//\n  a",
       "//",
       {{Search, "a", 0, 0, ""},
        {Edit, "  a", 0, 2, "\t"},
        {Edit, "", 0, 0, "//\n"},
        {Search, "a", 0, 0, ""},
        {Edit, "", 0, 3, ""},
        {Search, "a", 0, 0, ""}}},
      {"an answer remembered after an edit below an earlier one",
       "~a//\n  x\n~b//\n  y",
       "//",
       {{Search, "", 0, 0, ""},
        {Edit, "  x", 0, 2, " "},
        {Search, "x\n", 2, 0, ""},
        {Edit, "b//", 1, 1, ""},
        {Search, "x\n", 2, 0, ""}}},
      {"a search that found nothing sees an edit below",
       "~\n  x\n  y",
       "[ \t]*#",
       {{Search, "", 0, 0, ""},
        {Edit, "  x", 0, 2, "#"},
        {Search, "", 0, 0, ""},
        {Edit, "  y", 0, 0, "#"},
        {Edit, "#x", 0, 1, ""},
        {Search, "", 0, 0, ""}}},
  };
  const std::string far(ShortScanForTests, 'a');
  for (const MemoRun& run : runs) {
    SCOPED_TRACE(run.name);
    std::string text = run.text;
    for (size_t at = text.find('~'); at != std::string::npos; at = text.find('~', at))
      text.replace(at, 1, far);
    Editor editor(text);
    for (const MemoStep& step : run.steps) {
      const std::string now = editor.Text();
      const size_t anchor = now.find(step.anchor);
      ASSERT_NE(anchor, std::string::npos) << step.anchor;
      const auto at = static_cast<BufferOffset>(anchor) + step.by;
      editor.SetCursor(at);
      if (!step.search) {
        editor.Delete(step.erase);
        editor.Insert(step.insert);
        continue;
      }
      SCOPED_TRACE(::testing::Message() << "from " << at << " text '" << now << "'");
      const auto expected = Afresh(now, static_cast<size_t>(at), run.pattern, true);
      int32_t record[4] = {-7};
      ASSERT_EQ(editor.Search(run.pattern, ForwardRegex, record) != 0, expected.has_value());
      if (!expected) continue;
      EXPECT_EQ(editor.Cursor(), static_cast<BufferOffset>(expected->start));
      EXPECT_EQ(record[0], static_cast<int32_t>(expected->length));
    }
  }
}

// The editor with text and its gap at offset gap: searches read the bytes on
// both sides of it in place.
void PlaceGap(Editor& editor, BufferOffset gap) {
  editor.SetCursor(gap);
  editor.Insert("x");
  editor.SetCursor(gap);
  editor.Delete(1);
}

// Every start, with the gap at every offset: a match that runs into the gap,
// one just after it, a line start on either side, one past the look at the
// next few bytes, and a pattern too long to be read in place.
TEST(SearchMemo, ReadsBothSidesOfTheGap) {
  const std::string far(150, 'a');
  struct GapCase {
    const char* name;
    std::string text;
    std::string pattern;
    bool regular;
    BufferOffset gapStep;  // every gapStep-th offset holds the gap once
  };
  const GapCase cases[] = {
      {"two-byte branches", "a/b/*c//d{e\"/x", "[][(){}\"']|/\\*|//", true, 1},
      {"a literal", "*x*/y**/", "*/", false, 1},
      {"line starts", "#a\n#\nb#\n\n#", "^#", true, 1},
      {"a shorter branch first", "aab abab", "a|ab", true, 1},
      {"a three-byte branch", "xyzx\nzxaz", "x[^y]z", true, 1},
      {"far from the start", far + "/" + far + "/*" + far, "[][(){}\"']|/\\*|//", true, 7},
      {"a long literal", std::string(40, 'q') + std::string(45, 'q'), std::string(41, 'q'), false,
       3},
  };
  for (const GapCase& row : cases) {
    SCOPED_TRACE(row.name);
    const auto size = static_cast<BufferOffset>(row.text.size());
    const int32_t flags = row.regular ? ForwardRegex : ForwardLiteral;
    for (BufferOffset gap = 0; gap <= size; gap += row.gapStep) {
      for (BufferOffset from = 0; from <= size; ++from) {
        SCOPED_TRACE(::testing::Message() << "gap " << gap << " from " << from);
        Editor editor(row.text);
        PlaceGap(editor, gap);
        ASSERT_EQ(editor.Halves().first.size(), static_cast<size_t>(gap));
        editor.SetCursor(from);
        int32_t record[4] = {-7};
        const int16_t found = editor.Search(row.pattern.c_str(), flags, record);
        auto expected =
            Afresh(row.text, static_cast<size_t>(from), row.pattern.c_str(), row.regular);
        ASSERT_EQ(found != 0, expected.has_value());
        if (!expected) continue;
        ASSERT_EQ(editor.Cursor(), static_cast<BufferOffset>(expected->start));
        ASSERT_EQ(record[0], static_cast<int32_t>(expected->length));
      }
    }
  }
}

// The patterns the library searches forward for, and a few of other shapes.
constexpr const char* MemoPatterns[] = {
    "[][(){}\"']|/\\*|//",
    "[ \t]*//",
    "[ \t]*#",
    "[A-Za-z0-9$_]+[ \t]*:[^:]",
    "case[ \t'(]|default[ \t]*:",
    "else[ \t\n]",
    "}[ \t]*else",
    "while[ \t\n(]",
    "#|/\\*|case[ \t\n'(].*:|[a-zA-Z0-9_$]*:[^:]",
    "^[{A-Za-z0-9$_]+[^A-Za-z0-9$_:]",
    "\"|(//)|\n",
    "[\"\n]",
    "a\nb",
    "x[^y]z",
    "[^a]*b",
    "^#",
};

// Line after line, as a re-indent goes: searches from each line start and
// from its first non-blank, edits of leading blanks, and now and then an edit
// or a search anywhere. Every answer is checked against a search afresh.
constexpr int Texts = 60;
constexpr int StepsPerText = 400;

// Runs Texts texts of 120 random pieces through StepsPerText steps each,
// counting the matches compared in *compared.
void CompareWithAfresh(const std::vector<std::string>& pieces, uint32_t seed, int* compared) {
  std::mt19937 random(seed);
  auto piece = [&] { return pieces[random() % pieces.size()]; };
  for (int round = 0; round < Texts; ++round) {
    std::string text;
    for (int i = 0; i < 120; ++i) text += piece();
    Editor editor(text);
    BufferOffset line = 0;
    for (int step = 0; step < StepsPerText; ++step) {
      const int kind = static_cast<int>(random() % 10);
      const BufferOffset size = editor.Size();
      line = std::min(line, size);  // an edit may have taken the text away under it
      if (kind < 2) {
        // Replace the leading blanks of the current line.
        editor.SetCursor(line);
        BufferOffset blanks = 0;
        while (editor.At(line + blanks) == ' ' || editor.At(line + blanks) == '\t') ++blanks;
        editor.Delete(blanks);
        editor.Insert(std::string(random() % 4, random() % 2 ? ' ' : '\t'));
      } else if (kind == 2) {
        editor.SetCursor(static_cast<BufferOffset>(random() % (size + 1)));
        if (random() % 2)
          editor.Delete(static_cast<int32_t>(random() % 4));
        else
          editor.Insert(piece());
      } else if (kind == 3) {
        if (random() % 4 == 0) {
          // Back to the line above, as a walk backward goes.
          BufferOffset start = line > 0 ? line - 1 : 0;
          while (start > 0 && editor.At(start - 1) != '\n') --start;
          line = start;
        } else {
          // On to the next line.
          BufferOffset end = line;
          while (end < editor.Size() && editor.At(end) != '\n') ++end;
          line = end < editor.Size() ? end + 1 : 0;
        }
      } else {
        const char* pattern = MemoPatterns[random() % std::size(MemoPatterns)];
        BufferOffset from = line;
        if (kind == 4) from = static_cast<BufferOffset>(random() % (size + 1));
        if (kind == 5) from = std::min<BufferOffset>(size, line + 1);
        const bool regular = random() % 8 != 0;
        const std::string now = editor.Text();
        auto expected = Afresh(now, static_cast<size_t>(from), pattern, regular);
        SCOPED_TRACE(::testing::Message()
                     << "pattern '" << pattern << "' from " << from << " text '" << now << "'");
        editor.SetCursor(from);
        int32_t record[4] = {-7};
        const int16_t found =
            editor.Search(pattern, regular ? ForwardRegex : ForwardLiteral, record);
        ASSERT_EQ(found != 0, expected.has_value());
        if (expected) {
          ++*compared;
          ASSERT_EQ(editor.Cursor(), static_cast<BufferOffset>(expected->start));
          ASSERT_EQ(record[0], static_cast<int32_t>(expected->length));
        }
      }
    }
  }
}

TEST(SearchMemo, AgreesWithSearchingAfresh) {
  const std::vector<std::string> pieces = {
      "a",     "b",     "x",      "y", "z",  ":",        "::",   "#",   "//", "/*",
      "*/",    "{",     "}",      "(", ")",  "\"",       " ",    "\t",  "\n", "\n",
      "else ", "case ", "while(", "q", "  ", "default:", "x\nz", "a\nb"};
  int compared = 0;
  CompareWithAfresh(pieces, 20251222, &compared);
  EXPECT_GT(compared, Texts * StepsPerText / 10);
}

// The same over long lines, so that answers lie far enough away to be
// remembered, and edits below them find them quiet or loud.
TEST(SearchMemo, AgreesWithSearchingAfreshOverLongLines) {
  const std::string far(ShortScanForTests, 'a');
  const std::vector<std::string> pieces = {far,  far + "\n", "x",  "//",    "/*",     "*/", "{",
                                           "}",  "(",        ")",  "\"",    " ",      "\t", "\n",
                                           "\n", "#",        "b:", "else ", "x\nz\n", "  "};
  int compared = 0;
  CompareWithAfresh(pieces, 20251226, &compared);
  EXPECT_GT(compared, Texts * StepsPerText / 10);
}

}  // namespace
}  // namespace ornix::editor
