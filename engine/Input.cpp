/*
 * Reads the project data file into the analysis model one statement at a time through the list
 * reader, and echoes each section into the report as it goes. Read fixes the section order: head,
 * user curves, soil layers, AE table and pile, curve generation, tip movements and loads, then
 * settlement and modification factors. Every field passes through Int, Real or Count, which turn a
 * reader failure or an out-of-range count into BadInput; Read catches it and returns
 * kStatusBadInput with the message. Begin must come before each statement: it notes any unread
 * values left on the previous record, then moves on.
 */
#include "engine/Input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/Curves.h"
#include "engine/FortranFormat.h"

namespace vx::engine {
namespace {

// A malformed data file: carries the message for the report and the console.
struct BadInput : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Standard tip movements in inches, ascending. FinaliseTipMovements uses them as they are, negated
// in reverse order for negative loads, and scales them to metres in SI runs.
constexpr float kGeneratedMoves[9] = {0.0001f, 0.001f, 0.01f, 0.03f, 0.07f,
                                      0.1f,    0.2f,   0.5f,  5.0f};
constexpr float kInchToMetre = 0.0254f;

}  // namespace

// The SI strings have the same widths as the English ones (three characters, and five for the area
// label).
void SetUnitLabels(AnalysisModel& m) {
  if (m.English())
    m.labels = {"IN.", "IN.", "LBS", "PSI", "SQ IN"};
  else
    m.labels = {" M.", " M.", "KN.", "KPA", "SQ M "};
}

void FinaliseTipMovements(AnalysisModel& m, bool suppressed) {
  if (suppressed) {
    m.tipMoves.clear();
  } else if (!m.tipMoves.empty()) {
    // Ascending; equal values keep their order (the index breaks ties). NaN sorts last.
    std::vector<std::pair<float, size_t>> order;
    // std::sort is not stable, so each value carries its original index as the tie-breaker. A
    // plain < on NaN is not a strict weak ordering, hence the NaN test. Example: {0.5, NaN, 0.1,
    // 0.5} becomes {0.1, 0.5, 0.5, NaN}.
    order.reserve(m.tipMoves.size());
    for (size_t k = 0; k < m.tipMoves.size(); ++k) order.emplace_back(m.tipMoves[k], k);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
      const bool aNan = std::isnan(a.first), bNan = std::isnan(b.first);
      if (aNan != bNan) return bNan;
      if (!aNan && a.first != b.first) return a.first < b.first;
      return a.second < b.second;
    });
    for (size_t k = 0; k < order.size(); ++k) m.tipMoves[k] = order[k].first;
  } else {
    // With no movements given, the list follows the signs of the head loads. Negative loads add
    // -5.0 up to -0.0001 first, so the result stays ascending. Positive loads, or no negative load
    // at all (which includes no loads), add 0.0001 up to 5.0. Both signs give 18 values; one sign
    // or none gives 9.
    const bool positive = m.positiveLoads > 0;
    const bool negative = m.negativeLoads > 0;
    if (negative)
      for (int k = 8; k >= 0; --k) m.tipMoves.push_back(-kGeneratedMoves[k]);
    if (positive || !negative)
      for (float w : kGeneratedMoves) m.tipMoves.push_back(w);
    // Applied to the generated list only: e.g. 5.0 in becomes 0.127 m. User-given movements stay
    // in the file's units.
    if (!m.English())
      for (float& w : m.tipMoves) w *= kInchToMetre;
  }
  // Set in every branch, so a suppressed list gives 0.
  m.Ntipmove = static_cast<int32_t>(m.tipMoves.size());
}

int32_t InputReader::Int(const char* what) {
  // A null value (an empty field between commas, or any read after '/') leaves v at its initial 0,
  // so it reads as 0.
  int32_t v = 0;
  if (!in_.ReadInt(v)) throw BadInput(std::string("Project data file, ") + what + ": " + in_.Error());
  return v;
}

float InputReader::Real(const char* what) {
  // As in Int, a null value reads as 0.
  float v = 0;
  if (!in_.ReadFloat(v))
    throw BadInput(std::string("Project data file, ") + what + ": " + in_.Error());
  return v;
}

int32_t InputReader::Count(const char* what, int32_t low, int32_t high) {
  // Both bounds are inclusive: Count(..., 1, 6) accepts 1 through 6.
  const int32_t v = Int(what);
  if (v < low || v > high)
    throw BadInput("Project data file, record " + std::to_string(in_.RecordNumber()) + ", " +
                   what + ": the value " + std::to_string(v) + " is outside the range " +
                   std::to_string(low) + " to " + std::to_string(high));
  return v;
}

void InputReader::CheckWork(const char* what, int32_t count) {
  // Widened to 64 bits because kMaxCount times kMaxIncrements (10^10) overflows int32. A negative
  // count gives a negative product and passes, as the tip movement count may be negative.
  if (static_cast<int64_t>(count) * m_.NINC > kMaxIncrementResults)
    throw BadInput("Project data file, record " + std::to_string(in_.RecordNumber()) + ", " + what +
                   ": " + std::to_string(count) + " with " + std::to_string(m_.NINC) +
                   " increments each exceed the limit of " + std::to_string(kMaxIncrementResults) +
                   " increment results");
}

void InputReader::RequirePositive(const char* what, float value) {
  // A NaN fails value > 0, so it is refused here too.
  if (value > 0) return;
  std::string text = FormatList({value});  // " value\r\n"
  // Drops the leading blank and everything from the CR on, leaving the bare number for the
  // message.
  text = text.substr(1, text.find('\r') - 1);
  throw BadInput("Project data file, record " + std::to_string(in_.RecordNumber()) + ", " + what +
                 ": the value " + text + " must be greater than zero");
}

void InputReader::RequireNotNegative(const char* what, float value) {
  // Written as !(value < 0), so a NaN passes this check, unlike RequirePositive.
  if (!(value < 0)) return;
  std::string text = FormatList({value});  // " value\r\n"
  text = text.substr(1, text.find('\r') - 1);
  throw BadInput("Project data file, record " + std::to_string(in_.RecordNumber()) + ", " + what +
                 ": the value " + text + " may not be negative");
}

// Called by Begin before each new statement and once at the end of Read. Leftover yields nothing
// after a title record or after a statement closed by '/', so those never make a note.
void InputReader::NoteLeftover() {
  const std::string rest = in_.Leftover();
  if (rest.empty()) return;
  notes_.push_back("Project data file, record " + std::to_string(in_.RecordNumber()) +
                   " holds more values than were read; not used: " + rest);
}

int32_t InputReader::Read() {
  try {
    ReadHead();
    if (m_.METHODTZ == 2) ReadUserTzCurves();
    if (m_.METHODQW == 2) ReadUserQwCurve();
    // Layers are read unless both the t-z and the Q-w curves come from the user.
    if (!(m_.METHODTZ == 2 && m_.METHODQW == 2)) ReadLayers();
    ReadAeAndPile();
    // A curve stage failure returns its status at once, after its warning is reported. The
    // sections after it stay unread, and no BadInput is raised.
    if (const int32_t status = CurveStages(); status != kStatusOk) return status;
    ReadTipMovesAndLoads();
    ReadSettlementAndFactors();
    // The last statement has no following Begin, so its leftover is noted here.
    NoteLeftover();
    return kStatusOk;
  } catch (const BadInput& e) {
    message_ = e.what();
    return kStatusBadInput;
  }
}

void InputReader::ReadHead() {
  std::string title;
  // The title is the whole first record, cut or blank-padded to 72 characters. It is read outside
  // the value statements, so quotes and commas in it are kept as they are.
  if (!in_.ReadRecordText(title, 72))
    throw BadInput("Project data file, record 1 (title): the file is empty");
  m_.title = title;

  Begin();
  m_.NINC = Count("number of increments NINC", 1, kMaxIncrements);
  m_.LSO = Int("output switch LSO");
  m_.units = Int("units switch");
  SetUnitLabels(m_);
  report_.InputHeading();

  Begin();
  m_.METHODTZ = Int("t-z curve method");
  m_.METHODQW = Int("Q-w curve method");
}

void InputReader::ReadUserTzCurves() {
  Begin();
  const int32_t n = Count("number of user t-z curves", 1, kMaxCount);
  // The reservation is capped at 1000 so a large count does not allocate ahead of curve records
  // that may never come; push_back grows past it.
  m_.tz.reserve(static_cast<size_t>(std::min(n, 1000)));
  for (int32_t i = 0; i < n; ++i) {
    TzCurve c;
    // Each curve has a header statement followed by one statement per point.
    Begin();
    c.number = Int("t-z curve header (curve number)");
    c.depth = Real("t-z curve header (depth)");
    const int32_t points = Count("t-z curve header (number of points)", 1, kMaxCount);
    for (int32_t k = 0; k < points; ++k) {
      Begin();
      c.t.push_back(Real("t-z curve point (load transfer t)"));
      c.z.push_back(Real("t-z curve point (movement z)"));
    }
    m_.tz.push_back(std::move(c));
  }
}

void InputReader::ReadUserQwCurve() {
  Begin();
  const int32_t n = Count("number of Q-w curve points", 0, kMaxCount);
  // All points form one statement, whose values may run over several records. A count of 0 reads
  // no further record.
  if (n > 0) Begin();
  for (int32_t k = 0; k < n; ++k) {
    m_.qw.Q.push_back(Real("Q-w curve point (tip load Q)"));
    m_.qw.w.push_back(Real("Q-w curve point (tip movement w)"));
  }
}

void InputReader::ReadLayers() {
  Begin();
  // Generated t-z curves need at least one layer; a generated Q-w curve alone may have none.
  const int32_t low = m_.METHODTZ == 2 ? 0 : 1;
  const int32_t n = Count("number of soil layers", low, kMaxCount);
  report_.LayerHeader();
  for (int32_t i = 0; i < n; ++i) {
    SoilLayer layer;
    Begin();
    layer.number = Int("soil layer record (layer number)");
    // Types 5 and 6 are also counted in apiLayerCount below.
    layer.type = Count("soil layer record (soil type)", 1, 6);
    layer.XTOP = Real("soil layer record (top depth)");
    layer.XBOT = Real("soil layer record (bottom depth)");
    if (layer.type == 5 || layer.type == 6) ++m_.apiLayerCount;
    report_.LayerRow(layer);
    m_.layers.push_back(layer);
  }

  SoilProfile& p = m_.profile;
  // Each layer has two property statements, for its top and then its bottom. j / 2 picks the layer
  // and the parity picks the depth: with two layers, j = 0..3 give layer 1 top, layer 1 bottom,
  // layer 2 top, layer 2 bottom. The depth comes from the layer record, not from the property
  // statement.
  for (int32_t j = 0; j < 2 * n; ++j) {
    const SoilLayer& layer = m_.layers[static_cast<size_t>(j / 2)];
    Begin();
    p.XSTR.push_back(j % 2 == 0 ? layer.XTOP : layer.XBOT);
    p.GAM1.push_back(Real("layer data (unit weight)"));
    RequireNotNegative("layer data (unit weight)", p.GAM1.back());
    p.C1.push_back(Real("layer data (undrained shear strength)"));
    RequireNotNegative("layer data (undrained shear strength)", p.C1.back());
    p.PHI1.push_back(Real("layer data (friction angle)"));
    RequireNotNegative("layer data (friction angle)", p.PHI1.back());
    p.EE50.push_back(Real("layer data (E50)"));
    p.BLOW.push_back(Real("layer data (blow count)"));
    p.ZPEAK.push_back(Real("layer data (Z peak)"));
    p.TRES.push_back(Real("layer data (tres/tmax)"));
    p.SIDEMAX.push_back(Real("layer data (maximum unit side resistance)"));
    RequireNotNegative("layer data (maximum unit side resistance)", p.SIDEMAX.back());
    p.TIPMAX.push_back(Real("layer data (maximum unit tip resistance)"));
    RequireNotNegative("layer data (maximum unit tip resistance)", p.TIPMAX.back());
  }
  report_.ProfileTables();
  report_.LayerEchoEnd();
}

void InputReader::ReadAeAndPile() {
  Begin();
  const int32_t n = Count("number of AE points", 1, kMaxCount);
  // The n pairs of stiffness and depth share one statement, and each stiffness must be positive.
  Begin();
  for (int32_t k = 0; k < n; ++k) {
    m_.aeValue.push_back(Real("AE table (axial stiffness AE)"));
    RequirePositive("AE table (axial stiffness AE)", m_.aeValue.back());
    m_.aeDepth.push_back(Real("AE table (depth)"));
  }
  report_.AeTable();

  Begin();
  // All five values are read before any is checked, so a malformed field is reported ahead of a
  // range fault. The checks then run in the order length, diameter, tip area, tolerance.
  m_.Tolerance = Real("pile record (tolerance)");
  m_.PLength = Real("pile record (pile length)");
  m_.HeadCoord = Real("pile record (head coordinate)");
  m_.OD = Real("pile record (outer diameter)");
  m_.Tiparea = Real("pile record (tip area)");
  // A pile without length, diameter or stiffness has no finite response.
  RequirePositive("pile record (pile length)", m_.PLength);
  RequirePositive("pile record (outer diameter)", m_.OD);
  RequireNotNegative("pile record (tip area)", m_.Tiparea);
  RequirePositive("pile record (tolerance)", m_.Tolerance);
  report_.PileTable();
}

int32_t InputReader::Failed(int32_t status, float depth) {
  // A side resistance beyond the profile also puts the profile extent into the report, ahead of
  // the warning.
  if (status == kStatusSideBeyondProfile) report_.ProfileExtent();
  report_.Warning(status, depth);
  return status;
}

int32_t InputReader::CurveStages() {
  if (m_.METHODTZ == 2) {
    report_.UserTzCurves();
    plot_.TzCurves(static_cast<int32_t>(m_.tz.size()));
  }
  if (m_.METHODQW == 2) report_.UserQwCurve();
  if (m_.METHODTZ != 2) {
    // The report and plot calls for generated curves run between pass 1 and pass 2, and the plot
    // takes at most kMaxPlotTzCurves curves.
    if (GenResult r = GenerateTzPass1(m_); !r.Ok()) return Failed(r.status, r.depth);
    report_.GeneratedTzCurves();
    plot_.TzCurves(std::min(static_cast<int32_t>(m_.tz.size()), kMaxPlotTzCurves));
    if (GenResult r = GenerateTzPass2(m_); !r.Ok()) return Failed(r.status, r.depth);
  }
  if (m_.METHODQW != 2) {
    if (GenResult r = GenerateQwCurve(m_); !r.Ok()) return Failed(r.status, r.depth);
    report_.GeneratedQwCurve();
  }
  // The Q-w curve is plotted whether it was read or generated.
  plot_.QwCurve();
  return kStatusOk;
}

void InputReader::ReadTipMovesAndLoads() {
  Begin();
  // Only the sign of a negative count is used: it suppresses the tip movements. A count of 0 reads
  // no values and leads to the generated list.
  const int32_t nTip = Count("number of tip movements", -kMaxCount, kMaxCount);
  CheckWork("number of tip movements", nTip);
  if (nTip > 0) {
    Begin();
    for (int32_t k = 0; k < nTip; ++k) m_.tipMoves.push_back(Real("tip movement"));
  }

  Begin();
  m_.Ntopload = Count("number of head loads", 0, kMaxCount);
  CheckWork("number of head loads", m_.Ntopload);
  // One statement per head load. A zero load counts as neither positive nor negative.
  for (int32_t j = 0; j < m_.Ntopload; ++j) {
    Begin();
    const float load = Real("head load");
    if (load > 0) ++m_.positiveLoads;
    if (load < 0) ++m_.negativeLoads;
    m_.topLoads.push_back(load);
  }

  // A negative count solves no tip movement at all.
  FinaliseTipMovements(m_, nTip < 0);
  // Only movements read from the file are echoed. The finalising call above must follow the load
  // loop, because a generated list depends on the load signs.
  if (nTip > 0) report_.UserTipMovements();
  if (m_.Ntopload > 0) report_.Loads();
}

void InputReader::ReadSettlementAndFactors() {
  Begin();
  const int32_t nSettle = Count("number of soil settlement points", 0, kMaxCount);
  // Each settlement point is its own statement, and the header appears only when there are points.
  if (nSettle > 0) report_.SettlementHeader();
  for (int32_t k = 0; k < nSettle; ++k) {
    Begin();
    const float x = Real("soil settlement profile (depth)");
    const float y = Real("soil settlement profile (settlement)");
    m_.settleX.push_back(x);
    m_.settleY.push_back(y);
    report_.SettlementRow(x, y);
  }

  Begin();
  m_.tzFactorSwitch = Int("t-z modification switch");
  // Any switch above zero enables factors. They are applied only after all have been read and
  // echoed, and also when the count is 0. This happens after CurveStages has already reported and
  // plotted the curves.
  if (m_.tzFactorSwitch > 0) {
    Begin();
    const int32_t n = Count("number of t-z modification factors", 0, kMaxCount);
    report_.TzFactorHeader();
    for (int32_t k = 0; k < n; ++k) {
      Begin();
      const float d = Real("t-z modification factor (depth)");
      const float t = Real("t-z modification factor (t-multiplier)");
      const float z = Real("t-z modification factor (z-multiplier)");
      m_.facDepth.push_back(d);
      m_.facT.push_back(t);
      m_.facZ.push_back(z);
      report_.TzFactorRow(d, t, z);
    }
    ApplyTzFactors(m_);
  }

  Begin();
  m_.qwFactorSwitch = Int("Q-w modification switch");
  if (m_.qwFactorSwitch > 0) {
    // Both Q-w multipliers come from one statement.
    Begin();
    m_.qFactor = Real("Q-w modification factors (Q-multiplier)");
    m_.wFactor = Real("Q-w modification factors (w-multiplier)");
    report_.QwFactors();
    ApplyQwFactors(m_);
  }
}

}  // namespace vx::engine
