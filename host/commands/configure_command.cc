// The configuration command, and the module's report of a profile write that
// failed, so that a host can tell the user a confirmed change was not saved.
#include <memory>
#include <new>

#include "config/dialog/config_dialog.h"
#include "host/commands/commands.h"
#include "host/commands/indenter_app.h"
#include "platform/profile.h"

void ORX_CONFIGURE() noexcept {
  try {
    // A failure reported afterwards is one of this dialog's.
    ornix::platform::ClearProfileWriteError();
    std::unique_ptr<ornix::ConfigDialog> dialog(new (std::nothrow) ornix::ConfigDialog(
        [] { return ornix::TheIndenterApp().SaveSettings(); }));
    if (dialog == nullptr) return;
    // The OK handler has done all the work; the result says nothing more.
    dialog->DoModal();
  } catch (...) {
    // Nothing leaves the module; the settings stay as they were unless OK
    // had already committed them.
  }
}

const char* OrnixProfileWriteError() noexcept {
  const std::string& message = ornix::platform::LastProfileWriteError();
  return message.empty() ? nullptr : message.c_str();
}
