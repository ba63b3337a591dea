#pragma once

#include <cstdint>

namespace ornix {

// One row of the module's export table.
struct ExportEntry {
  int ordinal;
  const char* exportName;
  const char* prototype;  // nullptr for _INIT
};
constexpr int ExportCount = 13;
extern const ExportEntry ExportTable[ExportCount];

// The prototypes _INIT registers, in order.
constexpr int RegisteredCount = 12;
extern const char* const RegistrationList[RegisteredCount];

}  // namespace ornix
