// The sizing snap of the table editor windows: while the user drags an edge or a corner, the
// proposed window rectangle is replaced by one that shows whole grid columns and rows. Pure
// function, no widgets: the window feeds it its measures and applies the result.
#pragma once

#include <QRect>

#include <vector>

namespace vx::tables::ui {

// The dragged part of the frame.
enum class TSizingEdge { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

struct TSizingInput {
  QRect proposed;          // the rectangle the window system proposes (W = width, H = height)
  TSizingEdge edge = TSizingEdge::BottomRight;
  int fw = 0, fh = 0;      // window size less client size
  int m = 4;               // margin
  int vs = 0, hs = 0;      // vertical scroll bar width, horizontal scroll bar height
  int a = 0, c = 0, i = 0; // row-button band, comments band, help-picture band (ArrangeControls)
  int rh = 24;             // height of one grid row
  int buttonsSpan = 0;     // right edge of the Delete button less left edge of the Add button
  std::vector<int> columnWidths;  // every grid column, the fixed row-number column first
  int fixedRows = 1;       // heading rows
  int rowCount = 0;        // data rows
  int firstColumn = 0;     // first shown data column (0-based)
  int firstRow = 0;        // first shown data row (0-based)
  int columnsVisible = 0;
  int rowsVisible = 0;
  int extraHeight = 0;     // further fixed height of the window (curve preview, paste rows)
  int border = 5;          // grid border pixels added to both the width and the height
};

struct TSizingResult {
  QRect rect;
  int candidate = 0;  // 0 no scroll bars, 1 horizontal, 2 vertical, 3 both
  int firstColumn = 0;
  int firstRow = 0;
  int columnsVisible = 0;
  int rowsVisible = 0;
};

// Raises std::invalid_argument("There must be at least 2 columns in grid") when the grid has
// fewer than two columns.
TSizingResult SnapEditorRect(const TSizingInput& in);

// Which edge was dragged, judged from the geometry at the mouse press and the new geometry.
TSizingEdge DraggedEdge(const QRect& before, const QRect& after);

}  // namespace vx::tables::ui
