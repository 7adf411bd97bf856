// Reading the engine's plot data file into the fifteen plots: the five blocks, padding of
// t-z curves, English conversion, the settlement and applied-load lines, cut and damaged files.
#include "app/ReadPlotData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(VX_TEST_DATA "/plot/") + QString::fromLatin1(name);
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes plot data text into a temporary file (the reader treats it as a stream of numbers,
// so the free-format text below is as good as the engine's fixed columns).
class TempPlot {
public:
    QString Write(const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("case%1.vx4p").arg(n++));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }

private:
    QTemporaryDir dir;
    int n = 0;
};

TPlotDataInput SiInput(const QString& file)
{
    TPlotDataInput in;
    in.PlotFile = file;
    in.fUnits = 2;
    in.Layers = {{1, 4.0L}, {2, 10.0L}};
    return in;
}

void ExpectPoint(const TFloatPoint& p, long double x, long double y)
{
    EXPECT_NEAR(static_cast<double>(p.x), static_cast<double>(x), 1e-12);
    EXPECT_NEAR(static_cast<double>(p.y), static_cast<double>(y), 1e-12);
}

} // namespace

TEST(ReadPlotData, SiRunFillsEveryBlock)
{
    TResultPlots plots;
    const TReadPlotResult r = ReadPlotData(plots, SiInput(Fixture("basic_si.vx4p")), true);
    ASSERT_TRUE(r.Ok) << r.Detail.toStdString();
    EXPECT_TRUE(r.Message.isEmpty());

    // Block 1: t first into y, z into x; both curves padded to the longer one's 7 points.
    const TGraphPlot& tz = plots.pltTZcurves;
    ASSERT_EQ(tz.LineCount(), 2);
    EXPECT_EQ(tz.Lines(0).Count(), 7);
    EXPECT_EQ(tz.Lines(1).Count(), 7);
    ExpectPoint(tz.Data(0, 1), 0.002L, 20);
    for (int j = 4; j < 7; ++j)
        ExpectPoint(tz.Data(0, j), 0.008L, 35); // flat run at the fourth point
    ExpectPoint(tz.Data(1, 6), 0.01L, 32);
    EXPECT_EQ(tz.Lines(0).LineName(), "1.5 m");
    EXPECT_EQ(tz.Lines(1).LineName(), "3.25 m");

    // Block 2: Q into x, w into y.
    ASSERT_EQ(plots.PltQW.Count(), 3);
    ExpectPoint(plots.PltQW.Data(0, 2), 150, 0.02L);

    // Block 3: (load, depth) and (displacement, depth), SI values unconverted.
    for (const TGraphPlot* p : {&plots.pltLoad, &plots.pltDisp, &plots.pltDispDown}) {
        EXPECT_EQ(p->LineCount(), 2);
        EXPECT_EQ(p->Count(), 3);
    }
    ExpectPoint(plots.pltLoad.Data(1, 2), 300, 7.5L);
    ExpectPoint(plots.pltDisp.Data(0, 1), 0.002L, 8.5L);
    ExpectPoint(plots.pltDispDown.Data(1, 0), 0.004L, 9.5L);

    // Block 4: origin first (positive first load, no down-drag), then one point per movement.
    ASSERT_EQ(plots.pltAxial.Count(), 3);
    ExpectPoint(plots.pltAxial.Data(0, 0), 0, 0);
    ExpectPoint(plots.pltAxial.Data(0, 2), 300.5L, 0.007L);
    ExpectPoint(plots.pltAxialLoads.Data(0, 2), 300.5L, 0.007L);
    EXPECT_EQ(plots.pltAxialLoads.Lines(1).Count(), 0); // no applied loads: no fake curve

    // Layer bands on the five depth plots, units on all fifteen.
    EXPECT_EQ(plots.pltLoad.LayerLineCount(), 2);
    EXPECT_EQ(plots.pltDisp.LayerLineCount(), 2);
    EXPECT_EQ(plots.pltAxial.LayerLineCount(), 0);
    ExpectPoint(plots.pltLoad.LayerData(1, 0), 7, 10);
    for (const TGraphPlot* p : plots.All())
        EXPECT_EQ(p->Units(), 2) << p->Name().toStdString();

    EXPECT_FALSE(plots.pltLoad.LimitActive);
    EXPECT_FALSE(plots.PltExtraTZ.LimitActive);
    EXPECT_TRUE(plots.pltAxial.LimitActive);
    EXPECT_EQ(plots.pltSkin.LineCount(), 9);
    EXPECT_EQ(plots.pltCombine.LineCount(), 3);
    EXPECT_EQ(plots.PltExtraTZ.LineCount(), 0);
}

TEST(ReadPlotData, EnglishRunConvertsToFeetAndKipsWithDowndrag)
{
    TResultPlots plots;
    TPlotDataInput in;
    in.PlotFile = Fixture("english_downdrag.vx4p");
    in.fUnits = 1;
    in.downdrag = 1;
    in.Layers = {{1, 120}, {4, 300}};
    in.Settlement = {{0, 1.2L}, {120, 0.6L}, {360, 0}};
    in.SettlementUnits = 1;
    const TReadPlotResult r = ReadPlotData(plots, in, true);
    ASSERT_TRUE(r.Ok) << r.Detail.toStdString();

    EXPECT_EQ(plots.pltTZcurves.Lines(0).LineName(), "60 in");
    // A depth of 240 in is 20 ft, a load of 5000 lb is 5 kips, a displacement stays in inches.
    ExpectPoint(plots.pltLoad.Data(0, 0), 5, 20);
    ExpectPoint(plots.pltDisp.Data(0, 0), 0.5L, 20);
    ExpectPoint(plots.pltDispDown.Data(1, 1), 1.1L, 10);
    // Q-w values are not converted.
    ExpectPoint(plots.PltQW.Data(0, 1), 5000, 0.1L);

    // One more line for the soil settlement, in feet, with its own point count.
    ASSERT_EQ(plots.pltDispDown.LineCount(), 3);
    EXPECT_EQ(plots.pltLoad.LineCount(), 2);
    const TLine& settl = plots.pltDispDown.Lines(2);
    EXPECT_EQ(settl.LineName(), "Soil Settl.");
    ASSERT_EQ(settl.Count(), 3);
    ExpectPoint(settl.Points(1), 0.6L, 10);
    ExpectPoint(settl.Points(2), 0, 30);
    EXPECT_EQ(plots.pltDispDown.Count(), 2);

    // With down-drag the head curve starts at its first computed point.
    ExpectPoint(plots.pltAxial.Data(0, 0), 8, 0.6L);
    ExpectPoint(plots.pltAxial.Data(0, 1), 8, 0.6L);
    ExpectPoint(plots.pltAxial.Data(0, 2), 12, 1.1L);

    // Layer bands in feet (the table holds inches).
    ExpectPoint(plots.pltDispDown.LayerData(1, 0), 7, 25);
    for (const TGraphPlot* p : plots.All())
        EXPECT_EQ(p->Units(), 1);
}

TEST(ReadPlotData, FirstPointOfTheHeadLoadCurve)
{
    // Header and blocks 1-3 of a run with one distribution point per movement.
    const QByteArray head = " 0\r\n 0\r\n 2 1 2\r\n 1 10 0.1\r\n 1 20 0.2\r\n";
    const struct {
        const char* name;
        int downdrag;
        const char* block4;
        long double x0, y0;
    } cases[] = {
        {"positive first load starts at the origin", 0, " 5 0.1 0 0\r\n 9 0.3 0 0\r\n", 0, 0},
        {"zero first load repeats point 1", 0, " 0 0.05 0 0\r\n 9 0.3 0 0\r\n", 0, 0.05L},
        {"negative first load repeats point 1", 0, " -4 -0.02 0 0\r\n 9 0.3 0 0\r\n", -4, -0.02L},
        {"not a number starts at the origin", 0, " NaN 0.1 0 0\r\n 9 0.3 0 0\r\n", 0, 0},
        {"down-drag repeats point 1", 1, " 5 0.1 0 0\r\n 9 0.3 0 0\r\n", 5, 0.1L},
    };
    TempPlot tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TResultPlots plots;
        TPlotDataInput in = SiInput(tmp.Write(head + c.block4));
        in.downdrag = c.downdrag;
        const TReadPlotResult r = ReadPlotData(plots, in, true);
        ASSERT_TRUE(r.Ok) << r.Detail.toStdString();
        ASSERT_EQ(plots.pltAxial.Count(), 3);
        ExpectPoint(plots.pltAxial.Data(0, 0), c.x0, c.y0);
        ExpectPoint(plots.pltAxialLoads.Data(0, 0), c.x0, c.y0);
    }

    // No tip movement at all: the curve is the origin alone.
    TResultPlots plots;
    ASSERT_TRUE(ReadPlotData(plots, SiInput(tmp.Write(" 0\r\n 0\r\n 0 5 2\r\n")), false).Ok);
    EXPECT_EQ(plots.pltAxial.Count(), 1);
    EXPECT_EQ(plots.pltLoad.LineCount(), 0);
}

TEST(ReadPlotData, TzCurvePadding)
{
    const struct {
        const char* name;
        const char* block1;
        int lines, points;
        int line;
        int index;
        long double x, y;
    } cases[] = {
        {"single point still gives two points", " 1\r\n 1 1 2.0\r\n 7 0.5\r\n", 1, 2, 0, 1, 0.5L, 7},
        {"longer first curve pads the second", " 2\r\n 1 3 1\r\n 1 1 2 2 3 3\r\n 2 1 2\r\n 9 8\r\n", 2, 3, 1, 2, 8,
         9},
        {"curve without points keeps the origin", " 2\r\n 1 0 1\r\n 2 2 2\r\n 1 1 2 2\r\n", 2, 2, 0, 1, 0, 0},
        {"integer words written as reals", " 1.0\r\n 1 2.0E0 1\r\n 1 1 2 2\r\n", 1, 2, 0, 1, 2, 2},
    };
    TempPlot tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TResultPlots plots;
        const QByteArray text = QByteArray(c.block1) + " 0\r\n 0 1 2\r\n";
        const TReadPlotResult r = ReadPlotData(plots, SiInput(tmp.Write(text)), true);
        ASSERT_TRUE(r.Ok) << r.Detail.toStdString();
        ASSERT_EQ(plots.pltTZcurves.LineCount(), c.lines);
        for (int i = 0; i < c.lines; ++i)
            EXPECT_EQ(plots.pltTZcurves.Lines(i).Count(), c.points);
        ExpectPoint(plots.pltTZcurves.Data(c.line, c.index), c.x, c.y);
    }
}

TEST(ReadPlotData, AppliedLoadsPassOverFailedSearches)
{
    TResultPlots plots;
    TPlotDataInput in = SiInput(Fixture("applied_flags.vx4p"));
    in.Nloadmethod = 2;
    const TReadPlotResult r = ReadPlotData(plots, in, true);
    ASSERT_TRUE(r.Ok) << r.Detail.toStdString();

    ASSERT_EQ(plots.pltLoadLoads.LineCount(), 2);
    ASSERT_EQ(plots.pltDispLoads.LineCount(), 2);
    EXPECT_EQ(plots.pltLoadLoads.Count(), 2);
    EXPECT_EQ(plots.pltLoadLoads.Lines(0).LineName(), "100 kN");
    EXPECT_EQ(plots.pltDispLoads.Lines(1).LineName(), "250 kN");
    // The third load is read from its own rows, not from the passed-over second load's.
    ExpectPoint(plots.pltLoadLoads.Data(1, 0), 120, 6);
    ExpectPoint(plots.pltDispLoads.Data(1, 1), 0.012L, 2);
    ExpectPoint(plots.pltLoadLoads.Data(0, 1), 100, 2);

    const TGraphPlot& ax = plots.pltAxialLoads;
    ASSERT_EQ(ax.LineCount(), 2);
    EXPECT_EQ(ax.Lines(0).LineName(), "From Applied Displacements          ");
    EXPECT_EQ(ax.Lines(1).LineName(), "From Applied Loads                  ");
    EXPECT_EQ(ax.Lines(0).LineName().size(), 36);
    EXPECT_EQ(ax.Lines(1).LineName().size(), 36);
    ASSERT_EQ(ax.Lines(1).Count(), 2);
    ExpectPoint(ax.Data(1, 0), 100, 0.004L);
    ExpectPoint(ax.Data(1, 1), 250, 0.012L);
    EXPECT_EQ(ax.Lines(0).Count(), 2); // the head-load curve: origin + one movement
}

TEST(ReadPlotData, AppliedLoadsCasesTable)
{
    // Blocks 1-4 with one movement of one row, then block 5 as given.
    const QByteArray head = " 0\r\n 0\r\n 1 1 1\r\n 120 5000 0.5\r\n 5000 0.5 0.1 100\r\n";
    const struct {
        const char* name;
        int nloadmethod;
        const char* block5;
        bool ok;
        int lines;
        const char* firstName;
        long double load0, depth0;
    } cases[] = {
        {"English loads in kips", 2, " 1 1 1\r\n 1\r\n 8000 0.7 0 0\r\n 120 8000 0.7\r\n", true, 1, "8 kips", 8, 10},
        {"no converged load gives no lines", 2, " 2 1 1\r\n 0\r\n 1 0 0 0\r\n 1 2 3\r\n 0\r\n 1 0 0 0\r\n 1 2 3\r\n",
         true, 0, nullptr, 0, 0},
        {"block 5 ignored without head loads", 0, " garbage that is never read", true, 9, nullptr, 0, 0},
        {"block 5 missing with head loads", 2, "", false, 9, nullptr, 0, 0},
        {"new units flag replaces block 3's", 2, " 1 1 2\r\n 1\r\n 8000 0.7 0 0\r\n 120 8000 0.7\r\n", true, 1,
         "8000 kN", 8000, 120},
    };
    TempPlot tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TResultPlots plots;
        TPlotDataInput in = SiInput(tmp.Write(head + c.block5));
        in.fUnits = 1;
        in.Nloadmethod = c.nloadmethod;
        const TReadPlotResult r = ReadPlotData(plots, in, false);
        ASSERT_EQ(r.Ok, c.ok) << r.Detail.toStdString();
        EXPECT_TRUE(r.Message.isEmpty());
        ASSERT_EQ(plots.pltLoadLoads.LineCount(), c.lines);
        EXPECT_EQ(plots.pltDispLoads.LineCount(), c.lines);
        if (c.firstName) {
            EXPECT_EQ(plots.pltLoadLoads.Lines(0).LineName(), c.firstName);
            ExpectPoint(plots.pltLoadLoads.Data(0, 0), c.load0, c.depth0);
            ExpectPoint(plots.pltAxialLoads.Data(1, 0), c.load0, 0.7L);
        }
    }
}

TEST(ReadPlotData, FileCutShortReportsAndKeepsWhatWasRead)
{
    const QByteArray full = ReadAll(Fixture("applied_flags.vx4p"));
    ASSERT_FALSE(full.isEmpty());
    // Cut inside each block: the first t-z curve header, block 2, block 3, block 4, block 5.
    const struct { const char* name; const char* marker; bool tzFilled; } cases[] = {
        {"in block 1", "      1          2", false},
        {"in block 2", "        8.0000E+01", true},
        {"in block 3", "  2.000E+00    9.000E+01", true},
        {"in block 4", "       9.0000E+01", true},
        {"in block 5", "    0.200E+01    0.250E+03", true},
    };
    TempPlot tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype at = full.lastIndexOf(c.marker);
        ASSERT_GT(at, 0);
        const QString path = tmp.Write(full.left(at));
        for (bool report : {true, false}) {
            TResultPlots plots;
            TPlotDataInput in = SiInput(path);
            in.Nloadmethod = 2;
            const TReadPlotResult r = ReadPlotData(plots, in, report);
            EXPECT_FALSE(r.Ok);
            EXPECT_EQ(r.Message, report ? QString("An error occured in running the main program.") : QString());
            EXPECT_EQ(r.Detail, "This file either invalid or incomplete.");
            EXPECT_EQ(plots.pltTZcurves.Count() == 2, c.tzFilled);
            EXPECT_EQ(plots.pltLoad.Units(), 1); // units are set only after a complete reading
        }
    }
    // The whole file reads.
    TResultPlots plots;
    TPlotDataInput in = SiInput(tmp.Write(full));
    in.Nloadmethod = 2;
    EXPECT_TRUE(ReadPlotData(plots, in, true).Ok);
}

TEST(ReadPlotData, DamagedFilesGiveAClearErrorAndNoCrash)
{
    const struct { const char* name; const char* text; const char* detail; } cases[] = {
        {"word that is not a number", " 1\r\n 1 1 abc 1 2\r\n", "Error on Line 2 Item 3\rA floating point number"},
        {"real where an integer stands", " 1.5\r\n", "Error on Line 1 Item 1\rAn integer was expected"},
        {"negative curve count", " -3\r\n", "may not be negative"},
        {"absurd curve count", " 2000000000\r\n 1 2 3\r\n", "This file either invalid or incomplete."},
        {"absurd point count", " 1\r\n 1 2000000000 1\r\n", "This file either invalid or incomplete."},
        {"absurd distribution count", " 0\r\n 0\r\n 100000 100000 2\r\n 1 2 3\r\n",
         "This file either invalid or incomplete."},
        {"integer out of range", " 0\r\n 0\r\n 1 99999999999 2\r\n", "An integer was expected"},
        {"empty file", "", "This file either invalid or incomplete."},
    };
    TempPlot tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TResultPlots plots;
        const TReadPlotResult r = ReadPlotData(plots, SiInput(tmp.Write(c.text)), true);
        EXPECT_FALSE(r.Ok);
        EXPECT_TRUE(r.Detail.contains(QString::fromLatin1(c.detail))) << r.Detail.toStdString();
        EXPECT_EQ(r.Message, "An error occured in running the main program.");
    }

    TResultPlots plots;
    const TReadPlotResult r = ReadPlotData(plots, SiInput("/nonexistent/folder/none.vx4p"), false);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Detail.contains("none.vx4p"));
    EXPECT_TRUE(r.Message.isEmpty());
}

TEST(ReadPlotData, RereadingResetsOptionsAndRebuildsTheLines)
{
    TResultPlots plots;
    TPlotDataInput in = SiInput(Fixture("applied_flags.vx4p"));
    in.Nloadmethod = 2;
    ASSERT_TRUE(ReadPlotData(plots, in, true).Ok);
    plots.pltLoad.Markers = 5;
    plots.pltLoad.SizeFont = 30;
    plots.pltLoad.Lines(0).SetLineName("mine");
    ASSERT_TRUE(ReadPlotData(plots, SiInput(Fixture("basic_si.vx4p")), true).Ok);
    EXPECT_EQ(plots.pltLoad.Markers, 1);
    EXPECT_EQ(plots.pltLoad.SizeFont, 10);
    EXPECT_EQ(plots.pltLoad.Lines(0).LineName(), "Curve #1");
    EXPECT_EQ(plots.pltLoad.LineCount(), 2);
    EXPECT_EQ(plots.pltLoadLoads.Count(), 0); // provisional lines without points
}

TEST(ReadPlotData, BothUserCurvesMeanNoLayerBands)
{
    TResultPlots plots;
    TPlotDataInput in = SiInput(Fixture("basic_si.vx4p"));
    in.UserTz = true;
    in.UserQw = true;
    ASSERT_TRUE(ReadPlotData(plots, in, true).Ok);
    EXPECT_EQ(plots.pltLoad.LayerLineCount(), 0);
    EXPECT_TRUE(plots.pltLoad.ShowLayers); // design value untouched
}

TEST(ReadPlotData, RandomlyDamagedFilesNeverCrash)
{
    const QByteArray good = ReadAll(Fixture("applied_flags.vx4p"));
    ASSERT_FALSE(good.isEmpty());
    const char replacements[] = "0123456789-+.E \r\nxN9";
    TempPlot tmp;
    unsigned seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    };
    int failures = 0;
    for (int round = 0; round < 200; ++round) {
        QByteArray bad = good;
        for (int k = 0; k < 3; ++k)
            bad[static_cast<qsizetype>(next() % static_cast<unsigned>(bad.size()))] =
                replacements[next() % (sizeof(replacements) - 1)];
        TResultPlots plots;
        TPlotDataInput in = SiInput(tmp.Write(bad));
        in.Nloadmethod = 2;
        in.downdrag = round % 2;
        const TReadPlotResult r = ReadPlotData(plots, in, true);
        if (!r.Ok) {
            ++failures;
            EXPECT_FALSE(r.Detail.isEmpty());
        }
        // Whatever was read, every line's points can be visited.
        for (const TGraphPlot* p : plots.All())
            for (int i = 0; i < p->LineCount(); ++i)
                for (int j = 0; j < p->Lines(i).Count(); ++j)
                    (void)p->Data(i, j);
    }
    EXPECT_GT(failures, 0); // the damage did reach the reader
}

TEST(ReadPlotData, EmptyRecordsAreOnlySpacing)
{
    // A generated Q-w curve without points is followed by an empty record; line breaks carry
    // no meaning, so the reading goes on with block 3.
    TempPlot tmp;
    TResultPlots plots;
    const QByteArray text = " 0\r\n 0\r\n\r\n\r\n 1 1 2\r\n 1 10 0.1\r\n\r\n 10 0.1 0 0\r\n";
    const TReadPlotResult r = ReadPlotData(plots, SiInput(tmp.Write(text)), true);
    ASSERT_TRUE(r.Ok) << r.Detail.toStdString();
    EXPECT_EQ(plots.PltQW.Count(), 0);
    EXPECT_EQ(plots.pltLoad.LineCount(), 1);
    ExpectPoint(plots.pltAxial.Data(0, 1), 10, 0.1L);
}

TEST(ReadPlotData, PaddingCannotBlowUpMemory)
{
    // Many one-point curves and one huge curve: padding would need 3000 x 1500 points.
    QByteArray text = " 3000\r\n";
    for (int i = 0; i < 2999; ++i)
        text += " 1 1 1 0 0\r\n";
    text += " 1 1500 1";
    for (int j = 0; j < 1500; ++j)
        text += " 0 0";
    text += "\r\n 0\r\n 0 1 2\r\n";
    TempPlot tmp;
    TResultPlots plots;
    const TReadPlotResult r = ReadPlotData(plots, SiInput(tmp.Write(text)), true);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Detail.contains("too large")) << r.Detail.toStdString();
}

TEST(ReadPlotData, HugePointCountWithoutDistributionsAllocatesNothing)
{
    // No distribution but two thousand million points each, with down-drag: the soil-settlement
    // line of the down-drag graph once took its size from that count (a 64 GB request).
    TempPlot tmp;
    for (const char* block3 : {" 0 2000000000 1\r\n", " 0 2147483647 2\r\n"}) {
        SCOPED_TRACE(block3);
        TResultPlots plots;
        TPlotDataInput in = SiInput(tmp.Write(QByteArray(" 0\r\n 0\r\n") + block3));
        in.downdrag = 1;
        in.Settlement = {{0, 0.01L}, {10, 0}};
        const TReadPlotResult r = ReadPlotData(plots, in, true);
        ASSERT_TRUE(r.Ok) << r.Detail.toStdString();
        ASSERT_EQ(plots.pltDispDown.LineCount(), 1);
        EXPECT_EQ(plots.pltDispDown.Lines(0).Count(), 2);
        for (const TGraphPlot* p : plots.All())
            for (int i = 0; i < p->LineCount(); ++i)
                EXPECT_LE(p->Lines(i).Count(), 2) << p->Name().toStdString();
    }
}
