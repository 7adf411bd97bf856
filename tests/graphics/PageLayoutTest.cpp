// Layout of the graph on screen, on a printed page and in a saved picture.
#include "graphics/PageLayout.h"

#include <gtest/gtest.h>

#include <limits>

TEST(PageLayout, TextUnitAndPenWidth)
{
    struct Case { int px, size, h; } units[] = {{14, 10, 14}, {14, 15, 21}, {14, 20, 28}, {14, 25, 35}, {-14, 10, 14}};
    for (const auto& c : units) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(TextUnit(c.px, c.size), c.h);
    }
    // (round(PPIx / 300) + 1) x WidthLine with ties to even: 150 dpi gives 0.5 -> 0, 450 gives 1.5 -> 2.
    struct Pen { int ppi, mult, width; } pens[] = {{96, 1, 1}, {96, 10, 10}, {600, 1, 3}, {600, 2, 6}, {150, 1, 1}, {450, 1, 3}};
    for (const auto& c : pens) {
        SCOPED_TRACE(c.ppi);
        EXPECT_EQ(CurvePenWidth(c.ppi, c.mult), c.width);
    }
    EXPECT_EQ(BaseFontPixels(96), 14);
    EXPECT_EQ(BaseFontPixels(72), 10);  // 10.5 rounds to even
    EXPECT_EQ(BaseFontPixels(600), 88);
}

TEST(PageLayout, ScreenLayoutOnA96DpiWindow)
{
    TLayoutInput in;
    in.Bounds = {0, 0, 800, 600};
    in.h = 14;
    // Depth graph: caption side (top, left) 2h + 96/8 + h/8 = 41; far sides 96/4 + h/2 = 31.
    TLayoutResult r = ScreenLayout(in);
    EXPECT_EQ(r.GraphArea, (TRect{41, 41, 769, 569}));

    in.XOnTop = false;
    r = ScreenLayout(in);
    EXPECT_EQ(r.GraphArea, (TRect{41, 31, 769, 559}));

    // A title on top takes h div 8 + h, at the bottom one text line.
    in.XOnTop = true;
    in.HasTitle = true;
    in.TitleOnTop = true;
    EXPECT_EQ(ScreenLayout(in).GraphArea.Top, 56);
    in.TitleOnTop = false;
    EXPECT_EQ(ScreenLayout(in).GraphArea.Bottom, 555);

    // The layer column: four fifths of an inch, a fifth of an inch right of the graph.
    in.HasTitle = false;
    in.ShowLayers = true;
    r = ScreenLayout(in);
    EXPECT_EQ(r.GraphArea.Right, 769 - 96);
    EXPECT_EQ(r.LayersArea, (TRect{769 - 96 + 19, 41, 769, 569}));

    // Scaled text (h = 28) widens the caption side.
    in.ShowLayers = false;
    in.h = 28;
    r = ScreenLayout(in);
    EXPECT_EQ(r.GraphArea.Left, 56 + 12 + 3);
    EXPECT_EQ(r.GraphArea.Right, 800 - 24 - 14);
}

TEST(PageLayout, ThreePanels)
{
    TLayoutInput in;
    in.Bounds = {0, 0, 1000, 600};
    in.h = 14;
    in.ShowThree = true;
    const TLayoutResult r = ScreenLayout(in);
    // GraphArea 41..969 (928 wide); w = (928 - 56 - 48) div 3 = 274; gaps 2h + 96/4 = 52.
    EXPECT_EQ(r.GraphArea1, (TRect{41, 41, 315, 569}));
    EXPECT_EQ(r.GraphArea2, (TRect{367, 41, 641, 569}));
    EXPECT_EQ(r.GraphArea3, (TRect{693, 41, 969, 569}));
}

TEST(PageLayout, PrintBoundsFromMarginsAndStrips)
{
    const TPixelsPerInch ppi{600, 600};
    // Letter page at 600 dpi with a quarter-inch strip: printable 4800 x 6300.
    TRect b = PrintBounds(4800, 6300, 150, 150, TPageMargins{}, ppi);
    EXPECT_EQ(b, (TRect{450, 450, 4800 + 150 - 600, 6300 + 150 - 600}));
    // A margin narrower than the strip counts as the strip.
    b = PrintBounds(4800, 6300, 150, 150, TPageMargins{100, 100, 100, 100}, ppi);
    EXPECT_EQ(b, (TRect{0, 0, 4800, 6300}));
    // No strip (PDF): the margins alone.
    b = PrintBounds(5100, 6600, 0, 0, TPageMargins{500, 1000, 250, 2000}, ppi);
    EXPECT_EQ(b, (TRect{300, 600, 5100 - 150, 6600 - 1200}));
}

TEST(PageLayout, PageLayoutLeavesHalfAnInchUnderABottomTitle)
{
    TLayoutInput in;
    in.PixelsPerInch = {600, 600};
    in.h = 88;
    in.Bounds = {450, 450, 4350, 5850};
    const int side = 2 * 88 + 600 / 8 + 88 / 8;  // 262
    TLayoutResult r = PageLayout(in);
    EXPECT_EQ(r.GraphArea, (TRect{450 + side, 450 + side, 4350, 5850}));

    in.HasTitle = true;
    in.TitleOnTop = false;
    r = PageLayout(in);
    EXPECT_EQ(in.Bounds.Bottom - r.GraphArea.Bottom, 300);
    in.TitleOnTop = true;
    EXPECT_EQ(PageLayout(in).GraphArea.Top, 450 + side + 150);

    // X at the bottom: the caption side moves there, the eighth inch still from PPIx.
    in.HasTitle = false;
    in.XOnTop = false;
    in.PixelsPerInch = {600, 300};
    r = PageLayout(in);
    EXPECT_EQ(r.GraphArea.Top, 450);
    EXPECT_EQ(r.GraphArea.Bottom, 5850 - side);

    in.ShowLayers = true;
    r = PageLayout(in);
    EXPECT_EQ(r.LayersArea, (TRect{4350 - 600 + 120, 450, 4350, 5850 - side}));
    EXPECT_EQ(r.GraphArea.Right, 4350 - 600);
}

TEST(PageLayout, PictureSizeFromInchesAndResolution)
{
    struct Case { double w, h; int ppi; QSize size; } cases[] = {
        {6, 4, 72, {432, 288}},
        {6, 4, 300, {1800, 1200}},
        {2, 2, 10, {20, 20}},
        {6.5, 4.25, 96, {624, 408}},
        {2.004, 2, 100, {200, 200}},
        {0, 4, 72, {}},
        {-6, 4, 72, {}},
        {6, 4, 0, {}},
        {std::numeric_limits<double>::quiet_NaN(), 4, 72, {}},
        {1e9, 4, 72, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " @ " << c.ppi);
        EXPECT_EQ(PictureSize(c.w, c.h, c.ppi), c.size);
    }
}
