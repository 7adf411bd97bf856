// Graph settings file (".vx4g"): the display options that the user changed in the plot
// windows of the six main results graphs, kept beside the project data file.
#pragma once

#include "entry/Misc.h"
#include "graphics/PltData.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// A line of the settings file where an integer is expected holds something else.
class EGraphParamsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// File name with its extension replaced by ext (ext includes the "."); appended when the
// name has none. Only the last path component is looked at.
QString ChangeFileExt(const QString& fileName, const QString& ext);
// The project's graph settings file and plot data file.
QString GraphParamsFileName(const QString& projectFileName);
QString PlotDataFileName(const QString& projectFileName);

// Windows-1252, the code page of the settings file (unmappable characters become "?").
using vx::entry::EncodeCp1252;
inline QString DecodeCp1252Text(const QByteArray& bytes) { return vx::entry::DecodeCp1252(bytes); }

// The plots stored in the file, in file order; pltDispDown only when downdrag is 1.
std::vector<TGraphPlot*> GraphParamsPlots(TResultPlots& plots, int downdrag);

// Appends one plot section (CR LF line ends, Windows-1252).
void SaveGraphPlotParams(const TGraphPlot& plot, QByteArray& out);

// Line reader over the settings file: lines end in CR LF or LF; integers are read as in
// free-format text input (blanks and line ends skipped, optional sign and digits, the rest
// of the line discarded). Past the end it yields empty lines and zeros.
class TGraphParamsReader {
public:
    explicit TGraphParamsReader(const QByteArray& content);

    bool AtEnd() const { return fPos >= fContent.size(); }
    QString ReadLine();
    // Reads n integers and discards the rest of the line; throws EGraphParamsError when
    // something other than an integer stands where one is expected.
    std::vector<int> ReadIntegers(int n);
    int ReadInteger() { return ReadIntegers(1).front(); }
    int LineNumber() const { return fLine; }  // 1-based number of the next line
    // A line or integer was requested after the end of the file.
    bool PastEnd() const { return fPastEnd; }

private:
    QString TakeLine();

    QByteArray fContent;
    qsizetype fPos = 0;
    int fLine = 1;
    bool fPastEnd = false;
};

// Reads one section and applies it to the plot when its counts match the plot's LineCount
// and Count and the section is complete; otherwise the section is passed over. Returns
// true when applied. Throws
// EGraphParamsError on a malformed integer line.
bool ReadGraphPlotParams(TGraphPlot& plot, TGraphParamsReader& in);

struct TGraphParamsResult {
    bool Done = false; // the file was written / read
    QString Error;     // why writing or reading failed (empty otherwise)
};

// Writes the settings file when results are shown (ShowOutput), the plot data file exists
// and at least one stored plot has AnyChange; clears AnyChange of the plots written. The
// previous file stays intact until the new one is complete.
TGraphParamsResult SaveGraphParams(TResultPlots& plots, const QString& projectFileName, int downdrag,
                                   bool ShowOutput);

// Reads the settings file when results are shown and both the plot data file and the
// settings file exist. A section whose counts no longer match its plot is skipped; a file
// that ends early leaves the remaining plots as they are; a malformed integer line stops
// the reading with an error, the plots already read keep what was applied.
TGraphParamsResult ReadGraphParams(TResultPlots& plots, const QString& projectFileName, int downdrag,
                                   bool ShowOutput);

// The stored plots' display options kept in memory across a run, which rebuilds the plots from
// the plot data file: capture them before the run and restore them after the new results are
// read, so that curve names, active and visible curves, titles and options survive a re-run as
// they survive Save and Open. Sections whose curve counts no longer match are passed over;
// plots that had unsaved changes (AnyChange) keep that mark, so the next Save writes them.
struct TGraphParamsSnapshot {
    QByteArray Content;                 // the settings file's text for the plots
    int downdrag = 0;                   // the sections' order
    std::vector<QString> ChangedPlots;  // component names of the plots with AnyChange
};
TGraphParamsSnapshot CaptureGraphParams(TResultPlots& plots, int downdrag);
// Returns the number of plots whose section was applied.
int RestoreGraphParams(TResultPlots& plots, const TGraphParamsSnapshot& snapshot);
