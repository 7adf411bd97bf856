// Bridges the project (TProgramData and its grid tables) and the results: the values the
// plot-data reader needs, and loading a saved project's results for the command-line tools.
#pragma once

#include "app/GraphRules.h"
#include "app/ReadPlotData.h"
#include "graphics/PltData.h"

#include <QString>

namespace vx::project {
class TProgramData;
class TProjectTables;
} // namespace vx::project

// The reader's input from the project: units and switches, the rows of the soil-layer table
// D2 (soil type, "Bottom of Layer"), the rows of TblSettlement2 with the table's own unit
// system, and the plot data file beside the project file.
TPlotDataInput PlotDataInputFromProject(const vx::project::TProgramData& project,
                                        const vx::project::TProjectTables& tables);

// Reads the project file (any of the three format versions, chosen by extension), then its
// plot data file into the plots, then its graph settings file when there is one (as opening
// a project in the program does). Returns false with a message in error when the project
// cannot be read or has no readable results. A damaged graph settings file does not stop the
// loading; its message goes to *warning when given.
bool LoadProjectResults(const QString& projectPath, TResultPlots& plots, QString& error,
                        QString* warning = nullptr);

// What LoadProjectResults found, for callers that need more than a yes or no.
struct TLoadedResults {
    enum class TFailure { None, ProjectUnreadable, NoResults, ResultsUnreadable };
    TFailure Failure = TFailure::None;
    QString Error;                  // why not loaded
    QString Warning;                // a damaged graph settings file
    QString PlotFile;               // the plot data file that was (or would be) read
    bool Stale = false;             // the plot data file is older than the project file
    vx::app::TGraphSwitches Switches;  // the Graphics menu's switches of the project (results read)
    bool Ok() const { return Failure == TFailure::None; }
};
TLoadedResults LoadProjectResultsEx(const QString& projectPath, TResultPlots& plots);
