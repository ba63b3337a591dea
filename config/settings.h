// The ten indentation settings, held once for the whole module, and their
// keys. Their profile storage is in config/profile/.
#pragma once

#include <cstdint>

namespace ornix {

constexpr const char* ProfileSection = "ORNIX_INDENTER";

// Field names are the profile keys.
struct IndentSettings {
  int16_t LineCommentAlign = 1;
  int16_t TabAlwaysIndent = 0;
  int16_t IndentLevel = 4;
  int16_t BraceImaginaryOffset = 0;
  int16_t BraceOffset = 4;
  int16_t ArgdeclIndent = 4;
  int16_t LabelOffset = -2;
  int16_t CaseOffset = -4;
  int16_t ContinuedStatementOffset = 4;
  int16_t TabSize = 4;  // the profile's default is 8; start-up always reads it

  bool operator==(const IndentSettings&) const = default;
};

// The module-wide settings.
extern IndentSettings indentSettings;

// One setting: its profile key, its default and where it lives.
struct SettingKey {
  const char* key;
  int16_t defaultValue;
  int16_t IndentSettings::*field;
};
constexpr int SettingCount = 10;
// In profile order: LineCommentAlign first, TabSize last.
extern const SettingKey SettingKeys[SettingCount];

}  // namespace ornix
