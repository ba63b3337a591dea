// memrchr over windows taken from the end. The nearest hit is usually close,
// and a checked build (the address sanitizer looks at the whole range
// before the search) would otherwise read everything before the cursor on
// every call, which makes a pass over a big file quadratic.
#pragma once

#include <string.h>

#include <algorithm>
#include <cstddef>

namespace ornix::editor {

inline const void* FindLastByte(const char* begin, size_t length, int byte) {
  constexpr size_t Window = 4096;
  while (length > 0) {
    const size_t piece = std::min(length, Window);
    if (const void* hit = memrchr(begin + length - piece, byte, piece)) return hit;
    length -= piece;
  }
  return nullptr;
}

}  // namespace ornix::editor
