// Geometry of a graph on its surface: where the plotting rectangle, the soil-layer column
// and the three panels go on the screen, on a printed page and in a saved picture, and the
// sizes derived from resolution and text height. Pure functions, no drawing.
#pragma once

#include <QSize>

// A rectangle by its four edges, in device pixels (Right and Bottom are the far edges,
// as in the layout rules: a width is Right - Left).
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

// Horizontal and vertical resolution of a surface.
struct TPixelsPerInch {
    int X = 96;
    int Y = 96;
    bool operator==(const TPixelsPerInch&) const = default;
};

// Page margins in thousandths of an inch (page setup), 1000 on every side by default.
struct TPageMargins {
    int Left = 1000;
    int Top = 1000;
    int Right = 1000;
    int Bottom = 1000;
};

// What the layout rules need to know about the plot and the surface.
struct TLayoutInput {
    TRect Bounds;              // the whole surface used for the plot
    TPixelsPerInch PixelsPerInch;
    int h = 14;                // text unit (TextUnit)
    bool XOnTop = true;        // depth graph: X scale on top, Y downwards
    bool HasTitle = false;     // UserCaption not empty
    bool TitleOnTop = false;   // UserCaptionOnTop
    bool ShowLayers = false;
    bool ShowThree = false;
};

struct TLayoutResult {
    TRect GraphArea;
    TRect GraphArea1, GraphArea2, GraphArea3;  // three-panel layout only
    TRect LayersArea;                          // soil-layer column, when shown
};

// The window's text height at default size, in pixels on a 96-dpi screen ("Times New Roman" 14 px).
constexpr int kScreenFontPixels = 14;
// The base font of printer pages and scaled pictures in points (14 px at 96 dpi).
constexpr double kBaseFontPoints = 10.5;

// Text unit h = |font height in pixels x SizeFont div 10|.
int TextUnit(int fontPixels, int sizeFont);
// Base font height in device pixels for a surface of the given vertical resolution when
// the font is given in points (kBaseFontPoints), at least 1.
int BaseFontPixels(int ppiY);
// Curve pen width: (round(PPIx / 300) + 1) x WidthLine, rounding half to even.
int CurvePenWidth(int ppiX, int widthLine);

// Screen layout (window and saved pictures): captions side gets two text lines plus an
// eighth of an inch, the opposite side a quarter inch plus half a line; a graph title
// takes one more text line; the layer column takes an inch on the right.
TLayoutResult ScreenLayout(const TLayoutInput& in);
// Printed-page layout: the graph reaches the right and the far edge of Bounds; a graph
// title takes a quarter inch on top or half an inch at the bottom.
TLayoutResult PageLayout(const TLayoutInput& in);

// Printable-area bounds of a page: page size and the unprintable strips offX/offY in printer
// pixels, margins in thousandths of an inch. A margin narrower than the strip counts as the strip.
TRect PrintBounds(int pageWidth, int pageHeight, int offX, int offY, const TPageMargins& margins,
                  TPixelsPerInch ppi);

// Bitmap size of a saved picture: round(ppi x width) by round(ppi x height) pixels; an empty
// size when the values are not finite, not positive or too large for an image.
QSize PictureSize(double widthInches, double heightInches, int ppi);
