/*
 * Writes the report one record at a time, each ending in CR LF, through three helpers: Line for
 * literal text, Empty for blank records and Fmt for the general formatter. Rows written in bulk
 * (curve points, distribution rows, node records) are built directly with AppendExp and
 * AppendFixed and passed to Raw; when any append returns false, the same layout goes through the
 * general formatter instead. TipMovementDistribution and NodeRecord share the buffer `line_`, and
 * each resets it before use. Every number passes through C so that sign reversals never print a
 * negative zero.
 */
#include "engine/Report.h"

#include <array>

#include "engine/FastFields.h"
#include "engine/NamesFile.h"

namespace vx::engine {
namespace {

// Adding +0 turns a negative zero into a plain zero, so that a sign reversal of a zero load never
// prints as "-0.000E+00".
float C(float x) { return x + 0.0f; }

const std::string kRule(73, '=');
const std::string kDashes(73, '-');
const std::string kUnderline(28, '-');

// Indexed by tm_mon, which runs from 0 for January to 11.
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",
                                                 "May",     "June",     "July",      "August",
                                                 "September", "October", "November", "December"};

}  // namespace

// Both values are written at 31 blanks plus two 15-wide fields; if either field fails, the partly
// built string is dropped and the general formatter writes the whole record.
void CurvePoint(RecordFile& f, float t, float z) {
  std::string rec(31, ' ');
  if (AppendExp(rec, t, 15, 4, true) && AppendExp(rec, z, 15, 4, true)) {
    rec += "\r\n";
    f.Raw(rec);
  } else {
    f.Write("(31X, 1PE15.4, 1PE15.4)", {t, z});
  }
}

namespace {

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Cuts to `width` or pads with blanks, so "2.1" with width 12 becomes "2.1" followed by 9 blanks.
std::string Fixed(std::string_view s, size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::string SoilTypeName(int32_t type) {
  static constexpr std::array<const char*, 6> kNames = {
      "  Driven Pile in Clay   ", "  Driven Pile in Sand   ", " Drilled Shaft in Clay  ",
      " Drilled Shaft in Sand  ", "Driven Pile in Clay, API", "Driven Pile in Sand, API"};
  // Types outside 1..6 give 24 blanks, the same width as the names, so the layer columns stay
  // aligned.
  if (type < 1 || type > 6) return std::string(24, ' ');
  return kNames[static_cast<size_t>(type - 1)];
}

void Report::Line(std::string_view text) {
  std::string rec(text);
  rec += "\r\n";
  f_.Raw(rec);
}

void Report::Empty(int n) {
  for (int i = 0; i < n; ++i) f_.Raw("\r\n");
}

void Report::Fmt(std::string_view format, const FValues& values) { f_.Write(format, values); }

// ---------------------------------------------------------------- header

void Report::TitleBlock(const RunContext& ctx) {
  Line("     " + kRule);
  Empty();
  // The version is padded to 12 characters, so the line has the same length whatever the version
  // text holds.
  Line(Blanks(20) + "VORNEX 2021, Version " + Fixed(ctx.version, 12));
  Empty();
  Line(Blanks(20) + "Installation : " + TrimRight(ctx.header[2]));
  Line(Blanks(20) + "Organisation : " + TrimRight(ctx.header[3]));
  Empty();
  Line(Blanks(20) + "Analysis of Load-Settlement Behaviour of Axially Loaded Piles");
  Line(Blanks(20) + "by the Load-Transfer Method (t-z and Q-w Curves)");
  Empty();
  Line(Blanks(20) + "Registered to:");
  Line(Blanks(30) + TrimRight(ctx.header[0]));
  Line(Blanks(30) + TrimRight(ctx.header[1]));
  Empty();
  Line("     " + kRule);
  Empty(2);
  Line("     This model was prepared by:");
  Line("     " + TrimRight(ctx.preparer));
  Empty(2);
}

void Report::FileLocations(const FileLocation& loc) {
  Line("     Path to file locations      : " + TrimRight(loc.folder));
  Line("     Name of input data file     : " + TrimRight(loc.data));
  Line("     Name of output file         : " + TrimRight(loc.report));
  Line("     Name of plot output file    : " + TrimRight(loc.plot));
  Empty();
}

void Report::DateTime(const std::tm& t) {
  Empty();
  Line("     " + kDashes);
  Line(Blanks(26) + "Time and Date of Analysis");
  Line("     " + kDashes);
  Empty();
  // A month outside 0..11 prints as January, which keeps the array index in range.
  const int month = (t.tm_mon >= 0 && t.tm_mon < 12) ? t.tm_mon : 0;
  // tm_year counts years from 1900, hence the offset.
  Fmt("(15X, 'Date:  ', A, ' ', I2.2, ', ', I4, 5X, 'Time:  ', I2.2, ':', I2.2, ':', I2.2)",
      {std::string(kMonths[static_cast<size_t>(month)]), int32_t{t.tm_mday},
       int32_t{t.tm_year + 1900}, int32_t{t.tm_hour}, int32_t{t.tm_min}, int32_t{t.tm_sec}});
}

// ---------------------------------------------------------------- input echo

void Report::InputHeading() {
  Line(" ");
  Fmt("(1X, A72)", {m_.title});
  Empty(3);
  Line("  AXIALLY LOADED PILE, CONSTANT OD");
  Empty();
}

void Report::LayerHeader() {
  Empty(2);
  Line(Blanks(12) + "LAYER" + Blanks(12) + "SOIL TYPE          XTOP        XBOT");
  // The English unit line has one blank fewer before its labels than the SI one.
  if (m_.English())
    Line(Blanks(12) + Blanks(5) + Blanks(12) + "                    IN.         IN.");
  else
    Line(Blanks(12) + Blanks(6) + Blanks(12) + "                    M.          M.");
}

void Report::LayerRow(const SoilLayer& layer) {
  Fmt("(10X, I5, 4X, A24, 2X, 2(1PE10.3, 2X))",
      {layer.number, SoilTypeName(layer.type), C(layer.XTOP), C(layer.XBOT)});
}

void Report::ProfileTables() {
  const SoilProfile& p = m_.profile;
  const int32_t n = p.Count();

  Empty(2);
  Line(Blanks(10) + "    XG1        GAM1");
  Line(Blanks(10) + (m_.English() ? "    IN.       LB/IN**3" : "     M        kN/M**3"));
  // XSTR serves as the XG1 column. GAM1 and every other profile array read in this method must
  // hold at least Count() entries.
  for (int32_t j = 0; j < n; ++j) Fmt("(10X, 2(1PE10.3, 2X))", {C(p.XSTR[j]), C(p.GAM1[j])});

  Empty(2);
  Line(Blanks(7) + "XSTR         C1          EE50        PHI1   " + "BLOW COUNT   UNIT SIDE    UNIT TIP");
  if (m_.English())
    Line(Blanks(7) + " IN.      LB/IN**2                   DEG.     " +
         "            LB/IN**2    LB/IN**2");
  else
    Line(Blanks(7) + "  M.       kN/M**2                   DEG.     " +
         "             kN/M**2     kN/M**2");
  for (int32_t j = 0; j < n; ++j)
    Fmt("(3X, 7(1PE10.3, 2X))", {C(p.XSTR[j]), C(p.C1[j]), C(p.EE50[j]), C(p.PHI1[j]),
                                  C(p.BLOW[j]), C(p.SIDEMAX[j]), C(p.TIPMAX[j])});

  // The ZPEAK and tres/tmax table appears only when at least one layer is of type 5 or 6.
  if (m_.apiLayerCount > 0) {
    Empty(2);
    Line(Blanks(7) + "XSTR       ZPEAK     tres/tmax");
    Line(Blanks(7) + (m_.English() ? " IN.        IN.      " : "  M.         M.      "));
    for (int32_t j = 0; j < n; ++j)
      Fmt("(3X, 7(1PE10.3, 2X))", {C(p.XSTR[j]), C(p.ZPEAK[j]), C(p.TRES[j])});
  }
}

void Report::LayerEchoEnd() {
  Empty();
  Line("  ");
}

void Report::AeTable() {
  Empty();
  Fmt("(9X, '  DEPTH', 13X, 'AE PILE')");
  Fmt("(12X, A3, 16X, A3)", {m_.labels.lengthA, m_.labels.force});
  // Each depth is paired with the AE value at the same index, so aeDepth must be at least as long
  // as aeValue.
  for (size_t j = 0; j < m_.aeValue.size(); ++j)
    Fmt("(1PE18.4, 1PE19.4)", {C(m_.aeDepth[j]), C(m_.aeValue[j])});
}

void Report::PileTable() {
  Empty(3);
  Fmt("(8X, 'PILE LENGTH', 7X, 'HEAD COORD.', 6X, 'OUTER DIAMETER', 7X, 'TOLERANCE')");
  Fmt("(12X, A3, 16X, A3, 16X, A3, 15X, A3)",
      {m_.labels.lengthA, m_.labels.lengthA, m_.labels.lengthA, m_.labels.lengthA});
  Fmt("(1PE18.4, 1PE18.4, 1PE19.4, 1PE18.4)",
      {C(m_.PLength), C(m_.HeadCoord), C(m_.OD), C(m_.Tolerance)});
}

void Report::CurveTable(const std::vector<TzCurve>& curves) {
  Empty(2);
  Fmt("(4X, 'T-Z       NO. OF    DEPTH TO    LOAD ', 'TRANSFER  PILE')");
  Fmt("(3X, 'CURVE NO.', 2X, 'POINTS', 4X, 'CURVE,', A3, 3X, 'TRANSFER,', A3, 3X, 'MOVEMENT,', "
      "A3)",
      {m_.labels.lengthA, m_.labels.stress, m_.labels.lengthB});
  Empty();
  // Each curve writes one header record, followed by one record per t value; z must be at least as
  // long as t.
  for (const TzCurve& c : curves) {
    Fmt("(2X, I5, I11, E16.4)",
        {c.number, static_cast<int32_t>(c.t.size()), C(c.depth)});
    for (size_t k = 0; k < c.t.size(); ++k) CurvePoint(f_, C(c.t[k]), C(c.z[k]));
  }
}

void Report::QwTable() {
  Empty(2);
  Fmt("(8X, 'TIP   LOAD', 8X, 'TIP MOVEMENT')");
  Fmt("(12X, A3, 15X, A3)", {m_.labels.force, m_.labels.lengthA});
  // Each Q is paired with w at the same index, so w must be at least as long as Q.
  for (size_t k = 0; k < m_.qw.Q.size(); ++k)
    Fmt("(1PE18.4, 1PE19.4)", {C(m_.qw.Q[k]), C(m_.qw.w[k])});
}

void Report::UserTzCurves() {
  f_.List();
  f_.List();
  f_.List({std::string("    USER-DEFINED T-Z CURVES")});
  CurveTable(m_.tz);
}

void Report::GeneratedTzCurves() {
  f_.List();
  f_.List();
  f_.List({std::string("    INTERNALLY GENERATED T-Z CURVES")});
  CurveTable(m_.tz);
}

void Report::UserQwCurve() {
  f_.List();
  f_.List();
  f_.List({std::string("    USER-DEFINED Q-W CURVE")});
  QwTable();
}

void Report::GeneratedQwCurve() {
  f_.List();
  f_.List();
  f_.List({std::string("    INTERNALLY GENERATED Q-W CURVE")});
  QwTable();
}

void Report::UserTipMovements() {
  Empty(3);
  Fmt("(8X, 'USER-DEFINED TIP MOVEMENTS')");
  Fmt("(12X, A3)", {m_.labels.lengthA});
  for (float w : m_.tipMoves) Fmt("(1PE18.4)", {C(w)});
}

void Report::Loads() {
  Empty(2);
  Line(Blanks(10) + "   LOADS      ");
  Line(Blanks(10) + (m_.English() ? "    LB.       " : "    KN        "));
  for (float load : m_.topLoads) Fmt("(4X, F10.3)", {C(load)});
}

void Report::SettlementHeader() {
  Empty(2);
  Line(Blanks(10) + "   SOIL SETTLEMENT PROFILE");
  Empty();
  Line(Blanks(10) + "   DEPTH     SETTLEMENT");
  Line(Blanks(10) + (m_.English() ? "    IN.         IN" : "     M           M"));
}

void Report::SettlementRow(float depth, float settlement) {
  Fmt("(10X, 2(1PE10.3, 2X))", {C(depth), C(settlement)});
}

void Report::TzFactorHeader() {
  Empty(2);
  Fmt("(10X, 'DEPTH', 20X, 't-Multiplier  ', 10X, 'z-Multiplier  ')");
  Fmt("(10X, A3)", {m_.labels.lengthA});
}

void Report::TzFactorRow(float depth, float tMult, float zMult) {
  Fmt("(7X, E10.3, 18X, E10.3, 15X, E10.3)", {C(depth), C(tMult), C(zMult)});
}

void Report::QwFactors() {
  Empty(2);
  Fmt("(10X, 'PILE TIP', 17X, 'Q-Multiplier  ', 10X, 'w-Multiplier ')");
  Fmt("(32X, 1PE10.3, 13X, 1PE10.3)", {C(m_.qFactor), C(m_.wFactor)});
}

// ---------------------------------------------------------------- results

void Report::ResultsCaption(std::string_view caption) {
  Empty(2);
  Line(Blanks(8) + std::string(caption));
  // The underline is 28 dashes whatever the caption's length.
  Line(Blanks(8) + kUnderline);
  Empty();
}

// Caption and column heads of the head-load tables (tip movements and applied loads).
void Report::LoadTableHeading(std::string_view caption) {
  ResultsCaption(caption);
  Empty();
  Fmt("(8X, 'TOP  LOAD     TOP MOVEMENT     TIP MOVEMENT', 5X, 'TIP  LOAD')");
  Fmt("(11X, A3, 13X, A3, 14X, A3, 12X, A3)",
      {m_.labels.force, m_.labels.lengthA, m_.labels.lengthA, m_.labels.force});
}

void Report::ResultsHeading() {
  f_.List();
  f_.List();
  Fmt("(1X, A72)", {m_.title});
  ResultsCaption("RESULTS DUE TO TIP MOVEMENTS");
}

void Report::TipMovementDistribution(const PileResponse& r) {
  const UnitLabels& u = m_.labels;
  Line(" ");
  // Without a settlement profile only the applied tip movement and tip load are shown. With one,
  // the soil settlement and net movement at the tip are added.
  if (!m_.HasSettlement()) {
    Empty(2);
    Fmt("(8X, 'APPLIED TIP MOVEMENT', 8X, 'TIP   LOAD')");
    Fmt("(17X, A3, 20X, A3)", {u.lengthA, u.force});
    Fmt("(1PE23.4, 1PE23.4)", {C(r.tipMove), C(r.tipLoad)});
  } else {
    Empty();
    Fmt("(8X, 'USER DEFINED', 8X, '   SOIL     ', 8X, '     NET    ', 8X, '    TIP     ')");
    Fmt("(8X, 'TIP MOVEMENT', 8X, ' SETTLEMENT ', 8X, 'TIP MOVEMENT', 8X, '    LOAD    ')");
    Fmt("(14X, A3, 17X, A3, 17X, A3, 17X, A3)", {u.lengthA, u.lengthA, u.lengthA, u.force});
    Fmt("(4(1PE20.4))", {C(r.tipMove), C(r.settleTip), C(r.netTipMove), C(r.tipLoad)});
  }

  Empty(3);
  Fmt("(1X, 'DEPTH     LOAD', 7X, 'LOAD', 6X, 'TOTAL', 6X, 'AVG', 6X, 'DEFORM', 5X, "
      "'TOTAL     AVG')");
  Fmt("(9X, 'TRANSFER     INCR', 6X, 'LOAD', 7X, 'LOAD', 5X, 'OF INCR    MVMNT     MVMNT')");
  Fmt("(2X, A3, 5X, A3, 10X, A3, 7X, A3, 8X, A3, 6X, A3, 8X, A3, 7X, A3)",
      {u.lengthA, u.stress, u.force, u.force, u.force, u.lengthA, u.lengthA, u.lengthA});

  // In an uplift case loads, transfers and shortenings are printed with reversed sign.
  const float sign = r.uplift ? -1.0f : 1.0f;
  // Each increment writes a node record at its lower end, then its mid-point row; the head node
  // closes the table, so NINC increments give 2·NINC+1 records.
  for (const IncrementResult& inc : r.increments) {
    // NodeRecord fills and writes `line_` before this row rebuilds it, so the shared buffer causes
    // no overlap.
    NodeRecord(inc.coordLow, sign * inc.loadLow, r.TotalMove(inc.moveLow));
    const float coord = C(inc.coordMid), t = C(sign * inc.t), F = C(sign * inc.F);
    const float mean = C(sign * inc.meanLoad), shortening = C(sign * inc.shortening);
    const float move = C(r.TotalMove(inc.moveMid));
    // The general formatter is slow for the thousands of rows of a large run.
    std::string& rec = line_;
    rec.assign(1, ' ');
    // The comma operators append each separator just before the next field; the chain stops at the
    // first append that returns false, and the formatter then writes the whole row with the same
    // column layout.
    if (AppendFixed(rec, coord, 6, 1) && (rec += ' ', AppendExp(rec, t, 10, 3, true)) &&
        (rec += ' ', AppendExp(rec, F, 10, 3, true)) &&
        (rec.append(10, ' '), AppendExp(rec, mean, 10, 3, true)) &&
        (rec += ' ', AppendExp(rec, shortening, 10, 3, true)) &&
        (rec.append(10, ' '), AppendExp(rec, move, 10, 3, true))) {
      rec += "\r\n";
      f_.Raw(rec);
    } else {
      Fmt("(1X, F6.1, 1X, 1PE10.3, 1X, 1PE10.3, 10X, 1PE10.3, 1X, 1PE10.3, 10X, 1PE10.3)",
          {coord, t, F, mean, shortening, move});
    }
  }
  // The head node lies at HeadCoord, above the last increment.
  NodeRecord(m_.HeadCoord, sign * r.headLoad, r.TotalMove(r.headMove));
}

void Report::NodeRecord(float coord, float load, float move) {
  // Callers pass products such as sign times load, which can be negative zero.
  coord = C(coord);
  load = C(load);
  move = C(move);
  std::string& rec = line_;
  rec.assign(1, ' ');
  // The 22 blanks match 8X plus 14X of the fallback format, so both paths place the load and
  // movement in the same columns.
  if (AppendFixed(rec, coord, 6, 1) && (rec.append(22, ' '), AppendExp(rec, load, 10, 3, true)) &&
      (rec.append(21, ' '), AppendExp(rec, move, 10, 3, true))) {
    rec += "\r\n";
    f_.Raw(rec);
  } else {
    Fmt("(1X, F6.1, 8X, 14X, 1PE10.3, 21X, 1PE10.3)", {coord, load, move});
  }
}

void Report::Summary(const std::vector<TipMoveResult>& results) {
  Line(" ");
  Fmt("(1X, A72)", {m_.title});
  LoadTableHeading("RESULTS DUE TO TIP MOVEMENTS");
  // Writes one row per tip-movement result, in the order given.
  for (const TipMoveResult& k : results)
    Fmt("(1PE17.4, 3(1PE16.4))", {C(k.headLoad), C(k.headMove), C(k.tipMove), C(k.tipLoad)});
}

void Report::AppliedLoadsHeading() {
  Line("1");
  Fmt("(8X, A72)", {m_.title});
  LoadTableHeading("RESULTS DUE TO APPLIED LOADS");
}

void Report::AppliedLoadRow(const LoadResult& r) {
  // A load that did not converge prints only its value and a message, with no movements.
  if (r.converged)
    Fmt("(1PE17.4, 3(1PE16.4))", {C(r.load), C(r.headMove), C(r.tipMove), C(r.tipLoad)});
  else
    Fmt("(1PE17.4, 5X, 'NOT ABLE TO GET CONVERGENCE')", {C(r.load)});
}

// ---------------------------------------------------------------- failures

void Report::ProfileExtent() {
  const int32_t n = m_.profile.Count();
  // With an empty profile both the count and the depth written are zero.
  const float deepest = n > 0 ? m_.profile.XSTR[static_cast<size_t>(n - 1)] : 0.0f;
  f_.List({n, C(deepest)});
}

void Report::Warning(int32_t status, float depth) {
  // Statuses 5, 6 and 8, and any other value, use the strength-curve ending; only 4 and 7 pick
  // their own.
  const char* ending = "THE INPUT STRENGTH CURVE";
  if (status == kStatusUnitWeightBeyondProfile) ending = "THE INPUT CURVE FOR UNIT WEIGHT";
  if (status == kStatusMaxTransferBeyondProfile) ending = "THE INPUT MAX. LOAD TRANSFER";
  Empty();
  Line(Blanks(29) + "**** WARNING ****");
  // The slash in the format ends the first record, so the ending text falls on a second record.
  Fmt("(5X, 'THE VALUE OF X =', E9.2, 'IS BEYOND THE EXTENT OF', /, 5X, A)",
      {C(depth), std::string(ending)});
}

void Report::InputError(const std::string& message) {
  Empty();
  Line(Blanks(29) + "**** INPUT ERROR ****");
  Line("     " + message);
  Line("     THE RUN WAS STOPPED; NO RESULTS WERE COMPUTED.");
}

}  // namespace vx::engine
