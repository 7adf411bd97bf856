// The results of a run as `vornex run` and `vornex results` print them: a plain table in
// engineering units (kips and inches, or kN and mm) with the capacity at a head movement of
// 10 % of the pile diameter, or CSV and JSON for other tools.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/PlotSummary.h"

namespace vx::cli {

enum class TResultFormat { Plain, Csv, Json };

// One project's results with what the tables say about it.
struct TProjectResults {
  std::string projectPath;
  std::string title;
  int units = 1;           // 1 English, 2 SI (of the plot data file)
  double diameter = 0;     // pile diameter in the project's length unit (in or m); 0 when unknown
  int status = 0;          // the run's exit status (0 when the results were only read)
  PlotSummary summary;
};

// Head load where the head movement first reaches `movement` (linear between the computed
// points, starting from no load at no movement); nothing when it is never reached.
std::optional<double> HeadLoadAtMovement(const PlotSummary& s, double movement);

// The plain tables for a terminal.
std::string FormatPlain(const TProjectResults& r);
// CSV: one header line, then one line per row of both tables; every line names the project.
std::string CsvHeader(int units);
std::string FormatCsvRows(const TProjectResults& r);
// JSON: one object per project.
std::string FormatJson(const TProjectResults& r);

// Whole-output helpers for one or several projects (several projects in CSV share the header
// when their units agree; JSON becomes an array).
std::string FormatAll(const std::vector<TProjectResults>& all, TResultFormat format);

}  // namespace vx::cli
