// Keeps the host's position stack balanced: the cursor is pushed for one
// scope and popped back into the cursor on every path out of it.
#pragma once

#include "host/host_editor.h"

namespace ornix {

class SavedPosition {
 public:
  SavedPosition() { HostSavePosition(); }
  ~SavedPosition() { HostRestorePosition(); }
  SavedPosition(const SavedPosition&) = delete;
  SavedPosition& operator=(const SavedPosition&) = delete;
};

}  // namespace ornix
