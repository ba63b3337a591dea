#include "buffer/primitives.h"

#include <cstdarg>
#include <cstdio>

namespace ornix {

void ShowFormattedMessage(const char* format, ...) {
  char text[MessageBufferSize];
  va_list values;
  va_start(values, format);
  // A longer text is cut to fit, never written past the buffer.
  std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  HostShowMessage(text);
}

}  // namespace ornix
