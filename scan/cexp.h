#pragma once

#include <cstdint>

#include "host/direction.h"

namespace ornix {

// Moves over one cexp (a bracketed group, a string or character literal, or
// a word) forward (direction Forward, exactly 1) or backward (any other value). Returns 1
// with the cursor just after it (forward) or on its first character
// (backward); 0 when no complete cexp is there. Forward, a leading ":",
// ";", "?" or "," with only blanks and comments after it is stepped over
// alone: 1, the cursor just after it.
int16_t ScanCexp(int16_t direction);

}  // namespace ornix
