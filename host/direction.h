// The direction arguments of the library's own operations. Callers pass
// Forward or Backward and nothing else, because the operations read other
// values in two different ways:
// - the searches, LookingAt and SkipChars (buffer/) go backward below 0 and
//   forward otherwise, so 0 is forward for them;
// - ScanCexp and SkipWhitespaceAndComments (scan/) go forward for exactly 1
//   and backward otherwise, and IsEscaped (buffer/) looks before the cursor
//   above 0 and at it otherwise, so 0 is backward for them.
// The host's search takes no direction argument but a flag, SearchForward
// (host/host_editor.h): set forward, clear backward.
#pragma once

#include <cstdint>

namespace ornix {

constexpr int16_t Forward = 1;
constexpr int16_t Backward = -1;

}  // namespace ornix
