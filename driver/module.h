// Loads the library module the way a host does: the loader binds the host
// operations this program exports, the module's start-up runs, then _INIT
// registers the commands with the current editor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"

namespace ornix::driver {

// The configuration dialog's command, which only a terminal of its own can
// serve.
constexpr std::string_view ConfigureCommandName = "ORX_Configure";

// Whether two command names are the same: registered names match in any
// letter case.
bool SameCommandName(std::string_view a, std::string_view b);

class Module {
 public:
  using Entry = void (*)();
  // OrnixReindentLines: every line, or the lines of count (first, last)
  // pairs.
  using LinesEntry = void (*)(const int32_t* ranges, int32_t count);
  // OrnixSetSettings: the ten settings in profile order, count 10.
  using SettingsEntry = int16_t (*)(const int16_t* values, int32_t count);

  // Loads ornix.so from beside this program or, installed, from
  // ../lib/ornix/ (from the program's real directory; $ORNIX_MODULE
  // overrides both) and calls _INIT with registrar as the current editor.
  // nullptr with *error set on failure: "cannot load module: looked for 'A'
  // and 'B' (set ORNIX_MODULE to its path)" when neither is there, "cannot
  // load module 'PATH': WHY" when the one found does not load.
  static std::unique_ptr<Module> Load(editor::Editor& registrar, std::string* error);
  ~Module();

  // The entry point serving a registered command name, any letter case
  // ("ORX_DoCIndent" or "orx_docindent"); nullptr when the name was not
  // registered or the module exports no such entry point.
  Entry Find(std::string_view name) const;
  // The module's re-indent of many lines (OrnixReindentLines); nullptr when
  // it exports none.
  LinesEntry FindReindentLines() const;
  // The module's setter of the ten settings (OrnixSetSettings); nullptr
  // when it exports none.
  SettingsEntry FindSetSettings() const;
  // The registered prototypes, in registration order.
  const std::vector<std::string>& Registered() const { return registered_; }
  // The registered command names ("ORX_DoCIndent"), in registration order.
  std::vector<std::string> CommandNames() const;
  // The last failed profile write's message, empty when none failed.
  std::string ProfileWriteError() const;
  // The profile file the module uses.
  std::string ProfilePath() const { return profilePath_; }

 private:
  Module() = default;
  void* handle_ = nullptr;
  std::vector<std::string> registered_;
  std::string profilePath_;
};

}  // namespace ornix::driver
