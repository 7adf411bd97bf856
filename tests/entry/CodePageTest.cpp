// Windows-1252 coding of the project, plot data and graph settings files.
#include "entry/Misc.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

using namespace vx::entry;

TEST(CodePage, EveryByteRoundTripsAndTheHighTableIsUsed) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = DecodeCp1252(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(EncodeCp1252(text), all);

  const struct { unsigned char byte; char16_t code; } cases[] = {
      {0x41, u'A'},    {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x96, 0x2013},
      {0x9D, 0x009D},  {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text.at(c.byte).unicode(), c.code) << int(c.byte);
    EXPECT_EQ(EncodeCp1252(QString(QChar(c.code))), QByteArray(1, static_cast<char>(c.byte))) << int(c.byte);
  }
  // Characters outside the code page, including the C1 codes the table replaces, become "?".
  const QChar outside[] = {QChar(0x03A9), QChar(0x0080), QChar(0x0096), QChar(0x4E2D)};
  EXPECT_EQ(EncodeCp1252(QString(outside, 4)), "????");
  EXPECT_EQ(EncodeCp1252(QString()), QByteArray());
}

}  // namespace
