// Where dialogs show themselves and read their input. The terminal is one
// screen (platform/terminal_screen.h); a HeadlessScreen replays scripted
// events and records what the dialog asked of it, for running a whole modal
// dialog without a terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace ornix::platform {

// MessageBeep types.
constexpr unsigned BeepDefault = 0x0000;
constexpr unsigned BeepQuestion = 0x0020;

class DialogScreen {
 public:
  virtual ~DialogScreen() = default;
  // Shows the dialog as it now stands.
  virtual void Paint(const Dialog& dialog) = 0;
  // Waits for the next event; false when input has ended.
  virtual bool NextEvent(const Dialog& dialog, DialogEvent* event) = 0;
  virtual void Beep(unsigned type) = 0;
};

// The screen dialogs run on; nullptr when none is active.
DialogScreen* ActiveDialogScreen();

// Makes a screen active for one scope, putting the previous one back.
class ScopedDialogScreen {
 public:
  explicit ScopedDialogScreen(DialogScreen* screen);
  ~ScopedDialogScreen();
  ScopedDialogScreen(const ScopedDialogScreen&) = delete;
  ScopedDialogScreen& operator=(const ScopedDialogScreen&) = delete;

 private:
  DialogScreen* previous_;
};

// Plays the sound of the given type on the active screen (none without one).
void MessageBeep(unsigned type);

// Replays its events in order, then reports the end of input. Records every
// beep, and the client area's text rows (RenderDialog) at each paint.
class HeadlessScreen : public DialogScreen {
 public:
  void Paint(const Dialog& dialog) override;
  bool NextEvent(const Dialog& dialog, DialogEvent* event) override;
  void Beep(unsigned type) override { beeps.push_back(type); }

  std::deque<DialogEvent> events;
  std::vector<unsigned> beeps;
  int paints = 0;
  std::vector<std::string> lastRows;
};

}  // namespace ornix::platform
