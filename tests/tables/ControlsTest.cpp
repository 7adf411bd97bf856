// Per-row controls and editor hooks, driven through fakes of the widget-layer interfaces.
#include "TableTestSupport.h"

#include <gtest/gtest.h>

using namespace vx::tables;

namespace {

// Records every call. Tag -99 and current -2 cannot be set by the table, so a test can tell
// whether a field was ever written.
struct FakeControl : TRowControl {
  TRowControlKind kind;
  TRowControlCallbacks cb;
  int tag = -99;
  bool visible = true;
  int fronts = 0;
  QStringList items;
  int current = -2;
  QString caption;
  void SetTag(int row) override { tag = row; }
  int Tag() const override { return tag; }
  void SetVisible(bool v) override { visible = v; }
  bool IsVisible() const override { return visible; }
  void BringToFront() override { ++fronts; }
  void SetItems(const QStringList& i) override { items = i; }
  void SetCurrentIndex(int i) override { current = i; }
  void SetCaption(const QString& c) override { caption = c; }
};

struct FakeParent : TControlParent {
  std::vector<FakeControl*> made;
  // Ownership of each control passes to the column through the unique_ptr. The pointers kept in
  // made are only valid while the column holds its controls.
  std::unique_ptr<TRowControl> CreateRowControl(TRowControlKind kind, TRowControlCallbacks cb) override {
    auto c = std::make_unique<FakeControl>();
    c->kind = kind;
    c->cb = std::move(cb);
    made.push_back(c.get());
    return c;
  }
};

template <class F>
struct FakeEditor : TTableEditor {
  TGridTableT<F>* table = nullptr;
  bool modal = false;
  int closes = 0;
  std::vector<std::pair<int, int>> entered;
  QString caption;
  bool IsModal() const override { return modal; }
  bool IsFormVisible() const override { return true; }
  // Disconnects before clearing the form, and counts the calls so tests can check that closing
  // reached this editor.
  void CloseEditor() override {
    ++closes;
    table->DisconnectForm();
    table->SetForm(nullptr);
  }
  void BringToFront() override {}
  void SetWindowCaption(const QString& c) override { caption = c; }
  int FormWidth() const override { return 300; }
  int FormHeight() const override { return 200; }
  void HelpPictureChanged() override {}
  void ColEnterControl(int col, int row) override { entered.emplace_back(col, row); }
  void TableDestroyed() override { table = nullptr; }
};

}  // namespace

template <class F>
class Controls : public ::testing::Test {
 protected:
  // The template table tmpl serves both choices of the enum column. Column 1 holds nested tables
  // built from it, and the table has four rows.
  Controls() {
    tmpl.SetCaption("Layer");
    tmpl.template Add<TFloatColumnT<F>>();
    t.template Add<TEnumColumnT<F>>()->SetNames({"a", "b"});
    t.GetColumn(0)->SetHeading({"Type"});  // one heading row
    t.template Add<TTableColumnT<F>>()->Templates().SetElements(0, &tmpl);
    static_cast<TTableColumnT<F>*>(t.GetColumn(1))->Templates().SetElements(1, &tmpl);
    t.SetRowCount(4);
  }
  TTableRegistry<F> registry;
  TGridTableT<F> tmpl{nullptr, &registry};
  TGridTableT<F> t{nullptr, &registry};
};
using Families = ::testing::Types<TPlainFamily, TChartFamily>;
TYPED_TEST_SUITE(Controls, Families);

TYPED_TEST(Controls, AllocationTagsChoosesAndReleases) {
  FakeParent parent, other;
  FakeEditor<TypeParam> editor;
  editor.table = &this->t;
  this->t.SetForm(&editor);
  // Allocates two controls per column, for rows 1 and 2. Each control is tagged with its row, and
  // combos start hidden and are raised once. A combo lists the enum names, and a button's caption
  // is row + 1 followed by the template caption.
  this->t.ConnectForm(&parent, nullptr, nullptr, 1, 2);
  auto* choice = this->t.GetColumn(0);
  auto* buttons = this->t.GetColumn(1);
  ASSERT_EQ(choice->ControlCount(), 2);
  ASSERT_EQ(buttons->ControlCount(), 2);
  auto* c0 = static_cast<FakeControl*>(choice->GetControl(0));
  auto* b1 = static_cast<FakeControl*>(buttons->GetControl(1));
  EXPECT_EQ(c0->tag, 1);
  EXPECT_FALSE(c0->visible);
  EXPECT_EQ(c0->fronts, 1);
  EXPECT_EQ(c0->items, (QStringList{"a", "b"}));
  EXPECT_EQ(c0->current, 0);
  EXPECT_EQ(b1->tag, 2);
  EXPECT_EQ(b1->caption, "3: Layer");

  // Choosing item 1 sets value 2; the same item again changes nothing.
  int cells = 0;
  this->t.OnCellChange = [&](int, int) { ++cells; };
  // Choosing item index 1 stores value 2 (index + 1), and a repeat of the same item sends no
  // second notification.
  c0->cb.onActivated(*c0, 1);
  EXPECT_EQ(this->t.GetIntValue(0, 1), 2);
  c0->cb.onActivated(*c0, 1);
  EXPECT_EQ(cells, 1);
  this->t.SetIntValue(0, 1, 1);  // a value change shows in the control
  EXPECT_EQ(c0->current, 0);
  c0->tag = -1;
  // A tag of -1 matches no row, so activation throws instead of writing a cell.
  EXPECT_EQ(Message([&] { c0->cb.onActivated(*c0, 0); }), "Unexpected row for combobox");
  c0->tag = 1;

  // Entering a control moves the editor's selection (grid column, row + heading rows).
  c0->cb.onEnter(*c0);
  b1->cb.onEnter(*b1);
  // Column 0 row 1 reports grid cell (1, 2) because of the one heading row. Button entries are
  // reported only in families that set kButtonEntersControl.
  const size_t expected = TypeParam::kButtonEntersControl ? 2 : 1;
  ASSERT_EQ(editor.entered.size(), expected);
  EXPECT_EQ(editor.entered[0], std::make_pair(1, 2));

  // Arguments are checked.
  EXPECT_EQ(Message([&] { choice->AllocateControls(nullptr, 0, 1); }), "null parent");
  EXPECT_EQ(Message([&] { choice->AllocateControls(&other, 0, 1); }),
            "Error attempt to change parent with controls already allocated");
  EXPECT_EQ(Message([&] { buttons->AllocateControls(&other, 0, 1); }),
            "Attempt to change parent with controls already allocated");
  EXPECT_EQ(Message([&] { buttons->AllocateControls(&parent, 5, 1); }), "ATopRow 5");
  EXPECT_EQ(Message([&] { buttons->AllocateControls(&parent, 3, 2); }), "ACount 2");
  EXPECT_EQ(Message([&] { buttons->AllocateControls(&parent, 0, 0); }),
            TypeParam::kRequirePositiveControlCount ? "ACount 0" : "<no error>");

  // Scrolling re-tags the same parent's controls.
  buttons->AllocateControls(&parent, 2, 2);
  EXPECT_EQ(static_cast<FakeControl*>(buttons->GetControl(0))->tag, 2);

  this->t.DisconnectForm();
  EXPECT_FALSE(choice->ControlsAllocated());
  EXPECT_FALSE(buttons->ControlsAllocated());
  // DisconnectForm released the controls, so another parent is accepted.
  choice->AllocateControls(&other, 0, 1);  // a new parent is fine after release
  this->t.SetForm(nullptr);
}

TYPED_TEST(Controls, ButtonsOpenNestedEditorsThroughTheFactory) {
  std::vector<std::pair<TGridTableT<TypeParam>*, bool>> opened;
  FakeEditor<TypeParam> nestedEditor;
  // The factory is shared by all tables of the family and outlives this test, so it is reset to
  // nullptr at the end.
  TGridTableT<TypeParam>::SetEditorFactory([&](TGridTableT<TypeParam>& table, bool modal) {
    opened.emplace_back(&table, modal);
    nestedEditor.table = &table;
    nestedEditor.modal = modal;
    table.SetForm(&nestedEditor);
  });
  FakeParent parent;
  FakeEditor<TypeParam> editor;
  editor.table = &this->t;
  editor.modal = true;
  this->t.SetForm(&editor);
  this->t.ConnectForm(&parent, nullptr, nullptr, 0, 4);
  auto* b = static_cast<FakeControl*>(this->t.GetColumn(1)->GetControl(3));
  // Activating row 3's button opens the nested table stored in cell (1, 3). It opens through the
  // factory and inherits the owner's modal state.
  b->cb.onActivated(*b, -1);
  auto* nested = this->t.GetDataValue(1, 3);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, nested);
  EXPECT_TRUE(opened[0].second);  // modal from a modal editor
  nested->SetID(4);
  // Setting the nested table's ID updates its editor caption to the template caption, two blanks
  // and the ID.
  EXPECT_EQ(nestedEditor.caption, "Layer  4");

  // Hiding the owner closes the nested editors too.
  this->t.Hide();
  EXPECT_EQ(editor.closes, 1);
  EXPECT_EQ(nestedEditor.closes, 1);
  EXPECT_EQ(nested->Form(), nullptr);

  // A table without visible columns opens no editor.
  TGridTableT<TypeParam> none(nullptr, &this->registry);
  none.template Add<TFloatColumnT<TypeParam>>()->SetVisible(false);
  // A table with no visible column never calls the factory. With no factory set, Show throws
  // instead.
  none.Show();
  EXPECT_EQ(opened.size(), 1u);
  TGridTableT<TypeParam>::SetEditorFactory(nullptr);
  EXPECT_EQ(Message([&] { this->t.Show(); }), "No table editor is available");
}
