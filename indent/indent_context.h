#pragma once

#include "host/host_editor.h"
#include "scan/parse_state.h"

namespace ornix {

class ReindentRun;

// A ParseState followed by the start of the enclosing function (-1 when not
// yet found). Owned by the caller for one command. run is the whole-buffer
// re-indent the line belongs to, whose memos the computation may use; null
// for a line indented on its own.
struct IndentContext {
  ParseState parse;
  BufferOffset functionStart = NoOffset;
  ReindentRun* run = nullptr;
};

}  // namespace ornix
