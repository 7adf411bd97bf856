// The data check before a run: with tip movements given by the user, no tip movement may lie
// beyond the last point of a user-defined Q-w or t-z curve, because the engine would have to
// extend the curve past its end. Widget-free: the caller shows the warning.
#pragma once

#include <QString>

namespace vx::project {
class TProgramData;
class TProjectTables;
}  // namespace vx::project

namespace vx::app {

struct TCheckResult {
  bool ok = true;
  QString warning;  // the warning box's text when not ok; lines separated by carriage returns
};

// Checks the tip movements (TblTipMove) of a project with Nloadmethod 1 against the last row
// of the user Q-w curve (TblQwcurve2, when UserQw) and then against the last row of every
// depth's user t-z curve (TblTZDepth2, when UserTz). Only the first failing pair is reported;
// numbers are written with up to 15 significant digits in the user's decimal separator.
TCheckResult CheckData(const project::TProgramData& project, const project::TProjectTables& tables);

}  // namespace vx::app
