/*
 * Saves and restores the display settings of the result graphs, both as a CR LF text file beside
 * the project and as an in-memory copy for re-runs. Each plot returned by GraphParamsPlots gets
 * one section, written by SaveGraphPlotParams and read back by position through
 * ReadGraphPlotParams, so writer and reader must walk the same plots for the same downdrag.
 * TGraphParamsReader walks the bytes with a position and a line counter, turning malformed numbers
 * into EGraphParamsError and missing data into blanks or zeros flagged by PastEnd. A section is
 * applied only when its counts match the plot.
 */
#include "graphics/GraphParams.h"

#include <QFileInfo>
#include <QSaveFile>

#include <QStringList>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

const char* const kCrLf = "\r\n";

// Texts of the file end at a line break: one inside a title or name would shift every
// following line, so it is written as a blank.
QString OneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

void PutLine(QByteArray& out, const QString& text)
{
    // Text is stored through EncodeCp1252, matching DecodeCp1252Text in TakeLine; every call ends
    // its line with CR LF.
    out += EncodeCp1252(OneLine(text));
    out += kCrLf;
}

// A flag line is the digit followed by the label for that state, such as "1 : Show Legend"; the
// reader uses only the leading integer.
void PutFlag(QByteArray& out, bool on, const char* yes, const char* no)
{
    out += on ? "1" : "0";
    out += on ? yes : no;
    out += kCrLf;
}

void PutNumber(QByteArray& out, int v, const char* label)
{
    out += QByteArray::number(v);
    out += label;
    out += kCrLf;
}

} // namespace

// Only a dot after the last '/' or '\' counts as an extension: "pile.vx4d" becomes "pile" + ext,
// while "C:\work.v2\pile" simply gets ext appended.
QString ChangeFileExt(const QString& fileName, const QString& ext)
{
    const qsizetype slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot > slash)
        return fileName.left(dot) + ext;
    return fileName + ext;
}

QString GraphParamsFileName(const QString& projectFileName)
{
    return ChangeFileExt(projectFileName, QStringLiteral(".vx4g"));
}

QString PlotDataFileName(const QString& projectFileName)
{
    return ChangeFileExt(projectFileName, QStringLiteral(".vx4p"));
}

// This list is the section order of the file: pltDispDown is included only when downdrag is 1, so
// reading and writing must use the same downdrag for the sections to line up.
std::vector<TGraphPlot*> GraphParamsPlots(TResultPlots& plots, int downdrag)
{
    std::vector<TGraphPlot*> v{&plots.pltLoad, &plots.pltDisp};
    if (downdrag == 1)
        v.push_back(&plots.pltDispDown);
    v.insert(v.end(), {&plots.pltAxial, &plots.pltTZcurves, &plots.PltQW});
    return v;
}

// A section holds a header, the caption and the counts, then, only when both counts are positive,
// three flags, three indexes, a title block and per-line blocks. A plot with 2 lines takes 3 + 9 +
// 2 × 2 + 2 = 18 lines.
void SaveGraphPlotParams(const TGraphPlot& plot, QByteArray& out)
{
    const int L = plot.LineCount();
    const int N = plot.Count();
    PutLine(out, QStringLiteral(":Plot Caption"));
    PutLine(out, plot.Caption);
    out += QByteArray::number(L) + ' ' + QByteArray::number(N) + "   :LineCount, Count" + kCrLf;
    if (L <= 0 || N <= 0)
        return;
    PutFlag(out, plot.ShowLegend, " : Show Legend", " : Do not Show Legend");
    PutFlag(out, plot.ShowLayers, " : Show Soil Layers", " : Do not Show Soil Layers");
    PutFlag(out, plot.ShowWall, " : Show Wall Geometry", " : Do not Show Wall Geometry");
    PutNumber(out, plot.Markers, "   :Markers Index");
    PutNumber(out, plot.SizeFont, "   :FontSize Index");
    PutNumber(out, plot.WidthLine, "   :LineWidth Index");
    PutLine(out, QStringLiteral(":Graph Title"));
    PutLine(out, plot.UserCaption);
    PutFlag(out, plot.UserCaptionOnTop, " : User Caption on Top", " : User Caption on Bottom");
    for (int i = 0; i < L; ++i) {
        PutLine(out, QStringLiteral(":Legend, Line ") + QString::number(i + 1));
        PutLine(out, plot.Lines(i).LineName());
    }
    for (int i = 0; i < L; ++i) {
        const TLine& line = plot.Lines(i);
        out += (line.Active() ? "1 " : "0 ");
        out += (line.Visible() ? "1" : "0");
        out += " : Active, Visible, Line " + QByteArray::number(i + 1) + kCrLf;
    }
}

// ---- reader -------------------------------------------------------------------------------

TGraphParamsReader::TGraphParamsReader(const QByteArray& content) : fContent(content) {}

QString TGraphParamsReader::ReadLine()
{
    // Reading at the end yields an empty string and sets fPastEnd, which ReadGraphPlotParams
    // checks to detect a section that was cut short.
    if (AtEnd()) {
        fPastEnd = true;
        return QString();
    }
    return TakeLine();
}

QString TGraphParamsReader::TakeLine()
{
    if (AtEnd())
        return QString();
    // Example: for "ab\r\ncd" at position 0 the result is "ab" and the position moves to 4; a last
    // line without '\n' runs to the end of the content.
    qsizetype end = fContent.indexOf('\n', fPos);
    const qsizetype next = end < 0 ? fContent.size() : end + 1;
    if (end < 0)
        end = fContent.size();
    qsizetype stop = end;
    if (stop > fPos && fContent.at(stop - 1) == '\r')
        --stop;
    const QString line = DecodeCp1252Text(fContent.mid(fPos, stop - fPos));
    fPos = next;
    ++fLine;
    return line;
}

// The integers may be spread over several lines; each one missing at the end reads as 0 and sets
// fPastEnd. The digit loop stops once the value exceeds INT_MAX + 1, so "-2147483648" is accepted,
// while an over-long digit run leaves a digit unread and fails the word-end check.
std::vector<int> TGraphParamsReader::ReadIntegers(int n)
{
    std::vector<int> values;
    for (int k = 0; k < n; ++k) {
        // Skip blanks, control characters and line ends.
        while (fPos < fContent.size() && static_cast<unsigned char>(fContent.at(fPos)) <= 32) {
            if (fContent.at(fPos) == '\n')
                ++fLine;
            ++fPos;
        }
        if (AtEnd()) {
            fPastEnd = true;
            values.push_back(0);
            continue;
        }
        qsizetype p = fPos;
        bool negative = false;
        if (fContent.at(p) == '+' || fContent.at(p) == '-') {
            negative = fContent.at(p) == '-';
            ++p;
        }
        long long v = 0;
        const qsizetype digitsStart = p;
        while (p < fContent.size() && fContent.at(p) >= '0' && fContent.at(p) <= '9') {
            v = v * 10 + (fContent.at(p) - '0');
            if (v > std::numeric_limits<int>::max() + 1LL)
                break;
            ++p;
        }
        // A number must end at a blank, a control character, the end of the content or ':', so
        // "12:Markers" reads 12, but "12a" throws.
        const bool endsWord = p >= fContent.size() || static_cast<unsigned char>(fContent.at(p)) <= 32 ||
                              fContent.at(p) == ':';
        if (p == digitsStart || !endsWord || (negative ? -v : v) < std::numeric_limits<int>::min() ||
            (negative ? -v : v) > std::numeric_limits<int>::max())
            throw EGraphParamsError("Line " + std::to_string(fLine) + ": invalid numeric input.");
        values.push_back(static_cast<int>(negative ? -v : v));
        fPos = p;
    }
    // Discard the rest of the line.
    TakeLine();
    return values;
}

bool ReadGraphPlotParams(TGraphPlot& plot, TGraphParamsReader& in)
{
    in.ReadLine(); // ":Plot Caption"
    in.ReadLine(); // caption
    // When the caption lines were already missing, both counts read as 0 and the section counts as
    // empty.
    const std::vector<int> nc = in.ReadIntegers(2);
    const int n = nc[0];
    const int c = nc[1];
    if (n == 0 || c == 0)
        return false;
    // Names and flags are stored per line, so only a section whose line and point counts both
    // equal the plot's is applied.
    if (n == plot.LineCount() && c == plot.Count()) {
        // Read the whole section first: a file cut inside it must not switch off legends
        // and curves with the zeros that stand in for the missing lines.
        const bool wasPastEnd = in.PastEnd();
        // In file order: legend, layers, wall, markers index, font size index and line width
        // index.
        int flags[6];
        for (int& v : flags)
            v = in.ReadInteger();
        in.ReadLine(); // ":Graph Title"
        const QString title = in.ReadLine();
        const bool onTop = in.ReadInteger() == 1;
        QStringList names;
        for (int i = 0; i < n; ++i) {
            in.ReadLine(); // ":Legend, Line i"
            names.append(in.ReadLine());
        }
        std::vector<std::pair<bool, bool>> activeVisible;
        for (int i = 0; i < n; ++i) {
            const std::vector<int> av = in.ReadIntegers(2);
            activeVisible.emplace_back(av[0] == 1, av[1] == 1);
        }
        if (in.PastEnd() && !wasPastEnd)
            return false;
        plot.ShowLegend = flags[0] == 1;
        plot.ShowLayers = flags[1] == 1;
        plot.ShowWall = flags[2] == 1;
        plot.Markers = flags[3];
        plot.SizeFont = flags[4];
        plot.WidthLine = flags[5];
        plot.UserCaption = title;
        plot.UserCaptionOnTop = onTop;
        for (int i = 0; i < n; ++i) {
            TLine& line = plot.Lines(i);
            line.SetLineName(names.at(i));
            line.SetActive(activeVisible[static_cast<size_t>(i)].first);
            line.SetVisible(activeVisible[static_cast<size_t>(i)].second);
        }
        plot.LimitActive = false;
        return true;
    }
    // The curves have changed since the file was written: pass the section over. A negative
    // or huge count in a damaged file cannot run past the end of the file.
    for (int k = 0; k < 6; ++k)
        in.ReadInteger();
    in.ReadLine();
    in.ReadLine();
    in.ReadInteger();
    // Each legend block takes two lines, and each active/visible line is consumed through its
    // first integer plus the rest of the line.
    for (long long k = 0; k < 2LL * n && !in.AtEnd(); ++k)
        in.ReadLine();
    for (long long k = 0; k < n && !in.AtEnd(); ++k)
        in.ReadInteger();
    return false;
}

// Returns with neither Done nor Error when output is off, the plot data file is missing, or no
// plot has changed. Once any plot has changed, every plot is written, because the file is read
// back by position.
TGraphParamsResult SaveGraphParams(TResultPlots& plots, const QString& projectFileName, int downdrag,
                                   bool ShowOutput)
{
    TGraphParamsResult r;
    if (!ShowOutput || !QFileInfo::exists(PlotDataFileName(projectFileName)))
        return r;
    const std::vector<TGraphPlot*> list = GraphParamsPlots(plots, downdrag);
    bool any = false;
    for (const TGraphPlot* p : list)
        any = any || p->AnyChange;
    if (!any)
        return r;
    QByteArray out;
    for (const TGraphPlot* p : list)
        SaveGraphPlotParams(*p, out);
    const QString path = GraphParamsFileName(projectFileName);
    // QSaveFile replaces the old file only on commit, so a failed write leaves the previous
    // settings in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) {
        r.Error = QStringLiteral("Cannot write the graph settings file %1: %2").arg(path, f.errorString());
        return r;
    }
    // Change marks are cleared only after a successful commit.
    for (TGraphPlot* p : list)
        p->AnyChange = false;
    r.Done = true;
    return r;
}

TGraphParamsResult ReadGraphParams(TResultPlots& plots, const QString& projectFileName, int downdrag,
                                   bool ShowOutput)
{
    TGraphParamsResult r;
    const QString path = GraphParamsFileName(projectFileName);
    // Output off, a missing plot data file or a missing settings file is not an error: Done stays
    // false and Error stays empty.
    if (!ShowOutput || !QFileInfo::exists(PlotDataFileName(projectFileName)) || !QFileInfo::exists(path))
        return r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.Error = QStringLiteral("Cannot read the graph settings file %1: %2").arg(path, f.errorString());
        return r;
    }
    TGraphParamsReader in(f.readAll());
    try {
        // A plot whose counts differ keeps its settings, and the next section is still read; Done
        // is set even then.
        for (TGraphPlot* p : GraphParamsPlots(plots, downdrag))
            ReadGraphPlotParams(*p, in);
    } catch (const EGraphParamsError& e) {
        // The exception stops the remaining plots, while sections already applied stay on their
        // plots.
        r.Error = QStringLiteral("Error reading the graph settings file %1\r%2").arg(path, QString::fromStdString(e.what()));
        return r;
    }
    r.Done = true;
    return r;
}

// Every plot's section is captured in the file format regardless of AnyChange, together with the
// names of changed plots so their marks survive the re-run.
TGraphParamsSnapshot CaptureGraphParams(TResultPlots& plots, int downdrag)
{
    TGraphParamsSnapshot snap;
    snap.downdrag = downdrag;
    for (const TGraphPlot* p : GraphParamsPlots(plots, downdrag)) {
        SaveGraphPlotParams(*p, snap.Content);
        if (p->AnyChange)
            snap.ChangedPlots.push_back(p->Name());
    }
    return snap;
}

// Returns the number of sections whose counts matched a plot. Change marks are only set, for names
// still found by ByName, and are never cleared.
int RestoreGraphParams(TResultPlots& plots, const TGraphParamsSnapshot& snapshot)
{
    int applied = 0;
    TGraphParamsReader in(snapshot.Content);
    for (TGraphPlot* p : GraphParamsPlots(plots, snapshot.downdrag)) {
        // The snapshot was written by SaveGraphPlotParams, so every integer line is well formed.
        if (ReadGraphPlotParams(*p, in))
            ++applied;
    }
    for (const QString& name : snapshot.ChangedPlots)
        if (TGraphPlot* p = plots.ByName(name))
            p->AnyChange = true;
    return applied;
}
