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
  for (const char* sub : {"/b", "/b/deep", "/a.c.d"})
    ASSERT_EQ(mkdir((root + sub).c_str(), 0755), 0);
  for (const char* file : {"/z.c", "/m.h", "/b/y.c", "/b/deep/x.h", "/a.c.d/w.c", "/notes.txt",
                           "/.c", "/c", "/tail.cc"})
    testing::WriteFileText(root + file, "int x;\n");
  ASSERT_EQ(symlink((root + "/z.c").c_str(), (root + "/link.c").c_str()), 0);
  ASSERT_EQ(symlink((root + "/b").c_str(), (root + "/linked").c_str()), 0);

  std::vector<std::string> files, errors;
  WalkSources(root, &files, &errors);
  std::vector<std::string> expected = {root + "/a.c.d/w.c", root + "/b/deep/x.h", root + "/b/y.c",
                                       root + "/m.h", root + "/z.c"};
  EXPECT_EQ(files, expected);
  EXPECT_TRUE(errors.empty());
}

TEST(WalkSources, UnreadableDirectoryIsAnErrorAndTheWalkGoesOn) {
  testing::TempDir dir;
  std::vector<std::string> files{"earlier.c"}, errors;
  WalkSources(dir.File("missing"), &files, &errors);
  EXPECT_EQ(files, std::vector<std::string>{"earlier.c"});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "cannot read '" + dir.File("missing") + "': No such file or directory");
}

}  // namespace
}  // namespace ornix::cli
