#include "cli/PlotSummary.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

namespace vx::cli {
namespace {

// Hands out the numbers of the file one by one.
class Numbers {
 public:
  explicit Numbers(const std::string& text) : s_(text) {}

  bool Next(double& v) {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\r' || s_[p_] == '\n')) ++p_;
    if (p_ >= s_.size()) return false;
    size_t e = p_;
    while (e < s_.size() && !(s_[e] == ' ' || s_[e] == '\t' || s_[e] == '\r' || s_[e] == '\n')) ++e;
    const char* b = s_.data() + p_;
    const char* end = s_.data() + e;
    if (*b == '+') ++b;
    const auto r = std::from_chars(b, end, v);
    bad_ = r.ec != std::errc() || r.ptr != end || !std::isfinite(v);
    if (bad_) word_ = s_.substr(p_, e - p_);
    p_ = e;
    return !bad_;
  }
  bool Count(long& n, long limit) {
    double v = 0;
    if (!Next(v) || v != std::floor(v) || v < 0 || v > limit) return false;
    n = static_cast<long>(v);
    return true;
  }
  bool Skip(long n) {
    double v = 0;
    for (long i = 0; i < n; ++i)
      if (!Next(v)) return false;
    return true;
  }
  bool Bad() const { return bad_; }
  const std::string& Word() const { return word_; }

 private:
  const std::string& s_;
  size_t p_ = 0;
  bool bad_ = false;
  std::string word_;
};

constexpr long kMaxCount = 1000000;

std::string Number(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 4);
  std::string s(buf, static_cast<size_t>(r.ptr - buf));
  for (char& c : s) c = c == 'e' ? 'E' : c;
  return s;
}

std::string Right(const std::string& s, size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; }

}  // namespace

PlotSummary ParsePlotSummary(const std::string& text) {
  PlotSummary out;
  Numbers in(text);
  auto fail = [&](const std::string& where) {
    out.error = in.Bad() ? "\"" + in.Word() + "\" is not a number (" + where + ")" : "the file ends in " + where;
    return out;
  };
  long n = 0, m = 0;
  if (!in.Count(n, kMaxCount)) return fail("the t-z curves");
  for (long i = 0; i < n; ++i) {
    double number = 0, depth = 0;
    if (!in.Next(number) || !in.Count(m, kMaxCount) || !in.Next(depth) || !in.Skip(2 * m))
      return fail("the t-z curves");
  }
  if (!in.Count(n, kMaxCount) || !in.Skip(2 * n)) return fail("the Q-w curve");
  long count = 0, ninc = 0, units = 0;
  if (!in.Count(count, kMaxCount) || !in.Count(ninc, kMaxCount)) return fail("the distributions");
  double u = 0;
  if (!in.Next(u)) return fail("the distributions");
  units = static_cast<long>(u);
  if (!in.Skip(count * ninc * 3)) return fail("the distributions");
  out.units = static_cast<int>(units);
  out.NINC = static_cast<int>(ninc);
  for (long k = 0; k < count; ++k) {
    HeadResult r;
    if (!in.Next(r.headLoad) || !in.Next(r.headMove) || !in.Next(r.tipMove) || !in.Next(r.tipLoad))
      return fail("the head load against movement");
    out.tipMovements.push_back(r);
  }
  out.ok = true;
  // Block 5, present only with applied head loads.
  long loads = 0;
  double dummy = 0;
  if (!in.Count(loads, kMaxCount)) {
    if (in.Bad()) out.error = "\"" + in.Word() + "\" is not a number (the applied loads)";
    return out;
  }
  if (!in.Next(dummy) || !in.Next(dummy)) {
    out.error = "the file ends in the applied loads";
    return out;
  }
  for (long j = 0; j < loads; ++j) {
    LoadResult r;
    double flag = 0;
    if (!in.Next(flag) || !in.Next(r.values.headLoad) || !in.Next(r.values.headMove) || !in.Next(r.values.tipMove) ||
        !in.Next(r.values.tipLoad) || !in.Skip(ninc * 3)) {
      out.error = "the file ends in the applied loads";
      return out;
    }
    r.converged = flag == 1;
    out.loads.push_back(r);
  }
  out.hasLoads = true;
  return out;
}

PlotSummary ReadPlotSummary(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    PlotSummary s;
    s.error = "the plot data file cannot be read";
    return s;
  }
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return ParsePlotSummary(text);
}

std::string FormatSummary(const PlotSummary& s) {
  const bool english = s.units == 1;
  const std::string force = english ? "(lb)" : "(kN)";
  const std::string length = english ? "(in)" : "(m)";
  constexpr size_t w = 16;
  const std::string head = Right("Head load", w) + Right("Head movement", w) + Right("Tip movement", w) +
                           Right("Tip load", w) + "\n" + Right(force, w) + Right(length, w) + Right(length, w) +
                           Right(force, w) + "\n";
  std::string out;
  if (s.ok) {
    out += "Load-settlement results for imposed tip movements (" + std::string(english ? "English" : "SI") +
           " units)\n" + head;
    for (const HeadResult& r : s.tipMovements)
      out += Right(Number(r.headLoad), w) + Right(Number(r.headMove), w) + Right(Number(r.tipMove), w) +
             Right(Number(r.tipLoad), w) + "\n";
  }
  if (s.hasLoads) {
    out += "\nResults for applied head loads\n" + head;
    for (const LoadResult& r : s.loads) {
      out += Right(Number(r.values.headLoad), w);
      if (r.converged) {
        out += Right(Number(r.values.headMove), w) + Right(Number(r.values.tipMove), w) +
               Right(Number(r.values.tipLoad), w);
      } else {
        out += "     not able to get convergence";
      }
      out += "\n";
    }
  }
  return out;
}

}  // namespace vx::cli
