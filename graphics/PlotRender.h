// Putting a graph onto a printed page, into a bitmap or into a PDF/SVG file with the one
// drawing routine (TPlotPainter::PaintPlot). Each step keeps the painter's drawing-area
// record, points it at the target surface, lays it out, paints and restores the record, so
// the window's own geometry is left as it was.
#pragma once

#include "graphics/PaintPlot.h"

#include <QImage>
#include <QString>

class QPainter;

// Draws a printer page: `page` paints on the printable area (origin at its top-left corner)
// of pageWidth x pageHeight printer pixels; offX/offY are the unprintable strips at the left
// and top edge. Page layout, legend box, print textures.
void PrintPlotPage(TPlotPainter& painter, QPainter& page, int pageWidth, int pageHeight, int offX, int offY,
                   TPixelsPerInch ppi, const TPageMargins& margins);

// Draws a picture of `size` pixels with the screen layout and the legend box.
// ppi and fontPixels describe the surface: the window's Save To Disk keeps the screen's
// 96 dpi and 14-pixel font; a picture meant for a given print resolution passes that
// resolution and BaseFontPixels of it.
void PaintPlotPicture(TPlotPainter& painter, QPainter& target, QSize size, TPixelsPerInch ppi, int fontPixels);

// The bitmap of a saved picture (24-bit colour). Null image (and the message
// "There is not enough memory to complete this task.") when it cannot be allocated.
QImage RenderPlotImage(TPlotPainter& painter, QSize size, TPixelsPerInch ppi, int fontPixels,
                       QString* error = nullptr);

// Colours of a saved bitmap (the Save Attributes dialog's choice).
enum class TColorDepth { BlackAndWhite, Colors16, Colors256, HighColor, TrueColor };

// The picture reduced to a colour depth. Black and white makes every pixel that is not white
// black, so that light curves (yellow, silver) stay visible; 16 colours maps to the 16 standard
// colours, which hold the whole line palette; 256 colours lets the image choose its palette;
// high colour is 16 bits per pixel (bitmap files store it as 24 bits).
QImage ApplyColorDepth(const QImage& img, TColorDepth depth);

enum class TPictureFormat { Png, Bmp, Svg, Pdf };

// Picture settings of a graph file written without a window.
struct TPictureOptions {
    TPictureFormat Format = TPictureFormat::Png;
    double WidthInches = 6;
    double HeightInches = 4;
    int Dpi = 150;
    // Text and marks scale with Dpi (the picture looks like the printed graph); false keeps
    // the screen's 96 dpi sizes as the window's Save To Disk does.
    bool ScaleToDpi = true;
    TPageMargins Margins;  // PDF pages: printed with the page layout inside these margins
    QChar DecimalSeparator = QLatin1Char('.');  // of the tick labels
};

// Writes one graph to a file in the chosen format with a fresh painter (initial ranges,
// default legend place). False with a message when the plot has no usable range, the
// picture cannot be allocated or the file cannot be written.
bool SavePlotPicture(const TGraphPlot& plot, const QString& path, const TPictureOptions& options, QString* error);

// The picture of one graph as a bitmap, as SavePlotPicture draws PNG and BMP files (for writers
// of their own). A null image with a message when the plot has no usable range or the picture
// cannot be allocated.
QImage RenderPlotPicture(const TGraphPlot& plot, const TPictureOptions& options, QString* error);

// File name extension of a format, without the dot.
QString PictureExtension(TPictureFormat f);
