// Which part of a buffer changed since a given moment: every edit lowers a
// mark to its offset, and the one who holds the last stamp handed out may
// ask for the mark, the lowest offset any edit touched since. Text before
// that offset is as it was when the stamp was taken, whatever happened
// after it. Only the last stamp is answered: the library keeps one.
#pragma once

#include <cstdint>

#include "host/host_editor.h"

namespace ornix::editor {

class ChangeLog {
 public:
  ChangeLog();
  // A copy is another buffer: stamps taken from either tell the other
  // nothing.
  ChangeLog(const ChangeLog&);
  ChangeLog& operator=(const ChangeLog&);

  // An edit at offset at (an insertion there, or a deletion from there on).
  void Note(BufferOffset at) {
    if (at < lowest_) lowest_ = at;
  }
  // Every stamp handed out so far tells nothing any more.
  void ForgetAll() { ++handedOut_; }
  // The lowest offset changed since stamp, the last one this buffer handed
  // out: NothingChanged when no edit came since, 0 when it cannot tell (a
  // stamp of another buffer, of zeros, or an older one). stamp then holds
  // the stamp of now.
  BufferOffset LowestSince(HostChangeStamp* stamp);

 private:
  int64_t buffer_;
  int64_t handedOut_ = 0;  // stamps handed out
  BufferOffset lowest_ = NothingChanged;
};

}  // namespace ornix::editor
