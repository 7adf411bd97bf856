// Cell entries per column type: parsing, validation messages, text forms, units.
#include "entry/Misc.h"
#include "tables/Table.h"
#include "tables/TableChart.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vx::tables;
using vx::entry::DecimalSeparatorScope;

namespace {

// Only the editor's presence matters here. Setting it as the table's form makes the int column
// check entries strictly, as the editorOpen cases show.
struct FakeEditor : TTableEditor {
  bool IsModal() const override { return false; }
  bool IsFormVisible() const override { return true; }
  void CloseEditor() override {}
  void BringToFront() override {}
  void SetWindowCaption(const QString& c) override { caption = c; }
  int FormWidth() const override { return 0; }
  int FormHeight() const override { return 0; }
  void HelpPictureChanged() override {}
  void TableDestroyed() override {}
  QString caption;
};

// Columns 0 to 3 are enum, int (limits -5 to 10), float and string. There is a single row, so
// every case edits cell (col, 0).
class Parsing : public ::testing::Test {
 protected:
  Parsing() : t(nullptr, &registry) {
    t.Add<TEnumColumnChart>()->SetNames({"a", "b", "c"});
    auto* i = t.Add<TIntColumnChart>();
    i->SetMinimum(-5);
    i->SetMaximum(10);
    t.Add<TFloatColumnChart>();
    t.Add<TStringColumnChart>();
    t.SetRowCount(1);
  }
  TTableRegistryChart registry;
  TGridTableChart t;
};

}  // namespace

TEST_F(Parsing, EntriesPerColumnType) {
  enum { kEnum, kInt, kFloat, kString };
  struct Case {
    int col;
    const char* text;
    char sep;
    bool editorOpen;
    const char* shown;  // text form after the entry, or nullptr when rejected
    const char* message;
  } cases[] = {
      {kFloat, "2*12+6", '.', false, "30", nullptr},
      {kFloat, "1/3", '.', false, "0.33333333", nullptr},
      {kFloat, "1,5", ',', false, "1,5", nullptr},
      {kFloat, "1.5", ',', false, nullptr, "1.5 is not a valid number."},
      {kFloat, "abc", '.', false, nullptr, "abc is not a valid number."},
      {kFloat, "0.00001", '.', false, "1E-5", nullptr},
      {kFloat, "123456789", '.', false, "1.2345679E8", nullptr},
      {kFloat, "", '.', false, nullptr, "Entry could not be evaluated:\rentry cannot be blank"},
      {kFloat, "(1+2", '.', false, nullptr, "(1+2 is not a valid number."},
      {kFloat, "1+2)", '.', false, nullptr, "Entry could not be evaluated:\r() (parentheses) do not match"},
      {kFloat, "2+", '.', false, nullptr, "Entry could not be evaluated:\rinvalid expression"},
      {kEnum, "2", '.', false, "2", nullptr},
      {kEnum, "2.5", '.', false, nullptr, "Value must be an integer."},
      {kEnum, "1e10", '.', false, nullptr, "Value must be an integer."},
      {kEnum, "-4", '.', false, "-4", nullptr},  // any integer can be stored
      {kInt, "7.4", '.', false, "7", nullptr},     // no editor: nearest integer, no limits
      {kInt, "99", '.', false, "99", nullptr},
      {kInt, "1e12", '.', false, nullptr, "Entry must be between -2147483648 and 2147483647."},
      {kInt, "7.4", '.', true, nullptr, "Entry must be an integer."},
      {kInt, "99", '.', true, nullptr, "Entry must be between -5 and 10."},
      {kInt, "3+1e-12", '.', true, "3", nullptr},
      {kInt, "x", '.', true, nullptr, "x is not a valid number."},
      {kString, "any text, 1.5", '.', false, "any text, 1.5", nullptr},
  };
  FakeEditor editor;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in column " + std::to_string(c.col));
    DecimalSeparatorScope sep(c.sep);
    t.SetForm(c.editorOpen ? &editor : nullptr);
    // A known previous value that a rejected entry must keep.
    if (c.col == kFloat) t.SetFloatValue(kFloat, 0, 42);
    if (c.col == kEnum || c.col == kInt) t.SetIntValue(c.col, 0, 3);
    if (c.col == kString) t.SetStringValue(kString, 0, "old");
    const QString before = t.GetStringValue(c.col, 0);
    if (c.shown) {
      EXPECT_NO_THROW(t.SetStringValue(c.col, 0, QString::fromUtf8(c.text)));
      EXPECT_EQ(t.GetStringValue(c.col, 0).toStdString(), c.shown);
    } else {
      try {
        t.SetStringValue(c.col, 0, QString::fromUtf8(c.text));
        ADD_FAILURE() << "accepted";
      } catch (const vx::entry::EAssignError& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
      EXPECT_EQ(t.GetStringValue(c.col, 0), before);
    }
  }
  // The editor is local, while the table is a fixture member, so the form is cleared before the
  // editor goes away.
  t.SetForm(nullptr);
}

TEST_F(Parsing, WrongTypedAccessAndIndexErrors) {
  // Typed accessors throw EInvalidCast when the column type does not match: float access on the
  // enum column, int or data access on the float column.
  EXPECT_THROW(t.GetFloatValue(0, 0), EInvalidCast);
  EXPECT_THROW(t.SetIntValue(2, 0, 1), EInvalidCast);
  EXPECT_THROW(t.GetDataValue(2, 0), EInvalidCast);
  try {
    t.GetIntValue(3, 0);
  } catch (const EInvalidCast& e) {
    EXPECT_STREQ(e.what(), "Data of wrong type");
  }
  // Row 1 and column 4 do not exist and raise EListError. CellExists reports the same cases with
  // false instead of throwing.
  EXPECT_THROW(t.GetFloatValue(2, 1), EListError);
  EXPECT_THROW(t.GetColumn(4), EListError);
  // GetStringValue works on any column type; the float cell's 0 shows as "0".
  EXPECT_EQ(t.GetStringValue(2, 0), "0");
  EXPECT_FALSE(t.CellExists(2, 1));
  EXPECT_TRUE(t.CellExists(3, 0));
}

TEST(Units, FactorsAndDisplayNames) {
  EXPECT_DOUBLE_EQ(double(UnitFactor("F", TUnitVariants::Chart)), 224.8089237);
  // Factors combine per term: "F/L^2" is the force factor divided by the square of the length
  // factor. A digit after a letter selects a variant.
  EXPECT_DOUBLE_EQ(double(UnitFactor("F/L^2", TUnitVariants::Chart)),
                   224.8089237 / (39.37007874 * 39.37007874));
  EXPECT_DOUBLE_EQ(double(UnitFactor("F1/L2^3", TUnitVariants::Chart)),
                   0.2248089237 / std::pow(3.280839895, 3));
  // An empty code is dimensionless, with factor 1.
  EXPECT_DOUBLE_EQ(double(UnitFactor("", TUnitVariants::Chart)), 1.0);
  // Variants a family does not know count as 0.
  EXPECT_DOUBLE_EQ(double(UnitFactor("F4", TUnitVariants::Chart)), 224.8089237);
  EXPECT_DOUBLE_EQ(double(UnitFactor("F4", TUnitVariants::Plain)), 5.7101483);
  // In the plain family, F4 has its own factor, while L3 has factor 1.
  EXPECT_DOUBLE_EQ(double(UnitFactor("L3", TUnitVariants::Plain)), 1.0);
  // A force term, one separating character, a length term.
  EXPECT_DOUBLE_EQ(double(UnitFactor("F*L", TUnitVariants::Chart)), 224.8089237 * 39.37007874);

  struct Case {
    const char* code;
    int units;
    TUnitVariants family;
    const char* shown;
  } cases[] = {
      {"F/L^3", 1, TUnitVariants::Chart, "lbs/in^3"}, {"F/L^3", 2, TUnitVariants::Chart, "kN/m^3"},
      {"F1/L2^2", 1, TUnitVariants::Chart, "kips/ft^2"}, {"F2", 1, TUnitVariants::Chart, "tons"},
      {"L1", 2, TUnitVariants::Chart, "mm"}, {"F6/L3", 2, TUnitVariants::Plain, "Mg/rad"},
      {"F4", 1, TUnitVariants::Plain, "lb-sec2/in"},
  };
  // The same code shows different text for unit systems 1 and 2, and a variant can name a
  // different unit.
  for (const Case& c : cases) EXPECT_EQ(UnitDisplay(c.code, c.units, c.family), c.shown) << c.code;
}

TEST(Units, TableConversionRoundTripAndHeadings) {
  TTableRegistryChart registry;
  TGridTableChart t(nullptr, &registry);
  const char* codes[] = {"F/L^2", "L", "", "F/L^3"};
  for (const char* code : codes) {
    auto* f = t.Add<TFloatColumnChart>();
    f->SetUnitsString(code);
    f->SetHeading({"Line 1", "Settlement,"});
  }
  t.SetRowCount(3);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) t.SetFloatValue(c, r, 1.2345L * (c + 1) + r);

  // A column with units gets " (in)" plus two blanks appended to heading row 1 only. The
  // dimensionless column's heading stays unchanged.
  EXPECT_EQ(t.GetColumn(1)->GetDisplayHeadings(1), "Settlement, (in)  ");
  EXPECT_EQ(t.GetColumn(1)->GetDisplayHeadings(0), "Line 1");
  EXPECT_EQ(t.GetColumn(2)->GetDisplayHeadings(1), "Settlement,");

  int cells = 0, major = 0;
  t.OnCellChange = [&](int, int) { ++cells; };
  t.OnMajorChange = [&] { ++major; };
  // Switching systems divides each value by its column's factor, as the expected value below
  // shows. It fires one OnMajorChange and one OnCellChange for each of the 12 cells, including the
  // dimensionless ones.
  t.SetUnits(kUnitsSI);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(cells, 12);  // every cell notified
  EXPECT_EQ(t.GetColumn(1)->GetDisplayHeadings(1), "Settlement, (m)  ");
  EXPECT_NEAR(double(t.GetFloatValue(0, 0)), 1.2345 / (224.8089237 / (39.37007874 * 39.37007874)),
              1e-12);
  EXPECT_EQ(t.GetFloatValue(2, 1), 1.2345L * 3 + 1);  // dimensionless: unchanged
  t.SetUnits(kUnitsSI);                               // same system: nothing happens
  EXPECT_EQ(major, 1);
  // Converting back must restore each value to within a relative 1e-15.
  t.SetUnits(kUnitsEnglish);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) {
      const long double expect = 1.2345L * (c + 1) + r;
      EXPECT_NEAR(double(t.GetFloatValue(c, r)), double(expect), 1e-15 * double(expect));
    }
}
