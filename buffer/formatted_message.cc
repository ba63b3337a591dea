#include "buffer/primitives.h"

#include <cstdarg>
#include <cstdio>

namespace ornix {
namespace {

uint32_t messagesShown = 0;

}  // namespace

void ShowFormattedMessage(const char* format, ...) {
  char text[MessageBufferSize];
  va_list values;
  va_start(values, format);
  // A longer text is cut to fit, never written past the buffer.
  std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  HostShowMessage(text);
  ++messagesShown;
}

uint32_t FormattedMessagesShown() {
  return messagesShown;
}

}  // namespace ornix
