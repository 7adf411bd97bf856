#include "engine/FastFields.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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

constexpr uint64_t kPow5[28] = {1ull,
                                 5ull,
                                 25ull,
                                 125ull,
                                 625ull,
                                 3125ull,
                                 15625ull,
                                 78125ull,
                                 390625ull,
                                 1953125ull,
                                 9765625ull,
                                 48828125ull,
                                 244140625ull,
                                 1220703125ull,
                                 6103515625ull,
                                 30517578125ull,
                                 152587890625ull,
                                 762939453125ull,
                                 3814697265625ull,
                                 19073486328125ull,
                                 95367431640625ull,
                                 476837158203125ull,
                                 2384185791015625ull,
                                 11920928955078125ull,
                                 59604644775390625ull,
                                 298023223876953125ull,
                                 1490116119384765625ull,
                                 7450580596923828125ull};

int BitLength64(uint64_t v) { return v == 0 ? 0 : 64 - __builtin_clzll(v); }

// N = num * 2^shift / den rounded to the nearest integer, halves up, exactly, in 64-bit
// arithmetic. False when a step would not fit 64 bits.
bool RoundRatio64(uint64_t num, int shift, uint64_t den, uint64_t& out) {
  if (shift >= 0) {
    if (BitLength64(num) + shift > 63) return false;
    num <<= shift;
  } else {
    const int s = -shift;
    if (den == 1) {
      // A power of two: shift with rounding, no division.
      if (s >= 64) {
        out = 0;
        return true;
      }
      const uint64_t q = num >> s;
      const uint64_t r = num & ((uint64_t{1} << s) - 1);
      out = q + (r >= (uint64_t{1} << (s - 1)) ? 1 : 0);
      return true;
    }
    if (BitLength64(den) + s > 63) return false;
    den <<= s;
  }
  const uint64_t q = num / den;
  const uint64_t r = num % den;
  out = q + (r != 0 && r >= den - r ? 1 : 0);  // r >= den / 2, exactly: halves round up
  return true;
}

// The same in 128 bits, for the scale factors that do not fit 64.
bool RoundScaledWide(uint64_t M, int e, int j, uint64_t& out) {
  u128 num = M;
  u128 den = 1;
  int shift = e;  // value = num * 2^shift / den
  if (j >= 0) {
    for (int i = 0; i < j; ++i) num *= 5;
    shift += j;
  } else {
    for (int i = 0; i < -j; ++i) den *= 5;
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
  if (r != 0 && r >= den - r) ++q;
  if (q > UINT64_MAX) return false;
  out = static_cast<uint64_t>(q);
  return true;
}

// N = a * 10^j rounded to the nearest integer, halves away from zero, computed exactly from the
// binary value a = M * 2^e (a >= 0). The common cases run in 64-bit arithmetic without division
// (j >= 0) or with one 64-bit division (j < 0); the rest in 128 bits. False when the result does
// not fit 64 bits (the caller falls back).
bool RoundScaled(float a, int j, uint64_t& out) {
  if (j > 50 || j < -50) return false;
  uint32_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  uint64_t M = bits & 0x7FFFFF;
  int e = 0;
  if (biased == 0) {
    e = -149;  // subnormal
  } else {
    M |= 0x800000;
    e = biased - 150;
  }
  if (M == 0) {
    out = 0;
    return true;
  }
  if (j >= 0 && j < 28 && BitLength64(M) + BitLength64(kPow5[j]) <= 63) {
    if (RoundRatio64(M * kPow5[j], e + j, 1, out)) return true;
  } else if (j < 0 && -j < 28) {
    if (RoundRatio64(M, e + j, kPow5[-j], out)) return true;
  }
  return RoundScaledWide(M, e, j, out);
}

// floor(log10(a)) for a finite a > 0, from the binary exponent and a table of powers of ten:
// exact but for values within an ulp of a power of ten, which the caller's check corrects.
int DecimalExponent(float a) {
  uint32_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  int e2 = 0;  // a in [2^(e2-1), 2^e2)
  if (biased != 0) {
    e2 = biased - 126;
  } else {
    std::frexp(a, &e2);  // subnormal
  }
  // floor((e2 - 1) * log10(2)), in integers.
  int E = ((e2 - 1) * 78913) >> 18;
  static constexpr double kTen[] = {1e-46, 1e-45, 1e-44, 1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38, 1e-37,
                                    1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27,
                                    1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17,
                                    1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,
                                    1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,
                                    1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,
                                    1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,
                                    1e24,  1e25,  1e26,  1e27,  1e28,  1e29,  1e30,  1e31,  1e32,  1e33,
                                    1e34,  1e35,  1e36,  1e37,  1e38,  1e39};
  constexpr int kOffset = 46;
  const int next = E + 1 + kOffset;
  if (next >= 0 && next < static_cast<int>(sizeof kTen / sizeof kTen[0]) && static_cast<double>(a) >= kTen[next]) ++E;
  return E;
}

constexpr uint64_t kPow10[20] = {1ull,
                                  10ull,
                                  100ull,
                                  1000ull,
                                  10000ull,
                                  100000ull,
                                  1000000ull,
                                  10000000ull,
                                  100000000ull,
                                  1000000000ull,
                                  10000000000ull,
                                  100000000000ull,
                                  1000000000000ull,
                                  10000000000000ull,
                                  100000000000000ull,
                                  1000000000000000ull,
                                  10000000000000000ull,
                                  100000000000000000ull,
                                  1000000000000000000ull,
                                  10000000000000000000ull};

uint64_t Pow10(int n) { return kPow10[n]; }

void RightJustify(std::string& out, const char* text, size_t len, int w) {
  const size_t at = out.size();
  const size_t pad = static_cast<size_t>(w) - len;
  out.resize(at + static_cast<size_t>(w), ' ');
  std::memcpy(&out[at + pad], text, len);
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
    E = DecimalExponent(a);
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
