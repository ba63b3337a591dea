/*
 * Builds small directory trees on disk, walks them with WalkSources and compares the whole list of
 * files found, order included. The lists passed in are appended to, and a directory that cannot be
 * read adds a message instead of ending the run.
 */
#include "cli/source_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace ornix::cli {
namespace {

TEST(WalkSources, TakesCAndHFilesInNameOrderWithoutLinks) {
  testing::TempDir dir;
  const std::string root = dir.path();
  // mkdir makes one level at a time, so "/b" has to come before "/b/deep".
  for (const char* sub : {"/b", "/b/deep", "/a.c.d"})
    ASSERT_EQ(mkdir((root + sub).c_str(), 0755), 0);
  for (const char* file : {"/z.c", "/m.h", "/b/y.c", "/b/deep/x.h", "/a.c.d/w.c", "/notes.txt",
                           "/.c", "/c", "/tail.cc"})
    testing::WriteFileText(root + file, "int x;\n");
  ASSERT_EQ(symlink((root + "/z.c").c_str(), (root + "/link.c").c_str()), 0);
  // Following this link would list y.c and deep/x.h a second time, under "/linked".
  ASSERT_EQ(symlink((root + "/b").c_str(), (root + "/linked").c_str()), 0);

  std::vector<std::string> files, errors;
  WalkSources(root, &files, &errors);
  // Folders and files are sorted together by name, so "b/deep/x.h" precedes "b/y.c", and "m.h"
  // follows all of "b". A folder named like a source, "a.c.d", is still entered.
  std::vector<std::string> expected = {root + "/a.c.d/w.c", root + "/b/deep/x.h", root + "/b/y.c",
                                       root + "/m.h", root + "/z.c"};
  EXPECT_EQ(files, expected);
  EXPECT_TRUE(errors.empty());
}

TEST(WalkSources, LeavesOutWhatExcludesMatchBelowTheWalkedDirectory) {
  testing::TempDir dir;
  const std::string root = dir.path();
  for (const char* sub : {"/gen", "/src", "/src/gen"})
    ASSERT_EQ(mkdir((root + sub).c_str(), 0755), 0);
  for (const char* file : {"/gen/a.c", "/src/b.c", "/src/b_test.c", "/src/gen/c.h", "/top.c"})
    testing::WriteFileText(root + file, "int x;\n");
  struct {
    const char* name;
    std::vector<std::string> excludes;
    std::vector<std::string> expected;
  } cases[] = {
      {"none", {}, {"/gen/a.c", "/src/b.c", "/src/b_test.c", "/src/gen/c.h", "/top.c"}},
      // "gen" names only the folder at the top; its file would not match,
      // so the folder was not entered.
      {"a folder", {"gen"}, {"/src/b.c", "/src/b_test.c", "/src/gen/c.h", "/top.c"}},
      {"star within a folder", {"*.c"}, {"/gen/a.c", "/src/b.c", "/src/b_test.c", "/src/gen/c.h"}},
      {"double star across", {"**/gen"}, {"/src/b.c", "/src/b_test.c", "/top.c"}},
      {"two patterns", {"src/*_test.c", "**/*.h"}, {"/gen/a.c", "/src/b.c", "/top.c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> files, errors, expected;
    WalkSources(root, &files, &errors, c.excludes);
    // Patterns and expected names are written relative to the walked directory; the walk returns
    // full paths, so the root is put in front before comparing.
    for (const std::string& file : c.expected) expected.push_back(root + file);
    EXPECT_EQ(files, expected);
    EXPECT_TRUE(errors.empty());
  }
}

TEST(WalkSources, UnreadableDirectoryIsAnErrorAndTheWalkGoesOn) {
  testing::TempDir dir;
  // The entry already in the list must survive, which shows that the walk does not clear what it
  // was given.
  std::vector<std::string> files{"earlier.c"}, errors;
  WalkSources(dir.File("missing"), &files, &errors);
  EXPECT_EQ(files, std::vector<std::string>{"earlier.c"});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "cannot read '" + dir.File("missing") + "': No such file or directory");
}

}  // namespace
}  // namespace ornix::cli
