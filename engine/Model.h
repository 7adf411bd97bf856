// The engine's analysis model and run context. One instance lives for one call of
// IVORNEX and starts value-initialised (all counts, switches and arrays zero, texts
// empty), so nothing carries over between runs. Tables are sized from the input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::engine {

// Run statuses returned by IVORNEX.
enum RunStatus : int32_t {
  kStatusOk = 0,
  kStatusWrongMode = 1,
  kStatusUnitWeightBeyondProfile = 4,   // "THE INPUT CURVE FOR UNIT WEIGHT"
  kStatusStrengthBeyondProfileQw = 5,   // "THE INPUT STRENGTH CURVE"
  kStatusSideBeyondProfile = 6,         // "THE INPUT STRENGTH CURVE" (t-z side resistance)
  kStatusMaxTransferBeyondProfile = 7,  // "THE INPUT MAX. LOAD TRANSFER"
  kStatusSandBeyondProfile = 8,         // "THE INPUT STRENGTH CURVE"
  kStatusBadInput = 20,                 // malformed, short or missing data or names file
};

constexpr float kPi = 3.1416f;          // the engine's value of pi everywhere
constexpr int32_t kMaxPlotTzCurves = 30; // block 1 of the plot file holds at most 30 generated curves
constexpr int32_t kCurvesPerLayer = 5;  // pass-1 curves per soil layer

struct UnitLabels {
  std::string lengthA;  // "IN." / " M."
  std::string lengthB;  // "IN." / " M."
  std::string force;    // "LBS" / "KN."
  std::string stress;   // "PSI" / "KPA"
  std::string area;     // "SQ IN" / "SQ M "
};

struct TzCurve {
  int32_t number = 0;        // label printed in the report and plot file
  float depth = 0;           // same coordinate system as HeadCoord
  int32_t soilType = 0;      // 1..6 for generated curves
  float sideResistance = 0;  // f(i), stress units
  float phi = 0;             // friction angle at the curve depth, degrees
  std::vector<float> t;      // unit load transfer, point by point
  std::vector<float> z;      // local pile movement, same size as t
};

struct QwCurve {
  std::vector<float> Q;  // tip load (force)
  std::vector<float> w;  // tip movement (length), same size as Q
};

struct SoilLayer {
  int32_t number = 0;  // as read (only echoed)
  int32_t type = 0;    // 1..6
  float XTOP = 0;
  float XBOT = 0;
};

// Two points per layer (top, then bottom), in file order. XSTR doubles as XG1.
struct SoilProfile {
  std::vector<float> XSTR;
  std::vector<float> GAM1, C1, PHI1, EE50, BLOW, ZPEAK, TRES, SIDEMAX, TIPMAX;
  int32_t Count() const { return static_cast<int32_t>(XSTR.size()); }
};

struct AnalysisModel {
  std::string title;  // first 72 characters of record 1
  int32_t NINC = 0;
  int32_t LSO = 0;
  int32_t units = 0;  // 1 English, anything else SI
  int32_t METHODTZ = 0;
  int32_t METHODQW = 0;
  UnitLabels labels;

  std::vector<TzCurve> tz;  // current t-z set: user curves, pass-1 or pass-2 curves
  QwCurve qw;
  bool qwGenerated = false;  // a generated Q-w curve was attempted (affects block 2)

  std::vector<SoilLayer> layers;
  SoilProfile profile;
  int32_t apiLayerCount = 0;  // layers of type 5 or 6

  std::vector<float> aeValue;  // AE (force)
  std::vector<float> aeDepth;  // depth below the pile head

  float Tolerance = 0;
  float PLength = 0;
  float HeadCoord = 0;
  float OD = 0;
  float Tiparea = 0;

  std::vector<float> tipMoves;  // Ntipmove == tipMoves.size() after finalisation
  int32_t Ntipmove = 0;
  std::vector<float> topLoads;
  int32_t Ntopload = 0;
  int32_t positiveLoads = 0;
  int32_t negativeLoads = 0;

  std::vector<float> settleX;  // soil settlement profile: depth
  std::vector<float> settleY;  // settlement, positive downwards

  int32_t tzFactorSwitch = 0;
  std::vector<float> facDepth, facT, facZ;
  int32_t qwFactorSwitch = 0;
  float qFactor = 1;
  float wFactor = 1;

  bool English() const { return units == 1; }
  float IncrementLength() const { return PLength / static_cast<float>(NINC); }
  float TipCoord() const { return PLength + HeadCoord; }
  float Perimeter() const { return kPi * OD; }
  bool HasSettlement() const { return !settleX.empty(); }
};

struct RunContext {
  std::string version;       // line 1 of the names file, at most 12 characters
  std::string header[4];     // lines 2..5, trailing blanks removed
  std::string preparer;      // line 6
  std::string dataFile;      // lines 7..10
  std::string reportFile;
  std::string plotFile;
  std::string notesFile;
  bool fileErrors = false;   // a file-name read failed ("  FILE ERRORS!")
  int32_t status = kStatusOk;
};

}  // namespace vx::engine
