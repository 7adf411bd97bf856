// The typed-value stream and the `Col` property: round trips, earlier layouts, error messages.
#include "TableTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vx::tables;

namespace {

// A table with one column of every type and non-default settings everywhere.
template <class F>
void FillAllTypes(TGridTableT<F>& t) {
  // Column order matters to the tests below: 0 enum, 1 int, 2 float, 3 hidden float, 4 table, 5
  // string. Class numbers 0 to 4 follow the same type order.
  auto* e = t.template Add<TEnumColumnT<F>>();
  e->SetHeading({"Kind  ", "line 2"});
  // A quote, a backslash and a tab exercise the writer's string escaping.
  e->SetNames({"first \"quoted\"", "second\\path", "tab\there"});
  auto* i = t.template Add<TIntColumnT<F>>();
  i->SetHeading({"Count"});
  i->SetDefault(-7);
  i->SetMinimum(-100);
  i->SetMaximum(2147483647);
  i->SetSameGroup(true);
  auto* f = t.template Add<TFloatColumnT<F>>();
  f->SetHeading({"Top"});
  f->SetTopDepth(true);
  f->SetUnitsString("L");
  f->SetDefault(0.1L);  // not exactly representable: the stream must keep all 64 bits
  auto* f2 = t.template Add<TFloatColumnT<F>>();
  f2->SetHeading({"Weight,"});
  f2->SetUnitsString("F/L^3");
  f2->SetDefault(-1e300L);
  f2->SetVisible(false);
  auto* tc = t.template Add<TTableColumnT<F>>();
  tc->SetHeading({"Data"});
  // Three templates start out, one per enum name. After the delete and the append there are again
  // three, with -1 first and 77 last, which the round-trip test checks.
  tc->Templates().SetTableIndex(0, -1);
  tc->Templates().Delete(2);
  tc->Templates().AddByIdent(77);  // reference to an identifier no table holds (kept as written)
  auto* s = t.template Add<TStringColumnT<F>>();
  s->SetHeading({"Note", "\xC3\xA4 umlaut"});
  s->SetDefault("n/a");
  s->SetMinWidth(1.25L);
}

// Returns only the bytes of the Col property, the unit the round-trip and layout tests compare.
template <class F>
QByteArray WriteCol(const TGridTableT<F>& t) {
  TTypedWriter w;
  t.WriteCol(w);
  return w.Data();
}

}  // namespace

TEST(TypedStream, ValuesRoundTripExactly) {
  TTypedWriter w;
  // Each Write has a matching Read in the same order, and the list begin/end calls must pair up.
  // The floats include the smallest negative denormal, the largest finite value and infinity, and
  // exact equality proves no bits are lost.
  w.WriteListBegin();
  w.WriteInteger(std::numeric_limits<int>::min());
  w.WriteInteger(2147483647);
  w.WriteBoolean(true);
  w.WriteBoolean(false);
  w.WriteString(QString::fromUtf8("a \"b\" \\ \r\n\t \x01 \xC3\xA9"));
  w.WriteFloat(0.1L);
  w.WriteFloat(-std::numeric_limits<long double>::denorm_min());
  w.WriteFloat(std::numeric_limits<long double>::max());
  w.WriteFloat(std::numeric_limits<long double>::infinity());
  w.WriteListEnd();

  TTypedReader r(w.Data());
  EXPECT_EQ(r.NextValue(), TValueKind::List);
  r.ReadListBegin();
  EXPECT_EQ(r.ReadInteger(), std::numeric_limits<int>::min());
  EXPECT_EQ(r.ReadInteger(), 2147483647);
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_EQ(r.ReadString(), QString::fromUtf8("a \"b\" \\ \r\n\t \x01 \xC3\xA9"));
  EXPECT_EQ(r.ReadFloat(), 0.1L);
  EXPECT_EQ(r.ReadFloat(), -std::numeric_limits<long double>::denorm_min());
  EXPECT_EQ(r.ReadFloat(), std::numeric_limits<long double>::max());
  // Infinity is only checked with isinf, since its text form need not round-trip to an equal bit
  // pattern.
  EXPECT_TRUE(std::isinf(r.ReadFloat()));
  EXPECT_TRUE(r.EndOfList());
  r.ReadListEnd();
  EXPECT_TRUE(r.AtEnd());
}

TEST(TypedStream, ReaderAcceptsCrLfAndCommentsAndNamesTheLineOfAnError) {
  TTypedReader r("# comment\r\n\r\nI 5\r\nS \"x\"\r\n");
  EXPECT_EQ(r.ReadInteger(), 5);
  EXPECT_EQ(Message([&] { r.ReadInteger(); }), "Line 4: integer expected but string found");

  struct Case {
    const char* data;
    const char* message;
  } cases[] = {
      {"I 12x\n", "Line 1: invalid integer \"12x\""},
      {"I 2147483648\n", "Line 1: invalid integer \"2147483648\""},
      {"B 2\n", "Line 1: invalid Boolean \"2\""},
      {"Q 1\n", "Line 1: unknown value \"Q 1\""},
      {"", "Line 0: integer expected but end of data found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    TTypedReader rr(c.data);
    EXPECT_EQ(Message([&] { rr.ReadInteger(); }).substr(0, std::string(c.message).size()),
              c.message);
  }
  TTypedReader str("S \"open\nS \"a\\q\"\n");
  EXPECT_EQ(Message([&] { str.ReadString(); }), "Line 1: invalid string \"open");
  EXPECT_EQ(Message([&] { str.ReadString(); }), "Line 2: invalid string \"a\\q\"");
  TTypedReader f("X 1.5\n");  // hand-written decimal floats are read as well
  EXPECT_EQ(f.ReadFloat(), 1.5L);
  TTypedReader bad("X abc\n");
  EXPECT_EQ(Message([&] { bad.ReadFloat(); }), "Line 1: invalid float \"abc\"");
}

// Runs each typed test once per family. Each test gets a fresh registry, which the tables are
// built with.
template <class F>
class ColStream : public ::testing::Test {
 protected:
  TTableRegistry<F> registry;
};
using Families = ::testing::Types<TPlainFamily, TChartFamily>;
TYPED_TEST_SUITE(ColStream, Families);

// Writing, reading into a fresh table and writing again must give identical bytes. The chart
// family also streams chart visibility, the rows option and four axis column indexes.
TYPED_TEST(ColStream, WriteReadWriteGivesTheSameBytes) {
  using Table = TGridTableT<TypeParam>;
  Table a(nullptr, &this->registry);
  FillAllTypes(a);
  if constexpr (TypeParam::kChart) {
    a.SetVisibleChart(true);
    a.SetRowsOption(true);
    a.SetXcolumn(2);
    a.SetYcolumn(3);
    a.SetX2column(4);
    a.SetY2column(5);
  }
  const QByteArray first = WriteCol(a);

  Table b(nullptr, &this->registry);
  TTypedReader r(first);
  int major = 0;
  b.OnMajorChange = [&] { ++major; };
  b.ReadCol(r);
  EXPECT_TRUE(r.AtEnd());
  // ReadCol reports the new layout through one OnMajorChange call for the whole stream, not one
  // per column.
  EXPECT_EQ(major, 1);
  EXPECT_EQ(WriteCol(b), first);

  // The definitions arrived, not just the bytes.
  ASSERT_EQ(b.ColCount(), 6);
  auto* f = static_cast<TFloatColumnT<TypeParam>*>(b.GetColumn(2));
  EXPECT_EQ(f->Default(), 0.1L);
  EXPECT_TRUE(f->TopDepth());
  EXPECT_FALSE(b.GetColumn(3)->Visible());
  EXPECT_TRUE(b.GetColumn(1)->SameGroup());
  EXPECT_EQ(b.GetColumn(0)->GetEnumStr(0), "first \"quoted\"");
  auto* tc = static_cast<TTableColumnT<TypeParam>*>(b.GetColumn(4));
  ASSERT_EQ(tc->Templates().Count(), 3);  // one per choice of column 0
  EXPECT_EQ(tc->Templates().IdentifierOf(0), -1);
  EXPECT_EQ(tc->Templates().IdentifierOf(2), 77);
  if constexpr (TypeParam::kChart) {
    EXPECT_TRUE(b.VisibleChart());
    EXPECT_TRUE(b.RowsOption());
    EXPECT_EQ(b.Y2column(), 5);
  }
}

TYPED_TEST(ColStream, ErrorsNameTheirPlace) {
  using Table = TGridTableT<TypeParam>;
  Table t(nullptr, &this->registry);
  // A heading list followed by two Booleans, the common start of every column's data.
  const QByteArray heading = "L\nS \"h\"\nE\nB 1\nB 0\n";
  struct Case {
    QByteArray data;
    std::string message;
  } cases[] = {
      {"", "Error reading column count"},
      {"S \"3\"\n", "Error reading column count"},
      {"I -1\n", "Error reading column count"},
      {"I 1\nI 9\n", "Error Column Class not defined"},
      {"I 2\nI 1\n" + heading + "I 0\nI 0\nI 0\nI 0\n",
       "Error occured when creating column 1: Line 11: list start expected but end of data found"},
      {"I 1\nI 2\n" + heading + "B 0\nS \"FLOATCOLUMN2\"\nS \"L\"\nS \"x\"\n",
       "Error occured when creating column 0: Line 11: float expected but string found"},
      {"I 1\nI 4\n" + heading + "S \"d\"\n",
       "Error occured when creating column 0: Line 8: float expected but end of data found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.toStdString());
    TTypedReader r(c.data);
    EXPECT_EQ(Message([&] { t.ReadCol(r); }), c.message);
  }
  if constexpr (TypeParam::kChart) {
    // After the columns, the chart family reads graphic parameters: two Booleans, then four
    // integers. Here the integers stop after one, so the read fails.
    TTypedReader r("I 0\nB 1\nB 0\nI 1\n");
    EXPECT_EQ(Message([&] { t.ReadCol(r); }), "Error reading graphic parameters");
  } else {
    TTypedReader r("I 0\n");  // the plain family has no graphic parameters
    EXPECT_EQ(Message([&] { t.ReadCol(r); }), "<no error>");
  }
}

TYPED_TEST(ColStream, EarlierFloatLayoutHasTheUnitCodeAndNoDefault) {
  using Table = TGridTableT<TypeParam>;
  Table t(nullptr, &this->registry);
  // In the earlier float layout, a unit string follows the Boolean directly, with no
  // "FLOATCOLUMN2" marker and no default. The default then stays 0.
  QByteArray data = "I 1\nI 2\nL\nS \"Depth,\"\nE\nB 1\nB 0\nB 0\nS \"F/L^2\"\n";
  if (TypeParam::kChart) data += "B 0\nB 0\nI 0\nI 0\nI 0\nI 0\n";
  TTypedReader r(data);
  t.ReadCol(r);
  EXPECT_TRUE(r.AtEnd());
  auto* f = static_cast<TFloatColumnT<TypeParam>*>(t.GetColumn(0));
  EXPECT_EQ(f->UnitsString(), "F/L^2");
  EXPECT_EQ(f->Default(), 0.0L);
  // Written again in the current layout.
  EXPECT_TRUE(WriteCol(t).contains("S \"FLOATCOLUMN2\"\nS \"F/L^2\"\nX 0x0p+0\n"));
}

TYPED_TEST(ColStream, EarlierTableColumnLayoutMakesOneTemplatePerChoice) {
  using Table = TGridTableT<TypeParam>;
  // Column 0 is an enum with three names, so the table column that follows needs one template per
  // choice.
  const QByteArray choice = "I 0\nL\nS \"Type\"\nE\nB 1\nB 0\nL\nS \"a\"\nS \"b\"\nS \"c\"\nE\n";
  const QByteArray tail = TypeParam::kChart ? "B 0\nB 0\nI 0\nI 0\nI 0\nI 0\n" : "";
  for (bool hardwired : {false, true}) {
    SCOPED_TRACE(hardwired);
    Table t(nullptr, &this->registry);
    t.SetHardwiredButton(hardwired);
    // The earlier layout wrote some other text (or none) and one registry position.
    TTypedReader r("I 2\n" + choice + "I 3\nL\nS \"Data\"\nE\nB 1\nB 0\nS \"FLEXCOLUMN\"\nI 5\n" + tail);
    t.ReadCol(r);
    auto& list = static_cast<TTableColumnT<TypeParam>*>(t.GetColumn(1))->Templates();
    ASSERT_EQ(list.Count(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(list.Item(i).ByIdentifier, !hardwired);
      EXPECT_EQ(list.Item(i).value, hardwired ? 5 : i + 1);
    }
  }
  // Without a choice column the position is used once.
  Table t(nullptr, &this->registry);
  // With no text before the integer, the layout still reads. With no enum column, position 4 gives
  // a single entry.
  TTypedReader r("I 1\nI 3\nL\nE\nB 1\nB 0\nI 4\n" + tail);
  t.ReadCol(r);
  auto& list = static_cast<TTableColumnT<TypeParam>*>(t.GetColumn(0))->Templates();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_FALSE(list.Item(0).ByIdentifier);
  EXPECT_EQ(list.Item(0).value, 4);
}

TEST(ColumnTypeRegistry, FamiliesRegisterFiveClassesEach) {
  // Each family's shared registry holds classes 0 to 4, and Create(5) returns nullptr instead of
  // throwing.
  auto& plain = TColumnTypeRegistry<TPlainFamily>::Instance();
  auto& chart = TColumnTypeRegistry<TChartFamily>::Instance();
  EXPECT_EQ(plain.Count(), 5);
  EXPECT_EQ(chart.Count(), 5);
  EXPECT_EQ(plain.Create(3)->ClassName(), "TTableColumn");
  EXPECT_EQ(chart.Create(3)->ClassName(), "TTableColumnChart");
  EXPECT_EQ(chart.Create(0)->ClassName(), "TEnumColumnChart");
  EXPECT_EQ(plain.Create(5), nullptr);

  // A separately built registry starts empty. CheckEmpty throws while the standard classes are
  // registered and passes after they are removed.
  TColumnTypeRegistry<TPlainFamily> own;
  own.RegisterStandard();
  EXPECT_EQ(Message([&] { own.CheckEmpty(); }), "Column Type list not empty");
  own.UnregisterStandard();
  EXPECT_EQ(Message([&] { own.CheckEmpty(); }), "<no error>");
}
