#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "buffer/primitives.h"
#include "config/settings.h"
#include "host/commands/commands.h"
#include "host/commands/indenter_app.h"
#include "host/commands/registration.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_dir.h"

namespace ornix {
namespace {

using testing::DefaultProfile;
using testing::ReadFileText;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFileText;

// Loads the module's settings as a host load would: a fresh application
// object, its load entry run for a module named ornix.so.
class StartUp : public ::testing::Test {
 protected:
  StartUp() : xdg_("XDG_CONFIG_HOME", dir_.path().c_str()) { indentSettings = IndentSettings(); }
  bool Start() { return app_.RunLibraryEntry("/opt/lib/ornix.so"); }
  std::string Profile() { return ReadFileText(dir_.File("ornix.INI")); }

  TempDir dir_;
  ScopedEnv xdg_;
  IndenterApp app_;
};

TEST_F(StartUp, FirstStartCreatesProfileWithTenKeysInOrder) {
  EXPECT_EQ(indentSettings.TabSize, 4);  // before the profile is read
  ASSERT_TRUE(Start());
  EXPECT_EQ(app_.ProfilePath(), dir_.File("ornix.INI"));
  EXPECT_EQ(Profile(), DefaultProfile);
  EXPECT_EQ(indentSettings.TabSize, 8);
  EXPECT_EQ(app_.DialogBackground(), 0xC0C0C0u);
  EXPECT_EQ(app_.DialogText(), 0u);
}

TEST_F(StartUp, PartialProfileIsCompletedAndHandEditsElsewhereStay) {
  WriteFileText(dir_.File("ornix.INI"),
                "; my settings\n[Other]\nkey = value\n\n[ORNIX_INDENTER]\nTabSize=4\n"
                "LabelOffset = -3\n\n[Last]\nz=1\n");
  ASSERT_TRUE(Start());
  EXPECT_EQ(indentSettings.TabSize, 4);
  EXPECT_EQ(indentSettings.LabelOffset, -3);
  EXPECT_EQ(Profile(),
            "; my settings\n[Other]\nkey = value\n\n[ORNIX_INDENTER]\nTabSize=4\n"
            "LabelOffset=-3\nLineCommentAlign=1\nTabAlwaysIndent=0\nIndentLevel=4\n"
            "BraceImaginaryOffset=0\nBraceOffset=4\nArgdeclIndent=4\nCaseOffset=-4\n"
            "ContinuedStatementOffset=4\n\n[Last]\nz=1\n");
}

TEST_F(StartUp, UnusualValuesAreReadAndWrittenBackAsTheyAre) {
  WriteFileText(
      dir_.File("ornix.INI"),
      "[ORNIX_INDENTER]\nLineCommentAlign=5\nTabSize=0\nCaseOffset=-4\nIndentLevel=70000\n"
      "BraceOffset=x\n");
  ASSERT_TRUE(Start());
  EXPECT_EQ(indentSettings.LineCommentAlign, 5);
  EXPECT_EQ(indentSettings.TabSize, 0);
  EXPECT_EQ(indentSettings.IndentLevel, 32767);
  EXPECT_EQ(indentSettings.BraceOffset, 4);  // no digits: the default
  std::string profile = Profile();
  for (const char* line : {"LineCommentAlign=5\n", "TabSize=0\n", "CaseOffset=-4\n",
                           "IndentLevel=32767\n", "BraceOffset=4\n"}) {
    EXPECT_NE(profile.find(line), std::string::npos) << line;
  }
}

TEST_F(StartUp, UnwritableProfileDirectoryStillStartsWithDefaults) {
  WriteFileText(dir_.File("file"), "x");
  ScopedEnv xdg("XDG_CONFIG_HOME", dir_.File("file/config").c_str());
  EXPECT_TRUE(Start());
  EXPECT_EQ(indentSettings.TabSize, 8);
  EXPECT_EQ(ReadFileText(dir_.File("file")), "x");
}

// So that a rewrite, however quick, shows in the time.
void MakeOld(const std::string& path) {
  timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(StartUp, AStartOverACompleteProfileTouchesNothing) {
  WriteFileText(dir_.File("ornix.INI"), DefaultProfile);
  MakeOld(dir_.File("ornix.INI"));
  struct stat before, after;
  ASSERT_EQ(stat(dir_.File("ornix.INI").c_str(), &before), 0);
  ASSERT_TRUE(Start());
  ASSERT_EQ(stat(dir_.File("ornix.INI").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(Profile(), DefaultProfile);
}

// A folder in the profile's place: the defaults, nothing written, and one
// line that says so.
TEST_F(StartUp, AProfileThatIsNotAFileGivesTheDefaultsAndIsSaidOnce) {
  ASSERT_EQ(mkdir(dir_.File("ornix.INI").c_str(), 0755), 0);
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(Start());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ornix: profile '" + dir_.File("ornix.INI") +
                "' is not a regular file: the defaults apply, it is not written\n");
  EXPECT_EQ(indentSettings.TabSize, 8);
  struct stat info;
  ASSERT_EQ(stat(dir_.File("ornix.INI").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// A byte over a pipe, each way, to order steps of other processes.
void Tell(int fd) {
  char byte = 1;
  ASSERT_EQ(write(fd, &byte, 1), 1);
}
bool Heard(int fd) {
  char byte;
  return read(fd, &byte, 1) == 1;
}
struct Pipe {
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  int fds[2];
};

// A start that stops between reading the profile and writing it back, the
// place where another process's save could fall, until it is let go.
class StartThatStops : public IndenterApp {
 public:
  StartThatStops(int tellFd, int goFd) : tellFd_(tellFd), goFd_(goFd) {}
  int16_t SaveSettings() override {
    Tell(tellFd_);
    Heard(goFd_);
    return IndenterApp::SaveSettings();
  }

 private:
  int tellFd_, goFd_;
};

// Whether pid waits for a lock another process holds.
bool WaitsForALock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  // Built by appending: GCC 12 at -O3 takes " " + std::string for an
  // overlapping copy (-Wrestrict).
  std::string owner(" ");
  owner.append(std::to_string(pid)).append(" ");
  std::string line;
  while (std::getline(locks, line))
    if (line.find(" -> ") != std::string::npos && line.find(owner) != std::string::npos)
      return true;
  return false;
}

// The dialog's save in one process, while another process is starting, and
// has read the profile but not yet written it back. The save must win: the
// start wrote the values it read before the save, over it.
TEST_F(StartUp, ASaveMadeWhileAnotherProcessStartsIsNotUndone) {
  Pipe saverStarted, saveNow, startRead, startGo;
  pid_t saver = fork();
  if (saver == 0) {  // started long ago; now the user confirms the dialog
    IndenterApp app;
    app.RunLibraryEntry("/opt/lib/ornix.so");
    Tell(saverStarted.fds[1]);
    Heard(saveNow.fds[0]);
    indentSettings.IndentLevel = 7;
    app.SaveSettings();
    _exit(0);
  }
  ASSERT_TRUE(Heard(saverStarted.fds[0]));
  pid_t starter = fork();
  if (starter == 0) {
    StartThatStops app(startRead.fds[1], startGo.fds[0]);
    app.RunLibraryEntry("/opt/lib/ornix.so");
    _exit(0);
  }
  ASSERT_TRUE(Heard(startRead.fds[0]));
  Tell(saveNow.fds[1]);
  // The save either is done (nothing keeps it out) or waits for the start's
  // lock; only then does the start go on.
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(saver, &status, WNOHANG)) == 0 && !WaitsForALock(saver)) sched_yield();
  Tell(startGo.fds[1]);
  if (ended == 0) waitpid(saver, &status, 0);
  waitpid(starter, nullptr, 0);
  EXPECT_NE(Profile().find("\nIndentLevel=7\n"), std::string::npos) << Profile();
}

// Thirty starts at once, and a save among them: the save stays.
TEST_F(StartUp, ManyStartsAndASaveNeverRevertTheSave) {
  constexpr int Starts = 30;
  ASSERT_TRUE(Start());
  std::vector<pid_t> children;
  for (int i = 0; i < Starts; ++i) {
    pid_t child = fork();
    if (child == 0) {
      IndenterApp app;
      app.RunLibraryEntry("/opt/lib/ornix.so");
      _exit(0);
    }
    children.push_back(child);
    if (i == Starts / 2) {
      indentSettings.LabelOffset = -6;
      app_.SaveSettings();
    }
  }
  for (pid_t child : children) waitpid(child, nullptr, 0);
  EXPECT_NE(Profile().find("\nLabelOffset=-6\n"), std::string::npos) << Profile();
}

using Registration = testing::HostFixture;

TEST_F(Registration, InitRegistersTwelvePrototypesInOrderAndFillsIndentRun) {
  const std::vector<std::string> expected = {
      "void ORX_DoCIndent", "void ORX_DoCNewline",     "void ORX_COpen",
      "void ORX_CClose",    "void ORX_ForwardCexp",    "void ORX_BackwardCexp",
      "void ORX_KillCexp",  "void ORX_StartOfDefun",   "void ORX_EndOfDefun",
      "void ORX_UpLevel",   "void ORX_IndentFunction", "void ORX_Configure"};
  EXPECT_EQ(OrnixInit(), 1);
  EXPECT_EQ(editor.registered, expected);
  EXPECT_EQ(std::string(IndentRun), std::string(20, '\t') + std::string(20, ' '));
  EXPECT_EQ(IndentRunFirstSpace, IndentRun + 20);

  OrnixInit();  // a second call changes nothing and registers again
  EXPECT_EQ(editor.registered.size(), 24u);
  EXPECT_EQ(std::vector<std::string>(editor.registered.begin() + 12, editor.registered.end()),
            expected);
  EXPECT_EQ(std::string(IndentRun), std::string(20, '\t') + std::string(20, ' '));
}

// A host finds a command's entry point by the upper case of its registered
// name: every prototype the built module's _INIT registers must resolve in
// the module as loaded (this program exports the host operations it needs).
using LoadedModule = testing::HostFixture;

TEST_F(LoadedModule, EveryRegisteredNameResolves) {
  void* module = dlopen(ORNIX_BINARY_DIR "/ornix.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto init = reinterpret_cast<int16_t (*)()>(dlsym(module, "_INIT"));
  ASSERT_NE(init, nullptr);
  init();
  ASSERT_EQ(editor.registered.size(), static_cast<size_t>(RegisteredCount));
  for (const std::string& prototype : editor.registered) {
    SCOPED_TRACE(prototype);
    ASSERT_EQ(prototype.substr(0, 5), "void ");
    std::string upper;
    for (char c : prototype.substr(5))
      upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    EXPECT_NE(dlsym(module, upper.c_str()), nullptr);
  }
}

}  // namespace
}  // namespace ornix
