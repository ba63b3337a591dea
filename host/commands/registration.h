#pragma once

#include <cstdint>

namespace ornix {

// The prototypes _INIT registers, in order.
constexpr int RegisteredCount = 12;
extern const char* const RegistrationList[RegisteredCount];

}  // namespace ornix
