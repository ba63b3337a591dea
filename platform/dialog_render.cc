/*
 * Paints a dialog into a canvas of cells: the border first, then the caption, then the visible
 * controls, with later cells overwriting earlier ones. Layout rectangles are in client coordinates
 * and are shifted by the frame before drawing. The focused control also sets the canvas's cursor
 * and focus rectangle, which PlaceCanvas later uses to choose the part to show on a screen that is
 * too small.
 */
#include "platform/dialog_render.h"

#include <algorithm>
#include <string_view>

#include "platform/dialog.h"

namespace ornix::platform {
namespace {

constexpr std::string_view CheckedMark = "[x] ";
constexpr std::string_view ClearMark = "[ ] ";
// DrawCheckBox starts the text CheckMarkCells after the mark, and ControlCells reserves that
// width; a mark of another length would leave a gap or be overwritten.
static_assert(CheckedMark.size() == CheckMarkCells && ClearMark.size() == CheckMarkCells);

class Painter {
 public:
  explicit Painter(Canvas& canvas) : canvas_(canvas) {}

  void Put(int column, int row, char character, CellStyle style = CellStyle::Plain,
           Glyph glyph = Glyph::Text) {
    // The drawing helpers rely on this test for their bounds. It clips to the canvas, not to the
    // control, so a static text longer than its box runs on into the cells beside it.
    if (column < 0 || row < 0 || column >= canvas_.width || row >= canvas_.height) return;
    canvas_.cells[row * canvas_.width + column] = {character, glyph, style};
  }

  void Text(int column, int row, std::string_view text, CellStyle style = CellStyle::Plain) {
    for (char character : text) Put(column++, row, character, style);
  }

  // Right and bottom are exclusive, hence the - 1. Only the outline is written, so cells already
  // drawn inside the box stay as they were.
  void Box(const CellRect& box) {
    for (int column = box.left + 1; column < box.right - 1; ++column) {
      Put(column, box.top, '-', CellStyle::Plain, Glyph::HorizontalLine);
      Put(column, box.bottom - 1, '-', CellStyle::Plain, Glyph::HorizontalLine);
    }
    for (int row = box.top + 1; row < box.bottom - 1; ++row) {
      Put(box.left, row, '|', CellStyle::Plain, Glyph::VerticalLine);
      Put(box.right - 1, row, '|', CellStyle::Plain, Glyph::VerticalLine);
    }
    Put(box.left, box.top, '+', CellStyle::Plain, Glyph::TopLeft);
    Put(box.right - 1, box.top, '+', CellStyle::Plain, Glyph::TopRight);
    Put(box.left, box.bottom - 1, '+', CellStyle::Plain, Glyph::BottomLeft);
    Put(box.right - 1, box.bottom - 1, '+', CellStyle::Plain, Glyph::BottomRight);
  }

  void Cursor(int column, int row) {
    canvas_.cursorColumn = column;
    canvas_.cursorRow = row;
  }

 private:
  Canvas& canvas_;
};

CellRect Offset(CellRect cells, int by) {
  return {cells.left + by, cells.top + by, cells.right + by, cells.bottom + by};
}

void DrawEdit(Painter& painter, const Control& edit, const CellRect& cells) {
  painter.Put(cells.left, cells.top, '[');
  painter.Put(cells.right - 1, cells.top, ']');
  const std::string& text = edit.Text();
  bool focused = edit.HasFocus();
  int columns = EditVisibleColumns(edit.Template());
  // Goes through all the columns, not just the text, so that the blanks after it get the field's
  // style too.
  for (int i = 0; i < columns; ++i) {
    size_t at = edit.FirstVisible() + static_cast<size_t>(i);
    // Without focus the selection is kept by the control but not shown.
    bool selected = focused && at >= edit.SelectionStart() && at < edit.SelectionEnd();
    painter.Put(cells.left + 1 + i, cells.top, at < text.size() ? text[at] : ' ',
                selected ? CellStyle::Selected : CellStyle::Field);
  }
  // The caret's column counts from the first visible character, one cell in from the bracket:
  // caret 15 with first visible 6 falls at cells.left + 10.
  if (focused)
    painter.Cursor(cells.left + 1 + static_cast<int>(edit.Caret() - edit.FirstVisible()),
                   cells.top);
}

void DrawCheckBox(Painter& painter, const Control& box, const CellRect& cells) {
  painter.Text(cells.left, cells.top, box.Check() != 0 ? CheckedMark : ClearMark);
  painter.Text(cells.left + CheckMarkCells, cells.top, box.Text(),
               box.HasFocus() ? CellStyle::Focused : CellStyle::Plain);
  // One cell in from the left is the middle of the mark, where the x appears.
  if (box.HasFocus()) painter.Cursor(cells.left + 1, cells.top);
}

void DrawPushButton(Painter& painter, const Control& button, const CellRect& cells,
                    bool isDefault) {
  std::string_view text = button.Text();
  // Leaves out the two side cells, which hold the brackets or the box's border; text longer than
  // the rest is cut.
  int inner = std::max(0, cells.Width() - 2);
  if (static_cast<int>(text.size()) > inner) text = text.substr(0, static_cast<size_t>(inner));
  // Takes the middle row, or the upper of two: height 3 gives top + 1, while height 2 gives the
  // top row itself.
  int row = cells.top + (cells.Height() - 1) / 2;
  // An odd spare cell goes to the right: "OK" in 7 cells has 5 inside, so one blank before it and
  // two after.
  int column = cells.left + 1 + (inner - static_cast<int>(text.size())) / 2;
  if (cells.Height() > 1) {
    painter.Box(cells);
  } else {
    // The button Enter would press shows in angle brackets.
    painter.Put(cells.left, row, isDefault ? '<' : '[');
    painter.Put(cells.right - 1, row, isDefault ? '>' : ']');
  }
  // Drawn after the box, since in a box two rows tall the text shares the top border's row and
  // must replace part of the line.
  painter.Text(column, row, text, button.HasFocus() ? CellStyle::Focused : CellStyle::Plain);
  if (button.HasFocus()) painter.Cursor(column, row);
}

// One axis of PlaceCanvas.
void PlaceAxis(int size, int screen, int focusStart, int focusEnd, int previous, int* canvasStart,
               int* screenStart) {
  *canvasStart = 0;
  *screenStart = 0;
  // The whole axis fits, so the earlier scroll position is dropped: 40 cells on a screen of 80
  // start at screen cell 20.
  if (screen >= size) {
    *screenStart = (screen - size) / 2;
    return;
  }
  if (screen <= 0) return;
  // The previous position may stem from another screen size or dialog, so it is first brought back
  // within the canvas.
  int start = std::clamp(previous, 0, size - screen);
  // An empty focus range leaves the scroll position alone.
  if (focusEnd > focusStart) {
    if (focusEnd > start + screen) start = focusEnd - screen;
    // Tested second so that the start wins when the focus is longer than the screen. On a screen
    // of 40 from position 0, focus 50 to 60 scrolls to 20; focus 10 to 70 first gives 30, then 10.
    if (focusStart < start) start = focusStart;
  }
  *canvasStart = std::clamp(start, 0, size - screen);
}

}  // namespace

std::string Canvas::RowText(int row) const {
  std::string text;
  for (int column = 0; column < width; ++column) text += At(column, row).character;
  return text;
}

Canvas RenderDialog(const Dialog& dialog) {
  Canvas canvas;
  const DialogTemplate* dialogTemplate = dialog.Template();
  // Without a template the canvas stays 0 by 0, with no cells to read.
  if (dialogTemplate == nullptr) return canvas;
  CellRect client = ClientCells(*dialogTemplate);
  canvas.width = client.Width() + 2 * FrameCells;
  canvas.height = client.Height() + 2 * FrameCells;
  canvas.cells.assign(static_cast<size_t>(canvas.width * canvas.height), Cell{});
  // The cursor's place when no visible control has the focus: the client area's first cell.
  canvas.cursorColumn = canvas.cursorRow = FrameCells;
  Painter painter(canvas);
  painter.Box({0, 0, canvas.width, canvas.height});
  if (dialogTemplate->caption != nullptr && *dialogTemplate->caption != '\0') {
    std::string caption = std::string(" ") + dialogTemplate->caption + " ";
    // Keeps the two top corners uncovered. In a canvas 20 wide, a 6-letter caption takes 8 cells
    // with its blanks and starts at column 6.
    if (static_cast<int>(caption.size()) > canvas.width - 2)
      caption.resize(static_cast<size_t>(std::max(0, canvas.width - 2)));
    painter.Text((canvas.width - static_cast<int>(caption.size())) / 2, 0, caption);
  }
  // Template order is drawing order: the frame button lies under the check
  // boxes that follow it.
  const Control* defaultButton = dialog.DefaultButton();
  for (const auto& control : dialog.Controls()) {
    // Skipping here also keeps a hidden control from setting the focus rectangle.
    if (!control->Visible()) continue;
    CellRect cells = Offset(ControlCells(control->Template()), FrameCells);
    switch (control->Kind()) {
      case ControlKind::Edit:
        DrawEdit(painter, *control, cells);
        break;
      case ControlKind::AutoCheckBox:
        DrawCheckBox(painter, *control, cells);
        break;
      case ControlKind::PushButton:
      case ControlKind::DefaultPushButton:
        // The dialog decides which button is marked as default, not the control's kind.
        DrawPushButton(painter, *control, cells, control.get() == defaultButton);
        break;
      case ControlKind::Static:
        painter.Text(cells.left, cells.top, control->Text());
        break;
    }
    if (control->HasFocus()) canvas.focus = cells;
  }
  return canvas;
}

Viewport PlaceCanvas(const Canvas& canvas, int screenColumns, int screenRows,
                     const Viewport& previous) {
  Viewport view;
  // Each axis is placed by itself, so a canvas can be centred across and scrolled down.
  PlaceAxis(canvas.width, screenColumns, canvas.focus.left, canvas.focus.right,
            previous.canvasColumn, &view.canvasColumn, &view.screenColumn);
  PlaceAxis(canvas.height, screenRows, canvas.focus.top, canvas.focus.bottom, previous.canvasRow,
            &view.canvasRow, &view.screenRow);
  return view;
}

}  // namespace ornix::platform
