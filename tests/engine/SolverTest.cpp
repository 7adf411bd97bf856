// The load-settlement solver: pile response, tip-movement mode and applied-load mode.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Curves.h"
#include "engine/Solver.h"

using namespace vx::engine;

namespace {

// A linear user t-z curve t = k z up to zMax.
TzCurve LinearCurve(int32_t number, float depth, float k, float zMax = 100.0f) {
  TzCurve c;
  c.number = number;
  c.depth = depth;
  c.z = {0.0f, zMax};
  c.t = {0.0f, k * zMax};
  return c;
}

// A pile from coordinate 0 to `length` of constant AE with linear curves t = k z at the head and
// the tip and a linear tip curve Q = kb w.
AnalysisModel LinearPile(int32_t ninc, float length, float OD, float AE, float k, float kb, float tol) {
  AnalysisModel m;
  m.units = 1;
  m.METHODTZ = 2;
  m.METHODQW = 2;
  m.NINC = ninc;
  m.PLength = length;
  m.OD = OD;
  m.Tolerance = tol;
  m.aeDepth = {0.0f, length};
  m.aeValue = {AE, AE};
  m.tz = {LinearCurve(1, 0.0f, k), LinearCurve(2, length, k)};
  m.qw.w = {0.0f, 100.0f};
  m.qw.Q = {0.0f, kb * 100.0f};
  return m;
}

// A clay pile with generated curves (pass 2) and a generated tip curve.
AnalysisModel ClayPile(float AE) {
  AnalysisModel m;
  m.units = 1;
  m.NINC = 10;
  m.PLength = 400;
  m.OD = 12;
  m.Tiparea = 113;
  m.Tolerance = 1e-5f;
  m.aeDepth = {0.0f, 400.0f};
  m.aeValue = {AE, AE};
  SoilLayer l;
  l.number = 1;
  l.type = 1;
  l.XTOP = 0;
  l.XBOT = 1000;
  m.layers = {l};
  SoilProfile& p = m.profile;
  p.XSTR = {0, 1000};
  p.GAM1 = p.PHI1 = p.BLOW = p.ZPEAK = p.TRES = p.TIPMAX = {0, 0};
  p.C1 = {10, 10};
  p.EE50 = {0.01f, 0.01f};
  p.SIDEMAX = {5, 5};
  EXPECT_TRUE(GenerateTzPass2(m).Ok());
  EXPECT_TRUE(GenerateQwCurve(m).Ok());
  return m;
}

double ClosedFormStiffness(double AE, double k, double D, double kb, double L) {
  const double mu = std::sqrt(k * 3.1416 * D / AE);
  const double omega = kb / (AE * mu);
  const double th = std::tanh(mu * L);
  return AE * mu * (omega + th) / (1 + omega * th);
}

}  // namespace

// Constant AE with linear t-z and Q-w curves has a closed-form head stiffness; the scheme must
// approach it at second order in the increment length.
TEST(PileResponse, LinearPileConvergesToClosedFormAtSecondOrder) {
  const float length = 100, OD = 1, AE = 1e6f;
  const double muLs[] = {0.5, 1.0, 2.0, 2.5, 3.0};
  const double omegas[] = {0.0, 0.5, 2.0};
  for (double muL : muLs) {
    for (double omega : omegas) {
      const double mu = muL / length;
      const double k = mu * mu * AE / (3.1416 * OD);
      const double kb = omega * AE * mu;
      const double exact = ClosedFormStiffness(AE, k, OD, kb, length);
      double errors[4];
      const int nincs[] = {5, 10, 20, 40};
      for (int j = 0; j < 4; ++j) {
        AnalysisModel m = LinearPile(nincs[j], length, OD, AE, static_cast<float>(k), static_cast<float>(kb), 1e-7f);
        Solver s(m);
        const PileResponse r = s.Respond(1.0f);
        ASSERT_FALSE(r.uplift);
        errors[j] = std::fabs(r.headLoad / r.headMove - exact) / exact;
      }
      SCOPED_TRACE(testing::Message() << "muL=" << muL << " omega=" << omega << " errors " << errors[0] << " "
                                      << errors[1] << " " << errors[2] << " " << errors[3]);
      // The scheme's own error at NINC = 20 is 0.096 % at muL = 2.5 and 0.140 % at muL = 3 (the
      // same in double precision), so the 0.1 % bound holds up to muL = 2.5; at 3 it needs 40.
      if (muL <= 2.5)
        EXPECT_LT(errors[2], 1e-3);
      else
        EXPECT_LT(errors[3], 1e-3);
      for (int j = 0; j < 3; ++j) {
        const double ratio = errors[j] / errors[j + 1];
        EXPECT_GT(ratio, 3.5) << j;
        EXPECT_LT(ratio, 4.5) << j;
      }
    }
  }
}

TEST(PileResponse, RigidPileMovesAsItsTip) {
  AnalysisModel m = ClayPile(1e15f);
  Solver s(m);
  ASSERT_TRUE(s.StiffnessOk());
  const PileResponse r = s.Respond(0.1f);
  EXPECT_FALSE(r.uplift);
  EXPECT_NEAR(r.headMove, 0.1f, m.Tolerance);
  ASSERT_EQ(r.increments.size(), 10u);
  for (const IncrementResult& inc : r.increments) EXPECT_NEAR(inc.moveMid, 0.1f, m.Tolerance);
  EXPECT_GT(r.headLoad, r.tipLoad);
  EXPECT_GT(r.tipLoad, 0.0f);
}

TEST(PileResponse, ZeroTipMovementIsUpliftWithoutTipLoad) {
  AnalysisModel m = ClayPile(1e8f);
  Solver s(m);
  const PileResponse r = s.Respond(0.0f);
  EXPECT_TRUE(r.uplift);
  EXPECT_EQ(r.tipLoad, 0.0f);
  EXPECT_EQ(r.headLoad, 0.0f);
  EXPECT_EQ(r.headMove, 0.0f);
}

TEST(PileResponse, IncrementGeometryAndBookkeeping) {
  AnalysisModel m = ClayPile(1e7f);
  m.HeadCoord = -12;
  Solver s(m);
  const PileResponse r = s.Respond(0.05f);
  ASSERT_EQ(r.increments.size(), 10u);
  const float L = 40;
  for (size_t k = 0; k < r.increments.size(); ++k) {
    const IncrementResult& inc = r.increments[k];
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(inc.coordLow, 388.0f - L * k);
    EXPECT_FLOAT_EQ(inc.coordMid, 388.0f - L * (k + 0.5f));
    EXPECT_FLOAT_EQ(inc.F, inc.t * 3.1416f * 12 * L);
    EXPECT_FLOAT_EQ(inc.meanLoad, inc.loadLow + inc.F / 2);
    const float loadAbove = k + 1 < r.increments.size() ? r.increments[k + 1].loadLow : r.headLoad;
    const float moveAbove = k + 1 < r.increments.size() ? r.increments[k + 1].moveLow : r.headMove;
    EXPECT_FLOAT_EQ(loadAbove, inc.loadLow + inc.F);
    EXPECT_FLOAT_EQ(moveAbove, inc.moveLow + inc.shortening);
  }
  EXPECT_FLOAT_EQ(r.increments[0].loadLow, r.tipLoad);
  EXPECT_FLOAT_EQ(r.increments[0].moveLow, 0.05f);
}

TEST(PileResponse, TipLoadFromTheQwCurveWithClampedEnds) {
  AnalysisModel m = LinearPile(4, 100, 1, 1e6f, 0, 0, 1e-6f);
  m.qw.w = {0.5f, 1.0f};
  m.qw.Q = {100.0f, 500.0f};
  Solver s(m);
  EXPECT_FLOAT_EQ(s.Respond(2.0f).tipLoad, 500.0f);   // beyond the last point
  EXPECT_FLOAT_EQ(s.Respond(0.75f).tipLoad, 300.0f);
  EXPECT_FLOAT_EQ(s.Respond(0.2f).tipLoad, 100.0f);   // below the first point
  m.qw = {};
  Solver empty(m);
  EXPECT_EQ(empty.Respond(1.0f).tipLoad, 0.0f);
}

// Increments between two curves interpolate in depth; above the shallowest and below the deepest
// the nearest curve holds; a movement below a curve's first point takes its first value.
TEST(PileResponse, CurveSelectionByDepthAndClampedMovements) {
  AnalysisModel m = LinearPile(10, 100, 1, 1e6f, 0, 0, 1e-7f);
  m.tz = {LinearCurve(1, 40, 1.0f), LinearCurve(2, 60, 3.0f)};
  Solver s(m);
  const PileResponse r = s.Respond(0.5f);
  for (const IncrementResult& inc : r.increments) {
    const float c = inc.coordMid;
    const float k = c <= 40 ? 1.0f : c >= 60 ? 3.0f : 1.0f + (c - 40) / 10.0f;
    EXPECT_NEAR(inc.t / inc.moveMid, k, 1e-5) << c;
  }

  AnalysisModel f = LinearPile(2, 10, 1, 1e6f, 0, 0, 1e-7f);
  TzCurve c;
  c.depth = 5;
  c.z = {0.1f, 1.0f};
  c.t = {3.0f, 4.0f};
  f.tz = {c};
  Solver fs(f);
  for (const IncrementResult& inc : fs.Respond(0.05f).increments) EXPECT_FLOAT_EQ(inc.t, 3.0f);

  // Points out of order: the first point at or beyond the movement brackets it.
  f.tz[0].z = {0.0f, 2.0f, 1.0f, 3.0f};
  f.tz[0].t = {0.0f, 20.0f, 5.0f, 30.0f};
  f.Tolerance = 1.0f;  // one evaluation per increment: t is taken at the tip movement
  Solver us(f);
  EXPECT_FLOAT_EQ(us.Respond(1.5f).increments[0].t, 15.0f);
  EXPECT_FLOAT_EQ(us.Respond(2.5f).increments[0].t, 23.75f);  // between (1, 5) and (3, 30)
  EXPECT_FLOAT_EQ(us.Respond(4.0f).increments[0].t, 30.0f);
}

TEST(PileResponse, StiffnessByDepthClampsBeyondTheLastPoint) {
  AnalysisModel m = LinearPile(10, 100, 1, 1e6f, 1.0f, 1000.0f, 1e-7f);
  m.aeDepth = {10.0f, 50.0f};
  m.aeValue = {1e6f, 2e6f};
  Solver s(m);
  ASSERT_TRUE(s.StiffnessOk());
  const PileResponse r = s.Respond(0.5f);
  for (const IncrementResult& inc : r.increments) {
    const float depth = inc.coordMid;  // head at 0
    const float ae = depth <= 10 ? 1e6f : depth >= 50 ? 2e6f : 1e6f + (depth - 10) * 25000.0f;
    EXPECT_NEAR(10.0f * inc.meanLoad / inc.shortening, ae, ae * 1e-5) << depth;
  }

  m.aeValue.clear();
  m.aeDepth.clear();
  EXPECT_FALSE(Solver(m).StiffnessOk());
}

// The relative movement at a middle c is the net movement minus (S(c) - S(tip)), plus it in an
// uplift case; below 1e-8 the transfer reverses. Reported movements are totals.
TEST(PileResponse, DownDragUsesSettlementRelativeToTheTip) {
  AnalysisModel m = LinearPile(10, 100, 1, 1e6f, 2.0f, 1000.0f, 1e-7f);
  m.settleX = {0.0f, 200.0f};
  m.settleY = {1.0f, 0.0f};  // S(tip) = 0.5
  Solver s(m);
  const PileResponse r = s.Respond(0.6f);
  EXPECT_FLOAT_EQ(r.settleTip, 0.5f);
  EXPECT_NEAR(r.netTipMove, 0.1f, 1e-6);
  EXPECT_FALSE(r.uplift);
  bool sawNegative = false;
  for (const IncrementResult& inc : r.increments) {
    const float rel = inc.moveMid - (SettlementAt(m, inc.coordMid) - 0.5f);
    const float expected = rel < 1e-8f ? -2.0f * std::fabs(rel) : 2.0f * rel;
    EXPECT_NEAR(inc.t, expected, 1e-5) << inc.coordMid;
    sawNegative = sawNegative || inc.t < 0;
  }
  EXPECT_TRUE(sawNegative);  // the upper soil settles more than the pile: negative skin friction
  EXPECT_FLOAT_EQ(r.TotalMove(r.headMove), r.headMove + 0.5f);

  // Uplift: net movement below zero; the relative movement adds the settlement difference.
  const PileResponse u = s.Respond(0.4f);
  ASSERT_TRUE(u.uplift);
  EXPECT_EQ(u.tipLoad, 0.0f);
  EXPECT_NEAR(u.increments[0].moveLow, 0.1f, 1e-6);
  for (const IncrementResult& inc : u.increments) {
    const float rel = inc.moveMid + (SettlementAt(m, inc.coordMid) - 0.5f);
    EXPECT_NEAR(inc.t, 2.0f * rel, 1e-5);
  }
  EXPECT_FLOAT_EQ(u.TotalMove(u.headMove), -(u.headMove - 0.5f));
}

TEST(PileResponse, UniformSettlementShiftsTheResponse) {
  AnalysisModel plain = ClayPile(1e7f);
  AnalysisModel settled = plain;
  settled.settleX = {0.0f};
  settled.settleY = {0.1f};  // a single point: the whole soil settles 0.1
  const PileResponse a = Solver(plain).Respond(0.2f);
  const PileResponse b = Solver(settled).Respond(0.3f);
  EXPECT_NEAR(b.headLoad, a.headLoad, 1e-3f * a.headLoad);
  EXPECT_NEAR(b.TotalMove(b.headMove), a.headMove + 0.1f, 1e-5f);
}

TEST(TipMovementMode, SummarySignsAndCounts) {
  AnalysisModel m = ClayPile(1e7f);
  m.tipMoves = {-0.1f, 0.01f, 0.1f};
  m.Ntipmove = 3;
  Solver s(m);
  const std::vector<TipMoveResult> res = SolveTipMovements(s, m);
  ASSERT_EQ(res.size(), 3u);
  EXPECT_TRUE(res[0].response.uplift);
  EXPECT_LT(res[0].headLoad, 0.0f);
  EXPECT_LT(res[0].headMove, 0.0f);
  EXPECT_FLOAT_EQ(res[0].tipMove, -0.1f);
  EXPECT_EQ(res[0].tipLoad, 0.0f);
  EXPECT_FALSE(std::signbit(res[0].tipLoad));  // listed as 0, not -0
  EXPECT_FLOAT_EQ(res[0].headLoad, -res[0].response.headLoad);
  EXPECT_GT(res[2].headLoad, res[1].headLoad);
  EXPECT_GT(res[2].headMove, 0.1f);
  EXPECT_FLOAT_EQ(res[2].tipLoad, res[2].response.tipLoad);

  m.Ntipmove = -2;  // a negative count solves nothing
  EXPECT_TRUE(SolveTipMovements(s, m).empty());
  m.Ntipmove = 0;
  EXPECT_TRUE(SolveTipMovements(s, m).empty());
}

TEST(AppliedLoadMode, FirstEstimate) {
  auto row = [](float load, float move) {
    TipMoveResult r;
    r.headLoad = load;
    r.tipMove = move;
    return r;
  };
  EXPECT_EQ(FirstEstimate(5, {}), 0.0f);
  const std::vector<TipMoveResult> t = {row(-50, -1), row(10, 0.1f), row(20, 0.2f), row(20, 0.4f), row(40, 1)};
  EXPECT_FLOAT_EQ(FirstEstimate(-60, t), -1.0f);
  EXPECT_FLOAT_EQ(FirstEstimate(50, t), 1.0f);
  EXPECT_FLOAT_EQ(FirstEstimate(15, t), 0.15f);
  EXPECT_FLOAT_EQ(FirstEstimate(20, t), 0.3f);  // equal head loads: the mean
  EXPECT_FLOAT_EQ(FirstEstimate(10, t), 0.1f);
  EXPECT_FLOAT_EQ(FirstEstimate(30, t), 0.7f);
  EXPECT_FLOAT_EQ(FirstEstimate(-50, t), -1.0f);
}

TEST(AppliedLoadMode, ConvergedLoadReportsTheEvaluatedResponse) {
  AnalysisModel m = ClayPile(1e7f);
  m.tipMoves = {-0.5f, -0.1f, 0.001f, 0.01f, 0.1f, 0.5f};
  m.Ntipmove = 6;
  Solver s(m);
  const std::vector<TipMoveResult> table = SolveTipMovements(s, m);
  const float target = 0.5f * (table[3].headLoad + table[4].headLoad);
  const LoadResult r = SolveLoad(s, target, table);
  ASSERT_TRUE(r.converged);
  EXPECT_EQ(r.load, target);
  EXPECT_LT(std::fabs(r.last.headLoad - target), 0.0005f * target);
  EXPECT_FLOAT_EQ(r.last.tipMove, r.tipMove);
  const PileResponse again = s.Respond(r.tipMove);
  EXPECT_FLOAT_EQ(again.headMove, r.headMove);
  EXPECT_FLOAT_EQ(again.tipLoad, r.tipLoad);

  // An uplift load on a pile whose pull-out resistance keeps growing: negative head movement,
  // no tip load.
  AnalysisModel lin = LinearPile(20, 400, 12, 1e7f, 5.0f, 1000.0f, 1e-6f);
  lin.tipMoves = {-0.5f, -0.1f, 0.01f, 0.1f};
  lin.Ntipmove = 4;
  Solver ls(lin);
  const std::vector<TipMoveResult> linTable = SolveTipMovements(ls, lin);
  const float pull = 0.3f * linTable[0].headLoad + 0.7f * linTable[1].headLoad;
  const LoadResult u = SolveLoad(ls, pull, linTable);
  ASSERT_TRUE(u.converged);
  EXPECT_TRUE(u.last.uplift);
  EXPECT_LT(std::fabs(u.last.headLoad + pull), 0.0005f * std::fabs(pull));
  EXPECT_LT(u.headMove, 0.0f);
  EXPECT_LT(u.tipMove, 0.0f);
  EXPECT_EQ(u.tipLoad, 0.0f);
}

TEST(AppliedLoadMode, ZeroLoadNeverConverges) {
  AnalysisModel m = ClayPile(1e7f);
  m.tipMoves = {0.01f, 0.1f};
  m.Ntipmove = 2;
  Solver s(m);
  const LoadResult r = SolveLoad(s, 0.0f, SolveTipMovements(s, m));
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.headMove, 0.0f);
  EXPECT_EQ(r.tipMove, 0.0f);
  EXPECT_EQ(r.tipLoad, 0.0f);
  EXPECT_EQ(r.last.increments.size(), 10u);  // the distribution of the last evaluation stays
}
