// Reading the engine's plot data file (".vx4p") into the main window's graph plot models.
// Widget-free: the caller shows the message and stores the result in ShowOutput.
#pragma once

#include "graphics/PltData.h"

#include <QString>

#include <vector>

// One row of the soil settlement table (TblSettlement2), in the table's own units.
struct TSettlementPoint {
    long double Depth = 0;
    long double Settlement = 0;
};

// What the reader needs from the project, as plain values (filled from TProgramData and
// the project's tables by FillPlotDataInput, app/ProjectResults.h).
struct TPlotDataInput {
    QString PlotFile;                         // the ".vx4p" file
    int fUnits = 1;                           // project unit system: 1 English, 2 SI
    int downdrag = 0;                         // 1: a soil settlement profile is analysed
    int Nloadmethod = 0;                      // 2: loads at the pile head (block 5 present)
    bool UserTz = false;                      // t-z curves entered by the user
    bool UserQw = false;                      // Q-w curve entered by the user
    std::vector<TSoilLayerBand> Layers;       // rows of D2, top layer first
    std::vector<TSettlementPoint> Settlement; // rows of TblSettlement2
    int SettlementUnits = 1;                  // unit system of TblSettlement2
};

struct TReadPlotResult {
    bool Ok = false;  // the whole file was read: the value for ShowOutput
    QString Message;  // text to show the user (only on failure with ReportErrors)
    QString Detail;   // what went wrong and where (empty on success)
};

// The information message of a failed reading after a run.
inline const char* const kPlotDataErrorMessage = "An error occured in running the main program.";

// Fills the plots from the plot data file. On an input error the reading stops at once,
// the plots keep what was filled so far and the result is not Ok; Message is set only when
// ReportErrors is true (after a run; not after Open).
TReadPlotResult ReadPlotData(TResultPlots& plots, const TPlotDataInput& input, bool ReportErrors);
