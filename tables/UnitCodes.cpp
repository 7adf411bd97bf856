/*
 * Converts the unit codes of float columns between the SI and English systems using one table of
 * variants. Each variant is a letter (F or L) and a digit, with an SI-to-English factor and a
 * display name per system; rows marked plainOnly are invisible to the chart family. ParseUnitCode
 * splits a code at '/' into sides, each an optional F term followed by an optional L term.
 * UnitFactor multiplies the term factors raised to their exponents and divides by the
 * denominator's factor, and ConvertUnits applies that factor in one direction. UnitDisplay instead
 * works on text, replacing variant keys in table order.
 */
#include "tables/UnitCodes.h"

#include <cmath>

namespace vx::tables {

namespace {

struct Variant {
  char letter;
  int digit;
  long double factor;  // SI to English
  const char* english;
  const char* si;
  bool plainOnly;
};

// Display replacement order: F2, F1, F4, F5, F6, F, then L3, L2, L1, L.
constexpr Variant kVariants[] = {
    {'F', 2, 0.1124044745L, "tons", "kN", false},
    {'F', 1, 0.2248089237L, "kips", "kN", false},
    {'F', 4, 5.7101483L, "lb-sec2/in", "Mg", true},
    {'F', 5, 1.0L, "sec", "sec", true},
    {'F', 6, 68.364249L, "slug", "Mg", true},
    {'F', 0, 224.8089237L, "lbs", "kN", false},
    {'L', 3, 1.0L, "rad", "rad", true},
    {'L', 2, 3.280839895L, "ft", "m", false},
    {'L', 1, 0.03937007874L, "in", "mm", false},
    {'L', 0, 39.37007874L, "in", "m", false},
};

// Returns the first row matching letter and digit, skipping plainOnly rows unless the family is
// Plain.
const Variant* Find(char letter, int digit, TUnitVariants family) {
  for (const Variant& v : kVariants)
    if (v.letter == letter && v.digit == digit && (!v.plainOnly || family == TUnitVariants::Plain))
      return &v;
  return nullptr;
}

long double Factor(char letter, int digit, TUnitVariants family) {
  const Variant* v = Find(letter, digit, family);
  // Every letter has a digit-0 row, so for 'F' and 'L' the fallback always finds a row.
  if (!v) v = Find(letter, 0, family);
  return v->factor;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Parses "X[d][^e]" at pos; on success advances pos.
bool ParseTerm(const QString& s, qsizetype& pos, QChar letter, TUnitTerm& term, TUnitVariants family) {
  if (pos >= s.size() || s[pos] != letter) return false;
  term.present = true;
  ++pos;
  if (pos < s.size() && IsDigit(s[pos])) {
    const int d = s[pos].digitValue();
    // An unknown digit is still consumed but counts as variant 0: in the chart family "F4" uses
    // the "lbs" factor.
    term.variant = Find(letter.toLatin1(), d, family) ? d : 0;
    ++pos;
  }
  // The exponent is a single digit; a '^' without a digit is left unparsed.
  if (pos + 1 < s.size() && s[pos] == QLatin1Char('^') && IsDigit(s[pos + 1])) {
    term.exponent = s[pos + 1].digitValue();
    pos += 2;
  }
  return true;
}

TUnitSide ParseSide(const QString& s, TUnitVariants family) {
  TUnitSide side;
  qsizetype pos = 0;
  if (ParseTerm(s, pos, QLatin1Char('F'), side.force, family)) {
    // After a force term, one character other than 'L' is skipped as a separator, so "F*L" and
    // "FL" both reach the length term.
    if (pos < s.size() && s[pos] != QLatin1Char('L')) ++pos;  // separator before the length term
  }
  ParseTerm(s, pos, QLatin1Char('L'), side.length, family);
  return side;
}

long double SideFactor(const TUnitSide& side, TUnitVariants family) {
  long double f = 1.0L;
  if (side.force.present) f *= std::pow(Factor('F', side.force.variant, family), side.force.exponent);
  if (side.length.present)
    f *= std::pow(Factor('L', side.length.variant, family), side.length.exponent);
  return f;
}

}  // namespace

TUnitCode ParseUnitCode(const QString& code, TUnitVariants family) {
  TUnitCode c;
  // An empty code keeps both sides absent and has no denominator, so its factor is 1.
  if (code.isEmpty()) return c;
  const qsizetype slash = code.indexOf(QLatin1Char('/'));
  if (slash < 0) {
    c.numerator = ParseSide(code, family);
  } else {
    c.numerator = ParseSide(code.left(slash), family);
    c.denominator = ParseSide(code.mid(slash + 1), family);
    c.hasDenominator = true;
  }
  return c;
}

long double ForceFactor(int variant, TUnitVariants family) { return Factor('F', variant, family); }
long double LengthFactor(int variant, TUnitVariants family) { return Factor('L', variant, family); }

long double UnitFactor(const QString& code, TUnitVariants family) {
  const TUnitCode c = ParseUnitCode(code, family);
  long double f = SideFactor(c.numerator, family);
  // E.g. "F/L^2" in the plain family: 224.8089237 / 39.37007874^2 = 224.8089237 / 1550.0031, about
  // 0.145038.
  if (c.hasDenominator) f /= SideFactor(c.denominator, family);
  return f;
}

long double ConvertUnits(long double value, const QString& code, int from, int to,
                         TUnitVariants family) {
  if (from == kUnitsSI && to == kUnitsEnglish) return value * UnitFactor(code, family);
  if (from == kUnitsEnglish && to == kUnitsSI) return value / UnitFactor(code, family);
  // Equal systems, or any value other than 1 and 2, leave the value unchanged.
  return value;
}

QString UnitDisplay(const QString& code, int units, TUnitVariants family) {
  QString s = code;
  for (const Variant& v : kVariants) {
    if (v.plainOnly && family != TUnitVariants::Plain) continue;
    // Digit keys come before the bare letter in table order, so "F1/L2^3" becomes "kips/ft^3"
    // before a bare "F" or "L" could replace just the letter.
    const QString key = v.digit == 0 ? QString(QLatin1Char(v.letter))
                                     : QString(QLatin1Char(v.letter)) + QString::number(v.digit);
    s.replace(key, QLatin1String(units == kUnitsEnglish ? v.english : v.si));
  }
  return s;
}

}  // namespace vx::tables
