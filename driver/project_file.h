// The strict reader of a project's style file (.ornix.ini, or a file named
// by --style) and of --set KEY=VALUE. The file has the profile's form:
//
//   ; the team's style
//   [ORNIX_INDENTER]
//   Style=linux
//   CaseOffset=0
//
// Section ORNIX_INDENTER holds any of the ten keys, UseTabs and Style=NAME
// (the preset that supplies every key the file leaves out; without it, the
// library's defaults). Other sections are ignored; comment lines start with
// ";" or "#"; names match in any letter case; a value is optional blanks, an
// optional "-", decimal digits and optional blanks, within the key's range.
// Unlike the user profile's lenient reading, anything else is an error:
// "PATH:LINE: what is wrong". Covered by tests/driver/project_file_test.cc.
#pragma once

#include <string>
#include <string_view>

#include "driver/style.h"

namespace ornix::driver {

constexpr const char* ProjectFileName = ".ornix.ini";
constexpr const char* StyleSection = "ORNIX_INDENTER";

// The settings text at path decides. false with *error set on the first
// fault; *style is then unspecified.
bool ParseProjectText(std::string_view text, const std::string& path, Style* style,
                      std::string* error);

// Reads the file at path and parses it. A directory, a file that cannot be
// read and one holding a NUL byte are errors like any other.
bool ReadProjectFile(const std::string& path, Style* style, std::string* error);

// One --set: the index of its key in StyleKeys and the value.
struct SettingOverride {
  int key;
  int16_t value;
};

// Parses "KEY=VALUE" (any of the ten keys or UseTabs, in any letter case;
// not Style). false with *error set, naming the option, otherwise.
bool ParseSetOption(std::string_view text, SettingOverride* setting, std::string* error);

}  // namespace ornix::driver
