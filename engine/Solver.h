// The load-settlement solver: the pile response to an imposed tip movement, and the search for
// the tip movement that carries a given head load.
//
// Movements inside PileResponse are net movements (relative to the soil settlement at the tip,
// made positive in an uplift case). Every movement that the report and the plot file show is the
// total movement, TotalMove(): net + S(tip), or -(net - S(tip)) in an uplift case. Without a
// settlement profile S is 0 and both agree.
#pragma once

#include <vector>

#include "engine/Model.h"

namespace vx::engine {

struct IncrementResult {
  float coordLow = 0;    // coordinate of the lower node
  float loadLow = 0;     // P at the lower node
  float moveLow = 0;     // W at the lower node (net)
  float coordMid = 0;    // coordinate of the increment middle
  float t = 0;           // unit transfer
  float F = 0;           // increment transfer t * A
  float meanLoad = 0;    // P(i-1) + F/2
  float shortening = 0;  // elastic shortening of the increment
  float moveMid = 0;     // middle movement of the last evaluation, where t was taken (net)
};

struct PileResponse {
  float tipMove = 0;      // the imposed tip movement w0
  float settleTip = 0;    // S at the tip coordinate
  float netTipMove = 0;   // w0 - S(tip), signed, before the uplift test
  bool uplift = false;
  float tipLoad = 0;      // Q
  float headLoad = 0;     // P(n)
  float headMove = 0;     // W(n), net
  std::vector<IncrementResult> increments;  // from the tip up, NINC entries

  // Written as a difference so that a zero movement never turns into -0.
  float TotalMove(float net) const { return uplift ? settleTip - net : net + settleTip; }
};

// Named limits of the solver.
constexpr int32_t kMaxIncrementEvaluations = 100;  // per increment, then the last values stand
constexpr int32_t kMaxLoadEvaluations = 100;       // per applied load, then "not converged"
constexpr float kLoadTolerance = 0.0005f;          // relative tolerance on the head load
constexpr float kUpliftLimit = 1e-10f;             // a net tip movement at or below is uplift
constexpr float kNegativeSkinLimit = 1e-8f;        // relative movement below: negative friction
constexpr float kStepDown = 0.98f;                 // estimate factor for a positive residual
constexpr float kStepUp = 1.02f;                   // estimate factor for a negative residual

class Solver {
 public:
  // Prepares per-increment data once: the pair of t-z curves and the depth weight, AE, the
  // settlement at each increment middle. The model must outlive the solver and stay unchanged.
  explicit Solver(const AnalysisModel& m);
  PileResponse Respond(float tipMove) const;
  // As above, reusing the storage of `out` (no allocation once it has held NINC increments).
  void Respond(float tipMove, PileResponse& out) const;

  int32_t IncrementCount() const { return static_cast<int32_t>(inc_.size()); }
  // False when some increment has no positive, finite AE (empty AE table or zero stiffness); the
  // responses are then meaningless and the caller should refuse the run.
  bool StiffnessOk() const { return stiffnessOk_; }

 private:
  // One t-z curve copied into pool_: z[n], t[n] and the slope of the segment ending at each
  // point (slope[0] unused). Offsets, not pointers, so a copied solver stays valid.
  struct Curve {
    int32_t offset = 0;
    int32_t n = 0;
    bool sorted = true;  // z non-decreasing: the segment search may start from a hint
  };
  struct Increment {
    float coordLow = 0;   // coordinate of the lower node
    float coordMid = 0;   // coordinate of the middle
    int32_t a = -1;       // curve index (-1: no curves)
    int32_t b = -1;       // second curve of a pair, weighted by `weight`
    float weight = 0;     // t = ta + weight * (tb - ta)
    float ae = 0;
    float settleRel = 0;  // S(middle) - S(tip)
  };
  float CurveT(int32_t curve, float z, int32_t& hint) const;
  float TipLoad(float wn) const;

  const AnalysisModel& m_;
  std::vector<float> pool_;
  std::vector<Curve> curves_;
  std::vector<Increment> inc_;
  float L_ = 0;          // increment length
  float area_ = 0;       // perimeter area of one increment
  float settleTip_ = 0;  // S at the tip coordinate
  bool hasSettle_ = false;
  bool stiffnessOk_ = true;
};

struct TipMoveResult {
  PileResponse response;
  // Summary values as listed (signs reversed for uplift): head load, head movement (total), tip
  // movement of the list, tip load.
  float headLoad = 0, headMove = 0, tipMove = 0, tipLoad = 0;
};

struct LoadResult {
  float load = 0;
  bool converged = false;
  float headMove = 0;  // total, sign reversed for uplift; 0 when not converged
  float tipMove = 0;   // the evaluated estimate; 0 when not converged
  float tipLoad = 0;   // 0 when not converged
  PileResponse last;   // the last response computed for this load
};

// Tip-movement mode for every movement of m.tipMoves, in order.
std::vector<TipMoveResult> SolveTipMovements(const Solver& s, const AnalysisModel& m);

// First estimate of the tip movement for `load` from the tip-movement results (0 without any).
float FirstEstimate(float load, const std::vector<TipMoveResult>& table);

// Applied-load mode: search the tip movement for `load`, starting from the tip-movement results.
LoadResult SolveLoad(const Solver& s, float load, const std::vector<TipMoveResult>& table);

}  // namespace vx::engine
