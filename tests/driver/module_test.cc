#include "driver/module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "editor/editor.h"

namespace ornix::driver {
namespace {

// This program does not export the host operations: to the module it is a
// host that lacks them all, which must refuse to load it, naming one.
TEST(ModuleLoad, AHostLackingAnOperationRefusesItNamingTheOperation) {
  const char* previous = std::getenv("ORNIX_MODULE");
  const std::string saved = previous ? previous : "";
  setenv("ORNIX_MODULE", ORNIX_BINARY_DIR "/ornix.so", 1);
  editor::Editor registrar;
  std::string error;
  EXPECT_EQ(Module::Load(registrar, &error), nullptr);
  if (previous)
    setenv("ORNIX_MODULE", saved.c_str(), 1);
  else
    unsetenv("ORNIX_MODULE");
  EXPECT_NE(error.find("undefined symbol: TOL"), std::string::npos) << error;
  EXPECT_TRUE(registrar.registered.empty());
}

}  // namespace
}  // namespace ornix::driver
