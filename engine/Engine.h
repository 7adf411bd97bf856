// The engine's one exported entry. One call is one complete run: it reads names.dat in the
// current folder and the project data file named there, writes the report and the plot data
// file, and returns the run status (RunStatus in engine/Model.h).
#pragma once

#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t IVORNEX(int32_t mode, int32_t unused);
