// The curve preview's numbers without widgets: the two axis label patterns ("#,##0.###" and
// "#.0##E-0") with the user's separators, the rule that picks one for an axis, the tick values,
// and the whole preview (points, ranges, titles, labels) computed from two columns of values.
#pragma once

#include <QChar>
#include <QPointF>
#include <QString>
#include <QVector>

#include <utility>
#include <vector>

namespace vx::tables::ui {

enum class TLabelPattern {
  Fixed,       // "#,##0.###": grouped integer part, up to 3 decimals, trailing zeros dropped
  Scientific,  // "#.0##E-0": one digit, 1 to 3 decimals, E, "-" only for negative exponents
};

// Formats `value` by the pattern with the given decimal and group separators.
QString FormatFloatPattern(double value, TLabelPattern pattern, QChar decimalSeparator,
                           QChar groupSeparator);

// The pattern of an axis judged from its minimum and maximum: scientific when |max| or |min|
// exceeds 100000, or when both are below 0.001 in magnitude; fixed again when both are 0.
TLabelPattern AxisLabelPattern(double min, double max);

// Round tick values (steps of 1, 2 or 5 times a power of ten) from min to max inclusive, about
// `target` of them; at least the two ends when the range is degenerate.
std::vector<double> NiceTicks(double min, double max, int target = 5);

struct TPreviewAxis {
  double min = 0, max = 1;
  bool reverse = false;
  QString title;
  TLabelPattern pattern = TLabelPattern::Fixed;
  std::vector<std::pair<double, QString>> labels;  // tick value and its text
};

struct TPreviewModel {
  QVector<QPointF> points;  // in row order, not sorted
  bool allYEqual = false;
  TPreviewAxis x, y;
};

// The preview of a table: xs and ys are the plotted columns' values in row order. When there
// are at least two rows and every y equals the first, the second point is drawn 0.1 % higher
// and the y range is fixed to 0.9 .. 1.1 times that value (-1 .. 1 for zero).
TPreviewModel BuildPreviewModel(const std::vector<double>& xs, const std::vector<double>& ys,
                                const QString& xTitle, const QString& yTitle, bool invertX,
                                bool invertY, QChar decimalSeparator, QChar groupSeparator);

}  // namespace vx::tables::ui
