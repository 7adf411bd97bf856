#include "engine/Solver.h"

#include <algorithm>
#include <cmath>

#include "engine/Curves.h"

namespace vx::engine {

namespace {

// AE at a depth below the pile head: linear between the bracketing points, clamped to the first
// and last point outside the table; a single point is constant.
float AxialStiffnessAt(const AnalysisModel& m, float depth) {
  const size_t n = std::min(m.aeValue.size(), m.aeDepth.size());
  if (n == 0) return 0.0f;
  const std::vector<float>& d = m.aeDepth;
  const std::vector<float>& ae = m.aeValue;
  if (n == 1 || depth <= d[0]) return ae[0];
  for (size_t k = 1; k < n; ++k) {
    if (d[k] >= depth) return ae[k - 1] + (depth - d[k - 1]) * (ae[k] - ae[k - 1]) / (d[k] - d[k - 1]);
  }
  return ae[n - 1];
}

int32_t TipMovementCount(const AnalysisModel& m) {
  return std::clamp<int32_t>(m.Ntipmove, 0, static_cast<int32_t>(m.tipMoves.size()));
}

}  // namespace

Solver::Solver(const AnalysisModel& m) : m_(m) {
  const int32_t ninc = std::max<int32_t>(m.NINC, 0);
  L_ = ninc > 0 ? m.IncrementLength() : 0.0f;
  area_ = kPi * m.OD * L_;
  const float dt = m.TipCoord();
  hasSettle_ = m.HasSettlement();
  settleTip_ = SettlementAt(m, dt);

  // Copy the curves with their segment slopes, so that a lookup needs no division.
  const std::vector<TzCurve>& tz = m.tz;
  curves_.resize(tz.size());
  size_t total = 0;
  for (const TzCurve& c : tz) total += 3 * std::min(c.t.size(), c.z.size());
  pool_.resize(total);
  size_t offset = 0;
  for (size_t j = 0; j < tz.size(); ++j) {
    const TzCurve& src = tz[j];
    Curve& c = curves_[j];
    c.n = static_cast<int32_t>(std::min(src.t.size(), src.z.size()));
    c.offset = static_cast<int32_t>(offset);
    float* z = pool_.data() + offset;
    float* t = z + c.n;
    float* s = t + c.n;
    for (int32_t p = 0; p < c.n; ++p) {
      z[p] = src.z[static_cast<size_t>(p)];
      t[p] = src.t[static_cast<size_t>(p)];
      s[p] = 0.0f;
      if (p > 0) {
        if (z[p] < z[p - 1]) c.sorted = false;
        // A segment of zero or negative width is never selected (it needs z[p-1] < z <= z[p]).
        if (z[p] > z[p - 1]) s[p] = (t[p] - t[p - 1]) / (z[p] - z[p - 1]);
      }
    }
    offset += 3 * static_cast<size_t>(c.n);
  }

  inc_.resize(static_cast<size_t>(ninc));
  for (int32_t k = 0; k < ninc; ++k) {
    const float i = static_cast<float>(k + 2);  // increment number counted from the tip (2..n)
    Increment& I = inc_[static_cast<size_t>(k)];
    I.coordLow = dt - (i - 2.0f) * L_;
    I.coordMid = dt - (i - 1.5f) * L_;
    const float c = I.coordMid;

    // Pair of curves around the middle: the first curve deeper than c and its predecessor; a
    // curve exactly at c, the shallowest curve above all curves, the deepest below them, alone.
    if (!tz.empty()) {
      I.a = static_cast<int32_t>(tz.size()) - 1;
      for (size_t j = 0; j < tz.size(); ++j) {
        if (tz[j].depth == c) {
          I.a = static_cast<int32_t>(j);
          break;
        }
        if (tz[j].depth > c) {
          if (j == 0) {
            I.a = 0;
          } else {
            I.a = static_cast<int32_t>(j) - 1;
            I.b = static_cast<int32_t>(j);
            I.weight = (c - tz[j - 1].depth) / (tz[j].depth - tz[j - 1].depth);
          }
          break;
        }
      }
    }

    I.ae = AxialStiffnessAt(m, m.PLength - (i - 1.5f) * L_);
    if (!(I.ae > 0.0f) || !std::isfinite(I.ae)) stiffnessOk_ = false;
    I.settleRel = hasSettle_ ? SettlementAt(m, c) - settleTip_ : 0.0f;
  }
}

// t at movement z on one curve: linear between the first point at or beyond z and its
// predecessor, the first t below the first point, the last t beyond the last point. `hint` is
// the segment found last; on a sorted curve the search walks from it.
float Solver::CurveT(int32_t curve, float z, int32_t& hint) const {
  const Curve& c = curves_[static_cast<size_t>(curve)];
  const int32_t n = c.n;
  if (n == 0) return 0.0f;
  const float* zs = pool_.data() + c.offset;
  const float* ts = zs + n;
  const float* ss = ts + n;
  int32_t j = c.sorted ? std::min(hint, n) : 0;
  while (j < n && zs[j] < z) ++j;
  while (j > 0 && zs[j - 1] >= z) --j;
  hint = j;
  if (j == 0) return ts[0];
  if (j == n) return ts[n - 1];
  return ts[j - 1] + (z - zs[j - 1]) * ss[j];
}

float Solver::TipLoad(float wn) const {
  const std::vector<float>& w = m_.qw.w;
  const std::vector<float>& Q = m_.qw.Q;
  const size_t n = std::min(w.size(), Q.size());
  if (n == 0) return 0.0f;
  if (wn <= w[0]) return Q[0];
  for (size_t j = 1; j < n; ++j) {
    if (w[j] >= wn) return Q[j - 1] + (wn - w[j - 1]) * (Q[j] - Q[j - 1]) / (w[j] - w[j - 1]);
  }
  return Q[n - 1];
}

PileResponse Solver::Respond(float tipMove) const {
  PileResponse r;
  Respond(tipMove, r);
  return r;
}

void Solver::Respond(float tipMove, PileResponse& out) const {
  out.tipMove = tipMove;
  out.settleTip = settleTip_;
  float wn = tipMove - settleTip_;
  out.netTipMove = wn;
  out.uplift = wn <= kUpliftLimit;
  if (out.uplift) wn = std::fabs(wn);
  const float Q = out.uplift ? 0.0f : TipLoad(wn);
  out.tipLoad = Q;
  out.increments.resize(inc_.size());

  const float tol = m_.Tolerance;
  const float quarter = L_ / 4.0f;
  const bool uplift = out.uplift;
  int32_t hintA = 0, hintB = 0;  // segments found last, carried from increment to increment
  float P0 = Q;   // load at the lower node
  float W0 = wn;  // movement at the lower node
  for (size_t k = 0; k < inc_.size(); ++k) {
    const Increment& I = inc_[k];
    float z = W0;
    float zEval = z;
    float t = 0.0f;
    float F = 0.0f;
    float P1 = P0;
    for (int32_t e = 0; e < kMaxIncrementEvaluations; ++e) {
      zEval = z;
      float zr = z;
      if (hasSettle_) zr = uplift ? z + I.settleRel : z - I.settleRel;
      const float za = std::fabs(zr);
      if (I.a >= 0) {
        t = CurveT(I.a, za, hintA);
        if (I.b >= 0) t += I.weight * (CurveT(I.b, za, hintB) - t);
      }
      if (hasSettle_ && zr < kNegativeSkinLimit) t = -t;
      F = t * area_;
      P1 = P0 + F;
      const float zNew = W0 + ((P1 + P0) / 2.0f + P0) * quarter / I.ae;
      if (std::fabs(zNew - z) <= tol) break;
      z = zNew;
    }
    const float shortening = L_ * (F / 2.0f + P0) / I.ae;
    IncrementResult& R = out.increments[k];
    R.coordLow = I.coordLow;
    R.loadLow = P0;
    R.moveLow = W0;
    R.coordMid = I.coordMid;
    R.t = t;
    R.F = F;
    R.meanLoad = P0 + F / 2.0f;
    R.shortening = shortening;
    R.moveMid = zEval;
    P0 = P1;
    W0 = W0 + shortening;
  }
  out.headLoad = P0;
  out.headMove = W0;
}

std::vector<TipMoveResult> SolveTipMovements(const Solver& s, const AnalysisModel& m) {
  std::vector<TipMoveResult> results(static_cast<size_t>(TipMovementCount(m)));
  for (size_t k = 0; k < results.size(); ++k) {
    TipMoveResult& r = results[k];
    s.Respond(m.tipMoves[k], r.response);
    const PileResponse& p = r.response;
    // Uplift values are listed with reversed sign (0 - x keeps a zero positive).
    r.headLoad = p.uplift ? 0.0f - p.headLoad : p.headLoad;
    r.headMove = p.TotalMove(p.headMove);
    r.tipMove = m.tipMoves[k];
    r.tipLoad = p.uplift ? 0.0f - p.tipLoad : p.tipLoad;
  }
  return results;
}

float FirstEstimate(float load, const std::vector<TipMoveResult>& table) {
  const size_t n = table.size();
  if (n == 0) return 0.0f;
  if (load < table[0].headLoad) return table[0].tipMove;
  if (load > table[n - 1].headLoad) return table[n - 1].tipMove;
  for (size_t j = 0; j < n; ++j) {
    if (table[j].headLoad < load) continue;
    if (table[j].headLoad == load) {
      if (j + 1 < n && table[j + 1].headLoad == load) return (table[j].tipMove + table[j + 1].tipMove) / 2.0f;
      return table[j].tipMove;
    }
    // j >= 1 here: table[0].headLoad <= load, and a head load equal to it is handled above.
    const TipMoveResult& a = table[j - 1];
    const TipMoveResult& b = table[j];
    return a.tipMove + (load - a.headLoad) * (b.tipMove - a.tipMove) / (b.headLoad - a.headLoad);
  }
  return table[n - 1].tipMove;
}

LoadResult SolveLoad(const Solver& s, float load, const std::vector<TipMoveResult>& table) {
  LoadResult res;
  res.load = load;
  float w = FirstEstimate(load, table);
  bool havePos = false, haveNeg = false;
  float rPos = 0.0f, wPos = 0.0f, rNeg = 0.0f, wNeg = 0.0f;
  for (int32_t count = 1;; ++count) {
    s.Respond(w, res.last);
    const PileResponse& p = res.last;
    const float r = p.uplift ? p.headLoad + load : p.headLoad - load;
    if (count >= 2) {
      if (r > 0.0f && (!havePos || r < rPos)) {
        havePos = true;
        rPos = r;
        wPos = w;
      } else if (r < 0.0f && (!haveNeg || r > rNeg)) {
        haveNeg = true;
        rNeg = r;
        wNeg = w;
      }
    }
    if (count >= kMaxLoadEvaluations) return res;  // not converged: movements and load stay 0
    const float evaluated = w;
    if (havePos && haveNeg)
      w = (wPos + wNeg) / 2.0f;
    else if (r > 0.0f)
      w *= kStepDown;
    else if (r < 0.0f)
      w *= kStepUp;
    if (std::fabs(r) < kLoadTolerance * std::fabs(load)) {
      res.converged = true;
      res.headMove = p.TotalMove(p.headMove);
      res.tipMove = evaluated;
      res.tipLoad = p.tipLoad;
      return res;
    }
  }
}

}  // namespace vx::engine
