// Graph settings file: exact layout, round trip, section order by down-drag, stale and
// damaged files.
#include "graphics/GraphParams.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

void Shape(TGraphPlot& p, int lines, int points)
{
    // The curve and point counts are what each section writes on its count line. Reading compares
    // them to decide whether a section applies.
    p.SetLineCount(lines);
    p.SetCount(points);
}

// The six stored plots with curves, as after reading a plot data file.
void ShapeAll(TResultPlots& r)
{
    // pltDisp's "3 10" is the count line that MalformedInteger searches for in the second section.
    Shape(r.pltLoad, 3, 10);
    Shape(r.pltDisp, 3, 10);
    Shape(r.pltDispDown, 4, 10);
    Shape(r.pltAxial, 1, 4);
    Shape(r.pltTZcurves, 5, 7);
    Shape(r.PltQW, 1, 12);
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array, so its section count is 0.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT in a void helper returns only from the helper; the calling test still fails.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The plot data file (.vx4p) must exist next to the project, or saving is refused. Its contents
// are not examined here.
struct ProjectDir {
    QTemporaryDir dir;
    QString project;
    ProjectDir()
    {
        project = dir.filePath("Pile.vx4d");
        WriteAll(dir.filePath("Pile.vx4p"), " 0\r\n");
    }
    // The settings file is the project path with its extension replaced by .vx4g.
    QString settings() const { return GraphParamsFileName(project); }
};

} // namespace

TEST(GraphParams, SectionLayoutMatchesTheExample)
{
    TResultPlots r;
    Shape(r.pltAxial, 1, 21);
    QByteArray out;
    // Written for a fresh pltAxial: its default caption, legend on, markers 1, font 10, width 1
    // and an empty bottom title. Every line ends in CRLF.
    SaveGraphPlotParams(r.pltAxial, out);
    const QByteArray expect = ":Plot Caption\r\n"
                              "Axial Load vs Settlement\r\n"
                              "1 21   :LineCount, Count\r\n"
                              "1 : Show Legend\r\n"
                              "0 : Do not Show Soil Layers\r\n"
                              "0 : Do not Show Wall Geometry\r\n"
                              "1   :Markers Index\r\n"
                              "10   :FontSize Index\r\n"
                              "1   :LineWidth Index\r\n"
                              ":Graph Title\r\n"
                              "\r\n"
                              "0 : User Caption on Bottom\r\n"
                              ":Legend, Line 1\r\n"
                              "Curve #1\r\n"
                              "1 1 : Active, Visible, Line 1\r\n";
    EXPECT_EQ(out, expect);
}

TEST(GraphParams, ChangedOptionsAndTwoLinesLayout)
{
    TGraphPlot p;
    p.Caption = "t-z Curves";
    Shape(p, 2, 3);
    p.ShowLegend = false;
    p.ShowLayers = true;
    p.ShowWall = true;
    p.Markers = 5;
    p.SizeFont = 25;
    p.WidthLine = 4;
    // A title of spaces only is written as is, not dropped.
    p.UserCaption = "   ";
    p.UserCaptionOnTop = true;
    p.Lines(1).SetLineName("Deep");
    p.Lines(0).SetActive(false);
    p.Lines(1).SetVisible(false);
    QByteArray out;
    SaveGraphPlotParams(p, out);
    EXPECT_EQ(out, ":Plot Caption\r\nt-z Curves\r\n2 3   :LineCount, Count\r\n"
                   "0 : Do not Show Legend\r\n1 : Show Soil Layers\r\n1 : Show Wall Geometry\r\n"
                   "5   :Markers Index\r\n25   :FontSize Index\r\n4   :LineWidth Index\r\n"
                   ":Graph Title\r\n   \r\n1 : User Caption on Top\r\n"
                   ":Legend, Line 1\r\nCurve #1\r\n:Legend, Line 2\r\nDeep\r\n"
                   "0 1 : Active, Visible, Line 1\r\n1 0 : Active, Visible, Line 2\r\n");
}

TEST(GraphParams, PlotWithoutCurvesWritesThreeLinesAndReadsNothing)
{
    TGraphPlot empty;
    empty.Caption = "Load Distribution";
    QByteArray out;
    SaveGraphPlotParams(empty, out);
    // Without curves only the caption and count lines are written.
    EXPECT_EQ(out, ":Plot Caption\r\nLoad Distribution\r\n0 0   :LineCount, Count\r\n");

    TGraphPlot lines; // lines but no points: also only the count line
    Shape(lines, 2, 0);
    out.clear();
    SaveGraphPlotParams(lines, out);
    EXPECT_TRUE(out.endsWith("2 0   :LineCount, Count\r\n"));

    TGraphParamsReader in(out);
    lines.ShowLegend = false;
    // Reading stops after the count line and returns false, so ShowLegend keeps its false.
    // LimitActive stays true, unlike the round trip where an applied section clears it.
    EXPECT_FALSE(ReadGraphPlotParams(lines, in));
    EXPECT_FALSE(lines.ShowLegend);
    EXPECT_TRUE(lines.LimitActive);
}

TEST(GraphParams, RoundTripThroughTheFile)
{
    ProjectDir d;
    TResultPlots a;
    ShapeAll(a);
    a.pltTZcurves.ShowLegend = false;
    a.pltTZcurves.Markers = 4; // not a menu value: kept unchanged
    // The dash is not ASCII and must survive the cp1252 file. Leading and trailing spaces are
    // kept.
    a.pltTZcurves.UserCaption = "  Pile A — tests ";
    a.pltTZcurves.UserCaptionOnTop = true;
    a.pltTZcurves.Lines(2).SetLineName("3.5 m");
    a.pltTZcurves.Lines(4).SetActive(false);
    a.pltTZcurves.Lines(3).SetVisible(false);
    // Saving happens only if some stored plot has AnyChange, and a successful save clears it.
    a.pltTZcurves.AnyChange = true;
    a.pltLoad.WidthLine = 10;
    a.pltLoad.UserCaption = "";

    // 0 means no down-drag (five sections). true is the show-output switch without which nothing
    // is written.
    const TGraphParamsResult w = SaveGraphParams(a, d.project, 0, true);
    ASSERT_TRUE(w.Done) << w.Error.toStdString();
    EXPECT_FALSE(a.pltTZcurves.AnyChange);

    TResultPlots b;
    // b gets the same shapes as a, so every count line matches and every section applies.
    ShapeAll(b);
    const TGraphParamsResult rd = ReadGraphParams(b, d.project, 0, true);
    ASSERT_TRUE(rd.Done) << rd.Error.toStdString();
    EXPECT_TRUE(rd.Error.isEmpty());
    const TGraphPlot& t = b.pltTZcurves;
    EXPECT_FALSE(t.ShowLegend);
    EXPECT_EQ(t.Markers, 4);
    EXPECT_EQ(t.UserCaption, QString::fromUtf8("  Pile A — tests "));
    EXPECT_TRUE(t.UserCaptionOnTop);
    EXPECT_EQ(t.Lines(2).LineName(), "3.5 m");
    // Default names come back as own names.
    EXPECT_EQ(t.Lines(0).OwnName(), "Curve #1");
    EXPECT_FALSE(t.Lines(4).Active());
    // Active and Visible are stored apart: an inactive line can still be visible.
    EXPECT_TRUE(t.Lines(4).Visible());
    EXPECT_FALSE(t.Lines(3).Visible());
    // Once a section is applied, LimitActive turns false.
    EXPECT_FALSE(t.LimitActive);
    EXPECT_EQ(b.pltLoad.WidthLine, 10);
    EXPECT_TRUE(b.pltLoad.UserCaption.isEmpty());
    // pltDispDown is not stored without down-drag.
    EXPECT_TRUE(b.pltDispDown.LimitActive);
}

TEST(GraphParams, DowndragDecidesTheSectionsAndStaleOnesAreSkipped)
{
    ProjectDir d;
    TResultPlots a;
    ShapeAll(a);
    for (TGraphPlot* p : a.All())
        p->SizeFont = 20;
    a.pltAxial.AnyChange = true;
    ASSERT_TRUE(SaveGraphParams(a, d.project, 1, true).Done);
    // Down-drag 1 adds the pltDispDown section: six in all.
    EXPECT_EQ(ReadAll(d.settings()).count(":Plot Caption"), 6);
    // The first save cleared AnyChange, so this one is refused.
    ASSERT_TRUE(SaveGraphParams(a, d.project, 1, true).Done == false); // nothing changed since
    a.pltAxial.AnyChange = true;
    ASSERT_TRUE(SaveGraphParams(a, d.project, 0, true).Done);
    // The file is rewritten, not appended: five sections now.
    EXPECT_EQ(ReadAll(d.settings()).count(":Plot Caption"), 5);

    // Written with down-drag, read without: from the third section on the sections meet the
    // wrong plots; only those whose counts happen to match are applied.
    a.pltAxial.AnyChange = true;
    ASSERT_TRUE(SaveGraphParams(a, d.project, 1, true).Done);
    TResultPlots b;
    ShapeAll(b);
    // 4 curves, 10 points matches the pltDispDown section that lands on pltAxial in a five-plot
    // read.
    Shape(b.pltAxial, 4, 10); // same shape as the pltDispDown section that it now meets
    const TGraphParamsResult rd = ReadGraphParams(b, d.project, 0, true);
    EXPECT_TRUE(rd.Done) << rd.Error.toStdString();
    // The first two sections still line up with their own plots.
    EXPECT_EQ(b.pltLoad.SizeFont, 20);
    EXPECT_EQ(b.pltDisp.SizeFont, 20);
    EXPECT_EQ(b.pltAxial.SizeFont, 20);     // took the pltDispDown section
    EXPECT_EQ(b.pltTZcurves.SizeFont, 10);  // met the pltAxial section: counts differ
    EXPECT_TRUE(b.pltTZcurves.LimitActive);
    EXPECT_EQ(b.PltQW.SizeFont, 10);        // met the t-z section: skipped
}

TEST(GraphParams, ChangedCurveCountSkipsOnlyThatSection)
{
    ProjectDir d;
    TResultPlots a;
    ShapeAll(a);
    for (TGraphPlot* p : a.All())
        p->Markers = 3;
    a.PltQW.AnyChange = true;
    ASSERT_TRUE(SaveGraphParams(a, d.project, 0, true).Done);

    TResultPlots b;
    ShapeAll(b);
    Shape(b.pltTZcurves, 6, 7); // a run produced another number of t-z curves
    ASSERT_TRUE(ReadGraphParams(b, d.project, 0, true).Done);
    // 1 is the default Markers value, so this section was passed over.
    EXPECT_EQ(b.pltTZcurves.Markers, 1);
    EXPECT_EQ(b.pltAxial.Markers, 3);
    EXPECT_EQ(b.PltQW.Markers, 3); // the section after the skipped one is still read
}

TEST(GraphParams, NothingIsWrittenOrReadWithoutResults)
{
    QTemporaryDir dir;
    // No .vx4p exists yet, so the first save must fail.
    const QString project = dir.filePath("P.vx4d");
    TResultPlots a;
    ShapeAll(a);
    a.pltLoad.AnyChange = true;
    EXPECT_FALSE(SaveGraphParams(a, project, 0, true).Done); // no plot data file
    WriteAll(dir.filePath("P.vx4p"), "");
    EXPECT_FALSE(SaveGraphParams(a, project, 0, false).Done); // ShowOutput false
    a.pltLoad.AnyChange = false;
    // Only pltDispDown has a change, and it is stored only with down-drag, so save 0 finds nothing
    // to write.
    a.pltDispDown.AnyChange = true; // counted only with down-drag
    EXPECT_FALSE(SaveGraphParams(a, project, 0, true).Done);
    EXPECT_FALSE(QFile::exists(dir.filePath("P.vx4g")));
    EXPECT_TRUE(SaveGraphParams(a, project, 1, true).Done);
    EXPECT_TRUE(QFile::exists(dir.filePath("P.vx4g")));

    TResultPlots b;
    ShapeAll(b);
    // Reading also needs show-output on and a settings file that exists for that project name.
    EXPECT_FALSE(ReadGraphParams(b, project, 1, false).Done);
    EXPECT_FALSE(ReadGraphParams(b, dir.filePath("Other.vx4d"), 1, true).Done);
}

TEST(GraphParams, DamagedFilesNeverCrash)
{
    TResultPlots a;
    ShapeAll(a);
    a.pltLoad.ShowLegend = false;
    QByteArray good;
    // SaveGraphPlotParams appends, so good holds all five sections in read order.
    for (TGraphPlot* p : GraphParamsPlots(a, 0))
        SaveGraphPlotParams(*p, good);

    // Cut anywhere: the sections before the cut apply, the cut one does not, and no
    // stand-in zero switches a legend or a curve off.
    for (qsizetype cut = 0; cut < good.size(); cut += 7) {
        SCOPED_TRACE(cut);
        TResultPlots b;
        ShapeAll(b);
        TGraphParamsReader in(good.left(cut));
        for (TGraphPlot* p : GraphParamsPlots(b, 0))
            EXPECT_NO_THROW(ReadGraphPlotParams(*p, in));
        EXPECT_TRUE(b.pltDisp.ShowLegend);
        for (int i = 0; i < b.pltTZcurves.LineCount(); ++i)
            EXPECT_TRUE(b.pltTZcurves.Lines(i).Active());
    }

    // Random byte damage: errors or skipped sections, never a crash.
    QRandomGenerator rng(42);
    for (int round = 0; round < 300; ++round) {
        QByteArray bad = good;
        for (int k = 0; k < 4; ++k)
            bad[rng.bounded(static_cast<int>(bad.size()))] = static_cast<char>(rng.bounded(256));
        TResultPlots b;
        ShapeAll(b);
        TGraphParamsReader in(bad);
        // Only EGraphParamsError may escape. Any other exception or a crash fails the test.
        try {
            for (TGraphPlot* p : GraphParamsPlots(b, 0))
                ReadGraphPlotParams(*p, in);
        } catch (const EGraphParamsError&) {
        }
    }
}

TEST(GraphParams, MalformedIntegerStopsWithAnErrorKeepingEarlierSections)
{
    ProjectDir d;
    TResultPlots a;
    ShapeAll(a);
    a.pltLoad.SizeFont = 40;
    QByteArray bytes;
    for (TGraphPlot* p : GraphParamsPlots(a, 0))
        SaveGraphPlotParams(*p, bytes);
    // The count line of the second section becomes text.
    const qsizetype second = bytes.indexOf(":Plot Caption", 1);
    const qsizetype countLine = bytes.indexOf("3 10   :LineCount", second);
    ASSERT_GT(countLine, 0);
    // The first digit becomes "x", so the count line reads "x 10".
    bytes.replace(countLine, 1, "x");
    WriteAll(d.settings(), bytes);

    TResultPlots b;
    ShapeAll(b);
    const TGraphParamsResult r = ReadGraphParams(b, d.project, 0, true);
    EXPECT_FALSE(r.Done);
    EXPECT_TRUE(r.Error.contains("invalid numeric input")) << r.Error.toStdString();
    // pltLoad's section was read before the bad line, so its 40 stays.
    EXPECT_EQ(b.pltLoad.SizeFont, 40);
}

TEST(GraphParams, HugeOrNegativeCountsAreSkippedQuickly)
{
    TResultPlots b;
    ShapeAll(b);
    // Each text has a huge, negative or out-of-int count. The read must return false or throw
    // EGraphParamsError, and nothing is applied.
    for (const char* text : {":Plot Caption\r\nx\r\n2000000000 5\r\n", ":Plot Caption\r\nx\r\n-7 5\r\n1\r\n",
                             ":Plot Caption\r\nx\r\n99999999999 5\r\n"}) {
        TGraphParamsReader in(text);
        try {
            EXPECT_FALSE(ReadGraphPlotParams(b.pltLoad, in));
        } catch (const EGraphParamsError&) {
        }
    }
}

TEST(GraphParams, IntegersReadAsFreeFormatInput)
{
    TGraphParamsReader in("  \r\n\r\n -12 +7 rest of line\r\n3\r\nnext\r\n");
    // Blank lines are skipped. Both integers come from one line, "+7" is accepted and the rest of
    // that line is dropped.
    const std::vector<int> v = in.ReadIntegers(2);
    EXPECT_EQ(v, (std::vector<int>{-12, 7}));
    EXPECT_EQ(in.ReadInteger(), 3);
    EXPECT_EQ(in.ReadLine(), "next");
    EXPECT_FALSE(in.PastEnd());
    // Past the end, ReadInteger gives 0 without throwing. PastEnd turns true only once a read has
    // gone past the end.
    EXPECT_EQ(in.ReadInteger(), 0);
    EXPECT_EQ(in.ReadLine(), "");
    EXPECT_TRUE(in.PastEnd());

    // LF-only line ends are read too.
    TGraphParamsReader lf("5 : Show\nname\n");
    EXPECT_EQ(lf.ReadInteger(), 5);
    EXPECT_EQ(lf.ReadLine(), "name");
    // The whole token must be an integer: "1.5", a lone "-" and "12x" all throw.
    for (const char* bad : {"abc\r\n", "1.5\r\n", "-\r\n", "12x\r\n"}) {
        TGraphParamsReader b(bad);
        EXPECT_THROW(b.ReadInteger(), EGraphParamsError) << bad;
    }
}

TEST(GraphParams, FileNamesAndCodePage)
{
    // Only the last extension counts. It is replaced whatever its case, appended when missing, and
    // a dot in a folder name is ignored.
    const struct { const char* in; const char* out; } cases[] = {
        {"/p/Pile.vx4d", "/p/Pile.vx4g"},
        {"/p/Pile", "/p/Pile.vx4g"},
        {"/p.d/Pile", "/p.d/Pile.vx4g"},
        {"C:\\a.b\\Pile.VX4D", "C:\\a.b\\Pile.vx4g"},
        {"Pile.old.vx4d", "Pile.old.vx4g"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphParamsFileName(c.in), c.out);
    EXPECT_EQ(PlotDataFileName("/p/Pile.vx4d"), "/p/Pile.vx4p");

    const QString text = QString::fromUtf8("é€ – ü");
    const QByteArray bytes = EncodeCp1252(text);
    // Standard cp1252 bytes. A character with no cp1252 byte, such as Ω, becomes "?".
    EXPECT_EQ(bytes, QByteArray("\xE9\x80 \x96 \xFC"));
    EXPECT_EQ(DecodeCp1252Text(bytes), text);
    EXPECT_EQ(EncodeCp1252(QString::fromUtf8("Ω")), "?");
}

TEST(GraphParams, LineBreakInATitleCannotShiftTheFile)
{
    TResultPlots a;
    Shape(a.pltAxial, 1, 3);
    a.pltAxial.UserCaption = "two\nlines";
    a.pltAxial.WidthLine = 6;
    QByteArray out;
    // The newline is written as a space, so the title stays one line and the lines after it keep
    // their places.
    SaveGraphPlotParams(a.pltAxial, out);
    TResultPlots b;
    Shape(b.pltAxial, 1, 3);
    TGraphParamsReader in(out);
    EXPECT_TRUE(ReadGraphPlotParams(b.pltAxial, in));
    EXPECT_EQ(b.pltAxial.UserCaption, "two lines");
    EXPECT_EQ(b.pltAxial.Lines(0).LineName(), "Curve #1");
    EXPECT_EQ(b.pltAxial.WidthLine, 6);
}

TEST(GraphParams, OptionsSurviveARerunThroughASnapshot)
{
    TResultPlots plots;
    ShapeAll(plots);
    plots.pltLoad.Lines(1).SetLineName(QStringLiteral("Head load 200"));
    plots.pltLoad.Lines(2).SetActive(false);
    plots.pltLoad.ShowLayers = true;
    plots.pltLoad.UserCaption = QStringLiteral(" Test pile 3 ");
    plots.pltLoad.AnyChange = true;
    plots.pltTZcurves.SizeFont = 20;
    plots.pltTZcurves.Markers = 0;
    // 1 captures with down-drag, so the snapshot holds six sections.
    const TGraphParamsSnapshot snap = CaptureGraphParams(plots, 1);

    // The run rebuilds the plots; the t-z graph now has another number of curves.
    for (TGraphPlot* p : plots.All()) {
        ResetGraphPlot(*p);
        p->ShowLayers = false;
        p->UserCaption.clear();
        p->AnyChange = false;
    }
    ShapeAll(plots);
    Shape(plots.pltTZcurves, 6, 7);
    // Restoring returns the number of sections applied: 5 of 6, since the t-z counts no longer
    // match.
    EXPECT_EQ(RestoreGraphParams(plots, snap), 5);
    EXPECT_EQ(plots.pltLoad.Lines(1).LineName(), "Head load 200");
    EXPECT_FALSE(plots.pltLoad.Lines(2).Active());
    EXPECT_TRUE(plots.pltLoad.ShowLayers);
    EXPECT_EQ(plots.pltLoad.UserCaption, " Test pile 3 ");
    // AnyChange comes back from the snapshot, so the restored options are still saved later.
    EXPECT_TRUE(plots.pltLoad.AnyChange);  // still to be saved
    EXPECT_FALSE(plots.pltDisp.AnyChange);
    EXPECT_EQ(plots.pltTZcurves.SizeFont, 10);  // stale section passed over
    EXPECT_EQ(plots.pltTZcurves.Markers, 1);
}
