// Profile lookups, t-z and Q-w generation, settlement profile and modification factors.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Curves.h"

using namespace vx::engine;

namespace {

// Soil values of one profile point.
struct Pt {
  // All fields default to zero, so each test names only the values it needs through designated
  // initializers.
  float gam = 0, c = 0, phi = 0, e50 = 0, blow = 0, zpeak = 0, tres = 0, side = 0, tip = 0;
};

// Appends one point to each of the ten parallel profile vectors, which keeps them all the same
// length.
void AddPoint(AnalysisModel& m, float x, const Pt& p) {
  SoilProfile& s = m.profile;
  s.XSTR.push_back(x);
  s.GAM1.push_back(p.gam);
  s.C1.push_back(p.c);
  s.PHI1.push_back(p.phi);
  s.EE50.push_back(p.e50);
  s.BLOW.push_back(p.blow);
  s.ZPEAK.push_back(p.zpeak);
  s.TRES.push_back(p.tres);
  s.SIDEMAX.push_back(p.side);
  s.TIPMAX.push_back(p.tip);
}

// Each layer adds two profile points, its top and its bottom, so touching layers give two points
// at the shared depth. Layer numbers count from 1.
void AddLayer(AnalysisModel& m, int32_t type, float top, float bot, const Pt& pTop, const Pt& pBot) {
  SoilLayer l;
  l.number = static_cast<int32_t>(m.layers.size()) + 1;
  l.type = type;
  l.XTOP = top;
  l.XBOT = bot;
  m.layers.push_back(l);
  AddPoint(m, top, pTop);
  AddPoint(m, bot, pBot);
}

// A uniform layer: the same values at its top and bottom.
void AddLayer(AnalysisModel& m, int32_t type, float top, float bot, const Pt& p) {
  AddLayer(m, type, top, bot, p, p);
}

AnalysisModel English() {
  AnalysisModel m;
  m.units = 1;
  return m;
}

// Only depth and soil type are set. The generators fill in everything else.
TzCurve CurveAt(float depth, int32_t type) {
  TzCurve c;
  c.depth = depth;
  c.soilType = type;
  return c;
}

}  // namespace

TEST(ProfileValue, InterpolatesExtrapolatesAndAveragesZeroLengthSegments) {
  AnalysisModel m = English();
  AddLayer(m, 1, 0, 10, Pt{.side = 1}, Pt{.side = 2});
  AddLayer(m, 1, 10, 20, Pt{.side = 3}, Pt{.side = 5});
  GenResult r;
  // The points are (0,1), (10,2), (10,3), (20,5). At 5 the value is 1 + 0.5·1 = 1.5. At -5 the
  // first segment's slope of 0.1 extrapolates to 0.5. At 10 the lower layer's top value, 3, wins.
  // At 15 the value is 3 + 0.5·2 = 4.
  EXPECT_FLOAT_EQ(ProfileValue(m, SoilProperty::SideResistance, 5, r), 1.5f);
  EXPECT_FLOAT_EQ(ProfileValue(m, SoilProperty::SideResistance, -5, r), 0.5f);  // first segment
  EXPECT_FLOAT_EQ(ProfileValue(m, SoilProperty::SideResistance, 10, r), 3.0f);  // lower layer
  EXPECT_FLOAT_EQ(ProfileValue(m, SoilProperty::SideResistance, 15, r), 4.0f);
  EXPECT_FLOAT_EQ(ProfileValue(m, SoilProperty::SideResistance, 20, r), 5.0f);  // deepest point
  EXPECT_TRUE(r.Ok());

  // A layer of zero thickness: its segment gives the mean, never a division by zero.
  AnalysisModel z = English();
  AddLayer(z, 1, 5, 5, Pt{.c = 4}, Pt{.c = 6});
  // Both points lie at depth 5, with values 4 and 6. Any depth, even 3 outside the layer, gets
  // their mean of 5.
  EXPECT_FLOAT_EQ(ProfileValue(z, SoilProperty::Cohesion, 3, r), 5.0f);
  EXPECT_FLOAT_EQ(ProfileValue(z, SoilProperty::Cohesion, 5, r), 5.0f);
  EXPECT_TRUE(r.Ok());
}

TEST(ProfileValue, BeyondTheProfileSetsThePropertyStatus) {
  AnalysisModel m = English();
  AddLayer(m, 1, 0, 20, Pt{.side = 1});
  const struct {
    SoilProperty p;
    int32_t status;
  } cases[] = {
      {SoilProperty::SideResistance, 6}, {SoilProperty::FrictionAngle, 8}, {SoilProperty::BlowCount, 8},
      {SoilProperty::ZPeak, 8},          {SoilProperty::TresRatio, 8},     {SoilProperty::E50, 5},
      {SoilProperty::Cohesion, 5},       {SoilProperty::TipResistance, 7}, {SoilProperty::UnitWeight, 4},
  };
  // Depth 20.5 is just below the last point at 20. Each property returns 0, sets its own status
  // from the table and records the depth.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.p));
    GenResult r;
    EXPECT_EQ(ProfileValue(m, c.p, 20.5f, r), 0.0f);
    EXPECT_EQ(r.status, c.status);
    EXPECT_FLOAT_EQ(r.depth, 20.5f);
  }
  // No profile at all: every depth is beyond it.
  GenResult r;
  ProfileValue(English(), SoilProperty::SideResistance, 0, r);
  EXPECT_EQ(r.status, 6);
}

TEST(BlowCount, CorrelationFollowsCurveB) {
  const struct {
    float N, phi;
  } cases[] = {{-1, 0}, {0, 0}, {3, 30}, {6, 30}, {8, 31}, {10, 32}, {12.5f, 33},
               {25, 37}, {42.5f, 41.5f}, {55, 45}, {56, 50}};
  // Sample points checked to within 1e-5. N of -1 or 0 gives 0, N of 3 and 6 both give 30, 10
  // gives 32, and 55 and 56 give 45 and 50.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.N);
    EXPECT_NEAR(FrictionFromBlowCount(c.N), c.phi, 1e-5);
  }
}

TEST(TzCurve, Type1ClayIsTheTableTimesSideResistance) {
  AnalysisModel m = English();
  AddLayer(m, 1, 0, 100, Pt{.side = 10});
  TzCurve c = CurveAt(50, 1);
  ASSERT_TRUE(GenerateTzCurve(m, c).Ok());
  // The table ratios times the side resistance of 10. The peak of 10 is at z = 0.08 in, and the
  // residual of 9.3 holds from 0.16 in onward.
  const float t[] = {0, 1.8f, 3.8f, 7.9f, 9.7f, 10, 9.7f, 9.3f, 9.3f, 9.3f};
  const float z[] = {0, 0.01f, 0.02f, 0.04f, 0.06f, 0.08f, 0.12f, 0.16f, 0.5f, 10};
  ASSERT_EQ(c.t.size(), 10u);
  ASSERT_EQ(c.z.size(), 10u);
  for (int j = 0; j < 10; ++j) {
    EXPECT_NEAR(c.t[j], t[j], 1e-5) << j;
    EXPECT_FLOAT_EQ(c.z[j], z[j]) << j;
  }
  EXPECT_FLOAT_EQ(c.sideResistance, 10);

  // SI: the same movements in metres.
  m.units = 2;
  ASSERT_TRUE(GenerateTzCurve(m, c).Ok());
  EXPECT_FLOAT_EQ(c.z[1], 0.000254f);
  EXPECT_FLOAT_EQ(c.z[8], 0.0127f);
  EXPECT_FLOAT_EQ(c.z[9], 0.254f);
  EXPECT_NEAR(c.t[5], 10, 1e-5);
}

TEST(TzCurve, Type2HyperbolicModulusAndCurve) {
  EXPECT_NEAR(HyperbolicModulus(30), 8666.6f, 0.01f);
  const struct {
    float phi, k;
  } cases[] = {{20, 6000}, {28, 6000}, {31, 9999.9f}, {31.5f, 10000}, {33, 11333.3f},
               {34.5f, 14000}, {36, 15333.3f}, {38, 17999.9f}, {40, 18000}};
  // Below 28 degrees the modulus stays at 6000 and above 38 it stays at 18000. Between them it
  // rises along the listed values.
  for (const auto& c : cases) EXPECT_NEAR(HyperbolicModulus(c.phi), c.k, 0.01f) << c.phi;

  AnalysisModel m = English();
  AddLayer(m, 2, 0, 100, Pt{.phi = 30, .side = 10});
  TzCurve c = CurveAt(50, 2);
  ASSERT_TRUE(GenerateTzCurve(m, c).Ok());
  EXPECT_EQ(c.t[0], 0.0f);
  for (int j = 1; j < 10; ++j) {
    const double z = c.z[j];
    // The hyperbola uses K = 8666.6 for φ = 30. As z grows, t tends to 1440/144 = 10, the side
    // resistance.
    const double expected = z / (z / 1440.0 + 1.0 / 8666.6) / 144.0;
    EXPECT_NEAR(c.t[j], expected, 1e-4 * expected) << j;
  }
  EXPECT_FLOAT_EQ(c.z[9], 10.0f);

  // SI: the side resistance goes through pounds per square foot with 20.88, z in metres.
  m.units = 2;
  ASSERT_TRUE(GenerateTzCurve(m, c).Ok());
  // Here z is the English 0.5 in, while c.z[8] holds 0.0127 m. The curve is shaped in inches and
  // the movements are then scaled, and t tends to 208.8/20.88 = 10.
  const double expectedSi = 0.5 / (0.5 / 208.8 + 1.0 / 8666.6) / 20.88;
  EXPECT_NEAR(c.t[8], expectedSi, 1e-4 * expectedSi);
  EXPECT_FLOAT_EQ(c.z[8], 0.0127f);
}

TEST(TzCurve, SandWithoutFrictionAngleUsesBlowCount) {
  AnalysisModel m = English();
  AddLayer(m, 4, 0, 100, Pt{.blow = 8, .side = 2});
  TzCurve c = CurveAt(10, 4);
  ASSERT_TRUE(GenerateTzCurve(m, c).Ok());
  // With no friction angle given, blow count 8 maps to 31 degrees, as in the correlation test
  // above.
  EXPECT_FLOAT_EQ(c.phi, 31.0f);
  // A clay layer keeps its friction angle of 0.
  m.layers[0].type = 3;
  c.soilType = 3;
  ASSERT_TRUE(GenerateTzCurve(m, c).Ok());
  EXPECT_EQ(c.phi, 0.0f);
}

TEST(TzCurve, ApiCurvesPeakAtZPeakOrOnePercentOfDiameter) {
  AnalysisModel m = English();
  m.OD = 24;
  AddLayer(m, 5, 0, 100, Pt{.side = 10});
  TzCurve c = CurveAt(50, 5);
  ASSERT_TRUE(GenerateTzCurve(m, c).Ok());
  // Without a ZPEAK the peak sits at 1% of OD 24, which is 0.24. The last point is at 20% of OD,
  // 4.8. The residual is 0.9 × 10 = 9.
  EXPECT_FLOAT_EQ(c.z[5], 0.24f);
  EXPECT_FLOAT_EQ(c.t[5], 10.0f);
  for (int j = 6; j < 10; ++j) EXPECT_FLOAT_EQ(c.t[j], 9.0f) << j;  // residual 0.9
  EXPECT_FLOAT_EQ(c.z[9], 4.8f);

  AnalysisModel g = English();
  g.OD = 24;
  AddLayer(g, 5, 0, 100, Pt{.zpeak = 0.3f, .tres = 0.7f, .side = 10});
  c = CurveAt(50, 5);
  ASSERT_TRUE(GenerateTzCurve(g, c).Ok());
  // With ZPEAK 0.3 and TRES 0.7 the peak moves to 0.3 and the residual becomes 7.
  EXPECT_FLOAT_EQ(c.z[5], 0.3f);
  EXPECT_FLOAT_EQ(c.t[9], 7.0f);
  g.layers[0].type = 6;  // the sand variant ignores the residual ratio
  c = CurveAt(50, 6);
  ASSERT_TRUE(GenerateTzCurve(g, c).Ok());
  EXPECT_FLOAT_EQ(c.t[9], 10.0f);
  // The first point of the sand variant is 0.3 of the peak.
  EXPECT_FLOAT_EQ(c.t[1], 3.0f);
}

TEST(TzCurve, DrilledShaftMovementsScaleWithDiameter) {
  AnalysisModel m = English();
  m.OD = 30;
  AddLayer(m, 3, 0, 100, Pt{.side = 10});
  TzCurve c = CurveAt(50, 3);
  ASSERT_TRUE(GenerateTzCurve(m, c).Ok());
  // Movements run from 0.1% of OD 30 (0.03) to 10% (3.0). The tables end at 8.35 for type 3.
  EXPECT_FLOAT_EQ(c.z[1], 0.03f);
  EXPECT_FLOAT_EQ(c.z[9], 3.0f);
  EXPECT_FLOAT_EQ(c.t[3], 9.0f);
  EXPECT_FLOAT_EQ(c.t[9], 8.35f);
  // The curve's own soilType picks the table even though the layer is still type 3.
  c = CurveAt(50, 4);
  ASSERT_TRUE(GenerateTzCurve(m, c).Ok());
  EXPECT_FLOAT_EQ(c.t[7], 9.65f);
}

TEST(TzPasses, Pass1PositionsAndCount) {
  AnalysisModel m = English();
  AddLayer(m, 1, 0, 10, Pt{.side = 1});
  ASSERT_TRUE(GenerateTzPass1(m).Ok());
  ASSERT_EQ(m.tz.size(), 5u);
  // In a 10-deep layer: top 0, bottom pulled up to 9.99, middle 5, then the midpoints 2.5 and (5 +
  // 9.99)/2 = 7.495.
  const float depths[] = {0, 2.5f, 5, 7.495f, 9.99f};
  for (int j = 0; j < 5; ++j) {
    EXPECT_FLOAT_EQ(m.tz[j].depth, depths[j]);
    EXPECT_EQ(m.tz[j].number, j + 1);
    EXPECT_EQ(m.tz[j].t.size(), 10u);
  }

  AnalysisModel seven = English();
  // Seven layers of alternating types give 5 × 7 = 35 curves numbered 1 to 35. The sixth curve is
  // the first of the type-3 layer, and the last sits at 70 - 0.01.
  for (int i = 0; i < 7; ++i) AddLayer(seven, i % 2 ? 3 : 1, 10.0f * i, 10.0f * (i + 1), Pt{.side = 1});
  ASSERT_TRUE(GenerateTzPass1(seven).Ok());
  ASSERT_EQ(seven.tz.size(), 35u);
  EXPECT_EQ(seven.tz[34].number, 35);
  EXPECT_EQ(seven.tz[5].soilType, 3);
  EXPECT_FLOAT_EQ(seven.tz[34].depth, 69.99f);
}

TEST(TzPasses, Pass2LiesAtIncrementMiddlesAndIsZeroAboveTheSoil) {
  AnalysisModel m = English();
  m.HeadCoord = -12;
  m.PLength = 120;
  m.NINC = 10;
  AddLayer(m, 1, 0, 60, Pt{.side = 10});
  AddLayer(m, 3, 60, 200, Pt{.side = 20});
  m.OD = 12;
  ASSERT_TRUE(GenerateTzPass2(m).Ok());
  ASSERT_EQ(m.tz.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    // Head at -12 and length 120 in 10 increments of 12 give middles at -6, 6, …, 102.
    EXPECT_FLOAT_EQ(m.tz[i].depth, -6.0f + 12.0f * i) << i;
    EXPECT_EQ(m.tz[i].number, i + 1);
  }
  for (float t : m.tz[0].t) EXPECT_EQ(t, 0.0f);  // at -6, above the first layer
  EXPECT_FLOAT_EQ(m.tz[1].t[5], 10.0f);
  EXPECT_EQ(m.tz[5].soilType, 1);  // 54: inside layer 1
  EXPECT_EQ(m.tz[6].soilType, 3);  // 66: layer 2
  // At depth 66 the drilled-shaft curve ends at 10% of OD 12, which is 1.2.
  EXPECT_FLOAT_EQ(m.tz[6].z[9], 1.2f);
}

TEST(TzPasses, ProfileEndingAboveTheCurvesStopsWithStatus6) {
  AnalysisModel m = English();
  m.PLength = 120;
  m.NINC = 10;
  AddLayer(m, 1, 0, 50, Pt{.side = 10});
  GenResult r = GenerateTzPass2(m);
  EXPECT_EQ(r.status, 6);
  // The middles are 6, 18, 30, 42, 54. The first one past the profile's end at 50 is reported.
  EXPECT_FLOAT_EQ(r.depth, 54.0f);

  AnalysisModel none = English();
  none.PLength = 10;
  none.NINC = 2;
  EXPECT_EQ(GenerateTzPass2(none).status, 6);  // no soil at all
  // With zero increments there is no curve to make, so even a missing profile is accepted.
  none.NINC = 0;
  EXPECT_TRUE(GenerateTzPass2(none).Ok());
  EXPECT_TRUE(none.tz.empty());
}

TEST(QwCurve, DrilledShaftInClayReaches099QmaxAtTenPercentOfDiameter) {
  AnalysisModel m = English();
  m.PLength = 100;
  m.OD = 30;
  m.Tiparea = 10;
  AddLayer(m, 3, 0, 200, Pt{.c = 100});
  ASSERT_TRUE(GenerateQwCurve(m).Ok());
  EXPECT_TRUE(m.qwGenerated);
  ASSERT_EQ(m.qw.Q.size(), 10u);
  EXPECT_FLOAT_EQ(m.qw.w[9], 3.0f);
  // Qmax = 9 × c × area = 9 × 100 × 10 = 9000. The last point is 0.99 × 9000 = 8910, reached at
  // 10% of OD 30, which is 3.
  EXPECT_FLOAT_EQ(m.qw.Q[9], 8910.0f);
  EXPECT_EQ(m.qw.Q[0], 0.0f);
  EXPECT_EQ(m.qw.w[0], 0.0f);
}

TEST(QwCurve, DrilledShaftInSandExceedsQmaxFromPoint8) {
  AnalysisModel m = English();
  m.PLength = 100;
  m.OD = 20;
  m.Tiparea = 2;
  AddLayer(m, 4, 0, 200, Pt{.gam = 0.05f, .phi = 35, .tip = 50});
  ASSERT_TRUE(GenerateQwCurve(m).Ok());
  // The tip value of 50 times the tip area of 2 gives 100.
  const float Qmax = 100;
  EXPECT_FLOAT_EQ(m.qw.Q[7], 1.015f * Qmax);
  EXPECT_FLOAT_EQ(m.qw.Q[8], 1.195f * Qmax);
  EXPECT_FLOAT_EQ(m.qw.Q[9], 1.46f * Qmax);
  EXPECT_FLOAT_EQ(m.qw.w[9], 2.0f);
}

TEST(QwCurve, DrivenClaySquareRootCurve) {
  AnalysisModel m = English();
  m.PLength = 100;
  m.OD = 12;
  m.Tiparea = 1;
  AddLayer(m, 1, 0, 200, Pt{.c = 100, .e50 = 0.01f});
  ASSERT_TRUE(GenerateQwCurve(m).Ok());
  const float Qmax = 900;
  // The movements scale with e50 × OD = 0.12: w[8] = 8 × 0.12 = 0.96 and w[9] is ten times that.
  // Q[1]/Qmax = √(0.12/0.96) ≈ 0.35355.
  EXPECT_FLOAT_EQ(m.qw.w[8], 0.96f);
  EXPECT_FLOAT_EQ(m.qw.w[9], 9.6f);
  EXPECT_FLOAT_EQ(m.qw.w[1], 0.12f);
  EXPECT_NEAR(m.qw.Q[1] / Qmax, 0.35355, 1e-4);
  EXPECT_FLOAT_EQ(m.qw.w[7], 0.84f);
  EXPECT_FLOAT_EQ(m.qw.Q[8], Qmax);
  EXPECT_FLOAT_EQ(m.qw.Q[9], Qmax);

  // SI: the same curve in metres and kilonewtons.
  AnalysisModel s = m;
  s.units = 2;
  s.OD = 12 * 0.0254f;
  // Both profile points get the new tip value. Times the area of 1000 this gives 900 × 4.448, the
  // expected Q[8].
  s.profile.TIPMAX.assign(2, Qmax * 4.448f / 1000.0f);
  s.Tiparea = 1000.0f;
  ASSERT_TRUE(GenerateQwCurve(s).Ok());
  EXPECT_NEAR(s.qw.w[8], 0.96 * 0.0254, 1e-7);
  EXPECT_NEAR(s.qw.w[1], 0.12 * 0.0254, 1e-7);
  EXPECT_NEAR(s.qw.Q[8], Qmax * 4.448, 1e-2);
  EXPECT_NEAR(s.qw.Q[1] / s.qw.Q[8], 0.35355, 1e-4);
}

TEST(QwCurve, DrivenSandPowerCurveExponent) {
  AnalysisModel m = English();
  m.PLength = 100;
  m.OD = 12;
  m.Tiparea = 1;
  AddLayer(m, 2, 0, 200, Pt{.gam = 0.05f, .phi = 40, .tip = 100});
  // User t-z curves: the exponent is 0.5 whatever the tip friction angle.
  m.METHODTZ = 2;
  ASSERT_TRUE(GenerateQwCurve(m).Ok());
  EXPECT_FLOAT_EQ(m.qw.w[4], 0.05f);
  // Qmax is tip 100 × area 1. Q[9] = 100 × √(1/0.6) ≈ 129, above Qmax.
  EXPECT_NEAR(m.qw.Q[6], 100 * std::sqrt(0.2 / 0.6), 1e-3);
  EXPECT_NEAR(m.qw.Q[9], 100 * std::sqrt(1.0 / 0.6), 1e-3);  // not capped at Qmax

  // Generated curves: the deepest solver curve decides.
  m.METHODTZ = 0;
  // Only the deepest curve, at 95, counts. The curve at 10 never affects the exponent.
  m.tz = {CurveAt(10, 2), CurveAt(95, 2)};
  m.tz[1].phi = 40;
  ASSERT_TRUE(GenerateQwCurve(m).Ok());
  // φ 40 gives the exponent 0.25. φ 35, below, gives 0.333.
  EXPECT_NEAR(m.qw.Q[6], 100 * std::pow(0.2 / 0.6, 0.25), 1e-3);
  m.tz[1].phi = 35;
  ASSERT_TRUE(GenerateQwCurve(m).Ok());
  EXPECT_NEAR(m.qw.Q[6], 100 * std::pow(0.2 / 0.6, 0.333), 1e-3);
}

TEST(QwCurve, SandTipResistanceFromFrictionAngleAndMeanUnitWeight) {
  AnalysisModel m = English();
  m.PLength = 100;
  m.OD = 20;
  m.Tiparea = 1;
  AddLayer(m, 6, 0, 200, Pt{.gam = 0.05f, .phi = 30});
  ASSERT_TRUE(GenerateQwCurve(m).Ok());
  const double rad = 3.1416 / 180;
  // With φ = 30: tan²60 = 3 and e^(π·tan30) ≈ 6.13. Multiplying by the mean unit weight of 0.05
  // and the depth of 100 gives about 92.
  const double q = 100 * std::pow(std::tan(60 * rad), 2) * std::exp(3.1416 * std::tan(30 * rad)) * 0.05;
  EXPECT_NEAR(m.qw.Q[9], q, 1e-4 * q);
  EXPECT_FLOAT_EQ(m.qw.w[9], 4.0f);
}

TEST(QwCurve, AverageUnitWeightIntegratesTheProfile) {
  AnalysisModel m = English();
  AddLayer(m, 2, 0, 10, Pt{.gam = 1});
  AddLayer(m, 2, 10, 30, Pt{.gam = 2}, Pt{.gam = 4});
  GenResult r;
  // The first layer adds 1 × 10. To 20 the second adds the mean 2.5 × 10, so 35/20. To 30 it adds
  // 3 × 20, so 70/30.
  EXPECT_FLOAT_EQ(AverageUnitWeight(m, 20, r), 35.0f / 20.0f);
  EXPECT_FLOAT_EQ(AverageUnitWeight(m, 30, r), 70.0f / 30.0f);
  // Depth 0 returns 0 rather than dividing by zero.
  EXPECT_EQ(AverageUnitWeight(m, 0, r), 0.0f);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(AverageUnitWeight(m, 31, r), 0.0f);
  // Past the profile the result is 0, with status 4 and the depth recorded.
  EXPECT_EQ(r.status, 4);
  EXPECT_FLOAT_EQ(r.depth, 31.0f);
}

TEST(QwCurve, TipOutsideTheLayersOrBeyondTheProfile) {
  AnalysisModel m = English();
  m.PLength = 100;
  m.OD = 12;
  m.Tiparea = 1;
  AddLayer(m, 1, 0, 50, Pt{.c = 10, .e50 = 0.01f});
  // The tip at 100 lies below the layer's bottom at 50. The curve is still marked as generated,
  // but it is empty.
  ASSERT_TRUE(GenerateQwCurve(m).Ok());  // tip below the last layer: no curve, no warning
  EXPECT_TRUE(m.qwGenerated);
  EXPECT_TRUE(m.qw.Q.empty());

  // The layer reaches the tip but the profile stops at 50: the method's first lookup decides.
  const struct {
    int32_t type, status;
  } cases[] = {{1, 5}, {3, 5}, {5, 5}, {2, 8}, {4, 8}, {6, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    m.layers[0].type = c.type;
    m.layers[0].XBOT = 200;
    GenResult r = GenerateQwCurve(m);
    EXPECT_EQ(r.status, c.status);
    EXPECT_FLOAT_EQ(r.depth, 100.0f);
    EXPECT_TRUE(m.qw.Q.empty());
  }
}

TEST(Settlement, ProfileLookup) {
  AnalysisModel m;
  // An empty profile gives 0 everywhere.
  EXPECT_EQ(SettlementAt(m, 10), 0.0f);
  m.settleX = {0, 100};
  m.settleY = {1.0f, 0.0f};
  EXPECT_FLOAT_EQ(SettlementAt(m, 50), 0.5f);
  EXPECT_EQ(SettlementAt(m, 101), 0.0f);
  EXPECT_EQ(SettlementAt(m, -1), 0.0f);
  EXPECT_FLOAT_EQ(SettlementAt(m, 0), 1.0f);
  EXPECT_FLOAT_EQ(SettlementAt(m, 100), 0.0f);

  m.settleX = {0, 20, 20, 50};
  m.settleY = {1.2f, 1.0f, 0.4f, 0.0f};
  // The step at 20 gives the mean of 1.0 and 0.4. At 10 the value is halfway from 1.2 to 1.0, 1.1.
  // At 35 it is halfway from 0.4 to 0, 0.2.
  EXPECT_FLOAT_EQ(SettlementAt(m, 20), 0.7f);  // a step takes the mean
  EXPECT_FLOAT_EQ(SettlementAt(m, 10), 1.1f);
  EXPECT_FLOAT_EQ(SettlementAt(m, 35), 0.2f);

  m.settleX = {10};
  m.settleY = {0.3f};  // a single point is constant
  EXPECT_FLOAT_EQ(SettlementAt(m, -5), 0.3f);
  EXPECT_FLOAT_EQ(SettlementAt(m, 500), 0.3f);
}

TEST(Factors, MultiplierLookup) {
  AnalysisModel m;
  // An empty table gives 1, leaving values unchanged.
  EXPECT_EQ(TMultiplier(m, 5), 1.0f);
  m.facDepth = {0, 20, 20, 40};
  m.facT = {1, 0.5f, 0.8f, 0.8f};
  m.facZ = {1, 2, 1, 1};
  // At the step the lower row's 0.8 is used. At 10 the value is halfway from 1 to 0.5, 0.75.
  // Outside 0 to 40 the multiplier falls back to 1.
  EXPECT_FLOAT_EQ(TMultiplier(m, 20), 0.8f);  // a step takes the lower row
  EXPECT_FLOAT_EQ(TMultiplier(m, 10), 0.75f);
  EXPECT_FLOAT_EQ(TMultiplier(m, 40), 0.8f);
  EXPECT_EQ(TMultiplier(m, 41), 1.0f);
  EXPECT_EQ(TMultiplier(m, -1), 1.0f);
  // ZMultiplier at 10 is halfway from 1 to 2, 1.5. At the step 20 the lower row's 1 is used.
  EXPECT_FLOAT_EQ(ZMultiplier(m, 10), 1.5f);
  EXPECT_FLOAT_EQ(ZMultiplier(m, 20), 1.0f);

  m.facDepth = {10};
  m.facT = {0.5f};
  m.facZ = {2};  // a single row is constant
  EXPECT_FLOAT_EQ(TMultiplier(m, 0), 0.5f);
  EXPECT_FLOAT_EQ(ZMultiplier(m, 100), 2.0f);
}

TEST(Factors, ApplyOnlyWithPositiveSwitch) {
  AnalysisModel m;
  TzCurve c = CurveAt(10, 1);
  c.t = {0, 2, 4};
  c.z = {0, 1, 2};
  m.tz = {c, c};
  m.tz[1].depth = 30;
  m.facDepth = {0, 20};
  m.facT = {1, 3};
  m.facZ = {2, 2};
  m.qw.Q = {0, 10};
  m.qw.w = {0, 1};
  m.qFactor = 0.5f;
  m.wFactor = 4;

  ApplyTzFactors(m);
  ApplyQwFactors(m);
  // With both switches at zero, the curves and the Q-w curve are left untouched.
  EXPECT_EQ(m.tz[0].t[2], 4.0f);
  EXPECT_EQ(m.qw.Q[1], 10.0f);

  m.tzFactorSwitch = 1;
  m.qwFactorSwitch = 1;
  ApplyTzFactors(m);
  ApplyQwFactors(m);
  // At depth 10 the t-multiplier is (1 + 3)/2 = 2 and the z-multiplier is 2, so t 4 becomes 8 and
  // z 2 becomes 4.
  EXPECT_FLOAT_EQ(m.tz[0].t[2], 8.0f);  // t-multiplier 2 at depth 10
  EXPECT_FLOAT_EQ(m.tz[0].z[2], 4.0f);
  // Depth 30 lies beyond the table, so both multipliers are 1 and the values are unchanged.
  EXPECT_FLOAT_EQ(m.tz[1].t[2], 4.0f);  // beyond the table: 1
  EXPECT_FLOAT_EQ(m.tz[1].z[2], 2.0f);
  // Q is scaled by qFactor 0.5 (10 becomes 5) and w by wFactor 4 (1 becomes 4).
  EXPECT_FLOAT_EQ(m.qw.Q[1], 5.0f);
  EXPECT_FLOAT_EQ(m.qw.w[1], 4.0f);
}
