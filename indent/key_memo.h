// Facts about the buffer kept from one key to the next, so that a key at the
// end of a long function costs what a key at the end of a short one does:
// the nearest candidate line for the function start above a line, and the
// parse from the function start (ParseResume), resumed rather than done
// again. Each fact is taken from the text before some offset, its reach;
// before it is used, the host says which offset is the lowest any edit has
// touched since (HostLowestChangeSince), and every fact whose reach lies
// beyond that goes. A host that cannot tell makes every fact go, and the
// line is computed from scratch. Every answer is the one the computation
// without the memo gives: its cursor, its LastMatch and its messages.
// Covered by tests/indent/key_memo_test.cc.
#pragma once

#include "config/settings.h"
#include "host/host_editor.h"
#include "scan/parse_state.h"

namespace ornix {

class KeyMemo {
 public:
  // The most lines a walk from one line up to a remembered one takes; a
  // line further below searches afresh.
  static constexpr int MaxWalkLines = 64;

  KeyMemo();
  KeyMemo(const KeyMemo&) = delete;
  KeyMemo& operator=(const KeyMemo&) = delete;

  // Learns what changed since the last call and drops every fact that
  // reaches past it, and all of them when the settings changed or the
  // buffer is another one. Called before the facts are used; nothing may
  // edit the buffer between this call and their use.
  void Refresh();

  // For lineStart, a line's start above offset 0: the start of the nearest
  // line above it that FunctionStartPattern matches, or 0 when there is
  // none, with the cursor there and LastMatch as BackToCandidateLine from
  // lineStart leaves them.
  BufferOffset FunctionStartFor(BufferOffset lineStart);

  // The parse kept across keys, for ParseRangeResumed.
  ParseResume* Resume() { return &resume_; }

 private:
  HostChangeStamp stamp_;
  IndentSettings settings_;
  // No line start in (candidate_, below_) matches the pattern, and
  // candidate_ does (NoOffset: none below below_ at all), read from the
  // text before below_. below_ is NoOffset while nothing is known.
  BufferOffset below_ = NoOffset;
  BufferOffset candidate_ = NoOffset;
  ParseResume resume_;

  // The nearest matching line start below lineStart, or NoOffset.
  BufferOffset NearestCandidate(BufferOffset lineStart);
};

// The module's one memo for keys: lines indented on their own (not in a
// whole-buffer run) use it.
KeyMemo& TheKeyMemo();

}  // namespace ornix
