// Entry of the plot windows and the export window.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TGraphPlot;
class TResultPlots;

namespace vx::graphics::ui {

// Installs the window factory of the graph plots, so that TGraphPlot::Show() opens (or brings
// to the front) its TPlotForm as an MDI child of the main window's area.
void InstallPlotWindows();

class TPlotForm;
// Opens the plot's window (or brings it to the front) and returns it; null when the plot has
// nothing that can be drawn (a message says so).
TPlotForm* OpenPlotWindow(TGraphPlot& plot);
// The plot's window while it exists, else null.
TPlotForm* PlotFormOf(const TGraphPlot& plot);

// The export window, modal. `enabledPlots`: component names of the graphs whose rows are
// enabled (the Graphics menu's rules); `projectPath`: the project file (the workbook path
// offered is that path with ".xlsx").
void ShowExportWindow(TResultPlots& plots, const QStringList& enabledPlots, const QString& projectPath,
                      QWidget* parent);

}  // namespace vx::graphics::ui
