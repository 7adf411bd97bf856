#include "engine/PlotFile.h"

#include <algorithm>

#include "engine/FastFields.h"
#include "engine/Report.h"

namespace vx::engine {
namespace {

float C(float x) { return x + 0.0f; }  // no negative zeros in the file

// Three values at 1X, 3X, 3X (block 3: 1PE10.3) or 3X, 3X, 3X (block 5: E10.3). The general
// formatter is slow for the thousands of rows of a large run, so the fields are built directly.
void Row(RecordFile& f, std::string& rec, bool blockFive, float a, float b, float c) {
  const bool oneP = !blockFive;
  rec.assign(blockFive ? 3 : 1, ' ');
  if (AppendExp(rec, a, 10, 3, oneP) && (rec.append(3, ' '), AppendExp(rec, b, 10, 3, oneP)) &&
      (rec.append(3, ' '), AppendExp(rec, c, 10, 3, oneP))) {
    rec += "\r\n";
    f.Raw(rec);
  } else if (blockFive) {
    f.Write("(3X, E10.3, 3X, E10.3, 3X, E10.3)", {a, b, c});
  } else {
    f.Write("(1X, 1PE10.3, 3X, 1PE10.3, 3X, 1PE10.3)", {a, b, c});
  }
}

}  // namespace

void PlotFile::TzCurves(int32_t count) {
  count = std::clamp(count, 0, static_cast<int32_t>(m_.tz.size()));
  f_.List({count});
  for (int32_t i = 0; i < count; ++i) {
    const TzCurve& c = m_.tz[static_cast<size_t>(i)];
    f_.Write("(2X, I5, I11, E16.4)", {c.number, static_cast<int32_t>(c.t.size()), C(c.depth)});
    for (size_t k = 0; k < c.t.size(); ++k)
CurvePoint(f_, C(c.t[k]), C(c.z[k]));
  }
}

void PlotFile::QwCurve() {
  const auto n = static_cast<int32_t>(m_.qw.Q.size());
  f_.List({n});
  // A generated curve without points leaves one empty record; a user curve leaves nothing.
  if (n == 0 && m_.METHODQW != 2) f_.Raw("\r\n");
  for (int32_t k = 0; k < n; ++k)
    f_.Write("(1PE18.4, 1PE19.4)", {C(m_.qw.Q[static_cast<size_t>(k)]),
                                    C(m_.qw.w[static_cast<size_t>(k)])});
}

void PlotFile::DistributionHeader(int32_t count) { f_.List({count, m_.NINC, m_.units}); }

void PlotFile::DistributionRows(const PileResponse& r) {
  const float sign = r.uplift ? -1.0f : 1.0f;
  for (const IncrementResult& inc : r.increments)
    Row(f_, line_, false, C(inc.coordMid), C(sign * inc.meanLoad), C(r.TotalMove(inc.moveMid)));
}

void PlotFile::HeadRow(const TipMoveResult& k) {
  f_.Write("(1PE17.4, 3(1PE16.4))", {C(k.headLoad), C(k.headMove), C(k.tipMove), C(k.tipLoad)});
}

void PlotFile::AppliedHeader() { f_.List({m_.Ntopload, m_.NINC, m_.units}); }

void PlotFile::AppliedLoad(const LoadResult& r) {
  f_.Write("(I5)", {int32_t{r.converged ? 1 : 0}});
  if (r.converged)
    f_.Write("(1PE17.4, 3(1PE16.4))", {C(r.load), C(r.headMove), C(r.tipMove), C(r.tipLoad)});
  else
    f_.Write("(1PE17.4, 3(1PE16.4))", {C(r.load), 0.0f, 0.0f, 0.0f});
  const PileResponse& p = r.last;
  const float sign = p.uplift ? -1.0f : 1.0f;
  for (const IncrementResult& inc : p.increments)
    Row(f_, line_, true, C(inc.coordMid), C(sign * inc.meanLoad), C(p.TotalMove(inc.moveMid)));
}

}  // namespace vx::engine
