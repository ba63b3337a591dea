// Helpers shared by the indentation engine's tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/host_editor.h"

namespace ornix::testing {

// The text with the spaces and tabs at the start of every line removed:
// re-indenting must leave it unchanged.
inline std::string WithoutLeadingBlanks(std::string_view text) {
  std::string result;
  bool atLineStart = true;
  for (char c : text) {
    if (atLineStart && (c == ' ' || c == '\t')) continue;
    atLineStart = c == '\n';
    result += c;
  }
  return result;
}

// The offset of the first character of the line that holds offset.
inline BufferOffset LineStartOf(std::string_view text, BufferOffset offset) {
  while (offset > 0 && text[offset - 1] != '\n') --offset;
  return offset;
}

// The innermost "{" still open before offset, counting braces only (the
// texts that use it hold no braces in strings or comments); NoOffset when
// none.
inline BufferOffset InnermostBraceBefore(std::string_view text, BufferOffset offset) {
  std::vector<BufferOffset> open;
  for (BufferOffset i = 0; i < offset; ++i) {
    if (text[i] == '{') open.push_back(i);
    if (text[i] == '}' && !open.empty()) open.pop_back();
  }
  return open.empty() ? NoOffset : open.back();
}

}  // namespace ornix::testing
