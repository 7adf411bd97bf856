// The fast field formatting must give exactly the text of the general formatter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/FastFields.h"
#include "engine/FortranFormat.h"

namespace vx::engine {
namespace {

// Fast sends 'F' to AppendFixed and 'E' or 'P' to AppendExp, passing true only for 'P'. It adds
// "\r\n" so that the text compares directly with a FormatRecords record. An empty result means the
// fast path refused the value.
std::string Fast(float v, char kind, int w, int d) {
  std::string out;
  const bool ok = kind == 'F' ? AppendFixed(out, v, w, d) : AppendExp(out, v, w, d, kind == 'P');
  return ok ? out + "\r\n" : std::string();
}

// General builds a one-descriptor list such as "(1PE10.3)" for 'P', 10, 3, and formats the single
// value with FormatRecords.
std::string General(float v, char kind, int w, int d) {
  const std::string desc = (kind == 'P' ? "(1PE" : kind == 'E' ? "(E" : "(F") + std::to_string(w) +
                           "." + std::to_string(d) + ")";
  return FormatRecords(desc, {v});
}

TEST(FastFields, AgreeWithTheGeneralFormatter) {
  std::vector<float> values = {0.0f,   1.0f,    -1.0f,   0.125f,  0.0625f, 2.5f,   -2.5f,
                               9.9995f, 9.99949f, 99.95f, 0.99995f, 1e-5f,  123.4f, -123.4f,
                               1e30f,  -1e-30f, 1e-40f,  3.4e38f, 600.0f,  585.0f, 0.05f,
                               -0.05f, 0.15f,   0.25f,   1234.5f, -999.9f, 5.0e-3f, 9.9996f, 0.099996f, 9999.6f,
                               1e-38f, 2e-44f,  -3.3e-20f, 7.7e25f, 0.04f, 0.049f, 0.06f,
                               12.25f, 0.375f,  12345.0f, -12345.0f, 1250.0f, 2.5e4f, 1.5e-7f,
                               995.5f, 994.5f,  -994.5f, 4288.5f, 830.5f,  99.95f, 9995.0f, 99950.0f};
  // The fixed seed makes every run draw the same values, so a failure can be reproduced.
  std::mt19937 gen(12345);
  std::uniform_real_distribution<float> mant(-10.0f, 10.0f);
  std::uniform_int_distribution<int> exp10(-12, 12);
  // A mantissa in [-10, 10) times 10^k with k from -12 to 12 spreads the values over roughly 25
  // decades.
  for (int i = 0; i < 20000; ++i) values.push_back(mant(gen) * std::pow(10.0f, exp10(gen)));
  // Exact halves at many rounding positions: they round away from zero.
  for (int i = 0; i < 3000; ++i) {
    // Each value is exact in float and ends in 5, for example 1.5, -0.125, 5 and 500 when i is 0.
    // Each is therefore an exact tie for any field whose last shown digit falls just before that
    // 5.
    const auto odd = static_cast<float>(2 * i + 1);
    values.push_back(odd / 2.0f);
    values.push_back(-odd / 8.0f);
    values.push_back(odd * 5.0f);
    values.push_back(odd * 500.0f);
  }
  // Around every power of ten, where the decimal exponent changes, and subnormals.
  for (int k = -44; k <= 38; ++k) {
    // The float nearest each power of ten, its two neighbours and its negative catch values whose
    // decimal exponent changes after rounding. Powers down to 1e-44 are subnormal.
    const float p = std::pow(10.0f, static_cast<float>(k));
    for (float v : {p, std::nextafter(p, 0.0f), std::nextafter(p, INFINITY), -p}) values.push_back(v);
  }
  // Multiplying by 3.7 walks geometrically from the smallest subnormal up to 1e-37.
  for (float v = std::numeric_limits<float>::denorm_min(); v < 1e-37f; v *= 3.7f) values.push_back(v);
  struct Field { char kind; int w, d; };
  // Every field the engine's records use.
  const Field fields[] = {{'P', 10, 3}, {'E', 10, 3}, {'P', 18, 4}, {'E', 16, 4}, {'F', 6, 1},
                          {'P', 15, 4}, {'P', 16, 4}, {'P', 17, 4}, {'P', 19, 4}, {'P', 20, 4},
                          {'P', 23, 4}, {'E', 9, 2},  {'F', 10, 3}};
  // Without this count, a fast path that refused every value would pass the comparison without
  // testing anything.
  int fastCount = 0;
  for (const Field& f : fields) {
    for (float v : values) {
      const std::string fast = Fast(v, f.kind, f.w, f.d);
      if (fast.empty()) continue;  // left to the general formatter
      ++fastCount;
      ASSERT_EQ(fast, General(v, f.kind, f.w, f.d)) << f.kind << f.w << "." << f.d << " of " << v;
    }
  }
  EXPECT_GT(fastCount, 50000);
}

TEST(FastFields, RefusesWhatItDoesNotHandle) {
  std::string out;
  EXPECT_FALSE(AppendExp(out, NAN, 10, 3, true));
  EXPECT_FALSE(AppendExp(out, INFINITY, 10, 3, false));
  EXPECT_FALSE(AppendFixed(out, 123456.0f, 6, 1));  // too wide: asterisks come from the formatter
  EXPECT_FALSE(AppendFixed(out, -0.01f, 6, 1));
  // Refused calls must leave no partial text in the output string.
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace vx::engine
