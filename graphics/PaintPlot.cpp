/*
 * Turns a graph plot's data into pixels on a QPainter surface: screen windows, printed pages and
 * saved pictures. Free helpers round the data range outward, pick tick spacings, map logical
 * points to pixels and back, and format tick labels; TPlotPainter combines them with the areas
 * from ScreenLayout or PageLayout. PaintPlot works from the LogicBounds set by InitBounds and the
 * areas set by LayoutScreen or LayoutPage, and draws in a fixed order: background, captions,
 * ticks, curves, layer column, frames, then the legend box. Each drawing step leaves the canvas
 * with the black curve pen, white brush and Bounds clip that the next step expects.
 * DefaultLegendPlace picks the legend position that the fewest curve points and segments run
 * through.
 */
#include "graphics/PaintPlot.h"

#include <QFont>
#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QVector>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

// Curve colours, chosen through PaletteColor, which wraps any index into the table; the same table
// colours the legend entries, so a curve and its legend marker always agree.
const std::array<QRgb, kPaletteSize> kLinePalette = {
    qRgb(0x00, 0x00, 0x00), qRgb(0x00, 0x00, 0xFF), qRgb(0xFF, 0x00, 0x00), qRgb(0x00, 0x80, 0x00),
    qRgb(0x80, 0x00, 0x80), qRgb(0x80, 0x00, 0x00), qRgb(0x00, 0x00, 0x80), qRgb(0xFF, 0x00, 0xFF),
    qRgb(0x80, 0x80, 0x00), qRgb(0x00, 0x80, 0x80), qRgb(0x80, 0x80, 0x80), qRgb(0x00, 0xFF, 0x00),
    qRgb(0x80, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0), qRgb(0xC0, 0xC0, 0xC0), qRgb(0xFF, 0xFF, 0x00),
    qRgb(0x00, 0xFF, 0xFF),
};

namespace {

// Family of every font set on the canvas; DefaultLegendPlace measures with it too, so its box size
// matches DrawLegendBox.
constexpr const char* kFontFamily = "Times New Roman";
// Colour of the diagonal lines in HatchTile.
constexpr QRgb kOlive = 0xFF808000;
// Pixel coordinates are kept well inside int so that far-away points of a zoomed view
// cannot overflow; the clip removes them anyway.
constexpr long double kPixelLimit = 1.0e7L;
// Relative tolerance for rounding ranges and counting ticks, so that values that are
// whole multiples of a step up to floating error count as multiples.
constexpr long double kStepTolerance = 1.0e-9L;

// Rounds a pixel offset to the nearest integer, ties to even under the default rounding mode. NaN
// and infinities give 0, and values are clamped to plus or minus kPixelLimit before the cast to
// int.
int RoundHalfEven(long double v)
{
    if (!std::isfinite(v))
        return 0;
    v = std::clamp(v, -kPixelLimit, kPixelLimit);
    return static_cast<int>(std::nearbyintl(v));
}

QRect ToQRect(const TRect& r)
{
    // QRect keeps a width and height rather than far edges, so Right and Bottom become Left +
    // Width() and Top + Height().
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// A GDI-style rectangle (L, T, R, B): outline and fill cover L..R-1 and T..B-1.
QRect OutlineRect(int l, int t, int r, int b)
{
    // Edges given in either order are swapped first, so the size below is never negative.
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    // With a one-pixel pen QPainter outlines a QRect one pixel wider than its width, so
    // subtracting one keeps the far edge inside: l=10, r=20 gives width 9, and the outline covers
    // columns 10..19.
    return QRect(l, t, std::max(0, r - l - 1), std::max(0, b - t - 1));
}

bool FinitePoint(const TFloatPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

// ---- palette and markers ----------------------------------------------------------------

QColor PaletteColor(int index)
{
    // The double modulo also maps negative indices into range: -1 becomes kPaletteSize - 1.
    const int i = ((index % kPaletteSize) + kPaletteSize) % kPaletteSize;
    return QColor::fromRgb(kLinePalette[static_cast<size_t>(i)]);
}

int LineColorIndex(const TGraphPlot& plot, int mainIndex)
{
    if (mainIndex < 0 || mainIndex >= plot.LineCount())
        return -1;
    const TLine& line = plot.Lines(mainIndex);
    if (!line.Active())
        return -1;
    if (line.IColor() >= 0)
        return line.IColor() % kPaletteSize;
    int p = 0;
    for (int i = 0; i < mainIndex; ++i)
        if (plot.Lines(i).Active())
            ++p;
    return p % kPaletteSize;
}

int MarkerShape(int mainIndex)
{
    return (std::abs(mainIndex) % 10) + 1;
}

// The returned offsets form a closed polyline: the last angle repeats the first one turned by a
// full circle. Shape 1 is a triangle with one vertex straight below the centre, shape 2 a square
// with its corners on the diagonals, and shapes 3..10 are regular polygons with that many
// vertices, the first straight above the centre.
std::vector<QPoint> MarkerVertices(int shape, TPixelsPerInch ppi)
{
    const double pi = std::numbers::pi;
    std::vector<double> angles;
    if (shape == 1) {
        for (int i = 0; i <= 3; ++i)
            angles.push_back(pi + i * 2 * pi / 3);
    } else if (shape == 2) {
        for (int i = 0; i <= 4; ++i)
            angles.push_back(pi / 4 + i * pi / 2);
    } else {
        const int k = std::clamp(shape, 3, 10);
        for (int i = 0; i <= k; ++i)
            angles.push_back(i * 2 * pi / k);
    }
    std::vector<QPoint> v;
    v.reserve(angles.size());
    for (double t : angles) {
        // The radius is a thirty-second of an inch on each axis. At 96 dpi that is 3 pixels, so
        // shape 2's corners round to (plus or minus 2, plus or minus 2).
        const int dx = static_cast<int>(std::nearbyint(std::sin(t) * ppi.X / 32.0));
        // Screen y grows downwards, so the cosine is negated: angle 0 points up, and angle pi
        // (shape 1's first vertex) points down.
        const int dy = -static_cast<int>(std::nearbyint(std::cos(t) * ppi.Y / 32.0));
        v.emplace_back(dx, dy);
    }
    return v;
}

QImage HatchTile(int ppi)
{
    // Pitch and line thickness grow with resolution, so the hatch looks the same on paper: 96 dpi
    // gives 8 and 1, 300 dpi gives 25 and 3. The tile's side equals the pitch, so repeated tiles
    // join without a seam.
    const int pitch = std::max(8, 8 * ppi / 96);
    const int thick = std::max(1, ppi / 96);
    QImage tile(pitch, pitch, QImage::Format_RGB32);
    tile.fill(Qt::white);
    for (int y = 0; y < pitch; ++y)
        for (int x = 0; x < pitch; ++x)
            if ((x + y) % pitch < thick)  // x + y = const rises from left to right
                tile.setPixel(x, y, kOlive);
    return tile;
}

QImage SandTile(bool print)
{
    // Screen: 2 x 2 dots, rows 4 pixels apart, 8 pixels apart in a row, alternate rows
    // shifted by half the pitch. Print: 6 x 6 dots, rows 6 apart, pitch 48.
    const int size = print ? 96 : 80;
    const int dot = print ? 6 : 2;
    const int rowPitch = print ? 6 : 4;
    const int pitch = print ? 48 : 8;
    QImage tile(size, size, QImage::Format_RGB32);
    tile.fill(Qt::white);
    for (int row = 0; row * rowPitch < size; ++row) {
        const int y0 = row * rowPitch;
        const int shift = (row % 2) ? pitch / 2 : 0;
        for (int x0 = shift; x0 < size; x0 += pitch)
            for (int y = y0; y < std::min(size, y0 + dot); ++y)
                for (int x = x0; x < std::min(size, x0 + dot); ++x)
                    tile.setPixel(x, y, qRgb(0, 0, 0));
    }
    return tile;
}

// ---- pure geometry ---------------------------------------------------------------------------

long double RoundStep(long double range)
{
    // Returns the power of ten at or below range, one decade lower when the range's leading digits
    // are below 3. Example: 250 has log10 about 2.398, and the fraction 0.398 is below log10(3),
    // so the step is 10 rather than 100; 500 gives 100. Zero, negative and non-finite ranges give
    // 0.
    if (!(range > 0) || !std::isfinite(range))
        return 0;
    const long double e = std::log10(range);
    const long double fl = std::floor(e);
    long double s = std::pow(10.0L, fl);
    if (e - fl < std::log10(3.0L))
        s /= 10;
    return s;
}

// Bounds cover the finite points of every line in the list, with Top the smallest y and Bottom the
// largest. Each axis is then rounded outward to a multiple of RoundStep of its span. Example: x
// from 0.3 to 247 spans 246.7, the step is 10, and the range becomes 0..250.
std::optional<TFloatRect> ComputeBounds(const TGraphPlot& plot, TLineList list)
{
    TFloatRect b;
    const int n = plot.ListSize(list);
    for (int i = 0; i < n; ++i) {
        const TLine& line = plot.Line(list, i);
        for (int j = 0; j < line.Count(); ++j) {
            const TFloatPoint& p = line.Points(j);
            if (!FinitePoint(p))
                continue;  // a missing value must not spoil the scale
            b.Left = std::min(b.Left, p.x);
            b.Right = std::max(b.Right, p.x);
            b.Top = std::min(b.Top, p.y);
            b.Bottom = std::max(b.Bottom, p.y);
        }
    }
    // A flat axis (one point, or all values equal) is widened by 0.01 on each side so the span is
    // positive before rounding.
    if (b.Top == b.Bottom) {
        b.Bottom += 0.01L;
        b.Top -= 0.01L;
    }
    if (b.Left == b.Right) {
        b.Right += 0.01L;
        b.Left -= 0.01L;
    }
    auto roundOut = [](long double& lo, long double& hi) {
        const long double s = RoundStep(hi - lo);
        if (!(s > 0) || !std::isfinite(s))
            return false;
        // The tolerance keeps a bound that is a whole multiple up to floating error from being
        // pushed a further step out.
        lo = s * std::floor(lo / s + kStepTolerance);
        hi = s * std::ceil(hi / s - kStepTolerance);
        return std::isfinite(lo) && std::isfinite(hi) && hi > lo;
    };
    // When either axis cannot be rounded (non-finite or empty span), the list gets no usable
    // range, and InitBounds falls back or gives up.
    if (!roundOut(b.Top, b.Bottom) || !roundOut(b.Left, b.Right))
        return std::nullopt;
    return b;
}

long double MajorStep(long double raw)
{
    if (!(raw > 0) || !std::isfinite(raw))
        return 0;
    const long double p = std::pow(10.0L, std::floor(std::log10(raw)));
    const long double f = std::trunc(raw / p);
    if (f < 2)
        return p;
    if (f < 5)
        return 2 * p;
    if (f < 9)
        return 5 * p;
    return 10 * p;
}

// One major step is wanted per divisor x h pixels. The grid counts minor ticks at a fifth of the
// major step, and DrawTicksIn treats every fifth one as major. Example: width 600, h 14, divisor 6
// gives 84 pixels per major and 7 majors; range 0..250 gives a raw 35.7, major 20, minor spacing
// 4, ticks k = 0..62.
bool ComputeTicks(const TRect& area, const TFloatRect& bounds, int h, TTickGrid& grid, int divisor)
{
    const int unit = divisor * h;
    if (unit <= 0)
        return false;
    const int nx = std::abs(area.Width()) / unit;
    const int ny = std::abs(area.Height()) / unit;
    if (nx == 0 || ny == 0)
        return false;
    const long double sx = MajorStep((bounds.Right - bounds.Left) / nx) / 5;
    const long double sy = MajorStep((bounds.Bottom - bounds.Top) / ny) / 5;
    if (!(sx > 0) || !(sy > 0))
        return false;
    // Tick k sits at k x spacing; the first is the most negative k <= 0 not left of the
    // range, the last the largest k >= 0 not right of it.
    auto first = [](long double lo, long double s) {
        // A range that starts at or above zero still starts counting at k = 0; DrawTicksIn skips
        // ticks whose pixels fall outside the area.
        if (lo >= 0)
            return 0;
        const long double k = std::ceil(lo / s - kStepTolerance);
        // Tick indices are clamped to half the int range so that k + 1 in the drawing loops cannot
        // overflow.
        return static_cast<int>(std::max(k, -static_cast<long double>(std::numeric_limits<int>::max() / 2)));
    };
    auto last = [](long double hi, long double s) {
        if (hi <= 0)
            return 0;
        const long double k = std::floor(hi / s + kStepTolerance);
        return static_cast<int>(std::min(k, static_cast<long double>(std::numeric_limits<int>::max() / 2)));
    };
    grid.MarkSpacing = {sx, sy};
    grid.Start = QPoint(first(bounds.Left, sx), first(bounds.Top, sy));
    grid.Finish = QPoint(last(bounds.Right, sx), last(bounds.Bottom, sy));
    return true;
}

// Linear map from the logical range to the area. Example: Top 0, Bottom 100, area rows 50..450 and
// y = 25 give an offset of 100, so row 150 when X is on top and row 350 otherwise. Bounds must
// have a non-zero span on each axis, as ComputeBounds and the fallback ensure.
QPoint ToPixel(const TFloatPoint& p, const TRect& area, const TFloatRect& b, bool xOnTop)
{
    const long double fx = (p.x - b.Left) / (b.Right - b.Left) * area.Width();
    const long double fy = (p.y - b.Top) / (b.Bottom - b.Top) * area.Height();
    const int X = area.Left + RoundHalfEven(fx);
    const int d = RoundHalfEven(fy);
    return QPoint(X, xOnTop ? area.Top + d : area.Bottom - d);
}

TFloatPoint ToLogical(QPoint px, const TRect& area, const TFloatRect& b, bool xOnTop)
{
    // Only the horizontal position is checked against the area; a point left or right of it, or an
    // area without width or height, gives a default TFloatPoint.
    if (px.x() < area.Left || px.x() > area.Right || area.Width() == 0 || area.Height() == 0)
        return {};
    TFloatPoint r;
    r.x = b.Left + static_cast<long double>(px.x() - area.Left) / area.Width() * (b.Right - b.Left);
    const long double t = xOnTop ? static_cast<long double>(px.y() - area.Top) / area.Height()
                                 : static_cast<long double>(area.Bottom - px.y()) / area.Height();
    r.y = b.Top + t * (b.Bottom - b.Top);
    return r;
}

QString FormatGeneral(long double value, int digits, QChar sep)
{
    digits = std::clamp(digits, 1, 18);
    const double v = static_cast<double>(value);
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (v == 0)
        return QStringLiteral("0");
    // Round to the precision once in scientific form; its exponent decides the notation.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
    std::string sci(buf, res.ptr);
    const auto epos = sci.find('e');
    // Taking the exponent after rounding matters at a decade: 9999.6 rounds to 1.000e+04, so
    // exponent 4 selects scientific notation and gives "1E04" instead of a five-digit number.
    const int exp10 = std::stoi(sci.substr(epos + 1));
    std::string mant = sci.substr(0, epos);
    auto trimZeros = [](std::string s) {
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0')
                s.pop_back();
            if (!s.empty() && s.back() == '.')
                s.pop_back();
        }
        return s;
    };
    std::string out;
    if (std::fabs(v) >= 0.00001 && exp10 + 1 <= digits) {
        // Decimals that keep exactly digits significant digits: 0.25 has exponent -1, so 4 - 1 + 1
        // = 4 decimals, "0.2500", trimmed to "0.25".
        const int decimals = std::max(0, digits - 1 - exp10);
        res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        out = trimZeros(std::string(buf, res.ptr));
    } else {
        out = trimZeros(mant) + "E";
        if (exp10 < 0)
            out += "-";
        const int ae = std::abs(exp10);
        if (ae < 10)
            out += "0";
        out += std::to_string(ae);
    }
    QString s = QString::fromStdString(out);
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

// ---- TPlotPainter ----------------------------------------------------------------------------

TPlotPainter::TPlotPainter(const TGraphPlot* data) : Data(data) {}

// Returns false, leaving the bounds unchanged, when there is no plot or the main list has no
// usable range. Otherwise it sets the current and the maximum bounds of all three lists to the
// same values.
bool TPlotPainter::InitBounds()
{
    if (!Data)
        return false;
    const auto main = ComputeBounds(*Data, TLineList::Main);
    if (!main)
        return false;
    LogicBounds = MaxLogicBounds = *main;
    // The second and third lists are only drawn in the three-panel layout; an empty or
    // unusable list keeps the default range.
    const TFloatRect fallback{-0.01L, -0.01L, 0.01L, 0.01L};
    LogicBounds2 = MaxLogicBounds2 = ComputeBounds(*Data, TLineList::Second).value_or(fallback);
    LogicBounds3 = MaxLogicBounds3 = ComputeBounds(*Data, TLineList::Third).value_or(fallback);
    return true;
}

int TPlotPainter::h() const
{
    // Without plot data the text unit uses SizeFont 10, i.e. the plain font height.
    return TextUnit(DrawWindow.FontPixels, Data ? Data->SizeFont : 10);
}

namespace {

// Collects what the layout functions need from the draw area and the plot; without data the
// TLayoutInput defaults hold (X on top, no title, no layer column, single panel).
TLayoutInput LayoutInputFor(const TPlotPainter& p)
{
    TLayoutInput in;
    in.Bounds = p.DrawWindow.Bounds;
    in.PixelsPerInch = p.DrawWindow.PixelsPerInch;
    in.h = p.h();
    if (p.Data) {
        in.XOnTop = p.Data->XOnTop;
        in.HasTitle = !p.Data->UserCaption.isEmpty();
        in.TitleOnTop = p.Data->UserCaptionOnTop;
        in.ShowLayers = p.Data->ShowLayers;
        in.ShowThree = p.Data->ShowThree;
    }
    return in;
}

void ApplyLayout(TDrawArea& d, const TLayoutResult& r)
{
    d.GraphArea = r.GraphArea;
    d.GraphArea1 = r.GraphArea1;
    d.GraphArea2 = r.GraphArea2;
    d.GraphArea3 = r.GraphArea3;
    d.LayersArea = r.LayersArea;
}

}  // namespace

void TPlotPainter::LayoutScreen()
{
    // Both layouts overwrite all five areas of DrawWindow, so switching between screen and page
    // leaves no stale rectangles.
    ApplyLayout(DrawWindow, ScreenLayout(LayoutInputFor(*this)));
}

void TPlotPainter::LayoutPage()
{
    ApplyLayout(DrawWindow, PageLayout(LayoutInputFor(*this)));
}

QPoint TPlotPainter::ToPixel(const TFloatPoint& p) const
{
    // Maps with the single-panel graph area and LogicBounds; the three panels are mapped by
    // DrawCurvesIn and DrawTicksIn with their own areas and bounds.
    return ::ToPixel(p, DrawWindow.GraphArea, LogicBounds, Data ? Data->XOnTop : true);
}

TFloatPoint TPlotPainter::ToLogical(QPoint px) const
{
    return ::ToLogical(px, DrawWindow.GraphArea, LogicBounds, Data ? Data->XOnTop : true);
}

bool TPlotPainter::ComputeTicks()
{
    // The divisor 6 aims at one labelled major step per six text units in the single panel; the
    // three-panel layout uses 4.
    return ::ComputeTicks(DrawWindow.GraphArea, LogicBounds, h(), Ticks, 6);
}

// Lists the active main lines with their names; a plot's onGetCaption handler may rewrite a name
// before it is used. Inactive lines are left out, but invisible ones stay, and the legend code
// filters them itself.
std::vector<TPlotPainter::LegendEntry> TPlotPainter::LegendEntries() const
{
    std::vector<LegendEntry> out;
    if (!Data)
        return out;
    for (int i = 0; i < Data->LineCount(); ++i) {
        const TLine& line = Data->Lines(i);
        if (!line.Active())
            continue;
        QString text = line.LineName();
        if (Data->onGetCaption)
            Data->onGetCaption(i, text);
        out.push_back({i, text});
    }
    return out;
}

void TPlotPainter::SetDrawingFont(int weight, bool scaled)
{
    QFont f(QString::fromLatin1(kFontFamily));
    // Scaled text follows the plot's SizeFont like the text unit h; unscaled text keeps the
    // surface's base height. The pixel size is kept at least 1 and positive.
    const int size = scaled ? DrawWindow.FontPixels * (Data ? Data->SizeFont : 10) / 10 : DrawWindow.FontPixels;
    f.setPixelSize(std::max(1, std::abs(size)));
    f.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    DrawWindow.Canvas->setFont(f);
}

void TPlotPainter::DrawText(int x, int y, const QString& s)
{
    QPainter& c = *DrawWindow.Canvas;
    // Callers give the top of the text; the ascent moves the baseline below it.
    c.drawText(QPoint(x, y + c.fontMetrics().ascent()), s);
}

// Draws text reading from bottom to top. The text starts at y and runs upwards, and its top edge
// lies at column x, so callers centre a caption by passing the centre plus half the text width.
void TPlotPainter::DrawTextUp(int x, int y, const QString& s)
{
    QPainter& c = *DrawWindow.Canvas;
    c.save();
    c.translate(x, y);
    c.rotate(-90);
    c.drawText(QPoint(0, c.fontMetrics().ascent()), s);
    c.restore();
}

void TPlotPainter::ClipTo(const TRect& r)
{
    DrawWindow.Canvas->setClipRect(ToQRect(r));
}

void TPlotPainter::ClipToBounds()
{
    // The page layout puts the frame on the right and bottom edge of Bounds; keep that line.
    const TRect& b = DrawWindow.Bounds;
    // One pixel wider and taller than Bounds: the page layout puts the frame on the right and
    // bottom edge of Bounds, and the existing frame comment says it covers the far edges too.
    DrawWindow.Canvas->setClipRect(QRect(b.Left, b.Top, b.Width() + 1, b.Height() + 1));
}

void TPlotPainter::PaintPlot()
{
    if (!DrawWindow.Canvas || !Data)
        return;
    QPainter& c = *DrawWindow.Canvas;
    c.save();
    // Curves, frames and stamped markers are drawn without antialiasing, so their pixels are
    // exact; only text is smoothed.
    c.setRenderHint(QPainter::Antialiasing, false);
    c.setRenderHint(QPainter::TextAntialiasing, true);
    const TDrawArea& d = DrawWindow;
    const int curveWidth = CurvePenWidth(d.PixelsPerInch.X, Data->WidthLine);

    // 1-2. White background; the black pen is the curve pen until a step sets another.
    c.setClipping(false);
    // Clipping is off while the background is filled, so the whole of Bounds turns white, whatever
    // clip an earlier drawing left.
    c.fillRect(ToQRect(d.Bounds), Qt::white);
    c.setPen(QPen(Qt::black, curveWidth));
    c.setBrush(Qt::white);

    // 3. A surface of less than an inch either way stays white.
    if (d.Bounds.Width() < d.PixelsPerInch.X || d.Bounds.Height() < d.PixelsPerInch.Y) {
        c.restore();
        return;
    }
    // Captions and tick labels are not clipped: a label centred on the last tick of a page
    // may reach into the margin below Bounds.

    // 4-6. Captions, ticks and curves, per panel in the three-panel layout.
    if (Data->ShowThree) {
        DrawCaptions3();
        const int hh = h();
        // Each panel gets its own tick grid from its own area and bounds, with divisor 4 since the
        // panels are narrower. A panel whose area is too small for one major step gets no ticks
        // but still gets curves.
        if (::ComputeTicks(d.GraphArea1, LogicBounds, hh, Ticks1, 4))
            DrawTicksIn(d.GraphArea1, LogicBounds, Ticks1);
        if (::ComputeTicks(d.GraphArea2, LogicBounds2, hh, Ticks2, 4))
            DrawTicksIn(d.GraphArea2, LogicBounds2, Ticks2);
        if (::ComputeTicks(d.GraphArea3, LogicBounds3, hh, Ticks3, 4))
            DrawTicksIn(d.GraphArea3, LogicBounds3, Ticks3);
        DrawCurvesIn(d.GraphArea1, LogicBounds, TLineList::Main);
        DrawCurvesIn(d.GraphArea2, LogicBounds2, TLineList::Second);
        DrawCurvesIn(d.GraphArea3, LogicBounds3, TLineList::Third);
    } else {
        DrawCaptions();
        if (ComputeTicks())
            DrawTicks();
        DrawCurves();
    }

    // 7. Soil-layer column.
    if (Data->ShowLayers)
        DrawLayers();

    // 8. Frame(s).
    if (Data->ShowThree) {
        DrawFrame(d.GraphArea1);
        DrawFrame(d.GraphArea2);
        DrawFrame(d.GraphArea3);
    } else {
        DrawFrame(d.GraphArea);
    }

    // 9. Legend box for pictures and pages.
    if (d.PrintLegend)
        DrawLegendBox();
    // The restore undoes every pen, brush, font and clip change made inside, so the caller's
    // painter state is as it was.
    c.restore();
}

void TPlotPainter::DrawFrame(const TRect& a)
{
    QPainter& c = *DrawWindow.Canvas;
    c.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    // The composition mode is set to SourceOver so the frame is drawn over whatever lies beneath.
    c.setCompositionMode(QPainter::CompositionMode_SourceOver);
    c.setBrush(Qt::NoBrush);
    // The outline covers columns Left..Right and rows Top..Bottom.
    c.drawRect(QRect(a.Left, a.Top, a.Width(), a.Height()));
}

void TPlotPainter::DrawUserCaption(const QFontMetrics& fm)
{
    if (Data->UserCaption.isEmpty())
        return;
    const TRect& b = DrawWindow.Bounds;
    // The title is centred between the left and right edges of Bounds; it sits at the top of
    // Bounds or with its bottom on the bottom edge.
    const int x = (std::abs(b.Right + b.Left) - fm.horizontalAdvance(Data->UserCaption)) / 2;
    DrawText(x, Data->UserCaptionOnTop ? b.Top : b.Bottom - fm.height(), Data->UserCaption);
}

void TPlotPainter::DrawCaptions()
{
    QPainter& c = *DrawWindow.Canvas;
    const TRect& b = DrawWindow.Bounds;
    const int hh = h();
    const bool hasTitle = !Data->UserCaption.isEmpty();
    const bool titleTop = Data->UserCaptionOnTop;
    SetDrawingFont(700, true);
    const QFontMetrics fm = c.fontMetrics();
    const int th = fm.height();

    const QString xt = Data->XAxisText();
    const int xx = (std::abs(b.Right + b.Left) - fm.horizontalAdvance(xt)) / 2;
    int xy;
    // The X caption sits on the side of the X scale; when the title shares that side, the caption
    // moves past the title's band of h / 8 + h, the same amount ScreenLayout reserves for it.
    if (Data->XOnTop)
        xy = b.Top + ((hasTitle && titleTop) ? hh / 8 + hh : 0);
    else
        xy = b.Bottom - th - ((hasTitle && !titleTop) ? hh / 8 + hh : 0);
    DrawText(xx, xy, xt);

    DrawUserCaption(fm);

    const QString yt = Data->YAxisText();
    // The Y caption is drawn upwards along the left edge of Bounds, centred between its top and
    // bottom.
    DrawTextUp(b.Left, (b.Bottom + b.Top + fm.horizontalAdvance(yt)) / 2, yt);
}

void TPlotPainter::DrawCaptions3()
{
    QPainter& c = *DrawWindow.Canvas;
    const TDrawArea& d = DrawWindow;
    const TRect& b = d.Bounds;
    const int hh = h();
    const bool hasTitle = !Data->UserCaption.isEmpty();
    const bool titleTop = Data->UserCaptionOnTop;
    SetDrawingFont(700, true);
    const QFontMetrics fm = c.fontMetrics();
    const int th = fm.height();
    const int ppy = d.PixelsPerInch.Y;

    DrawUserCaption(fm);
    const TRect* areas[3] = {&d.GraphArea1, &d.GraphArea2, &d.GraphArea3};
    const QString xs[3] = {Data->XAxisText(), Data->XAxisText2(), Data->XAxisText3()};
    const QString ys[3] = {Data->YAxisText(), Data->YAxisText2(), Data->YAxisText3()};
    for (int i = 0; i < 3; ++i) {
        const TRect& a = *areas[i];
        const int x = (a.Left + a.Right - fm.horizontalAdvance(xs[i])) / 2;
        int y;
        // Panel captions use page measures: a sixteenth of an inch from the edge, plus a quarter
        // inch when the title is on the same side, matching PageLayout's title band on top.
        if (Data->XOnTop)
            y = b.Top + ppy / 16 + ((hasTitle && titleTop) ? ppy / 4 : 0);
        else
            y = b.Bottom - ppy / 16 - th - ((hasTitle && !titleTop) ? ppy / 4 : 0);
        DrawText(x, y, xs[i]);
        // Each Y caption stands left of its own panel, two text lines and an eighth of an inch
        // away, so it falls in the gap between panels.
        DrawTextUp(a.Left - d.PixelsPerInch.X / 8 - 2 * hh, (b.Bottom + b.Top + fm.horizontalAdvance(ys[i])) / 2,
                   ys[i]);
    }
}

void TPlotPainter::DrawTicks()
{
    DrawTicksIn(DrawWindow.GraphArea, LogicBounds, Ticks);
}

void TPlotPainter::DrawTicksIn(const TRect& a, const TFloatRect& bounds, const TTickGrid& g)
{
    QPainter& c = *DrawWindow.Canvas;
    const QPen saved = c.pen();
    const TPixelsPerInch ppi = DrawWindow.PixelsPerInch;
    const bool xOnTop = Data->XOnTop;
    const QPen solid(Qt::black, 1, Qt::SolidLine, Qt::FlatCap);
    // Dotted grid lines keep their look on paper: dots and gaps scale with the resolution.
    QPen dotted(Qt::black, 1, Qt::CustomDashLine, Qt::FlatCap);
    // The dash unit is 1 pixel up to 191 dpi, 3 pixels at 300 dpi.
    const qreal unit = std::max(1, ppi.X / 96);
    dotted.setDashPattern({unit, unit});
    SetDrawingFont(400, true);
    const QFontMetrics fm = c.fontMetrics();
    const int th = fm.height();

    // The label format is decided per value; tick values are k x spacing, k an integer.
    // Labels that would run into each other (long numbers on a dense grid) are thinned out
    // evenly: only every n-th major tick is labelled, counted from zero; the grid stays whole.
    const int gap = fm.horizontalAdvance(QLatin1Char(' '));
    // Returns how many major ticks to step between labels. Example: widest label 40 pixels, a
    // space of 4 and majors 20 pixels apart give (44 + 19) / 20 = 3, so every third major is
    // labelled.
    const auto labelEvery = [&](int start, int finish, long double spacing, int pixelsPerMajor) {
        int widest = 0;
        for (int k = start; k <= finish; ++k)
            if (k % 5 == 0)
                widest = std::max(widest, fm.horizontalAdvance(FormatGeneral(k * spacing, 4, DecimalSeparator)));
        if (pixelsPerMajor <= 0 || widest + gap <= pixelsPerMajor)
            return 1;
        return (widest + gap + pixelsPerMajor - 1) / pixelsPerMajor;
    };
    if (g.Finish.x() > g.Start.x()) {
        // Pixel distance of one major step, five minor spacings, in this panel's mapping.
        const int majorPx = std::abs(::ToPixel({5 * g.MarkSpacing.x, 0}, a, bounds, xOnTop).x() -
                                     ::ToPixel({0, 0}, a, bounds, xOnTop).x());
        const int every = labelEvery(g.Start.x(), g.Finish.x(), g.MarkSpacing.x, majorPx);
        for (int k = g.Start.x(); k <= g.Finish.x(); ++k) {
            const long double v = k * g.MarkSpacing.x;
            const int X = ::ToPixel({v, 0}, a, bounds, xOnTop).x();
            if (X < a.Left || X > a.Right)
                continue;
            if (k % 5 == 0) {
                c.setPen(dotted);
                c.drawLine(X, a.Top, X, a.Bottom);
                c.setPen(solid);
                // The labelled majors are counted from k = 0, so zero always gets a label when it
                // is on the axis; integer division keeps negative multiples symmetric (k = -15 is
                // labelled when every is 3).
                if ((k / 5) % every == 0) {
                    const QString s = FormatGeneral(v, 4, DecimalSeparator);
                    // Labels stand outside the area, above it when X is on top, below it
                    // otherwise, centred on the tick.
                    const int ly = xOnTop ? a.Top - th - ppi.Y / 32 : a.Bottom + ppi.Y / 16;
                    DrawText(X - fm.horizontalAdvance(s) / 2, ly, s);
                }
            }
            c.setPen(solid);
            // Every tick, minor or major, also gets a short solid mark of a sixteenth of an inch
            // from the X axis side inwards.
            const int len = ppi.Y / 16;
            if (xOnTop)
                c.drawLine(X, a.Top, X, a.Top + len);
            else
                c.drawLine(X, a.Bottom, X, a.Bottom - len);
        }
    }
    if (g.Finish.y() > g.Start.y()) {
        const int majorPx = std::abs(::ToPixel({0, 5 * g.MarkSpacing.y}, a, bounds, xOnTop).y() -
                                     ::ToPixel({0, 0}, a, bounds, xOnTop).y());
        const int every = labelEvery(g.Start.y(), g.Finish.y(), g.MarkSpacing.y, majorPx);
        for (int k = g.Start.y(); k <= g.Finish.y(); ++k) {
            const long double v = k * g.MarkSpacing.y;
            const int Y = ::ToPixel({0, v}, a, bounds, xOnTop).y();
            if (Y < a.Top || Y > a.Bottom)
                continue;
            if (k % 5 == 0) {
                c.setPen(dotted);
                c.drawLine(a.Left, Y, a.Right, Y);
                c.setPen(solid);
                if ((k / 5) % every == 0) {
                    const QString s = FormatGeneral(v, 4, DecimalSeparator);
                    // Y labels are drawn upwards left of the area, centred on their tick.
                    DrawTextUp(a.Left - th - ppi.X / 32, Y + fm.horizontalAdvance(s) / 2, s);
                }
            }
            c.setPen(solid);
            c.drawLine(a.Left, Y, a.Left + ppi.X / 16, Y);
        }
    }
    // The caller's pen, usually the curve pen set in PaintPlot, is put back.
    c.setPen(saved);
}

void TPlotPainter::DrawCurves()
{
    DrawCurvesIn(DrawWindow.GraphArea, LogicBounds, TLineList::Main);
}

namespace {

// The image a painter draws on directly, when markers may be stamped into its pixels: a 32-bit
// image without a world transform. Other surfaces (widgets, PDF, SVG) draw markers as lines.
QImage* StampTarget(QPainter& c)
{
    QPaintDevice* dev = c.device();
    // Markers are written straight into the image's pixels, which matches drawing them only when
    // painter coordinates are image pixels (no transform, device pixel ratio 1) and a plain opaque
    // overwrite equals SourceOver at full opacity.
    if (!dev || dev->devType() != QInternal::Image || !c.worldTransform().isIdentity() ||
        c.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto* img = static_cast<QImage*>(dev);
    if (img->devicePixelRatio() != 1.0 || c.opacity() != 1.0)
        return nullptr;
    const auto f = img->format();
    // Only 32-bit formats are accepted, because the stamper writes one QRgb per pixel.
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    return img;
}

// The pixels a marker outline covers, relative to its centre, found by drawing it once with
// the curve's pen; stamping them gives exactly the pixels that drawing each marker would.
std::vector<QPoint> MarkerStamp(const std::vector<QPoint>& shape, const QPen& pen)
{
    int r = 0;
    for (const QPoint& v : shape)
        r = std::max({r, std::abs(v.x()), std::abs(v.y())});
    // Room around the vertices for the pen's width plus two pixels. Example: shape 2 at 96 dpi
    // with a 1-pixel pen gives r = 5 and an 11 x 11 image.
    r += pen.width() + 2;
    QImage img(2 * r + 1, 2 * r + 1, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        QPen black = pen;
        // Only the covered pixels matter, not their colour; the pen keeps its width and style.
        black.setColor(Qt::black);
        p.setPen(black);
        QPolygon poly;
        for (const QPoint& v : shape)
            poly.append(v + QPoint(r, r));
        p.drawPolyline(poly);
    }
    std::vector<QPoint> px;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) != 0)
                px.emplace_back(x - r, y - r);
    }
    return px;
}

// Stamps a marker: whole stamps inside the clip are written through precomputed offsets,
// stamps on the clip's edge pixel by pixel.
class TMarkerStamper {
public:
    // The stamp is held by reference, so it must outlive the stamper; DrawCurvesIn keeps both in
    // the same block.
    TMarkerStamper(QImage& img, const QRect& clip, const std::vector<QPoint>& stamp)
        : bits_(reinterpret_cast<QRgb*>(img.bits())), stride_(img.bytesPerLine() / 4), clip_(clip), stamp_(stamp)
    {
        for (const QPoint& o : stamp) {
            extent_ = extent_.united(QRect(o, QSize(1, 1)));
            // Each offset becomes a linear distance in the pixel array, so a stamp fully inside
            // the clip needs no per-pixel checks.
            offsets_.push_back(o.y() * stride_ + o.x());
        }
    }

    void At(QPoint c, QRgb colour)
    {
        // The fast path runs only when the stamp's whole extent around c lies inside the clip;
        // otherwise each pixel is checked. The clip lies within the image, as DrawCurvesIn
        // ensures, so neither path writes outside it.
        if (clip_.contains(extent_.translated(c))) {
            QRgb* base = bits_ + c.y() * stride_ + c.x();
            for (qsizetype off : offsets_)
                base[off] = colour;
            return;
        }
        for (const QPoint& o : stamp_) {
            const QPoint p = c + o;
            if (clip_.contains(p))
                bits_[p.y() * stride_ + p.x()] = colour;
        }
    }

private:
    QRgb* bits_;
    qsizetype stride_;
    QRect clip_;
    const std::vector<QPoint>& stamp_;
    QRect extent_;
    std::vector<qsizetype> offsets_;
};

}  // namespace

void TPlotPainter::DrawCurvesIn(const TRect& a, const TFloatRect& bounds, TLineList list)
{
    QPainter& c = *DrawWindow.Canvas;
    const bool xOnTop = Data->XOnTop;
    const int width = CurvePenWidth(DrawWindow.PixelsPerInch.X, Data->WidthLine);
    const int markers = Data->Markers;
    ClipTo(a);
    QImage* stampTarget = StampTarget(c);
    // The clip for stamped markers is the graph area cut to the image's rectangle; with no stamp
    // target the size is empty, and the stamper is never built.
    const QRect clip = ToQRect(a).intersected(QRect(QPoint(0, 0), stampTarget ? stampTarget->size() : QSize()));
    const int lines = Data->ListSize(list);
    // Nothing is drawn unless the list has lines and its ListCount exceeds one; the pen, brush and
    // clip are still reset at the end.
    if (lines > 0 && Data->ListCount(list) > 1) {
        int p = 0;
        QPolygon poly;
        QVector<QLine> marks;
        QVector<QLine> segs;
        std::vector<QPoint> centres;
        for (int i = 0; i < lines; ++i) {
            // Lines of the second and third list follow the main line of the same position.
            const TLine* state = (list == TLineList::Main) ? &Data->Lines(i)
                                 : (i < Data->LineCount())  ? &Data->Lines(i)
                                                            : nullptr;
            const TLine& line = Data->Line(list, i);
            // Inactive lines are skipped without advancing p, so palette positions count active
            // lines only, as in LineColorIndex. Invisible and empty active lines still advance it,
            // so hiding one curve does not recolour the others.
            if (state && !state->Active())
                continue;
            // Second and third lists beyond the main list's LineCount have no state line: they are
            // always drawn, coloured by position.
            const bool visible = state ? state->Visible() : true;
            if (visible && line.Count() > 0) {
                const int ci = (state && state->IColor() >= 0) ? state->IColor() : p % kPaletteSize;
                const QColor col = PaletteColor(ci);
                const QPen pen(col, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
                c.setPen(pen);
                c.setBrush(col);
                // The marker shape follows the line's position i, not its colour index, as in
                // DrawMarker for the legend.
                const std::vector<QPoint> shape = MarkerVertices(MarkerShape(i), DrawWindow.PixelsPerInch);
                poly.resize(0);
                marks.resize(0);
                centres.clear();
                for (int j = 0; j < line.Count(); ++j) {
                    const QPoint px = ::ToPixel(line.Points(j), a, bounds, xOnTop);
                    poly.append(px);
                    // With Markers = m greater than 0, points 0, m, 2m and so on get a marker; 0
                    // or less means none.
                    if (markers > 0 && j % markers == 0)
                        centres.push_back(px);
                }
                if (poly.size() > 1) {
                    if (width > 1) {
                        // Wide pens: separate segments take the raster engine's fast line path
                        // instead of the general stroker (same pixels up to the joins).
                        segs.resize(0);
                        for (qsizetype k = 1; k < poly.size(); ++k)
                            segs.append(QLine(poly[k - 1], poly[k]));
                        c.drawLines(segs);
                    } else {
                        c.drawPolyline(poly);
                    }
                }
                if (!centres.empty()) {
                    if (stampTarget) {
                        // The stamp is built once per curve from its pen, and then each centre
                        // costs one pass over precomputed offsets.
                        const std::vector<QPoint> stamp = MarkerStamp(shape, pen);
                        TMarkerStamper stamper(*stampTarget, clip, stamp);
                        const QRgb rgb = col.rgb();
                        for (const QPoint& m : centres)
                            stamper.At(m, rgb);
                    } else {
                        // Without a stamp target each marker becomes the segments between
                        // consecutive vertices of its closed outline, all drawn in one call.
                        for (const QPoint& m : centres)
                            for (size_t v = 1; v < shape.size(); ++v)
                                marks.append(QLine(m + shape[v - 1], m + shape[v]));
                        c.drawLines(marks);
                    }
                }
            }
            ++p;
        }
    }
    // Restores the black curve pen, white brush and Bounds clip that PaintPlot set before the
    // step, for the steps after it.
    c.setPen(QPen(Qt::black, width));
    c.setBrush(Qt::white);
    ClipToBounds();
}

void TPlotPainter::DrawMarker(QPoint centre, int lineIndex)
{
    // Draws a legend marker with whatever pen is current; DrawLegendBox sets the line's colour
    // first.
    const std::vector<QPoint> v = MarkerVertices(MarkerShape(lineIndex), DrawWindow.PixelsPerInch);
    QPolygon poly;
    for (const QPoint& o : v)
        poly.append(centre + o);
    DrawWindow.Canvas->drawPolyline(poly);
}

void TPlotPainter::DrawLayers()
{
    if (Data->LayerLineCount() <= 0 || Data->LayerCount() <= 0)
        return;
    QPainter& c = *DrawWindow.Canvas;
    const TRect& la = DrawWindow.LayersArea;
    const int width = CurvePenWidth(DrawWindow.PixelsPerInch.X, Data->WidthLine);
    // The tile resolution follows the surface when printing, or for a legend picture (PrintLegend)
    // unless MessedUp is set; on screen the 96-dpi tiles are used.
    const bool print = DrawWindow.Printing || (DrawWindow.PrintLegend && !DrawWindow.MessedUp);
    const QBrush hatch(HatchTile(print ? DrawWindow.PixelsPerInch.X : 96));
    const QBrush sand(SandTile(print));
    ClipTo(la);
    SetDrawingFont(400, false);
    const QFontMetrics fm = c.fontMetrics();
    // The column starts at logical depth 0. Each layer's first point gives the depth of its lower
    // edge in y and its fill code in x, so layers are expected in order of increasing depth.
    int y0 = ToPixel({0, 0}).y();
    const int n = Data->LayerLineCount();
    for (int i = 0; i < n; ++i) {
        const TLine& layer = Data->LayerLines(i);
        // A layer without points is skipped, and the next layer starts where the previous drawn
        // one ended.
        if (layer.Count() < 1)
            continue;
        const TFloatPoint& pt = layer.Points(0);
        const int y1 = ToPixel(pt).y();
        c.setPen(QPen(Qt::black, width, Qt::SolidLine));
        // The code is rounded before it is compared, so 0.99 still selects the hatch; code 1
        // selects the hatch tile, code 7 the sand tile, other codes no fill.
        const long double code = std::isfinite(pt.x) ? std::nearbyintl(pt.x) : 0;
        if (code == 1)
            c.setBrush(hatch);
        else if (code == 7)
            c.setBrush(sand);
        else
            c.setBrush(Qt::NoBrush);
        const bool last = (i == n - 1);
        // Every rectangle but the last reaches row y1, the first row of the next one, so
        // neighbouring layers share one border line.
        c.drawRect(OutlineRect(la.Left, y0, la.Right - 1, last ? y1 : y1 + 1));

        const QString name = layer.LineName();
        const int tw = fm.horizontalAdvance(name);
        const int th = fm.height();
        const int tx = la.Left + (la.Width() - tw) / 2;
        const int ty = (y0 + y1 - th) / 2;
        // The name gets a white background so it stays readable over a hatch or sand fill; it is
        // centred in the column and between the layer's edges.
        c.fillRect(QRect(tx, ty, tw, th), Qt::white);
        c.setPen(Qt::black);
        DrawText(tx, ty, name);
        y0 = y1;
    }
    // Restores the curve pen, white brush and Bounds clip expected by the frame and legend steps.
    c.setPen(QPen(Qt::black, width));
    c.setBrush(Qt::white);
    ClipToBounds();
}

void TPlotPainter::DrawLegendBox()
{
    if (!LegendPlace.Show)
        return;
    QPainter& c = *DrawWindow.Canvas;
    const TDrawArea& d = DrawWindow;
    const TRect& ga = d.GraphArea;
    std::vector<LegendEntry> entries;
    // Only active, visible lines get a legend entry; with none the box is not drawn at all.
    for (auto& e : LegendEntries())
        if (Data->Lines(e.Line).Visible())
            entries.push_back(e);
    if (entries.empty())
        return;
    SetDrawingFont(400, true);
    const QFontMetrics fm = c.fontMetrics();
    const int t = fm.height();
    int w = 0;
    for (auto& e : entries) {
        e.Text = e.Text.trimmed();
        w = std::max(w, fm.horizontalAdvance(e.Text));
    }
    // A stored place is in units of the window it was set in; without a window size the default
    // place is used, which is given in graph-area pixels. Example: Left 300 of WindowWidth 600 on
    // a 1200-pixel-wide area puts the box 600 pixels right of the area's left edge.
    const TLegendPlace place = LegendPlace.WindowWidth > 0 && LegendPlace.WindowHeight > 0
                                   ? LegendPlace
                                   : DefaultLegendPlace(*this);
    // The product is taken in long long, since area width times a stored position can exceed int
    // on large print surfaces.
    int x0 = ga.Left + static_cast<int>(static_cast<long long>(ga.Width()) * place.Left / place.WindowWidth);
    int y0 = ga.Top + static_cast<int>(static_cast<long long>(ga.Height()) * place.Top / place.WindowHeight);
    const int ppx = d.PixelsPerInch.X;
    const int ppy = d.PixelsPerInch.Y;
    const int n = static_cast<int>(entries.size());
    // A small picture of a window whose legend sits near its right or bottom edge would cut
    // the box off: it is moved back inside the surface.
    const int bw = w + 3 * ppx / 16;
    const int bh = n * (t + ppy / 32) + ppy / 32;
    if (x0 + bw >= d.Bounds.Right)
        x0 = std::max(d.Bounds.Left, d.Bounds.Right - bw - 1);
    if (y0 + bh >= d.Bounds.Bottom)
        y0 = std::max(d.Bounds.Top, d.Bounds.Bottom - bh - 1);
    c.setPen(QPen(Qt::black, 1));
    c.setBrush(Qt::white);
    c.drawRect(OutlineRect(x0, y0, x0 + bw, y0 + bh));
    x0 += ppx / 16;
    y0 += ppy / 32;
    for (const auto& e : entries) {
        const QColor col = PaletteColor(LineColorIndex(*Data, e.Line));
        c.setPen(QPen(col, 1));
        // The marker is centred a sixteenth of an inch inside the box and half a text line down;
        // its name starts another sixteenth to the right.
        DrawMarker(QPoint(x0, y0 + t / 2), e.Line);
        DrawText(x0 + ppx / 16, y0, e.Text);
        y0 += ppy / 32 + t;
    }
    c.setPen(QPen(Qt::black, 1));
}

// ---- default legend place ----------------------------------------------------------------------

namespace {

// True when either end lies in the rectangle or the segment crosses one of its four edges.
bool SegmentHitsRect(QPointF a, QPointF b, const QRectF& r)
{
    if (r.contains(a) || r.contains(b))
        return true;
    const QLineF s(a, b);
    const QLineF edges[4] = {{r.topLeft(), r.topRight()},
                             {r.topRight(), r.bottomRight()},
                             {r.bottomRight(), r.bottomLeft()},
                             {r.bottomLeft(), r.topLeft()}};
    for (const QLineF& e : edges)
        if (s.intersects(e, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

}  // namespace

TLegendPlace DefaultLegendPlace(const TPlotPainter& painter)
{
    const TDrawArea& d = painter.DrawWindow;
    const TRect& ga = d.GraphArea;
    // Both the place and the window size are in graph-area pixels, so DrawLegendBox's scaling maps
    // the chosen place back one to one.
    TLegendPlace place{0, 0, std::max(1, ga.Width()), std::max(1, ga.Height())};
    if (!painter.Data)
        return place;
    const TGraphPlot& plot = *painter.Data;

    // Size of the box as DrawLegendBox makes it.
    QFont f(QString::fromLatin1(kFontFamily));
    // The font is sized like SetDrawingFont's scaled text; metrics use the canvas device when
    // there is one, so widths match the surface.
    f.setPixelSize(std::max(1, d.FontPixels * plot.SizeFont / 10));
    const QFontMetrics fm = d.Canvas ? QFontMetrics(f, d.Canvas->device()) : QFontMetrics(f);
    int n = 0;
    int w = 0;
    for (const auto& e : painter.LegendEntries()) {
        if (!plot.Lines(e.Line).Visible())
            continue;
        ++n;
        w = std::max(w, fm.horizontalAdvance(e.Text.trimmed()));
    }
    const int ppx = d.PixelsPerInch.X;
    const int ppy = d.PixelsPerInch.Y;
    const int bw = w + 3 * ppx / 16;
    const int bh = n * (fm.height() + ppy / 32) + ppy / 32;
    const int gap = ppx / 16;

    // Candidate places on a 5 x 5 grid inside the graph area; on a tie the first wins:
    // bottom-right, top-right, bottom-left, top-left, then the places between them.
    const int spanX = std::max(0, ga.Width() - 2 * gap - bw);
    const int spanY = std::max(0, ga.Height() - 2 * gap - bh);
    // Quarters of the span along each axis, giving 25 candidates. Generating them in this order
    // and stable-sorting the four corners first gives bottom-right, top-right, bottom-left,
    // top-left, then the others in generation order.
    const int fractions[5] = {4, 0, 2, 1, 3};  // quarters of the span
    std::vector<QPoint> corners;
    for (int fx : fractions)
        for (int fy : fractions)
            corners.emplace_back(ga.Left + gap + spanX * fx / 4, ga.Top + gap + spanY * fy / 4);
    std::stable_sort(corners.begin(), corners.end(), [&](QPoint a, QPoint b) {
        auto rank = [&](QPoint p) {
            // A corner is a candidate at the first or last position on both axes; when a span is 0
            // every position on that axis counts as an edge.
            const bool edgeX = p.x() == ga.Left + gap || p.x() == ga.Left + gap + spanX;
            const bool edgeY = p.y() == ga.Top + gap || p.y() == ga.Top + gap + spanY;
            return (edgeX && edgeY) ? 0 : 1;
        };
        return rank(a) < rank(b);
    });
    const size_t nc = corners.size();
    std::vector<QRectF> boxes(nc);
    std::vector<long long> hits(nc, 0);
    for (size_t ci = 0; ci < nc; ++ci)
        boxes[ci] = QRectF(corners[ci].x(), corners[ci].y(), bw, bh);
    for (int i = 0; i < plot.LineCount(); ++i) {
        const TLine& line = plot.Lines(i);
        if (!line.Active() || !line.Visible())
            continue;
        QPointF prev;
        for (int j = 0; j < line.Count(); ++j) {
            // Each active, visible main line is scored against every candidate box: its first
            // point counts when it lies inside a box, and each later segment counts when it
            // touches a box.
            const QPointF px = painter.ToPixel(line.Points(j));
            const double sx0 = std::min(prev.x(), px.x()), sx1 = std::max(prev.x(), px.x());
            const double sy0 = std::min(prev.y(), px.y()), sy1 = std::max(prev.y(), px.y());
            for (size_t ci = 0; ci < nc; ++ci) {
                const QRectF& box = boxes[ci];
                if (j == 0) {
                    hits[ci] += box.contains(px);
                } else if (sx1 >= box.left() && sx0 <= box.right() && sy1 >= box.top() && sy0 <= box.bottom() &&
                           SegmentHitsRect(prev, px, box)) {
                    ++hits[ci];
                }
            }
            prev = px;
        }
    }
    size_t best = 0;
    for (size_t ci = 1; ci < nc; ++ci)
        if (hits[ci] < hits[best])
            best = ci;
    // Positions are returned relative to the graph area and never negative.
    place.Left = std::max(0, corners[best].x() - ga.Left);
    place.Top = std::max(0, corners[best].y() - ga.Top);
    return place;
}
