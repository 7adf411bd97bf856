// Soil-profile lookups, t-z and Q-w curve generation, settlement profile and modification
// factors. Pure computations on the analysis model: they never write files. A lookup below the
// deepest profile point returns a failure carrying the run status and the offending depth; the
// caller writes the warning of the report and stops the run.
#pragma once

#include "engine/Model.h"

namespace vx::engine {

struct GenResult {
  int32_t status = kStatusOk;  // 0, or 4..8
  float depth = 0;             // the depth that lay beyond the profile
  bool Ok() const { return status == kStatusOk; }
};

enum class SoilProperty {
  SideResistance,  // status 6
  FrictionAngle,   // 8
  BlowCount,       // 8
  ZPeak,           // 8
  TresRatio,       // 8
  E50,             // 5 (Q-w clay)
  Cohesion,        // 5 (Q-w clay type 3)
  TipResistance,   // 7 (never the first lookup of a method)
  UnitWeight,      // 4
};

// The run status a failed lookup of this property sets.
int32_t StatusForProperty(SoilProperty p);

// Profile value at depth x; on failure sets `result` (status for the property's code, the depth)
// and returns 0. A depth above the first profile point is extrapolated along the first segment;
// a zero-length segment gives the mean of its two values.
float ProfileValue(const AnalysisModel& m, SoilProperty p, float x, GenResult& result);

// Second input of the blow-count correlation. The engine uses one fixed value between 20 and 40,
// for which the correlation follows curve B alone.
constexpr float kBlowCountBeta = 30.0f;

// Friction angle (degrees) from a blow count N; 0 when N <= 0.
float FrictionFromBlowCount(float N);

// Hyperbolic modulus k (pounds per square foot per inch) of the driven-pile-in-sand t-z method.
float HyperbolicModulus(float phi);

// Fills one generated curve from its depth and soil type (10 points).
GenResult GenerateTzCurve(const AnalysisModel& m, TzCurve& curve);

// Pass 1: m.tz becomes 5 curves per layer at the report positions. Pass 2: NINC curves at the
// increment middles. Each stops at the first failure.
GenResult GenerateTzPass1(AnalysisModel& m);
GenResult GenerateTzPass2(AnalysisModel& m);

// Mean effective unit weight between the top of layer 1 and depth dt (trapezoidal rule over the
// unit-weight profile). 0 when dt is not below the top of layer 1 or the profile has fewer than
// two points; a dt below the deepest point fails with status 4.
float AverageUnitWeight(const AnalysisModel& m, float dt, GenResult& result);

// Generates the Q-w curve at the tip (METHODQW != 2). m.qw stays empty when the tip lies in no
// layer. Sets m.qwGenerated. Uses the friction angle of the deepest curve of m.tz (the solver's
// pass-2 curves), or 0 with user t-z curves.
GenResult GenerateQwCurve(AnalysisModel& m);

// Soil settlement S(x) (0 without a profile; a single-point profile is constant).
float SettlementAt(const AnalysisModel& m, float x);

// t- and z-multipliers at depth x from the factor table (1 without rows; a single row is
// constant).
float TMultiplier(const AnalysisModel& m, float x);
float ZMultiplier(const AnalysisModel& m, float x);

// Apply the factors to the current t-z set / the Q-w curve. Each does nothing unless its switch
// (tzFactorSwitch, qwFactorSwitch) is positive.
void ApplyTzFactors(AnalysisModel& m);
void ApplyQwFactors(AnalysisModel& m);

}  // namespace vx::engine
