// TWordReader: splitting into words, reading numbers with positions in the messages, line moves.
#include "project/WordRead.h"

#include "entry/Misc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using vx::entry::DecimalSeparatorScope;
using vx::project::EInOutError;
using vx::project::EListIndexError;
using vx::project::TWordReader;

// Runs f and returns the text of the EInOutError it throws. Other exception types propagate and
// fail the test. A call that throws nothing yields a marker that no expected message matches, so a
// missing error shows up as a mismatch instead of passing.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EInOutError& e) {
    return e.what();
  }
  return "(no EInOutError)";
}

TEST(WordReader, SplitsOnBlanksAndTabsAndKeepsTheLine) {
  auto r = TWordReader::FromBytes("  1.5\t2  \r\nTitle  with   blanks\r\n\t\r\nlast");
  EXPECT_EQ(r.LineCount(), 4);
  EXPECT_EQ(r.GetWordCount(0), 2);
  EXPECT_EQ(r.GetWordCount(1), 3);
  EXPECT_EQ(r.GetWordCount(2), 0);
  EXPECT_EQ(r.GetWordCount(3), 1);
  EXPECT_EQ(r.CurrentLineWordCount(), 2);
  EXPECT_EQ(r.ReadLine(), QString("  1.5\t2  "));  // blanks kept, CR removed
  EXPECT_EQ(r.ReadWord(), QString("Title"));
  // The extra blanks between "with" and "blanks" collapse to one, because ReadWords rejoins the
  // remaining words with single blanks.
  EXPECT_EQ(r.ReadWords(), QString("with blanks"));  // runs to the end of the line
}

TEST(WordReader, LineEnds) {
  // A final line end opens no extra line: "a\nb\n" and "a\nb" both count 2. An empty input still
  // counts one line.
  EXPECT_EQ(TWordReader::FromBytes("").LineCount(), 1);  // empty file: one line without words
  EXPECT_EQ(TWordReader::FromBytes("a\r\nb\r\n").LineCount(), 2);
  EXPECT_EQ(TWordReader::FromBytes("a\nb\n").LineCount(), 2);
  EXPECT_EQ(TWordReader::FromBytes("a\nb").LineCount(), 2);
  auto r = TWordReader::FromBytes("x\r\n\r\n");
  EXPECT_EQ(r.LineCount(), 2);
  EXPECT_EQ(r.ReadLine(), QString("x"));
  EXPECT_EQ(r.ReadLine(), QString(""));
  EXPECT_TRUE(r.Eof());
}

TEST(WordReader, ReadsNumbersAcrossLines) {
  // Sets '.' as the decimal separator while this test runs, so float reads do not depend on the
  // user's setting.
  DecimalSeparatorScope dot('.');
  auto r = TWordReader::FromBytes("3 -0\r\n1E-5 0.00001\r\n12 12.0 1.2E1\r\n");
  EXPECT_EQ(r.ReadInteger(), 3);
  EXPECT_EQ(r.ReadInteger(), 0);  // -0
  EXPECT_FALSE(r.AtStartOfLine());
  EXPECT_EQ(r.ReadFloat(), r.ReadFloat());
  EXPECT_EQ(r.CurrentLine(), 1);
  // "12", "12.0" and "1.2E1" all read as 12, so ReadInteger accepts any form whose value is whole.
  // After the last line, reads throw the generic message, which has no position.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.ReadInteger(), 12);
  EXPECT_EQ(MessageOf([&] { r.ReadWord(); }), "This file either invalid or incomplete.");
  EXPECT_EQ(MessageOf([&] { r.ReadFloat(); }), "This file either invalid or incomplete.");
}

TEST(WordReader, BadNumbersNameLineAndItem) {
  DecimalSeparatorScope dot('.');
  const QByteArray text = "a\r\nb\r\n1 2 x\r\n";
  {
    auto r = TWordReader::FromBytes(text);
    r.ReadLine();
    r.ReadLine();
    r.ReadFloat();
    r.ReadFloat();
    EXPECT_EQ(MessageOf([&] { r.ReadFloat(); }),
              "Error on Line 3 Item 3\rA floating point number was expected but not found.");
  }
  {
    auto r = TWordReader::FromBytes(text);
    r.ReadLine();
    r.ReadLine();
    r.ReadInteger();
    r.ReadInteger();
    EXPECT_EQ(MessageOf([&] { r.ReadInteger(); }), "Error on Line 3 Item 3\rAn integer was expected but not found.");
  }
  auto r = TWordReader::FromBytes("2.5 2147483648 2147483648 -2147483648 1,5");
  // A failed read still consumes its word: the second failure names Item 2, and ReadFloat then
  // takes the third word. "2.5" fails because it is not whole, and 2147483648 fails because it
  // does not fit an int.
  EXPECT_EQ(MessageOf([&] { r.ReadInteger(); }), "Error on Line 1 Item 1\rAn integer was expected but not found.");
  EXPECT_EQ(MessageOf([&] { r.ReadInteger(); }), "Error on Line 1 Item 2\rAn integer was expected but not found.");
  EXPECT_EQ(r.ReadFloat(), 2147483648.0L);
  // The smallest int is accepted. It is spelled as an expression because 2147483648 alone is not
  // an int literal.
  EXPECT_EQ(r.ReadInteger(), -2147483647 - 1);
  // A comma is an error in the file's number form whatever the user's separator.
  DecimalSeparatorScope comma(',');
  EXPECT_EQ(MessageOf([&] { r.ReadFloat(); }),
            "Error on Line 1 Item 5\rA floating point number was expected but not found.");
}

TEST(WordReader, IntegersUseTheUsersSeparator) {
  // With ',' as separator, "12,0" is a whole integer but "12.0" is rejected. ReadInteger follows
  // the user's separator, while ReadFloat only takes the file's '.' form.
  DecimalSeparatorScope comma(',');
  auto r = TWordReader::FromBytes("12,0 12.0");
  EXPECT_EQ(r.ReadInteger(), 12);
  EXPECT_THROW(r.ReadInteger(), EInOutError);
}

TEST(WordReader, ReadLineSkipsTheRestAndPeekLineRewinds) {
  auto r = TWordReader::FromBytes("a b c\r\nd e\r\n");
  EXPECT_EQ(r.ReadWord(), QString("a"));
  EXPECT_EQ(r.ReadLine(), QString("a b c"));
  EXPECT_EQ(r.ReadWord(), QString("d"));  // from the following line
  EXPECT_EQ(r.PeekLine(), QString("d e"));
  EXPECT_TRUE(r.AtStartOfLine());
  EXPECT_EQ(r.ReadWord(), QString("d"));
  // CountWordsLine counts the current line and moves past it, which is why Eof is true afterwards.
  // At the end, both it and ReadLine throw.
  EXPECT_EQ(r.CountWordsLine(), 2);
  EXPECT_TRUE(r.Eof());
  EXPECT_THROW(r.ReadLine(), EInOutError);
  EXPECT_THROW(r.CountWordsLine(), EInOutError);
}

TEST(WordReader, EmptyLineIsAnIndexErrorNotAnInputError) {
  DecimalSeparatorScope dot('.');
  auto r = TWordReader::FromBytes("1 2\r\n\r\n3 4\r\n");
  r.ReadFloat();
  r.ReadFloat();
  // The empty second line throws EListIndexError, which a handler catching only EInOutError will
  // not catch.
  EXPECT_THROW(r.ReadFloat(), EListIndexError);
}

TEST(WordReader, ReadWordsStopsBeforeANumber) {
  DecimalSeparatorScope comma(',');
  // ReadWords stops at the first word that parses as a number under the current separator. At a
  // number it returns "". When a line is used up it continues on the next line, but stops at that
  // line's end.
  auto r = TWordReader::FromBytes("Load vs depth 1,5 2\r\nname\r\n");
  EXPECT_EQ(r.ReadWords(), QString("Load vs depth"));
  EXPECT_EQ(r.ReadWord(), QString("1,5"));  // not consumed by ReadWords
  EXPECT_EQ(r.ReadWords(), QString(""));
  EXPECT_EQ(r.ReadWord(), QString("2"));
  EXPECT_EQ(r.ReadWords(), QString("name"));  // crosses to the next line, stops at the end
  EXPECT_EQ(r.CurrentLine(), 1);
  EXPECT_THROW(r.ReadWord(), EInOutError);
}

TEST(WordReader, FilesAndCodePage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("t.vx4d");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The bytes are not valid UTF-8. The expected text shows that the path constructor decodes them
  // through a code page, and a missing file throws from the constructor.
  f.write("Pile \x80 caf\xe9\r\n1\r\n");
  f.close();
  TWordReader r(path);
  EXPECT_EQ(r.ReadLine(), QString::fromUtf8("Pile \u20ac caf\u00e9"));
  EXPECT_EQ(r.ReadInteger(), 1);
  EXPECT_THROW(TWordReader(dir.filePath("missing.vx4d")), EInOutError);
}

}  // namespace
