#include "indent/key_memo.h"

#include "buffer/pattern_matcher.h"
#include "buffer/primitives.h"
#include "scan/function_start.h"

namespace ornix {
namespace {

const PatternMatcher FunctionStart(FunctionStartPattern);

bool SameSettings(const IndentSettings& a, const IndentSettings& b) {
  for (const SettingKey& key : SettingKeys)
    if (a.*key.field != b.*key.field) return false;
  return true;
}

// The start of the line above the one starting at lineStart (> 0).
BufferOffset LineAbove(BufferOffset lineStart) {
  HostSetPosition(lineStart);
  HostLineUp(1);
  HostLineStart();
  return HostGetPosition();
}

// The nearest line start at or above stop and below lineStart that the
// pattern matches: *found false when none does. false when that takes
// more than KeyMemo::MaxWalkLines lines.
bool WalkUpTo(BufferOffset lineStart, BufferOffset stop, bool* found, BufferOffset* match) {
  BufferOffset at = lineStart;
  for (int lines = 0; lines < KeyMemo::MaxWalkLines; ++lines) {
    if (at <= stop) {
      *found = false;
      return true;
    }
    at = LineAbove(at);
    if (FunctionStart.BeginsHere()) {
      *found = true;
      *match = at;
      return true;
    }
  }
  return false;
}

}  // namespace

KeyMemo::KeyMemo() {
  resume_.acrossKeys = true;
}

void KeyMemo::Refresh() {
  BufferOffset lowest = HostLowestChangeSince(&stamp_);
  // The facts hang on no setting; they go with the settings all the same,
  // so that one that comes to hang on them cannot outlive them.
  if (!SameSettings(settings_, indentSettings)) {
    settings_ = indentSettings;
    lowest = 0;
  }
  if (below_ != NoOffset && lowest < below_) below_ = NoOffset;
  if (resume_.from != NoOffset && lowest < resume_.Reach()) resume_.Drop();
}

BufferOffset KeyMemo::NearestCandidate(BufferOffset lineStart) {
  if (below_ != NoOffset && below_ <= lineStart) {
    bool found = false;
    BufferOffset match = NoOffset;
    if (WalkUpTo(lineStart, below_, &found, &match)) return found ? match : candidate_;
  }
  HostSetPosition(lineStart);
  return BackToCandidateLine() ? HostGetPosition() : NoOffset;
}

BufferOffset KeyMemo::FunctionStartFor(BufferOffset lineStart) {
  const LastMatchRecord before = LastMatch;
  const BufferOffset nearest = NearestCandidate(lineStart);
  // Kept for the line above, so that an edit at the end of that line (the
  // line break a Return typed, taken back) leaves it standing.
  const BufferOffset above = LineAbove(lineStart);
  candidate_ = nearest != above ? nearest : NearestCandidate(above);
  below_ = above;
  // As the backward search leaves them: LastMatch holds the length of its
  // match, or what it held when there was none.
  LastMatch = before;
  if (nearest == NoOffset) {
    HostBufferStart();
    return 0;
  }
  HostSetPosition(nearest);
  FunctionStart.BeginsHere();
  return nearest;
}

KeyMemo& TheKeyMemo() {
  static KeyMemo memo;
  return memo;
}

}  // namespace ornix
