// Lays a dialog template out in character cells. Dialog units do not divide
// evenly into a fixed-width grid: at the common four units a column and eight
// a row, 'Continued Statement Offset' (26 characters in a box of 91 units)
// would not fit, and fields 15 units apart would round to rows other than
// their labels'. A column of 3.5 units and a row of 7.5 keep every label
// whole and on the row of its field, with nothing overlapping. Each control's
// left and right edges and its top edge round to the nearest cell; a control
// up to two rows of units tall takes one row. Covered by
// tests/config/dialog/dialog_test.cc.
#pragma once

#include "platform/dialog_template.h"

namespace ornix::platform {

constexpr double UnitsPerColumn = 3.5;
constexpr double UnitsPerRow = 7.5;
// Controls at most this many units tall (a text line and its padding) take
// one row; taller ones, such as a frame, span the rows they cover.
constexpr int SingleRowUnits = 15;
// A check box draws "[x] " or "[ ] " before its text.
constexpr int CheckMarkCells = 4;
// The dialog's frame around its client area, on every side.
constexpr int FrameCells = 1;

// A rectangle of cells, right and bottom exclusive.
struct CellRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int column, int row) const {
    return column >= left && column < right && row >= top && row < bottom;
  }
  bool Intersects(const CellRect& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  bool Encloses(const CellRect& other) const {
    return left <= other.left && other.right <= right && top <= other.top && other.bottom <= bottom;
  }
  bool operator==(const CellRect&) const = default;
};

// Nearest cell edge to a horizontal or vertical distance in dialog units.
int ColumnOfUnits(int units);
int RowOfUnits(int units);

// The cells a control occupies in the client area. A check box reaches far
// enough right to show its mark and its whole text.
CellRect ControlCells(const ControlTemplate& control);
// The client area: {0, 0, width, height}.
CellRect ClientCells(const DialogTemplate& dialogTemplate);
// The columns an edit field shows text in (its box less its two border cells).
int EditVisibleColumns(const ControlTemplate& control);

}  // namespace ornix::platform
