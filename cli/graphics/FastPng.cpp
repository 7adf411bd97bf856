#include "cli/graphics/FastPng.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

#ifdef VX_HAVE_ZLIB
#include <zlib.h>
#endif

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kZlibLevel = 1;

// The rows as a zlib stream. With zlib at hand its run-length strategy is used: the long runs of
// white and of one line colour are nearly all a graph holds, and it packs them several times
// faster than the general strategies. Otherwise Qt's own compression at the fastest level.
QByteArray ZlibStream(const QByteArray& raw) {
#ifdef VX_HAVE_ZLIB
  z_stream z{};
  if (deflateInit2(&z, kZlibLevel, Z_DEFLATED, 15, 8, Z_RLE) == Z_OK) {
    QByteArray out;
    out.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(raw.size()))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const auto written = static_cast<qsizetype>(z.total_out);
    deflateEnd(&z);
    if (rc == Z_STREAM_END) {
      out.resize(written);
      return out;
    }
  }
#endif
  // qCompress gives a 4-byte length followed by a zlib stream.
  const QByteArray packed = qCompress(raw, kZlibLevel);
  return packed.size() < 4 ? QByteArray() : packed.mid(4);
}

std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}

void PutBE32(QByteArray& out, uint32_t v) {
  out.append(static_cast<char>(v >> 24));
  out.append(static_cast<char>(v >> 16));
  out.append(static_cast<char>(v >> 8));
  out.append(static_cast<char>(v));
}

bool Chunk(QIODevice& out, const char* type, const QByteArray& data) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t c = 0xFFFFFFFFu;
  auto crc = [&](const char* p, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) c = table[(c ^ static_cast<uint8_t>(p[i])) & 0xFF] ^ (c >> 8);
  };
  crc(type, 4);
  crc(data.constData(), data.size());
  QByteArray head;
  PutBE32(head, static_cast<uint32_t>(data.size()));
  head.append(type, 4);
  QByteArray tail;
  PutBE32(tail, c ^ 0xFFFFFFFFu);
  return out.write(head) == head.size() && out.write(data) == data.size() && out.write(tail) == tail.size();
}

}  // namespace

bool WriteFastPng(const QImage& source, QIODevice& out) {
  const QImage img = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                         ? source
                         : source.convertToFormat(QImage::Format_RGB32);
  if (img.isNull()) return false;
  const int w = img.width(), h = img.height();
  static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  if (out.write(kSignature, 8) != 8) return false;

  QByteArray ihdr;
  PutBE32(ihdr, static_cast<uint32_t>(w));
  PutBE32(ihdr, static_cast<uint32_t>(h));
  ihdr.append(char(8));  // bit depth
  ihdr.append(char(2));  // colour type: RGB
  ihdr.append(char(0));  // deflate
  ihdr.append(char(0));  // adaptive filtering (each row names its filter)
  ihdr.append(char(0));  // no interlace
  if (!Chunk(out, "IHDR", ihdr)) return false;

  if (img.dotsPerMeterX() > 0 && img.dotsPerMeterY() > 0) {
    QByteArray phys;
    PutBE32(phys, static_cast<uint32_t>(img.dotsPerMeterX()));
    PutBE32(phys, static_cast<uint32_t>(img.dotsPerMeterY()));
    phys.append(char(1));  // unit: metre
    if (!Chunk(out, "pHYs", phys)) return false;
  }

  // Rows with filter type 0 (none), 8-bit RGB taken from the 32-bit pixels.
  const qsizetype rowBytes = static_cast<qsizetype>(w) * 3 + 1;
  QByteArray raw;
  raw.resize(rowBytes * h);
  char* to = raw.data();
  for (int y = 0; y < h; ++y) {
    *to++ = 0;
    const auto* px = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb c = px[x];
      *to++ = static_cast<char>(qRed(c));
      *to++ = static_cast<char>(qGreen(c));
      *to++ = static_cast<char>(qBlue(c));
    }
  }
  const QByteArray z = ZlibStream(raw);
  if (z.isEmpty()) return false;
  if (!Chunk(out, "IDAT", z)) return false;
  return Chunk(out, "IEND", QByteArray());
}

bool SaveFastPng(const QImage& image, const QString& path, QString& error) {
  const QFileInfo info(path);
  QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
  if (!file.open()) {
    error = file.errorString();
    return false;
  }
  const bool written = WriteFastPng(image, file) && file.flush();
  if (!written) {
    error = file.errorString();
    return false;
  }
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther);
  file.close();
  if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;  // the temporary file is removed with `file`
  }
  file.setAutoRemove(false);
  return true;
}
