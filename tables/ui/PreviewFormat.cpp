/*
 * Computes the numbers of the curve preview. FormatFloatPattern writes one value by one of the two
 * label patterns, using the caller's decimal and group separators. AxisLabelPattern picks the
 * pattern from an axis range, and NiceTicks picks round tick values inside it. BuildPreviewModel
 * sets each axis range, through AutoRange or the fixed range used when all y values are equal, and
 * then hands each axis to LabelAxis, which combines the pattern, the ticks and a distinct text for
 * every tick.
 */
#include "tables/ui/PreviewFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace vx::tables::ui {

namespace {

// Puts the group character before each block of three digits counted from the right: for
// "1234567", k = 1 and k = 4 leave a multiple of three behind them, giving "1,234,567".
QString GroupDigits(const QString& digits, QChar group) {
  QString out;
  const int n = static_cast<int>(digits.size());
  for (int k = 0; k < n; ++k) {
    if (k > 0 && (n - k) % 3 == 0) out += group;
    out += digits[k];
  }
  return out;
}

}  // namespace

QString FormatFloatPattern(double value, TLabelPattern pattern, QChar dec, QChar group) {
  // Non-finite values ignore the pattern; value != value holds only for NaN.
  if (!std::isfinite(value)) return value != value ? QStringLiteral("NAN") : value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (pattern == TLabelPattern::Fixed) {
    // Round to three decimals in text, so that 0.0005 and 9.9995 carry like the display does.
    char buf[512];
    // Formats the magnitude and adds the sign afterwards, so -0.0004 becomes "0.000", is
    // recognised as zero below and is written "0" with no minus.
    std::snprintf(buf, sizeof buf, "%.3f", std::fabs(value));
    QString s = QString::fromLatin1(buf);
    const int point = static_cast<int>(s.indexOf(QLatin1Char('.')));
    QString integer = s.left(point);
    QString fraction = s.mid(point + 1);
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    const bool zero = integer == QLatin1String("0") && fraction.isEmpty();
    QString out = GroupDigits(integer, group);
    if (!fraction.isEmpty()) out += dec + fraction;
    if (value < 0 && !zero) out.prepend(QLatin1Char('-'));
    return out;
  }
  // Zero gets a fixed text, because %.3e would give it exponent 0 with the digits "000", which the
  // trimming below would turn into a different shape.
  if (value == 0) return QStringLiteral("0") + dec + QStringLiteral("0E0");
  // One digit before the point and three after, then trailing zeros dropped down to one.
  char buf[64];
  // For 0.00025, snprintf gives "2.500e-04": the mantissa is "2.500", the exponent "-04" reads as
  // -4, the digits "500" trim to "5", and the result is "2.5E-4"; a positive exponent such as
  // "+04" is written "4" with no plus.
  std::snprintf(buf, sizeof buf, "%.3e", std::fabs(value));  // d.dddde[+-]xx, carry included
  const QString s = QString::fromLatin1(buf);
  const int e = static_cast<int>(s.indexOf(QLatin1Char('e')));
  QString mantissa = s.left(e);
  const int exponent = s.mid(e + 1).toInt();
  // Skips the leading digit and the point; at least one digit is always kept, so the pattern's
  // ".0" stays.
  QString digits = mantissa.mid(2);
  while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);
  QString out = mantissa.left(1) + dec + digits + QLatin1Char('E') + QString::number(exponent);
  if (value < 0) out.prepend(QLatin1Char('-'));
  return out;
}

// Both ends at zero give Fixed even though both are below 0.001; for example min 0, max 200000
// gives Scientific, and min -0.0005, max 0.0002 also gives Scientific.
TLabelPattern AxisLabelPattern(double min, double max) {
  if (min == 0 && max == 0) return TLabelPattern::Fixed;
  const double a = std::fabs(max), b = std::fabs(min);
  if (a > 100000 || b > 100000 || (a < 0.001 && b < 0.001)) return TLabelPattern::Scientific;
  return TLabelPattern::Fixed;
}

// The step is the first of 1, 2, 5 and 10 times the power of ten at or below raw that is not
// smaller than raw. For min 0, max 7 and target 5: raw = 1.4, p = 1, step = 2, and the ticks are
// 0, 2, 4, 6.
std::vector<double> NiceTicks(double min, double max, int target) {
  if (!std::isfinite(min) || !std::isfinite(max)) return {};
  if (min > max) std::swap(min, max);
  if (max - min <= 0 || target < 1) return {min, max};
  const double raw = (max - min) / target;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  double step = p;
  for (double f : {1.0, 2.0, 5.0, 10.0}) {
    step = f * p;
    if (step >= raw) break;
  }
  std::vector<double> ticks;
  // The 1e-9 slack keeps a min that is a multiple of the step, up to rounding, as the first tick
  // instead of skipping to the next one.
  const double first = std::ceil(min / step - 1e-9) * step;
  // The count of 1000 bounds the loop even when rounding makes the step tiny compared with the
  // values.
  for (int k = 0; k < 1000; ++k) {
    double v = first + k * step;
    if (v > max + step * 1e-9) break;
    if (std::fabs(v) < step * 1e-9) v = 0;  // no "-0" from rounding
    ticks.push_back(v);
  }
  // A range narrower than one step leaves one tick or none, so both ends are returned instead.
  if (ticks.size() < 2) return {min, max};
  return ticks;
}

namespace {

void LabelAxis(TPreviewAxis& axis, QChar dec, QChar group) {
  axis.pattern = AxisLabelPattern(axis.min, axis.max);
  // Two values can round to the same text, such as 0.0001 and 0.0002 under the Fixed pattern; each
  // repeat gets one more zero-width space appended, which keeps it invisible on the axis.
  std::set<QString> seen;
  for (double v : NiceTicks(axis.min, axis.max)) {
    QString text = FormatFloatPattern(v, axis.pattern, dec, group);
    // Labels are keys of the axis: keep them distinct when rounding makes two texts equal.
    while (seen.count(text)) text += QChar(0x200B);
    seen.insert(text);
    axis.labels.emplace_back(v, text);
  }
}

// The range starts at 0 .. 1 and is kept only when no value is finite; the first finite value
// resets both ends. A single value spreads by 10 % either way (5 gives 4.5 .. 5.5), or by 1 for
// zero.
void AutoRange(TPreviewAxis& axis, const std::vector<double>& values) {
  double lo = 0, hi = 1;
  bool any = false;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    if (!any) lo = hi = v;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    any = true;
  }
  if (any && lo == hi) {
    const double d = lo == 0 ? 1 : std::fabs(lo) * 0.1;
    lo -= d;
    hi += d;
  }
  axis.min = lo;
  axis.max = hi;
}

}  // namespace

TPreviewModel BuildPreviewModel(const std::vector<double>& xs, const std::vector<double>& ys,
                                const QString& xTitle, const QString& yTitle, bool invertX,
                                bool invertY, QChar dec, QChar group) {
  TPreviewModel m;
  // Only rows present in both columns count, so the longer column's surplus is ignored.
  const size_t n = std::min(xs.size(), ys.size());
  m.allYEqual = n >= 2 && std::all_of(ys.begin(), ys.begin() + static_cast<long>(n),
                                      [&](double y) { return y == ys[0]; });
  std::vector<double> shownY;
  for (size_t r = 0; r < n; ++r) {
    double y = ys[r];
    // Only the plotted point and shownY are raised; the fixed range below is computed from the
    // unscaled ys[0].
    if (m.allYEqual && r == 1) y *= 1.001;
    m.points.append(QPointF(xs[r], y));
    shownY.push_back(y);
  }
  m.x.title = xTitle;
  m.y.title = yTitle;
  m.x.reverse = invertX;
  m.y.reverse = invertY;
  // The x range uses the same first n values as the points.
  AutoRange(m.x, std::vector<double>(xs.begin(), xs.begin() + static_cast<long>(n)));
  if (m.allYEqual) {
    const double y0 = ys[0];
    if (y0 > 0) {
      m.y.min = 0.9 * y0;
      m.y.max = 1.1 * y0;
    } else if (y0 < 0) {
      // For a negative value, 1.1 times it is the lower end: y0 = -10 gives -11 .. -9.
      m.y.min = 1.1 * y0;
      m.y.max = 0.9 * y0;
    } else {
      m.y.min = -1;  // a flat zero line still needs a range
      m.y.max = 1;
    }
  } else {
    AutoRange(m.y, shownY);
  }
  LabelAxis(m.x, dec, group);
  LabelAxis(m.y, dec, group);
  return m;
}

}  // namespace vx::tables::ui
