// Entry of the plot windows and the export window.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TResultPlots;

namespace vx::graphics::ui {

// Installs the window factory of the graph plots, so that TGraphPlot::Show() opens (or brings
// to the front) its TPlotForm as an MDI child of the main window's area.
void InstallPlotWindows();

// The export window, modal. `enabledPlots`: component names of the graphs whose rows are
// enabled (the Graphics menu's rules); `projectPath`: the project file (the workbook path
// offered is that path with ".xlsx").
void ShowExportWindow(TResultPlots& plots, const QStringList& enabledPlots, const QString& projectPath,
                      QWidget* parent);

}  // namespace vx::graphics::ui
