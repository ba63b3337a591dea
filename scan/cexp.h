#pragma once

#include <cstdint>

#include "host/direction.h"

namespace ornix {

class CountedWalkMemo;

// Moves over one cexp (a bracketed group, a string or character literal, or
// a word) forward (direction Forward, exactly 1) or backward (any other value). Returns 1
// with the cursor just after it (forward) or on its first character
// (backward); 0 when no complete cexp is there. Forward, a leading ":",
// ";", "?" or "," with only blanks and comments after it is stepped over
// alone: 1, the cursor just after it. walks: when given, the memo of the
// backward scans over a group from a closing bracket, by the bracket (see
// CountedWalkMemo); the result and the cursor are the same.
int16_t ScanCexp(int16_t direction, CountedWalkMemo* walks = nullptr);

}  // namespace ornix
