#include "driver/presets.h"

#include "platform/profile.h"

namespace ornix::driver {
namespace {

// Every value of every preset, in StyleKeys order. The values marked in the
// comment above each row make the style (the kernel's tabs of 8, K&R's four
// spaces with braces at the statement's column...). The others are those
// that leave the fewest lines changed by bench/styles.sh on code written in
// the style (the kernel's kernel/ folder, and astyle's and clang-format's
// versions of it); the README has the figures.
//
// Columns: LineCommentAlign, TabAlwaysIndent, IndentLevel,
// BraceImaginaryOffset, BraceOffset, ArgdeclIndent, LabelOffset, CaseOffset,
// ContinuedStatementOffset, TabSize, UseTabs.
const Preset Presets[] = {
    // IndentLevel 8, BraceOffset 0, ArgdeclIndent 8, TabSize 8, UseTabs 1.
    {"linux", {1, 0, 8, 0, 0, 8, -8, -8, 8, 8, 1}},
    // IndentLevel 4, BraceOffset 0, UseTabs 0. An indenter never moves a
    // brace, so K&R and Allman code indent alike.
    {"kr", {1, 0, 4, 0, 0, 0, -4, -4, 4, 8, 0}},
    {"allman", {1, 0, 4, 0, 0, 0, -4, -4, 4, 8, 0}},
    // IndentLevel 2, BraceOffset 0, UseTabs 0.
    {"llvm", {1, 0, 2, 0, 0, 0, -2, -2, 2, 8, 0}},
    // All ten library defaults, UseTabs 1.
    {"whitesmiths", {1, 0, 4, 0, 4, 4, -2, -4, 4, 8, 1}},
};

}  // namespace

const Preset* FindPreset(std::string_view name) {
  for (const Preset& preset : Presets)
    if (platform::EqualNoCase(name, preset.name)) return &preset;
  return nullptr;
}

std::string PresetNames() {
  std::string names;
  for (const Preset& preset : Presets) {
    if (!names.empty()) names += ", ";
    names += preset.name;
  }
  return names;
}

}  // namespace ornix::driver
