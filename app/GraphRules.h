// Which result graphs a project offers: the enabling rules of the Graphics menu as a pure
// function, shared by the main window, the export window's caller and the command line.
#pragma once

#include <QString>
#include <QStringList>

namespace vx::app {

struct TGraphSwitches {
  bool results = false;     // the project's plot data file was read and exists on disk
  int downdrag = 0;         // 1: down-drag included
  int Nloadmethod = 0;      // 2: loads at the pile head
  int PrinttzCurves = 0;    // extra t-z curves at user depths were asked for
  bool extraTzEnabled = true;  // the Extra t-z item is disabled after every Open
};

// True when the graph with this component name ("pltLoad", "pltDispDown", ...) is enabled.
bool GraphEnabled(const QString& plotName, const TGraphSwitches& s);

// The graphs of the Graphics menu's visible items, in menu order, that are enabled.
QStringList EnabledMenuGraphs(const TGraphSwitches& s);

}  // namespace vx::app
