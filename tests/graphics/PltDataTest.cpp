// Graph plot model: line lists, resizing, default names, unit-code expansion, the plots of
// the main window and the soil-layer bands.
#include "graphics/PltData.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>

#include <set>
#include <stdexcept>

// With no lines, a Count write is dropped rather than stored, since Count and SetCount act on the
// lines themselves. A single empty line is then enough for HasSomethingToDraw to turn true.
TEST(PltData, EmptyPlotHasNothingToDrawAndIgnoresCount)
{
    TGraphPlot p;
    EXPECT_EQ(p.LineCount(), 0);
    EXPECT_EQ(p.Count(), 0);
    EXPECT_FALSE(p.HasSomethingToDraw());
    p.SetCount(5);
    EXPECT_EQ(p.Count(), 0);
    p.SetLineCount(1);
    EXPECT_EQ(p.Lines(0).Count(), 0); // the earlier Count write left no trace
    EXPECT_TRUE(p.HasSomethingToDraw());
}

// Cutting the line list and growing it again builds new lines. Their names fall back to "Curve #n"
// and their Value to the 1-based index, so a name set on a line that was cut off does not come
// back.
TEST(PltData, ResizingLinesRecreatesDefaultNamesAndValues)
{
    TGraphPlot p;
    p.SetLineCount(3);
    ASSERT_EQ(p.LineCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.Lines(i).Count(), 0);
        EXPECT_EQ(p.Lines(i).LineName(), QStringLiteral("Curve #%1").arg(i + 1));
    }
    p.Lines(1).SetLineName("kept?");
    p.SetLineCount(1);
    EXPECT_EQ(p.LineCount(), 1);
    p.SetLineCount(3);
    EXPECT_EQ(p.Lines(1).LineName(), "Curve #2"); // a fresh line, not the freed one
    EXPECT_EQ(p.Lines(2).LineName(), "Curve #3");
    EXPECT_EQ(p.Lines(1).Value(), 2);
    EXPECT_EQ(p.Lines(2).Value(), 3);
    // A negative line count is taken as zero rather than failing.
    p.SetLineCount(-4);
    EXPECT_EQ(p.LineCount(), 0);
}

// A new line takes the point count of the main list, which Count reads from the first main line,
// even when it joins the layer list. A new layer line's Value continues from the main LineCount
// rather than starting again at 1.
TEST(PltData, NewLinesTakeTheMainListCountWhicheverListTheyJoin)
{
    TGraphPlot p;
    p.SetLineCount(2);
    p.SetCount(5);
    p.SetLineCount(3);
    EXPECT_EQ(p.Lines(2).Count(), 5);
    p.SetLayerLineCount(2);
    EXPECT_EQ(p.LayerLines(0).Count(), 5);
    EXPECT_EQ(p.LayerLines(1).Value(), 4); // main LineCount + 1
    // LayerCount reads the first layer line, which took 5 points from the main list when it was
    // created.
    EXPECT_EQ(p.LayerCount(), 5);
    p.SetLayerCount(1);
    EXPECT_EQ(p.LayerCount(), 1);
    EXPECT_EQ(p.Count(), 5); // the main list is untouched
    // The second list is separate and neither resize touches it.
    EXPECT_EQ(p.LineCount2(), 0);
    EXPECT_EQ(p.Count2(), 0);
}

TEST(PltData, LineResizeKeepsPointsAndCountReportsFirstLine)
{
    TGraphPlot p;
    p.SetLineCount(2);
    p.SetCount(3);
    // Data(line, point) returns a writable point, assigned here as {x, y}.
    p.Data(0, 2) = {1.5L, -2.5L};
    p.Lines(0).SetCount(6);
    EXPECT_EQ(p.Data(0, 2).x, 1.5L);
    EXPECT_EQ(p.Data(0, 2).y, -2.5L);
    EXPECT_EQ(p.Data(0, 5).x, 0);
    p.Lines(1).SetCount(1);
    EXPECT_EQ(p.Count(), 6);
    p.Lines(0).SetCount(-1);
    EXPECT_EQ(p.Count(), 0);
    EXPECT_EQ(p.Lines(1).Count(), 1);
}

// Both the line index and the point index are range-checked. With Count 2, point 1 is the last
// valid index and point 2 is past the end. LayerData(0, 0) throws because no layer line exists
// yet.
TEST(PltData, IndexOutsideAListThrows)
{
    TGraphPlot p;
    p.SetLineCount(1);
    p.SetCount(2);
    EXPECT_THROW(p.Lines(1), std::out_of_range);
    EXPECT_THROW(p.Lines(-1), std::out_of_range);
    EXPECT_THROW(p.Data(0, 2), std::out_of_range);
    EXPECT_THROW(p.LayerData(0, 0), std::out_of_range);
    EXPECT_NO_THROW(p.Data(0, 1));
}

TEST(PltData, LineNameRules)
{
    TGraphPlot p;
    p.SetLineCount(3);
    p.Lines(0).SetLineName("Own");
    EXPECT_EQ(p.Lines(0).LineName(), "Own");
    p.Lines(0).SetLineName("");
    EXPECT_EQ(p.Lines(0).LineName(), "Curve #1");
    p.DefLineNames = QStringList{"First", "Second"};
    EXPECT_EQ(p.Lines(0).LineName(), "First");
    EXPECT_EQ(p.Lines(1).LineName(), "Second");
    EXPECT_EQ(p.Lines(2).LineName(), "Curve #3");
    p.CurveName = "Load ";
    EXPECT_EQ(p.Lines(2).LineName(), "Load 3");
}

// SetUnits clamps into 1..3: 0 and -5 become 1, and 7 becomes 3.
TEST(PltData, UnitsAreClamped)
{
    TGraphPlot p;
    const struct { int in, out; } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {3, 3}, {7, 3}};
    for (const auto& c : cases) {
        p.SetUnits(c.in);
        EXPECT_EQ(p.Units(), c.out) << c.in;
    }
}

// Units 1 and 2 give the English and SI text, and units 3 returns the code unchanged. Only one
// force code is replaced per call, tried in the order F2, F1, then F, so "F2*F1" keeps its F1 as
// text. A length code is replaced alongside it, as in "F/L^2" -> "lbs/in^2".
TEST(PltData, UnitCodeExpansion)
{
    const struct { const char* code; const char* english; const char* si; } cases[] = {
        {"F", "lbs", "kN"},
        {"F1", "kips", "kN"},
        {"F2", "tons", "kN"},
        {"L", "in", "m"},
        {"L1", "in", "mm"},
        {"L2", "ft", "m"},
        {"F1/L2^2", "kips/ft^2", "kN/m^2"},
        {"F/L^2", "lbs/in^2", "kN/m^2"},
        {"F/L^3", "lbs/in^3", "kN/m^3"},
        {"F1/F", "kips/F", "kN/F"},      // only the F1 is replaced when F1 is present
        {"F2*F1", "tons*F1", "kN*F1"},   // F2 wins over F1
        {"f/l", "f/l", "f/l"},           // case-sensitive
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ExpandUnitCode(c.code, 1), c.english);
        EXPECT_EQ(ExpandUnitCode(c.code, 2), c.si);
        EXPECT_EQ(ExpandUnitCode(c.code, 3), c.code);
    }
    // An empty unit code adds nothing. Otherwise " (unit)" is appended after the caption's own
    // trailing space, which gives two spaces before the parenthesis.
    EXPECT_EQ(AxisText("Depth ", "", 1), "Depth ");
    EXPECT_EQ(AxisText("Depth ", "L2", 1), "Depth  (ft)");
}

// Every plot from All() starts with the same display defaults and no lines, and the 15 names are
// distinct. ByName matches a member's name exactly and returns nullptr for an unknown name.
TEST(PltData, MainWindowPlotsCarryTheirDesignValues)
{
    TResultPlots plots;
    std::set<QString> names;
    for (const TGraphPlot* p : plots.All()) {
        SCOPED_TRACE(p->Name().toStdString());
        names.insert(p->Name());
        EXPECT_FALSE(p->Caption.isEmpty());
        EXPECT_EQ(p->CurveName, "Curve #");
        EXPECT_TRUE(p->ShowLegend);
        EXPECT_FALSE(p->ShowWall);
        EXPECT_FALSE(p->ShowThree);
        EXPECT_EQ(p->Markers, 1);
        EXPECT_EQ(p->SizeFont, 10);
        EXPECT_EQ(p->LegendFont, 11);
        EXPECT_EQ(p->WidthLine, 1);
        EXPECT_EQ(p->Units(), 1);
        EXPECT_FALSE(p->AnyChange);
        EXPECT_TRUE(p->LimitActive);
        EXPECT_EQ(p->LineCount(), 0);
    }
    EXPECT_EQ(names.size(), 15u);
    ASSERT_EQ(plots.ByName("pltLoad"), &plots.pltLoad);
    EXPECT_EQ(plots.ByName("PltQW"), &plots.PltQW);
    EXPECT_EQ(plots.ByName("nothing"), nullptr);

    // Axis texts as the window shows them.
    EXPECT_EQ(plots.pltAxial.Caption, "Axial Load vs Settlement");
    EXPECT_EQ(plots.pltAxial.XAxisText(), "Axial Load  (kips)");
    // SetUnits on one plot changes only that plot's axes; units 3 shows the raw length code "L".
    plots.pltAxial.SetUnits(3);
    EXPECT_EQ(plots.pltAxial.YAxisText(), "Settlement  (L)");
    // The collection's SetUnits applies to every plot at once.
    plots.SetUnits(2);
    EXPECT_EQ(plots.pltTZcurves.YAxisText(), "Unit Load Transfer, t (kN/m^2)");
    // Displacements stay in metres in SI runs, and the axis says so.
    EXPECT_EQ(plots.pltDisp.XAxisText(), "Axial Displacement (m)");
    EXPECT_EQ(plots.pltDispLoads.XAxisText(), "Axial Displacement (m)");
    // Back in English units, "L2" reads ft and "F1/L2^2" reads kips/ft^2.
    plots.SetUnits(1);
    EXPECT_EQ(plots.pltUSkin.XAxisText(), "Unit Skin Friction (kips/ft^2)");
    EXPECT_EQ(plots.PltExtraTZ.XAxisText(), "Displacement, z (ft)");
    EXPECT_EQ(plots.pltSkin.Caption, "Acculumated Skin Friction vs Depth");

    // Depth graphs put the X axis on top; the two curve graphs do not.
    EXPECT_TRUE(plots.pltLoad.XOnTop);
    EXPECT_FALSE(plots.pltTZcurves.XOnTop);
    EXPECT_FALSE(plots.PltExtraTZ.XOnTop);
    EXPECT_FALSE(plots.pltCombine.XOnTop);
    for (const TGraphPlot* p : {&plots.pltLoad, &plots.pltDisp, &plots.pltDispDown, &plots.pltTotal})
        EXPECT_TRUE(p->ShowLayers) << p->Name().toStdString();
    EXPECT_FALSE(plots.pltLoadLoads.ShowLayers);
}

// ResetGraphPlot drops all lines and restores Markers, SizeFont and WidthLine to 1, 10 and 1.
// ShowLegend is left as it was.
TEST(PltData, ResetGraphPlotEmptiesAndResetsOptions)
{
    TGraphPlot p;
    p.SetLineCount(4);
    p.Markers = 5;
    p.SizeFont = 30;
    p.WidthLine = 6;
    p.ShowLegend = false;
    ResetGraphPlot(p);
    EXPECT_EQ(p.LineCount(), 0);
    EXPECT_EQ(p.Markers, 1);
    EXPECT_EQ(p.SizeFont, 10);
    EXPECT_EQ(p.WidthLine, 1);
    EXPECT_FALSE(p.ShowLegend); // not one of the reset options
}

namespace {
// Each band is {code, depth}, with the depth in inches for English runs: the next test turns 120
// into 10 ft.
std::vector<TSoilLayerBand> FiveLayers()
{
    return {{1, 120}, {2, 240}, {5, 360}, {6, 480}, {9, 600}};
}
} // namespace

// English depths are divided by 12, so 120 in becomes 10 ft. Each band becomes one layer line with
// a single point. Its x comes from the code: 1 for codes 1 and 5, 7 for codes 2 and 6, and 0 for
// code 9. Code 9 is named "LAYER 5", after its place in the list. With these arguments the call
// also clears ShowLayers.
TEST(PltData, AddLayersEnglishDepthsInFeetAndSoilCodes)
{
    TGraphPlot p;
    p.SetLineCount(1);
    p.SetCount(2);
    p.ShowLayers = true;
    AddLayersGraphPlot(p, FiveLayers(), true, false, true);
    ASSERT_EQ(p.LayerLineCount(), 5);
    EXPECT_EQ(p.LayerCount(), 1);
    EXPECT_FALSE(p.ShowLayers);
    const struct { long double x, y; const char* name; } expect[] = {
        {1, 10, " CLAY "}, {7, 20, " SAND "}, {1, 30, " CLAY "}, {7, 40, " SAND "}, {0, 50, "LAYER 5"}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.LayerData(i, 0).x, expect[i].x);
        EXPECT_EQ(p.LayerData(i, 0).y, expect[i].y);
        EXPECT_EQ(p.LayerLines(i).LineName(), expect[i].name);
    }
    // SI: depths unchanged.
    AddLayersGraphPlot(p, {{3, 2.5}, {4, 7.25}}, false, true, false);
    ASSERT_EQ(p.LayerLineCount(), 2);
    EXPECT_EQ(p.LayerData(1, 0).y, 7.25L);
    EXPECT_EQ(p.LayerData(0, 0).x, 1);
}

// Nothing is added, and ShowLayers is kept, when the fourth argument is true. Nothing is added
// either when the plot has lines without points, or no lines at all.
TEST(PltData, AddLayersSkippedForUserCurvesOrEmptyPlot)
{
    TGraphPlot p;
    p.SetLineCount(1);
    p.SetCount(2);
    p.ShowLayers = true;
    AddLayersGraphPlot(p, FiveLayers(), true, true, true);
    EXPECT_EQ(p.LayerLineCount(), 0);
    EXPECT_TRUE(p.ShowLayers);

    TGraphPlot noPoints;
    noPoints.SetLineCount(2);
    AddLayersGraphPlot(noPoints, FiveLayers(), true, false, false);
    EXPECT_EQ(noPoints.LayerLineCount(), 0);

    TGraphPlot noLines;
    AddLayersGraphPlot(noLines, FiveLayers(), true, false, false);
    EXPECT_EQ(noLines.LayerLineCount(), 0);
}

// FormExists follows the window's deletion wherever it happens. Hide deletes the window, a
// deletion done elsewhere is noticed, and destroying the plot deletes a window still attached.
TEST(PltData, WindowIsFreedByHideAndForgottenWhenDestroyed)
{
    TGraphPlot p;
    EXPECT_FALSE(p.FormExists());
    QPointer<QObject> form = new QObject;
    p.SetForm(form);
    EXPECT_TRUE(p.FormExists());
    p.Hide();
    EXPECT_TRUE(form.isNull());
    EXPECT_FALSE(p.FormExists());

    // A window that closes itself (deleted elsewhere) clears FormExists.
    auto* other = new QObject;
    p.SetForm(other);
    delete other;
    EXPECT_FALSE(p.FormExists());

    // Destroying the plot frees its window.
    QPointer<QObject> owned = new QObject;
    {
        TGraphPlot q;
        q.SetForm(owned);
    }
    EXPECT_TRUE(owned.isNull());
}

// FloatToStrG drops trailing zeros and writes 1000000 in full rather than with an exponent.
TEST(PltData, FloatToStrGShortestForm)
{
    const struct { long double v; const char* text; } cases[] = {
        {1, "1"}, {12.5L, "12.5"}, {0, "0"}, {-3.25L, "-3.25"}, {1000000, "1000000"}, {0.1L, "0.1"}};
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrG(c.v), c.text);
}
