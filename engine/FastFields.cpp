#include "engine/FastFields.h"

#include <cmath>
#include <cstdint>

namespace vx::engine {
namespace {

using u128 = unsigned __int128;

int BitLength(u128 v) {
  int n = 0;
  while (v != 0) {
    v >>= 1;
    ++n;
  }
  return n;
}

u128 Pow5(int m) {
  u128 p = 1;
  for (int i = 0; i < m; ++i) p *= 5;
  return p;
}

// N = a * 10^j rounded to the nearest integer, halves away from zero, computed exactly from the
// binary value a = M * 2^e. False when the numbers do not fit 128 bits (the caller falls back).
bool RoundScaled(float a, int j, uint64_t& out) {
  int e2 = 0;
  const float f = std::frexp(a, &e2);
  const auto M = static_cast<uint64_t>(std::ldexp(f, 24));  // exact: a = M * 2^(e2 - 24)
  const int e = e2 - 24;
  if (j > 50 || j < -50) return false;
  u128 num = M;
  u128 den = 1;
  int shift = e;  // value = num * 2^shift / den
  if (j >= 0) {
    num *= Pow5(j);
    shift += j;
  } else {
    den = Pow5(-j);
    shift += j;
  }
  if (shift >= 0) {
    if (BitLength(num) + shift > 120) return false;
    num <<= shift;
  } else {
    const int s = -shift;
    if (BitLength(den) + s > 120) return false;
    den <<= s;
  }
  u128 q = num / den;
  const u128 r = num % den;
  if (r != 0 && r >= den - r) ++q;  // r >= den / 2, exactly: halves round up
  if (q > UINT64_MAX) return false;
  out = static_cast<uint64_t>(q);
  return true;
}

uint64_t Pow10(int n) {
  uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

void RightJustify(std::string& out, const char* text, size_t len, int w) {
  out.append(static_cast<size_t>(w) - len, ' ');
  out.append(text, len);
}

// Writes the `count` lowest decimal digits of v, most significant first.
void Digits(char* to, uint64_t v, int count) {
  for (int i = count - 1; i >= 0; --i) {
    to[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
}

}  // namespace

bool AppendExp(std::string& out, float value, int w, int d, bool onePScale) {
  if (!std::isfinite(value) || d < 1 || d > 9) return false;
  const bool negative = std::signbit(value);
  const float a = std::fabs(value);
  const int p = onePScale ? d + 1 : d;  // significant digits shown
  uint64_t N = 0;
  int E = 0;  // a ~ N * 10^(E - p + 1), N with p digits
  if (a == 0.0f) {
    if (negative) return false;
  } else {
    E = static_cast<int>(std::floor(std::log10(a)));
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!RoundScaled(a, p - 1 - E, N)) return false;
      if (N >= Pow10(p)) {
        ++E;
      } else if (N < Pow10(p - 1)) {
        --E;
      } else {
        break;
      }
    }
    if (N >= Pow10(p) || N < Pow10(p - 1)) return false;
  }
  const int shown = onePScale ? E : (a == 0.0f ? 0 : E + 1);
  if (shown < -99 || shown > 99) return false;
  char buf[48];
  size_t n = 0;
  if (negative) buf[n++] = '-';
  if (onePScale) {
    Digits(buf + n, N / Pow10(p - 1), 1);
    ++n;
    buf[n++] = '.';
    Digits(buf + n, N, p - 1);
    n += static_cast<size_t>(p - 1);
  } else {
    buf[n++] = '0';
    buf[n++] = '.';
    Digits(buf + n, N, p);
    n += static_cast<size_t>(p);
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
  const bool negative = std::signbit(value);
  uint64_t N = 0;
  if (!RoundScaled(std::fabs(value), d, N)) return false;
  // A negative value that rounds to zero: leave the sign question to the general formatter.
  if (negative && N == 0) return false;
  if (N >= Pow10(18)) return false;
  char digits[24];
  int count = 1;
  while (count < 19 && N >= Pow10(count)) ++count;
  if (count < d + 1) count = d + 1;  // at least one digit before the point
  Digits(digits, N, count);
  char buf[48];
  size_t n = 0;
  if (negative) buf[n++] = '-';
  for (int i = 0; i < count - d; ++i) buf[n++] = digits[i];
  buf[n++] = '.';
  for (int i = count - d; i < count; ++i) buf[n++] = digits[i];
  if (n > static_cast<size_t>(w)) return false;
  RightJustify(out, buf, n, w);
  return true;
}

}  // namespace vx::engine
