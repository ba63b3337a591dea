// The named styles: a preset is a whole Style, taken as the base of a project
// file (Style=NAME) or alone (--style NAME).
#pragma once

#include <string>
#include <string_view>

#include "driver/style.h"

namespace ornix::driver {

struct Preset {
  const char* name;
  Style values;
};

// The preset of that name in any letter case; nullptr when there is none.
const Preset* FindPreset(std::string_view name);

// The names in the order they are listed: "linux, kr, allman, llvm, whitesmiths".
std::string PresetNames();

}  // namespace ornix::driver
