/*
 * Turns a plot data file's number stream into load-settlement results and prints them as tables.
 * ReadPlotSummary reads the file's bytes whole and hands them to ParsePlotSummary. The parser
 * skips the t-z curves, the Q-w curve and the distributions by counting their numbers. It keeps
 * only the head results of block 4 and, when numbers remain, the applied loads of block 5. A read
 * failure stops the block in progress and records the block's name in `error`. ok covers blocks 1
 * to 4 and hasLoads block 5, so ok can hold while hasLoads is false. FormatSummary prints both
 * into fixed-width tables.
 */
#include "cli/PlotSummary.h"

#include "app/PlotNumberStream.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

namespace vx::cli {
namespace {

std::string Number(double v) {
  char buf[64];
  // Scientific notation with four digits after the point, then an upper-case exponent letter; for
  // example, 1234.5 becomes "1.2345E+03".
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 4);
  std::string s(buf, static_cast<size_t>(r.ptr - buf));
  for (char& c : s) c = c == 'e' ? 'E' : c;
  return s;
}

// Pads on the left to width w. A longer string is returned whole, which shifts the columns after
// it.
std::string Right(const std::string& s, size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; }

}  // namespace

PlotSummary ParsePlotSummary(const std::string& text) {
  PlotSummary out;
  PlotNumberStream in(text);
  const char* where = "the t-z curves";
  // Says which block broke off, and why when it is not simply the end of the file.
  auto fail = [&](const PlotReadError& e) {
    std::string why = e.what();
    for (char& c : why) c = c == '\r' ? ' ' : c;
    // With nothing left to read, the message names only the block where the file ends. Otherwise
    // it is the reader's message, with CR turned into blanks, followed by the block's name.
    out.error = in.Remaining() == 0 ? std::string("the file ends in ") + where : why + " (" + where + ")";
  };
  auto head = [&](HeadResult& r) {
    r.headLoad = static_cast<double>(in.ReadFloat());
    r.headMove = static_cast<double>(in.ReadFloat());
    r.tipMove = static_cast<double>(in.ReadFloat());
    r.tipLoad = static_cast<double>(in.ReadFloat());
  };
  try {
    const int curves = in.ReadCount("t-z curve count", 3);
    for (int i = 0; i < curves; ++i) {
      in.Skip(1);  // curve number
      const int points = in.ReadCount("t-z point count", 2);
      // Each t-z curve holds its number, a point count, a depth and two numbers per point.
      in.Skip(1 + 2 * static_cast<size_t>(points));  // depth, points
    }
    where = "the Q-w curve";
    in.Skip(2 * static_cast<size_t>(in.ReadCount("Q-w point count", 2)));
    where = "the distributions";
    const int count = in.ReadCount("tip-movement count", 0);
    out.NINC = in.ReadCount("increment count", 0);
    out.units = in.ReadInteger();
    // The sizes are cast before multiplying. For example, 4 tip movements and 10 increments skip
    // 120 numbers.
    in.Skip(static_cast<size_t>(count) * static_cast<size_t>(out.NINC) * 3);
    where = "the head load against movement";
    for (int k = 0; k < count; ++k) head(out.tipMovements.emplace_back());
    out.ok = true;
  } catch (const PlotReadError& e) {
    fail(e);
    return out;
  }
  // Block 5, present only with applied head loads.
  if (in.Remaining() == 0) return out;
  where = "the applied loads";
  // A failure here empties `loads` and leaves hasLoads false, but keeps block 4 and ok.
  try {
    const int loads = in.ReadCount("applied-load count", 5);
    // NINC and the units are taken from block 3, so these two numbers are skipped.
    in.Skip(2);  // increment count, units
    for (int j = 0; j < loads; ++j) {
      LoadResult& r = out.loads.emplace_back();
      // A load counts as converged only when its flag is exactly 1.
      r.converged = in.ReadInteger() == 1;
      head(r.values);
      // Each load is followed by three numbers per increment; for example, NINC 10 skips 30.
      in.Skip(static_cast<size_t>(out.NINC) * 3);
    }
    out.hasLoads = true;
  } catch (const PlotReadError& e) {
    out.loads.clear();
    fail(e);
  }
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
  // Units 1 mean English, and any other value means SI.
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
        // A load that did not converge shows its head load, then this text in place of the other
        // three columns.
        out += "     not able to get convergence";
      }
      out += "\n";
    }
  }
  return out;
}

}  // namespace vx::cli
