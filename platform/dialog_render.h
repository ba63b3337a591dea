// Draws a running dialog into a grid of character cells, and places that
// grid on a screen of a given size. A screen only copies the cells out; the
// tests read them as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog_layout.h"

namespace ornix::platform {

class Dialog;

// Line-drawing cells, for a screen that has line graphics.
enum class Glyph : uint8_t {
  Text,
  HorizontalLine,
  VerticalLine,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
};

enum class CellStyle : uint8_t {
  Plain,     // the dialog's own colours
  Field,     // inside an edit field
  Selected,  // selected text in the focused field
  Focused,   // the text of the focused button or check box
};

struct Cell {
  char character = ' ';
  Glyph glyph = Glyph::Text;
  CellStyle style = CellStyle::Plain;
};

// The dialog with its frame: the client area starts at (FrameCells,
// FrameCells). The caption is centred on the top border.
struct Canvas {
  int width = 0, height = 0;
  std::vector<Cell> cells;  // row by row
  // Where the terminal cursor belongs (the caret, or the focused control).
  int cursorColumn = 0, cursorRow = 0;
  // The focused control's cells, in canvas coordinates (empty when none).
  CellRect focus;

  const Cell& At(int column, int row) const { return cells[row * width + column]; }
  // One row as text, lines drawn with '-', '|' and '+'.
  std::string RowText(int row) const;
};

Canvas RenderDialog(const Dialog& dialog);

// Where a canvas goes on a screen: canvas cell (canvasColumn, canvasRow)
// shows at screen cell (screenColumn, screenRow), and the rest follows.
struct Viewport {
  int canvasColumn = 0, canvasRow = 0;
  int screenColumn = 0, screenRow = 0;
  bool operator==(const Viewport&) const = default;
};

// Centres the canvas (half the spare columns and rows, rounded down). Along
// an axis where the screen is too small, the canvas keeps its size and
// scrolls as little as it can from where it was so that the focus shows.
Viewport PlaceCanvas(const Canvas& canvas, int screenColumns, int screenRows,
                     const Viewport& previous);

}  // namespace ornix::platform
