/*
 * Compares every user tip movement with the last displacement of the user Q-w curve, then with the
 * last displacement of each depth's user t-z curve, and stops at the first pair where the tip
 * movement goes past the curve. LastRowValue and TipMovement read single cells and return NaN for
 * a missing cell. Each comparison is written as a negated "curve >= tip", so a missing curve, row
 * or cell is reported like a value that is too small. Projects with any load method other than 1
 * pass unchecked.
 */
#include "app/DataChecks.h"

#include <limits>

#include "entry/Misc.h"
#include "project/DataUnit.h"
#include "project/TProjectTables.h"

namespace vx::app {
namespace {

constexpr int kTipMoveColumn = 0;
constexpr int kQwMovementColumn = 1;
constexpr int kTzDepthCurveColumn = 1;
constexpr int kTzMovementColumn = 1;

QString Num(long double x) { return QString::fromStdString(entry::FormatMessageFloat(x)); }

// The value of `col` in the last row; not a number when the table has no such cell (the
// comparison then fails, as with any value that is not a number).
long double LastRowValue(const tables::TGridTableBase* table, int col) {
  // A null curve, an empty table or a missing last cell all give NaN. For a 4-row curve the cell
  // read is at row 3.
  if (!table || table->RowCount() < 1 || !table->CellExists(col, table->RowCount() - 1))
    return std::numeric_limits<long double>::quiet_NaN();
  return table->GetFloatValue(col, table->RowCount() - 1);
}

long double TipMovement(const tables::TGridTableBase& tipMoves, int row) {
  if (!tipMoves.CellExists(kTipMoveColumn, row)) return std::numeric_limits<long double>::quiet_NaN();
  return tipMoves.GetFloatValue(kTipMoveColumn, row);
}

}  // namespace

TCheckResult CheckData(const project::TProgramData& project, const project::TProjectTables& tables) {
  TCheckResult result;
  // Only user tip movements are checked; every other load method returns the default ok result
  // with an empty warning.
  if (project.Nloadmethod != 1) return result;
  const tables::TGridTableBase& tipMoves = tables.TblTipMove();

  if (project.UserQw) {
    const long double w = LastRowValue(&tables.TblQwcurve2(), kQwMovementColumn);
    for (int p = 0; p < tipMoves.RowCount(); ++p) {
      const long double s = TipMovement(tipMoves, p);
      // Negated so that NaN fails. For example, w = 0.5 and s = 0.6 fails, w = 0.5 with s missing
      // (NaN) fails, and equal values pass.
      if (!(w >= s)) {
        result.ok = false;
        result.warning = QStringLiteral("Tip Movement entered (") + Num(s) + QStringLiteral(")") + QChar('\r') +
                         QStringLiteral("is higher than largest displacement entered for user defined Q-w curve (") +
                         Num(w) + QStringLiteral(")") + QChar('\r') +
                         QStringLiteral("Please check tip movements defined (") + QString::number(p + 1) +
                         QStringLiteral(")") + QStringLiteral(" .");
        // Returns at the first failure, so later tip movements and the whole t-z check are
        // skipped.
        return result;
      }
    }
  }

  if (project.UserTz) {
    const tables::TGridTableBase& depths = tables.TblTZDepth2();
    for (int p = 0; p < tipMoves.RowCount(); ++p) {
      const long double s = TipMovement(tipMoves, p);
      // Each tip movement is tried against every depth row in turn. The message numbers both the
      // depth row r and the tip movement p from 1.
      for (int r = 0; r < depths.RowCount(); ++r) {
        const tables::TGridTableBase* curve =
            depths.CellExists(kTzDepthCurveColumn, r) ? depths.GetNestedTable(kTzDepthCurveColumn, r) : nullptr;
        const long double z = LastRowValue(curve, kTzMovementColumn);
        if (!(z >= s)) {
          result.ok = false;
          result.warning = QStringLiteral("Tip Movement entered (") + Num(s) + QStringLiteral(")") + QChar('\r') +
                           QStringLiteral("is higher than largest displacement entered for user defined t-z curve (") +
                           Num(z) + QStringLiteral(")") + QStringLiteral(", row ") + QString::number(r + 1) +
                           QChar('\r') + QStringLiteral("Please check tip movements defined (") +
                           QString::number(p + 1) + QStringLiteral(")") + QStringLiteral(" .");
          return result;
        }
      }
    }
  }
  return result;
}

}  // namespace vx::app
