#pragma once
// Unit codes of float columns ("F", "L", "F/L^2", "F1/L2^3", ...): factors SI -> English,
// display names per unit system, and conversion of values between unit systems.

#include <QString>

namespace vx::tables {

// Unit systems as held by the project and by every grid table.
constexpr int kUnitsEnglish = 1;
constexpr int kUnitsSI = 2;

// Which unit variants a table family knows. The chart family has F0..F2 and L0..L2; the plain
// family adds F4, F5, F6 and L3. Digits a family does not know count as variant 0.
enum class TUnitVariants { Chart, Plain };

struct TUnitTerm {
  bool present = false;
  int variant = 0;   // digit after the letter, 0 when absent or unknown to the family
  int exponent = 1;  // digit after '^', 1 when absent
};

struct TUnitSide {
  TUnitTerm force;
  TUnitTerm length;
};

struct TUnitCode {
  TUnitSide numerator;
  TUnitSide denominator;
  bool hasDenominator = false;
};

// Parses a code; an empty code is dimensionless (factor 1).
TUnitCode ParseUnitCode(const QString& code, TUnitVariants family);

// SI-to-English factor of one variant (1 for unknown variants, which count as variant 0 first).
long double ForceFactor(int variant, TUnitVariants family);
long double LengthFactor(int variant, TUnitVariants family);

// Factor of a whole code: numerator factor / denominator factor.
long double UnitFactor(const QString& code, TUnitVariants family);

// Converts a value of the given code from unit system `from` to `to`: multiplied by the factor
// from SI (2) to English (1), divided from English to SI, unchanged otherwise.
long double ConvertUnits(long double value, const QString& code, int from, int to,
                         TUnitVariants family);

// Display form of a code in a unit system: "F/L^3" shows as "lbs/in^3" or "kN/m^3".
QString UnitDisplay(const QString& code, int units, TUnitVariants family);

}  // namespace vx::tables
