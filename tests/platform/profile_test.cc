/*
 * Checks reading integers from and writing strings to INI-style profiles, the lock that keeps
 * other processes out, and the choice of the profile directory. The file tests each work in a
 * temporary directory, set up the exact bytes, make the call and compare the returned value or the
 * whole text, so a stray change to a neighbouring line shows. The cause of a failed write is kept
 * outside the call. Tests that check its text therefore clear it first, or an earlier failure
 * could pass for their own.
 */
#include "platform/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace ornix::platform {
namespace {

using ornix::testing::ReadFileText;
using ornix::testing::ScopedEnv;
using ornix::testing::TempDir;
using ornix::testing::WriteFileText;

// Digits count up to the first other character, so "12abc" gives 12. Out of range values stick at
// the nearest limit: 70000 gives 32767, not the 4464 that wrapping to sixteen bits would leave.
// The twenty nines overflow 64 bits as well, so the limit has to hold while digits are still being
// gathered. The default of 99 is no case's parsed value, which keeps a fallback apart from a
// parsed number.
TEST(GetPrivateProfileInt, ReadsLeadingIntegerClampedToSixteenBits) {
  struct Case {
    const char* name;
    const char* value;
    int expected;
  } cases[] = {
      {"plain", "12", 12},
      {"negative", "-2", -2},
      {"trailing letters", "12abc", 12},
      {"blanks around", "  7  ", 7},
      {"no digits keeps the default", "abc", 99},
      {"empty keeps the default", "", 99},
      {"a lone minus keeps the default", "-", 99},
      {"above the range", "70000", 32767},
      {"below the range", "-70000", -32768},
      {"huge", "99999999999999999999", 32767},
  };
  TempDir dir;
  std::string file = dir.File("p.INI");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case rewrites the same path, so a reader that held on to earlier text would fail from
    // the second case on.
    WriteFileText(file, std::string("[S]\nK=") + c.value + "\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 99, file), c.expected);
  }
}

TEST(GetPrivateProfileInt, MissingFileSectionOrKeyGivesDefault) {
  TempDir dir;
  std::string file = dir.File("p.INI");
  EXPECT_EQ(GetPrivateProfileInt("S", "K", 5, file), 5);
  // K stands only under [Other] and J only under [S], so a lookup that ran past its section's
  // bounds would find 1 or 2 instead of the default.
  WriteFileText(file, "[Other]\nK=1\n[S]\nJ=2\n");
  EXPECT_EQ(GetPrivateProfileInt("S", "K", 5, file), 5);
  EXPECT_EQ(GetPrivateProfileInt("Missing", "J", 5, file), 5);
}

TEST(GetPrivateProfileInt, MatchesSectionAndKeyWithoutLetterCase) {
  TempDir dir;
  std::string file = dir.File("p.INI");
  // The carriage returns must not end up in the section name or the value.
  WriteFileText(file, "; comment\n[ornix_indenter]\r\ntabsize = 3\r\n");
  EXPECT_EQ(GetPrivateProfileInt("ORNIX_INDENTER", "TabSize", 8, file), 3);
}

TEST(WritePrivateProfileString, ReplacesInPlaceAndKeepsEveryOtherByte) {
  TempDir dir;
  std::string file = dir.File("p.INI");
  // The new value is one byte longer than the old, so everything after it has to shift without
  // loss.
  WriteFileText(file, "; mine\n[A]\nx=1\n\n[S]\n; note\nK=1\nL=2\n\n[B]\ny=2\n");
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "-4", file));
  EXPECT_EQ(ReadFileText(file), "; mine\n[A]\nx=1\n\n[S]\n; note\nK=-4\nL=2\n\n[B]\ny=2\n");
}

TEST(WritePrivateProfileString, AppendsMissingKeyAtEndOfItsSection) {
  TempDir dir;
  std::string file = dir.File("p.INI");
  // The new key belongs after the section's last entry, ahead of the blank line that parts it from
  // [B]; the last line stays without a newline.
  WriteFileText(file, "[S]\nK=1\n\n[B]\ny=2");
  ASSERT_TRUE(WritePrivateProfileString("S", "M", "3", file));
  EXPECT_EQ(ReadFileText(file), "[S]\nK=1\nM=3\n\n[B]\ny=2");
}

TEST(WritePrivateProfileString, AppendsMissingSectionAtEndOfFile) {
  TempDir dir;
  std::string file = dir.File("p.INI");
  // Without a newline added first, the header would join the last entry as "y=2[S]".
  WriteFileText(file, "[B]\ny=2");
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "1", file));
  EXPECT_EQ(ReadFileText(file), "[B]\ny=2\n[S]\nK=1\n");
}

TEST(WritePrivateProfileString, CreatesFileAndDirectoryAndLeavesNoTemporary) {
  TempDir dir;
  std::string file = dir.File("deep/er/p.INI");
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "1", file));
  EXPECT_EQ(ReadFileText(file), "[S]\nK=1\n");
  int entries = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir.File("deep/er"))) {
    (void)entry;
    ++entries;
  }
  // Anything left beside the profile, a temporary or a lock file, would raise the count to 2.
  EXPECT_EQ(entries, 1);
}

// Root may write any file, so the failure comes from a directory that is a
// regular file: no one can create a file beneath it.
TEST(WritePrivateProfileString, FailureIsRecordedAndOldFileStays) {
  TempDir dir;
  WriteFileText(dir.File("plain"), "not a directory");
  std::string file = dir.File("plain/p.INI");
  ClearProfileWriteError();
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", file));
  EXPECT_NE(LastProfileWriteError().find("cannot write profile '" + file + "'"), std::string::npos);
  EXPECT_EQ(ReadFileText(dir.File("plain")), "not a directory");
}

struct stat StatOf(const std::string& path) {
  // Zeroed because a failed stat is only recorded by EXPECT_EQ, and the struct is returned all the
  // same.
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

// So that a rewrite, however quick, shows in the time.
void MakeOld(const std::string& path) {
  timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(WritePrivateProfileString, AWriteThatChangesNoByteLeavesTheFileAlone) {
  TempDir dir;
  std::string file = dir.File("p.INI");
  WriteFileText(file, "[S]\nK=1\n");
  MakeOld(file);
  struct stat before = StatOf(file);
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "1", file));
  struct stat after = StatOf(file);
  // A new inode would betray a rename over the file, a new time a write in place; both must hold
  // still.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(ReadFileText(file), "[S]\nK=1\n");
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", file));
  EXPECT_EQ(ReadFileText(file), "[S]\nK=2\n");
}

// A folder in the profile's place: read as missing and never written. (A
// FIFO, which would hang a reader, is tested end to end, under a time
// limit.)
TEST(PrivateProfile, AFolderInItsPlaceIsReadAsMissingAndNotWritten) {
  TempDir dir;
  std::string file = dir.File("p.INI");
  ASSERT_EQ(mkdir(file.c_str(), 0755), 0);
  ClearProfileWriteError();
  EXPECT_EQ(GetPrivateProfileInt("S", "K", 5, file), 5);
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", file));
  EXPECT_EQ(LastProfileWriteError(), "cannot write profile '" + file + "': not a regular file");
  EXPECT_TRUE(S_ISDIR(StatOf(file).st_mode));
}

// Dotfiles kept in a repository are linked into place: a write goes through
// the link to its target, which it makes when missing, and the link stays.
TEST(WritePrivateProfileString, WritesThroughALinkToItsTarget) {
  struct Case {
    const char* name;
    const char* target;  // what the link's target holds; nullptr: missing
    const char* written;
  };
  const Case cases[] = {
      {"target there", "[S]\nK=1\n", "[S]\nK=2\n"},
      {"target missing", nullptr, "[S]\nK=2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("dots").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.File("config").c_str(), 0755), 0);
    if (c.target) WriteFileText(dir.File("dots/p.INI"), c.target);
    // The target is relative to the link's own folder, so from config it leads to dots/p.INI. When
    // that file is missing, the link dangles until the write.
    ASSERT_EQ(symlink("../dots/p.INI", dir.File("config/p.INI").c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", dir.File("config/p.INI")))
        << LastProfileWriteError();
    struct stat link;
    // lstat looks at the link itself, where stat would follow it and report the target.
    ASSERT_EQ(lstat(dir.File("config/p.INI").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(ReadFileText(dir.File("dots/p.INI")), c.written);
  }
}

// The lock is on the file beside the profile; another process cannot take
// it while this one holds it, through nested locks, and can once it is let go.
TEST(ProfileLock, KeepsOtherProcessesOutUntilTheOutermostGoes) {
  TempDir dir;
  std::string file = dir.File("p.INI");
  auto othersCanLock = [&] {
    pid_t child = fork();
    if (child == 0) {
      // flock belongs to an open file, so the child opens the lock file anew to compete with its
      // parent. There is no O_CREAT: the file must still exist after the outermost lock has gone.
      // LOCK_NB makes a held lock an answer instead of a wait, and the child's exit drops whatever
      // it took.
      int fd = open((file + ".lock").c_str(), O_RDWR);
      _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  {
    ProfileLock outer(file);
    EXPECT_FALSE(othersCanLock());
    { ProfileLock inner(file); }
    // The inner lock's end must not release the outer one.
    EXPECT_FALSE(othersCanLock());
  }
  EXPECT_TRUE(othersCanLock());
  EXPECT_FALSE(std::filesystem::exists(file));  // the profile itself is not made
}

TEST(ProfileDirectory, FollowsXdgConfigHomeThenHome) {
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(ProfileDirectory(), "/tmp/cfg");
  }
  ScopedEnv home("HOME", "/home/u");
  // Neither an empty nor a relative value counts as a setting, so both fall back to .config under
  // HOME.
  for (const char* value : {"", "relative/dir"}) {
    ScopedEnv xdg("XDG_CONFIG_HOME", value);
    EXPECT_EQ(ProfileDirectory(), "/home/u/.config");
  }
  ScopedEnv unset("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(ProfileDirectory(), "/home/u/.config");
}

}  // namespace
}  // namespace ornix::platform
