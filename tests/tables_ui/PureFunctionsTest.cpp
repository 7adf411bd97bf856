// The editor windows' pure parts: the sizing snap, the preview's label formats and model, and
// the text of pasted and copied rows.
#include "tables/ui/EditorSizing.h"
#include "tables/ui/PreviewFormat.h"
#include "tables/ui/RowText.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vx::tables::ui;

namespace {

// A window with a 40-px row-number column, three 100-px data columns, 20 rows of 24 px under
// one heading row, and row buttons 100 px wide.
TSizingInput Window(QRect proposed, TSizingEdge edge) {
  TSizingInput in;
  in.proposed = proposed;
  in.edge = edge;
  in.fw = 10;
  in.fh = 30;
  in.m = 4;
  in.vs = in.hs = 14;
  in.a = 30;
  in.rh = 24;
  in.buttonsSpan = 100;
  in.columnWidths = {40, 100, 100, 100};
  in.fixedRows = 1;
  in.rowCount = 20;
  in.columnsVisible = 3;
  in.rowsVisible = 10;
  return in;
}

}  // namespace

TEST(EditorSizing, PicksTheCandidateWithTheSmallestExcess) {
  // Without scroll bars: width 10+8+5+340 = 363, height 30+8+30+5+24*21 = 577.
  struct Case {
    const char* what;
    QRect proposed;
    TSizingEdge edge;
    int firstColumn;
    QRect rect;
    int candidate, columns, rows, firstRow;
  } cases[] = {
      {"all fits", {0, 0, 400, 600}, TSizingEdge::BottomRight, 0, {0, 0, 363, 577}, 0, 3, 20, 0},
      // Too low: a vertical bar and as many whole rows as stay below H (8 rows: 289 < 300).
      {"bottom dragged up", {0, 0, 400, 300}, TSizingEdge::Bottom, 0, {0, 0, 377, 289}, 2, 3, 8, 0},
      {"top dragged down keeps the bottom", {100, 100, 400, 300}, TSizingEdge::Top, 0, {100, 111, 377, 289}, 2, 3, 8, 0},
      // Too narrow: a horizontal bar and whole columns (one: 163 px, a second would reach W).
      {"right dragged in", {0, 0, 250, 600}, TSizingEdge::Right, 0, {0, 0, 163, 591}, 1, 1, 20, 0},
      {"left dragged in keeps the right edge", {50, 0, 250, 600}, TSizingEdge::Left, 2, {137, 0, 163, 591}, 1, 1, 20, 0},
      // Too narrow and too low: both bars.
      {"corner dragged in", {0, 0, 250, 300}, TSizingEdge::BottomRight, 0, {0, 0, 177, 279}, 3, 1, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSizingInput in = Window(c.proposed, c.edge);
    in.firstColumn = c.firstColumn;
    const TSizingResult r = SnapEditorRect(in);
    EXPECT_EQ(r.rect, c.rect);
    EXPECT_EQ(r.candidate, c.candidate);
    EXPECT_EQ(r.columnsVisible, c.columns);
    EXPECT_EQ(r.rowsVisible, c.rows);
    EXPECT_EQ(r.firstRow, c.firstRow);
  }
}

TEST(EditorSizing, KeepsCountsAlongTheUndraggedAxisAndMovesTheFirstRowUp) {
  // Dragging the right edge leaves the shown rows as they are.
  TSizingInput in = Window({0, 0, 250, 300}, TSizingEdge::Right);
  in.rowsVisible = 4;
  in.firstRow = 3;
  TSizingResult r = SnapEditorRect(in);
  EXPECT_EQ(r.rowsVisible, 4);
  EXPECT_EQ(r.firstRow, 3);
  // A taller window scrolled near the end shows the last rows: first + shown <= row count.
  in = Window({0, 0, 400, 400}, TSizingEdge::Bottom);
  in.firstRow = 18;
  r = SnapEditorRect(in);
  EXPECT_EQ(r.candidate, 2);
  EXPECT_EQ(r.rowsVisible, 12);
  EXPECT_EQ(r.firstRow, 8);
  // Never narrower than the row buttons.
  in = Window({0, 0, 50, 600}, TSizingEdge::Right);
  in.buttonsSpan = 300;
  EXPECT_GE(SnapEditorRect(in).rect.width(), in.fw + 2 * in.m + 300);
}

TEST(EditorSizing, RefusesAGridWithoutDataColumns) {
  TSizingInput in = Window({0, 0, 400, 400}, TSizingEdge::Right);
  in.columnWidths = {40};
  try {
    SnapEditorRect(in);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "There must be at least 2 columns in grid");
  }
}

TEST(EditorSizing, DraggedEdgeFromTheGeometries) {
  const QRect g(100, 100, 300, 200);
  EXPECT_EQ(DraggedEdge(g, g.adjusted(0, 0, 10, 0)), TSizingEdge::Right);
  EXPECT_EQ(DraggedEdge(g, g.adjusted(0, 0, 0, -10)), TSizingEdge::Bottom);
  EXPECT_EQ(DraggedEdge(g, g.adjusted(-10, 0, 0, 0)), TSizingEdge::Left);
  EXPECT_EQ(DraggedEdge(g, g.adjusted(0, 5, 0, 0)), TSizingEdge::Top);
  EXPECT_EQ(DraggedEdge(g, g.adjusted(-3, -3, 0, 0)), TSizingEdge::TopLeft);
  EXPECT_EQ(DraggedEdge(g, g.adjusted(0, -3, 3, 0)), TSizingEdge::TopRight);
  EXPECT_EQ(DraggedEdge(g, g.adjusted(-3, 0, 0, 3)), TSizingEdge::BottomLeft);
  EXPECT_EQ(DraggedEdge(g, g.adjusted(0, 0, 3, 3)), TSizingEdge::BottomRight);
}

TEST(PreviewFormat, LabelPatternsWithTheUsersSeparators) {
  struct Case {
    double v;
    TLabelPattern p;
    char dec, group;
    const char* text;
  } cases[] = {
      {0, TLabelPattern::Fixed, '.', ',', "0"},
      {1234.5, TLabelPattern::Fixed, '.', ',', "1,234.5"},
      {1234567.891, TLabelPattern::Fixed, '.', ',', "1,234,567.891"},
      {0.12349, TLabelPattern::Fixed, '.', ',', "0.123"},
      {-2.5, TLabelPattern::Fixed, '.', ',', "-2.5"},
      {-0.0001, TLabelPattern::Fixed, '.', ',', "0"},
      {999.9996, TLabelPattern::Fixed, '.', ',', "1,000"},
      {1234.5, TLabelPattern::Fixed, ',', '.', "1.234,5"},
      {123456, TLabelPattern::Scientific, '.', ',', "1.235E5"},
      {0.00012, TLabelPattern::Scientific, '.', ',', "1.2E-4"},
      {200000, TLabelPattern::Scientific, '.', ',', "2.0E5"},
      {99999.6, TLabelPattern::Scientific, '.', ',', "1.0E5"},
      {-0.0005, TLabelPattern::Scientific, '.', ',', "-5.0E-4"},
      {1.5e-12, TLabelPattern::Scientific, '.', ',', "1.5E-12"},
      {0, TLabelPattern::Scientific, '.', ',', "0.0E0"},
      {123456, TLabelPattern::Scientific, ',', '.', "1,235E5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatFloatPattern(c.v, c.p, QLatin1Char(c.dec), QLatin1Char(c.group)),
              QString::fromLatin1(c.text));
  }
}

TEST(PreviewFormat, AxisPatternRule) {
  struct Case {
    double min, max;
    TLabelPattern p;
  } cases[] = {
      {0, 0, TLabelPattern::Fixed},           {0, 1, TLabelPattern::Fixed},
      {0, 100000, TLabelPattern::Fixed},      {0, 100000.5, TLabelPattern::Scientific},
      {-200000, 5, TLabelPattern::Scientific}, {0.0001, 0.0009, TLabelPattern::Scientific},
      {0, 0.0005, TLabelPattern::Scientific}, {0.0005, 0.002, TLabelPattern::Fixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
    EXPECT_EQ(AxisLabelPattern(c.min, c.max), c.p);
  }
}

TEST(PreviewFormat, NiceTicksAreRoundAndInsideTheRange) {
  EXPECT_EQ(NiceTicks(0, 10), (std::vector<double>{0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(NiceTicks(90, 110), (std::vector<double>{90, 95, 100, 105, 110}));
  const auto t = NiceTicks(-0.3, 0.7);
  ASSERT_FALSE(t.empty());
  EXPECT_GE(t.front(), -0.3);
  EXPECT_LE(t.back(), 0.7);
  EXPECT_EQ(NiceTicks(5, 5), (std::vector<double>{5, 5}));
}

TEST(PreviewFormat, EqualYValuesGiveAFlatLineOnAFixedRange) {
  const TPreviewModel m = BuildPreviewModel({0, 0.1, 0.2}, {100, 100, 100}, "w", "Q", false, false,
                                            QLatin1Char('.'), QLatin1Char(','));
  EXPECT_TRUE(m.allYEqual);
  ASSERT_EQ(m.points.size(), 3);
  EXPECT_DOUBLE_EQ(m.points[1].y(), 100.1);  // the second point 0.1 % higher, in the preview only
  EXPECT_DOUBLE_EQ(m.points[2].y(), 100);
  EXPECT_DOUBLE_EQ(m.y.min, 90);
  EXPECT_DOUBLE_EQ(m.y.max, 110);
  const TPreviewModel neg = BuildPreviewModel({0, 1}, {-5, -5}, "", "", false, false, QLatin1Char('.'), QLatin1Char(','));
  EXPECT_DOUBLE_EQ(neg.y.min, -5.5);
  EXPECT_DOUBLE_EQ(neg.y.max, -4.5);
  const TPreviewModel zero = BuildPreviewModel({0, 1}, {0, 0}, "", "", false, false, QLatin1Char('.'), QLatin1Char(','));
  EXPECT_LT(zero.y.min, zero.y.max);  // a range even for a flat zero line
  const TPreviewModel one = BuildPreviewModel({1}, {3}, "", "", false, false, QLatin1Char('.'), QLatin1Char(','));
  EXPECT_FALSE(one.allYEqual);
}

TEST(PreviewFormat, RangesTitlesInversionAndLabels) {
  const TPreviewModel m = BuildPreviewModel({0.5, 0.05, 0.2}, {200000, 0, 150000}, "Tip Movement (w), (in)",
                                            "Total Tip Load (Q), (lbs)", false, true, QLatin1Char('.'), QLatin1Char(','));
  EXPECT_DOUBLE_EQ(m.x.min, 0.05);
  EXPECT_DOUBLE_EQ(m.x.max, 0.5);
  EXPECT_DOUBLE_EQ(m.y.min, 0);
  EXPECT_DOUBLE_EQ(m.y.max, 200000);
  EXPECT_EQ(m.points[1], QPointF(0.05, 0));  // row order, not sorted
  EXPECT_TRUE(m.y.reverse);
  EXPECT_FALSE(m.x.reverse);
  EXPECT_EQ(m.y.title, "Total Tip Load (Q), (lbs)");
  EXPECT_EQ(m.y.pattern, TLabelPattern::Scientific);
  EXPECT_EQ(m.x.pattern, TLabelPattern::Fixed);
  ASSERT_FALSE(m.y.labels.empty());
  EXPECT_EQ(m.y.labels.back().second, "2.0E5");
  for (const auto& [v, text] : m.x.labels) EXPECT_FALSE(text.contains(QLatin1Char('E'))) << text.toStdString();
}

TEST(RowText, SplitFields) {
  struct Case {
    const char* line;
    char dec;
    QStringList fields;
  } cases[] = {
      {"1, 2", '.', {"1", "2"}},
      {"1 ,2", '.', {"1", "", "2"}},  // a blank then a separator: an empty field
      {"1,,2", '.', {"1", "", "2"}},
      {"1,2,", '.', {"1", "2"}},      // no empty field at the end
      {"\t 1\t2\r", '.', {"1", "2"}},
      {"  ", '.', {}},
      {"1,5;2,5", ',', {"1,5", "2,5"}},
      {"1,5 2,5", ',', {"1,5", "2,5"}},
      {"1;2", '.', {"1;2"}},
      {"1\n2", '.', {"1\n2"}},        // a line feed is no separator
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", '.',
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitFields(QString::fromLatin1(c.line), ListSeparator(QLatin1Char(c.dec))), c.fields);
  }
}

TEST(RowText, ClipboardLinesAfterNormalising) {
  struct Case {
    const char* text;
    QStringList lines;
  } cases[] = {
      {"1\t2\r\n3\t4\r\n", {"1\t2\r", "3\t4\r"}},  // from a spreadsheet
      {"1,2\r\n3,4", {"1,2\r"}},                   // the last line without a break is not taken
      {"1,2\n3,4\n", {"1,2\r", "3,4\r"}},          // line feeds alone end rows too
      {"1,2\r3,4\r", {"1,2\r", "3,4\r"}},
      {"", {}},
      {"\r\n\r\n", {"\r", "\r"}},  // empty lines (skipped when pasted: no fields)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ClipboardLines(NormaliseBreaks(QString::fromLatin1(c.text))), c.lines);
  }
  EXPECT_EQ(ClipboardLines("1,2\r"), QStringList());  // a carriage return at the very end
  EXPECT_EQ(NormaliseBreaks("a\rb\nc\r\nd"), "a\r\nb\r\nc\r\nd");
}
