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
  float moveMid = 0;     // converged middle movement (net)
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

  float TotalMove(float net) const { return uplift ? -(net - settleTip) : net + settleTip; }
};

class Solver {
 public:
  // Prepares per-increment data once: the pair of t-z curves and the depth weight, AE, the
  // settlement at each increment middle.
  explicit Solver(const AnalysisModel& m);
  PileResponse Respond(float tipMove) const;

 private:
  struct Increment;
  const AnalysisModel& m_;
  std::vector<float> incrementData_;  // implementation-defined layout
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

// Applied-load mode: search the tip movement for `load`, starting from the tip-movement results.
LoadResult SolveLoad(const Solver& s, float load, const std::vector<TipMoveResult>& table);

}  // namespace vx::engine
