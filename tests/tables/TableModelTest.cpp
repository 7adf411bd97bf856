// Rows, row groups, SameGroup, TopDepth, nested tables, registries, change flags and
// notifications of the grid table model.
#include "TableTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vx::tables;

namespace {

// Records every notification of a table.
struct Recorder {
  template <class F>
  explicit Recorder(TGridTableT<F>& t) {
    t.OnMajorChange = [this] { ++major; };
    t.OnCellChange = [this](int c, int r) { cells.emplace_back(c, r); };
  }
  int major = 0;
  std::vector<std::pair<int, int>> cells;
};

}  // namespace

TEST(Rows, RowCountIgnoresLimitsAndFiresNothing) {
  TTableRegistryPlain registry;
  TGridTable t(nullptr, &registry);
  t.Add<TFloatColumn>()->SetDefault(2.5L);
  t.Add<TStringColumn>()->SetDefault("x");
  t.SetMaxRows(50);
  Recorder rec(t);
  t.SetRowCount(-5);
  EXPECT_EQ(t.RowCount(), 0);
  t.SetRowCount(1000);
  EXPECT_EQ(t.RowCount(), 1000);
  EXPECT_EQ(t.GetColumn(0)->Count(), 1000);
  EXPECT_EQ(t.GetFloatValue(0, 999), 2.5L);
  EXPECT_EQ(t.GetStringValue(1, 999), "x");
  EXPECT_EQ(rec.major, 0);
  EXPECT_TRUE(rec.cells.empty());

  EXPECT_EQ(Message([&] { t.SetMinRows(0); }), "Value must be greater than 0");
  EXPECT_EQ(t.MinRows(), 1);
  t.SetLoading(true);
  t.SetMinRows(-3);
  EXPECT_EQ(t.MinRows(), 1);
}

TEST(Rows, GroupsAndSameGroup) {
  TTableRegistryPlain registry;
  TGridTable t(nullptr, &registry);
  auto* f = t.Add<TFloatColumn>();
  auto* i = t.Add<TIntColumn>();
  i->SetSameGroup(true);
  t.SetRowGroup(0);
  EXPECT_EQ(t.RowGroup(), 1);
  t.SetRowGroup(2);
  EXPECT_EQ(f->RowGroup(), 2);
  t.SetRowCount(3);  // not a multiple of the group: still exactly 3 rows
  EXPECT_EQ(f->Count(), 3);
  t.SetRowCount(4);
  for (int r = 0; r < 4; ++r) t.SetFloatValue(0, r, r);

  Recorder rec(t);
  t.SetIntValue(1, 3, 9);  // group of rows 2 and 3
  EXPECT_EQ(t.GetIntValue(1, 2), 9);
  EXPECT_EQ(t.GetIntValue(1, 1), 0);
  EXPECT_EQ(rec.cells, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}}));
  t.SetFloatValue(0, 1, 7);  // no SameGroup: one row only
  EXPECT_EQ(t.GetFloatValue(0, 0), 0);

  t.InsertRowGroup(3);  // inserts two rows at 2
  EXPECT_EQ(t.RowCount(), 6);
  EXPECT_EQ(t.GetFloatValue(0, 2), 0);
  EXPECT_EQ(t.GetFloatValue(0, 4), 2);
  EXPECT_EQ(t.GetIntValue(1, 4), 9);
  t.DeleteRowGroup(1);  // deletes rows 0 and 1
  EXPECT_EQ(t.RowCount(), 4);
  EXPECT_EQ(t.GetFloatValue(0, 2), 2);
  t.AddRowGroup();
  EXPECT_EQ(t.RowCount(), 6);
  EXPECT_EQ(i->Count(), 6);
  EXPECT_EQ(rec.major, 3);
  EXPECT_THROW(t.DeleteRowGroup(6), EListError);
  EXPECT_THROW(t.InsertRowGroup(-1), EListError);
}

TEST(Rows, CellHandlesFollowTheirRow) {
  TTableRegistryPlain registry;
  TGridTable t(nullptr, &registry);
  t.Add<TFloatColumn>();
  t.SetRowCount(3);
  t.SetFloatValue(0, 2, 5);
  TData* handle = t.GetData(0, 2);
  t.InsertRowGroup(0);
  t.DeleteRowGroup(1);
  t.InsertRowGroup(0);
  EXPECT_EQ(handle->Row(), 3);
  EXPECT_EQ(handle->Float(), 5);
  handle->SetValue("2*3");
  EXPECT_EQ(t.GetFloatValue(0, 3), 6);
  EXPECT_THROW(handle->Int(), EInvalidCast);
}

TEST(Rows, TopDepthKeepsLayersContiguous) {
  TTableRegistryChart registry;
  TGridTableChart t(nullptr, &registry);
  auto* top = t.Add<TFloatColumnChart>();
  top->SetTopDepth(true);
  top->SetDefault(-1);
  t.Add<TFloatColumnChart>()->SetDefault(-2);
  t.SetRowCount(3);
  Recorder rec(t);
  t.SetFloatValue(1, 0, 10);  // bottom of row 0 -> top of row 1
  EXPECT_EQ(t.GetFloatValue(0, 1), 10);
  t.SetFloatValue(1, 1, 20);
  t.SetFloatValue(0, 2, 25);  // top of row 2 -> bottom of row 1
  EXPECT_EQ(t.GetFloatValue(1, 1), 25);
  t.SetFloatValue(1, 2, 30);
  EXPECT_EQ(rec.cells, (std::vector<std::pair<int, int>>{
                           {1, 0}, {0, 1}, {1, 1}, {0, 2}, {0, 2}, {1, 1}, {1, 2}}));

  t.InsertRowGroup(1);  // new row 1: top from row 0's bottom, bottom from the next row's top
  EXPECT_EQ(t.GetFloatValue(0, 1), 10);
  EXPECT_EQ(t.GetFloatValue(1, 1), 10);
  t.AddRowGroup();  // new last row: top from the bottom above, bottom default
  EXPECT_EQ(t.GetFloatValue(0, 4), 30);
  EXPECT_EQ(t.GetFloatValue(1, 4), -2);
  t.InsertRowGroup(0);  // new first row: top default, bottom from the next top
  EXPECT_EQ(t.GetFloatValue(0, 0), -1);
  EXPECT_EQ(t.GetFloatValue(1, 0), t.GetFloatValue(0, 1));

  // Rows (top, bottom) now: (-1,-1) (-1,10) (10,10) (10,25) (25,30) (30,-2); delete row 3:
  t.DeleteRowGroup(3);
  EXPECT_EQ(t.GetFloatValue(0, 3), 10);  // the next top takes the bottom before it
  EXPECT_EQ(t.RowCount(), 5);

  // A TopDepth column must be followed by a float column.
  TGridTableChart bad(nullptr, &registry);
  bad.Add<TFloatColumnChart>()->SetTopDepth(true);
  bad.Add<TStringColumnChart>();
  EXPECT_EQ(Message([&] { bad.SetRowCount(1); }),
            "If column if a topdepth then the next column must be a float column");
  EXPECT_EQ(bad.RowCount(), 0);  // nothing half done
  EXPECT_EQ(bad.GetColumn(1)->Count(), 0);
  EXPECT_THROW(bad.AddRowGroup(), ETableError);
  EXPECT_EQ(bad.GetColumn(0)->Count(), 0);
}

// A soil-layer table with two layer templates of different layouts.
template <class F>
struct LayerTables {
  using Table = TGridTableT<F>;
  TTableRegistry<F> registry;
  Table clay{nullptr, &registry};
  Table sand{nullptr, &registry};
  Table layers{nullptr, &registry};

  LayerTables() {
    clay.SetIdentifier(101);
    clay.SetCaption("Clay Layer Data");
    clay.SetMinRows(2);
    clay.SetMaxRows(2);
    clay.template Add<TFloatColumnT<F>>()->SetDefault(1);  // shared
    clay.template Add<TFloatColumnT<F>>()->SetDefault(2);  // shared
    clay.template Add<TStringColumnT<F>>();
    clay.template Add<TFloatColumnT<F>>()->SetDefault(0.9L);
    sand.SetIdentifier(102);
    sand.SetCaption("Sand Layer Data");
    sand.SetMinRows(2);
    sand.template Add<TFloatColumnT<F>>()->SetDefault(11);
    sand.template Add<TFloatColumnT<F>>()->SetDefault(12);
    sand.template Add<TFloatColumnT<F>>()->SetDefault(13);  // float here, text in clay
    sand.template Add<TIntColumnT<F>>();
    sand.GetColumn(1)->SetVisible(false);

    layers.template Add<TEnumColumnT<F>>()->SetNames({"clay", "sand", "none"});
    layers.template Add<TFloatColumnT<F>>();
    auto* tc = layers.template Add<TTableColumnT<F>>();
    tc->Templates().SetTableIndex(0, registry.IndexOf(&clay));  // by position
    tc->Templates().Delete(1);
    tc->Templates().InsertByIdent(1, 102);  // by identifier
    // element 3 stays an empty reference
  }
  Table* Nested(int row) { return layers.GetDataValue(2, row); }
};

template <class F>
class Nested : public ::testing::Test {};
using Families = ::testing::Types<TPlainFamily, TChartFamily>;
TYPED_TEST_SUITE(Nested, Families);

TYPED_TEST(Nested, RowsGetCopiesOfTheirTemplate) {
  LayerTables<TypeParam> s;
  s.layers.SetUnits(kUnitsSI);
  s.layers.SetRowCount(2);
  auto* n = s.Nested(1);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Caption(), "Clay Layer Data");
  EXPECT_EQ(n->OwnerTable(), &s.layers);
  EXPECT_EQ(n->ID(), 2);
  EXPECT_EQ(n->IDText(), " 2");
  EXPECT_EQ(n->Units(), kUnitsSI);
  EXPECT_EQ(n->RowCount(), 2);
  EXPECT_EQ(n->ColCount(), 4);
  EXPECT_EQ(n->GetFloatValue(3, 1), 0.9L);
  EXPECT_NE(n->Identifier(), s.clay.Identifier());
  EXPECT_EQ(s.registry.IndexOf(n), s.registry.Count() - 1);  // registered after the others

  // Insert before: IDs follow the rows.
  s.layers.InsertRowGroup(0);
  EXPECT_EQ(s.Nested(2), n);
  EXPECT_EQ(n->ID(), 3);
  s.layers.DeleteRowGroup(0);
  EXPECT_EQ(n->ID(), 2);

  // Changing the soil type: the chart family carries shared values over, the plain one does not.
  n->SetFloatValue(0, 0, 55);
  n->SetFloatValue(1, 1, 66);
  n->SetFloatValue(3, 0, 77);
  s.layers.SetIntValue(0, 1, 2);
  auto* m = s.Nested(1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Caption(), "Sand Layer Data");
  EXPECT_FALSE(m->GetColumn(1)->Visible());
  EXPECT_EQ(m->ID(), 2);
  if constexpr (TypeParam::kCarryOverValues) {
    EXPECT_EQ(m->GetFloatValue(0, 0), 55);
    EXPECT_EQ(m->GetFloatValue(1, 1), 66);
    EXPECT_EQ(m->GetFloatValue(2, 0), 13);  // text in the old layout: not carried
  } else {
    EXPECT_EQ(m->GetFloatValue(0, 0), 11);
    EXPECT_EQ(m->GetFloatValue(1, 1), 12);
  }
  EXPECT_EQ(s.sand.RowCount(), 0);  // the template itself is left alone

  // Setting the same choice again keeps the nested table and its values.
  m->SetFloatValue(0, 1, 5);
  s.layers.SetIntValue(0, 1, 2);
  EXPECT_EQ(s.Nested(1), m);
  EXPECT_EQ(m->GetFloatValue(0, 1), 5);
}

TYPED_TEST(Nested, ChoicesWithoutTemplate) {
  LayerTables<TypeParam> s;
  s.layers.SetRowCount(1);
  auto* before = s.Nested(0);
  // Value 4 has no element in the template list: the list's index error, old choice kept.
  EXPECT_EQ(Message([&] { s.layers.SetIntValue(0, 0, 4); }), "List index out of bounds (3)");
  EXPECT_EQ(s.layers.GetIntValue(0, 0), 1);
  EXPECT_EQ(s.Nested(0), before);

  // Value 3 resolves to no table: the row asks OnInitRow, or stays empty.
  s.layers.SetIntValue(0, 0, 3);
  EXPECT_EQ(s.Nested(0), nullptr);
  int inits = 0, sets = 0;
  s.layers.OnInitRow = [&](auto&, int col, int row, TRowObject& obj, int choice) {
    ++inits;
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(choice, 1);
    obj = std::make_shared<int>(42);
  };
  s.layers.OnSetRow = [&](auto&, int, const TRowObject& obj, int row) {
    ++sets;
    EXPECT_EQ(*std::static_pointer_cast<int>(obj), 42);
    EXPECT_EQ(row, 0);
  };
  // A template identifier that no table holds resolves to nothing as well.
  auto* tc = static_cast<TTableColumnT<TypeParam>*>(s.layers.GetColumn(2));
  tc->Templates().Delete(0);
  tc->Templates().InsertByIdent(0, 999);
  s.layers.SetIntValue(0, 0, 1);
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(s.Nested(0), nullptr);
  EXPECT_NE(s.layers.GetColumn(2)->GetObjValue(0), nullptr);
}

TYPED_TEST(Nested, TemplatesFollowTheChoices) {
  LayerTables<TypeParam> s;
  auto* tc = static_cast<TTableColumnT<TypeParam>*>(s.layers.GetColumn(2));
  EXPECT_EQ(tc->Templates().Count(), 3);
  s.layers.GetColumn(0)->AddEnumStr("more");
  EXPECT_EQ(tc->Templates().Count(), 4);
  EXPECT_EQ(tc->Templates().GetTableIndex(3), -1);
  s.layers.GetColumn(0)->DelEnumStr(0);
  s.layers.GetColumn(0)->DelEnumStr(0);
  EXPECT_EQ(tc->Templates().Count(), 2);  // removed from the end
  EXPECT_EQ(tc->Templates().GetElements(0), &s.clay);
  s.layers.DeleteColumn(0);  // column 0 is no choice column any more: one reference
  EXPECT_EQ(tc->Templates().Count(), 1);
  EXPECT_THROW(tc->Templates().GetTableIndex(1), EListError);
}

TYPED_TEST(Nested, ChangedFlagsReachNestedTables) {
  LayerTables<TypeParam> s;
  s.layers.SetRowCount(2);
  EXPECT_FALSE(s.layers.Changed());
  s.Nested(1)->SetChanged(true);
  EXPECT_TRUE(s.layers.Changed());
  s.layers.SetChanged(true);
  s.layers.ResetChanged();
  EXPECT_FALSE(s.layers.Changed());
  EXPECT_FALSE(s.Nested(1)->Changed());
  // Values alone do not mark a table changed (the editor marks it).
  s.layers.SetFloatValue(1, 0, 3);
  EXPECT_FALSE(s.layers.Changed());

  // Rows with event-supplied objects answer through the events.
  s.layers.SetIntValue(0, 0, 3);
  bool flag = true;
  int resets = 0;
  s.layers.OnGetChanged = [&](auto&, int, int row, bool& changed) { changed = row == 0 && flag; };
  s.layers.OnResetChanged = [&](auto&, int, int, const TRowObject&) { ++resets; flag = false; };
  EXPECT_TRUE(s.layers.Changed());
  s.layers.SetChanged(false);
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(s.layers.Changed());
}

TYPED_TEST(Nested, UnitsReachNestedTables) {
  LayerTables<TypeParam> s;
  static_cast<TFloatColumnT<TypeParam>*>(s.clay.GetColumn(0))->SetUnitsString("L");
  s.layers.SetRowCount(1);
  s.Nested(0)->SetFloatValue(0, 0, 1);
  s.layers.SetUnits(kUnitsSI);
  EXPECT_EQ(s.Nested(0)->Units(), kUnitsSI);
  EXPECT_NEAR(double(s.Nested(0)->GetFloatValue(0, 0)), 1 / 39.37007874, 1e-15);
}

TYPED_TEST(Nested, IdentifiersAreUniqueAndSwap) {
  using Table = TGridTableT<TypeParam>;
  TTableRegistry<TypeParam> registry;
  Table a(nullptr, &registry), b(nullptr, &registry);
  EXPECT_EQ(a.Identifier(), 0);
  EXPECT_EQ(b.Identifier(), 1);
  b.SetIdentifier(5);
  Table c(nullptr, &registry);
  EXPECT_EQ(c.Identifier(), 2);
  a.SetIdentifier(-3);  // ignored
  EXPECT_EQ(a.Identifier(), 0);
  a.SetIdentifier(5);  // held by b: the two swap
  EXPECT_EQ(a.Identifier(), 5);
  EXPECT_EQ(b.Identifier(), 0);

  // An identifier reference follows the swap; a position reference does not.
  TGridTableListT<TypeParam> list([&] { return &registry; });
  list.AddByIdent(5);
  list.Add(&b);
  EXPECT_EQ(list.GetElements(0), &a);
  EXPECT_EQ(list.GetElements(1), &b);
  b.SetIdentifier(5);
  EXPECT_EQ(list.GetElements(0), &b);
  EXPECT_EQ(list.GetElements(1), &b);
  EXPECT_EQ(list.IdentifierOf(1), 5);

  // Counter values taken by assignments are skipped.
  c.SetIdentifier(3);
  Table d(nullptr, &registry), e(nullptr, &registry);
  EXPECT_EQ(d.Identifier(), 4);
  EXPECT_EQ(e.Identifier(), 6);

  // Destroyed tables leave the registry; positions move up.
  auto tmp = std::make_unique<Table>(nullptr, &registry);
  const int pos = registry.IndexOf(tmp.get());
  list.Add(tmp.get());
  tmp.reset();
  EXPECT_EQ(registry.IndexOf(nullptr), -1);
  EXPECT_EQ(list.GetTableIndex(2), pos);
  EXPECT_EQ(list.GetElements(2), nullptr);  // out of range now
  EXPECT_EQ(registry.Count(), 5);
}

TEST(Notifications, StructureChangesFireMajorChange) {
  TTableRegistryChart registry;
  TGridTableChart t(nullptr, &registry);
  Recorder rec(t);
  t.AddColumn(TColumnType::Float);
  t.InsertColumn(0, TColumnType::String);
  t.AddColumn(TColumnType::Int);
  EXPECT_EQ(rec.major, 3);
  t.SetRowCount(2);
  t.GetColumn(1)->SetHeading({"a", "b"});
  t.GetColumn(1)->SetSameGroup(true);
  auto* r = t.ReplaceColumn(1, TColumnType::Int);
  EXPECT_EQ(r->Heading(), (QStringList{"a", "b"}));
  EXPECT_TRUE(r->SameGroup());
  EXPECT_EQ(r->Count(), 2);
  t.DeleteColumn(2);
  t.AddRowGroup();
  t.InsertRowGroup(1);
  t.DeleteRowGroup(0);
  t.SetUnits(kUnitsSI);
  EXPECT_EQ(rec.major, 9);
  EXPECT_TRUE(rec.cells.empty());
  t.SetStringValue(0, 2, "abc");
  t.SetStringValue(1, 0, "4");  // SameGroup with groups of one row: one cell
  EXPECT_EQ(rec.cells, (std::vector<std::pair<int, int>>{{0, 2}, {1, 0}}));
}

TEST(Notifications, VisibleColumnsAndHeadingRows) {
  TTableRegistryPlain registry;
  TGridTable t(nullptr, &registry);
  t.Add<TFloatColumn>()->SetHeading({"a"});
  auto* hidden = t.Add<TFloatColumn>();
  hidden->SetHeading({"1", "2", "3"});
  hidden->SetVisible(false);
  auto* last = t.Add<TStringColumn>();
  last->SetHeading({"x", "y"});
  EXPECT_EQ(t.VisibleColCount(), 2);
  EXPECT_EQ(t.VisibleColumn(1), last);
  EXPECT_EQ(t.VisibleIndexOf(hidden), -1);
  EXPECT_EQ(t.VisibleIndexOf(last), 1);
  EXPECT_EQ(t.HeadingRows(), 2);
  EXPECT_EQ(Message([&] { t.VisibleColumn(2); }), "Index out of bounds");
  EXPECT_EQ(Message([&] { t.VisibleColumn(-1); }), "Index out of bounds");
  // Minimum widths: widest heading line plus two blanks, at least the type's minimum.
  auto width = [](const QString& s) { return int(s.size()) * 10; };
  EXPECT_EQ(t.GetColumn(0)->RequiredWidth(width, 96), 48);  // 0.5 inch
  last->SetHeading({"a long heading"});
  EXPECT_EQ(last->RequiredWidth(width, 96), 160);
}
