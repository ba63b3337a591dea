/*
 * Compares the host's style keys, presets and module values with fixed expectations. The key table
 * is walked index by index beside the module's, then the presets are looked up by name and their
 * values read through the same key lookup. The last test covers the step that turns a host style
 * into the values the module receives.
 */
#include "driver/style.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "driver/presets.h"

namespace ornix::driver {
namespace {

// The host's key table must stay the module's: same keys, same order, same
// defaults (the module's own table is what its profile reading uses).
TEST(StyleKeys, AreTheModulesTenThenUseTabs) {
  for (int key = 0; key < ModuleSettingCount; ++key) {
    SCOPED_TRACE(key);
    EXPECT_STREQ(StyleKeys[key].name, SettingKeys[key].key);
    EXPECT_EQ(StyleKeys[key].libraryDefault, SettingKeys[key].defaultValue);
  }
  EXPECT_STREQ(StyleKeys[UseTabsIndex].name, "UseTabs");
  // The lookup ignores letter case, and a name that is no key gives -1, which must not be used as
  // an index.
  EXPECT_EQ(FindStyleKey("usetabs"), UseTabsIndex);
  EXPECT_EQ(FindStyleKey("Style"), -1);
}

TEST(Presets, HoldTheirDefiningValues) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int16_t>> defining;
  };
  const std::vector<Case> cases = {
      {"LINUX",
       {{"IndentLevel", 8},
        {"TabSize", 8},
        {"UseTabs", 1},
        {"BraceOffset", 0},
        {"ArgdeclIndent", 8}}},
      {"kr", {{"IndentLevel", 4}, {"BraceOffset", 0}, {"UseTabs", 0}}},
      {"Allman", {{"IndentLevel", 4}, {"BraceOffset", 0}, {"UseTabs", 0}}},
      {"llvm", {{"IndentLevel", 2}, {"BraceOffset", 0}, {"UseTabs", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Preset* preset = FindPreset(c.name);
    ASSERT_NE(preset, nullptr);
    for (const auto& [key, value] : c.defining)
      EXPECT_EQ(preset->values[FindStyleKey(key)], value) << key;
  }
  EXPECT_EQ(FindPreset("whitesmiths")->values, LibraryDefaults());
  EXPECT_EQ(FindPreset("gnu"), nullptr);
  EXPECT_EQ(PresetNames(), "linux, kr, allman, llvm, whitesmiths");
}

TEST(ModuleValues, WriteSpacesOnlyWithoutTabs) {
  Style style = LibraryDefaults();
  // The host's UseTabs reaches the module through the tab size: the defaults hand over 8, and with
  // UseTabs cleared the same slot becomes 0.
  EXPECT_EQ(ModuleValues(style)[TabSizeIndex], 8);
  style[UseTabsIndex] = 0;
  EXPECT_EQ(ModuleValues(style)[TabSizeIndex], 0);
}

}  // namespace
}  // namespace ornix::driver
