/*
 * Checks that OrnixSetSettings changes the settings in memory while the profile on disk keeps its
 * text, and that a wrong count or a null array is refused.
 */
#include <gtest/gtest.h>

#include "config/settings.h"
#include "host/commands/commands.h"
#include "host/commands/indenter_app.h"
#include "tests/support/temp_dir.h"

namespace ornix {
namespace {

using testing::ReadFileText;
using testing::ScopedEnv;
using testing::TempDir;

TEST(OrnixSetSettings, SetsTheTenInMemoryAndNeverWritesTheProfile) {
  TempDir dir;
  ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
  IndenterApp app;
  ASSERT_TRUE(app.RunLibraryEntry("/opt/lib/ornix.so"));
  // The load entry has just run against the temporary folder, so this is the text to compare with
  // after the call.
  const std::string profile = ReadFileText(dir.File("ornix.INI"));
  const int16_t values[SettingCount] = {0, 1, 8, -1, 0, 8, -8, 0, 16, 4};
  ASSERT_EQ(OrnixSetSettings(values, SettingCount), 1);
  for (int key = 0; key < SettingCount; ++key)
    EXPECT_EQ(indentSettings.*SettingKeys[key].field, values[key]) << SettingKeys[key].key;
  EXPECT_EQ(ReadFileText(dir.File("ornix.INI")), profile);

  const int16_t others[SettingCount] = {};
  EXPECT_EQ(OrnixSetSettings(others, SettingCount - 1), 0);
  EXPECT_EQ(OrnixSetSettings(nullptr, SettingCount), 0);
  // The refused array is all zeros, so a stored IndentLevel would read 0 here.
  EXPECT_EQ(indentSettings.IndentLevel, 8);
}

}  // namespace
}  // namespace ornix
