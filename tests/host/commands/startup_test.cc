#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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

using testing::ReadFileText;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFileText;

constexpr const char* DefaultProfile =
    "[ORNIX_INDENTER]\n"
    "LineCommentAlign=1\nTabAlwaysIndent=0\nIndentLevel=4\nBraceImaginaryOffset=0\n"
    "BraceOffset=4\nArgdeclIndent=4\nLabelOffset=-2\nCaseOffset=-4\n"
    "ContinuedStatementOffset=4\nTabSize=8\n";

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
