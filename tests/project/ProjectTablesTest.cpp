// The project's tables: every declaration, the create step (help texts, hidden columns), the
// behaviour of new and changed soil layers, and the declaration round trip.
#include "project/TProjectTables.h"

#include <gtest/gtest.h>

using namespace vx::tables;
using vx::project::ETableDeclarationError;
using vx::project::TProjectTables;

namespace {

// Expected shape of one column. Unit and default are checked only for float columns.
struct Col {
  TColumnType type;
  QStringList heading;
  const char* unit;  // float columns
  long double def;   // float columns
  bool visible;
};

// Compares a table's columns in order. Every column must have no SameGroup flag, and float columns
// must also have no TopDepth flag.
template <class F>
void ExpectColumns(const TGridTableT<F>& t, const std::vector<Col>& cols) {
  SCOPED_TRACE(t.Name().toStdString());
  ASSERT_EQ(t.ColCount(), int(cols.size()));
  for (int c = 0; c < t.ColCount(); ++c) {
    SCOPED_TRACE(c);
    const auto* col = t.GetColumn(c);
    EXPECT_EQ(col->TypeId(), cols[c].type);
    EXPECT_EQ(col->Heading(), cols[c].heading);
    EXPECT_EQ(col->Visible(), cols[c].visible);
    EXPECT_FALSE(col->SameGroup());
    // The cast succeeds only for float columns, so enum and table columns skip the unit and
    // default checks.
    if (auto* f = dynamic_cast<const TFloatColumnT<F>*>(col)) {
      EXPECT_EQ(f->UnitsString(), cols[c].unit);
      EXPECT_EQ(f->Default(), cols[c].def);
      EXPECT_FALSE(f->TopDepth());
    }
  }
}

// Shorthand for a visible float column whose default is 0 unless one is given.
Col Fl(QStringList h, const char* unit, long double def = 0, bool visible = true) {
  return {TColumnType::Float, h, unit, def, visible};
}

}  // namespace

TEST(ProjectTables, EveryTableWithItsSettings) {
  TProjectTables p;
  // The names come back in declaration order, chart tables first and then the two plain grid
  // tables.
  EXPECT_EQ(p.Names(), (QStringList{"D2", "TblTZDepth2", "TblTZCurves2", "TblQwcurve2",
                                    "TblSettlement2", "TblTZFactors2", "TblAE2", "tblDataClay2",
                                    "tblDataSand2", "tblDataClayAPI", "tblDataSandAPI",
                                    "TblTipMove", "TblTopload"}));
  struct Expect {
    const char* name;
    int id;
    const char* caption;
    int minRows, maxRows;
    bool fromFile, chart, invertedY;
    const char* topLeft;
  } tables[] = {
      {"D2", 0, "Soil Layers", 1, 30, false, false, false, ""},
      {"TblTZDepth2", 3, "Depths for User-Defined t-z Curves", 2, 100, false, false, false, ""},
      {"TblTZCurves2", 4, "t-z curve", 2, 100, true, true, false, ""},
      {"TblQwcurve2", 5, "Tip Load vs. Tip Movement", 2, 50, true, true, false, ""},
      {"TblSettlement2", 6, "Soil Settlement Profile", 2, 100, true, true, true, ""},
      {"TblTZFactors2", 7, "Modification Factors on t-z Curves", 2, 50, true, true, true, ""},
      {"TblAE2", 8, "Axial Stiffness (AE) of Pile Sections", 2, 50, true, true, true, ""},
      {"tblDataClay2", 1, "Clay Layer Data", 2, 2, false, false, false, "Location, 1=Top, 2=Bottom"},
      {"tblDataSand2", 2, "Sand Layer Data", 2, 2, false, false, false, "Location, 1=Top, 2=Bottom"},
      {"tblDataClayAPI", 9, "Clay Layer Data", 2, 2, false, false, false, "Location, 1=Top, 2=Bottom"},
      {"tblDataSandAPI", 10, "Sand Layer Data", 2, 2, false, false, false, "Location, 1=Top, 2=Bottom"},
  };
  // Every chart table has row group 1 and no hardwired button. Its chart settings are built from
  // the expected flags, with the X column 1 only when a chart shows.
  for (const Expect& e : tables) {
    SCOPED_TRACE(e.name);
    TGridTableChart* t = p.Chart(e.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Identifier(), e.id);
    EXPECT_EQ(t->Caption(), e.caption);
    EXPECT_EQ(t->MinRows(), e.minRows);
    EXPECT_EQ(t->MaxRows(), e.maxRows);
    EXPECT_EQ(t->RowGroup(), 1);
    EXPECT_FALSE(t->HardwiredButton());
    EXPECT_EQ(t->TopLeft(), e.topLeft);
    TChartSettings s;
    s.GetDataFromFile = e.fromFile;
    s.VisibleChart = e.chart;
    s.Xcolumn = e.chart ? 1 : 0;
    s.InvertedYAxis = e.invertedY;
    EXPECT_TRUE(t->ChartSettings() == s);
    // A bare TProjectTables holds no rows. TProgramData later sizes each table to its minimum.
    EXPECT_EQ(t->RowCount(), 0);
  }
  // The two plain grid tables have their own accessors and are not chart tables.
  EXPECT_EQ(p.TblTipMove().Identifier(), 179);
  EXPECT_EQ(p.TblTipMove().Caption(), "Tip Movements");
  EXPECT_EQ(p.TblTipMove().MinRows(), 2);
  EXPECT_EQ(p.TblTipMove().MaxRows(), 100);
  // TblTopload has identifier 10, as tblDataSandAPI does, and this aggregate accepts both.
  EXPECT_EQ(p.TblTopload().Identifier(), 10);
  EXPECT_EQ(p.TblTopload().Caption(), "Pile-Head Loads");
  EXPECT_EQ(p.TblTopload().MinRows(), 1);
  EXPECT_EQ(p.TblTopload().MaxRows(), 50);
  EXPECT_EQ(p.Chart("TblTipMove"), nullptr);  // families never mix
  // Table searches both families, and an unknown name gives nullptr.
  EXPECT_EQ(p.Table("TblTipMove"), &p.TblTipMove());
  EXPECT_EQ(p.Table("nope"), nullptr);
}

TEST(ProjectTables, ColumnsHiddenColumnsAndHelpTexts) {
  TProjectTables p;
  // The soil-type heading is padded with 58 blanks.
  ExpectColumns(p.D2(), {{TColumnType::Enum, {"Soil Type" + QString(58, ' ')}, "", 0, true},
                         Fl({"Bottom of Layer"}, "L"),
                         {TColumnType::Table, {"Layer Data"}, "", 0, true}});
  EXPECT_EQ(p.D2().GetColumn(0)->GetEnumCount(), 6);
  EXPECT_EQ(p.D2().GetColumn(0)->GetEnumStr(2), "Drilled Shaft in Clay (Reese & O'Neill)");
  // Template i is used for soil type i + 1. Types 1 and 3 share the clay table, and types 2 and 4
  // share the sand table.
  auto& layerTemplates = static_cast<TTableColumnChart*>(p.D2().GetColumn(2))->Templates();
  const char* byType[] = {"tblDataClay2", "tblDataSand2", "tblDataClay2", "tblDataSand2",
                          "tblDataClayAPI", "tblDataSandAPI"};
  ASSERT_EQ(layerTemplates.Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(layerTemplates.GetElements(i), p.Chart(byType[i])) << i;
  EXPECT_EQ(static_cast<TTableColumnChart*>(p.TblTZDepth2().GetColumn(1))->Templates().GetElements(0),
            &p.TblTZCurves2());

  ExpectColumns(p.TblTZDepth2(), {Fl({"Depth below ground surface, "}, "L"),
                                  {TColumnType::Table, {"t-z Data  (click each button for data entry)  "}, "", 0, true}});
  ExpectColumns(p.TblTZCurves2(), {Fl({"Load Transfer (t),"}, "F/L^2"), Fl({"Pile Movement (z),"}, "L")});
  ExpectColumns(p.TblQwcurve2(), {Fl({"Total Tip Load (Q),"}, "F"), Fl({"Tip Movement (w),"}, "L")});
  ExpectColumns(p.TblSettlement2(), {Fl({"Depth,"}, "L"), Fl({"Settlement,"}, "L")});
  // Both multipliers default to 1.
  ExpectColumns(p.TblTZFactors2(), {Fl({"Depth"}, "L"), Fl({"t-Multiplier"}, "", 1), Fl({"z-Multiplier"}, "", 1)});
  ExpectColumns(p.TblAE2(), {Fl({"Depth (from pile top)"}, "L"), Fl({"Axial Stiffness  AE,"}, "F")});
  ExpectColumns(p.TblTipMove(), {Fl({"Tip Movement, "}, "L")});
  ExpectColumns(p.TblTopload(), {Fl({"Axial Load at Pile Head"}, "F")});

  const QStringList fr{"Friction ", "Angle (Deg.)"}, bc{"Blow Counts ", "(optional)"};
  // Builds the ten columns shared by all layer tables. Column 4's heading, the Z peak and residual
  // headings, and the residual default differ by table, and column 9 ("Dummy") is always hidden.
  auto layer = [&](QStringList c4, const char* zp, const char* tr, long double trDef,
                   std::vector<int> hidden) {
    std::vector<Col> cols = {Fl({"Effective Unit ", "Weight,"}, "F/L^3"),
                             Fl({"Undrained Shear", "Strength,"}, "F/L^2"),
                             Fl({"e50"}, ""),
                             Fl(fr, ""),
                             Fl(c4, ""),
                             Fl({zp}, "L"),
                             Fl({tr}, "", trDef),
                             Fl({"Ultimate Unit", "Side Friction,"}, "F/L^2"),
                             Fl({"Ultimate Unit", "Tip Resistance,"}, "F/L^2"),
                             Fl({"Dummy"}, "", 0, false)};
    for (int h : hidden) cols[size_t(h)].visible = false;
    return cols;
  };
  // Clay hides columns 3 to 6 and sand hides 1, 2, 5 and 6. The API variants show more of them.
  ExpectColumns(p.tblDataClay2(), layer(fr, "Z peak", "t res", 0.9L, {3, 4, 5, 6}));
  ExpectColumns(p.tblDataSand2(), layer(bc, "Z peak", "t residual", 0.9L, {1, 2, 5, 6}));
  // API clay defaults the residual ratio to 0, and its help text says that zero stands for 0.9.
  ExpectColumns(p.tblDataClayAPI(), layer(bc, "Z peak (*)", "tres/tmax (**)", 0, {3, 4}));
  ExpectColumns(p.tblDataSandAPI(), layer(bc, "Z peak (*)", "t residual", 0.9L, {1, 2, 6}));

  // The help texts separate their lines with "\r".
  const QString layerHelp =
      "Enter data for the top and the bottom of each layer. \rLinear interpretation will be used "
      "for any depth between the top and the bottom.";
  EXPECT_EQ(p.tblDataClay2().Comments(), layerHelp);
  EXPECT_EQ(p.tblDataSand2().Comments(), layerHelp);
  EXPECT_EQ(p.tblDataClayAPI().Comments(),
            layerHelp + "\r(*) Enter zero to use Default (Z peak = 0.01 D)\r(**) Enter zero to use "
                        "Default (tres/tmax = 0.9)");
  EXPECT_EQ(p.tblDataSandAPI().Comments(), layerHelp + "\r(*) Enter zero to use Default (Z peak = 0.01 D)");
  EXPECT_EQ(p.TblTopload().Comments(),
            "Enter a positive number for Compression Load \rEnter a negative number for Uplift Load \r");
  EXPECT_EQ(p.TblTipMove().Comments(), "Values should be entered in increasing\rorder of magnitude\r");
  EXPECT_EQ(p.D2().Comments(), "");
}

TEST(ProjectTables, NewLayersAndChangedSoilTypes) {
  TProjectTables p;
  auto& d2 = p.D2();
  // Growing D2 to its single minimum row sets soil type 1 and creates a two-row clay layer with ID
  // 1.
  d2.SetRowCount(d2.MinRows());
  ASSERT_EQ(d2.RowCount(), 1);
  EXPECT_EQ(d2.GetIntValue(0, 0), 1);
  TGridTableChart* layer = d2.GetDataValue(2, 0);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->Caption(), "Clay Layer Data");
  EXPECT_EQ(layer->RowCount(), 2);
  EXPECT_EQ(layer->ID(), 1);
  QStringList visible;
  // Heading lines are joined with a blank. The first line already ends in one, so "Effective Unit
  // Weight," has two.
  for (int v = 0; v < layer->VisibleColCount(); ++v) visible << layer->VisibleColumn(v)->Heading().join(' ');
  EXPECT_EQ(visible, (QStringList{"Effective Unit  Weight,", "Undrained Shear Strength,", "e50",
                                  "Ultimate Unit Side Friction,", "Ultimate Unit Tip Resistance,"}));
  // New layer rows take the t res default of 0.9 in both rows.
  EXPECT_EQ(layer->GetFloatValue(6, 0), 0.9L);
  EXPECT_EQ(layer->GetFloatValue(6, 1), 0.9L);

  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 10; ++c) layer->SetFloatValue(c, r, 10 * r + c + 1);
  d2.SetIntValue(0, 0, 5);  // API clay: every shared float column keeps its value
  // Changing the type swaps in a new table built from the API clay template. Values are copied by
  // column index, including columns the new type hides.
  TGridTableChart* api = d2.GetDataValue(2, 0);
  ASSERT_NE(api, layer);
  EXPECT_EQ(api->Caption(), "Clay Layer Data");
  EXPECT_TRUE(api->GetColumn(5)->Visible());
  EXPECT_TRUE(api->GetColumn(6)->Visible());
  EXPECT_FALSE(api->GetColumn(3)->Visible());
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 10; ++c) EXPECT_EQ(api->GetFloatValue(c, r), 10 * r + c + 1) << r << "," << c;
  EXPECT_EQ(p.tblDataClayAPI().RowCount(), 0);  // templates stay untouched

  // Units: the settlement heading shows the project's unit.
  EXPECT_EQ(p.TblSettlement2().GetColumn(1)->GetDisplayHeadings(0), "Settlement, (in)  ");
  // Switching the aggregate also switches the nested layer and converts its lengths: Z peak 6
  // becomes 6 / 39.37007874.
  p.SetUnits(kUnitsSI);
  EXPECT_EQ(p.TblSettlement2().GetColumn(1)->GetDisplayHeadings(0), "Settlement, (m)  ");
  EXPECT_EQ(api->Units(), kUnitsSI);
  EXPECT_NEAR(double(api->GetFloatValue(5, 0)), 6 / 39.37007874, 1e-15);  // Z peak, L

  // Changed flags of nested tables reach the aggregate.
  EXPECT_FALSE(p.AnyChanged());
  // A changed flag set on a nested layer is reported by AnyChanged and cleared by ResetChanged.
  api->SetChanged(true);
  EXPECT_TRUE(p.AnyChanged());
  p.ResetChanged();
  EXPECT_FALSE(p.AnyChanged());

  // A soil type without template fails and keeps the layer as it was.
  EXPECT_THROW(d2.SetIntValue(0, 0, 7), EListError);
  EXPECT_EQ(d2.GetIntValue(0, 0), 5);
  EXPECT_EQ(d2.GetDataValue(2, 0), api);
}

TEST(ProjectTables, DeclarationsRoundTripAndTwoProjectsStayApart) {
  TProjectTables a;
  const QByteArray first = a.WriteDeclarations();
  // Builds a second aggregate from the first one's written declarations. Writing them again must
  // give the same bytes.
  TProjectTables b(first);
  EXPECT_EQ(b.WriteDeclarations(), first);
  EXPECT_EQ(b.tblDataClay2().Comments(), a.tblDataClay2().Comments());

  // Each aggregate has its own registries: identifiers and template references do not cross.
  b.SetUnits(kUnitsSI);
  a.D2().SetRowCount(1);
  b.D2().SetRowCount(1);
  // Each aggregate numbers its own tables, so both clay tables get identifier 1.
  EXPECT_EQ(a.tblDataClay2().Identifier(), 1);
  EXPECT_EQ(b.tblDataClay2().Identifier(), 1);
  EXPECT_EQ(a.D2().GetDataValue(2, 0)->Units(), kUnitsEnglish);
  EXPECT_EQ(b.D2().GetDataValue(2, 0)->Units(), kUnitsSI);
  // The nested layer is registered with its own aggregate's chart registry.
  EXPECT_EQ(&a.D2().GetDataValue(2, 0)->TableRegistry(), &a.ChartRegistry());
}

TEST(ProjectTables, BrokenDeclarationsGiveAClearError) {
  const QByteArray good = TProjectTables::DeclarationResource();
  // Each case changes one piece of the declaration text and gives the prefix the error message
  // must start with.
  struct Case {
    QByteArray data;
    const char* start;
  } cases[] = {
      {QByteArray(good).replace("S \"MaxRows\"\nI 30", "S \"MaxRows\"\nS \"30\""),
       "Error in the declaration of table D2: Line "},
      {QByteArray(good).replace("S \"TblAE2\"", "S \"D2\""),
       "Error in the declaration of table D2: duplicate or empty table name"},
      {QByteArray(good).replace("S \"TGridTable\"\nS \"TblTopload\"", "S \"TGrid\"\nS \"TblTopload\""),
       "Error in the declaration of table TblTopload: unknown table class"},
      {QByteArray(good).replace("S \"TblTopload\"", "S \"Other\""), "The table TblTopload is not declared"},
      {QByteArray(good).replace("S \"Identifier\"\nI 8\n", "S \"Identifier\"\nI 3\n"),
       "Error in the declaration of table TblTZDepth2: identifier 3 is declared twice"},
      {QByteArray(good).replace("S \"TblAE2\"\nL\nS \"Identifier\"", "S \"TblAE2\"\nL\nS \"Ident\""),
       "Error in the declaration of table TblAE2: Line "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // Ensures the replacement matched, so no case silently tests the good text.
    ASSERT_NE(c.data, good);
    try {
      TProjectTables p(c.data);
      ADD_FAILURE() << "accepted";
    } catch (const ETableDeclarationError& e) {
      // rfind from position 0 returns 0 only when the message starts with the expected prefix.
      EXPECT_EQ(std::string(e.what()).rfind(c.start, 0), 0u) << e.what();
    }
  }
}
