/*
 * Holds the table of style keys with their defaults and ranges; the lookups and conversions here
 * all walk it or a Style by the same index, so a key's row number is also its place in every
 * Style.
 */
#include "driver/style.h"

#include "platform/profile.h"

namespace ornix::driver {
namespace {

constexpr int16_t FlagLowest = 0, FlagHighest = 1;
constexpr int16_t MaxIndent = 64;  // columns; keeps every computed column sane
constexpr int16_t MaxOffset = 64;

}  // namespace

// Row order matters: TabSizeIndex (9) and UseTabsIndex (10) point into it, and the first
// ModuleSettingCount rows are the ones ModuleValues passes on.
const StyleKey StyleKeys[StyleValueCount] = {
    {"LineCommentAlign", 1, FlagLowest, FlagHighest},
    {"TabAlwaysIndent", 0, FlagLowest, FlagHighest},
    {"IndentLevel", 4, 0, MaxIndent},
    {"BraceImaginaryOffset", 0, -MaxOffset, MaxOffset},
    {"BraceOffset", 4, -MaxOffset, MaxOffset},
    {"ArgdeclIndent", 4, -MaxOffset, MaxOffset},
    {"LabelOffset", -2, -MaxOffset, MaxOffset},
    {"CaseOffset", -4, -MaxOffset, MaxOffset},
    {"ContinuedStatementOffset", 4, -MaxOffset, MaxOffset},
    {"TabSize", 8, 0, MaxIndent},
    {"UseTabs", 1, FlagLowest, FlagHighest},
};

int FindStyleKey(std::string_view name) {
  for (int key = 0; key < StyleValueCount; ++key)
    if (platform::EqualNoCase(name, StyleKeys[key].name)) return key;
  return -1;
}

Style LibraryDefaults() {
  Style style;
  for (int key = 0; key < StyleValueCount; ++key) style[key] = StyleKeys[key].libraryDefault;
  return style;
}

std::array<int16_t, ModuleSettingCount> ModuleValues(const Style& style) {
  std::array<int16_t, ModuleSettingCount> values;
  // UseTabs, at index 10, falls outside this loop and so never reaches the module.
  for (int key = 0; key < ModuleSettingCount; ++key) values[key] = style[key];
  if (style[UseTabsIndex] == 0) values[TabSizeIndex] = 0;
  return values;
}

}  // namespace ornix::driver
