#pragma once

#include "host/host_editor.h"
#include "scan/parse_state.h"

namespace ornix {

// A ParseState followed by the start of the enclosing function (-1 when not
// yet found). Owned by the caller for one command.
struct IndentContext {
  ParseState parse;
  BufferOffset functionStart = NoOffset;
};

}  // namespace ornix
