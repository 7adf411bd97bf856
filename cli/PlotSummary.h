// Reads the load-settlement results out of a plot data file for the command line: the file is a
// stream of blank-separated numbers in five blocks (t-z curves, Q-w curve, distributions, head
// load against movement, applied loads); only blocks 4 and 5 are kept.
#pragma once

#include <string>
#include <vector>

namespace vx::cli {

struct HeadResult {
  double headLoad = 0;
  double headMove = 0;
  double tipMove = 0;
  double tipLoad = 0;
};

struct LoadResult {
  bool converged = false;
  HeadResult values;
};

struct PlotSummary {
  bool ok = false;          // blocks 1-4 were complete
  std::string error;        // why not
  int units = 1;            // 1 English, anything else SI
  int NINC = 0;
  std::vector<HeadResult> tipMovements;  // block 4
  bool hasLoads = false;                 // block 5 present and complete
  std::vector<LoadResult> loads;
};

PlotSummary ReadPlotSummary(const std::string& path);
PlotSummary ParsePlotSummary(const std::string& text);

// The tables as printed by `vornex run`.
std::string FormatSummary(const PlotSummary& s);

}  // namespace vx::cli
