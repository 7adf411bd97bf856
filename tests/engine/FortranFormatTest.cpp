#include "engine/FortranFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <random>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

using vx::engine::FormatList;
using vx::engine::FormatRecords;
using vx::engine::FValues;
using vx::engine::RecordFile;

namespace {

std::string One(std::string_view format, float v) { return FormatRecords(format, {v}); }

struct Case {
  const char* format;
  float value;
  const char* expected;  // without the record end
};

TEST(FortranFormat, RealFields) {
  const Case cases[] = {
      {"(E10.3)", 123.4f, " 0.123E+03"},
      {"(1PE10.3)", 123.4f, " 1.234E+02"},
      {"(1PE16.4)", 0.01f, "      1.0000E-02"},
      {"(1PE16.4)", 12.5f, "      1.2500E+01"},
      {"(1PE10.3)", -123.4f, "-1.234E+02"},
      {"(E10.3)", -123.4f, "-0.123E+03"},
      {"(1PE10.3)", 0.0f, " 0.000E+00"},
      {"(E10.3)", 0.0f, " 0.000E+00"},
      {"(1PE10.3)", -0.0f, " 0.000E+00"},
      // rounding that carries into the exponent
      {"(1PE11.4)", 9.99995f, " 1.0000E+01"},
      {"(1PE10.4)", 9.99995f, "1.0000E+01"},
      {"(E10.3)", 0.99996f, " 0.100E+01"},
      {"(1PE12.4)", 1e-38f, "  1.0000E-38"},
      {"(1PE12.4)", 3.4e38f, "  3.4000E+38"},
      {"(1PE12.4)", 1.4e-45f, "  1.4013E-45"},
      // the float's exact value decides: 0.35f is 0.3499999940..., 0.15f is 0.1500000059...,
      // 0.125f is an exact tie (halves go away from zero)
      {"(F5.1)", 0.35f, "  0.3"},
      {"(F5.1)", 0.15f, "  0.2"},
      {"(F6.2)", 0.125f, "  0.13"},
      {"(F6.2)", -0.125f, " -0.13"},
      {"(F6.1)", -12.34f, " -12.3"},
      {"(F6.1)", -0.04f, "   0.0"},
      {"(F6.1)", -999.94f, "-999.9"},
      {"(F6.1)", -999.95f, "******"},  // -999.9500122 rounds to -1000.0, one column too wide
      {"(F6.1)", -1000.0f, "******"},
      {"(F6.1)", 9999.99f, "******"},
      {"(F10.3)", 1500.0f, "  1500.000"},
      {"(F4.1)", 0.5f, " 0.5"},
      {"(F3.1)", -0.5f, "-.5"},  // the optional zero gives way before asterisks
      {"(F2.1)", -0.5f, "**"},
      {"(F5.0)", 12.5f, "  13."},
      {"(E9.2)", 720.0f, " 0.72E+03"},
      {"(E9.2)", -720.0f, "-0.72E+03"},
      {"(E8.2)", -720.0f, "-.72E+03"},
      {"(E7.2)", -720.0f, "*******"},
      {"(1PE9.3)", -123.4f, "*********"},
      {"(F8.2)", std::numeric_limits<float>::infinity(), "Infinity"},
      {"(F4.1)", -std::numeric_limits<float>::infinity(), "-Inf"},
      {"(1PE10.3)", std::numeric_limits<float>::quiet_NaN(), "       NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " of " + std::to_string(c.value));
    EXPECT_EQ(One(c.format, c.value), std::string(c.expected) + "\r\n");
  }
}

// Random floats of every magnitude against the C library's correctly rounded conversion. The two
// may differ only on exact ties, which the formatter rounds away from zero and printf to even.
TEST(FortranFormat, AgreesWithCorrectRoundingOnRandomFloats) {
  std::mt19937 gen(2021);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    uint32_t bits = gen();
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    char ref[64];
    std::snprintf(ref, sizeof ref, "%16.4E", static_cast<double>(v));
    const std::string expected = ref;  // float exponents have at most two digits, as printf's
    const std::string got = One("(1PE16.4)", v);
    if (got != expected + "\r\n") {
      // Only a tie may differ: the float's exact decimal expansion ends in 5 right after the
      // fifth significant digit.
      char exact[200];
      std::snprintf(exact, sizeof exact, "%.120e", std::fabs(static_cast<double>(v)));
      std::string digits = std::string(1, exact[0]) + std::string(exact + 2, std::strchr(exact, 'e'));
      while (!digits.empty() && digits.back() == '0') digits.pop_back();
      EXPECT_EQ(digits.size(), 6u) << "1PE16.4 of " << ref << ": got " << got;
      EXPECT_EQ(digits.back(), '5');
    }
    ++compared;
    if (std::fabs(v) < 1e5f) {
      std::snprintf(ref, sizeof ref, "%10.3f", static_cast<double>(v));
      std::string f = ref;
      if (f == "    -0.000") f = "     0.000";
      const std::string gotF = One("(F10.3)", v);
      if (gotF != f + "\r\n") {
        char exact[400];
        std::snprintf(exact, sizeof exact, "%.160f", std::fabs(static_cast<double>(v)));
        std::string frac = std::strchr(exact, '.') + 4;
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
        EXPECT_EQ(frac, "5") << "F10.3 of " << ref << ": got " << gotF;
      }
    }
  }
  EXPECT_GT(compared, 19000);
}

TEST(FortranFormat, IntegersTextAndBlanks) {
  EXPECT_EQ(FormatRecords("(I2.2)", {int32_t{7}}), "07\r\n");
  EXPECT_EQ(FormatRecords("(I2.2)", {int32_t{123}}), "**\r\n");
  EXPECT_EQ(FormatRecords("(I5)", {int32_t{-42}}), "  -42\r\n");
  EXPECT_EQ(FormatRecords("(I3)", {int32_t{-100}}), "***\r\n");
  EXPECT_EQ(FormatRecords("(I11)", {int32_t{-2147483647 - 1}}), "-2147483648\r\n");
  EXPECT_EQ(FormatRecords("(I4)", {int32_t{2024}}), "2024\r\n");
  EXPECT_EQ(FormatRecords("(1X, A72)", {std::string("TITLE")}), " TITLE" + std::string(67, ' ') + "\r\n");
  EXPECT_EQ(FormatRecords("(A3)", {std::string("LBS-X")}), "LBS\r\n");
  EXPECT_EQ(FormatRecords("(A, '|')", {std::string("free")}), "free|\r\n");
  EXPECT_EQ(FormatRecords("(8X, 'RESULTS DUE TO TIP MOVEMENTS')"), "        RESULTS DUE TO TIP MOVEMENTS\r\n");
  EXPECT_EQ(FormatRecords("(\"IT'S\", 'a''b')"), "IT'Sa'b\r\n");
  EXPECT_EQ(FormatRecords("(4X, F10.3)", {1500.0f}), "      1500.000\r\n");
}

TEST(FortranFormat, RecordsSlashesGroupsAndRestart) {
  // A list that starts or ends with / gives empty records.
  EXPECT_EQ(FormatRecords("(/)"), "\r\n\r\n");
  EXPECT_EQ(FormatRecords("(/, 'A')"), "\r\nA\r\n");
  EXPECT_EQ(FormatRecords("('A', /)"), "A\r\n\r\n");
  EXPECT_EQ(FormatRecords("()"), "\r\n");
  // Groups and the scale factor staying in force inside them.
  EXPECT_EQ(FormatRecords("(10X, 2(1PE10.3, 2X))", {0.0f, 15.0f}),
            std::string(10, ' ') + " 0.000E+00   1.500E+01  \r\n");
  EXPECT_EQ(FormatRecords("(1PE17.4, 3(1PE16.4))", {1.0f, 2.0f, 3.0f, 4.0f}),
            "       1.0000E+00      2.0000E+00      3.0000E+00      4.0000E+00\r\n");
  // An F field after 1P shows the value itself.
  EXPECT_EQ(FormatRecords("(1PE10.3, F6.1)", {1.0f, 12.3f}), " 1.000E+00  12.3\r\n");
  // The list restarts on a new record while values remain: n values with 1PE18.4 give n records.
  EXPECT_EQ(FormatRecords("(1PE18.4)", {1.0f, 2.0f, 3.0f}),
            "        1.0000E+00\r\n        2.0000E+00\r\n        3.0000E+00\r\n");
  // Output stops at the first data descriptor without a value; text before it is written.
  EXPECT_EQ(FormatRecords("(I3, ' x', I3, ' y')", {int32_t{1}}), "  1 x\r\n");
  EXPECT_EQ(FormatRecords("(1PE18.4)"), "\r\n");
  // The warning record of the report: text, value, slash, text.
  EXPECT_EQ(FormatRecords("(5X, 'THE VALUE OF X =', E9.2, 'IS BEYOND THE EXTENT OF', /, 5X, A)",
                          {720.0f, std::string("THE INPUT STRENGTH CURVE")}),
            "     THE VALUE OF X = 0.72E+03IS BEYOND THE EXTENT OF\r\n     THE INPUT STRENGTH CURVE\r\n");
  // The date line.
  EXPECT_EQ(FormatRecords("(15X, 'Date:  ', A, ' ', I2.2, ', ', I4, 5X, 'Time:  ', I2.2, ':', I2.2, ':', I2.2)",
                          {std::string("March"), int32_t{7}, int32_t{2024}, int32_t{9}, int32_t{5}, int32_t{3}}),
            std::string(15, ' ') + "Date:  March 07, 2024     Time:  09:05:03\r\n");
  // Descriptors in lower case and without commas between the scale factor and E.
  EXPECT_EQ(FormatRecords("(2x,i5,i11,e16.4)", {int32_t{1}, int32_t{10}, 0.0f}),
            "      1         10      0.0000E+00\r\n");
}

TEST(FortranFormat, ErrorsAreExceptions) {
  const char* bad[] = {"(I5", "(Q5)", "(F10)", "('abc)", "(I0)", "(1PE10.3))", "(-1X)"};
  for (const char* f : bad) {
    SCOPED_TRACE(f);
    EXPECT_THROW(FormatRecords(f, {int32_t{1}}), std::invalid_argument);
  }
  EXPECT_THROW(FormatRecords("(I5)", {1.0f}), std::invalid_argument);
  EXPECT_THROW(FormatRecords("(F5.1)", {int32_t{1}}), std::invalid_argument);
  EXPECT_THROW(FormatRecords("(A5)", {int32_t{1}}), std::invalid_argument);
  EXPECT_THROW(FormatRecords("('text only')", {int32_t{1}}), std::invalid_argument);  // would never end
  EXPECT_THROW(FormatRecords("(5PE10.3)", {1.0f}), std::invalid_argument);
}

TEST(FortranFormat, ListDirected) {
  EXPECT_EQ(FormatList(), "\r\n");
  EXPECT_EQ(FormatList({int32_t{3}, int32_t{20}, int32_t{1}}), " 3 20 1\r\n");
  EXPECT_EQ(FormatList({std::string("    USER-DEFINED T-Z CURVES")}), "     USER-DEFINED T-Z CURVES\r\n");
  EXPECT_EQ(FormatList({int32_t{6}, 720.0f, 1.5f, 1e-5f}), " 6 720 1.5 1E-05\r\n");
}

TEST(FortranFormat, IgnoresTheLocale) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // A comma locale when one is generated; the formatter must not notice either way.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "C.UTF-8");
  EXPECT_EQ(One("(F6.2)", 1.5f), "  1.50\r\n");
  EXPECT_EQ(FormatList({1.5f}), " 1.5\r\n");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vx_recordfile_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  static std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::filesystem::path dir_;
};

TEST_F(RecordFileTest, ReplacesContentOnlyWhenARecordIsWritten) {
  const auto path = dir_ / "run.vx4p";
  { std::ofstream(path, std::ios::binary) << "old content\r\n"; }
  {
    RecordFile f;
    ASSERT_TRUE(f.Open(path.string()));
    EXPECT_TRUE(f.IsOpen());
    f.Close();
    EXPECT_FALSE(f.Failed());
  }
  EXPECT_EQ(Slurp(path), "old content\r\n");  // nothing written: old file kept
  {
    RecordFile f;
    ASSERT_TRUE(f.Open(path.string()));
    f.List({int32_t{2}});
    f.Write("(1PE18.4, 1PE19.4)", {1.0f, 0.5f});
    f.Raw("x\r\n");
  }  // the destructor closes
  EXPECT_EQ(Slurp(path), " 2\r\n        1.0000E+00         5.0000E-01\r\nx\r\n");
}

TEST_F(RecordFileTest, CreatesAMissingFileEmptyAndReportsFailures) {
  const auto path = dir_ / "notes.vx4r";
  RecordFile f;
  ASSERT_TRUE(f.Open(path.string()));
  f.Close();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);

  RecordFile bad;
  EXPECT_FALSE(bad.Open((dir_ / "no-such-folder" / "x.vx4o").string()));
  bad.List({int32_t{1}});
  EXPECT_TRUE(bad.Failed());  // writing to a file that is not open is remembered

  if (std::filesystem::exists("/dev/full")) {
    RecordFile full;
    ASSERT_TRUE(full.Open("/dev/full"));
    for (int i = 0; i < 10000; ++i) full.Raw("a long enough record to fill the stream buffer\r\n");
    full.Close();
    EXPECT_TRUE(full.Failed());
  }
}

}  // namespace
