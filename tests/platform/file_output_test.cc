#include "platform/file_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace ornix::platform {
namespace {

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST(WriteAll, WritesEverythingThroughAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string data(40000, 'q');
  data[123] = '\0';
  ASSERT_TRUE(WriteAll(fds[1], data));
  close(fds[1]);
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    got.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  EXPECT_EQ(got, data);
}

TEST(WriteAll, FailsOnAClosedReader) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  signal(SIGPIPE, SIG_IGN);
  errno = 0;
  EXPECT_FALSE(WriteAll(fds[1], "abc"));
  EXPECT_EQ(errno, EPIPE);
  close(fds[1]);
}

// Pieces go out in order, the empty ones too, also when they are more than
// one call takes and more than a pipe holds at once.
TEST(WritePieces, WritesEveryPieceInOrder) {
  std::vector<std::string> texts;
  for (int i = 0; i < 40; ++i)
    texts.push_back(std::string(i % 3 == 0 ? 0 : 5000 + i, 'a' + i % 26));
  std::vector<std::string_view> pieces(texts.begin(), texts.end());
  std::string whole;
  for (const std::string& text : texts) whole += text;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string got;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<size_t>(n));
  });
  EXPECT_TRUE(WritePieces(fds[1], pieces));
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(got, whole);
}

TEST(WritePieces, FailsOnAFullDevice) {
  int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string_view pieces[] = {"", "int a;\n", "int b;\n"};
  errno = 0;
  EXPECT_FALSE(WritePieces(fd, pieces));
  EXPECT_EQ(errno, ENOSPC);
  close(fd);
}

// Sets the umask for one scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
  ~ScopedUmask() { umask(old_); }

 private:
  mode_t old_;
};

// Whatever the umask takes away from a new file, and whatever bits a mode
// holds, the rewrite ends with the mode of the file it replaced.
TEST(ReplaceFileAtomically, KeepsEveryModeWhateverTheUmask) {
  const mode_t modes[] = {0644, 0755, 0600, 0640, 0664, 0444, 0604, 04755, 02750, 01777};
  for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
    ScopedUmask scoped(mask);
    for (mode_t mode : modes) {
      SCOPED_TRACE(std::to_string(mode) + " under umask " + std::to_string(mask));
      testing::TempDir dir;
      std::string path = dir.File("f.c");
      testing::WriteFileText(path, "old\n");
      ASSERT_EQ(chmod(path.c_str(), mode), 0);
      std::string cause;
      ASSERT_TRUE(ReplaceFileAtomically(path, "new\n", {}, &cause)) << cause;
      EXPECT_EQ(ModeOf(path), mode);
      EXPECT_EQ(testing::ReadFileText(path), "new\n");
    }
  }
}

// While the new contents are being written, whoever can open the temporary
// may read what it comes to hold: it lets no one do more than the file it
// replaces does (a group that may read more than others is cut to what
// they may, as the temporary's group is not yet the file's), and for a
// file of another owner only this user.
TEST(ReplaceFileAtomically, ATemporaryGivesNoOneMoreThanItsFile) {
  struct Case {
    const char* name;
    mode_t mode;
    bool otherOwner;
    mode_t whileWritten;
  };
  const Case cases[] = {
      {"the usual mode, as it is", 0644, false, 0644},
      {"a program, as it is", 0755, false, 0755},
      {"a group that may read more than others", 0640, false, 0600},
      {"a group that may write", 0664, false, 0644},
      {"no set-ID bit yet", 04755, false, 0755},
      {"another owner's file", 0644, true, 0600},
  };
  ScopedUmask scoped(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.otherOwner && geteuid() != 0) continue;  // only root may give a file away
    testing::TempDir dir;
    std::string path = dir.File("f.c");
    testing::WriteFileText(path, "old\n");
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    if (c.otherOwner) {
      ASSERT_EQ(chown(path.c_str(), 1234, 5678), 0);
    }
    mode_t seen = 0;
    auto write = [&](int fd) {
      struct stat info;
      if (fstat(fd, &info) != 0) return false;
      seen = info.st_mode & 07777;
      return WriteAll(fd, "new\n");
    };
    std::string cause;
    ASSERT_TRUE(ReplaceFileAtomically(path, write, {}, &cause)) << cause;
    EXPECT_EQ(seen, c.whileWritten);
    EXPECT_EQ(ModeOf(path), c.mode);
  }
}

TEST(ReplaceFileAtomically, KeepsTheModeAndLeavesNoTemporary) {
  testing::TempDir dir;
  std::string path = dir.File("f.c");
  testing::WriteFileText(path, "old\n");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  std::string cause;
  ASSERT_TRUE(ReplaceFileAtomically(path, "new\n", {}, &cause)) << cause;
  EXPECT_EQ(testing::ReadFileText(path), "new\n");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"f.c"});
}

TEST(ReplaceFileAtomically, ReplacesALinksTargetAndKeepsTheLink) {
  testing::TempDir dir;
  ASSERT_EQ(mkdir(dir.File("real").c_str(), 0755), 0);
  testing::WriteFileText(dir.File("real/f.c"), "old\n");
  ASSERT_EQ(symlink("real/f.c", dir.File("link.c").c_str()), 0);
  std::string cause;
  ASSERT_TRUE(ReplaceFileAtomically(dir.File("link.c"), "new\n", {}, &cause)) << cause;
  struct stat info;
  ASSERT_EQ(lstat(dir.File("link.c").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(testing::ReadFileText(dir.File("real/f.c")), "new\n");
  EXPECT_EQ(Names(dir.File("real")), std::vector<std::string>{"f.c"});
}

TEST(ReplaceFileAtomically, MissingFileIsMadeOnlyWhenAskedFor) {
  testing::TempDir dir;
  std::string path = dir.File("new.INI");
  std::string cause;
  EXPECT_FALSE(ReplaceFileAtomically(path, "x\n", {}, &cause));
  EXPECT_EQ(cause, "No such file or directory");
  EXPECT_TRUE(Names(dir.path()).empty());
  ASSERT_TRUE(
      ReplaceFileAtomically(path, "x\n", {.createMissing = true, .newFileMode = 0604}, &cause))
      << cause;
  EXPECT_EQ(testing::ReadFileText(path), "x\n");
  EXPECT_EQ(ModeOf(path), 0604u);
}

// The contents may come in pieces from a writer; a writer that fails
// leaves the file as it was and no temporary beside it.
TEST(ReplaceFileAtomically, WritesWhatTheWriterGives) {
  testing::TempDir dir;
  std::string path = dir.File("f.c");
  testing::WriteFileText(path, "old\n");
  std::string cause;
  auto pieces = [](int fd) { return WriteAll(fd, "int a;\n") && WriteAll(fd, "int b;\n"); };
  ASSERT_TRUE(ReplaceFileAtomically(path, pieces, {}, &cause)) << cause;
  EXPECT_EQ(testing::ReadFileText(path), "int a;\nint b;\n");
  auto failing = [](int fd) {
    if (!WriteAll(fd, "half")) return false;
    errno = ENOSPC;
    return false;
  };
  EXPECT_FALSE(ReplaceFileAtomically(path, failing, {}, &cause));
  EXPECT_EQ(cause, "No space left on device");
  EXPECT_EQ(testing::ReadFileText(path), "int a;\nint b;\n");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"f.c"});
}

// A directory cannot be renamed over, not even by root.
TEST(ReplaceFileAtomically, FailedRenameLeavesEverythingAsItWas) {
  testing::TempDir dir;
  ASSERT_EQ(mkdir(dir.File("f.c").c_str(), 0755), 0);
  testing::WriteFileText(dir.File("f.c/inside"), "kept\n");
  std::string cause;
  EXPECT_FALSE(ReplaceFileAtomically(dir.File("f.c"), "new\n", {}, &cause));
  EXPECT_EQ(cause, "Is a directory");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"f.c"});
  EXPECT_EQ(testing::ReadFileText(dir.File("f.c/inside")), "kept\n");
}

FileIdentity IdentityOfPath(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return IdentityOf(info);
}

// What another program did to the file after it was read is kept.
TEST(ReplaceFileAtomically, LeavesAFileThatIsNoLongerTheOneRead) {
  struct Case {
    const char* name;
    void (*change)(const std::string& path);
    const char* left;  // nullptr: replaced
  };
  const Case cases[] = {
      {"unchanged", [](const std::string&) {}, nullptr},
      {"appended", [](const std::string& path) { testing::WriteFileText(path, "old\nmore\n"); },
       "old\nmore\n"},
      {"same size, later time",
       [](const std::string& path) {
         testing::WriteFileText(path, "odd\n");
         timespec times[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
         ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       },
       "odd\n"},
      {"another file in its place",
       [](const std::string& path) {
         testing::WriteFileText(path + ".other", "old\n");
         ASSERT_EQ(rename((path + ".other").c_str(), path.c_str()), 0);
       },
       "old\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    std::string path = dir.File("f.c");
    testing::WriteFileText(path, "old\n");
    timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    FileIdentity read = IdentityOfPath(path);
    c.change(path);
    std::string cause;
    bool replaced = ReplaceFileAtomically(path, "new\n", {.expected = &read}, &cause);
    EXPECT_EQ(replaced, c.left == nullptr) << cause;
    EXPECT_EQ(testing::ReadFileText(path), c.left ? c.left : "new\n");
    if (c.left) {
      EXPECT_EQ(cause, ChangedSinceReadCause);
    }
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"f.c"});
  }
}

// Root may give a file to anyone: the rewrite keeps both.
TEST(ReplaceFileAtomically, KeepsTheOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  testing::TempDir dir;
  std::string path = dir.File("f.c");
  testing::WriteFileText(path, "old\n");
  ASSERT_EQ(chown(path.c_str(), 1234, 5678), 0);
  std::string cause;
  ASSERT_TRUE(ReplaceFileAtomically(path, "new\n", {}, &cause)) << cause;
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 1234u);
  EXPECT_EQ(info.st_gid, 5678u);
}

// Names of every file under dir, folders walked, relative to dir.
std::vector<std::string> AllNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (!entry.is_directory()) names.push_back(entry.path().lexically_relative(dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

// Files in two folders, each "old\n".
struct BatchTree {
  testing::TempDir dir;
  std::vector<std::string> files;
  BatchTree() {
    EXPECT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
    for (const char* name : {"a.c", "b.c", "sub/c.c"}) {
      files.push_back(dir.File(name));
      testing::WriteFileText(files.back(), "old\n");
    }
  }
};

// No file of a batch is replaced before Commit, when all are at once.
TEST(ReplaceBatch, RenamesNothingBeforeCommit) {
  BatchTree tree;
  ReplaceBatch batch;
  std::string cause;
  for (const std::string& file : tree.files)
    ASSERT_TRUE(batch.Add(file, "new\n", {}, &cause)) << cause;
  EXPECT_EQ(batch.Size(), 3u);
  for (const std::string& file : tree.files) EXPECT_EQ(testing::ReadFileText(file), "old\n");
  EXPECT_EQ(AllNames(tree.dir.path()).size(), 6u) << "a temporary beside each file";
  EXPECT_EQ(batch.Commit(), std::vector<std::string>(3));
  for (const std::string& file : tree.files) EXPECT_EQ(testing::ReadFileText(file), "new\n");
  EXPECT_EQ(AllNames(tree.dir.path()), (std::vector<std::string>{"a.c", "b.c", "sub/c.c"}));
  EXPECT_EQ(batch.Size(), 0u);
}

TEST(ReplaceBatch, ABatchNeverCommittedLeavesEveryFileOld) {
  BatchTree tree;
  {
    ReplaceBatch batch;
    std::string cause;
    for (const std::string& file : tree.files) ASSERT_TRUE(batch.Add(file, "new\n", {}, &cause));
  }
  for (const std::string& file : tree.files) EXPECT_EQ(testing::ReadFileText(file), "old\n");
  EXPECT_EQ(AllNames(tree.dir.path()), (std::vector<std::string>{"a.c", "b.c", "sub/c.c"}));
}

// One file changed by another program and one that cannot be renamed over
// keep what they hold; the others of the batch are replaced.
TEST(ReplaceBatch, AFileLeftAloneLeavesTheOthersReplaced) {
  BatchTree tree;
  std::string folder = tree.dir.File("folder.c");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  FileIdentity read = IdentityOfPath(tree.files[1]);
  ReplaceBatch batch;
  std::string cause;
  ASSERT_TRUE(batch.Add(tree.files[0], "new\n", {}, &cause)) << cause;
  ASSERT_TRUE(batch.Add(tree.files[1], "new\n", {.expected = &read}, &cause)) << cause;
  ASSERT_TRUE(batch.Add(folder, "new\n", {}, &cause)) << cause;
  ASSERT_TRUE(batch.Add(tree.files[2], "new\n", {}, &cause)) << cause;
  testing::WriteFileText(tree.files[1], "old\nmore\n");
  EXPECT_EQ(batch.Commit(),
            (std::vector<std::string>{"", ChangedSinceReadCause, "Is a directory", ""}));
  EXPECT_EQ(testing::ReadFileText(tree.files[0]), "new\n");
  EXPECT_EQ(testing::ReadFileText(tree.files[1]), "old\nmore\n");
  EXPECT_EQ(testing::ReadFileText(tree.files[2]), "new\n");
  EXPECT_EQ(AllNames(tree.dir.path()), (std::vector<std::string>{"a.c", "b.c", "sub/c.c"}));
}

// A file that cannot be written is not added, and the rest go on.
TEST(ReplaceBatch, AFileThatCannotBeWrittenIsNotAdded) {
  BatchTree tree;
  ReplaceBatch batch;
  std::string cause;
  EXPECT_FALSE(batch.Add(tree.dir.File("missing.c"), "new\n", {}, &cause));
  EXPECT_EQ(cause, "No such file or directory");
  EXPECT_FALSE(batch.Add(tree.dir.File("a.c/x.c"), "new\n", {.createMissing = true}, &cause));
  EXPECT_EQ(cause, "Not a directory");
  ASSERT_TRUE(batch.Add(tree.files[0], "new\n", {}, &cause)) << cause;
  EXPECT_EQ(batch.Size(), 1u);
  EXPECT_EQ(batch.Commit(), std::vector<std::string>(1));
  EXPECT_EQ(testing::ReadFileText(tree.files[0]), "new\n");
}

// A worker is a forked copy of the process: its temporaries carry its own
// process id, never its parent's, so that two of them rewriting the same
// file (named twice) do not take the same name.
TEST(ReplaceBatch, AForkedCopyNamesItsTemporariesByItsOwnId) {
  BatchTree tree;
  {
    ReplaceBatch batch;
    std::string cause;
    ASSERT_TRUE(batch.Add(tree.files[0], "new\n", {}, &cause)) << cause;
    EXPECT_EQ(batch.Commit(), std::vector<std::string>(1));
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ReplaceBatch batch;
    std::string cause;
    bool named = false;
    if (batch.Add(tree.files[1], "new\n", {}, &cause)) {
      std::string own = "b.c.ornix." + std::to_string(getpid()) + ".";
      for (const std::string& name : Names(tree.dir.path())) named = named || name.starts_with(own);
    }
    _exit(named ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "named by the parent's id";
}

TEST(ReplaceBatch, FullAtItsBoundOfFiles) {
  testing::TempDir dir;
  ReplaceBatch batch;
  std::string cause;
  for (size_t i = 0; i < ReplaceBatch::MaxFiles; ++i) {
    EXPECT_FALSE(batch.Full());
    std::string name = "f";  // by append: GCC 12 at -O3 sees a false overlap in "f" + ...
    name += std::to_string(i);
    name += ".c";
    std::string path = dir.File(name);
    testing::WriteFileText(path, "old\n");
    ASSERT_TRUE(batch.Add(path, "new\n", {}, &cause)) << cause;
  }
  EXPECT_TRUE(batch.Full());
  EXPECT_EQ(batch.Commit(), std::vector<std::string>(ReplaceBatch::MaxFiles));
  EXPECT_FALSE(batch.Full());
  EXPECT_EQ(Names(dir.path()).size(), ReplaceBatch::MaxFiles);
}

}  // namespace
}  // namespace ornix::platform
