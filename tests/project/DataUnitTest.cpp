// TProgramData: a new project, unit switching, and writing the current format (records, number
// formats, round trips, save failures, the companion file).
#include "tests/project/DataUnitTestSupport.h"

#include "entry/Misc.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace vx::project::testing {
namespace {

// A project that uses every block of the current format: user t-z curves, generated Q-w curve
// (so the layers block is present too), tip movements, down-drag and both factor sets.
void FillFullProject(ProjectTest& t, TProgramData& d, TProjectHost& host);

// Fixture over ProjectTest: each test gets a new TProgramData from SetUp, on a headless host whose
// tables live in a temporary folder that belongs to that test.
class DataUnitTest : public ProjectTest {
 protected:
  // Looks up a project table by name, exactly as T does.
  TGridTableBase& Tab(const char* name) { return T(name); }
};

// A project built by the constructor alone, with nothing opened or saved, checked field by field
// against the defaults.
TEST_F(DataUnitTest, NewProjectHasTheDefaultsAndMinimumRows) {
  EXPECT_EQ(data->FileName, "NewVORNEX.vx4d");
  EXPECT_EQ(data->Title, "New Pile");
  EXPECT_EQ(data->Units(), 1);
  EXPECT_EQ(data->NINC, 50);
  EXPECT_EQ(data->LSO, 0);
  EXPECT_EQ(data->METHOD, 2);
  EXPECT_EQ(data->METHODTZ, 1);
  EXPECT_EQ(data->METHODQW, 1);
  EXPECT_EQ(data->Tolerance, 1E-5L);
  EXPECT_EQ(data->QFactor, 1.0L);
  EXPECT_EQ(data->wFactor, 1.0L);
  EXPECT_TRUE(data->CircPile);
  EXPECT_FALSE(data->UserTz);
  EXPECT_FALSE(data->UserQw);
  EXPECT_EQ(data->Nloadmethod, 0);
  EXPECT_GE(host.HideAllCount, 1);  // creating a project closes the child windows
  for (TGridTableBase* table : host.Tables().All()) {
    SCOPED_TRACE(table->Name().toStdString());
    // Every table is cut to its declared minimum row count, which is larger than the zero rows of
    // a bare TProjectTables, and every table is in English units (1).
    EXPECT_EQ(table->RowCount(), table->MinRows());
    EXPECT_EQ(table->Units(), 1);
  }
  // The soil-layer table has a minimum of one row, and its soil type starts at 1, so Layer(0) is
  // the nested clay table with its top and bottom rows.
  EXPECT_EQ(T("D2").RowCount(), 1);
  EXPECT_EQ(T("D2").GetIntValue(0, 0), 1);
  EXPECT_EQ(Layer(0).RowCount(), 2);
  // Building the project is not an edit, so the host's changed mark stays clear.
  EXPECT_FALSE(host.DataChanged());
}

TEST_F(DataUnitTest, NewProjectClearsTheTablesOfThePreviousOne) {
  T("TblAE2").SetRowCount(7);
  T("TblAE2").SetFloatValue(1, 0, 123);
  T("TblAE2").SetChanged(true);
  // The tables belong to the host, not to TProgramData, so they outlive the reset. The new project
  // must cut TblAE2 back to its two minimum rows, zero the edited cell and clear the changed mark.
  data.reset();
  data = std::make_unique<TProgramData>(host);
  EXPECT_EQ(T("TblAE2").RowCount(), 2);
  EXPECT_EQ(T("TblAE2").GetFloatValue(1, 0), 0);
  EXPECT_FALSE(host.DataChanged());
}

TEST_F(DataUnitTest, NewProjectSavedAtOnce) {
  const QByteArray bytes = SaveAs("new.vx4d");
  // Records of an empty project in order: the title, "NINC LSO units", the two curve methods with
  // a trailing blank, then the layer count. Each layer row is "index type top bottom", with the
  // top of row 1 written as the literal 0.0. Next come the two layer lines, the AE count and its
  // rows, and "tolerance length head OD tip area". The five " 0" lines are the switched-off
  // optional blocks.
  EXPECT_EQ(bytes, Crlf("New Pile\n"
                        "50 0 1\n"
                        "1 1 \n"
                        "1\n"
                        "1 1 0.0  0.00000000000000E+0000\n"
                        "0 0 0.0  0 0 0.0  0.0  0 0\n"
                        "0 0 0.0  0 0 0.0  0.0  0 0\n"
                        "2\n"
                        "0 0\n"
                        "0 0\n"
                        "1E-5 0 0 0 0\n"
                        " 0\n"
                        " 0\n"
                        " 0\n"
                        " 0\n"
                        " 0\n"));
}

TEST_F(DataUnitTest, NumberFormatsOfTheRecords) {
  data->Tolerance = 0.00001L;
  data->PLength = 123456789;
  data->HeadCoord = 0;
  data->OD = 0.0001L;
  data->Tiparea = -2.5L;
  T("D2").SetRowCount(2);
  T("D2").SetFloatValue(1, 0, 15);
  T("D2").SetFloatValue(1, 1, -2.5L);
  const QList<QByteArray> lines = SaveAs("formats.vx4d").split('\n');
  // With two layer rows the tolerance record lands at index 13: records 4-5 are layer rows, 6-9
  // the two lines of each layer, 10-12 the AE count and two rows.
  ASSERT_GT(lines.size(), 12);
  // Layer bottoms use a fixed 14-digit mantissa with a 4-digit exponent. A positive value gets a
  // blank in its sign slot, which is why two blanks follow "0.0".
  EXPECT_EQ(lines[4], "1 1 0.0  1.50000000000000E+0001\r");
  // The top of row 2 repeats the bottom of row 1 (15), and the negative bottom -2.5 fills the sign
  // slot with its minus.
  EXPECT_EQ(lines[5], "2 1  1.50000000000000E+0001 -2.50000000000000E+0000\r");
  // Other values are written in the shortest form of at most 8 significant digits: 123456789
  // rounds to 1.2345679E8, 0.00001 becomes 1E-5, and 0.0001 and -2.5 stay as they are.
  EXPECT_EQ(lines[13], "1E-5 1.2345679E8 0 0.0001 -2.5\r");
}

// 1.1897314953572317E4932 rounded to 8 digits gives 1.1897315E4932, which is above the largest
// long double. The value is therefore written as 1.1897314E4932, and the negative one as
// -1.1897314E4932.
TEST_F(DataUnitTest, ValuesAtTheEndOfTheRangeAreSavedReadably) {
  // Rounding the largest values to 8 digits would carry beyond the range of long double.
  OpenText("Big\n50 0 1\n1 1 \n1\n1 1 0.0  1.18973149535723E+4932\n"
           "1.18973149E4932 0 0.0  0 0 0.0  0.0  0 0\n0 0 0.0  0 0 0.0  0.0  0 0\n"
           "2\n1.1897314953572317E4932 0\n-1.18973149E4932 0\n1E-5 0 0 0 0\n 0\n 0\n 0\n 0\n 0\n");
  // The 14-digit layer bottom and the 9- and 17-digit values must all read back without error
  // before the save is checked.
  ASSERT_TRUE(data->ReadError().isEmpty()) << data->ReadError().toStdString();
  const QByteArray saved = SaveAs("big.vx4d");
  EXPECT_TRUE(saved.contains("\r\n1.1897314E4932 0\r\n-1.1897314E4932 0\r\n")) << saved.toStdString();
  // The first value of the layer line is lowered in the same way as the AE stiffness values.
  EXPECT_TRUE(saved.contains("\r\n1.1897314E4932 0 0.0  ")) << saved.toStdString();
  Open("big.vx4d");
  EXPECT_TRUE(data->ReadError().isEmpty()) << data->ReadError().toStdString();
  // Reading the lowered values and saving again gives the same bytes, so the lowering does not
  // keep shrinking the value on every round trip.
  EXPECT_EQ(SaveAs("big2.vx4d"), saved);
}

TEST_F(DataUnitTest, FileUsesThePointWhateverTheUsersSeparator) {
  // Sets the user's decimal separator to a comma for the rest of the test.
  entry::DecimalSeparatorScope comma(',');
  data->PLength = 1.5L;
  T("TblAE2").SetFloatValue(1, 0, 2.25L);
  const QByteArray bytes = SaveAs("point.vx4d");
  // An AE line is "stiffness depth", written with a point even though the separator is a comma.
  EXPECT_TRUE(bytes.contains("\r\n2.25 0\r\n"));
  EXPECT_TRUE(bytes.contains("\r\n1E-5 1.5 0 0 0\r\n"));
  // Reading also expects the point, so 1.5 comes back whole under the comma separator.
  Open("point.vx4d");
  EXPECT_TRUE(data->ReadError().isEmpty()) << data->ReadError().toStdString();
  EXPECT_EQ(data->PLength, 1.5L);
}

// The nine positions of a layer line for each soil type (row 1 of layer t holds 100 t + c + 0.5
// in column c), and what reading the line puts back into the layer table (0 = cleared).
struct LayerCase {
  // Soil type, from 1 to 6, of the layer row the case checks.
  int type;
  // Expected text of that layer's top line, nine positions separated by blanks.
  const char* line;
  // Columns 0 to 8 of the top row after reopening. For every type, the columns kept match the
  // visible columns of that type's template in ProjectTablesTest, and all others read back as 0.
  long double back[9];
};
// Worked case, type 1: columns 0, 1 and 2 are written, then "0.0", then column 2 again and column
// 4. Two "0.0" fillers follow, then columns 7 and 8. Column 4 is written but not read back. Sand
// types put column 3 where clay types put column 2, and the API types 5 and 6 also write column 5,
// column 6 or both.
const LayerCase kLayerCases[] = {
    {1, "100.5 101.5 0.0  102.5 104.5 0.0  0.0  107.5 108.5",
     {100.5, 101.5, 102.5, 0, 0, 0, 0, 107.5, 108.5}},
    {2, "200.5 0.0  203.5 202.5 204.5 0.0  0.0  207.5 208.5",
     {200.5, 0, 0, 203.5, 204.5, 0, 0, 207.5, 208.5}},
    {3, "300.5 301.5 0.0  302.5 304.5 0.0  0.0  307.5 308.5",
     {300.5, 301.5, 302.5, 0, 0, 0, 0, 307.5, 308.5}},
    {4, "400.5 0.0  403.5 402.5 404.5 0.0  0.0  407.5 408.5",
     {400.5, 0, 0, 403.5, 404.5, 0, 0, 407.5, 408.5}},
    {5, "500.5 501.5 0.0  502.5 504.5 505.5 506.5 507.5 508.5",
     {500.5, 501.5, 502.5, 0, 0, 505.5, 506.5, 507.5, 508.5}},
    {6, "600.5 0.0  603.5 602.5 604.5 605.5 0.0  607.5 608.5",
     {600.5, 0, 0, 603.5, 604.5, 605.5, 0, 607.5, 608.5}},
};

TEST_F(DataUnitTest, LayerLinesBySoilTypeAndWhatReadsBack) {
  // Six layer rows, one for each soil type, each with bottom 120 × type. Each layer row r holds
  // 100 × type + column + 0.5 + 50 r, so every cell is unique.
  T("D2").SetRowCount(6);
  for (int i = 0; i < 6; ++i) {
    T("D2").SetIntValue(0, i, i + 1);
    T("D2").SetFloatValue(1, i, 120 * (i + 1));
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 10; ++c) Layer(i).SetFloatValue(c, r, 100 * (i + 1) + c + 0.5L + 50 * r);
  }
  const QList<QByteArray> lines = SaveAs("layers.vx4d").split('\n');
  ASSERT_GT(lines.size(), 20);
  // The second layer row is type 2. Its top is the previous bottom 120 and its bottom is 240.
  EXPECT_EQ(lines[5], "2 2  1.20000000000000E+0002  2.40000000000000E+0002\r");
  for (const LayerCase& c : kLayerCases) {
    SCOPED_TRACE(c.type);
    // The six layer rows take records 4 to 9, so the top line of the layer for type t sits at 10 +
    // 2 (t − 1), and its bottom line follows it.
    EXPECT_EQ(lines[10 + 2 * (c.type - 1)], QByteArray(c.line) + "\r");
  }

  Open("layers.vx4d");
  ASSERT_TRUE(data->ReadError().isEmpty()) << data->ReadError().toStdString();
  ASSERT_EQ(T("D2").RowCount(), 6);
  for (const LayerCase& c : kLayerCases) {
    SCOPED_TRACE(c.type);
    const int i = c.type - 1;
    EXPECT_EQ(T("D2").GetIntValue(0, i), c.type);
    EXPECT_EQ(T("D2").GetFloatValue(1, i), 120 * c.type);
    // Reading rebuilds each nested layer from the template of its soil type, so the layer's ID
    // follows the type.
    EXPECT_EQ(Layer(i).ID(), c.type);
    ASSERT_EQ(Layer(i).RowCount(), 2);
    for (int col = 0; col < 9; ++col) {
      EXPECT_EQ(Layer(i).GetFloatValue(col, 0), c.back[col]) << "column " << col;
      // The bottom row was 50 larger in every column, and cleared columns stay 0 in both rows.
      const long double second = c.back[col] == 0 ? 0 : c.back[col] + 50;
      EXPECT_EQ(Layer(i).GetFloatValue(col, 1), second) << "column " << col;
    }
  }
}

void FillFullProject(ProjectTest&, TProgramData& d, TProjectHost& host) {
  TProjectTables& t = host.Tables();
  // The leading blanks and the non-ASCII characters test that the title is kept verbatim through
  // the file's byte encoding.
  d.Title = QStringLiteral("  Full project, \u00e9t\u00e9 \u20ac");
  d.NINC = 80;
  d.LSO = 1;
  d.Tolerance = 2E-5L;
  d.PLength = 480.25L;
  d.HeadCoord = -12;
  d.OD = 24;
  d.Tiparea = 452.3893421L;
  // User t-z with a generated Q-w curve means both the depth block and the layers block are
  // written.
  d.UserTz = true;
  d.UserQw = false;
  d.Nloadmethod = 1;
  d.downdrag = 1;
  d.ModTZ = 1;
  d.ModQw = 1;
  d.QFactor = 0.9L;
  d.wFactor = 1.25L;

  // Three depths: 0.125, 100.125 and 200.125. Curve i has t = 1.5 j + i and z = 0.01 j. The file
  // writes each depth as "index depth count" followed by "t z" lines.
  auto& depths = *t.Table("TblTZDepth2");
  depths.SetRowCount(3);
  for (int i = 0; i < 3; ++i) {
    depths.SetFloatValue(0, i, 100.0L * i + 0.125L);
    auto& curve = *depths.GetNestedTable(1, i);
    curve.SetRowCount(i == 2 ? 0 : 3 + i);  // the last curve has no points
    for (int j = 0; j < curve.RowCount(); ++j) {
      curve.SetFloatValue(0, j, 1.5L * j + i);
      curve.SetFloatValue(1, j, 0.01L * j);
    }
  }
  // Layer 1 is API clay (type 5) with bottom 240. Layer 2 is sand (type 2) with bottom 600.5. Each
  // gets only the columns its type writes, plus columns 0, 7 and 8.
  auto& layers = *t.Table("D2");
  layers.SetRowCount(2);
  layers.SetIntValue(0, 0, 5);
  layers.SetFloatValue(1, 0, 240);
  layers.SetIntValue(0, 1, 2);
  layers.SetFloatValue(1, 1, 600.5L);
  for (int i = 0; i < 2; ++i) {
    auto& layer = *layers.GetNestedTable(2, i);
    for (int r = 0; r < 2; ++r) {
      layer.SetFloatValue(0, r, 0.0694L + r * 0.001L);
      layer.SetFloatValue(7, r, 3.5L + r);
      layer.SetFloatValue(8, r, 450 + 10 * r);
      if (i == 0) {
        layer.SetFloatValue(1, r, 5 + r);
        layer.SetFloatValue(2, r, 0.01L);
        layer.SetFloatValue(5, r, 0.24L);
        layer.SetFloatValue(6, r, 0.8L);
      } else {
        layer.SetFloatValue(3, r, 32 + r);
        layer.SetFloatValue(4, r, 15 + r);
      }
    }
  }
  // Depths 0, 240 and 480 with stiffness 2.5E9, 2.4E9 and 2.3E9. The file writes each row as
  // "stiffness depth".
  auto& ae = *t.Table("TblAE2");
  ae.SetRowCount(3);
  for (int i = 0; i < 3; ++i) {
    ae.SetFloatValue(0, i, 240.0L * i);
    ae.SetFloatValue(1, i, 2.5E9L - 1E8L * i);
  }
  auto& tip = *t.Table("TblTipMove");
  tip.SetRowCount(4);
  for (int i = 0; i < 4; ++i) tip.SetFloatValue(0, i, 0.05L * (i + 1));
  auto& settlement = *t.Table("TblSettlement2");
  settlement.SetRowCount(2);
  settlement.SetFloatValue(0, 1, 480);
  settlement.SetFloatValue(1, 0, 0.75L);
  // Row 0 keeps the column defaults, depth 0 and multipliers 1, so it is written as "0 1 1".
  auto& factors = *t.Table("TblTZFactors2");
  factors.SetRowCount(2);
  factors.SetFloatValue(0, 1, 300);
  factors.SetFloatValue(1, 1, 0.8L);
  factors.SetFloatValue(2, 1, 1.2L);
}

TEST_F(DataUnitTest, FullProjectRecordsAndRoundTrip) {
  FillFullProject(*this, *data, host);
  const QByteArray first = SaveAs("full.vx4d");
  // A tip area of 452.3893421 is written as 452.38934 under the 8-digit rule. Down-drag is written
  // as the settlement count and rows, while each factor block starts with " 1".
  EXPECT_EQ(first, Crlf("  Full project, \xe9t\xe9 \x80\n"
                        "80 1 1\n"
                        "2 1 \n"
                        "3\n"
                        "1 0.125 3\n"
                        "0 0\n"
                        "1.5 0.01\n"
                        "3 0.02\n"
                        "2 100.125 4\n"
                        "1 0\n"
                        "2.5 0.01\n"
                        "4 0.02\n"
                        "5.5 0.03\n"
                        "3 200.125 0\n"
                        "2\n"
                        "1 5 0.0  2.40000000000000E+0002\n"
                        "2 2  2.40000000000000E+0002  6.00500000000000E+0002\n"
                        "0.0694 5 0.0  0.01 0 0.24 0.8 3.5 450\n"
                        "0.0704 6 0.0  0.01 0 0.24 0.8 4.5 460\n"
                        "0.0694 0.0  32 0 15 0.0  0.0  3.5 450\n"
                        "0.0704 0.0  33 0 16 0.0  0.0  4.5 460\n"
                        "3\n"
                        "2.5E9 0\n"
                        "2.4E9 240\n"
                        "2.3E9 480\n"
                        "2E-5 480.25 -12 24 452.38934\n"
                        "4\n"
                        "0.05\n"
                        "0.1\n"
                        "0.15\n"
                        "0.2\n"
                        " 0\n"
                        "2\n"
                        "0 0.75\n"
                        "480 0\n"
                        " 1\n"
                        "2\n"
                        "0 1 1\n"
                        "300 0.8 1.2\n"
                        " 1\n"
                        "0.9 1.25\n"));
  // The methods are derived while saving. METHODTZ becomes 2 for user t-z curves, METHODQW stays 1
  // for the generated Q-w curve, and METHOD is 2 because the layers block is written.
  EXPECT_EQ(data->METHODTZ, 2);
  EXPECT_EQ(data->METHODQW, 1);
  EXPECT_EQ(data->METHOD, 2);
  // Load method 1 selects tip movements, so Ntipmove is 1 and Ntopload is 0.
  EXPECT_EQ(data->Ntipmove, 1);
  EXPECT_EQ(data->Ntopload, 0);
  // The companion name is the project's path with its extension replaced by .gwi.
  EXPECT_EQ(data->GRLfilename, Path("full.gwi"));

  Open("full.vx4d");
  ASSERT_TRUE(data->ReadError().isEmpty()) << data->ReadError().toStdString();
  EXPECT_TRUE(host.Messages.isEmpty());
  EXPECT_EQ(data->Title, QStringLiteral("  Full project, \u00e9t\u00e9 \u20ac"));
  EXPECT_EQ(data->NINC, 80);
  EXPECT_EQ(data->LSO, 1);
  EXPECT_TRUE(data->UserTz);
  EXPECT_FALSE(data->UserQw);
  // CircPile reads back true here, where the layers block is present. The user-curves test, which
  // has no layers block, reads it back false.
  EXPECT_TRUE(data->CircPile);
  EXPECT_EQ(data->HeadCoord, -12);
  EXPECT_EQ(data->Nloadmethod, 1);
  // Reading derives UseTipmove from the load method, and USETZFactor from the t-z factor block,
  // which is written as " 1".
  EXPECT_TRUE(data->UseTipmove);
  EXPECT_EQ(data->downdrag, 1);
  EXPECT_EQ(data->ModTZ, 1);
  EXPECT_TRUE(data->USETZFactor);
  EXPECT_EQ(data->ModQw, 1);
  EXPECT_EQ(data->QFactor, 0.9L);
  EXPECT_EQ(TzCurve(2).RowCount(), 0);  // an empty curve stays empty
  EXPECT_EQ(TzCurve(1).GetFloatValue(0, 3), 5.5L);
  EXPECT_FALSE(host.DataChanged());

  // Saving the reopened project under another name gives identical bytes, so nothing is lost in
  // the round trip.
  data->FileName = Path("again.vx4d");
  data->Save();
  EXPECT_EQ(ReadBytes(Path("again.vx4d")), first);
}

TEST_F(DataUnitTest, HeadLoadsWinOverTipMovementsAndSwitchedOffBlocksAreZeroLines) {
  T("TblTipMove").SetRowCount(3);
  T("TblTopload").SetRowCount(2);
  T("TblTopload").SetFloatValue(0, 0, 1000);
  T("TblTopload").SetFloatValue(0, 1, -500);
  // Load method 2 writes head loads. The three tip-movement rows are ignored, and that block is
  // written as " 0".
  data->Nloadmethod = 2;
  data->ModQw = 2;  // not a value the commands set: written as off
  const QByteArray bytes = SaveAs("loads.vx4d");
  // The tail reads: tip movements off, the two head loads, then down-drag, t-z factors and Q-w
  // factors as " 0".
  EXPECT_TRUE(bytes.endsWith(Crlf(" 0\n2\n1000\n-500\n 0\n 0\n 0\n"))) << bytes.toStdString();
  EXPECT_EQ(data->Ntipmove, 0);
  EXPECT_EQ(data->Ntopload, 1);
  Open("loads.vx4d");
  EXPECT_EQ(data->Nloadmethod, 2);
  EXPECT_TRUE(data->UseTopload);
  EXPECT_FALSE(data->UseTipmove);
  // ModQw 2 was written as off, so it reads back as 0.
  EXPECT_EQ(data->ModQw, 0);
}

TEST_F(DataUnitTest, UserCurvesOnlyHaveNoLayersBlockAndReadBackWithoutCircularPile) {
  data->UserTz = true;
  data->UserQw = true;
  data->CircPile = true;
  T("TblQwcurve2").SetFloatValue(0, 1, 250);
  T("TblQwcurve2").SetFloatValue(1, 1, 0.5L);
  const QByteArray bytes = SaveAs("user.vx4d");
  // Both curve methods are 2. Each of the two minimum depth rows is "index 0 2", because a t-z
  // curve has at least 2 points. The Q-w block follows as "Q w" lines, then the AE block, with no
  // layers block.
  EXPECT_TRUE(bytes.startsWith(Crlf("New Pile\n50 0 1\n2 2 \n2\n1 0 2\n0 0\n0 0\n2 0 2\n0 0\n0 0\n"
                                    "2\n0 0\n250 0.5\n2\n0 0\n0 0\n1E-5")))
      << bytes.toStdString();
  // Without generated curves, METHOD becomes 1.
  EXPECT_EQ(data->METHOD, 1);
  Open("user.vx4d");
  // Without a layers block, CircPile reads back false even though it was set before saving.
  EXPECT_FALSE(data->CircPile);
  EXPECT_EQ(data->METHOD, 1);
  EXPECT_EQ(T("TblQwcurve2").GetFloatValue(0, 1), 250);
}

TEST_F(DataUnitTest, TitleLineBreaksBecomeBlanks) {
  data->Title = QStringLiteral("two\r\nlines\rhere");
  // "\r\n" becomes two blanks and a single "\r" becomes one, so "two\r\nlines\rhere" is saved as
  // "two  lines here".
  EXPECT_TRUE(SaveAs("title.vx4d").startsWith("two  lines here\r\n50 0 1\r\n"));
  Open("title.vx4d");
  EXPECT_EQ(data->Title, "two  lines here");
}

// ---- Units ---------------------------------------------------------------------------------

TEST_F(DataUnitTest, EnglishToSIAndBackKeepsEveryValue) {
  FillFullProject(*this, *data, host);
  const QByteArray english = SaveAs("english.vx4d");
  // The English values are kept so they can be compared after converting to SI and back.
  const long double plength = data->PLength, tiparea = data->Tiparea, tol = data->Tolerance;

  data->SetUnits(2);
  EXPECT_EQ(data->Units(), 2);
  // Lengths are multiplied by kToSI, and an area by its square.
  EXPECT_EQ(data->PLength, 480.25L * TProgramData::kToSI);
  EXPECT_EQ(data->Tiparea, 452.3893421L * TProgramData::kToSI * TProgramData::kToSI);
  // Force columns are divided by 224.8089237 and length columns by 39.37007874. A t value (F/L^2)
  // of 2.5 becomes 2.5 / 224.8089237 × 39.37007874².
  EXPECT_NEAR(static_cast<double>(T("TblAE2").GetFloatValue(1, 0)), 2.5E9 / 224.8089237, 1e-3);
  EXPECT_NEAR(static_cast<double>(T("TblAE2").GetFloatValue(0, 1)), 240 / 39.37007874, 1e-12);
  EXPECT_NEAR(static_cast<double>(TzCurve(1).GetFloatValue(0, 1)),
              2.5 / 224.8089237 * 39.37007874 * 39.37007874, 1e-9);
  // Every table, nested ones included, now reports SI units (2).
  for (TGridTableBase* table : host.Tables().All()) EXPECT_EQ(table->Units(), 2);
  const QByteArray si = SaveAs("si.vx4d");
  EXPECT_TRUE(si.startsWith("  Full project")) << si.toStdString();
  // The units field, the third value of the second record, follows the project's units.
  EXPECT_TRUE(si.contains("\r\n80 1 2\r\n"));

  data->SetUnits(1);
  // Values match when their relative error is at most 1e-12, or their absolute error when the
  // value is below 1.
  const auto close = [](long double a, long double b) {
    return std::fabs(static_cast<double>(a - b)) <= 1e-12 * std::max(1.0, std::fabs(static_cast<double>(b)));
  };
  EXPECT_TRUE(close(data->PLength, plength));
  EXPECT_TRUE(close(data->Tiparea, tiparea));
  EXPECT_TRUE(close(data->Tolerance, tol));
  EXPECT_TRUE(close(data->HeadCoord, -12));
  EXPECT_TRUE(close(data->OD, 24));
  EXPECT_TRUE(close(T("TblAE2").GetFloatValue(1, 2), 2.3E9L));
  EXPECT_TRUE(close(Layer(0).GetFloatValue(7, 1), 4.5L));
  // Back in English units the file is the same as before the round trip.
  EXPECT_EQ(SaveAs("english-again.vx4d"), english);
}

TEST_F(DataUnitTest, ChoosingTheCurrentSystemChangesNothing) {
  FillFullProject(*this, *data, host);
  const QByteArray before = SaveAs("same.vx4d");
  // The refresh count is taken so the later check sees the one extra refresh.
  const int refreshes = host.RefreshCount;
  // English is already set, so no value is converted.
  data->SetUnits(1);
  EXPECT_EQ(data->PLength, 480.25L);
  EXPECT_EQ(SaveAs("same2.vx4d"), before);
  EXPECT_EQ(host.RefreshCount, refreshes + 1);  // open dialogs are refreshed all the same
}

TEST_F(DataUnitTest, OutOfRangeUnitsAreClamped) {
  data->PLength = 10;
  // 0 is raised to 1. Units were already English, so nothing is converted.
  data->SetUnits(0);
  EXPECT_EQ(data->Units(), 1);
  EXPECT_EQ(data->PLength, 10);
  // 3 is lowered to 2, and this is a real switch, so PLength is converted.
  data->SetUnits(3);
  EXPECT_EQ(data->Units(), 2);
  EXPECT_EQ(data->PLength, 10 * TProgramData::kToSI);
}

// ---- Saving --------------------------------------------------------------------------------

TEST_F(DataUnitTest, SaveClearsTheChangedMark) {
  // Marks the host, a top-level table and a nested layer table as changed.
  host.SetDataChanged(true);
  T("TblAE2").SetChanged(true);
  Layer(0).SetChanged(true);
  ASSERT_TRUE(host.DataChanged());
  SaveAs("changed.vx4d");
  EXPECT_FALSE(host.DataChanged());
  EXPECT_FALSE(T("D2").Changed());
}

TEST_F(DataUnitTest, CompanionFileIsMadeToExistAndKeptWhenPresent) {
  SaveAs("a.b.vx4d");
  // Only the last extension is replaced, so "a.b.vx4d" pairs with "a.b.gwi".
  EXPECT_EQ(data->GRLfilename, Path("a.b.gwi"));
  EXPECT_TRUE(QFileInfo::exists(Path("a.b.gwi")));
  EXPECT_EQ(QFileInfo(Path("a.b.gwi")).size(), 0);

  // A companion file that already exists is left with its contents.
  WriteBytes(Path("kept.gwi"), "user notes");
  SaveAs("kept.vx4d");
  EXPECT_EQ(ReadBytes(Path("kept.gwi")), "user notes");
}

TEST_F(DataUnitTest, FailedSaveKeepsTheOldFile) {
  const QByteArray old = SaveAs("keep.vx4d");
  // An infinite pile length cannot be written. Save throws EProjectWriteError, whose message names
  // the pile length, and the earlier file keeps its bytes.
  data->PLength = std::numeric_limits<long double>::infinity();
  try {
    data->Save();
    FAIL() << "a value that cannot be read back was saved";
  } catch (const EProjectWriteError& e) {
    EXPECT_NE(std::string(e.what()).find("pile length"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(Path("keep.vx4d")), old);

  data->PLength = 1;
  // A NaN in a nested table cell fails the save the same way.
  T("TblAE2").SetFloatValue(1, 1, std::numeric_limits<long double>::quiet_NaN());
  EXPECT_THROW(data->Save(), EProjectWriteError);
  EXPECT_EQ(ReadBytes(Path("keep.vx4d")), old);

  T("TblAE2").SetFloatValue(1, 1, 0);
  // A folder that does not exist also ends in EProjectWriteError.
  data->FileName = Path("no/such/folder/x.vx4d");
  EXPECT_THROW(data->Save(), EProjectWriteError);
}

TEST(FormatVersion, FromExtension) {
  // The extension is matched without regard to case and maps to a format version. Unknown
  // extensions map to 0.
  EXPECT_EQ(FormatVersionFromExtension("a/b.vx4d"), 1);
  EXPECT_EQ(FormatVersionFromExtension("B.VX3D"), 2);
  EXPECT_EQ(FormatVersionFromExtension("c.Vxd"), 3);
  EXPECT_EQ(FormatVersionFromExtension("c.txt"), 0);
  // A bare "vx4d" has no extension, so it maps to 0.
  EXPECT_EQ(FormatVersionFromExtension("vx4d"), 0);
}

}  // namespace
}  // namespace vx::project::testing
