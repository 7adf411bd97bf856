// A table column whose template is its own table, or any cycle of templates, is refused with an
// error naming the table instead of recursing until the stack overflows.
#include "TableTestSupport.h"

#include <gtest/gtest.h>

using namespace vx::tables;

namespace {

template <class F>
class TemplateCycle : public ::testing::Test {
 protected:
  TTableRegistry<F> registry;
};
using Families = ::testing::Types<TPlainFamily, TChartFamily>;
TYPED_TEST_SUITE(TemplateCycle, Families);

template <class F>
TTableColumnT<F>* AddTableColumn(TGridTableT<F>& t, int templateIdentifier) {
  auto* c = static_cast<TTableColumnT<F>*>(t.AddColumn(TColumnType::Table));
  c->Templates().Clear();
  c->Templates().AddByIdent(templateIdentifier);
  return c;
}

}  // namespace

TYPED_TEST(TemplateCycle, TableThatIsItsOwnTemplateIsRefusedByName) {
  using Table = TGridTableT<TypeParam>;
  Table a(nullptr, &this->registry);
  a.SetName("Loop");
  a.AddColumn(TColumnType::Float);
  AddTableColumn(a, a.Identifier());
  EXPECT_EQ(Message([&] { a.SetRowCount(1); }),
            "Template cycle: table \"Loop\" is a template of its own nested tables");
}

TYPED_TEST(TemplateCycle, CycleThroughAnotherTableIsRefusedAndLeavesNoStateBehind) {
  using Table = TGridTableT<TypeParam>;
  Table a(nullptr, &this->registry);
  Table b(nullptr, &this->registry);
  a.SetCaption("Table A");  // no component name: the caption names it
  b.SetName("B");
  AddTableColumn(a, b.Identifier());
  AddTableColumn(b, a.Identifier());
  const std::string m = Message([&] { a.SetRowCount(1); });
  EXPECT_NE(m.find("Template cycle: table \""), std::string::npos) << m;
  EXPECT_TRUE(m.find("\"B\"") != std::string::npos || m.find("\"Table A\"") != std::string::npos) << m;

  // A sound nesting afterwards still builds its rows (the guard forgot the failed attempt).
  Table leaf(nullptr, &this->registry);
  leaf.AddColumn(TColumnType::Float);
  leaf.SetMinRows(2);
  Table outer(nullptr, &this->registry);
  AddTableColumn(outer, leaf.Identifier());
  outer.SetRowCount(3);
  ASSERT_NE(outer.GetDataValue(0, 2), nullptr);
  EXPECT_EQ(outer.GetDataValue(0, 2)->RowCount(), 2);
}
