/*
 * Runs a dialog on a curses screen: it opens the terminal, paints a rendered canvas cell by cell
 * and turns keys and clicks into events. Opening installs the signal handlers, starts curses and
 * only then sets cursesActive, the flag that tells whether endwin still has to run. The
 * destructor, the exit hook and the signal handler share that flag, so the first of them to act
 * restores the terminal and the others do nothing. Paint stores the placement in view_, and clicks
 * are translated through it, so a click refers to the last painted picture.
 */
#include "platform/terminal_screen.h"

#include <curses.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/application.h"
#include "platform/dialog_render.h"

namespace ornix::platform {
namespace {

constexpr int EscapeDelayMilliseconds = 25;
constexpr short DialogColourPair = 1;
constexpr int KeyEscape = 27;
constexpr int KeyDelete = 127;
constexpr int KeyControlH = 8;
constexpr int FirstPrintable = 0x20;
constexpr int LastPrintable = 0x7E;
constexpr uint32_t FallbackBackground = 0xFFFFFF;
constexpr uint32_t FallbackText = 0x000000;
constexpr unsigned ColourChannelHalf = 0x80;
// Signals that end the program by default: the terminal is put back first.
constexpr int RestoringSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                    SIGSEGV, SIGBUS,  SIGFPE, SIGILL};
constexpr int RestoringSignalCount = static_cast<int>(std::size(RestoringSignals));

volatile sig_atomic_t cursesActive = 0;
// Marks which entries of RestoringSignals were taken over, so that RemoveSignalHandlers resets
// just those to the default.
bool installed[RestoringSignalCount] = {};

// Clears the flag before endwin, so a signal that lands while endwin runs does not enter it a
// second time.
void PutTerminalBack() {
  if (cursesActive == 0) return;
  cursesActive = 0;
  endwin();
}

void RestoreAndRaise(int signalNumber) {
  PutTerminalBack();
  // The signal then has its own effect, so whoever waits on the program
  // sees how it ended.
  signal(signalNumber, SIG_DFL);
  // The signal is blocked while its own handler runs, so the raised one waits and takes its
  // default action as the handler returns.
  raise(signalNumber);
}

// Only signals still at their default are taken over: a program that
// ignores or handles one itself keeps it.
void InstallSignalHandlers() {
  // Handlers come and go with each screen, but an exit hook cannot be withdrawn, so it is
  // registered once.
  static bool exitHookSet = false;
  if (!exitHookSet) exitHookSet = std::atexit(PutTerminalBack) == 0;
  for (int i = 0; i < RestoringSignalCount; ++i) {
    struct sigaction current;
    installed[i] = false;
    if (sigaction(RestoringSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
      continue;
    struct sigaction action = {};
    action.sa_handler = RestoreAndRaise;
    sigemptyset(&action.sa_mask);
    installed[i] = sigaction(RestoringSignals[i], &action, nullptr) == 0;
  }
}

void RemoveSignalHandlers() {
  for (int i = 0; i < RestoringSignalCount; ++i) {
    if (installed[i]) signal(RestoringSignals[i], SIG_DFL);
    installed[i] = false;
  }
}

// The nearest of the eight terminal colours to a red/green/blue value held
// red in the low byte.
short NearestColour(uint32_t rgb) {
  short colour = 0;
  // A channel counts as on from 0x80: 0x0080FF has red 0xFF, green 0x80 and blue 0, which gives
  // COLOR_RED | COLOR_GREEN, yellow.
  if ((rgb & 0xFF) >= ColourChannelHalf) colour |= COLOR_RED;
  if (((rgb >> 8) & 0xFF) >= ColourChannelHalf) colour |= COLOR_GREEN;
  if (((rgb >> 16) & 0xFF) >= ColourChannelHalf) colour |= COLOR_BLUE;
  return colour;
}

chtype GlyphOf(const Cell& cell) {
  switch (cell.glyph) {
    case Glyph::HorizontalLine:
      return ACS_HLINE;
    case Glyph::VerticalLine:
      return ACS_VLINE;
    case Glyph::TopLeft:
      return ACS_ULCORNER;
    case Glyph::TopRight:
      return ACS_URCORNER;
    case Glyph::BottomLeft:
      return ACS_LLCORNER;
    case Glyph::BottomRight:
      return ACS_LRCORNER;
    case Glyph::Text:
      break;
  }
  // Without the cast a negative char would be sign-extended and set attribute bits in the chtype.
  return static_cast<unsigned char>(cell.character);
}

attr_t AttributesOf(CellStyle style) {
  switch (style) {
    case CellStyle::Field:
      return A_UNDERLINE;
    case CellStyle::Selected:
    case CellStyle::Focused:
      return A_REVERSE;
    case CellStyle::Plain:
      break;
  }
  return A_NORMAL;
}

class TerminalScreen : public DialogScreen {
 public:
  explicit TerminalScreen(SCREEN* screen) : screen_(screen) {
    // cbreak delivers keys without waiting for Enter but leaves Ctrl-C raising SIGINT, which then
    // goes through RestoreAndRaise where that was installed.
    cbreak();
    noecho();
    // Without newline translation Enter arrives as '\r'; NextEvent accepts '\n' as well.
    nonl();
    keypad(stdscr, TRUE);
    // curses waits this long after an escape byte to tell the Escape key from the start of a key
    // sequence.
    set_escdelay(EscapeDelayMilliseconds);
    mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr);
    // No wait to join press and release into a click, so a press is reported at once.
    mouseinterval(0);
    curs_set(1);
    if (has_colors() && start_color() == OK) {
      const Application* app = CurrentApplication();
      uint32_t background = app != nullptr ? app->DialogBackground() : FallbackBackground;
      uint32_t text = app != nullptr ? app->DialogText() : FallbackText;
      colours_ = init_pair(DialogColourPair, NearestColour(text), NearestColour(background)) == OK;
    }
  }

  ~TerminalScreen() override {
    // Mouse reporting is switched off while curses still runs, endwin must come before delscreen
    // frees the screen, and the handlers go last so that a signal during these steps still finds
    // them.
    mousemask(0, nullptr);
    PutTerminalBack();
    delscreen(screen_);
    RemoveSignalHandlers();
  }

  void Paint(const Dialog& dialog) override {
    Canvas canvas = RenderDialog(dialog);
    int rows = 0, columns = 0;
    getmaxyx(stdscr, rows, columns);
    view_ = PlaceCanvas(canvas, columns, rows, view_);
    attr_t base = colours_ ? COLOR_PAIR(DialogColourPair) : A_NORMAL;
    erase();
    for (int row = 0; row < rows; ++row) {
      // With screenRow 5 and canvasRow 2, screen row 7 shows canvas row 4; rows outside the canvas
      // stay as erase left them.
      int canvasRow = row - view_.screenRow + view_.canvasRow;
      if (canvasRow < 0 || canvasRow >= canvas.height) continue;
      for (int column = 0; column < columns; ++column) {
        int canvasColumn = column - view_.screenColumn + view_.canvasColumn;
        if (canvasColumn < 0 || canvasColumn >= canvas.width) continue;
        const Cell& cell = canvas.At(canvasColumn, canvasRow);
        // The last cell of the screen cannot be written without an error
        // from the scroll it would cause; it is written all the same.
        mvaddch(row, column, GlyphOf(cell) | base | AttributesOf(cell.style));
      }
    }
    int cursorRow = canvas.cursorRow - view_.canvasRow + view_.screenRow;
    int cursorColumn = canvas.cursorColumn - view_.canvasColumn + view_.screenColumn;
    if (cursorRow >= 0 && cursorRow < rows && cursorColumn >= 0 && cursorColumn < columns)
      move(cursorRow, cursorColumn);
    refresh();
  }

  bool NextEvent(const Dialog&, DialogEvent* event) override {
    for (;;) {
      // A stale EINTR from an earlier call would otherwise turn a lost terminal into an endless
      // retry.
      errno = 0;
      int key = wgetch(stdscr);
      switch (key) {
        case ERR:
          if (errno == EINTR) continue;
          return false;  // the terminal is gone
        case KEY_RESIZE:
          event->kind = DialogEvent::Kind::Resize;
          return true;
        case '\t':
          *event = DialogEvent::Press(DialogKey::Tab);
          return true;
        case KEY_BTAB:
          *event = DialogEvent::Press(DialogKey::BackTab);
          return true;
        case '\r':
        case '\n':
        case KEY_ENTER:
          *event = DialogEvent::Press(DialogKey::Enter);
          return true;
        case KeyEscape:
          *event = DialogEvent::Press(DialogKey::Escape);
          return true;
        case KEY_LEFT:
          *event = DialogEvent::Press(DialogKey::Left);
          return true;
        case KEY_RIGHT:
          *event = DialogEvent::Press(DialogKey::Right);
          return true;
        case KEY_HOME:
          *event = DialogEvent::Press(DialogKey::Home);
          return true;
        case KEY_END:
          *event = DialogEvent::Press(DialogKey::End);
          return true;
        case KEY_BACKSPACE:
        case KeyDelete:
        case KeyControlH:
          *event = DialogEvent::Press(DialogKey::Backspace);
          return true;
        case KEY_DC:
          *event = DialogEvent::Press(DialogKey::Delete);
          return true;
        case KEY_MOUSE:
          if (ClickEvent(event)) return true;
          continue;
        default:
          if (key >= FirstPrintable && key <= LastPrintable) {
            *event = DialogEvent::Typed(static_cast<char>(key));
            return true;
          }
          continue;
      }
    }
  }

  void Beep(unsigned) override { beep(); }

 private:
  bool ClickEvent(DialogEvent* event) {
    MEVENT mouse;
    if (getmouse(&mouse) != OK || (mouse.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) == 0)
      return false;
    // Undoes the placement, then counts from inside the frame; nothing is clamped, so a click left
    // of the dialog gives a negative column.
    int column = mouse.x - view_.screenColumn + view_.canvasColumn - FrameCells;
    int row = mouse.y - view_.screenRow + view_.canvasRow - FrameCells;
    *event = DialogEvent::Click(column, row);
    return true;
  }

  SCREEN* screen_;
  Viewport view_;
  bool colours_ = false;
};

}  // namespace

bool HaveTerminal() {
  return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

std::unique_ptr<DialogScreen> OpenTerminalScreen(std::string* why) {
  if (!HaveTerminal()) {
    *why = "standard input or output is not a terminal";
    return nullptr;
  }
  // The handlers are in place before curses touches the terminal; with cursesActive still 0, a
  // signal during newterm ends the program without calling endwin.
  InstallSignalHandlers();
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    RemoveSignalHandlers();
    const char* term = std::getenv("TERM");
    *why = std::string("cannot start the terminal '") + (term != nullptr ? term : "") + "'";
    return nullptr;
  }
  set_term(screen);
  cursesActive = 1;
  return std::make_unique<TerminalScreen>(screen);
}

}  // namespace ornix::platform
