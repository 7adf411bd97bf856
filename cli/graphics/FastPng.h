// A PNG writer for the graphs of `vornex plot`: the pictures are mostly white with thin lines
// and text, and zlib's fastest level on unfiltered rows packs them almost as small as the general
// image writer does, in a fraction of its time.
#pragma once

#include <QImage>
#include <QString>

class QIODevice;

// Writes `image` as an 8-bit RGB PNG with its resolution (pHYs). False when the device fails.
bool WriteFastPng(const QImage& image, QIODevice& out);

// Writes `image` as PNG to `path` through a temporary file in the same folder that is renamed
// over `path` when complete, so a failed write keeps an older picture. Unlike QSaveFile it does
// not force the data to disk first (a picture can always be drawn again, and the forced writes
// made a plot of all graphs several times slower). False with the reason in `error`.
bool SaveFastPng(const QImage& image, const QString& path, QString& error);
