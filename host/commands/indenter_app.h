#pragma once

#include <cstdint>

#include "platform/application.h"

namespace ornix {

// The module's application object: start-up loads the settings and writes
// them straight back.
class IndenterApp : public platform::Application {
 public:
  IndenterApp();
  bool InitInstance() override;
  int ExitInstance() override;
  // Writes the ten settings to the profile; returns 1.
  virtual int16_t SaveSettings();
};

// The one instance, constructed when the module loads.
IndenterApp& TheIndenterApp();

}  // namespace ornix
