// Feeds arbitrary text to the expression evaluator. Every input must end in a value or an
// EAssignError; a finite value is required (arithmetic faults are errors, never INF or NaN).
#include "entry/MiscMath.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the user's decimal separator, so both forms are exercised.
  vx::entry::DecimalSeparatorScope sep(data[0] & 1 ? ',' : '.');
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    const long double v = vx::entry::EvaluateExpression(text);
    if (!std::isfinite(v)) std::abort();
  } catch (const vx::entry::EAssignError&) {
  }
  return 0;
}
