// Number formats and parsing shared by the project file, table cells and messages.
#include "entry/Misc.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace vx::entry;

struct FormatCase {
  long double value;
  const char* text;
};

// The cases pin both switches to scientific form. Below 1E-4 the text turns scientific. At nine
// integer digits it also turns scientific, and 123456789 rounds to 1.2345679E8. Rounding can move
// a value across either border: 99999999.5 becomes 1E8. Trailing zeros are dropped, and -0 prints
// as "0".
TEST(Formats, FileFloatGeneralEightDigits) {
  const FormatCase cases[] = {
      {0, "0"},
      {-0.0L, "0"},
      {1, "1"},
      {-2.5L, "-2.5"},
      {0.0001L, "0.0001"},          // e = -3: still fixed
      {0.00001L, "1E-5"},           // e = -4: scientific
      {0.000012345L, "1.2345E-5"},
      {123456789, "1.2345679E8"},   // nine digits
      {12345678, "12345678"},       // eight digits: fixed
      {99999999.5L, "1E8"},         // rounding carries into a ninth digit
      {100000000, "1E8"},
      {1.5e20L, "1.5E20"},
      {-3e-10L, "-3E-10"},
      {0.1L, "0.1"},
      {1.0L / 3, "0.33333333"},
      {2.0L / 3, "0.66666667"},
      {123.456789L, "123.45679"},
      {1000, "1000"},
      {0.000999999999L, "0.001"},    // rounds up into the fixed range
  };
  // SCOPED_TRACE labels each failure with the expected text, so a broken row can be found in the
  // table.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatFileFloat(c.value), c.text);
  }
}

// Under a ',' scope the file form still writes '.', while the user forms switch to ',', exponent
// form included.
TEST(Formats, FileFloatIgnoresTheUserSeparator) {
  DecimalSeparatorScope comma(',');
  EXPECT_EQ(FormatFileFloat(1.5L), "1.5");
  EXPECT_EQ(FormatUserFloat(1.5L), "1,5");
  EXPECT_EQ(FormatUserFloat(1.25e-7L), "1,25E-7");
  EXPECT_EQ(FormatUserFloatQ(-0.5L), QString("-0,5"));
}

// Fifteen significant digits: 123456789012345678 rounds to 1.23456789012346E17, and 1/3 stops
// after fifteen 3s.
TEST(Formats, MessageFormatHasFifteenDigits) {
  DecimalSeparatorScope dot('.');
  EXPECT_EQ(FormatMessageFloat(2), "2");
  EXPECT_EQ(FormatMessageFloat(1.5L), "1.5");
  EXPECT_EQ(FormatMessageFloat(1.0L / 3), "0.333333333333333");
  EXPECT_EQ(FormatMessageFloat(123456789012345678.0L), "1.23456789012346E17");
  // This scope nests inside the '.' scope above and holds until the test ends.
  DecimalSeparatorScope comma(',');
  EXPECT_EQ(FormatMessageFloat(0.1L), "0,1");
}

// FormatGeneral takes the digit count and the separator as arguments. 1e17 has eighteen digits and
// stays fixed, while 1e18 needs nineteen and turns scientific. Non-finite values print as
// upper-case words.
TEST(Formats, GeneralEighteenDigitsAndNonFinite) {
  EXPECT_EQ(FormatGeneral(1.0L / 3, 18, '.'), "0.333333333333333333");
  EXPECT_EQ(FormatGeneral(1e17L, 18, '.'), "100000000000000000");
  EXPECT_EQ(FormatGeneral(1e18L, 18, '.'), "1E18");
  EXPECT_EQ(FormatGeneral(std::numeric_limits<long double>::infinity(), 8, '.'), "INF");
  EXPECT_EQ(FormatGeneral(-std::numeric_limits<long double>::infinity(), 8, '.'), "-INF");
  EXPECT_EQ(FormatGeneral(std::nanl(""), 8, '.'), "NAN");
}

// Each text is 23 characters wide. It has a sign column (a space when not negative), one digit,
// the point, fourteen decimals, "E", an exponent sign and four exponent digits: 1+1+1+14+1+1+4 =
// 23.
TEST(Formats, LayerDepthTwentyThreeCharacters) {
  const FormatCase cases[] = {
      {15, " 1.50000000000000E+0001"},
      {-2.5L, "-2.50000000000000E+0000"},
      {0, " 0.00000000000000E+0000"},
      {0.001L, " 1.00000000000000E-0003"},
      {123.456L, " 1.23456000000000E+0002"},
      {1.0L / 3, " 3.33333333333333E-0001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatLayerDepth(c.value), c.text);
    EXPECT_EQ(FormatLayerDepth(c.value).size(), 23u);
  }
}

// The parser returns an empty optional on failure. It accepts a leading sign, a point with digits
// on one side only, surrounding spaces and a lowercase "e". An underflow reads as 0, but an
// overflow ("1E99999") fails.
TEST(Formats, ParseFileFloat) {
  DecimalSeparatorScope comma(',');  // the file form ignores it
  EXPECT_EQ(ParseFileFloat("1E-5"), ParseFileFloat("0.00001"));
  EXPECT_EQ(*ParseFileFloat("1E-5"), 1e-5L);
  EXPECT_EQ(*ParseFileFloat("-2.5"), -2.5L);
  EXPECT_EQ(*ParseFileFloat("+3"), 3);
  EXPECT_EQ(*ParseFileFloat("1.2e1"), 12);
  EXPECT_EQ(*ParseFileFloat("5."), 5);
  EXPECT_EQ(*ParseFileFloat(".5"), 0.5L);
  EXPECT_EQ(*ParseFileFloat(" 7 "), 7);
  EXPECT_EQ(*ParseFileFloat("1E-99999"), 0);  // too small reads as 0
  for (const char* bad : {"1,5", "", " ", ".", "-", "e5", "1e", "1e+", "1.5.2", "0x10", "$10", "inf", "INF",
                          "nan", "1 000", "1E99999", "1d5", "--1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseFileFloat(bad).has_value());
  }
}

// ParseFloat reports the status directly, so an overflow can be told apart from an invalid text,
// and it writes the result into v.
TEST(Formats, ParseUserFloatAndStatus) {
  {
    DecimalSeparatorScope comma(',');
    EXPECT_EQ(*ParseUserFloat("1,5"), 1.5L);
    EXPECT_FALSE(ParseUserFloat("1.5").has_value());
    EXPECT_EQ(*ParseUserFloat(QString("-0,25")), -0.25L);
  }
  long double v = 0;
  EXPECT_EQ(ParseFloat("1e5000", '.', v), ParseStatus::Overflow);
  EXPECT_EQ(ParseFloat("1x", '.', v), ParseStatus::Invalid);
  EXPECT_EQ(ParseFloat("12", '.', v), ParseStatus::Ok);
  EXPECT_EQ(v, 12);
}

// Each value is formatted with eight digits, parsed back, and checked as a ratio, so large and
// tiny magnitudes meet the same 1e-8 relative tolerance.
TEST(Formats, RoundTripEightDigits) {
  for (long double x : {0.1L, 1e-5L, 123456789.0L, -7.25e-12L, 3.3e33L}) {
    const auto back = ParseFileFloat(FormatFileFloat(x));
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(static_cast<double>(*back / x), 1.0, 1e-8);
  }
}

// The German default locale makes ',' the system separator. Each scope overrides the separator and
// restores the one before it, so nested scopes unwind in order.
TEST(LocaleInfoSeam, OverrideAndRestore) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  LocaleInfo::initFromSystem();
  EXPECT_EQ(LocaleInfo::systemSeparator(), ',');
  EXPECT_EQ(LocaleInfo::decimalSeparator(), ',');
  {
    DecimalSeparatorScope run('.');
    EXPECT_EQ(LocaleInfo::decimalSeparator(), '.');
    {
      DecimalSeparatorScope inner(',');
      EXPECT_EQ(LocaleInfo::decimalSeparator(), ',');
    }
    EXPECT_EQ(LocaleInfo::decimalSeparator(), '.');
  }
  EXPECT_FALSE(LocaleInfo::hasOverride());
  EXPECT_EQ(LocaleInfo::decimalSeparator(), ',');
  // The default locale is process-wide, so it is reset to C here; otherwise later tests would see
  // ','.
  QLocale::setDefault(QLocale::c());
  LocaleInfo::initFromSystem();
  EXPECT_EQ(LocaleInfo::decimalSeparator(), '.');
}

}  // namespace
