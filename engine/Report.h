// The output report (.vx4o): every section of the echo, the curve tables, the results and the
// warnings, written record by record on the report stream in the order the run produces them.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FortranFormat.h"
#include "engine/Model.h"
#include "engine/Solver.h"

namespace vx::engine {

// Drive + folder, and base name + extension, of a file name as printed in the file locations.
struct FileLocation {
  std::string folder;  // drive and folder of the data file
  std::string data;    // base name and extension of the data file
  std::string report;  // of the report file
  std::string plot;    // of the plot file
};

// The soil type names of the layer table, 24 characters each (blank for an unknown type).
std::string SoilTypeName(int32_t type);

// One point record of a t-z curve table (31X, 1PE15.4, 1PE15.4): report and plot file alike.
void CurvePoint(RecordFile& f, float t, float z);

class Report {
 public:
  Report(RecordFile& file, const AnalysisModel& model) : f_(file), m_(model) {}

  // Header of the report: title block, preparer, file locations.
  void TitleBlock(const RunContext& ctx);
  void FileLocations(const FileLocation& loc);
  // A blank record and the date-and-time block for the local time `t`.
  void DateTime(const std::tm& t);

  // Echo of the input.
  void InputHeading();
  void LayerHeader();
  void LayerRow(const SoilLayer& layer);
  void ProfileTables();  // unit weight, strength and (API layers) ZPEAK tables
  void LayerEchoEnd();
  void AeTable();
  void PileTable();
  void UserTzCurves();
  void UserQwCurve();
  void GeneratedTzCurves();
  void GeneratedQwCurve();
  void UserTipMovements();
  void Loads();
  void SettlementHeader();
  void SettlementRow(float depth, float settlement);
  void TzFactorHeader();
  void TzFactorRow(float depth, float tMult, float zMult);
  void QwFactors();

  // Results.
  void ResultsHeading();
  void TipMovementDistribution(const PileResponse& r);
  void Summary(const std::vector<TipMoveResult>& results);
  void AppliedLoadsHeading();
  void AppliedLoadRow(const LoadResult& r);

  // Failures: the free-format record that precedes the warning of status 6, the warning itself,
  // and the message of a malformed input.
  void ProfileExtent();
  void Warning(int32_t status, float depth);
  void InputError(const std::string& message);

 private:
  void Line(std::string_view text);  // one record holding `text`
  void Empty(int n = 1);
  void Fmt(std::string_view format, const FValues& values = {});
  void CurveTable(const std::vector<TzCurve>& curves);
  void QwTable();
  void ResultsCaption(std::string_view caption);
  void LoadTableHeading(std::string_view caption);
  void NodeRecord(float coord, float load, float move);

  RecordFile& f_;
  const AnalysisModel& m_;
  std::string line_;  // the record being built, reused so that records cost no allocation
};

}  // namespace vx::engine
