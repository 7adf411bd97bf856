// Fast formatting of the numeric fields that fill the long per-increment records of the report
// and the plot file (Ew.d, 1PEw.d, Fw.d on 32-bit reals). The text is the same as the general
// edit-descriptor formatter gives; a value these helpers do not handle (non-finite, too wide for
// its field, a negative value that rounds to zero) makes them return false, and the caller then
// formats the whole record with FormatRecords.
#pragma once

#include <string>

namespace vx::engine {

// Ew.d (onePScale false: "0.ddd" mantissa) or 1PEw.d (one digit before the point), right-justified.
bool AppendExp(std::string& out, float value, int w, int d, bool onePScale);

// Fw.d, right-justified.
bool AppendFixed(std::string& out, float value, int w, int d);

}  // namespace vx::engine
