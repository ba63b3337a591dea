// Dialogs in the terminal. The screen paints the dialog in the colours the
// application set (plain attributes on a terminal without colours), centred,
// or scrolled to the focus when the terminal is too small, and turns keys,
// mouse clicks and resizes into dialog events. The only file that speaks
// curses.
#pragma once

#include <memory>
#include <string>

#include "platform/dialog_screen.h"

namespace ornix::platform {

// Whether standard input and standard output are both terminals.
bool HaveTerminal();

// nullptr with *why set when standard input or output is not a terminal or
// the terminal cannot be started. The terminal is put back as it was when
// the screen is destroyed, and also when a signal or exit ends the program
// while the screen is open.
std::unique_ptr<DialogScreen> OpenTerminalScreen(std::string* why);

}  // namespace ornix::platform
