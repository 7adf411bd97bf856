// Reading project files: the tolerances of the current-format reader, the two older formats and
// the reader errors (each ends in a message and a valid project).
#include "tests/project/DataUnitTestSupport.h"

#include "entry/Misc.h"
#include "project/WordRead.h"

namespace vx::project::testing {
namespace {

// One check shared by the successful reads: no read error and no message shown through the host.
class DataUnitReadTest : public ProjectTest {
 protected:
  void ExpectRead() {
    EXPECT_TRUE(data->ReadError().isEmpty()) << data->ReadError().toStdString();
    EXPECT_TRUE(host.Messages.isEmpty());
  }
};

// A one-layer current-format file around a given layer type, its two layer lines and R12.
std::string OneLayerFile(int type, const std::string& row1, const std::string& row2,
                         const std::string& pile = "1E-5 100 10 2 3.14") {
  // Builds a layer count of 1, the layer line with the given type, its two rows, two zero AE rows,
  // the pile record and five zero counts.
  return "Layer\n50 0 1\n1 1 \n1\n1 " + std::to_string(type) + " 0.0  1.0E+0002\n" + row1 + "\n" +
         row2 + "\n2\n0 0\n0 0\n" + pile + "\n 0\n 0\n 0\n 0\n 0\n";
}

TEST_F(DataUnitReadTest, EightValueClayLineReadsAsTheNineValueLine) {
  // These three layer types all read the clay layout.
  for (const int type : {1, 3, 5}) {
    SCOPED_TRACE(type);
    // The nine-value line holds 77 in column 4, and the clay read discards it, since column 4
    // reads as 0.
    OpenText(OneLayerFile(type, "1 2 0.0  3 77 4 5 6 7", "1 2 0.0  3 77 4 5 6 7"));
    ExpectRead();
    std::vector<long double> nine;
    for (int c = 0; c < 9; ++c) nine.push_back(Layer(0).GetFloatValue(c, 1));
    // With eight values, a 0 goes into column 4 and the rest shift right: 4, 5, 6, 7 land in
    // columns 5 to 8, matching the nine-value read.
    OpenText(OneLayerFile(type, "1 2 0.0  3 4 5 6 7", "1 2 0.0  3 4 5 6 7"));
    ExpectRead();
    for (int c = 0; c < 9; ++c) EXPECT_EQ(Layer(0).GetFloatValue(c, 1), nine[c]) << "column " << c;
    EXPECT_EQ(Layer(0).GetFloatValue(4, 0), 0);  // a clay layer's fifth column reads as 0
    EXPECT_EQ(Layer(0).GetFloatValue(7, 0), 6);
    EXPECT_EQ(Layer(0).GetFloatValue(8, 0), 7);
  }
}

TEST_F(DataUnitReadTest, EightValueSandLineTakesItsFourthValueAsBlowCount) {
  // For type 2 the eight words fill columns 0, 1 and 3 to 8, leaving column 2 at 0. The fourth
  // word, 12 or 13, lands in column 4.
  OpenText(OneLayerFile(2, "1 0.0  30 12 0.0  0.0  7 8", "1 0.0  31 13 0.0  0.0  7 8"));
  ExpectRead();
  // Column 0 of D2 holds the type written in the layer line.
  EXPECT_EQ(T("D2").GetIntValue(0, 0), 2);
  EXPECT_EQ(Layer(0).GetFloatValue(3, 0), 30);
  EXPECT_EQ(Layer(0).GetFloatValue(4, 0), 12);
  EXPECT_EQ(Layer(0).GetFloatValue(4, 1), 13);
  EXPECT_EQ(Layer(0).GetFloatValue(2, 0), 0);
  EXPECT_EQ(Layer(0).GetFloatValue(7, 1), 7);
  EXPECT_EQ(Layer(0).GetFloatValue(8, 1), 8);
}

TEST_F(DataUnitReadTest, PileRecordWithFourWordsHasNoHeadCoordinate) {
  // The four words are tolerance, length, diameter and tip area; the head coordinate found in the
  // five-word record stays 0.
  OpenText(OneLayerFile(1, "1 2 0.0  3 4 0.0  0.0  6 7", "1 2 0.0  3 4 0.0  0.0  6 7", "1E-5 100 2 3.14"));
  ExpectRead();
  EXPECT_EQ(data->HeadCoord, 0);
  EXPECT_EQ(data->PLength, 100);
  EXPECT_EQ(data->OD, 2);
  EXPECT_EQ(data->Tiparea, 3.14L);
}

struct TextCase {
  const char* name;
  std::string file;
};

TEST_F(DataUnitReadTest, TolerancesOfTheCurrentFormat) {
  // The same project written in several ways: values spread over lines, counts of 0 without
  // the leading blank, exponents, tabs.
  const TextCase cases[] = {
      {"as written",
       "T\n50 0 1\n1 1 \n1\n1 1 0.0  1.0E+0002\n1 2 0.0  3 4 0.0  0.0  6 7\n1 2 0.0  3 4 0.0  0.0  6 7\n"
       "2\n1E9 0\n1E9 100\n1E-5 100 0 2 3.14\n 0\n 0\n 0\n 0\n 0\n"},
      {"spread and zero counts without blank",
       "T\n50\t0   1\n1\n1\n1\n1 1 0.0\n100\n1 2 0.0  3 4 0.0  0.0  6 7\n1 2 0.0  3 4 0.0  0.0  6 7\n"
       "2 1000000000 0 1E9\n100\n0.00001 100 0 2 3.14\n0\n0\n0\n0\n0\n"},
  };
  // Both spellings of the file must yield the same values below.
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenText(c.file);
    ExpectRead();
    // The pile record's first word gives the tolerance, whether it is written as 1E-5 or as
    // 0.00001.
    EXPECT_EQ(data->Tolerance, 1E-5L);
    EXPECT_EQ(data->NINC, 50);
    EXPECT_EQ(T("D2").GetFloatValue(1, 0), 100);
    // Arguments are column then row, and each AE line's second word lands in column 0. So "1E9
    // 100" gives 100 in column 0 and 1E9 in column 1.
    EXPECT_EQ(T("TblAE2").GetFloatValue(1, 1), 1E9L);
    EXPECT_EQ(T("TblAE2").GetFloatValue(0, 1), 100);
    EXPECT_EQ(Layer(0).GetFloatValue(8, 1), 7);
    EXPECT_EQ(data->Nloadmethod, 0);
    EXPECT_EQ(data->downdrag, 0);
    EXPECT_EQ(data->ModTZ, 0);
    EXPECT_EQ(T("TblTipMove").RowCount(), 2);  // raised to the minimum after reading
  }
}

TEST_F(DataUnitReadTest, CountsAboveTheMaximumAreReadInFull) {
  // The AE count of 60 exceeds TblAE2's maximum, yet all 60 lines are read.
  std::string file = "T\n50 0 1\n2 2 \n2\n1 0 0\n2 5 0\n2\n0 0\n1 1\n60\n";
  for (int i = 0; i < 60; ++i) file += "1000 " + std::to_string(i) + "\n";
  file += "1E-5 100 0 2 3.14\n 0\n 0\n 0\n 0\n 0\n";
  OpenText(file);
  ExpectRead();
  EXPECT_EQ(T("TblAE2").RowCount(), 60);
  EXPECT_GT(T("TblAE2").RowCount(), T("TblAE2").MaxRows());
  // The last line, "1000 59", puts 59 in column 0.
  EXPECT_EQ(T("TblAE2").GetFloatValue(0, 59), 59);
  EXPECT_EQ(TzCurve(0).RowCount(), 0);
  EXPECT_FALSE(data->CircPile);
}

TEST_F(DataUnitReadTest, TitlesAreReadAsWholeLines) {
  // Only name is used. It is written as the first line and must come back unchanged, including
  // blanks, tabs or an empty title.
  const TextCase cases[] = {{"   leading blanks  ", ""}, {"", ""}, {"\tone\ttab", ""}};
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenText(std::string(c.name) + "\n50 0 1\n2 2 \n2\n1 0 0\n2 0 0\n2\n0 0\n1 1\n2\n0 0\n0 0\n"
                                   "1E-5 1 2 3 4\n 0\n 0\n 0\n 0\n 0\n");
    ExpectRead();
    EXPECT_EQ(data->Title, QString::fromLatin1(c.name));
  }
}

TEST_F(DataUnitReadTest, SwitchesDerivedFromTheLoadBlocks) {
  // Tip movements and head loads both present: head loads decide.
  OpenText("T\n50 0 1\n2 2 \n2\n1 0 0\n2 0 0\n2\n0 0\n1 1\n2\n0 0\n0 0\n1E-5 1 2 3 4\n"
           "2\n0.1\n0.2\n1\n500\n2\n0 0\n10 0.1\n 1\n1\n5 1 1\n 1\n2 3\n");
  // With head loads present, Nloadmethod is 2. The two tip movements read are dropped, leaving
  // Ntipmove 0 and TblTipMove at its minimum of two rows.
  ExpectRead();
  EXPECT_EQ(data->Nloadmethod, 2);
  EXPECT_EQ(data->Ntipmove, 0);
  EXPECT_FALSE(data->UseTipmove);
  EXPECT_EQ(data->Ntopload, 1);
  EXPECT_EQ(T("TblTipMove").RowCount(), 2);
  EXPECT_EQ(T("TblTopload").GetFloatValue(0, 0), 500);
  EXPECT_EQ(data->downdrag, 1);
  EXPECT_EQ(data->ModTZ, 1);
  EXPECT_TRUE(data->USETZFactor);
  EXPECT_EQ(T("TblTZFactors2").RowCount(), 2);  // one row read, raised to the minimum
  EXPECT_EQ(T("TblTZFactors2").GetFloatValue(0, 0), 5);
  EXPECT_EQ(data->QFactor, 2);
  EXPECT_EQ(data->wFactor, 3);
}

TEST_F(DataUnitReadTest, SIFileSwitchesTheProjectWithoutConvertingTheValuesRead) {
  // The third word of the second file line is the units flag. A value of 2 switches every table to
  // units 2, but values stay as written, so the length remains 12.
  OpenText("T\n50 0 2\n2 2 \n2\n1 0 0\n2 0 0\n2\n0 0\n1 1\n2\n0 0\n0 0\n1E-5 12 0 0.5 0.2\n"
           " 0\n 0\n 0\n 0\n 0\n");
  ExpectRead();
  EXPECT_EQ(data->Units(), 2);
  EXPECT_EQ(data->PLength, 12);
  EXPECT_EQ(data->Tolerance, 1E-5L);
  for (TGridTableBase* table : host.Tables().All()) EXPECT_EQ(table->Units(), 2);
  // Units flags out of range are clamped.
  OpenText("T\n50 0 7\n2 2 \n2\n1 0 0\n2 0 0\n2\n0 0\n1 1\n2\n0 0\n0 0\n1E-5 12 0 0.5 0.2\n"
           " 0\n 0\n 0\n 0\n 0\n");
  // A flag of 7 ends in units 2.
  EXPECT_EQ(data->Units(), 2);
}

// ---- Older formats -------------------------------------------------------------------------

QString Fixture(const char* name) { return QStringLiteral(VX_TEST_DATA "/project/") + name; }

TEST_F(DataUnitReadTest, Vx3dLayeredProject) {
  // The format argument picks the reader; reading the same file as the current format fails.
  data = TProgramData::CreateFromFile(host, Fixture("layered.vx3d"), kFormatVx3d);
  ExpectRead();
  EXPECT_EQ(data->Title, "Old layered project");
  EXPECT_EQ(data->NINC, 40);
  EXPECT_EQ(data->LSO, 1);
  EXPECT_EQ(data->METHOD, 2);
  EXPECT_TRUE(data->CircPile);
  EXPECT_FALSE(data->UserTz);
  EXPECT_FALSE(data->UserQw);
  ASSERT_EQ(T("D2").RowCount(), 2);
  EXPECT_EQ(T("D2").GetIntValue(0, 1), 6);
  EXPECT_EQ(T("D2").GetFloatValue(1, 1), 600);
  // Clay: unit weight, strength, (friction angle), e50, side, tip.
  const long double clay[9] = {0.0667L, 5, 0.01L, 0, 0, 0, 0, 3, 4.5L};
  // Sand: unit weight, (strength), friction angle, blow count, side, tip.
  const long double sand[9] = {0.07L, 0, 0, 30, 12, 0, 0, 2, 100};
  for (int c = 0; c < 9; ++c) {
    EXPECT_EQ(Layer(0).GetFloatValue(c, 0), clay[c]) << "column " << c;
    EXPECT_EQ(Layer(1).GetFloatValue(c, 0), sand[c]) << "column " << c;
  }
  EXPECT_EQ(Layer(0).GetFloatValue(1, 1), 8);
  EXPECT_EQ(Layer(1).GetFloatValue(4, 1), 20);
  EXPECT_EQ(T("TblAE2").GetFloatValue(0, 1), 400);
  EXPECT_EQ(data->HeadCoord, 0);
  EXPECT_EQ(data->OD, 24);
  EXPECT_EQ(data->Tiparea, 452.4L);
  EXPECT_EQ(data->ModTZ, 1);
  EXPECT_EQ(T("TblTZFactors2").GetFloatValue(2, 1), 1.2L);
  EXPECT_EQ(data->ModQw, 1);
  EXPECT_EQ(data->wFactor, 1.1L);
  // Reading leaves the changed mark cleared.
  EXPECT_FALSE(host.DataChanged());

  // The current format is written with CRLF line ends, as Crlf shows, and the older layer values
  // are saved as nine-column rows.
  data->FileName = Path("layered.vx4d");
  data->Save();
  EXPECT_EQ(ReadBytes(data->FileName), Crlf("Old layered project\n"
                                            "40 1 1\n"
                                            "1 1 \n"
                                            "2\n"
                                            "1 1 0.0  1.20000000000000E+0002\n"
                                            "2 6  1.20000000000000E+0002  6.00000000000000E+0002\n"
                                            "0.0667 5 0.0  0.01 0 0.0  0.0  3 4.5\n"
                                            "0.0667 8 0.0  0.01 0 0.0  0.0  3 4.5\n"
                                            "0.07 0.0  30 0 12 0 0.0  2 100\n"
                                            "0.07 0.0  32 0 20 0 0.0  3 200\n"
                                            "2\n"
                                            "1E9 0\n"
                                            "1E9 400\n"
                                            "1E-5 400 0 24 452.4\n"
                                            " 0\n"
                                            " 0\n"
                                            " 0\n"
                                            " 1\n"
                                            "2\n"
                                            "0 1 1\n"
                                            "400 0.8 1.2\n"
                                            " 1\n"
                                            "0.9 1.1\n"));
}

TEST_F(DataUnitReadTest, VxdUserCurvesProjectEndsAfterTheSettlementBlock) {
  data = TProgramData::CreateFromFile(host, Fixture("usercurves.vxd"), kFormatVxd);
  ExpectRead();
  EXPECT_EQ(data->Units(), 2);
  EXPECT_EQ(data->METHOD, 1);
  EXPECT_TRUE(data->UserTz);
  EXPECT_TRUE(data->UserQw);
  EXPECT_FALSE(data->CircPile);
  ASSERT_EQ(T("TblTZDepth2").RowCount(), 2);
  EXPECT_EQ(T("TblTZDepth2").GetFloatValue(0, 1), 8);
  ASSERT_EQ(TzCurve(0).RowCount(), 3);
  EXPECT_EQ(TzCurve(0).GetFloatValue(0, 2), 20);
  EXPECT_EQ(TzCurve(0).GetFloatValue(1, 2), 0.005L);
  EXPECT_EQ(TzCurve(1).GetFloatValue(0, 1), 30);
  ASSERT_EQ(T("TblQwcurve2").RowCount(), 3);  // after the AE block in this format
  EXPECT_EQ(T("TblQwcurve2").GetFloatValue(0, 2), 300);
  EXPECT_EQ(T("TblAE2").GetFloatValue(1, 0), 2E5L);
  EXPECT_EQ(data->PLength, 10);
  EXPECT_EQ(data->Tiparea, 0.785L);
  EXPECT_EQ(data->Nloadmethod, 1);
  EXPECT_EQ(T("TblTipMove").RowCount(), 3);
  EXPECT_EQ(data->downdrag, 1);
  EXPECT_EQ(data->ModTZ, 0);
  EXPECT_EQ(data->ModQw, 0);

  // Saved in the current format and read back, the project is the same.
  data->FileName = Path("usercurves.vx4d");
  data->Save();
  const QByteArray saved = ReadBytes(data->FileName);
  // Only the start of the first save is fixed. The reopen-and-save below must reproduce the whole
  // file byte for byte.
  EXPECT_TRUE(saved.startsWith(Crlf("Old user curves\n20 0 2\n2 2 \n2\n1 0.5 3\n0 0\n15 0.001\n")));
  Open("usercurves.vx4d");
  ExpectRead();
  EXPECT_EQ(T("TblQwcurve2").GetFloatValue(1, 2), 0.02L);
  data->FileName = Path("usercurves2.vx4d");
  data->Save();
  EXPECT_EQ(ReadBytes(data->FileName), saved);
}

TEST_F(DataUnitReadTest, AFileOpenedWithTheWrongVersionEndsInAMessage) {
  // Reading as the wrong format fails with one message and leaves D2 at a single row.
  data = TProgramData::CreateFromFile(host, Fixture("layered.vx3d"), kFormatCurrent);
  EXPECT_FALSE(data->ReadError().isEmpty());
  ASSERT_EQ(host.Messages.size(), 1);
  EXPECT_EQ(T("D2").RowCount(), 1);
}

// ---- Errors --------------------------------------------------------------------------------

struct ErrorCase {
  const char* name;
  std::string file;
  const char* message;
};

const std::string kHead = "Partly read\n40 1 1\n1 1 \n";

TEST_F(DataUnitReadTest, ReaderErrorsEndInAMessageAndAValidProject) {
  const ErrorCase cases[] = {
      {"empty file", "", "This file either invalid or incomplete."},
      {"words run out", kHead + "1\n1 1 0.0  1.0E+0002\n1 2 0.0", "This file either invalid or incomplete."},
      {"comma as decimal separator", kHead + "1\n1 1 0.0  1,5\n",
       "Error on Line 5 Item 4\rA floating point number was expected but not found."},
      {"fraction where an integer is expected", "T\n2.5 0 1\n",
       "Error on Line 2 Item 1\rAn integer was expected but not found."},
      {"integer out of range", "T\n2147483648 0 1\n",
       "Error on Line 2 Item 1\rAn integer was expected but not found."},
      {"empty line where a value is expected", kHead + "\n1\n",
       "Error on Line 4\rA value was expected but the line is empty."},
      {"soil type 0", kHead + "1\n1 0 0.0  1.0E+0002\n",
       "Error on Line 5\rThe soil type of layer 1 is 0; it must be between 1 and 6."},
      {"soil type 7", kHead + "2\n1 1 0.0  1.0E+0002\n2 7 1 2\n",
       "Error on Line 6\rThe soil type of layer 2 is 7; it must be between 1 and 6."},
      {"count beyond the file", kHead + "2000000000\n1 1 0 1\n", "This file either invalid or incomplete."},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    host.Messages.clear();
    // The changed mark is set before each read, so its later absence proves the post-read step
    // cleared it.
    host.SetDataChanged(true);
    OpenText(c.file);
    EXPECT_EQ(data->ReadError().toStdString(), c.message);
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_EQ(host.Messages[0].toStdString(), c.message);
    // The post-read step ran: minimum rows everywhere, changed mark cleared.
    for (TGridTableBase* table : host.Tables().All())
      EXPECT_GE(table->RowCount(), table->MinRows()) << table->Name().toStdString();
    EXPECT_FALSE(host.DataChanged());
    // The partly read project can be saved and read back.
    data->FileName = Path("after-error.vx4d");
    // The partly read project must save and reopen without error.
    data->Save();
    Open("after-error.vx4d");
    EXPECT_TRUE(data->ReadError().isEmpty()) << data->ReadError().toStdString();
  }
}

TEST_F(DataUnitReadTest, CommaIsAnErrorAlsoForUsersOfTheComma) {
  // The comma is refused even while the decimal separator is a comma, so the reader ignores the
  // local setting.
  entry::DecimalSeparatorScope comma(',');
  OpenText(kHead + "1\n1 1 0.0  1,5\n");
  EXPECT_EQ(data->ReadError().toStdString(),
            "Error on Line 5 Item 4\rA floating point number was expected but not found.");
}

TEST_F(DataUnitReadTest, WhatWasReadBeforeAnErrorStays) {
  // The layer count, both D2 rows and layer 0's first row are read before "bad" fails where a
  // number is expected.
  OpenText(kHead + "2\n1 1 0.0  1.0E+0002\n2 2 100 250\n1 2 0.0  3 4 0.0  0.0  6 7\nbad\n");
  EXPECT_NE(data->ReadError().indexOf("floating point"), -1);
  EXPECT_EQ(data->Title, "Partly read");
  EXPECT_EQ(data->NINC, 40);
  EXPECT_EQ(data->LSO, 1);
  ASSERT_EQ(T("D2").RowCount(), 2);
  EXPECT_EQ(T("D2").GetIntValue(0, 1), 2);
  EXPECT_EQ(T("D2").GetFloatValue(1, 1), 250);
  EXPECT_EQ(Layer(0).GetFloatValue(8, 0), 7);
  // OpenText reads from case.vx4d, and that name stays after the error.
  EXPECT_EQ(data->FileName, Path("case.vx4d"));
}

TEST_F(DataUnitReadTest, MissingFileEndsInAMessageAndANewProject) {
  // A missing file gives one message and a new project titled "New Pile", keeping the requested
  // file name.
  data = TProgramData::CreateFromFile(host, Path("missing.vx4d"), kFormatCurrent);
  EXPECT_FALSE(data->ReadError().isEmpty());
  EXPECT_EQ(host.Messages.size(), 1);
  EXPECT_EQ(data->Title, "New Pile");
  EXPECT_EQ(data->FileName, Path("missing.vx4d"));
  EXPECT_EQ(T("D2").RowCount(), 1);
}

TEST_F(DataUnitReadTest, CreateFromFilev4ReadsIntoTheExistingProject) {
  // Set to 99 first, so reading 70 shows the call fills this same object.
  data->NINC = 99;
  WriteBytes(Path("v4.vx4d"), Crlf("Into\n70 0 1\n2 2 \n2\n1 0 0\n2 0 0\n2\n0 0\n1 1\n2\n0 0\n0 0\n"
                                   "1E-5 1 2 3 4\n 0\n 0\n 0\n 0\n 0\n"));
  data->CreateFromFilev4(Path("v4.vx4d"));
  EXPECT_TRUE(data->ReadError().isEmpty());
  EXPECT_EQ(data->NINC, 70);
  EXPECT_EQ(data->Title, "Into");
  EXPECT_EQ(data->FileName, Path("v4.vx4d"));
}

}  // namespace
}  // namespace vx::project::testing
