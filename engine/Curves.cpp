/*
 * Turns the layered soil profile of an AnalysisModel into load-transfer curves. ProfileValue
 * interpolates any property vector against the XSTR depths, and GenerateTzCurve fills one t-z
 * curve from tables scaled by side resistance, pile diameter or peak movement according to its
 * soil type. The two passes place those curves at report positions or at increment middles.
 * GenerateQwCurve builds the tip curve from the layer holding the tip; for type 2 it reads m.tz,
 * so its result depends on what m.tz holds when it is called. A lookup failure travels back as a
 * GenResult with status and depth, and each generator stops at the first one.
 */
#include "engine/Curves.h"

#include <algorithm>
#include <cmath>

namespace vx::engine {

namespace {

constexpr int kGenPoints = 10;          // every generated curve has 10 points
constexpr float kMetresPerInch = 0.0254f;
constexpr float kPoundsPerKn = 4.448f;  // force unit divided by this in the SI branches
constexpr float kPsfPerPsi = 144.0f;
constexpr float kPsfPerKpa = 20.88f;
constexpr float kLayerBottomOffset = 0.01f;  // the 5th pass-1 curve lies this far above XBOT
constexpr float kClayTipQMin = 0.00001f;     // below this the clay tip resistance is 9 c
constexpr float kSandTipQMin = 0.0001f;      // below this the sand tip resistance is computed
constexpr float kPhiZero = 1e-10f;           // a friction angle below this is "not given"
constexpr float kDefaultZPeakRatio = 0.01f;  // zp = 0.01 D when ZPEAK is not given
constexpr float kDefaultResidual = 0.9f;     // tres/tmax when not given

using Table = float[kGenPoints];

// Type 1 (and type 2) movements in inches and t/f.
constexpr Table kType1Z = {0.0f, 0.01f, 0.02f, 0.04f, 0.06f, 0.08f, 0.12f, 0.16f, 0.5f, 10.0f};
constexpr Table kType1T = {0.0f, 0.18f, 0.38f, 0.79f, 0.97f, 1.0f, 0.97f, 0.93f, 0.93f, 0.93f};
// Types 3 and 4: z/D and t/f.
constexpr Table kShaftZ = {0.0f, 0.001f, 0.002f, 0.003f, 0.005f, 0.006f, 0.008f, 0.012f, 0.016f, 0.1f};
constexpr Table kType3T = {0.0f, 0.51f, 0.72f, 0.9f, 0.925f, 0.945f, 0.955f, 0.925f, 0.9f, 0.835f};
constexpr Table kType4T = {0.0f, 0.335f, 0.58f, 0.72f, 0.86f, 0.91f, 0.95f, 0.965f, 0.96f, 0.95f};
// Types 5 and 6: z/zp and t/f (points 7..10 of type 5 are the residual ratio).
constexpr Table kApiZ = {0.0f, 0.16f, 0.31f, 0.57f, 0.8f, 1.0f, 2.0f, 3.0f, 5.0f, 20.0f};
constexpr Table kApiT = {0.0f, 0.3f, 0.5f, 0.75f, 0.9f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
constexpr int kApiResidualFrom = 6;  // 0-based index of the first residual point of type 5

// Q-w type 2 movements (inches).
constexpr Table kQwPowerW = {0.0f, 0.0001f, 0.005f, 0.01f, 0.05f, 0.1f, 0.2f, 0.5f, 0.75f, 1.0f};
// Q-w types 3, 4 (w/D, Q/Qmax) and 5, 6.
constexpr Table kQwShaftW = {0.0f, 0.005f, 0.01f, 0.015f, 0.025f, 0.03f, 0.04f, 0.05f, 0.07f, 0.1f};
constexpr Table kQwType3Q = {0.0f, 0.395f, 0.56f, 0.7f, 0.865f, 0.9f, 0.95f, 0.97f, 0.98f, 0.99f};
constexpr Table kQwType4Q = {0.0f, 0.2f, 0.345f, 0.485f, 0.64f, 0.73f, 0.83f, 1.015f, 1.195f, 1.46f};
constexpr Table kQwApiW = {0.0f, 0.0005f, 0.001f, 0.002f, 0.013f, 0.042f, 0.073f, 0.1f, 0.15f, 0.2f};
constexpr Table kQwApiQ = {0.0f, 0.0625f, 0.125f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f, 1.0f, 1.0f};

// Curve B of the blow-count correlation (N, phi).
constexpr float kCurveBN[] = {6, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55};
constexpr float kCurveBPhi[] = {30, 32, 34, 36, 37, 39, 40, 41, 42, 44, 45};
constexpr int kCurveBCount = static_cast<int>(std::size(kCurveBN));
constexpr float kBeyondCurveBPhi = 50.0f;  // above the last point of curve B

// Sand types are 2, 4 and 6; types 1, 3, 5 and any other value take the clay branch of
// GenerateQwCurve.
bool IsSand(int32_t type) { return type == 2 || type == 4 || type == 6; }

const std::vector<float>& ValuesOf(const SoilProfile& p, SoilProperty prop) {
  switch (prop) {
    case SoilProperty::SideResistance: return p.SIDEMAX;
    case SoilProperty::FrictionAngle: return p.PHI1;
    case SoilProperty::BlowCount: return p.BLOW;
    case SoilProperty::ZPeak: return p.ZPEAK;
    case SoilProperty::TresRatio: return p.TRES;
    case SoilProperty::E50: return p.EE50;
    case SoilProperty::Cohesion: return p.C1;
    case SoilProperty::TipResistance: return p.TIPMAX;
    case SoilProperty::UnitWeight: return p.GAM1;
  }
  return p.SIDEMAX;
}

// Scales index by index: type 3 with D = 0.5 gives z from 0 to 0.05 and t peaking at 0.955 f on
// the seventh point.
void Fill(TzCurve& c, const Table& z, float zScale, const Table& t, float tScale) {
  c.z.resize(kGenPoints);
  c.t.resize(kGenPoints);
  for (int j = 0; j < kGenPoints; ++j) {
    c.z[j] = z[j] * zScale;
    c.t[j] = t[j] * tScale;
  }
}

void FillQw(QwCurve& q, const Table& w, float wScale, const Table& Q, float qScale) {
  q.w.resize(kGenPoints);
  q.Q.resize(kGenPoints);
  for (int j = 0; j < kGenPoints; ++j) {
    q.w[j] = w[j] * wScale;
    q.Q[j] = Q[j] * qScale;
  }
}

// Hyperbola t = z / (z/F + 1/k), worked in psf and inches and converted back, with point 0 left at
// zero. Example: F = 1000 psf and phi = 32 (k = 10000) give, at z = 0.01 in, t = 0.01 / (0.00001 +
// 0.0001) = 90.9 psf.
void MakeType2(const AnalysisModel& m, TzCurve& c) {
  const float k = HyperbolicModulus(c.phi);
  const float toPsf = m.English() ? kPsfPerPsi : kPsfPerKpa;
  const float F = toPsf * c.sideResistance;
  c.z.assign(kGenPoints, 0.0f);
  c.t.assign(kGenPoints, 0.0f);
  for (int j = 1; j < kGenPoints; ++j) {
    const float z = kType1Z[j];
    // With no side resistance the curve is zero (the hyperbola degenerates).
    const float tPsf = (F == 0.0f) ? 0.0f : z / (z / F + 1.0f / k);
    c.t[j] = tPsf / toPsf;
    c.z[j] = m.English() ? z : z * kMetresPerInch;
  }
}

// Returns the first layer with XBOT >= dt. A tip at or above the first bottom, even one above the
// soil, maps to layer 0, and a tip below the last bottom gives -1. Example: bottoms 5 and 12 with
// dt = 8 give 1.
int32_t TipLayer(const AnalysisModel& m, float dt) {
  const int32_t n = static_cast<int32_t>(m.layers.size());
  if (n == 0) return -1;
  if (dt <= m.layers[0].XBOT) return 0;
  for (int32_t k = 1; k < n; ++k)
    if (m.layers[k].XBOT >= dt) return k;
  return -1;
}

}  // namespace

int32_t StatusForProperty(SoilProperty p) {
  switch (p) {
    case SoilProperty::SideResistance: return kStatusSideBeyondProfile;
    case SoilProperty::FrictionAngle:
    case SoilProperty::BlowCount:
    case SoilProperty::ZPeak:
    case SoilProperty::TresRatio: return kStatusSandBeyondProfile;
    case SoilProperty::E50:
    case SoilProperty::Cohesion: return kStatusStrengthBeyondProfileQw;
    case SoilProperty::TipResistance: return kStatusMaxTransferBeyondProfile;
    case SoilProperty::UnitWeight: return kStatusUnitWeightBeyondProfile;
  }
  return kStatusSideBeyondProfile;
}

// Interpolates linearly between the profile points around x, counting only points present in both
// XSTR and the property vector. Example: XSTR {0, 10, 20}, values {100, 200, 300}, x = 15 gives
// 200 + 5 × 100 / 10 = 250, while x = 25 fails with depth 25.
float ProfileValue(const AnalysisModel& m, SoilProperty p, float x, GenResult& result) {
  const std::vector<float>& X = m.profile.XSTR;
  const std::vector<float>& v = ValuesOf(m.profile, p);
  const size_t n = std::min(X.size(), v.size());
  auto fail = [&]() {
    result.status = StatusForProperty(p);
    result.depth = x;
    return 0.0f;
  };
  if (n == 0) return fail();
  if (n == 1) return x <= X[0] ? v[0] : fail();
  size_t k = 0;  // 0-based index of the smallest point (from the second) deeper than x
  // The comparison is strict, so for a depth listed twice the search moves past it: X {0, 10, 10,
  // 20} with x = 10 uses the segment 10..20.
  for (size_t j = 1; j < n; ++j) {
    if (x < X[j]) {
      k = j;
      break;
    }
  }
  if (k == 0) {
    if (x <= X[n - 1])
      k = n - 1;
    else
      return fail();
  }
  const float a = X[k - 1];
  const float b = X[k];
  if (b - a <= 0.0f) return (v[k - 1] + v[k]) / 2.0f;
  return v[k - 1] + (x - a) * (v[k] - v[k - 1]) / (b - a);
}

// Example: N = 12 lies between 10 and 15 on curve B, so phi = 32 + (12 - 10) × 2 / 5 = 32.8; N = 8
// gives 31.
float FrictionFromBlowCount(float N) {
  // Correlation for kBlowCountBeta strictly between 20 and 40: curve B, with 30 up to N = 6,
  // a slope of 1/2 up to N = 10 and 50 above the last point.
  if (N <= 0.0f) return 0.0f;
  if (N <= 6.0f) return 30.0f;
  if (N < 10.0f) return 30.0f + (N - 6.0f) / 2.0f;
  if (N > kCurveBN[kCurveBCount - 1]) return kBeyondCurveBPhi;
  for (int j = 1; j < kCurveBCount; ++j) {
    if (N <= kCurveBN[j]) {
      const float n0 = kCurveBN[j - 1];
      const float p0 = kCurveBPhi[j - 1];
      return p0 + (N - n0) * (kCurveBPhi[j] - p0) / (kCurveBN[j] - n0);
    }
  }
  return kCurveBPhi[kCurveBCount - 1];
}

// Flat steps of 6000, 10000, 14000 and 18000 are joined by ramps of slope kSlope; phi = 30 gives
// 6000 + 1333.3 × 2 = 8666.6.
float HyperbolicModulus(float phi) {
  constexpr float kSlope = 1333.3f;
  if (phi <= 28.0f) return 6000.0f;
  if (phi <= 31.0f) return 6000.0f + kSlope * (phi - 28.0f);
  if (phi <= 32.0f) return 10000.0f;
  if (phi <= 34.0f) return 10000.0f + kSlope * (phi - 32.0f);
  if (phi <= 35.0f) return 14000.0f;
  if (phi <= 38.0f) return 14000.0f + kSlope * (phi - 35.0f);
  return 18000.0f;
}

GenResult GenerateTzCurve(const AnalysisModel& m, TzCurve& c) {
  GenResult r;
  const float d = c.depth;
  c.sideResistance = 0.0f;
  c.phi = 0.0f;
  // Returns before any profile lookup, so a depth above the first layer top never fails; t is
  // scaled by zero while z keeps the type-1 shape.
  if (!m.layers.empty() && d < m.layers[0].XTOP) {
    // Above the soil: no load transfer.
    Fill(c, kType1Z, m.English() ? 1.0f : kMetresPerInch, kType1T, 0.0f);
    return r;
  }
  // Every property is looked up for every soil type, in this order, so a profile too short for any
  // of them fails the curve, and the first missing one decides the status.
  c.sideResistance = ProfileValue(m, SoilProperty::SideResistance, d, r);
  if (!r.Ok()) return r;
  c.phi = ProfileValue(m, SoilProperty::FrictionAngle, d, r);
  if (!r.Ok()) return r;
  if (c.phi < kPhiZero && IsSand(c.soilType)) {
    const float N = ProfileValue(m, SoilProperty::BlowCount, d, r);
    if (!r.Ok()) return r;
    c.phi = FrictionFromBlowCount(N);
  }
  const float zpeak = ProfileValue(m, SoilProperty::ZPeak, d, r);
  if (!r.Ok()) return r;
  const float tres = ProfileValue(m, SoilProperty::TresRatio, d, r);
  if (!r.Ok()) return r;

  const float f = c.sideResistance;
  const float D = m.OD;
  switch (c.soilType) {
    case 2:
      MakeType2(m, c);
      break;
    case 3:
      Fill(c, kShaftZ, D, kType3T, f);
      break;
    case 4:
      Fill(c, kShaftZ, D, kType4T, f);
      break;
    case 5:
    case 6: {
      // Example: D = 0.6 with no ZPEAK gives zp = 0.006, so z runs to 0.12 and t reaches f at z =
      // zp.
      const float zp = zpeak > 0.0f ? zpeak : kDefaultZPeakRatio * D;
      Fill(c, kApiZ, zp, kApiT, f);
      if (c.soilType == 5) {
        // Type 5 drops to the residual ratio (0.9 when TRES is not positive) on its last four
        // points; type 6 stays at f.
        const float res = tres > 0.0f ? tres : kDefaultResidual;
        for (int j = kApiResidualFrom; j < kGenPoints; ++j) c.t[j] = res * f;
      }
      break;
    }
    default:  // type 1, and any unknown type
      Fill(c, kType1Z, m.English() ? 1.0f : kMetresPerInch, kType1T, f);
      break;
  }
  return r;
}

GenResult GenerateTzPass1(AnalysisModel& m) {
  const size_t layers = m.layers.size();
  m.tz.assign(layers * kCurvesPerLayer, TzCurve{});
  for (size_t i = 0; i < layers; ++i) {
    const SoilLayer& L = m.layers[i];
    const float mid = (L.XTOP + L.XBOT) / 2.0f;
    const float bottom = L.XBOT - kLayerBottomOffset;
    // Example: XTOP 0 and XBOT 10 give mid 5, bottom 9.99 and depths 0, 2.5, 5, 7.495, 9.99.
    const float depths[kCurvesPerLayer] = {L.XTOP, (L.XTOP + mid) / 2.0f, mid, (mid + bottom) / 2.0f,
                                           bottom};
    for (int j = 0; j < kCurvesPerLayer; ++j) {
      TzCurve& c = m.tz[i * kCurvesPerLayer + j];
      c.number = static_cast<int32_t>(i * kCurvesPerLayer + j + 1);
      c.depth = depths[j];
      c.soilType = L.type;
    }
  }
  // Curves are generated only after all are placed; on a failure, the later curves keep their
  // number, depth and type but have empty z and t.
  for (TzCurve& c : m.tz) {
    GenResult r = GenerateTzCurve(m, c);
    if (!r.Ok()) return r;
  }
  return {};
}

GenResult GenerateTzPass2(AnalysisModel& m) {
  const int32_t count = std::max<int32_t>(m.NINC, 0);
  m.tz.assign(static_cast<size_t>(count), TzCurve{});
  if (count == 0) return {};
  const float L = m.IncrementLength();
  const size_t nl = m.layers.size();
  for (int32_t i = 0; i < count; ++i) {
    TzCurve& c = m.tz[static_cast<size_t>(i)];
    c.number = i + 1;
    // Middle of increment i+1 below the head: HeadCoord 0 and length 2 give depths 1, 3, 5 and so
    // on.
    c.depth = m.HeadCoord + (static_cast<float>(i + 1) - 0.5f) * L;
    if (nl > 0) {
      size_t layer = 0;
      // A depth at or above the first bottom takes layer 0, one at or below the last top takes the
      // last layer, and any other takes the first layer with XBOT >= depth; with no layers the
      // curve keeps its default type.
      if (c.depth <= m.layers[0].XBOT) {
        layer = 0;
      } else if (c.depth >= m.layers[nl - 1].XTOP) {
        layer = nl - 1;
      } else {
        for (size_t k = 0; k < nl; ++k) {
          if (m.layers[k].XBOT >= c.depth) {
            layer = k;
            break;
          }
        }
      }
      c.soilType = m.layers[layer].type;
    }
    GenResult r = GenerateTzCurve(m, c);
    if (!r.Ok()) return r;
  }
  return {};
}

float AverageUnitWeight(const AnalysisModel& m, float dt, GenResult& result) {
  const std::vector<float>& X = m.profile.XSTR;
  const std::vector<float>& g = m.profile.GAM1;
  const size_t n = std::min(X.size(), g.size());
  if (n > 0 && dt > X[n - 1]) {
    result.status = kStatusUnitWeightBeyondProfile;
    result.depth = dt;
    return 0.0f;
  }
  if (m.layers.empty() || n < 2) return 0.0f;
  const float top = m.layers[0].XTOP;
  if (dt <= top) return 0.0f;
  float integral = 0.0f;
  // Each segment is clipped to the span from the layer-1 top to dt and integrated as a trapezoid.
  // Example: XSTR {0, 10}, GAM1 {10, 20}, top 0, dt 5 give (10 + 15) / 2 × 5 = 62.5, a mean of
  // 12.5.
  for (size_t j = 0; j + 1 < n; ++j) {
    const float a = X[j];
    const float b = X[j + 1];
    if (b <= a) continue;  // a step in the profile adds nothing
    const float lo = std::max(a, top);
    const float hi = std::min(b, dt);
    if (hi <= lo) continue;
    const float slope = (g[j + 1] - g[j]) / (b - a);
    const float glo = g[j] + (lo - a) * slope;
    const float ghi = g[j] + (hi - a) * slope;
    integral += (glo + ghi) / 2.0f * (hi - lo);
  }
  return integral / (dt - top);
}

GenResult GenerateQwCurve(AnalysisModel& m) {
  GenResult r;
  // The curve is marked and cleared before any lookup, so a failing or layerless tip leaves an
  // empty curve marked as generated.
  m.qwGenerated = true;
  m.qw.Q.clear();
  m.qw.w.clear();
  const float dt = m.TipCoord();
  const int32_t layer = TipLayer(m, dt);
  if (layer < 0) return r;  // no soil at the tip: the tip carries no load
  const int32_t type = m.layers[static_cast<size_t>(layer)].type;
  const bool english = m.English();
  const float D = m.OD;

  float q = 0.0f;
  float Qmax = 0.0f;
  float e50 = 0.0f;
  if (IsSand(type)) {
    // Lookups run in this order: phi, the blow count if phi is missing, unit weight, then tip
    // resistance; the first failure decides the status.
    float phi = ProfileValue(m, SoilProperty::FrictionAngle, dt, r);
    if (!r.Ok()) return r;
    if (phi < kPhiZero) {
      const float N = ProfileValue(m, SoilProperty::BlowCount, dt, r);
      if (!r.Ok()) return r;
      phi = FrictionFromBlowCount(N);
    }
    const float gamma = AverageUnitWeight(m, dt, r);
    if (!r.Ok()) return r;
    q = ProfileValue(m, SoilProperty::TipResistance, dt, r);
    if (!r.Ok()) return r;
    // Bearing q = dt × tan²(45 + phi/2) × e^(pi tan phi) × gamma. Example: phi = 30 gives tan² 60
    // = 3 and e^(pi × 0.577) ≈ 6.13, so q ≈ 18.4 dt gamma.
    if (q <= kSandTipQMin) {
      const float rad = kPi / 180.0f;
      const float tn = std::tan((45.0f + phi / 2.0f) * rad);
      q = dt * tn * tn * std::exp(kPi * std::tan(phi * rad)) * gamma;
    }
  } else {
    // Type 3 never reads E50 and leaves e50 at 0; only the square-root curve of the default branch
    // uses it.
    if (type != 3) {
      e50 = ProfileValue(m, SoilProperty::E50, dt, r);
      if (!r.Ok()) return r;
    }
    const float c = ProfileValue(m, SoilProperty::Cohesion, dt, r);
    if (!r.Ok()) return r;
    q = ProfileValue(m, SoilProperty::TipResistance, dt, r);
    if (!r.Ok()) return r;
    if (q <= kClayTipQMin) q = 9.0f * c;
  }
  Qmax = q * m.Tiparea;

  QwCurve& qw = m.qw;
  switch (type) {
    case 2: {
      // Power curve; the exponent follows the friction angle of the deepest solver curve.
      float phiDeep = 0.0f;
      // Picks the deepest curve, with ties going to the later one. User t-z curves (METHODTZ 2) or
      // an empty set leave phiDeep at 0, which selects the square-root exponent.
      if (m.METHODTZ != 2 && !m.tz.empty()) {
        const TzCurve* deepest = &m.tz.front();
        for (const TzCurve& c : m.tz)
          if (c.depth >= deepest->depth) deepest = &c;
        phiDeep = deepest->phi;
      }
      const float Qn = english ? Qmax : Qmax / kPoundsPerKn;
      const float Dn = english ? D : D / kMetresPerInch;
      qw.w.assign(kGenPoints, 0.0f);
      qw.Q.assign(kGenPoints, 0.0f);
      for (int j = 1; j < kGenPoints; ++j) {
        // Example: Dn = 12 in and w = 0.1 in give ratio 0.1 / 0.6 = 0.167 and, for phi up to 31, Q
        // = 0.408 Qn; movements beyond 0.05 Dn give Q above Qn.
        const float ratio = kQwPowerW[j] / (0.05f * Dn);
        float factor;
        if (phiDeep <= 31.0f)
          factor = std::sqrt(ratio);
        else if (phiDeep <= 38.0f)
          factor = std::pow(ratio, 0.333f);
        else
          factor = std::sqrt(std::sqrt(ratio));
        const float Q = Qn * factor;
        qw.w[j] = english ? kQwPowerW[j] : kQwPowerW[j] * kMetresPerInch;
        qw.Q[j] = english ? Q : Q * kPoundsPerKn;
      }
      break;
    }
    case 3:
      FillQw(qw, kQwShaftW, D, kQwType3Q, Qmax);
      break;
    case 4:
      FillQw(qw, kQwShaftW, D, kQwType4Q, Qmax);
      break;
    case 5:
    case 6:
      FillQw(qw, kQwApiW, D, kQwApiQ, Qmax);
      break;
    // Q = a √w, with a chosen so that Q is Qn/2 at w = x = 2 E50 D. Q reaches Qn at w = 4x (point
    // 9) and holds to point 10 at 40x; E50 0.01 and D 12 in give x = 0.24 in and w9 = 0.96 in.
    default: {  // type 1: square-root curve, worked in inches and pounds
      const float Qn = english ? Qmax : Qmax / kPoundsPerKn;
      const float Dn = english ? D : D / kMetresPerInch;
      const float x = 2.0f * e50 * Dn;
      qw.w.assign(kGenPoints, 0.0f);
      qw.Q.assign(kGenPoints, 0.0f);
      // With x not positive, every movement stays 0 and points 2 to 10 take Qmax at once.
      if (x <= 0.0f) {
        // No strain at half the peak: the tip reaches Qmax at once (the limit of the curve).
        for (int j = 1; j < kGenPoints; ++j) qw.Q[j] = Qmax;
        break;
      }
      const float a = 0.5f * Qn / std::sqrt(x);
      const float w9in = (Qn / a) * (Qn / a);
      const float w9 = english ? w9in : w9in * kMetresPerInch;
      const float w10 = 10.0f * w9;
      const float Q9 = english ? Qn : Qn * kPoundsPerKn;
      const float w2 = w9 / 8.0f;
      for (int j = 1; j <= 7; ++j) {
        const float w = static_cast<float>(j) * w2;
        const float wIn = english ? w : w / kMetresPerInch;
        const float Q = a * std::sqrt(wIn);
        qw.w[j] = w;
        qw.Q[j] = english ? Q : Q * kPoundsPerKn;
      }
      qw.w[8] = w9;
      qw.Q[8] = Q9;
      qw.w[9] = w10;
      qw.Q[9] = Q9;
      break;
    }
  }
  return r;
}

// Interpolates linearly on settleX and returns 0 outside it; at an interior depth listed twice it
// returns the mean of the two values. Example: X {0, 5, 10}, Y {0, 2, 4}, x = 2.5 gives 1.
float SettlementAt(const AnalysisModel& m, float x) {
  const std::vector<float>& X = m.settleX;
  const std::vector<float>& Y = m.settleY;
  const size_t n = std::min(X.size(), Y.size());
  if (n == 0) return 0.0f;
  if (n == 1) return Y[0];
  if (x < X[0] || x > X[n - 1]) return 0.0f;
  size_t k = n - 1;
  for (size_t j = 1; j < n; ++j) {
    if (x <= X[j]) {
      k = j;
      break;
    }
  }
  const bool last = (x == X[n - 1]);
  if (!last && x != X[k])
    return Y[k - 1] + (x - X[k - 1]) * (Y[k] - Y[k - 1]) / (X[k] - X[k - 1]);
  if (!last && x == X[k] && k + 1 < n && X[k + 1] == X[k]) return (Y[k] + Y[k + 1]) / 2.0f;
  return Y[k];
}

namespace {

// Unlike ProfileValue, this returns 1 above the first row and beyond the last instead of failing,
// and at a depth listed twice it takes the later row. Example: facDepth {0, 10}, facT {1, 2} give
// 1.5 at x = 5 and 1 at x = 12.
float Multiplier(const std::vector<float>& Dv, const std::vector<float>& v, float x) {
  const size_t n = std::min(Dv.size(), v.size());
  if (n == 0) return 1.0f;
  if (n == 1) return v[0];
  if (x < Dv[0]) return 1.0f;
  size_t k = 0;
  for (size_t j = 1; j < n; ++j) {
    if (Dv[j] >= x) {
      k = j;
      break;
    }
  }
  if (k == 0) return 1.0f;
  if (x == Dv[n - 1]) return v[k];
  if (x == Dv[k]) return (k + 1 < n && Dv[k + 1] == Dv[k]) ? v[k + 1] : v[k];
  return v[k - 1] + (x - Dv[k - 1]) * (v[k] - v[k - 1]) / (Dv[k] - Dv[k - 1]);
}

}  // namespace

float TMultiplier(const AnalysisModel& m, float x) { return Multiplier(m.facDepth, m.facT, x); }

float ZMultiplier(const AnalysisModel& m, float x) { return Multiplier(m.facDepth, m.facZ, x); }

// Each call multiplies the stored points again, so repeated calls on one set compound; every curve
// uses the multipliers at its own depth.
void ApplyTzFactors(AnalysisModel& m) {
  if (m.tzFactorSwitch <= 0) return;
  for (TzCurve& c : m.tz) {
    const float mt = TMultiplier(m, c.depth);
    const float mz = ZMultiplier(m, c.depth);
    for (float& t : c.t) t *= mt;
    for (float& z : c.z) z *= mz;
  }
}

void ApplyQwFactors(AnalysisModel& m) {
  if (m.qwFactorSwitch <= 0) return;
  for (float& Q : m.qw.Q) Q *= m.qFactor;
  for (float& w : m.qw.w) w *= m.wFactor;
}

}  // namespace vx::engine
