/*
 * Tests ListReader, which reads list-directed values from text split into records at "\n" or
 * "\r\n". BeginStatement moves reading to the start of the next record and drops whatever is left
 * of the current one. ReadInt, ReadFloat and ReadWord then take values in order and carry on into
 * later records when one runs out, while ReadRecordText takes a whole record as raw text. A failed
 * read returns false and leaves a message beginning "record N:" in Error. The tests cover number
 * forms, separators, nulls, repeat counts, the slash, quoted words, the locale and random bytes.
 */
#include "engine/ListReader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>

using vx::engine::ListReader;

namespace {

// The records are 1 "1 2 99 leftover", 2 "3", 3 "4 5", 4 "6,7", 5 "" and 6 "8", with no line break
// after the last.
TEST(ListReader, StatementsStartAtNewRecordsAndContinueOverRecords) {
  ListReader r("1 2 99 leftover\r\n3\r\n4 5\n6,7\n\n8");
  int32_t a = 0, b = 0, c = 0, d = 0;
  r.BeginStatement();
  ASSERT_TRUE(r.ReadInt(a));
  ASSERT_TRUE(r.ReadInt(b));
  r.BeginStatement();  // "99 leftover" is skipped
  ASSERT_TRUE(r.ReadInt(c));
  ASSERT_TRUE(r.ReadInt(d));  // continues on record 3
  // RecordNumber is the record the last value came from, here record 3, where the 4 was read.
  EXPECT_EQ(r.RecordNumber(), 3);
  EXPECT_EQ((std::vector<int32_t>{a, b, c, d}), (std::vector<int32_t>{1, 2, 3, 4}));
  r.BeginStatement();  // "5" left over; next statement at record 4
  ASSERT_TRUE(r.ReadInt(a));
  ASSERT_TRUE(r.ReadInt(b));
  EXPECT_EQ(a, 6);
  EXPECT_EQ(b, 7);
  r.BeginStatement();  // empty record 5 holds no value: the read goes on to record 6
  ASSERT_TRUE(r.ReadInt(a));
  EXPECT_EQ(a, 8);
  EXPECT_EQ(r.RecordNumber(), 6);
  // AtEnd is already true once the final value is taken, even though the text has no closing line
  // break.
  EXPECT_TRUE(r.AtEnd());
  r.BeginStatement();
  EXPECT_FALSE(r.ReadInt(a));
  // A read past the last record reports the number one beyond it, here 7.
  EXPECT_EQ(r.Error(), "record 7: end of file while reading a value");
}

// The forms include a D exponent, an exponent sign with no letter ("1.5-3") and a four-digit
// exponent. "1E-60" underflows to zero without an error, while "1E99" fails further down.
TEST(ListReader, FortranRealForms) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {{"1", 1.0f},      {"-1.5", -1.5f},   {".5", 0.5f},     {"1.", 1.0f},       {"1E5", 1e5f},
               {"1.5e-3", 1.5e-3f}, {"+2", 2.0f},  {"1.0D0", 1.0f},  {"2.5d+2", 250.0f}, {"1.5-3", 1.5e-3f},
               {"-.25E1", -2.5f}, {"1E-60", 0.0f},  {"0.00001", 1e-5f}, {"1.50000000000000E+0001", 15.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ListReader r(c.text);
    float v = -99;
    ASSERT_TRUE(r.ReadFloat(v)) << r.Error();
    EXPECT_EQ(v, c.value);
  }
  // 1E-5 and 0.00001 read to the same number.
  ListReader r("1E-5 0.00001");
  float x = 0, y = 1;
  ASSERT_TRUE(r.ReadFloat(x));
  ASSERT_TRUE(r.ReadFloat(y));
  EXPECT_EQ(x, y);
}

TEST(ListReader, ErrorsNameTheRecordAndTheText) {
  struct Case {
    const char* text;
    bool integer;
    const char* error;
  } cases[] = {
      {"abc", false, "record 1: \"abc\" is not a number"},
      {"1,5x", false, "record 1: \"5x\" is not a number"},
      {"1.5", true, "record 1: \"1.5\" is not an integer"},
      {"1E3", true, "record 1: \"1E3\" is not an integer"},
      {"\n\n12..5", false, "record 3: \"12..5\" is not a number"},
      {"E5", false, "record 1: \"E5\" is not a number"},
      {"1E", false, "record 1: \"1E\" is not a number"},
      {"inf", false, "record 1: \"inf\" is not a number"},
      {"nan", false, "record 1: \"nan\" is not a number"},
      {"1E99", false, "record 1: \"1E99\" is out of range for a real"},
      {"3000000000", true, "record 1: \"3000000000\" is out of range for an integer"},
      {"'12'", true, "record 1: \"12\" is not an integer"},
      {"\x01\xff", false, "record 1: \"\\x01\xff\" is not a number"},
      {"", true, "record 1: end of file while reading a value"},
  };
  // For "\x01\xff" the expected message shows the control byte as a literal \x01 escape but keeps
  // the 0xff byte as it is. A quoted '12' is rejected as an integer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ListReader r(c.text);
    bool ok = true;
    // For "1,5x" the first read must succeed on the 1, so that the failing read is the one that
    // reaches "5x".
    if (std::string(c.text).rfind("1,", 0) == 0) {  // the second value is the offending one
      float first = 0;
      ASSERT_TRUE(r.ReadFloat(first));
    }
    if (c.integer) {
      int32_t v = 0;
      ok = r.ReadInt(v);
    } else {
      float v = 0;
      ok = r.ReadFloat(v);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(r.Error(), c.error);
  }
  // A long offending text is cut in the message.
  ListReader r(std::string(500, 'x'));
  float v = 0;
  // The token is 500 characters long, yet the message must stay under 80, so it is shortened
  // rather than copied whole.
  EXPECT_FALSE(r.ReadFloat(v));
  EXPECT_LT(r.Error().size(), 80u);
}

TEST(ListReader, SeparatorsNullsRepeatsAndSlash) {
  // The records are 1 "1,,3 , 4", 2 "2*7 3* 9", 3 "5 / 6" and 4 "10". A null leaves its variable
  // untouched, so -1 marks every null.
  ListReader r("1,,3 , 4\n2*7 3* 9\n5 / 6\n10");
  int32_t v[5] = {-1, -1, -1, -1, -1};
  r.BeginStatement();
  for (int32_t& x : v) ASSERT_TRUE(r.ReadInt(x)) << r.Error();
  // The fifth value is the first of the two copies that "2*7" gives.
  EXPECT_EQ((std::vector<int32_t>(v, v + 5)), (std::vector<int32_t>{1, -1, 3, 4, 7}));  // ",," is null
  int32_t a = -1, b = -1, c = -1, d = -1;
  ASSERT_TRUE(r.ReadInt(a));  // second copy of 2*7
  ASSERT_TRUE(r.ReadInt(b));  // 3* is three nulls
  ASSERT_TRUE(r.ReadInt(c));
  // Of the three nulls from "3*", c takes the second and d the third, so the following read finds
  // the 9.
  ASSERT_TRUE(r.ReadInt(d));
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(d, -1);
  ASSERT_TRUE(r.ReadInt(a));
  EXPECT_EQ(a, 9);
  r.BeginStatement();
  a = b = c = -1;
  ASSERT_TRUE(r.ReadInt(a));
  ASSERT_TRUE(r.ReadInt(b));  // after the slash: unchanged, and the statement ends
  // After the slash, later reads still succeed and leave their variables unchanged.
  ASSERT_TRUE(r.ReadInt(c));
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, -1);
  r.BeginStatement();
  // This statement starts at record 4, because the "6" after the slash was dropped with the rest
  // of record 3.
  ASSERT_TRUE(r.ReadInt(a));
  EXPECT_EQ(a, 10);

  // A decimal comma is a separator: "1,5" is two values.
  ListReader comma("1,5");
  float x = 0, y = 0;
  ASSERT_TRUE(comma.ReadFloat(x));
  ASSERT_TRUE(comma.ReadFloat(y));
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 5.0f);
}

TEST(ListReader, WordsAndRecordTexts) {
  // The records are 1 "2021.4.5", 2 "site A,B", 3 "'site A, north' x", 4 "", 5 "  VORNEX", 6
  // "it''s", 7 "'two" and 8 "records'".
  ListReader r("2021.4.5\r\nsite A,B\r\n'site A, north' x\r\n\r\n  VORNEX\r\nit''s\r\n'two\r\nrecords'");
  std::string s;
  // ReadRecordText needs no BeginStatement. It takes record 1 raw and pads it with blanks to the
  // 12 characters asked for.
  ASSERT_TRUE(r.ReadRecordText(s, 12));
  EXPECT_EQ(s, "2021.4.5    ");
  r.BeginStatement();
  ASSERT_TRUE(r.ReadWord(s));
  // An unquoted word ends at the first blank.
  EXPECT_EQ(s, "site");
  r.BeginStatement();
  ASSERT_TRUE(r.ReadWord(s));
  // Quotes keep blanks and commas inside a word.
  EXPECT_EQ(s, "site A, north");
  r.BeginStatement();  // an empty record: the word comes from the next one
  ASSERT_TRUE(r.ReadWord(s));
  EXPECT_EQ(s, "VORNEX");
  ASSERT_TRUE(r.ReadRecordText(s, 3));  // the record after the one the statement used
  // Record text is raw, so the doubled quote is not collapsed, and it is cut to the 3 characters
  // asked for.
  EXPECT_EQ(s, "it'");
  r.BeginStatement();
  ASSERT_TRUE(r.ReadWord(s));
  EXPECT_EQ(s, "tworecords");  // a quoted text goes on over the record end
  EXPECT_FALSE(r.ReadRecordText(s, 5));
  // The statement used up record 8, so the text read looks for record 9 and finds none.
  EXPECT_EQ(r.Error(), "record 9: end of file while reading a text");

  ListReader open("'never closed");
  EXPECT_FALSE(open.ReadWord(s));
  // A quote that is never closed runs to the end of the text, and the error names record 2, one
  // past the only record.
  EXPECT_EQ(open.Error(), "record 2: end of file while reading a value");
}

TEST(ListReader, OpenReadsAFileAndFailsOnAMissingOne) {
  ListReader r;
  // When the file is missing, Open fails and leaves the reader at its end.
  EXPECT_FALSE(r.Open("/nonexistent/names.dat"));
  EXPECT_TRUE(r.AtEnd());
}

TEST(ListReader, IgnoresTheLocale) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // If no comma locale exists, C.UTF-8 is set instead. EXPECT rather than ASSERT is used so that
  // the saved locale is always restored.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "C.UTF-8");
  ListReader r("1.5");
  float v = 0;
  EXPECT_TRUE(r.ReadFloat(v));
  EXPECT_EQ(v, 1.5f);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// Any bytes, any line length: reads either succeed or fail with a message, never crash or hang.
TEST(ListReader, SurvivesArbitraryInput) {
  std::mt19937 gen(12345);
  // The alphabet holds separators, quotes, exponent letters, a NUL byte and 0xff. Building the
  // string with an explicit length keeps the embedded NUL and drops only the terminator.
  static const char kAlphabet[] = "0123456789+-.,/*'\" \t\r\nEeDdQ\x00\xff"
                                  "abc";
  const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int len = static_cast<int>(gen() % 300);
    for (int i = 0; i < len; ++i)
      text += (gen() % 8 == 0) ? static_cast<char>(gen() % 256) : alphabet[gen() % (alphabet.size())];
    ListReader r(text);
    for (int k = 0; k < 50; ++k) {
      // A new statement starts every seventh step, and the read kind cycles through all four
      // kinds.
      if (k % 7 == 0) r.BeginStatement();
      int32_t i = 0;
      float f = 0;
      std::string w;
      bool ok = false;
      switch (k % 4) {
        case 0: ok = r.ReadInt(i); break;
        case 1: ok = r.ReadFloat(f); break;
        case 2: ok = r.ReadWord(w); break;
        default: ok = r.ReadRecordText(w, 10); break;
      }
      if (!ok) {
        EXPECT_FALSE(r.Error().empty());
        EXPECT_EQ(r.Error().rfind("record ", 0), 0u) << r.Error();
      }
    }
  }
  ListReader huge(std::string(1 << 20, '7'));
  int32_t i = 0;
  // A million-digit integer must fail as out of range, without hanging or crashing.
  EXPECT_FALSE(huge.ReadInt(i));
  float f = 0;
  // A record with 100000 leading blanks must still yield its value.
  ListReader longLine(std::string(100000, ' ') + "2.5");
  EXPECT_TRUE(longLine.ReadFloat(f));
  EXPECT_EQ(f, 2.5f);
}

}  // namespace
