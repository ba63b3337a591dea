/*
 * Converts template positions and sizes from dialog units to character cells, rounding to the
 * nearest cell and keeping each control at least one cell wide and tall.
 */
#include "platform/dialog_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ornix::platform {
namespace {

constexpr int EditBorderCells = 2;

}  // namespace

int ColumnOfUnits(int units) {
  return static_cast<int>(std::lround(units / UnitsPerColumn));
}

int RowOfUnits(int units) {
  return static_cast<int>(std::lround(units / UnitsPerRow));
}

CellRect ControlCells(const ControlTemplate& control) {
  CellRect cells;
  cells.left = ColumnOfUnits(control.x);
  // The edge is rounded, not the width: x 5 and width 5 give edges 1 and 3, two cells, where the
  // width alone would round to one.
  cells.right = ColumnOfUnits(control.x + control.width);
  cells.top = RowOfUnits(control.y);
  cells.bottom =
      control.height <= SingleRowUnits ? cells.top + 1 : RowOfUnits(control.y + control.height);
  if (control.kind == ControlKind::AutoCheckBox) {
    int text = control.text != nullptr ? static_cast<int>(std::strlen(control.text)) : 0;
    cells.right = std::max(cells.right, cells.left + CheckMarkCells + text);
  }
  cells.right = std::max(cells.right, cells.left + 1);
  cells.bottom = std::max(cells.bottom, cells.top + 1);
  return cells;
}

CellRect ClientCells(const DialogTemplate& dialogTemplate) {
  return {0, 0, ColumnOfUnits(dialogTemplate.width), RowOfUnits(dialogTemplate.height)};
}

int EditVisibleColumns(const ControlTemplate& control) {
  // The minimum of 1 matters to callers that subtract a column for the caret.
  return std::max(1, ControlCells(control).Width() - EditBorderCells);
}

}  // namespace ornix::platform
