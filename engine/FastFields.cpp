#include "engine/FastFields.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vx::engine {
namespace {

// True when `a` (>= 0) lies exactly half-way between two values with `decimals` digits after
// the point (decimals < 0: between multiples of 10^-decimals). The general formatter rounds such
// ties away from zero, std::to_chars to even. `known` is false when the check cannot be made.
bool IsTie(float a, int decimals, bool& known) {
  known = true;
  if (a == 0.0f) return false;
  int e = 0;
  const float f = std::frexp(a, &e);  // a = f * 2^e, f in [0.5, 1)
  auto M = static_cast<uint32_t>(std::ldexp(f, 24));
  int k = 24 - e;  // a = M * 2^-k
  while (k > 0 && (M & 1u) == 0) {
    M >>= 1;
    --k;
  }
  // With k > 0 binary places (M odd) the decimal expansion has exactly k places and ends in 5:
  // a tie at `decimals` places exactly when k = decimals + 1.
  if (decimals >= 0) return k > 0 && k == decimals + 1;
  if (k > 0) return false;  // not an integer: no tie between multiples of 10, 100, ...
  if (a >= 1e19f) {
    known = false;
    return false;
  }
  const auto v = static_cast<uint64_t>(a);
  uint64_t unit = 1;
  for (int i = 0; i < -decimals; ++i) {
    if (unit > v) return false;  // a tie needs v >= unit / 2; unit/2 > v already
    unit *= 10;
  }
  return v % unit == unit / 2;
}

void RightJustify(std::string& out, const char* text, size_t len, int w) {
  out.append(static_cast<size_t>(w) - len, ' ');
  out.append(text, len);
}

}  // namespace

bool AppendExp(std::string& out, float value, int w, int d, bool onePScale) {
  if (!std::isfinite(value) || d < 1 || d > 9) return false;
  const bool negative = std::signbit(value);
  const float a = std::fabs(value);
  // Significant digits: d+1 for 1PE (one before the point), d for E.
  const int precision = onePScale ? d : d - 1;
  char digits[32];
  const auto r = std::to_chars(digits, digits + sizeof digits, a, std::chars_format::scientific, precision);
  if (r.ec != std::errc()) return false;
  // digits: "D.DDDe+XX" (or "De+XX" when precision is 0)
  const char* e = static_cast<const char*>(std::memchr(digits, 'e', static_cast<size_t>(r.ptr - digits)));
  if (e == nullptr) return false;
  int exponent = 0;
  if (std::from_chars(e + 2, r.ptr, exponent).ec != std::errc()) return false;
  if (e[1] == '-') exponent = -exponent;
  char mant[16] = {};
  size_t nm = 0;
  for (const char* p = digits; p < e && nm < sizeof mant; ++p)
    if (*p != '.') mant[nm++] = *p;
  if (a == 0.0f) {
    exponent = onePScale ? 0 : -1;  // zero prints with exponent +00
  } else {
    // An exact tie rounds away from zero. A result of 1000... may have been carried into the
    // next power of ten, which leaves the rounding position unclear: leave it to the formatter.
    if (nm == 0) return false;
    bool carried = mant[0] == '1';
    for (size_t i = 1; i < nm; ++i) carried = carried && mant[i] == '0';
    bool known = false;
    const bool tie = IsTie(a, precision - exponent, known);
    if (!known || (tie && carried)) return false;
    if (tie) {
      // The rounded digits are the exact ones up to the dropped 5, plus one unit.
      const auto r2 = std::to_chars(digits, digits + sizeof digits, a, std::chars_format::scientific,
                                    precision + 1);
      if (r2.ec != std::errc()) return false;
      nm = 0;
      for (const char* p = digits; *p != 'e' && nm < sizeof mant; ++p)
        if (*p != '.') mant[nm++] = *p;
      --nm;  // the 5
      size_t i = nm;
      while (i > 0 && mant[i - 1] == '9') mant[--i] = '0';
      if (i == 0) return false;  // all nines: carried into the next power of ten
      ++mant[i - 1];
    }
  }
  int shown = onePScale ? exponent : exponent + 1;
  if (shown < -99 || shown > 99) return false;
  char buf[48];
  size_t n = 0;
  if (negative) {
    if (a == 0.0f) return false;
    buf[n++] = '-';
  }
  if (onePScale) {
    buf[n++] = mant[0];
    buf[n++] = '.';
    for (size_t i = 1; i < nm; ++i) buf[n++] = mant[i];
  } else {
    buf[n++] = '0';
    buf[n++] = '.';
    for (size_t i = 0; i < nm; ++i) buf[n++] = mant[i];
  }
  buf[n++] = 'E';
  buf[n++] = shown < 0 ? '-' : '+';
  const int ae = shown < 0 ? -shown : shown;
  buf[n++] = static_cast<char>('0' + ae / 10);
  buf[n++] = static_cast<char>('0' + ae % 10);
  if (n > static_cast<size_t>(w)) return false;
  RightJustify(out, buf, n, w);
  return true;
}

bool AppendFixed(std::string& out, float value, int w, int d) {
  if (!std::isfinite(value) || d < 0 || d > 9) return false;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, d);
  if (r.ec != std::errc()) return false;
  const size_t n = static_cast<size_t>(r.ptr - buf);
  bool known = false;
  if (IsTie(std::fabs(value), d, known) || !known) return false;
  if (buf[0] == '-') {
    // A negative value that rounds to zero: leave the sign question to the general formatter.
    bool allZero = true;
    for (size_t i = 1; i < n; ++i)
      if (buf[i] >= '1' && buf[i] <= '9') allZero = false;
    if (allZero) return false;
  }
  if (n > static_cast<size_t>(w)) return false;
  RightJustify(out, buf, n, w);
  return true;
}

}  // namespace vx::engine
