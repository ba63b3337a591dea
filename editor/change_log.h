// Which part of a buffer changed since a given moment: every edit is
// counted, and the lowest offset any edit touched since a stamp the host
// handed out is what a caller may ask. Text before that offset is as it was
// when the stamp was taken, whatever happened after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/host_editor.h"

namespace ornix::editor {

class ChangeLog {
 public:
  // At most this many distinct lowest offsets are kept; a stamp older than
  // the ones forgotten gets "everything changed".
  static constexpr size_t MaxKept = 64;

  ChangeLog();
  // A copy is another buffer: stamps taken from either tell the other
  // nothing.
  ChangeLog(const ChangeLog&);
  ChangeLog& operator=(const ChangeLog&);

  // An edit at offset at (an insertion there, or a deletion from there on).
  void Note(BufferOffset at);
  // Every stamp handed out so far tells nothing any more.
  void ForgetAll();
  // The lowest offset changed since stamp was taken from this buffer:
  // NothingChanged when no edit came since, 0 when it cannot tell (a stamp
  // of another buffer, of zeros, or too old). stamp then holds the stamp of
  // now.
  BufferOffset LowestSince(HostChangeStamp* stamp) const;

 private:
  int64_t buffer_;
  int64_t count_ = 0;
  // Edits by rising count whose offsets rise too: an edit hides every
  // earlier one at or above its offset, so the lowest offset changed since
  // count c is that of the first entry after c.
  struct Entry {
    int64_t count;
    BufferOffset at;
  };
  std::vector<Entry> kept_;
  // Stamps taken before this count are too old.
  int64_t forgotten_ = 0;
};

}  // namespace ornix::editor
