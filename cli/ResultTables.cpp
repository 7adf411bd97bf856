/*
 * Turns a PlotSummary read from a plot data file into the text that `vornex run` and `vornex
 * results` print. Each formatter first picks a Units record from the unit code and scales every
 * plot-file value through Printed. It then lays out the same two tables, imposed tip movements and
 * applied head loads, as fixed-width columns, CSV lines or a JSON object. The plain and JSON forms
 * also give the head load at 10 % of the diameter through HeadLoadAtMovement. Num rounds values
 * for people, Exact keeps full precision for programs, and FormatAll joins several projects in one
 * format.
 */
#include "cli/ResultTables.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vx::cli {
namespace {

// Printed labels and conversion factors for one unit system; every printed force or movement is a
// plot-file value multiplied by one of the two factors.
struct Units {
  const char* name;
  const char* force;   // unit of forces as printed
  const char* length;  // unit of movements as printed
  const char* forceWords;
  const char* lengthWords;
  double forceFactor;  // plot-file force -> printed force
  double lengthFactor; // plot-file length -> printed length
};

// The plot data file holds pounds and inches (English) or kN and metres (SI).
Units UnitsOf(int units) {
  // Any code other than 1 falls to SI. Example: 2500 lb prints as 2.5 kips, and an SI movement of
  // 0.012 m prints as 12 mm.
  if (units == 1) return {"English", "kips", "in", "kips", "inches", 1e-3, 1.0};
  return {"SI", "kN", "mm", "kilonewtons", "millimetres", 1.0, 1e3};
}

// A number with about five significant digits, fixed notation for ordinary magnitudes.
std::string Num(double v) {
  if (!std::isfinite(v)) return "nan";
  char buf[64];
  const double a = std::fabs(v);
  std::to_chars_result r;
  // Magnitudes from 1e9 up or below 1e-5 switch to scientific notation with four decimals, so 1e-6
  // prints as "1.0000e-06"; zero stays in fixed notation.
  if (a != 0 && (a >= 1e9 || a < 1e-5)) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 4);
  } else {
    // The decimals make up about five significant digits. 123.456 has 3 digits before the point,
    // so it gets 2 decimals and prints "123.46". 0.0123 gives floor(log10) = -2, so digitsBefore
    // is -1, it gets 6 decimals and prints "0.012300". 12345678 gets 0 decimals. Zero counts as
    // one digit and gets 4 decimals.
    const int digitsBefore = a == 0 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    const int decimals = std::max(0, std::min(7, 5 - digitsBefore));
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  }
  std::string s(buf, static_cast<size_t>(r.ptr - buf));
  // Negative zero would print as "-0.0000"; text made only of '-', '0' and '.' loses its sign, so
  // it reads "0.0000".
  if (s == "-0" || s.find_first_not_of("-0.") == std::string::npos) s = s[0] == '-' ? s.substr(1) : s;
  return s;
}

// Shortest round-trip form for machine-readable output.
std::string Exact(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[64];
  // to_chars without a format gives the shortest text that reads back to the same double, so 0.1
  // stays "0.1" and does not print as a long decimal tail.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, static_cast<size_t>(r.ptr - buf));
}

// Longer text is kept whole and pushes the following columns to the right.
std::string Right(const std::string& s, size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; }

std::string CsvField(const std::string& s) {
  // A field is quoted only when it holds a comma, quote, CR or LF; inner quotes are doubled, so
  // a"b becomes "a""b".
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string JsonString(const std::string& s) {
  std::string q = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': q += "\\\""; break;
      case '\\': q += "\\\\"; break;
      case '\n': q += "\\n"; break;
      case '\r': q += "\\r"; break;
      case '\t': q += "\\t"; break;
      default:
        if (c < 0x20) {
          char b[8];
          std::snprintf(b, sizeof b, "\\u%04x", c);
          q += b;
        } else {
          q += static_cast<char>(c);
        }
    }
  }
  return q + "\"";
}

struct Row {
  double headLoad, headMove, tipMove, tipLoad;
};

// Forces use forceFactor and movements use lengthFactor, in the column order of the tables.
Row Printed(const HeadResult& h, const Units& u) {
  return {h.headLoad * u.forceFactor, h.headMove * u.lengthFactor, h.tipMove * u.lengthFactor,
          h.tipLoad * u.forceFactor};
}

// The capacity criterion. A 24 in pile gives 2.4 in, and a 0.6 m pile gives 0.06 m, which prints
// as 60 mm.
constexpr double kCapacityFraction = 0.1;

}  // namespace

std::optional<double> HeadLoadAtMovement(const PlotSummary& s, double movement) {
  // Zero, negative and NaN movements give nothing, since the comparison is false for each of them.
  if (!(movement > 0)) return std::nullopt;
  double prevMove = 0, prevLoad = 0;
  for (const HeadResult& h : s.tipMovements) {
    // The sign is dropped, so uplift rows are compared by magnitude; the load keeps its sign and
    // stays in plot-file units.
    const double move = std::fabs(h.headMove);
    if (move >= movement) {
      if (move == prevMove) return h.headLoad;
      // Example: from the start point (0, 0), a first row at 0.5 in and 100 kips with a criterion
      // of 0.3 in gives t = 0.6 and 60 kips. The equal-movement case above returns the row's load
      // instead of dividing by zero.
      const double t = (movement - prevMove) / (move - prevMove);
      return prevLoad + t * (h.headLoad - prevLoad);
    }
    // The previous point only moves forward on a larger movement, so a row that steps back never
    // becomes the start of a segment.
    if (move > prevMove) {
      prevMove = move;
      prevLoad = h.headLoad;
    }
  }
  return std::nullopt;
}

std::string FormatPlain(const TProjectResults& r) {
  const Units u = UnitsOf(r.summary.units);
  constexpr size_t w = 15;
  std::string out;
  if (!r.title.empty()) out += "Project: " + r.title + "\n";
  out += std::string("Units: ") + u.name + " (forces in " + u.forceWords + ", movements in " + u.lengthWords + ")\n";
  out += "Sign convention: compression and settlement positive, uplift negative.\n";
  const std::string head = Right("Head load", w) + Right("Head movement", w) + Right("Tip movement", w) +
                           Right("Tip load", w);
  const std::string unitsLine = Right(std::string("(") + u.force + ")", w) + Right(std::string("(") + u.length + ")", w) +
                                Right(std::string("(") + u.length + ")", w) + Right(std::string("(") + u.force + ")", w);
  // The tip-movement table and the capacity line need a complete summary; the applied-load table
  // below depends only on hasLoads.
  if (r.summary.ok) {
    out += "\nLoad-settlement results for imposed tip movements\n" + head + "\n" + unitsLine + "\n";
    for (const HeadResult& h : r.summary.tipMovements) {
      const Row p = Printed(h, u);
      out += Right(Num(p.headLoad), w) + Right(Num(p.headMove), w) + Right(Num(p.tipMove), w) +
             Right(Num(p.tipLoad), w) + "\n";
    }
    // Diameter in the plot file's length unit (in or m), as the head movements.
    const double criterion = kCapacityFraction * r.diameter;
    // RunProject searches the plain table for the start of this sentence to build its summary
    // line, so the two must keep the same wording.
    out += "\nHead load at a head movement of 10 % of the pile diameter";
    if (r.diameter > 0) {
      // Only the display is converted; HeadLoadAtMovement works in plot-file units, and its load
      // is scaled afterwards.
      out += " (" + Num(criterion * u.lengthFactor) + " " + u.length + "): ";
      const auto load = HeadLoadAtMovement(r.summary, criterion);
      out += load ? Num(*load * u.forceFactor) + " " + u.force : std::string("not reached");
    } else {
      out += ": not available (the project gives no pile diameter)";
    }
    out += "\n";
  }
  if (r.summary.hasLoads) {
    out += "\nResults for applied head loads\n" + head + "\n" + unitsLine + "\n";
    for (const LoadResult& l : r.summary.loads) {
      const Row p = Printed(l.values, u);
      out += Right(Num(p.headLoad), w);
      if (l.converged) {
        out += Right(Num(p.headMove), w) + Right(Num(p.tipMove), w) + Right(Num(p.tipLoad), w);
      } else {
        // A row that did not converge keeps its head load and replaces the other three columns
        // with this note.
        out += "     not able to get convergence";
      }
      out += "\n";
    }
  }
  return out;
}

std::string CsvHeader(int units) {
  const Units u = UnitsOf(units);
  const std::string f = u.force, l = u.length;
  // The column names carry the printed units, such as head_load_kips or tip_movement_mm, so the
  // header differs between unit systems.
  return "project,title,units,table,head_load_" + f + ",head_movement_" + l + ",tip_movement_" + l + ",tip_load_" + f +
         ",converged\n";
}

std::string FormatCsvRows(const TProjectResults& r) {
  const Units u = UnitsOf(r.summary.units);
  // Every line starts with the project path, title and unit system, so lines from several projects
  // can share one file.
  const std::string lead = CsvField(r.projectPath) + "," + CsvField(r.title) + "," + u.name + ",";
  std::string out;
  if (r.summary.ok) {
    for (const HeadResult& h : r.summary.tipMovements) {
      const Row p = Printed(h, u);
      // Tip-movement rows leave the converged column empty.
      out += lead + "tip_movement," + Exact(p.headLoad) + "," + Exact(p.headMove) + "," + Exact(p.tipMove) + "," +
             Exact(p.tipLoad) + ",\n";
    }
  }
  if (r.summary.hasLoads) {
    for (const LoadResult& l : r.summary.loads) {
      const Row p = Printed(l.values, u);
      if (l.converged) {
        out += lead + "applied_load," + Exact(p.headLoad) + "," + Exact(p.headMove) + "," + Exact(p.tipMove) + "," +
               Exact(p.tipLoad) + ",1\n";
      } else {
        // An applied load that did not converge keeps only its head load, then three empty fields
        // and 0.
        out += lead + "applied_load," + Exact(p.headLoad) + ",,,,0\n";
      }
    }
  }
  return out;
}

std::string FormatJson(const TProjectResults& r) {
  const Units u = UnitsOf(r.summary.units);
  const std::string f = u.force, l = u.length;
  std::string out = "{\n";
  out += "  \"project\": " + JsonString(r.projectPath) + ",\n";
  out += "  \"title\": " + JsonString(r.title) + ",\n";
  out += "  \"status\": " + std::to_string(r.status) + ",\n";
  out += std::string("  \"units\": {\"system\": \"") + u.name + "\", \"force\": \"" + f + "\", \"length\": \"" + l +
         "\"},\n";
  out += "  \"sign_convention\": \"compression and settlement positive, uplift negative\",\n";
  out += "  \"capacity_at_10_percent_diameter\": ";
  const double criterion = kCapacityFraction * r.diameter;
  // The capacity is looked up only for complete results and a known diameter; otherwise load is
  // empty, and the entry below reports reached as false.
  const auto load = r.summary.ok && r.diameter > 0 ? HeadLoadAtMovement(r.summary, criterion) : std::nullopt;
  if (r.diameter > 0) {
    out += "{\"head_movement_" + l + "\": " + Exact(criterion * u.lengthFactor) + ", \"head_load_" + f +
           "\": " + (load ? Exact(*load * u.forceFactor) : std::string("null")) + ", \"reached\": " +
           (load ? "true" : "false") + "},\n";
  } else {
    // Without a diameter the whole capacity entry is null.
    out += "null,\n";
  }
  const std::string cols = "[\"head_load_" + f + "\", \"head_movement_" + l + "\", \"tip_movement_" + l +
                           "\", \"tip_load_" + f + "\"";
  out += "  \"load_settlement\": {\"columns\": " + cols + "], \"rows\": [";
  // first chooses between a line feed and a comma before each row; an empty table closes as "[]"
  // on the same line.
  bool first = true;
  if (r.summary.ok) {
    for (const HeadResult& h : r.summary.tipMovements) {
      const Row p = Printed(h, u);
      out += std::string(first ? "\n" : ",\n") + "    [" + Exact(p.headLoad) + ", " + Exact(p.headMove) + ", " +
             Exact(p.tipMove) + ", " + Exact(p.tipLoad) + "]";
      first = false;
    }
  }
  out += first ? "]},\n" : "\n  ]},\n";
  out += "  \"applied_loads\": ";
  if (!r.summary.hasLoads) {
    out += "null\n";
  } else {
    // cols was left without its closing bracket so that this table can add the "converged" column.
    out += "{\"columns\": " + cols + ", \"converged\"], \"rows\": [";
    first = true;
    for (const LoadResult& lr : r.summary.loads) {
      const Row p = Printed(lr.values, u);
      out += std::string(first ? "\n" : ",\n") + "    [" + Exact(p.headLoad) + ", ";
      if (lr.converged) {
        out += Exact(p.headMove) + ", " + Exact(p.tipMove) + ", " + Exact(p.tipLoad) + ", true]";
      } else {
        out += "null, null, null, false]";
      }
      first = false;
    }
    out += first ? "]}\n" : "\n  ]}\n";
  }
  out += "}";
  return out;
}

std::string FormatAll(const std::vector<TProjectResults>& all, TResultFormat format) {
  std::string out;
  switch (format) {
    case TResultFormat::Plain:
      // Plain tables of several projects are separated by one blank line.
      for (size_t i = 0; i < all.size(); ++i) out += (i ? "\n" : "") + FormatPlain(all[i]);
      return out;
    case TResultFormat::Csv: {
      int lastUnits = 0;
      for (const TProjectResults& r : all) {
        // A header goes before the first project and again whenever the unit code differs from the
        // previous project's, so consecutive projects in the same units share one header.
        // lastUnits starts at 0, which is neither English (1) nor SI (2).
        if (r.summary.units != lastUnits) out += CsvHeader(r.summary.units);
        lastUnits = r.summary.units;
        out += FormatCsvRows(r);
      }
      return out;
    }
    case TResultFormat::Json:
      // One project gives a bare object and several give an array, each followed by a line feed.
      if (all.size() == 1) return FormatJson(all[0]) + "\n";
      out = "[\n";
      for (size_t i = 0; i < all.size(); ++i) out += (i ? ",\n" : "") + FormatJson(all[i]);
      return out + "\n]\n";
  }
  return out;
}

}  // namespace vx::cli
