// Reading the project data file into the analysis model, in file order, with the echo into the
// report; the curve stages run in between (t-z and Q-w curves, factors), and blocks 1 and 2 of
// the plot file are written on the way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ListReader.h"
#include "engine/Model.h"
#include "engine/PlotFile.h"
#include "engine/Report.h"

namespace vx::engine {

// Upper bounds on the counts of the data file; anything larger is refused as malformed input.
constexpr int32_t kMaxCount = 100000;
constexpr int32_t kMaxIncrements = 100000;
// Bound on NINC x tip movements and NINC x head loads, which size the result tables and the work
// of the solver (the program's own limits, 500 x 50, stay far below it).
constexpr int64_t kMaxIncrementResults = 5000000;

// Sets the unit label block from the units switch (1 English, anything else SI).
void SetUnitLabels(AnalysisModel& m);

// Sorts given tip movements into ascending order, or makes the standard list when none were
// given (English inches, converted to metres in SI runs). `suppressed` (a negative count in the
// file) leaves the list empty. Sets Ntipmove.
void FinaliseTipMovements(AnalysisModel& m, bool suppressed);

class InputReader {
 public:
  InputReader(ListReader& in, AnalysisModel& m, Report& report, PlotFile& plot)
      : in_(in), m_(m), report_(report), plot_(plot) {}

  // Reads the whole file. Returns kStatusOk; a soil-profile status 4..8 (the warning is already
  // in the report); or kStatusBadInput with Message() naming the record and the value.
  int32_t Read();
  const std::string& Message() const { return message_; }
  // Records that held more values than were read, one line each ("Project data file, record
  // 12 ..."), in file order.
  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  void ReadHead();
  void ReadUserTzCurves();
  void ReadUserQwCurve();
  void ReadLayers();
  void ReadAeAndPile();
  int32_t CurveStages();
  int32_t Failed(int32_t status, float depth);
  void ReadTipMovesAndLoads();
  void ReadSettlementAndFactors();

  void Begin() {
    NoteLeftover();
    in_.BeginStatement();
  }
  void NoteLeftover();
  int32_t Int(const char* what);
  float Real(const char* what);
  int32_t Count(const char* what, int32_t low, int32_t high);
  void CheckWork(const char* what, int32_t count);
  // Refuses a value that must be positive for the solver to give finite results.
  void RequirePositive(const char* what, float value);
  // Refuses a value that no pile or soil can have (a negative area, weight, strength or
  // resistance).
  void RequireNotNegative(const char* what, float value);

  ListReader& in_;
  AnalysisModel& m_;
  Report& report_;
  PlotFile& plot_;
  std::string message_;
  std::vector<std::string> notes_;
};

}  // namespace vx::engine
