/*
 * Decides which result graphs can be opened, using the project switches. Without results nothing
 * is enabled. The down-drag graph, the three load graphs and the extra t-z graph each depend on
 * their own switches, and any other name is enabled. EnabledMenuGraphs filters a fixed menu order
 * through GraphEnabled.
 */
#include "app/GraphRules.h"

namespace vx::app {

bool GraphEnabled(const QString& plotName, const TGraphSwitches& s) {
  if (!s.results) return false;
  if (plotName == QLatin1String("pltDispDown")) return s.downdrag == 1;
  if (plotName == QLatin1String("pltLoadLoads") || plotName == QLatin1String("pltDispLoads") ||
      plotName == QLatin1String("pltAxialLoads"))
    return s.Nloadmethod == 2;
  if (plotName == QLatin1String("PltExtraTZ")) return s.PrinttzCurves != 0 && s.extraTzEnabled;
  return true;
}

QStringList EnabledMenuGraphs(const TGraphSwitches& s) {
  // PltExtraTZ is not in this list, so it never appears in the result whatever its switches.
  static const char* const kMenuOrder[] = {"pltLoad",     "pltDisp", "pltDispDown",  "pltAxial",     "pltTZcurves",
                                           "PltQW",       "pltLoadLoads", "pltDispLoads", "pltAxialLoads"};
  QStringList out;
  for (const char* name : kMenuOrder)
    if (GraphEnabled(QString::fromLatin1(name), s)) out << QString::fromLatin1(name);
  return out;
}

}  // namespace vx::app
