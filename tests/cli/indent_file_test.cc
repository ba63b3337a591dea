/*
 * Checks re-indenting whole files on disk. ProcessFile reads one file, indents it as the job says
 * and returns a WorkResult with the output, the error, the notes and whether the text changed;
 * only the in-place mode writes to the file. InPlaceRun does the same for a series of files, but
 * holds its rewrites back until Finish and gives the results in the order of the calls. The tests
 * write their files into a temporary directory and then compare both the result and what is on
 * disk.
 */
#include "cli/indent_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "host/commands/commands.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_dir.h"

namespace ornix::cli {
namespace {

// The same function before and after indenting with the library's default style, which puts the
// body at column 4. Indented is also the text that must come out unchanged.
constexpr const char* Unindented = "f()\n{\na;\n}\n";
constexpr const char* Indented = "f()\n{\n    a;\n}\n";

class ProcessFileTest : public testing::HostFixture {
 protected:
  // Sets the mode, the two library functions and an empty last member. The other members, such as
  // keepOriginalUpTo and printText, keep their defaults unless a test sets them.
  IndentJob Job(IndentMode mode) const { return {mode, OrnixReindentLines, OrnixSetSettings, {}}; }
  const driver::Style style = driver::LibraryDefaults();
  testing::TempDir dir;
};

// Print gives the whole text even when nothing changed, while Check and Diff give nothing then.
// InPlace gives no output and is the one mode that alters the file. Line ends are kept: a CRLF
// file comes back with CRLF on each line.
TEST_F(ProcessFileTest, EachModeSaysWhatItShould) {
  struct Case {
    const char* name;
    IndentMode mode;
    const char* text;
    const char* out;  // "%" stands for the file's path
    bool changed;
    const char* onDisk;
  };
  const Case cases[] = {
      {"print", IndentMode::Print, Unindented, Indented, true, Unindented},
      {"print unchanged", IndentMode::Print, Indented, Indented, false, Indented},
      {"print CRLF", IndentMode::Print, "f()\r\n{\r\na;\r\n}\r\n", "f()\r\n{\r\n    a;\r\n}\r\n",
       true, "f()\r\n{\r\na;\r\n}\r\n"},
      {"check", IndentMode::Check, Unindented, "%\n", true, Unindented},
      {"check unchanged", IndentMode::Check, Indented, "", false, Indented},
      {"diff", IndentMode::Diff, Unindented,
       "--- a/%\n+++ b/%\n@@ -1,4 +1,4 @@\n f()\n {\n-a;\n+    a;\n }\n", true, Unindented},
      {"diff unchanged", IndentMode::Diff, Indented, "", false, Indented},
      {"in place", IndentMode::InPlace, Unindented, "", true, Indented},
      {"in place CRLF", IndentMode::InPlace, "f()\r\n{\r\na;\r\n}\r\n", "", true,
       "f()\r\n{\r\n    a;\r\n}\r\n"},
  };
  // A file kept beside the editor, and one held by the editor alone (as a
  // big one is), say the same.
  for (size_t keepOriginalUpTo : {KeepOriginalUpTo, size_t{0}})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(keepOriginalUpTo);
      std::string path = dir.File("f.c");
      // Written anew for each row, since an in-place row before may have left another text under
      // the same path.
      testing::WriteFileText(path, c.text);
      IndentJob job = Job(c.mode);
      job.keepOriginalUpTo = keepOriginalUpTo;
      WorkResult result = ProcessFile(path, style, job);
      std::string out = c.out;
      // Puts the path in for each '%', which the diff header has twice. The search starts from the
      // beginning each time, so it ends only if the path itself has no '%'.
      for (size_t at; (at = out.find('%')) != std::string::npos;) out.replace(at, 1, path);
      EXPECT_EQ(result.out, out);
      EXPECT_EQ(result.changed, c.changed);
      EXPECT_FALSE(result.failed);
      // A changed file is no error: changed and failed are separate, and err stays empty.
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(testing::ReadFileText(path), c.onDisk);
    }
}

// Printing with a place to print to hands the text over piece by piece,
// straight from the editor, and leaves out empty.
TEST_F(ProcessFileTest, PrintsToThePlaceGiven) {
  std::string path = dir.File("f.c");
  testing::WriteFileText(path, "f()\r\n{\r\na;\r\n}\r\n");
  for (size_t keepOriginalUpTo : {KeepOriginalUpTo, size_t{0}}) {
    SCOPED_TRACE(keepOriginalUpTo);
    IndentJob job = Job(IndentMode::Print);
    job.keepOriginalUpTo = keepOriginalUpTo;
    std::string printed;
    // Appends a copy, since a string_view does not own its text. How the text is cut into pieces
    // is left open; only the joined result is compared.
    job.printText = [&](std::string_view piece) { printed.append(piece); };
    WorkResult result = ProcessFile(path, style, job);
    EXPECT_EQ(printed, "f()\r\n{\r\n    a;\r\n}\r\n");
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.changed);
  }
}

// An unchanged file is not rewritten (a rewrite is a new file, under the
// same name), whether or not its text was kept beside the editor.
TEST_F(ProcessFileTest, InPlaceLeavesAnUnchangedFileAlone) {
  std::string path = dir.File("f.c");
  for (const char* text : {Indented, "f()\r\n{\r\n    a;\r\n}\r\n"})
    for (size_t keepOriginalUpTo : {KeepOriginalUpTo, size_t{0}}) {
      SCOPED_TRACE(keepOriginalUpTo);
      // The write comes before the first stat, so the inode number compared below is that of the
      // file as ProcessFile finds it.
      testing::WriteFileText(path, text);
      struct stat before, after;
      ASSERT_EQ(stat(path.c_str(), &before), 0);
      IndentJob job = Job(IndentMode::InPlace);
      job.keepOriginalUpTo = keepOriginalUpTo;
      WorkResult result = ProcessFile(path, style, job);
      EXPECT_FALSE(result.changed);
      EXPECT_FALSE(result.failed);
      ASSERT_EQ(stat(path.c_str(), &after), 0);
      // The text alone would not show a rewrite with equal contents. A new file renamed over the
      // old one has another inode number, so an equal number means that the file was left in
      // place.
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(testing::ReadFileText(path), text);
    }
}

TEST_F(ProcessFileTest, OnlyTheSelectedLinesChange) {
  std::string path = dir.File("lines.c");
  testing::WriteFileText(path, "f()\n{\na;\nb;\nc;\n}\n");
  IndentJob job = Job(IndentMode::Print);
  job.ranges = {{3, 4}};
  EXPECT_EQ(ProcessFile(path, style, job).out, "f()\n{\n    a;\n    b;\nc;\n}\n");
}

// A file that can't be read does not throw: the result has failed set, the reason in err and no
// output, so a run over more files can go on.
TEST_F(ProcessFileTest, FailuresAreMessagesWithoutThePrefix) {
  struct Case {
    const char* name;
    std::string path;
    std::string err;
  };
  const Case cases[] = {
      {"missing", dir.File("missing.c"),
       "cannot read '" + dir.File("missing.c") + "': No such file or directory"},
      {"directory", dir.path(), "cannot read '" + dir.path() + "': Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkResult result = ProcessFile(c.path, style, Job(IndentMode::InPlace));
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

// Equal texts share one note at the place of the first, so b, a, b gives b with a count of 2 and
// then a. A count of 1 is not written. Errors come after all messages.
TEST(MessageNotes, EachTextOnceWithItsCount) {
  struct Case {
    const char* name;
    std::vector<std::string> messages, errors;
    const char* notes;
  };
  const Case cases[] = {
      {"nothing shown", {}, {}, ""},
      {"once", {"Looking for ("}, {}, "f.c: Looking for (\n"},
      {"repeated",
       {"Nesting too deep: 64:", "Nesting too deep: 64:", "Nesting too deep: 64:"},
       {},
       "f.c: Nesting too deep: 64: (repeated 3 times)\n"},
      {"in the order first shown",
       {"b", "a", "b"},
       {},
       "f.c: b (repeated 2 times)\n"
       "f.c: a\n"},
      {"errors after messages",
       {"m"},
       {"Syntax error", "Syntax error"},
       "f.c: m\n"
       "f.c: Syntax error (repeated 2 times)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MessageNotes("f.c", c.messages, c.errors), c.notes);
  }
}

// Brackets nested past the depth the parse records: the library says so on
// every parse that passes them, and the file's notes say it once a text.
TEST_F(ProcessFileTest, DeepNestingFloodsNoMore) {
  std::string path = dir.File("deep.c");
  testing::WriteFileText(
      path, "f()\n{\nx = " + std::string(66, '(') + "1" + std::string(66, ')') + ";\ny;\n}\n");
  WorkResult result = ProcessFile(path, style, Job(IndentMode::Check));
  // The number is part of the text, so each depth has a note of its own with its own count. The
  // notes do not make the file fail.
  EXPECT_EQ(result.notes, path + ": Nesting too deep: 64: (repeated 2 times)\n" + path +
                              ": Nesting too deep: 65: (repeated 2 times)\n" + path +
                              ": Nesting too deep: 66:\n");
  EXPECT_FALSE(result.failed);
}

// -i gives a file's result only once its rewrite is renamed in place, and
// every result in the order the files were run.
TEST_F(ProcessFileTest, InPlaceRunGivesResultsOnceRenamed) {
  std::vector<std::string> paths = {dir.File("same.c"), dir.File("a.c"), dir.File("missing.c"),
                                    dir.File("b.c")};
  testing::WriteFileText(paths[0], Indented);
  testing::WriteFileText(paths[1], Unindented);
  testing::WriteFileText(paths[3], Unindented);
  std::vector<size_t> given;
  std::vector<WorkResult> results;
  // Records the index together with the result, so the order in which results arrive can be
  // checked as well as what they say.
  GiveResult give = [&](size_t i, WorkResult result) {
    given.push_back(i);
    results.push_back(std::move(result));
  };
  InPlaceRun run;
  IndentJob job = Job(IndentMode::InPlace);
  for (size_t i = 0; i < paths.size(); ++i) run.Run(i, paths[i], style, job, give);
  // The unchanged file before any rewrite waits is given at once.
  EXPECT_EQ(given, std::vector<size_t>{0});
  // Run has already indented this file, but the new text is not yet under its name; that happens
  // in Finish.
  EXPECT_EQ(testing::ReadFileText(paths[1]), Unindented);
  run.Finish(give);
  // The missing file needs no rewrite, but its result waits behind the one for a.c. Given at once,
  // it would have come as 0, 2, 1, 3.
  EXPECT_EQ(given, (std::vector<size_t>{0, 1, 2, 3}));
  EXPECT_EQ(testing::ReadFileText(paths[1]), Indented);
  EXPECT_EQ(testing::ReadFileText(paths[3]), Indented);
  EXPECT_TRUE(results[1].changed);
  EXPECT_FALSE(results[1].failed);
  EXPECT_EQ(results[2].err, "cannot read '" + paths[2] + "': No such file or directory");
  EXPECT_FALSE(results[3].failed);
}

// A file changed by another program after it was read is left so, with
// its error at its place among the results.
TEST_F(ProcessFileTest, InPlaceRunLeavesAFileChangedSinceRead) {
  std::string a = dir.File("a.c"), b = dir.File("b.c");
  testing::WriteFileText(a, Unindented);
  testing::WriteFileText(b, Unindented);
  std::vector<WorkResult> results;
  GiveResult give = [&](size_t, WorkResult result) { results.push_back(std::move(result)); };
  InPlaceRun run;
  run.Run(0, a, style, Job(IndentMode::InPlace), give);
  run.Run(1, b, style, Job(IndentMode::InPlace), give);
  // Must come between Run and Finish: the file has been read by then and its rewrite is still
  // waiting. The added line also changes the file's size.
  testing::WriteFileText(a, std::string(Unindented) + "x;\n");
  run.Finish(give);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].failed);
  EXPECT_EQ(results[0].err,
            "cannot write '" + a + "': changed by another program since it was read");
  // The other program's text is still there, neither replaced by the indented one nor cut short.
  EXPECT_EQ(testing::ReadFileText(a), std::string(Unindented) + "x;\n");
  // One refused rewrite does not stop those after it.
  EXPECT_FALSE(results[1].failed);
  EXPECT_EQ(testing::ReadFileText(b), Indented);
}

}  // namespace
}  // namespace ornix::cli
