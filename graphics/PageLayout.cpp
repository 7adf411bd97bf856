#include "graphics/PageLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

int TextUnit(int fontPixels, int sizeFont)
{
    return std::abs(fontPixels * sizeFont / 10);
}

int BaseFontPixels(int ppiY)
{
    const double px = std::nearbyint(kBaseFontPoints * ppiY / 72.0);
    return std::max(1, static_cast<int>(px));
}

int CurvePenWidth(int ppiX, int widthLine)
{
    const int base = static_cast<int>(std::nearbyint(ppiX / 300.0)) + 1;
    return base * widthLine;
}

namespace {

// The layer column and the three panels follow from the graph area the same way on every surface.
void FinishLayout(const TLayoutInput& in, TLayoutResult& r)
{
    TRect& ga = r.GraphArea;
    const int ppx = in.PixelsPerInch.X;
    if (in.ShowLayers) {
        const int R = ga.Right;
        r.LayersArea = {R - ppx + ppx / 5, ga.Top, R, ga.Bottom};
        ga.Right = R - ppx;
    }
    if (in.ShowThree) {
        const int gap = 2 * in.h + ppx / 4;
        const int w = (ga.Width() - 4 * in.h - ppx / 2) / 3;
        r.GraphArea1 = {ga.Left, ga.Top, ga.Left + w, ga.Bottom};
        r.GraphArea2 = {r.GraphArea1.Right + gap, ga.Top, r.GraphArea1.Right + gap + w, ga.Bottom};
        r.GraphArea3 = {r.GraphArea2.Right + gap, ga.Top, ga.Right, ga.Bottom};
    }
}

// Space kept free around the graph area of a surface: left and right, the band on the X axis's
// side (top or bottom) and the opposite one, and the title's band on its side.
struct TGraphMargins {
    int Left, Right, XAxisSide, OppositeSide, TitleTop, TitleBottom;
};

TLayoutResult LayoutWithMargins(const TLayoutInput& in, const TGraphMargins& m)
{
    TLayoutResult r;
    const TRect& b = in.Bounds;
    TRect& ga = r.GraphArea;
    ga.Left = b.Left + m.Left;
    ga.Right = b.Right - m.Right;
    ga.Top = b.Top + (in.XOnTop ? m.XAxisSide : m.OppositeSide);
    ga.Bottom = b.Bottom - (in.XOnTop ? m.OppositeSide : m.XAxisSide);
    if (in.HasTitle) {
        if (in.TitleOnTop)
            ga.Top += m.TitleTop;
        else
            ga.Bottom -= m.TitleBottom;
    }
    FinishLayout(in, r);
    return r;
}

}  // namespace

TLayoutResult ScreenLayout(const TLayoutInput& in)
{
    const int h = in.h;
    const int ppx = in.PixelsPerInch.X;
    const int ppy = in.PixelsPerInch.Y;
    return LayoutWithMargins(in, {.Left = 2 * h + ppx / 8 + h / 8,
                                  .Right = ppx / 4 + h / 2,
                                  .XAxisSide = 2 * h + ppy / 8 + h / 8,
                                  .OppositeSide = h / 2 + ppy / 4,
                                  .TitleTop = h / 8 + h,
                                  .TitleBottom = h});
}

TLayoutResult PageLayout(const TLayoutInput& in)
{
    const int h = in.h;
    const int ppx = in.PixelsPerInch.X;
    const int ppy = in.PixelsPerInch.Y;
    // The caption side: two text lines and an eighth of an inch (horizontal resolution on both axes).
    const int captionSide = 2 * h + ppx / 8 + h / 8;
    return LayoutWithMargins(in, {.Left = captionSide,
                                  .Right = 0,
                                  .XAxisSide = captionSide,
                                  .OppositeSide = 0,
                                  .TitleTop = ppy / 4,
                                  .TitleBottom = ppy / 2});
}

TRect PrintBounds(int pageWidth, int pageHeight, int offX, int offY, const TPageMargins& margins,
                  TPixelsPerInch ppi)
{
    auto px = [](int thou, int res) { return static_cast<int>(std::nearbyint(thou * static_cast<double>(res) / 1000.0)); };
    const int mL = px(margins.Left, ppi.X);
    const int mR = px(margins.Right, ppi.X);
    const int mT = px(margins.Top, ppi.Y);
    const int mB = px(margins.Bottom, ppi.Y);
    TRect b;
    b.Left = std::max(mL, offX) - offX;
    b.Right = pageWidth + offX - std::max(mR, offX);
    b.Top = std::max(mT, offY) - offY;
    b.Bottom = pageHeight + offY - std::max(mB, offY);
    return b;
}

QSize PictureSize(double widthInches, double heightInches, int ppi)
{
    if (!std::isfinite(widthInches) || !std::isfinite(heightInches) || widthInches <= 0 || heightInches <= 0 ||
        ppi <= 0)
        return {};
    const double w = std::nearbyint(ppi * widthInches);
    const double h = std::nearbyint(ppi * heightInches);
    // QImage addresses at most 2^31 - 1 bytes per image; stay well inside int for either side.
    constexpr double kMaxSide = std::numeric_limits<int>::max() / 4.0;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return {};
    return {static_cast<int>(w), static_cast<int>(h)};
}
