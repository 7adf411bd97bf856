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
  TipResistance,   // never first
  UnitWeight,      // 4
};

// Profile value at depth x; on failure sets `result` (status for the property's code).
float ProfileValue(const AnalysisModel& m, SoilProperty p, float x, GenResult& result);

// Friction angle from a blow count N (0 when N <= 0).
float FrictionFromBlowCount(float N);

// Fills one generated curve from its depth and soil type (10 points).
GenResult GenerateTzCurve(const AnalysisModel& m, TzCurve& curve);

// Pass 1: m.tz becomes 5 curves per layer at the report positions. Pass 2: NINC curves at the
// increment middles. Each stops at the first failure.
GenResult GenerateTzPass1(AnalysisModel& m);
GenResult GenerateTzPass2(AnalysisModel& m);

// Generates the Q-w curve at the tip (METHODQW != 2). m.qw stays empty when the tip lies in no
// layer. Sets m.qwGenerated.
GenResult GenerateQwCurve(AnalysisModel& m);

// Soil settlement S(x) (0 without a profile).
float SettlementAt(const AnalysisModel& m, float x);

// t- and z-multipliers at depth x from the factor table.
float TMultiplier(const AnalysisModel& m, float x);
float ZMultiplier(const AnalysisModel& m, float x);

// Apply the factors to the current t-z set / the Q-w curve (callers check the switches).
void ApplyTzFactors(AnalysisModel& m);
void ApplyQwFactors(AnalysisModel& m);

}  // namespace vx::engine
