/*
 * Reads a project file without a window and checks it as a run needs. CheckProjectBeforeRun reads
 * the file, then applies app::CheckData, then the input limits, then CheckTable on each table the
 * project's switches hand to the engine. It stops at the first problem. Read turns an exception or
 * a non-empty ReadError into a problem text. Information messages raised while reading are
 * collected in TReadProject. ReadProjectFacts only reads the file and takes its title, units, OD
 * and load method. Every message returned passes through ForTerminal, so CR and CR LF line ends
 * become LF.
 */
#include "cli/ProjectCheck.h"

#include <cmath>
#include <exception>
#include <functional>

#include "app/DataChecks.h"
#include "app/InputLimits.h"
#include "project/DataUnit.h"
#include "project/HeadlessHost.h"
#include "project/TProjectTables.h"
#include "tables/ColumnTypes.h"
#include "tables/Table.h"
#include "tables/TableChart.h"

namespace vx::cli {
namespace {

using tables::TGridTableBase;

template <class F>
bool IntLimitsOf(const tables::TGridTableT<F>& table, int col, int& lo, int& hi) {
  // When the column is not an integer column the cast fails, false is returned, and the caller
  // skips the range check.
  const auto* c = dynamic_cast<const tables::TIntColumnT<F>*>(table.GetColumn(col));
  if (!c) return false;
  lo = c->Minimum();
  hi = c->Maximum();
  return true;
}

bool IntLimits(const TGridTableBase& table, int col, int& lo, int& hi) {
  // IsChart chooses the template instance. The static_cast depends on IsChart matching the table's
  // real type.
  if (table.IsChart()) return IntLimitsOf(static_cast<const tables::TGridTableChart&>(table), col, lo, hi);
  return IntLimitsOf(static_cast<const tables::TGridTable&>(table), col, lo, hi);
}

QString TableLabel(const TGridTableBase& t, const QString& path) {
  const QString caption = t.Caption().isEmpty() ? t.Name() : t.Caption();
  // Uses the caption, or the name when the caption is empty. A given path replaces the whole
  // label; nested tables get their parent cell's path this way.
  return path.isEmpty() ? QStringLiteral("table \"%1\"").arg(caption) : path;
}

// The first value of `table` (and its nested tables) that the table editor would refuse: an
// integer or choice outside its column's limits, a value that is not a finite number, or more
// rows than the table allows. Empty when all are acceptable.
QString CheckTable(const TGridTableBase& table, const QString& where) {
  const QString label = TableLabel(table, where);
  // The row count is checked before any cell.
  if (table.RowCount() > table.MaxRows())
    return QStringLiteral("%1 has %2 rows; it allows at most %3.").arg(label).arg(table.RowCount()).arg(table.MaxRows());
  for (int col = 0; col < table.ColCount(); ++col) {
    const tables::TColumnType type = table.ColumnType(col);
    for (int row = 0; row < table.RowCount(); ++row) {
      if (!table.CellExists(col, row)) continue;
      // Rows and columns are counted from 1; for example, column 0, row 4 reads "row 5, column 1".
      const QString cell = QStringLiteral("%1, row %2, column %3").arg(label).arg(row + 1).arg(col + 1);
      if (type == tables::TColumnType::Float) {
        const long double v = table.GetFloatValue(col, row);
        if (!std::isfinite(v)) return cell + QStringLiteral(": the value is not a finite number.");
      } else if (type == tables::TColumnType::Int) {
        int lo = 0, hi = 0;
        if (!IntLimits(table, col, lo, hi)) continue;
        const int v = table.GetIntValue(col, row);
        if (v < lo || v > hi)
          return cell + QStringLiteral(": %1 is outside the allowed range %2 to %3.").arg(v).arg(lo).arg(hi);
      } else if (type == tables::TColumnType::Table) {
        if (const TGridTableBase* nested = table.GetNestedTable(col, row)) {
          // For example, a cell label becomes `table "X", row 2, column 3 (nested table)`. The
          // first problem found inside the nested table ends the whole check.
          const QString inner = CheckTable(*nested, cell + QStringLiteral(" (") +
                                                        (nested->Caption().isEmpty() ? QStringLiteral("nested table")
                                                                                      : nested->Caption()) +
                                                        QStringLiteral(")"));
          if (!inner.isEmpty()) return inner;
        }
      }
    }
  }
  return {};
}

// The tables a project of these switches hands to the engine.
QStringList TablesInUse(const project::TProgramData& d) {
  // D2 and TblAE2 are always checked. Load method 1 adds TblTipMove and 2 adds TblTopload.
  QStringList names{QStringLiteral("D2"), QStringLiteral("TblAE2")};
  if (d.UserTz) names << QStringLiteral("TblTZDepth2");
  if (d.UserQw) names << QStringLiteral("TblQwcurve2");
  if (d.Nloadmethod == 1) names << QStringLiteral("TblTipMove");
  if (d.Nloadmethod == 2) names << QStringLiteral("TblTopload");
  if (d.downdrag == 1) names << QStringLiteral("TblSettlement2");
  if (d.USETZFactor) names << QStringLiteral("TblTZFactors2");
  return names;
}

struct TReadProject {
  project::THeadlessProjectHost host;
  std::unique_ptr<project::TProgramData> data;
  QStringList messages;
};

bool Read(const QString& path, TReadProject& p, std::string& problem) {
  // The lambda holds `p` by reference. This works because the host it is set on is a member of
  // `p`.
  p.host.OnInformation = [&](const QString& m) { p.messages << m; };
  try {
    // The file is always read as the current format, whatever its extension.
    p.data = project::TProgramData::CreateFromFile(p.host, path, project::kFormatCurrent);
  } catch (const std::exception& e) {
    problem = ForTerminal(QString::fromStdString(e.what()));
    return false;
  }
  if (!p.data->ReadError().isEmpty()) {
    problem = ForTerminal(p.data->ReadError());
    return false;
  }
  return true;
}

TProjectFacts Facts(const project::TProgramData& d) {
  return {d.Title, d.Units(), d.OD, d.Nloadmethod};
}

}  // namespace

std::string ForTerminal(QString message) {
  // CR LF is replaced first. Replacing a bare CR first would turn CR LF into two line ends.
  message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return message.toStdString();
}

bool ReadProjectFacts(const QString& path, TProjectFacts& facts, std::string& problem) {
  TReadProject p;
  if (!Read(path, p, problem)) return false;
  facts = Facts(*p.data);
  return true;
}

TPreRunCheck CheckProjectBeforeRun(const QString& path) {
  TPreRunCheck out;
  TReadProject p;
  if (!Read(path, p, out.problem)) {
    // The reason from Read follows on the next line.
    out.problem = "the project file cannot be read:\n" + out.problem;
    return out;
  }
  const project::TProgramData& d = *p.data;
  out.facts = Facts(d);
  const app::TCheckResult check = app::CheckData(d, p.host.Tables());
  if (!check.ok) {
    out.problem = ForTerminal(check.warning);
    return out;
  }
  const QString limits = app::CheckInputLimits(d);
  if (!limits.isEmpty()) {
    out.problem = ForTerminal(limits);
    return out;
  }
  for (const QString& name : TablesInUse(d)) {
    const TGridTableBase* t = p.host.Tables().Table(name);
    // A table missing from the host's tables is skipped, not reported.
    if (!t) continue;
    const QString problem = CheckTable(*t, QString());
    if (!problem.isEmpty()) {
      out.problem = ForTerminal(problem);
      return out;
    }
  }
  out.ok = true;
  return out;
}

}  // namespace vx::cli
