// What a host program decides for each file it re-indents: the module's ten
// indentation settings, in the profile's order, then UseTabs, which the host
// keeps for itself (an expand-tab option, as an editor has one).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ornix::driver {

constexpr int ModuleSettingCount = 10;  // what the module's settings export takes
constexpr int StyleValueCount = 11;     // those ten, then UseTabs
constexpr int TabSizeIndex = 9;
constexpr int UseTabsIndex = 10;

// One value: its key (as the profile spells it), the library's default and
// the range a project file or --set may give it.
struct StyleKey {
  const char* name;
  int16_t libraryDefault;
  int16_t lowest;
  int16_t highest;
};
// LineCommentAlign first, TabSize tenth, UseTabs last.
extern const StyleKey StyleKeys[StyleValueCount];

// The index of a key named in any letter case; -1 when there is none.
int FindStyleKey(std::string_view name);

using Style = std::array<int16_t, StyleValueCount>;

// The library's ten defaults, UseTabs 1.
Style LibraryDefaults();

// The ten values to hand the module. With UseTabs 0 its TabSize is 0, so
// that every indentation it writes is spaces; the host's own tab width (how
// many columns a tab already in the text counts) stays TabSize.
std::array<int16_t, ModuleSettingCount> ModuleValues(const Style& style);

}  // namespace ornix::driver
