// The plot data file (.vx4p): the blocks a program reads back after the run (t-z curves, Q-w
// curve, distributions per tip movement, head load against head movement, applied head loads).
// Each block is appended to the plot stream at the moment the run produces it.
#pragma once

#include <vector>

#include "engine/FortranFormat.h"
#include "engine/Model.h"
#include "engine/Solver.h"

namespace vx::engine {

class PlotFile {
 public:
  PlotFile(RecordFile& file, const AnalysisModel& model) : f_(file), m_(model) {}

  // Block 1: the count record and the first `count` curves of the current t-z set.
  void TzCurves(int32_t count);
  // Block 2: the Q-w curve as it stands (before the Q-w factors).
  void QwCurve();
  // Block 3: the header record (tip-movement count, NINC, units) and the rows of one response.
  void DistributionHeader(int32_t count);
  void DistributionRows(const PileResponse& r);
  // Block 4: one record per tip movement.
  void HeadRow(const TipMoveResult& k);
  // Block 5: the header record, then per load the flag, the value record and the rows.
  void AppliedHeader();
  void AppliedLoad(const LoadResult& r);

 private:
  RecordFile& f_;
  const AnalysisModel& m_;
  std::string line_;  // the record being built, reused so that records cost no allocation
};

}  // namespace vx::engine
