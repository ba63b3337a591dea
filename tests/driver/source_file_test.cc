/*
 * Checks a source file's way between disk and library: text is read with CRLF folded to LF, given
 * back in two halves with its line breaks restored, and compared with the file to learn whether
 * anything differs. The SourceFile filled by reading ties these steps together, since
 * FileHoldsText takes it along with the new text. Tables of named rows cover the contents, and the
 * tests that need a real file write it into a temporary directory.
 */
#include "driver/source_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace ornix::driver {
namespace {

// The file's text as the library sees it, read into storage of its own.
TEST(ReadSourceText, FoldsCrlfInTheStorageRead) {
  const std::string longLine(200000, 'x');  // more than one read's worth
  struct Case {
    const char* name;
    std::string onDisk;
    std::string text;
    bool crlf;
  };
  // Folding needs at least one line break and a carriage return before each of them; otherwise the
  // bytes stay as they are and crlf is false. The fifth row has two carriage returns and two line
  // breaks but no pair, so equal counts alone do not make a file CRLF.
  const Case cases[] = {
      {"LF", "a;\nb;\n", "a;\nb;\n", false},
      {"CRLF", "a;\r\nb;\r\n", "a;\nb;\n", true},
      {"mixed kept as it is", "a;\r\nb;\n", "a;\r\nb;\n", false},
      {"a carriage return and no line break", "a;\rb;", "a;\rb;", false},
      {"carriage returns before no line break", "a;\r;\nb;\r;\n", "a;\r;\nb;\r;\n", false},
      {"long", longLine + "\r\n" + longLine + "\r\n", longLine + "\n" + longLine + "\n", true},
      {"empty", "", "", false},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFileText(dir.File("f.c"), c.onDisk);
    SourceFile file;
    editor::OwnedText text;
    std::string error;
    ASSERT_TRUE(ReadSourceText(dir.File("f.c"), &file, &text, &error)) << error;
    EXPECT_EQ(text.View(), c.text);
    EXPECT_EQ(file.crlf, c.crlf);
    // The text went to the caller's OwnedText, so nothing is left in file.text. The identity is
    // set even for an empty file.
    EXPECT_TRUE(file.text.empty());
    EXPECT_TRUE(file.identity.has_value());
  }
}

TEST(PutDiskText, GivesTheTextAsItGoesToDisk) {
  const std::string longLine(70000, 'y');  // longer than the buffer CRLF lines gather in
  struct Case {
    const char* name;
    std::string first, second;
    bool crlf;
    std::string expected;
  };
  // With crlf each LF gains a CR whatever stands before it, so a CR already in the text ends up
  // doubled before the break. A false crlf passes the halves through unchanged.
  const Case cases[] = {
      {"LF halves as they are", "a;\nb", ";\n", false, "a;\nb;\n"},
      {"CRLF", "a;\nb", ";\n", true, "a;\r\nb;\r\n"},
      {"CRLF, a break at the split", "a;\n", "\nb;", true, "a;\r\n\r\nb;"},
      {"CRLF, a CR of the text kept", "a\r\n", "", true, "a\r\r\n"},
      {"CRLF, a long line", longLine + "\n", longLine, true, longLine + "\r\n" + longLine},
      {"empty", "", "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string got;
    EXPECT_TRUE(PutDiskText({c.first, c.second}, c.crlf, [&](std::string_view piece) {
      // An empty half must not reach the callback, so in the empty row it is not called at all.
      EXPECT_FALSE(piece.empty());
      got.append(piece);
      return true;
    }));
    EXPECT_EQ(got, c.expected);
    // Joining the halves before converting must give the same bytes, so it does not matter where
    // the text is split.
    EXPECT_EQ(got, DiskText(c.first + c.second, c.crlf));
  }
}

TEST(PutDiskText, StopsAtAFailedPut) {
  int puts = 0;
  // The first call makes puts 1 and returns false. Going on to the second half would make it 2.
  EXPECT_FALSE(PutDiskText({"a\n", "b\n"}, false, [&](std::string_view) { return ++puts > 5; }));
  EXPECT_EQ(puts, 1);
}

// Whether re-indenting changed a file, asked of the file itself.
TEST(FileHoldsText, ComparesWithTheFileAsItGoesBack) {
  struct Case {
    const char* name;
    std::string onDisk;
    std::string first, second;  // the text as the library sees it
    bool holds;
  };
  // In the last row the text has 5 bytes and 2 line breaks, which makes the 7 bytes on disk. Only
  // comparing the bytes tells the tab from the space.
  const Case cases[] = {
      {"same", "f()\n{\n\ta;\n}\n", "f()\n{\n", "\ta;\n}\n", true},
      {"same CRLF", "f()\r\n{\r\n\ta;\r\n}\r\n", "f()\n{\n\ta;\n}\n", "", true},
      {"another size", "f()\n{\na;\n}\n", "f()\n{\n", "\ta;\n}\n", false},
      {"the same size", "f()\n{\n a;\n}\n", "f()\n{\n", "\ta;\n}\n", false},
      {"the same size CRLF", "a\r\n\tb\r\n", "a\n", " b\n", false},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFileText(dir.File("f.c"), c.onDisk);
    SourceFile read;
    std::string error;
    ASSERT_TRUE(ReadSource(dir.File("f.c"), &read, &error)) << error;
    EXPECT_EQ(FileHoldsText(dir.File("f.c"), read, {c.first, c.second}), c.holds);
  }
}

// A file another program replaced or touched since it was read is not the
// text read, even with the same bytes; nor is one that is gone.
TEST(FileHoldsText, NotAFileChangedSinceItWasRead) {
  testing::TempDir dir;
  const std::string path = dir.File("f.c");
  testing::WriteFileText(path, "a;\n");
  SourceFile read;
  std::string error;
  ASSERT_TRUE(ReadSource(path, &read, &error)) << error;
  // Must hold before the file is touched, or the refusals below would prove nothing.
  ASSERT_TRUE(FileHoldsText(path, read, {"a;\n", ""}));
  // The access time is left alone and the modification time becomes one second after the epoch,
  // while bytes and size stay the same.
  const timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_FALSE(FileHoldsText(path, read, {"a;\n", ""}));
  ASSERT_EQ(unlink(path.c_str()), 0);
  EXPECT_FALSE(FileHoldsText(path, read, {"a;\n", ""}));
  SourceFile standardInput;
  EXPECT_FALSE(FileHoldsText(path, standardInput, {"", ""}));
}

}  // namespace
}  // namespace ornix::driver
