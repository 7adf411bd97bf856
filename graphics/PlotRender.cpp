/*
 * Draws a TPlotPainter's graph onto a printer page, an in-memory bitmap, or an SVG or PDF file,
 * and reduces saved bitmaps to a chosen colour depth. PrintPlotPage and PaintPlotPicture point the
 * painter's DrawWindow at the target QPainter, fill in resolution, font size, bounds and mode
 * flags, run the matching layout and then PaintPlot, while DrawWindowGuard puts the earlier record
 * back. RenderPlotImage wraps PaintPlotPicture around a new white RGB32 image. RenderPlotPicture
 * and SavePlotPicture build a fresh painter per call and check range and size through
 * PreparePicture before they draw. They then pick the target by format, and file output goes
 * through QSaveFile so that only a committed write replaces the file.
 */
#include "graphics/PlotRender.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cmath>

namespace {

// Keeps a painter's drawing-area record and legend place and puts them back on scope exit.
class DrawWindowGuard {
public:
    explicit DrawWindowGuard(TPlotPainter& p) : p_(p), saved_(p.DrawWindow), place_(p.LegendPlace) {}
    // Restores on every exit path, including an exception thrown out of layout or painting, so
    // DrawWindow never keeps a Canvas that points at a QPainter which has gone out of scope.
    ~DrawWindowGuard()
    {
        p_.DrawWindow = saved_;
        p_.LegendPlace = place_;
    }
    DrawWindowGuard(const DrawWindowGuard&) = delete;
    DrawWindowGuard& operator=(const DrawWindowGuard&) = delete;

private:
    TPlotPainter& p_;
    TDrawArea saved_;
    TLegendPlace place_;
};

const QString kNoMemory = QStringLiteral("There is not enough memory to complete this task.");

}  // namespace

void PrintPlotPage(TPlotPainter& painter, QPainter& page, int pageWidth, int pageHeight, int offX, int offY,
                   TPixelsPerInch ppi, const TPageMargins& margins)
{
    // The guard is built before any DrawWindow field changes, so it saves the caller's record and
    // not a half-edited one.
    DrawWindowGuard guard(painter);
    TDrawArea& d = painter.DrawWindow;
    d.Canvas = &page;
    d.PixelsPerInch = ppi;
    d.FontPixels = BaseFontPixels(ppi.Y);
    d.Bounds = PrintBounds(pageWidth, pageHeight, offX, offY, margins, ppi);
    d.MessedUp = false;
    d.PrintLegend = true;
    d.Printing = true;
    painter.LayoutPage();
    painter.PaintPlot();
}

void PaintPlotPicture(TPlotPainter& painter, QPainter& target, QSize size, TPixelsPerInch ppi, int fontPixels)
{
    DrawWindowGuard guard(painter);
    TDrawArea& d = painter.DrawWindow;
    d.Canvas = &target;
    d.PixelsPerInch = ppi;
    d.FontPixels = fontPixels;
    d.Bounds = {0, 0, size.width(), size.height()};
    // Apart from the canvas, this differs from PrintPlotPage only in the MessedUp and Printing
    // flags, the caller-given font size, full-surface bounds and LayoutScreen instead of
    // LayoutPage.
    d.MessedUp = true;
    d.PrintLegend = true;
    d.Printing = false;
    painter.LayoutScreen();
    painter.PaintPlot();
}

QImage RenderPlotImage(TPlotPainter& painter, QSize size, TPixelsPerInch ppi, int fontPixels, QString* error)
{
    QImage img;
    // A zero or negative side leaves img null, so an impossible size is reported with the same
    // out-of-memory message as a failed allocation.
    if (size.width() > 0 && size.height() > 0)
        img = QImage(size, QImage::Format_RGB32);
    if (img.isNull()) {
        if (error)
            *error = kNoMemory;
        return img;
    }
    // Record the resolution in the file so that viewers and word processors size it right.
    img.setDotsPerMeterX(static_cast<int>(std::lround(ppi.X / 0.0254)));
    img.setDotsPerMeterY(static_cast<int>(std::lround(ppi.Y / 0.0254)));
    // The RGB32 buffer starts uninitialised, and the black-and-white reduction treats only pure
    // white as background, so the fill must come first.
    img.fill(Qt::white);
    QPainter p(&img);
    PaintPlotPicture(painter, p, size, ppi, fontPixels);
    // Ends painting before returning, so every drawing operation is in img before the caller reads
    // it.
    p.end();
    return img;
}

QImage ApplyColorDepth(const QImage& img, TColorDepth depth)
{
    if (img.isNull())
        return img;
    switch (depth) {
    case TColorDepth::BlackAndWhite: {
        // Index 0 is white and 1 black; a pixel stays white only when red, green and blue are all
        // 255, so yellow 0xFFFF00 becomes black.
        QImage mono(img.size(), QImage::Format_Mono);
        if (mono.isNull())
            return mono;
        mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        mono.setDotsPerMeterX(img.dotsPerMeterX());
        mono.setDotsPerMeterY(img.dotsPerMeterY());
        // Converting to RGB32 lets each scanline be read as QRgb words whatever format the source
        // has.
        const QImage src = img.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < src.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            for (int x = 0; x < src.width(); ++x)
                mono.setPixel(x, y, (line[x] & 0xFFFFFF) == 0xFFFFFF ? 0 : 1);
        }
        return mono;
    }
    case TColorDepth::Colors16: {
        // The table holds each distinct kLinePalette colour in palette order, then white;
        // ThresholdDither maps every pixel to a table entry without scattering dots.
        QList<QRgb> table;
        for (QRgb c : kLinePalette)
            if (!table.contains(c))
                table.append(c);
        table.append(qRgb(255, 255, 255));
        return img.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
    }
    case TColorDepth::Colors256:
        // Without a table, Qt picks the 256-entry palette from the image.
        return img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    case TColorDepth::HighColor:
        return img.convertToFormat(QImage::Format_RGB16);
    case TColorDepth::TrueColor:
        // TrueColor returns the image as it is.
        break;
    }
    return img;
}

QString PictureExtension(TPictureFormat f)
{
    switch (f) {
    case TPictureFormat::Png: return QStringLiteral("png");
    case TPictureFormat::Bmp: return QStringLiteral("bmp");
    case TPictureFormat::Svg: return QStringLiteral("svg");
    case TPictureFormat::Pdf: return QStringLiteral("pdf");
    }
    // Reached only for a value outside the enum.
    return QStringLiteral("png");
}

namespace {

// The painter, size, resolution and font of a picture; false with a message when the plot has
// no usable range or the size is impossible.
struct TPictureSetup {
    QSize size;
    TPixelsPerInch ppi{96, 96};
    int fontPixels = kScreenFontPixels;
};

// message is written only when false is returned; on the size failure out.size already holds the
// empty size.
bool PreparePicture(TPlotPainter& painter, const TGraphPlot& plot, const TPictureOptions& o, TPictureSetup& out,
                    QString& message)
{
    painter.DecimalSeparator = o.DecimalSeparator;
    if (!painter.InitBounds()) {
        message = QStringLiteral("The graph \"%1\" has no range that can be drawn.").arg(plot.Caption);
        return false;
    }
    out.size = PictureSize(o.WidthInches, o.HeightInches, o.Dpi);
    // isEmpty is true when either side is zero or negative.
    if (out.size.isEmpty()) {
        message = QStringLiteral("The picture size %1 x %2 in at %3 pixels per inch is not possible.")
                      .arg(o.WidthInches)
                      .arg(o.HeightInches)
                      .arg(o.Dpi);
        return false;
    }
    // Example: Dpi 300 with ScaleToDpi gives 300 x 300 ppi and BaseFontPixels(300); without it the
    // picture keeps its 300-dpi pixel size but draws text and marks at 96-ppi sizes.
    out.ppi = o.ScaleToDpi ? TPixelsPerInch{o.Dpi, o.Dpi} : TPixelsPerInch{96, 96};
    out.fontPixels = o.ScaleToDpi ? BaseFontPixels(o.Dpi) : kScreenFontPixels;
    return true;
}

}  // namespace

QImage RenderPlotPicture(const TGraphPlot& plot, const TPictureOptions& o, QString* error)
{
    // A fresh painter per call, so no window's ranges or legend place leak into the picture.
    TPlotPainter painter(&plot);
    TPictureSetup setup;
    QString msg;
    QImage img;
    if (PreparePicture(painter, plot, o, setup, msg))
        img = RenderPlotImage(painter, setup.size, setup.ppi, setup.fontPixels, &msg);
    // msg comes from whichever step failed; error is touched only when the image is null.
    if (img.isNull() && error)
        *error = msg;
    return img;
}

bool SavePlotPicture(const TGraphPlot& plot, const QString& path, const TPictureOptions& o, QString* error)
{
    auto fail = [&](const QString& msg) {
        if (error)
            *error = msg;
        return false;
    };
    auto cannotWrite = [&](const QSaveFile& file) {
        return fail(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    };
    TPlotPainter painter(&plot);
    TPictureSetup setup;
    QString setupMessage;
    // Fails before any file is opened, so an existing file at path stays untouched.
    if (!PreparePicture(painter, plot, o, setup, setupMessage))
        return fail(setupMessage);
    const QSize size = setup.size;
    const TPixelsPerInch ppi = setup.ppi;
    const int fontPixels = setup.fontPixels;

    switch (o.Format) {
    case TPictureFormat::Png:
    case TPictureFormat::Bmp: {
        QString msg;
        // The bitmap is drawn before the file is opened, so a failed allocation never touches
        // path.
        const QImage img = RenderPlotImage(painter, size, ppi, fontPixels, &msg);
        if (img.isNull())
            return fail(msg);
        // Write to a temporary file first so that a failed write keeps an older picture.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return cannotWrite(file);
        // A failed encode and a failed commit are both reported with the file's error; an
        // uncommitted QSaveFile drops its temporary file when destroyed, leaving any older file in
        // place.
        if (!img.save(&file, o.Format == TPictureFormat::Png ? "PNG" : "BMP") || !file.commit())
            return cannotWrite(file);
        return true;
    }
    case TPictureFormat::Svg: {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return cannotWrite(file);
        QSvgGenerator gen;
        gen.setOutputDevice(&file);
        gen.setSize(size);
        // The view box equals size, so one SVG user unit is one picture pixel.
        gen.setViewBox(QRect(QPoint(0, 0), size));
        gen.setResolution(ppi.X);
        gen.setTitle(plot.Caption);
        QPainter p;
        // Returning here without commit discards the temporary file.
        if (!p.begin(&gen))
            return fail(QStringLiteral("Cannot write \"%1\".").arg(path));
        PaintPlotPicture(painter, p, size, ppi, fontPixels);
        p.end();
        if (!file.commit())
            return cannotWrite(file);
        return true;
    }
    case TPictureFormat::Pdf: {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return cannotWrite(file);
        QPdfWriter pdf(&file);
        pdf.setTitle(plot.Caption);
        pdf.setCreator(QStringLiteral("VORNEX 2021"));
        // With the resolution at Dpi and zero margins, pdf.width() and pdf.height() come out in
        // pixels at that Dpi, about 900 x 600 for 6 x 4 in at 150.
        pdf.setResolution(o.Dpi);
        // The whole sheet is the printable area; the margins are applied by the page layout.
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(o.WidthInches, o.HeightInches), QPageSize::Inch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Inch,
                                      QMarginsF(0, 0, 0, 0)));
        QPainter p;
        if (!p.begin(&pdf))
            return fail(QStringLiteral("Cannot write \"%1\".").arg(path));
        // Reads the writer's resolution back, so the layout uses the same unit that width and
        // height are measured in.
        const int dpi = pdf.resolution();
        // Offsets are 0 because the zero-margin layout leaves no unprintable strips; o.Margins are
        // applied by the page layout instead.
        PrintPlotPage(painter, p, pdf.width(), pdf.height(), 0, 0, {dpi, dpi}, o.Margins);
        p.end();
        if (!file.commit())
            return cannotWrite(file);
        return true;
    }
    }
    // Reached only for a Format value outside the enum.
    return fail(QStringLiteral("Unknown picture format."));
}
