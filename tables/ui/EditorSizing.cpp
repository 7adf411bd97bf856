/*
 * Snaps a proposed editor window rectangle to whole grid columns and rows. SnapEditorRect builds
 * four candidate sizes, one for each combination of horizontal and vertical scroll bar, each with
 * the columns and rows it would show. It then picks the candidate that overhangs the proposed
 * rectangle least. The dragged edge, from DraggedEdge, decides whether a scrolled dimension keeps
 * its current columns or rows, and which sides of the rectangle stay anchored.
 */
#include "tables/ui/EditorSizing.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace vx::tables::ui {

namespace {

bool TopOrBottomOnly(TSizingEdge e) { return e == TSizingEdge::Top || e == TSizingEdge::Bottom; }
bool LeftOrRightOnly(TSizingEdge e) { return e == TSizingEdge::Left || e == TSizingEdge::Right; }
bool MovesTop(TSizingEdge e) {
  return e == TSizingEdge::Top || e == TSizingEdge::TopLeft || e == TSizingEdge::TopRight;
}
bool MovesLeft(TSizingEdge e) {
  return e == TSizingEdge::Left || e == TSizingEdge::TopLeft || e == TSizingEdge::BottomLeft;
}

// Sizes are long long so the area products in the excess test cannot overflow int.
struct Candidate {
  long long w = 0, h = 0;
  int firstColumn = 0, firstRow = 0, columns = 0, rows = 0;
};

}  // namespace

TSizingResult SnapEditorRect(const TSizingInput& in) {
  const int nCols = static_cast<int>(in.columnWidths.size());
  // Column 0 is the fixed column, so at least one data column must follow it.
  if (nCols < 2) throw std::invalid_argument("There must be at least 2 columns in grid");
  const int dataCols = nCols - 1;
  const long long W = in.proposed.width();
  const long long H = in.proposed.height();
  // Every candidate's width is raised to at least wmin.
  const long long wmin = in.fw + 2LL * in.m + in.buttonsSpan;
  const auto& cw = in.columnWidths;

  std::array<Candidate, 4> cand;
  for (int k = 0; k < 4; ++k) {
    // k selects the bars: 0 none, 1 horizontal only, 2 vertical only, 3 both.
    const bool hBar = k == 1 || k == 3;
    const bool vBar = k == 2 || k == 3;
    Candidate& cd = cand[static_cast<size_t>(k)];

    // Width.
    long long w = in.fw + 2LL * in.m + in.border + (vBar ? in.vs : 0);
    // Without a horizontal bar every column fits, so all widths, the fixed column included, are
    // summed.
    if (!hBar) {
      for (int x : cw) w += x;
      cd.firstColumn = 0;
      cd.columns = dataCols;
    } else if (TopOrBottomOnly(in.edge)) {
      // The shown columns stay: the fixed column and ColumnsVisible columns from the first shown.
      const int first = std::clamp(in.firstColumn, 0, dataCols - 1);
      // At least one column is shown, and no more than remain from first to the last data column.
      const int count = std::clamp(in.columnsVisible, 1, dataCols - first);
      w += cw[0];
      for (int j = first; j < first + count; ++j) w += cw[static_cast<size_t>(j + 1)];
      cd.firstColumn = first;
      cd.columns = count;
    } else {
      int first = std::clamp(in.firstColumn, 0, dataCols - 1);
      int count = 0;
      w += cw[0];
      for (int j = first; j < dataCols; ++j) {
        const int x = cw[static_cast<size_t>(j + 1)];
        // Columns are added from first to the right while under W. The first one is always taken;
        // after that, adding stops once the width has reached wmin and the next column would reach
        // W.
        if (count > 0 && w >= wmin && w + x >= W) break;
        w += x;
        ++count;
      }
      // Remaining room is then filled with columns left of first, moving first left.
      for (int j = first - 1; j >= 0; --j) {
        const int x = cw[static_cast<size_t>(j + 1)];
        if (w >= wmin && w + x >= W) break;
        w += x;
        ++count;
        first = j;
      }
      cd.firstColumn = first;
      cd.columns = count;
    }
    cd.w = std::max(w, wmin);

    // Height.
    long long h = in.fh + 2LL * in.m + in.a + in.c + in.i + in.extraHeight + in.border + (hBar ? in.hs : 0);
    if (!vBar) {
      h += static_cast<long long>(in.rh) * (in.fixedRows + in.rowCount);
      cd.firstRow = 0;
      cd.rows = in.rowCount;
    } else if (LeftOrRightOnly(in.edge)) {
      // A left or right drag keeps the rows now shown, so the height only covers rowsVisible rows.
      h += static_cast<long long>(in.rh) * (in.fixedRows + in.rowsVisible);
      cd.firstRow = in.firstRow;
      cd.rows = in.rowsVisible;
    } else {
      // The heading rows and one data row; each further row while the height stays below H.
      // (Starting from two rows of height would leave one row of the dragged height unused.)
      h += static_cast<long long>(in.rh) * (in.fixedRows + 1);
      int rows = 1;
      for (int r = 1; r < in.rowCount; ++r) {
        // A row is added only if the height stays strictly below H; at least one data row is
        // always kept.
        if (h + in.rh >= H) break;
        h += in.rh;
        ++rows;
      }
      int first = in.firstRow;
      while (first > 0 && first + rows > in.rowCount) --first;
      cd.firstRow = std::max(0, first);
      cd.rows = rows;
    }
    cd.h = h;
  }

  // The overhang area beyond the proposed rectangle: with W 400 and H 300, a 420 x 280 candidate
  // overhangs by 20 * 300 = 6000; one that fits overhangs by 0.
  auto excess = [&](const Candidate& cd) -> long long {
    if (cd.w > W && cd.h > H) return cd.w * cd.h - W * H;
    if (cd.w > W) return (cd.w - W) * H;
    if (cd.h > H) return (cd.h - H) * W;
    return 0;
  };
  int best = 0;
  long long bestExcess = std::numeric_limits<long long>::max();
  // With a strict '<', ties go to no bars, then vertical only, then horizontal only, then both.
  for (int k : {0, 2, 1, 3}) {
    const long long e = excess(cand[static_cast<size_t>(k)]);
    if (e < bestExcess) {
      bestExcess = e;
      best = k;
    }
  }
  const Candidate& cd = cand[static_cast<size_t>(best)];
  TSizingResult r;
  r.candidate = best;
  r.firstColumn = cd.firstColumn;
  r.firstRow = cd.firstRow;
  r.columnsVisible = cd.columns;
  r.rowsVisible = cd.rows;
  const QRect& p = in.proposed;
  const int w = static_cast<int>(cd.w);
  const int h = static_cast<int>(cd.h);
  // When the left edge was dragged, the right edge stays put: x 100, width 500 and w 480 give left
  // 120. The top edge works the same way.
  const int left = MovesLeft(in.edge) ? p.x() + p.width() - w : p.x();
  const int top = MovesTop(in.edge) ? p.y() + p.height() - h : p.y();
  r.rect = QRect(left, top, w, h);
  return r;
}

TSizingEdge DraggedEdge(const QRect& before, const QRect& after) {
  const bool left = after.left() != before.left();
  const bool top = after.top() != before.top();
  // When the whole rectangle moves, left and top change too, so right and bottom are ignored and
  // the move counts as a left/top drag.
  const bool right = !left && after.right() != before.right();
  const bool bottom = !top && after.bottom() != before.bottom();
  if (top && left) return TSizingEdge::TopLeft;
  if (top && right) return TSizingEdge::TopRight;
  if (bottom && left) return TSizingEdge::BottomLeft;
  if (top) return TSizingEdge::Top;
  if (left) return TSizingEdge::Left;
  if (bottom && right) return TSizingEdge::BottomRight;
  if (bottom) return TSizingEdge::Bottom;
  // An unchanged rectangle or a right-only change counts as the right edge.
  return TSizingEdge::Right;
}

}  // namespace vx::tables::ui
