/*
 * Holds the one active dialog screen, which scopes replace and restore, and implements the
 * headless screen that replays queued events and keeps painted rows as text.
 */
#include "platform/dialog_screen.h"

#include "platform/dialog_render.h"

namespace ornix::platform {
namespace {
DialogScreen* activeScreen = nullptr;
}  // namespace

DialogScreen* ActiveDialogScreen() {
  return activeScreen;
}

// Saves the current screen before replacing it, so nested scopes must end in reverse order.
ScopedDialogScreen::ScopedDialogScreen(DialogScreen* screen) : previous_(activeScreen) {
  activeScreen = screen;
}

ScopedDialogScreen::~ScopedDialogScreen() {
  activeScreen = previous_;
}

void MessageBeep(unsigned type) {
  if (activeScreen != nullptr) activeScreen->Beep(type);
}

void HeadlessScreen::Paint(const Dialog& dialog) {
  ++paints;
  Canvas canvas = RenderDialog(dialog);
  // Only the latest paint's rows are kept.
  lastRows.clear();
  for (int row = 0; row < canvas.height; ++row) lastRows.push_back(canvas.RowText(row));
}

bool HeadlessScreen::NextEvent(const Dialog&, DialogEvent* event) {
  // Returns at once when the queue is empty, leaving *event untouched.
  if (events.empty()) return false;
  *event = events.front();
  events.pop_front();
  return true;
}

}  // namespace ornix::platform
