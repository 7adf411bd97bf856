/*
 * Describes each numeric entry box as one row of a fixed table, including accessors that read and
 * write its project field. FindInputLimit looks rows up by control name. CheckInputLimits walks
 * the rows in table order and returns the first message, testing each value for finiteness, then
 * the integer rule, then the minimum, then the maximum.
 */
#include "app/InputLimits.h"

#include "entry/Misc.h"
#include "project/DataUnit.h"

#include <cmath>
#include <cstring>

namespace vx::app {
namespace {

using project::TProgramData;

// A box that states no lower limit accepts down to minus the largest accepted magnitude.
constexpr long double kNoMin = -kEntryUnlimited;

// Rows are in dialog order and are read positionally: dialog, control, field, caption, units, min,
// max, integer rule, initial value, getter, setter.
const TInputLimit kLimits[] = {
    {TInputDialog::PileProperties, "DataPL", "PLength", "Total Pile Length", "L", kNoMin, 1000000.0L, false, 0.0L,
     [](const TProgramData& d) { return d.PLength; }, [](TProgramData& d, long double v) { d.PLength = v; }},
    {TInputDialog::PileProperties, "DataHC", "HeadCoord", "Pile Head Coord.*", "L", kNoMin, 1000000.0L, false, 0.0L,
     [](const TProgramData& d) { return d.HeadCoord; }, [](TProgramData& d, long double v) { d.HeadCoord = v; }},
    {TInputDialog::PileProperties, "DataTC", "", "Pile Tip Coord.", "L", kNoMin, 1000000.0L, false, 0.0L, nullptr,
     nullptr},
    {TInputDialog::PileProperties, "DataNI", "NINC", "Number of Increments", "", 10.0L, 500.0L, true, 50.0L,
     [](const TProgramData& d) { return static_cast<long double>(d.NINC); },
     [](TProgramData& d, long double v) { d.NINC = static_cast<int>(std::lround(static_cast<double>(v))); }},
    {TInputDialog::PileProperties, "DataOD", "OD", "Outer Diameter", "L", kNoMin, 1000000.0L, false, 0.0L,
     [](const TProgramData& d) { return d.OD; }, [](TProgramData& d, long double v) { d.OD = v; }},
    {TInputDialog::PileProperties, "DataArea", "Tiparea", "Area of Pile Tip", "L\u00b2", kNoMin, 1000000000.0L, false,
     0.0L, [](const TProgramData& d) { return d.Tiparea; }, [](TProgramData& d, long double v) { d.Tiparea = v; }},
    {TInputDialog::PileProperties, "DataTol", "Tolerance", "Tolerance", "L", 1e-09L, 1.0L, false, 1e-05L,
     [](const TProgramData& d) { return d.Tolerance; }, [](TProgramData& d, long double v) { d.Tolerance = v; }},
    {TInputDialog::QwFactors, "DataQfactor", "QFactor", "Q-multiplier", "", kNoMin, kEntryUnlimited, false, 1.0L,
     [](const TProgramData& d) { return d.QFactor; }, [](TProgramData& d, long double v) { d.QFactor = v; }},
    {TInputDialog::QwFactors, "Datawfactor", "wFactor", "w-multiplier", "", kNoMin, kEntryUnlimited, false, 1.0L,
     [](const TProgramData& d) { return d.wFactor; }, [](TProgramData& d, long double v) { d.wFactor = v; }},
};



}  // namespace

std::span<const TInputLimit> InputLimits() { return kLimits; }

const TInputLimit* FindInputLimit(const char* control) {
  // Linear search by exact name; the first match wins. `control` must be a valid C string.
  for (const TInputLimit& l : kLimits)
    if (std::strcmp(l.control, control) == 0) return &l;
  return nullptr;
}

QString InputDialogCaption(TInputDialog dialog) {
  switch (dialog) {
    case TInputDialog::PileProperties:
      return QStringLiteral("Pile Properties");
    case TInputDialog::QwFactors:
      return QStringLiteral("Q-w Factors");
  }
  // Reached only for a value outside the enumeration, which gives an empty caption.
  return {};
}

QString CheckInputLimits(const project::TProgramData& data) {
  for (const TInputLimit& l : kLimits) {
    // Rows without a getter have no project value to check.
    if (!l.get) continue;
    const long double v = l.get(data);
    const QString where = InputDialogCaption(l.dialog) + QStringLiteral(", ") + QString::fromUtf8(l.caption) +
                          QStringLiteral(" (") + QString::fromLatin1(l.field) + QStringLiteral("): ");
    if (!std::isfinite(v)) return where + QStringLiteral("the value is not a finite number.");
    // The integer rule is checked before the limits, so a value of 5.5 for NINC reports the
    // integer rule rather than the minimum of 10.
    if (l.integerOnly && v != std::trunc(v))
      return where + QStringLiteral("%1 must be an integer.").arg(entry::FormatUserFloatQ(v));
    // Example: NINC = 5 is below 10 and gives "Pile Properties, Number of Increments (NINC): "
    // followed by the value and the limit as FormatUserFloatQ writes them.
    if (v < l.minVal)
      return where + QStringLiteral("%1 must be greater than or equal to %2.")
                         .arg(entry::FormatUserFloatQ(v), entry::FormatUserFloatQ(l.minVal));
    if (v > l.maxVal)
      return where + QStringLiteral("%1 must be less than or equal to %2.")
                         .arg(entry::FormatUserFloatQ(v), entry::FormatUserFloatQ(l.maxVal));
  }
  return {};
}

}  // namespace vx::app
