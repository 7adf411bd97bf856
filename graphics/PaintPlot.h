// Drawing of one results graph (TGraphPlot) with plain QPainter primitives: background,
// axis captions and graph title, tick marks with dotted grid lines and labels, curves with
// markers, the soil-layer column, the frame and, for pictures and pages, a legend box.
// The same routine serves the plot window, a QImage, a printer page, a PDF or SVG file.
// The geometry (initial range, tick spacing, data <-> pixel mapping) is in pure functions.
#pragma once

#include "graphics/PageLayout.h"
#include "graphics/PltData.h"

#include <QChar>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QFontMetrics;
class QPainter;

// Visible data range of a plotting rectangle: Left/Right are the X values at its left and
// right edge; Top is the smaller and Bottom the larger Y value.
struct TFloatRect {
    long double Left = 0;
    long double Top = 0;
    long double Right = 0;
    long double Bottom = 0;
};

// Tick grid of one plotting rectangle: spacing between neighbouring ticks and the index
// range of the ticks (tick k sits at k x spacing).
struct TTickGrid {
    TFloatPoint MarkSpacing;
    QPoint Start;
    QPoint Finish;
};

// Drawing-area record: the surface and its geometry, in device pixels.
struct TDrawArea {
    TRect Bounds;
    TRect GraphArea;
    TRect GraphArea1, GraphArea2, GraphArea3;
    TRect LayersArea;
    TPixelsPerInch PixelsPerInch;
    QPainter* Canvas = nullptr;
    int FontPixels = kScreenFontPixels;  // height of the surface's base font in device pixels
    bool MessedUp = false;               // drawing a saved picture: screen texture for sand
    bool PrintLegend = false;            // draw the legend box into the picture
    bool Printing = false;               // drawing a printer page: print texture and hatch pitch
};

// Where the legend list sits in the plot window (screen pixels) and the window's outer size;
// the legend box of a picture goes to the corresponding place of the graph area.
struct TLegendPlace {
    int Left = 0;
    int Top = 0;
    int WindowWidth = 0;
    int WindowHeight = 0;
    bool Show = true;  // false: the window's legend is hidden, so pictures get no legend box
};

// ---- the line palette and markers --------------------------------------------------------

constexpr int kPaletteSize = 17;
// Line colours, index 0 first.
extern const std::array<QRgb, kPaletteSize> kLinePalette;
// Colour of palette entry i (taken modulo the palette size).
QColor PaletteColor(int index);
// Palette index of a main-list line: its IColor when set, else its position among the
// active lines modulo 17. -1 for an inactive line or an index outside the list.
int LineColorIndex(const TGraphPlot& plot, int mainIndex);
// Marker shape 1..10 of the line at a main-list position: (index mod 10) + 1.
int MarkerShape(int mainIndex);
// Vertex offsets of a marker shape around its centre for a resolution, first vertex
// repeated at the end for the closed shapes: (round(sin t * PPIx / 32), -round(cos t * PPIy / 32)).
std::vector<QPoint> MarkerVertices(int shape, TPixelsPerInch ppi);

// Olive hatch of clay bands: "/" lines, pitch 8 pixels at 96 dpi scaled to the resolution.
QImage HatchTile(int ppi);
// Sand texture tile: 80 x 80 of 2 x 2 dots for screen and pictures, 96 x 96 of 6 x 6 dots for
// print; 12.5 % black, staggered rows.
QImage SandTile(bool print);

// ---- pure geometry --------------------------------------------------------------------------

// Initial range of one list: 0 always included, widened to every finite point, padded when
// empty, then rounded outwards to a round step s (3 to 30 steps). Empty when a step is 0 or
// not finite (the window cannot show the plot).
std::optional<TFloatRect> ComputeBounds(const TGraphPlot& plot, TLineList list = TLineList::Main);
// Round step s of a range (Bottom - Top > 0): 10^floor(log10 r), a tenth of that when the
// fraction of log10 r is below log10 3.
long double RoundStep(long double range);

// Tick grid for a plotting rectangle: at most |width| div (divisor x h) major steps of 1, 2,
// 5 or 10 times a power of ten, five ticks per major step. False (grid untouched) when the
// rectangle is smaller than divisor x h in either direction.
bool ComputeTicks(const TRect& area, const TFloatRect& bounds, int h, TTickGrid& grid, int divisor = 6);
// Major step for a raw step: p, 2p, 5p or 10p with p = 10^floor(log10 raw).
long double MajorStep(long double raw);

// Data to pixels; depth graphs (xOnTop) have Top at the upper edge, others at the lower edge.
// Rounds half to even.
QPoint ToPixel(const TFloatPoint& p, const TRect& area, const TFloatRect& bounds, bool xOnTop);
// Pixels to data; (0, 0) when X lies outside the rectangle horizontally.
TFloatPoint ToLogical(QPoint px, const TRect& area, const TFloatRect& bounds, bool xOnTop);

// General number format: the shorter of fixed and scientific notation with at most `digits`
// significant digits, no trailing zeros; scientific with "E", a sign for negative exponents
// only and at least two exponent digits. `sep` is the decimal separator.
QString FormatGeneral(long double v, int digits, QChar sep = QLatin1Char('.'));

// ---- the drawing state of one plot ------------------------------------------------------------

// Everything the drawing routine works on for one plot: the model, the visible ranges
// (changed by zooming), the tick grids computed on each paint and the drawing-area record.
// The plot window keeps one; pictures and pages use a temporary one (PlotRender.h).
//
// In a window: InitBounds() once when the window is built (false: the plot cannot be shown);
// on every resize set DrawWindow.Bounds (client rectangle), PixelsPerInch (the widget's
// logical dpi) and FontPixels (the window font, 14 pixels), then LayoutScreen(); in
// paintEvent point DrawWindow.Canvas at the QPainter and call PaintPlot(). Zooming changes
// LogicBounds; the legend list's place goes into LegendPlace for printing and saving;
// DecimalSeparator is the application's current separator.
class TPlotPainter {
public:
    explicit TPlotPainter(const TGraphPlot* data = nullptr);

    const TGraphPlot* Data = nullptr;
    TFloatRect LogicBounds, LogicBounds2, LogicBounds3;
    TFloatRect MaxLogicBounds, MaxLogicBounds2, MaxLogicBounds3;
    TTickGrid Ticks, Ticks1, Ticks2, Ticks3;
    TDrawArea DrawWindow;
    TLegendPlace LegendPlace;         // used by the legend box
    QChar DecimalSeparator = QLatin1Char('.');

    // Initial ranges of the three lists into LogicBounds* and MaxLogicBounds*; false when the
    // main list has no usable range (a zero step), in which case nothing is changed.
    bool InitBounds();

    // Text unit of the current drawing area and plot.
    int h() const;
    // Lay DrawWindow out for a surface with the screen rules (window, saved pictures) or
    // the page rules (printing); Bounds, PixelsPerInch and FontPixels must be set first.
    void LayoutScreen();
    void LayoutPage();

    // The whole picture on DrawWindow.Canvas.
    void PaintPlot();

    bool ComputeTicks();
    void DrawTicks();
    void DrawCaptions();
    void DrawCurves();
    void DrawMarker(QPoint centre, int lineIndex);
    void DrawLayers();
    void DrawLegendBox();

    QPoint ToPixel(const TFloatPoint& p) const;
    TFloatPoint ToLogical(QPoint px) const;

    // Legend entries (active lines in main-list order) with their texts as the window lists them.
    struct LegendEntry {
        int Line;      // main-list index
        QString Text;  // LineName, rewritten by onGetCaption when assigned
    };
    std::vector<LegendEntry> LegendEntries() const;

private:
    void DrawPanel(const TRect& area, const TFloatRect& bounds, const TTickGrid& grid, TLineList list);
    void DrawCurvesIn(const TRect& area, const TFloatRect& bounds, TLineList list);
    void DrawTicksIn(const TRect& area, const TFloatRect& bounds, const TTickGrid& grid);
    void DrawCaptions3();
    void DrawUserCaption(const QFontMetrics& fm);            // centred on the bounds' top or bottom
    void DrawFrame(const TRect& area);
    void DrawText(int x, int y, const QString& s);          // top-left at (x, y)
    void DrawTextUp(int x, int y, const QString& s);        // reads upwards, starts at (x, y)
    void SetDrawingFont(int weight, bool scaled);
    void ClipTo(const TRect& r);
    void ClipToBounds();
};

// Default legend place for a picture drawn without a window: the legend box goes where it
// hides the fewest curve segments, among the four corners of the graph area and places
// between them; the bottom-right corner when several are equally good (the window's default).
// Uses DrawWindow's layout.
TLegendPlace DefaultLegendPlace(const TPlotPainter& painter);
