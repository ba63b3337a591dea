#include "driver/style.h"

namespace ornix::driver {
namespace {

constexpr int16_t FlagLowest = 0, FlagHighest = 1;
constexpr int16_t MaxIndent = 64;  // columns; keeps every computed column sane
constexpr int16_t MaxOffset = 64;

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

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
    if (EqualNoCase(name, StyleKeys[key].name)) return key;
  return -1;
}

Style LibraryDefaults() {
  Style style;
  for (int key = 0; key < StyleValueCount; ++key) style[key] = StyleKeys[key].libraryDefault;
  return style;
}

std::array<int16_t, ModuleSettingCount> ModuleValues(const Style& style) {
  std::array<int16_t, ModuleSettingCount> values;
  for (int key = 0; key < ModuleSettingCount; ++key) values[key] = style[key];
  if (style[UseTabsIndex] == 0) values[TabSizeIndex] = 0;
  return values;
}

}  // namespace ornix::driver
