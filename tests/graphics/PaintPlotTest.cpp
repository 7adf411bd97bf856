// The drawing routine: initial ranges, ticks, mapping and number format as pure functions,
// then pixels of rendered pictures and pages.
#include "graphics/PaintPlot.h"
#include "graphics/PlotRender.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void EnsureGuiApp()
{
    if (QGuiApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "vx_test_graphics";
    static char* argv[] = {arg0, nullptr};
    new QGuiApplication(argc, argv);
}

// A plot with one line per entry of `lines`, points given as (x, y) pairs.
void FillLines(TGraphPlot& plot, const std::vector<std::vector<std::pair<double, double>>>& lines)
{
    plot.SetLineCount(static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        TLine& line = plot.Lines(static_cast<int>(i));
        line.SetCount(static_cast<int>(lines[i].size()));
        for (size_t j = 0; j < lines[i].size(); ++j) {
            line.Points(static_cast<int>(j)).x = lines[i][j].first;
            line.Points(static_cast<int>(j)).y = lines[i][j].second;
        }
    }
}

// Realistic results of a 20 m pile in SI units, as the plot data reader fills them.
void FillRealisticResults(TResultPlots& r)
{
    const double L = 20.0;
    const int nz = 41;
    const int steps = 8;
    r.pltLoad.SetLineCount(steps);
    r.pltDisp.SetLineCount(steps);
    r.pltLoad.SetCount(nz);
    r.pltDisp.SetCount(nz);
    r.pltAxial.SetLineCount(1);
    r.pltAxial.SetCount(steps + 1);
    for (int i = 0; i < steps; ++i) {
        const double wt = 0.002 * std::pow(2.0, i * 0.75);       // tip movement, m
        const double qt = 1800 * wt / (0.006 + wt);               // tip load, kN
        const double qs = 2600 * (wt + 0.002) / (0.004 + wt);     // shaft capacity mobilised, kN
        const double qh = qt + qs;
        for (int j = 0; j < nz; ++j) {
            const double z = L * j / (nz - 1);
            const double f = std::pow(z / L, 1.35);
            r.pltLoad.Data(i, j) = {qh - (qh - qt) * f, z};
            r.pltDisp.Data(i, j) = {1000 * (wt + qh * (L - z) * (1 - 0.45 * f) / (2.1e7 * 0.2827) * 1), z};
        }
        r.pltAxial.Data(0, i + 1) = {qh, r.pltDisp.Data(i, 0).x / 1000};
    }
    r.pltTZcurves.SetLineCount(6);
    r.pltTZcurves.SetCount(30);
    for (int i = 0; i < 6; ++i) {
        const double depth = 1.5 + 3.5 * i;
        const double tmax = 25 + 9.0 * depth;
        for (int j = 0; j < 30; ++j) {
            const double z = 0.0008 * j;
            r.pltTZcurves.Data(i, j) = {z, tmax * z / (0.003 + z)};
        }
        r.pltTZcurves.Lines(i).SetLineName(FloatToStrG(depth) + QStringLiteral(" m"));
    }
    r.PltQW.SetLineCount(1);
    r.PltQW.SetCount(16);
    for (int j = 0; j < 16; ++j) {
        const double w = 0.002 * j;
        r.PltQW.Data(0, j) = {1800 * w / (0.006 + w), w};
    }
    AddLayersGraphPlot(r.pltLoad, {{1, 6.0}, {2, 14.5}, {5, 25.0}}, false, false, false);
    AddLayersGraphPlot(r.pltDisp, {{1, 6.0}, {2, 14.5}, {5, 25.0}}, false, false, false);
    r.pltLoad.ShowLayers = true;
    // Display options a user may have chosen: larger text and graph titles.
    r.pltDisp.SizeFont = 20;
    r.pltDisp.UserCaption = QStringLiteral("Pile P-12, 20 m bored pile");
    r.pltDisp.UserCaptionOnTop = true;
    r.pltAxial.UserCaption = QStringLiteral("Static load test, pile P-12");
    r.SetUnits(2);
}

QImage Render(const TGraphPlot& plot, QSize size = {800, 600}, TLegendPlace place = {})
{
    TPlotPainter p(&plot);
    EXPECT_TRUE(p.InitBounds());
    p.LegendPlace = place;
    return RenderPlotImage(p, size, {96, 96}, kScreenFontPixels);
}

QRgb At(const QImage& img, int x, int y)
{
    return img.pixel(x, y) & 0xFFFFFF;
}

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;

}  // namespace

// ---- pure functions ----------------------------------------------------------------------------

TEST(PaintPlotGeometry, InitialRangeRoundsOutwardsToRoundSteps)
{
    struct Case {
        double xlo, xhi, ylo, yhi;
        double left, right, top, bottom;
    } cases[] = {
        {0, 1234, 0, 10, 0, 1300, 0, 10},         // s = 100 for X, s = 1 for Y (fraction 0)
        {0, 0.5, 0, 0.5, 0, 0.5, 0, 0.5},         // fraction 0.70 >= log10 3: s = 0.1, stays
        {-3.7, 12.2, 2, 48, -4, 13, 0, 50},       // 0 is always inside the range; Y: s = 10
        {100, 100, -7.25, -7.25, 0, 100, -8, 0},
        {0.0001, 0.00029, 0, 1, 0, 0.00029, 0, 1},  // fraction 0.46: s = 1E-05
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xlo << ".." << c.xhi << " / " << c.ylo << ".." << c.yhi);
        TGraphPlot plot;
        FillLines(plot, {{{c.xlo, c.ylo}, {c.xhi, c.yhi}}});
        const auto b = ComputeBounds(plot);
        ASSERT_TRUE(b.has_value());
        EXPECT_NEAR(static_cast<double>(b->Left), c.left, 1e-12);
        EXPECT_NEAR(static_cast<double>(b->Right), c.right, 1e-12);
        EXPECT_NEAR(static_cast<double>(b->Top), c.top, 1e-12);
        EXPECT_NEAR(static_cast<double>(b->Bottom), c.bottom, 1e-12);
    }
}

TEST(PaintPlotGeometry, InitialRangeOfEmptyAndInactiveAndBrokenData)
{
    TGraphPlot empty;
    auto b = ComputeBounds(empty);
    ASSERT_TRUE(b.has_value());
    EXPECT_NEAR(static_cast<double>(b->Left), -0.01, 1e-15);
    EXPECT_NEAR(static_cast<double>(b->Right), 0.01, 1e-15);

    // Inactive and hidden lines count; points that are not numbers do not.
    TGraphPlot plot;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    FillLines(plot, {{{0, 0}, {50, 5}}, {{0, 0}, {240, 8}}, {{nan, 3}, {inf, 2}, {10, -inf}}});
    plot.Lines(1).SetActive(false);
    plot.Lines(0).SetVisible(false);
    b = ComputeBounds(plot);
    ASSERT_TRUE(b.has_value());
    EXPECT_NEAR(static_cast<double>(b->Right), 240, 1e-12);
    EXPECT_NEAR(static_cast<double>(b->Bottom), 8, 1e-12);

    // A range that overflows has no usable step: the window cannot show the plot.
    TGraphPlot huge;
    FillLines(huge, {{{0, 0}, {0, 1}}});
    huge.Data(0, 0).x = -std::numeric_limits<long double>::max();
    huge.Data(0, 1).x = std::numeric_limits<long double>::max();
    EXPECT_FALSE(ComputeBounds(huge).has_value());
    TPlotPainter hp(&huge);
    EXPECT_FALSE(hp.InitBounds());

    // The layer list does not widen the main range.
    plot.SetLayerLineCount(1);
    plot.SetLayerCount(1);
    plot.LayerData(0, 0) = {7, 400};
    EXPECT_NEAR(static_cast<double>(ComputeBounds(plot)->Bottom), 8, 1e-12);
    EXPECT_NEAR(static_cast<double>(ComputeBounds(plot, TLineList::Layer)->Bottom), 400, 1e-12);
}

TEST(PaintPlotGeometry, MajorStepsAreOneTwoFiveTen)
{
    struct Case { double raw, step; } cases[] = {
        {185.7, 100}, {1, 1}, {1.99, 1}, {2, 2}, {4.9, 2}, {5, 5}, {8.99, 5}, {9, 10}, {9.99, 10}, {0.037, 0.02},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_NEAR(static_cast<double>(MajorStep(c.raw)), c.step, 1e-12);
    }
}

TEST(PaintPlotGeometry, TickGrid)
{
    TTickGrid g;
    // 600 pixels wide with h = 14: nx = 7, raw = 185.7, step 100, spacing 20: 66 ticks.
    const TRect area{41, 41, 641, 541};
    ASSERT_TRUE(ComputeTicks(area, {0, 0, 1300, 10}, 14, g));
    EXPECT_DOUBLE_EQ(static_cast<double>(g.MarkSpacing.x), 20);
    EXPECT_EQ(g.Start.x(), 0);
    EXPECT_EQ(g.Finish.x(), 65);
    // Y: 500 div 84 = 5, raw 2, step 2, spacing 0.4: ticks 0..25.
    EXPECT_DOUBLE_EQ(static_cast<double>(g.MarkSpacing.y), 0.4);
    EXPECT_EQ(g.Finish.y(), 25);

    // Negative ranges count down from 0; the last tick of a range ending on a multiple is kept.
    ASSERT_TRUE(ComputeTicks(area, {-4, 0, 13, 0.5}, 14, g));
    EXPECT_NEAR(static_cast<double>(g.MarkSpacing.x), 0.4, 1e-15);
    EXPECT_EQ(g.Start.x(), -10);
    EXPECT_EQ(g.Finish.x(), 32);
    EXPECT_NEAR(static_cast<double>(g.MarkSpacing.y), 0.02, 1e-15);
    EXPECT_EQ(g.Start.y(), 0);
    EXPECT_EQ(g.Finish.y(), 25);

    // Ranges entirely below or above 0 still count from 0.
    ASSERT_TRUE(ComputeTicks(area, {-1300, -10, -100, -2}, 14, g));
    EXPECT_EQ(g.Start.x(), -65);
    EXPECT_EQ(g.Finish.x(), 0);

    // An area smaller than 6h in either direction gets no ticks and leaves the grid alone.
    TTickGrid untouched;
    EXPECT_FALSE(ComputeTicks({0, 0, 83, 500}, {0, 0, 10, 10}, 14, untouched));
    EXPECT_FALSE(ComputeTicks({0, 0, 500, 83}, {0, 0, 10, 10}, 14, untouched));
    EXPECT_TRUE(ComputeTicks({0, 0, 84, 84}, {0, 0, 10, 10}, 14, untouched));
    EXPECT_EQ(untouched.Finish, QPoint(5, 5));  // one step: raw 10 -> step 10, spacing 2
    EXPECT_FALSE(ComputeTicks(area, {0, 0, 10, 10}, 0, untouched));
    // Three panels use 4h.
    EXPECT_TRUE(ComputeTicks({0, 0, 56, 56}, {0, 0, 10, 10}, 14, untouched, 4));
}

TEST(PaintPlotGeometry, DataToPixelsAndBack)
{
    const TRect area{100, 50, 700, 450};
    const TFloatRect b{0, 0, 1200, 40};
    struct Case { double x, y; bool onTop; QPoint px; } cases[] = {
        {0, 0, true, {100, 50}},     // Top maps to the upper edge of a depth graph
        {0, 0, false, {100, 450}},   // and to the lower edge otherwise
        {1200, 40, true, {700, 450}},
        {1200, 40, false, {700, 50}},
        {600, 10, true, {400, 150}},
        {-120, 50, true, {40, 550}}, // outside the range maps outside the area
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " onTop " << c.onTop);
        EXPECT_EQ(ToPixel({c.x, c.y}, area, b, c.onTop), c.px);
    }
    // Exact halves round to even: 512 pixels for 0..1024.
    const TRect wide{0, 0, 512, 512};
    const TFloatRect b2{0, 0, 1024, 1024};
    EXPECT_EQ(ToPixel({1, 1}, wide, b2, true), QPoint(0, 0));
    EXPECT_EQ(ToPixel({3, 3}, wide, b2, true), QPoint(2, 2));
    EXPECT_EQ(ToPixel({5, 5}, wide, b2, true), QPoint(2, 2));
    EXPECT_EQ(ToPixel({5, 5}, wide, b2, false), QPoint(2, 510));
    for (bool onTop : {true, false}) {
        const TFloatPoint p = ToLogical({400, 150}, area, b, onTop);
        EXPECT_NEAR(static_cast<double>(p.x), 600, 1e-12);
        EXPECT_NEAR(static_cast<double>(p.y), onTop ? 10 : 30, 1e-12);
    }
    // Outside the area horizontally: (0, 0).
    const TFloatPoint out = ToLogical({99, 150}, area, b, true);
    EXPECT_EQ(static_cast<double>(out.x), 0);
    EXPECT_EQ(static_cast<double>(out.y), 0);
    // Far-away values do not overflow.
    const QPoint far = ToPixel({1e300, -1e300}, area, b, true);
    EXPECT_GT(far.x(), 700);
    EXPECT_LT(far.y(), 50);
}

TEST(PaintPlotGeometry, GeneralNumberFormat)
{
    struct Case { double v; int digits; const char* text; } cases[] = {
        {0, 4, "0"},           {100, 4, "100"},         {1300, 4, "1300"},       {0.1, 4, "0.1"},
        {0.30000000000000004, 4, "0.3"}, {-2.5, 4, "-2.5"}, {12346, 4, "1.235E04"}, {9999.6, 4, "1E04"},
        {1e-6, 4, "1E-06"},    {0.00001, 4, "0.00001"}, {0.0000123456, 4, "0.00001235"}, {0.0000099, 4, "9.9E-06"}, {123.456, 4, "123.5"},
        {2.5e15, 4, "2.5E15"}, {-0.0004, 4, "-0.0004"}, {12.34567, 5, "12.346"}, {99999, 5, "99999"},
        {123456, 5, "1.2346E05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(FormatGeneral(c.v, c.digits), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(FormatGeneral(2.5, 4, QLatin1Char(',')), QStringLiteral("2,5"));
    EXPECT_EQ(FormatGeneral(1.5e-7, 4, QLatin1Char(',')), QStringLiteral("1,5E-07"));
}

TEST(PaintPlotGeometry, PaletteFollowsActiveLines)
{
    EXPECT_EQ(PaletteColor(1), QColor(0, 0, 255));
    EXPECT_EQ(PaletteColor(8), QColor(0x80, 0x80, 0));
    EXPECT_EQ(PaletteColor(17), QColor(0, 0, 0));
    EXPECT_EQ(PaletteColor(16), QColor(0, 255, 255));

    TGraphPlot plot;
    plot.SetLineCount(20);
    plot.Lines(1).SetActive(false);
    plot.Lines(3).SetVisible(false);  // hidden lines still use up their colour
    plot.Lines(5).SetIColor(8);
    EXPECT_EQ(LineColorIndex(plot, 0), 0);
    EXPECT_EQ(LineColorIndex(plot, 1), -1);
    EXPECT_EQ(LineColorIndex(plot, 2), 1);
    EXPECT_EQ(LineColorIndex(plot, 4), 3);
    EXPECT_EQ(LineColorIndex(plot, 5), 8);
    EXPECT_EQ(LineColorIndex(plot, 19), 18 % 17);
    EXPECT_EQ(LineColorIndex(plot, 20), -1);
}

TEST(PaintPlotGeometry, MarkerShapes)
{
    EXPECT_EQ(MarkerShape(0), 1);
    EXPECT_EQ(MarkerShape(10), 1);
    EXPECT_EQ(MarkerShape(9), 10);
    const TPixelsPerInch screen{96, 96};
    // Line 0: triangle with one vertex straight down (radius 3 pixels at 96 dpi), closed.
    const auto tri = MarkerVertices(1, screen);
    ASSERT_EQ(tri.size(), 4u);
    EXPECT_EQ(tri[0], QPoint(0, 3));
    EXPECT_EQ(tri[3], tri[0]);
    // Line 1: axis-parallel square.
    const auto sq = MarkerVertices(2, screen);
    ASSERT_EQ(sq.size(), 5u);
    EXPECT_EQ(sq[0], QPoint(2, -2));
    EXPECT_EQ(sq[1], QPoint(2, 2));
    // Shapes 3..10: k-gons with a vertex straight up.
    for (int k = 3; k <= 10; ++k) {
        const auto v = MarkerVertices(k, screen);
        ASSERT_EQ(v.size(), static_cast<size_t>(k + 1));
        EXPECT_EQ(v[0], QPoint(0, -3));
        EXPECT_EQ(v[static_cast<size_t>(k)], v[0]);
    }
    // 600 dpi: radius 600 / 32 = 18.75 -> 19.
    EXPECT_EQ(MarkerVertices(4, {600, 600})[1], QPoint(19, 0));
}

TEST(PaintPlotGeometry, FillTextures)
{
    const QImage hatch = HatchTile(96);
    EXPECT_EQ(hatch.size(), QSize(8, 8));
    // A "/" line: the pixel below-left of an olive pixel's upper-right neighbour is olive too.
    EXPECT_EQ(hatch.pixel(0, 0) & 0xFFFFFF, 0x808000u);
    EXPECT_EQ(hatch.pixel(7, 1) & 0xFFFFFF, 0x808000u);
    EXPECT_EQ(hatch.pixel(1, 1) & 0xFFFFFF, kWhite);
    EXPECT_EQ(HatchTile(600).size(), QSize(50, 50));

    for (bool print : {false, true}) {
        const QImage sand = SandTile(print);
        EXPECT_EQ(sand.size(), print ? QSize(96, 96) : QSize(80, 80));
        int black = 0;
        for (int y = 0; y < sand.height(); ++y)
            for (int x = 0; x < sand.width(); ++x)
                black += (sand.pixel(x, y) & 0xFFFFFF) == kBlack;
        EXPECT_EQ(black * 8, sand.width() * sand.height());  // 12.5 %
    }
}

// ---- rendered pictures ---------------------------------------------------------------------------

TEST(PaintPlotPicture, FrameCurveAndWhiteOutside)
{
    EnsureGuiApp();
    TGraphPlot plot;
    plot.XOnTop = false;
    plot.Markers = 0;
    // A horizontal line at y = 5 of a 0..10 range and one at y = 2.
    FillLines(plot, {{{0, 5}, {100, 5}}, {{0, 2}, {100, 2}}, {{0, 10}, {100, 10}}});
    const QImage img = Render(plot);
    ASSERT_EQ(img.size(), QSize(800, 600));
    // Not a depth graph: GraphArea (41, 31, 769, 559); the frame covers both far edges.
    for (QPoint p : {QPoint(41, 31), QPoint(769, 31), QPoint(41, 559), QPoint(769, 559), QPoint(400, 559)})
        EXPECT_EQ(At(img, p.x(), p.y()), kBlack) << p.x() << "," << p.y();
    EXPECT_EQ(At(img, 770, 300), kWhite);
    EXPECT_EQ(At(img, 790, 300), kWhite);
    EXPECT_EQ(At(img, 400, 20), kWhite);
    // y = 5 of 0..10 sits half-way up: 559 - 264 = 295, in palette[0] black; y = 2 in blue.
    EXPECT_EQ(At(img, 300, 295), kBlack);
    EXPECT_EQ(At(img, 300, 559 - static_cast<int>(std::nearbyint(0.2 * 528))), 0x0000FFu);
    // A depth graph maps the same value from the top.
    plot.XOnTop = true;
    const QImage depth = Render(plot);
    EXPECT_EQ(At(depth, 300, 41 + static_cast<int>(std::nearbyint(0.2 * 528))), 0x0000FFu);
}

TEST(PaintPlotPicture, InactiveLineTakesNoColourHiddenLineDoes)
{
    EnsureGuiApp();
    TGraphPlot plot;
    plot.Markers = 0;
    FillLines(plot, {{{0, 1}, {10, 1}}, {{0, 2}, {10, 2}}, {{0, 3}, {10, 3}}, {{0, 4}, {10, 4}}, {{0, 4.5}, {10, 4.5}}});
    plot.Lines(1).SetActive(false);
    plot.Lines(3).SetVisible(false);
    const QImage img = Render(plot);
    auto rowOf = [](double y) { return 41 + static_cast<int>(std::nearbyint(y / 5.0 * 528)); };
    EXPECT_EQ(At(img, 300, rowOf(3)), 0x0000FFu);  // line 2: second active line, blue
    EXPECT_EQ(At(img, 300, rowOf(2)), kWhite);     // inactive: not drawn
    EXPECT_EQ(At(img, 300, rowOf(4)), kWhite);     // hidden: not drawn ...
    EXPECT_EQ(At(img, 300, rowOf(4.5)), 0x008000u);  // ... but line 4 is green, palette[3]
}

TEST(PaintPlotPicture, MarkersOnEveryNthPoint)
{
    EnsureGuiApp();
    TGraphPlot plot;
    plot.Markers = 3;
    std::vector<std::pair<double, double>> pts;
    for (int j = 0; j < 10; ++j)
        pts.push_back({j * 10.0 + 5, 5});
    // An inactive line widens the range to 0..10 so that the markers lie inside the area.
    FillLines(plot, {pts, {{0, 10}, {1, 10}}});
    plot.Lines(1).SetActive(false);
    const QImage img = Render(plot);
    TPlotPainter p(&plot);
    p.InitBounds();
    p.DrawWindow.Bounds = {0, 0, 800, 600};
    p.LayoutScreen();
    for (int j = 0; j < 10; ++j) {
        const QPoint c = p.ToPixel({j * 10.0 + 5, 5});
        // Line 0's triangle has its lowest vertex 3 pixels below the point.
        const bool marked = j % 3 == 0;
        EXPECT_EQ(At(img, c.x(), c.y() + 3), marked ? kBlack : kWhite) << "point " << j;
    }
    // No markers at all with Markers = 0.
    plot.Markers = 0;
    const QImage none = Render(plot);
    EXPECT_EQ(At(none, p.ToPixel({5, 5}).x(), p.ToPixel({5, 5}).y() + 3), kWhite);
}

TEST(PaintPlotPicture, BlankBelowOneInchAndNoCurvesForSinglePoints)
{
    EnsureGuiApp();
    TGraphPlot plot;
    FillLines(plot, {{{0, 0}, {10, 10}}});
    for (QSize s : {QSize(95, 400), QSize(400, 95)}) {
        const QImage img = Render(plot, s);
        bool allWhite = true;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                allWhite = allWhite && At(img, x, y) == kWhite;
        EXPECT_TRUE(allWhite) << s.width() << "x" << s.height();
    }
    // An inch square: too small for ticks, but the frame is drawn (no legend box over it).
    plot.Lines(0).SetVisible(false);
    const QImage small = Render(plot, {96, 96});
    EXPECT_EQ(At(small, 41, 41), kBlack);
    EXPECT_EQ(At(small, 96 - 31, 96 - 31), kBlack);

    // A first line of one point: no curves, frame still drawn.
    TGraphPlot one;
    FillLines(one, {{{5, 5}}, {{0, 0}, {10, 10}}});
    const QImage img = Render(one);
    EXPECT_EQ(At(img, 41, 41), kBlack);
    int coloured = 0;
    for (int x = 42; x < 769; ++x)
        coloured += At(img, x, 300) == 0x0000FFu;
    EXPECT_EQ(coloured, 0);
}

TEST(PaintPlotPicture, SoilLayerColumn)
{
    EnsureGuiApp();
    TGraphPlot plot;
    plot.Markers = 0;
    FillLines(plot, {{{0, 0}, {100, 20}}});
    plot.ShowLayers = true;
    plot.SetLayerLineCount(3);
    plot.SetLayerCount(1);
    plot.LayerData(0, 0) = {1, 6};     // clay to 6
    plot.LayerData(1, 0) = {7, 14};    // sand to 14
    plot.LayerData(2, 0) = {0, 30};    // unknown, below the scale (0..20)
    plot.LayerLines(0).SetLineName(QStringLiteral(" CLAY "));
    plot.LayerLines(1).SetLineName(QStringLiteral(" SAND "));
    plot.LayerLines(2).SetLineName(QStringLiteral("LAYER 3"));
    TPlotPainter p(&plot);
    ASSERT_TRUE(p.InitBounds());
    QString err;
    const QImage img = RenderPlotImage(p, {800, 600}, {96, 96}, kScreenFontPixels, &err);
    ASSERT_FALSE(img.isNull()) << err.toStdString();
    // Layer column right of the graph: (692, 41, 769, 569); GraphArea.Right 673.
    p.DrawWindow.Bounds = {0, 0, 800, 600};
    p.LayoutScreen();
    const TRect la = p.DrawWindow.LayersArea;
    ASSERT_EQ(la, (TRect{692, 41, 769, 569}));
    auto count = [&](int y0, int y1, QRgb colour) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = la.Left + 2; x < la.Right - 3; ++x)
                n += At(img, x, y) == colour;
        return n;
    };
    const int y6 = p.ToPixel({0, 6}).y();
    const int y14 = p.ToPixel({0, 14}).y();
    EXPECT_GT(count(la.Top + 2, la.Top + 20, 0x808000u), 30);  // olive hatch in the clay band
    EXPECT_EQ(count(la.Top + 2, la.Top + 20, kBlack), 0);
    EXPECT_GT(count(y6 + 2, y6 + 20, kBlack), 30);             // sand dots
    EXPECT_EQ(count(y6 + 2, y14 - 2, 0x808000u), 0);
    // Bands share their border line; the last band is cut at the graph's lower edge and
    // nothing of the column is drawn below it.
    EXPECT_EQ(At(img, la.Left + 30, y6), kBlack);
    EXPECT_EQ(count(y14 + 2, la.Bottom - 2, 0x808000u) + count(y14 + 40, y14 + 80, kBlack), 0);
    for (int y = la.Bottom; y < 600; ++y)
        EXPECT_EQ(At(img, la.Left + 30, y), kWhite) << y;
    // The column's right edge: the outline stops at LayersArea.Right - 2.
    EXPECT_EQ(At(img, la.Right - 2, y6 + 10), kBlack);
    EXPECT_EQ(At(img, la.Right - 1, y6 + 10), kWhite);
}

TEST(PaintPlotPicture, LastLayerStopsAtItsBottomPixel)
{
    EnsureGuiApp();
    TGraphPlot plot;
    FillLines(plot, {{{0, 0}, {100, 20}}});
    plot.ShowLayers = true;
    plot.SetLayerLineCount(1);
    plot.SetLayerCount(1);
    plot.LayerData(0, 0) = {0, 10};
    plot.LayerLines(0).SetLineName(QStringLiteral("x"));
    TPlotPainter p(&plot);
    ASSERT_TRUE(p.InitBounds());
    const QImage img = RenderPlotImage(p, {800, 600}, {96, 96}, kScreenFontPixels);
    p.DrawWindow.Bounds = {0, 0, 800, 600};
    p.LayoutScreen();
    const int y10 = p.ToPixel({0, 10}).y();
    const int x = p.DrawWindow.LayersArea.Left + 5;
    EXPECT_EQ(At(img, x, y10 - 1), kBlack);
    EXPECT_EQ(At(img, x, y10), kWhite);
}

TEST(PaintPlotPicture, LegendBoxAtTheWindowsLegendPlace)
{
    EnsureGuiApp();
    TGraphPlot plot;
    plot.Markers = 0;
    FillLines(plot, {{{0, 0}, {10, 10}}, {{0, 1}, {10, 9}}});
    plot.Lines(0).SetLineName(QStringLiteral("First"));
    // The legend list sits at a quarter of the window's width and half its height.
    const TLegendPlace place{250, 300, 1000, 600};
    const QImage img = Render(plot, {800, 600}, place);
    // GraphArea (41, 41, 769, 569): x0 = 41 + 728 * 250 / 1000 = 223, y0 = 41 + 528 * 300 / 600 = 305.
    EXPECT_EQ(At(img, 223, 305), kBlack);
    EXPECT_EQ(At(img, 223, 320), kBlack);
    EXPECT_EQ(At(img, 240, 305), kBlack);
    EXPECT_EQ(At(img, 225, 307), kWhite);  // filled white inside
    // A hidden line gets no entry: the box becomes one entry shorter.
    const int t = QFontMetrics([] {
                      QFont f(QStringLiteral("Times New Roman"));
                      f.setPixelSize(14);
                      return f;
                  }()).height();
    const int bottom2 = 305 + 2 * (t + 3) + 3 - 1;  // lowest outline row with two entries
    EXPECT_EQ(At(img, 230, bottom2), kBlack);
    plot.Lines(1).SetVisible(false);
    const QImage one = Render(plot, {800, 600}, place);
    EXPECT_EQ(At(one, 230, 305 + (t + 3) + 3 - 1), kBlack);
    EXPECT_NE(At(one, 230, bottom2), kBlack);
}

TEST(PaintPlotPicture, TitleAndFontsResolve)
{
    EnsureGuiApp();
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(14);
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Liberation Serif"));

    // A title at the bottom of a depth graph takes one text line there: nothing is drawn
    // between the frame's bottom and the title.
    TGraphPlot plot;
    FillLines(plot, {{{0, 0}, {10, 10}}});
    plot.UserCaption = QStringLiteral("Pile P-12 load test");
    const QImage img = Render(plot);
    EXPECT_EQ(At(img, 100, 555), kBlack);  // frame moved up by h
    int dark = 0;
    for (int y = 600 - 18; y < 600; ++y)
        for (int x = 300; x < 500; ++x)
            dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);  // the title text
}

TEST(PaintPlotPicture, PrintedPageUsesPageLayoutAndRestoresTheWindow)
{
    EnsureGuiApp();
    TGraphPlot plot;
    plot.Markers = 0;
    FillLines(plot, {{{0, 0}, {10, 10}}});
    TPlotPainter p(&plot);
    ASSERT_TRUE(p.InitBounds());
    p.DrawWindow.Bounds = {0, 0, 500, 400};
    p.LayoutScreen();
    const TDrawArea before = p.DrawWindow;

    // A Letter page at 100 dpi with a quarter-inch strip; 1-inch margins.
    const TPixelsPerInch ppi{100, 100};
    QImage page(800, 1050, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    PrintPlotPage(p, painter, 800, 1050, 25, 25, ppi, TPageMargins{});
    painter.end();
    // Bounds (75, 75, 725, 975); h = 15 (10.5 pt at 100 dpi); frame from 75 + 30 + 12 + 1
    // to the far edges of Bounds.
    EXPECT_EQ(At(page, 118, 118), kBlack);
    EXPECT_EQ(At(page, 725, 975), kBlack);
    EXPECT_EQ(At(page, 726, 500), kWhite);
    EXPECT_EQ(At(page, 500, 976), kWhite);
    EXPECT_EQ(At(page, 117, 500), kWhite);
    EXPECT_EQ(p.DrawWindow.Bounds, before.Bounds);
    EXPECT_EQ(p.DrawWindow.GraphArea, before.GraphArea);
    EXPECT_EQ(p.DrawWindow.Canvas, before.Canvas);
    EXPECT_FALSE(p.DrawWindow.PrintLegend);
}

TEST(PaintPlotPicture, SavedFilesInEveryFormat)
{
    EnsureGuiApp();
    TResultPlots r;
    FillRealisticResults(r);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // VX_PAINT_DUMP=folder keeps the pictures for looking at them.
    const QString dumpDir = qEnvironmentVariable("VX_PAINT_DUMP");
    const QString dir = dumpDir.isEmpty() ? tmp.path() : dumpDir;
    for (TPictureFormat fmt : {TPictureFormat::Png, TPictureFormat::Bmp, TPictureFormat::Svg, TPictureFormat::Pdf}) {
        TPictureOptions o;
        o.Format = fmt;
        o.Dpi = fmt == TPictureFormat::Pdf ? 300 : 150;
        for (const TGraphPlot* plot : {&r.pltLoad, &r.pltDisp, &r.pltAxial, &r.pltTZcurves, &r.PltQW}) {
            const QString path = dir + "/" + plot->Name() + "." + PictureExtension(fmt);
            QString err;
            ASSERT_TRUE(SavePlotPicture(*plot, path, o, &err)) << err.toStdString();
            EXPECT_GT(QFileInfo(path).size(), 1000) << path.toStdString();
        }
    }
    // The printed page of the load distribution, drawn at 100 dpi on a Letter sheet.
    {
        TPlotPainter painter(&r.pltLoad);
        ASSERT_TRUE(painter.InitBounds());
        QImage page(850, 1100, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter pp(&page);
        PrintPlotPage(painter, pp, 850, 1100, 0, 0, {100, 100}, TPageMargins{});
        pp.end();
        page.save(dir + "/pltLoad-page.png");
        // Page layout: Bounds (100, 100, 750, 1000), frame on Bounds' right and bottom edges
        // (the layer column takes the last inch on the right).
        EXPECT_EQ(At(page, 650, 1000), kBlack);
        EXPECT_EQ(At(page, 650, 1001), kWhite);
    }
    QImage png(dir + "/pltLoad.png");
    EXPECT_EQ(png.size(), QSize(900, 600));
    QImage bmp(dir + "/pltLoad.bmp");
    EXPECT_EQ(bmp.size(), QSize(900, 600));

    // The window's own Save To Disk size at the default attributes: 432 x 288.
    TPictureOptions win;
    win.Dpi = 72;
    win.ScaleToDpi = false;
    win.Format = TPictureFormat::Bmp;
    ASSERT_TRUE(SavePlotPicture(r.pltAxial, dir + "/default.bmp", win, nullptr));
    EXPECT_EQ(QImage(dir + "/default.bmp").size(), QSize(432, 288));

    // A file that cannot be written is an error with a message, not a silent success.
    QString err;
    EXPECT_FALSE(SavePlotPicture(r.pltLoad, dir + "/no/such/folder/x.png", TPictureOptions{}, &err));
    EXPECT_TRUE(err.contains(QStringLiteral("Cannot write"))) << err.toStdString();
    TPictureOptions bad;
    bad.WidthInches = -1;
    EXPECT_FALSE(SavePlotPicture(r.pltLoad, dir + "/bad.png", bad, &err));
}

TEST(PaintPlotPicture, NotEnoughMemoryForAHugeBitmap)
{
    EnsureGuiApp();
    TGraphPlot plot;
    FillLines(plot, {{{0, 0}, {10, 10}}});
    TPlotPainter p(&plot);
    ASSERT_TRUE(p.InitBounds());
    QString err;
    const QImage img = RenderPlotImage(p, {200000, 200000}, {96, 96}, 14, &err);
    EXPECT_TRUE(img.isNull());
    EXPECT_EQ(err, QStringLiteral("There is not enough memory to complete this task."));
}

TEST(PaintPlotPicture, ThreePanelsEachWithItsFrameAndCurves)
{
    EnsureGuiApp();
    TGraphPlot plot;
    plot.ShowThree = true;
    plot.Markers = 0;
    FillLines(plot, {{{0, 5}, {10, 5}}, {{0, 2}, {10, 2}}});
    plot.SetLineCount2(2);
    plot.SetCount2(3);
    plot.Data2(0, 0) = {0, 1};
    plot.Data2(0, 1) = {50, 1};
    plot.Data2(0, 2) = {100, 1};
    plot.Data2(1, 0) = {0, 4};
    plot.Data2(1, 1) = {50, 4};
    plot.Data2(1, 2) = {100, 10};
    plot.Lines(0).SetActive(false);  // the second list's line 0 follows it
    TPlotPainter p(&plot);
    ASSERT_TRUE(p.InitBounds());
    const QImage img = RenderPlotImage(p, {1000, 600}, {96, 96}, kScreenFontPixels);
    // Panels (41..315), (367..641), (693..969), rows 41..569 (see the layout test).
    for (int x : {41, 315, 367, 641, 693, 969})
        EXPECT_EQ(At(img, x, 300), kBlack) << x;
    EXPECT_EQ(At(img, 340, 300), kWhite);  // gap between panels
    // Panel 2, range 0..10: line 1 (y = 4 on its left half) is the first active line: black;
    // line 0 (y = 1) follows the inactive main line 0 and is not drawn.
    const int y4 = 41 + static_cast<int>(std::nearbyint(0.4 * 528));
    const int y1 = 41 + static_cast<int>(std::nearbyint(0.1 * 528));
    EXPECT_EQ(At(img, 430, y4), kBlack);
    EXPECT_EQ(At(img, 430, y1), kWhite);
}

TEST(PaintPlotPicture, ColourDepthsOfSavedBitmaps)
{
    EnsureGuiApp();
    TResultPlots r;
    FillRealisticResults(r);
    TPlotPainter p(&r.pltLoad);
    ASSERT_TRUE(p.InitBounds());
    const QImage img = RenderPlotImage(p, {432, 288}, {96, 96}, kScreenFontPixels);
    QTemporaryDir tmp;
    struct Case { TColorDepth depth; int bpp; } cases[] = {
        {TColorDepth::BlackAndWhite, 1}, {TColorDepth::Colors16, 4}, {TColorDepth::Colors256, 8},
        {TColorDepth::HighColor, 24}, {TColorDepth::TrueColor, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bpp);
        const QString path = tmp.filePath(QStringLiteral("d%1.bmp").arg(static_cast<int>(c.depth)));
        ASSERT_TRUE(ApplyColorDepth(img, c.depth).save(path, "BMP"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(30);
        ASSERT_EQ(head.size(), 30);
        EXPECT_EQ(static_cast<unsigned char>(head[28]), c.bpp);  // bits per pixel of the header
        EXPECT_EQ(QImage(path).size(), QSize(432, 288));
    }
    // Black and white keeps every curve: a yellow pixel becomes black, white stays white.
    QImage colours(2, 1, QImage::Format_RGB32);
    colours.setPixel(0, 0, qRgb(255, 255, 0));
    colours.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage bw = ApplyColorDepth(colours, TColorDepth::BlackAndWhite);
    EXPECT_EQ(bw.pixel(0, 0) & 0xFFFFFF, kBlack);
    EXPECT_EQ(bw.pixel(1, 0) & 0xFFFFFF, kWhite);
    // 16 colours keep the palette colours exactly.
    QImage pal(kPaletteSize, 1, QImage::Format_RGB32);
    for (int i = 0; i < kPaletteSize; ++i)
        pal.setPixel(i, 0, kLinePalette[static_cast<size_t>(i)]);
    const QImage c16 = ApplyColorDepth(pal, TColorDepth::Colors16);
    EXPECT_LE(c16.colorCount(), 16);
    for (int i = 0; i < kPaletteSize; ++i)
        EXPECT_EQ(c16.pixel(i, 0) & 0xFFFFFF, kLinePalette[static_cast<size_t>(i)] & 0xFFFFFF) << i;
}

TEST(PaintPlotPicture, DefaultLegendPlaceAvoidsTheCurves)
{
    EnsureGuiApp();
    TGraphPlot plot;
    // A depth graph whose only curve runs through the lower right quarter.
    FillLines(plot, {{{6, 6}, {10, 10}}, {{0, 0}, {0.001, 0.001}}});
    plot.Lines(1).SetVisible(false);
    plot.onGetCaption = [](int index, QString& text) { text = QStringLiteral("Pile %1").arg(index + 1); };
    TPlotPainter p(&plot);
    ASSERT_TRUE(p.InitBounds());
    p.DrawWindow.Bounds = {0, 0, 800, 600};
    p.LayoutScreen();
    const TLegendPlace place = DefaultLegendPlace(p);
    const TRect ga = p.DrawWindow.GraphArea;
    EXPECT_EQ(place.WindowWidth, ga.Width());
    EXPECT_EQ(place.WindowHeight, ga.Height());
    // Not the bottom-right corner (the curve is there) but the next choice, top-right.
    EXPECT_EQ(place.Top, 96 / 16);
    EXPECT_GT(place.Left, ga.Width() / 2);

    // The legend lists the active lines with the texts the hook gives them.
    const auto entries = p.LegendEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].Text, QStringLiteral("Pile 2"));

    // Without curves in the way the bottom-right corner is kept.
    plot.Lines(0).SetVisible(false);
    const TLegendPlace empty = DefaultLegendPlace(p);
    EXPECT_GT(empty.Top, ga.Height() / 2);
    EXPECT_GT(empty.Left, ga.Width() / 2);
}

TEST(PaintPlot, LegendBoxOfAWindowStaysInsideASmallPicture)
{
    EnsureGuiApp();
    TGraphPlot plot;
    FillLines(plot, {{{0, 0}, {100, 50}}, {{0, 0}, {200, 50}}, {{0, 0}, {300, 50}}});
    plot.Lines(0).SetLineName(QStringLiteral("A rather long curve name"));
    TPlotPainter painter(&plot);
    ASSERT_TRUE(painter.InitBounds());
    // The window's legend list sits in its bottom-right corner; the picture is 6 x 4 in at 72 dpi.
    painter.LegendPlace = {1000, 800, 1200, 900};
    const QImage img = RenderPlotImage(painter, QSize(432, 288), {96, 96}, kScreenFontPixels);
    ASSERT_FALSE(img.isNull());
    int lastColumn = 0;
    for (int y = 0; y < img.height(); ++y)
        lastColumn += img.pixel(img.width() - 1, y) != qRgb(255, 255, 255);
    int lastRow = 0;
    for (int x = 0; x < img.width(); ++x)
        lastRow += img.pixel(x, img.height() - 1) != qRgb(255, 255, 255);
    EXPECT_EQ(lastColumn, 0);
    EXPECT_EQ(lastRow, 0);
    // The box is still drawn: a black frame line exists right of the graph's frame.
    int frameDots = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 300; x < img.width(); ++x)
            frameDots += img.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(frameDots, 50);
}

// Long tick labels on a dense grid (tip loads up to 58 000 lb on a wide window) are thinned
// out so that no two labels run into each other; the labels left stay apart.
TEST(PaintPlotPixels, DenseLongTickLabelsDoNotRunTogether)
{
    EnsureGuiApp();
    TGraphPlot plot;
    plot.XOnTop = true;
    plot.Markers = 0;
    FillLines(plot, {{{0, 0}, {20000, 0.2}, {58000, 1.3}, {58000, 13.5}}});
    const QImage img = Render(plot, {1280, 1000});
    // The frame's top edge: the first row that is mostly black.
    int frameTop = -1;
    for (int y = 0; y < img.height() && frameTop < 0; ++y) {
        int black = 0;
        for (int x = 0; x < img.width(); ++x)
            black += At(img, x, y) == kBlack;
        if (black > img.width() / 2)
            frameTop = y;
    }
    ASSERT_GT(frameTop, 20);
    // Ink columns of the label band just above the frame, grouped into blobs split by gaps of
    // at least three blank columns.
    std::vector<int> widths;
    int start = -1, blank = 0;
    for (int x = 0; x < img.width(); ++x) {
        bool ink = false;
        for (int y = frameTop - 18; y < frameTop - 3; ++y)
            ink = ink || At(img, x, y) != kWhite;
        if (ink) {
            if (start < 0)
                start = x;
            blank = 0;
        } else if (start >= 0 && ++blank >= 3) {
            widths.push_back(x - blank + 1 - start);
            start = -1;
        }
    }
    ASSERT_GE(widths.size(), 4u);
    for (int w : widths)
        EXPECT_LT(w, 70) << "labels run together";
}
