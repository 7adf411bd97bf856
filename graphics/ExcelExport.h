// Spreadsheet workbook export of results graphs (.xlsx, written with libxlsxwriter).
//
// The workbook holds an index sheet "Legend" (one row per exported graph: number, caption, a
// link to its data sheet, its chart sheet's name and a status), then for graph n a data sheet
// "Page_n" with the curves' points and a chart sheet "Plot_n" with an XY scatter chart of them.
// Used by the export window and by `vornex export`; no widgets here.
#pragma once

#include "graphics/PltData.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

// Column letters of a 1-based column number: 1..26 "A".."Z", 27..702 "AA".."ZZ", else "".
QString GetExcelCol(int column);

// The unit-code expansion of an axis caption's code under a unit system (1 English, 2 SI,
// 3 the code as written): "F/L^2" under 2 gives "kN/m^2".
QString UnitsTitle(const QString& code, int units);

// Status texts of the index sheet's "Status" column, in the order they are reached.
inline const char* const kExportStatusData = "In Progress, Data";
inline const char* const kExportStatusChart = "In Progress, Chart";
inline const char* const kExportStatusComplete = "Complete";

// Called for every status change of graph n (1-based): the window shows it in its row.
using TExportProgress = std::function<void(int n, const TGraphPlot& plot, const QString& status)>;

struct TExportResult {
  bool Ok = false;
  QString Message;  // why the workbook could not be written (empty on success)
};

// Excel charts take at most this many series; further curves stay on the data sheet only.
inline constexpr int kMaxChartSeries = 255;

// Writes the workbook to `path` with one data sheet and one chart sheet per plot, in the given
// order. `markers` false removes the markers of every series. The file is written next to its
// destination first and only then replaces an existing file, so a failure leaves it intact.
TExportResult ExportPlotsToWorkbook(const QString& path, const std::vector<const TGraphPlot*>& plots, bool markers,
                                    const TExportProgress& progress = {});

// The six graphs offered by the export, in list order (rows 1..6): pltLoad, pltDisp,
// pltDispDown, pltAxial, pltTZcurves, PltQW.
inline constexpr int kExportPlotRows = 6;
std::array<TGraphPlot*, kExportPlotRows> ExportablePlots(TResultPlots& plots);
