// The table editor windows driven as a user would: commit and rejection, navigation, row
// buttons with their limits, nested editors, activation and closing.
#include "EditorTestSupport.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QTimer>

using namespace vx::tables;
using namespace vx::tables::ui;
using namespace vx::tables::ui::test;

using TableForm = EditorTest;

TEST_F(TableForm, OpensAsAnMdiChildWithTheTablesLayout) {
  TGridTable& tip = tables->TblTipMove();
  tip.SetRowCount(0);  // fewer rows than MinRows: the window opens with MinRows
  tip.Show();
  TTableForm* form = FormOf(tip);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(tip.RowCount(), 2);
  EXPECT_FALSE(form->IsModal());
  ASSERT_NE(form->SubWindow, nullptr);
  EXPECT_EQ(area->subWindowList().size(), 1);
  EXPECT_EQ(form->SubWindow->windowTitle(), "Tip Movements ");
  const Qt::WindowFlags flags = form->SubWindow->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form->Grid->rowCount(), 2);
  EXPECT_EQ(form->Grid->columnCount(), 1);
  EXPECT_EQ(form->Grid->horizontalHeaderItem(0)->text(), "Tip Movement,  (in)  ");
  EXPECT_EQ(form->Grid->verticalHeaderItem(1)->text(), "2");
  EXPECT_TRUE(form->lblComments->isVisible());
  EXPECT_EQ(form->lblComments->text(), "Values should be entered in increasing\norder of magnitude");
  EXPECT_TRUE(form->BtnAdd->isVisible());
  EXPECT_EQ(form->BtnAdd->text(), "&Add Row");
  EXPECT_EQ(tip.FormWidth(), form->SubWindow->width());
  // The window shows its whole grid and buttons.
  EXPECT_GE(form->width(), form->Grid->geometry().right());
  EXPECT_GE(form->height(), form->BtnAdd->geometry().bottom());
  // Showing again brings the same window to the front.
  tip.Show();
  EXPECT_EQ(area->subWindowList().size(), 1);
}

TEST_F(TableForm, CommitsOnLeavingACellAndRejectsBadEntries) {
  TGridTable& tip = tables->TblTipMove();
  tip.Show();
  TTableForm* form = FormOf(tip);
  tip.SetFloatValue(0, 0, 0.5L);
  struct Case {
    const char* entry;
    const char* message;  // empty: accepted
    long double value;    // stored value of row 0 afterwards
    const char* shown;    // cell text after the move
    int rowAfter;         // current row after Enter
  } cases[] = {
      {"abc", "abc is not a valid number.", 0.5L, "abc", 0},
      {"1.25", "", 1.25L, "1.25", 1},
      {"2*3", "", 6.0L, "6", 1},      // an expression shows as its value
      {"1,5", "1,5 is not a valid number.", 0.5L, "1,5", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    tip.SetFloatValue(0, 0, 0.5L);
    messages.log.clear();
    form->Grid->setCurrentCell(0, 0);
    Type(form, 0, 0, c.entry);
    if (*c.message) {
      ASSERT_EQ(messages.log.size(), 1);
      EXPECT_EQ(messages.log[0].kind, vx::ui::MessageKind::Information);
      EXPECT_EQ(messages.log[0].text, c.message);
    } else {
      EXPECT_TRUE(messages.log.isEmpty()) << messages.Texts().join('|').toStdString();
    }
    EXPECT_EQ(tip.GetFloatValue(0, 0), c.value);
    EXPECT_EQ(CellText(form, 0, 0), c.shown);
    EXPECT_EQ(form->Grid->currentRow(), c.rowAfter);
    if (*c.message) form->Grid->DiscardEditor();
  }
  // With "," as the decimal separator the comma is accepted.
  vx::entry::DecimalSeparatorScope comma(',');
  messages.log.clear();
  form->Grid->setCurrentCell(0, 0);
  Type(form, 0, 0, "1,5");
  EXPECT_TRUE(messages.log.isEmpty());
  EXPECT_EQ(tip.GetFloatValue(0, 0), 1.5L);
}

TEST_F(TableForm, ArrowKeysCommitAndEnterWalksTheColumns) {
  TGridTableChart& qw = tables->TblQwcurve2();  // two columns, two rows
  qw.Show();
  TTableChartForm* form = FormOf(qw);
  form->Grid->setCurrentCell(0, 0);
  Type(form, 0, 0, "100", Qt::Key_Down);
  EXPECT_EQ(qw.GetFloatValue(0, 0), 100.0L);
  EXPECT_EQ(form->Grid->currentRow(), 1);
  struct Case {
    int row, col, rowAfter, colAfter;
  } cases[] = {{0, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 1, 1}, {1, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
    form->Grid->setCurrentCell(c.row, c.col);
    QTest::keyClick(form->Grid, Qt::Key_Return);
    EXPECT_EQ(form->Grid->currentRow(), c.rowAfter);
    EXPECT_EQ(form->Grid->currentColumn(), c.colAfter);
  }
  // A rejected entry keeps the selection on it, also for arrow keys.
  messages.log.clear();
  form->Grid->setCurrentCell(0, 1);
  Type(form, 0, 1, "x", Qt::Key_Down);
  EXPECT_EQ(messages.Texts(), QStringList{"x is not a valid number."});
  EXPECT_EQ(form->Grid->currentRow(), 0);
}

TEST_F(TableForm, RowButtonsFollowTheLimitsAndGroups) {
  TGridTable& tip = tables->TblTipMove();  // 2 .. 100 rows
  tip.SetRowCount(2);
  tip.Show();
  TTableForm* form = FormOf(tip);
  EXPECT_TRUE(form->BtnAdd->isEnabled());
  EXPECT_TRUE(form->BtnIns->isEnabled());
  EXPECT_FALSE(form->BtnDel->isEnabled());  // at MinRows
  EXPECT_EQ(form->RowsVisible, 2);
  for (int k = 0; k < 10; ++k) QTest::mouseClick(form->BtnAdd, Qt::LeftButton);
  EXPECT_EQ(tip.RowCount(), 12);
  EXPECT_EQ(form->RowsVisible, 10);  // grows one group per Add up to 10
  EXPECT_EQ(form->Grid->TopRow(), 2);  // scrolled to the new last row
  EXPECT_TRUE(form->BtnDel->isEnabled());
  // Insert puts a default row before the current one; Delete removes the current one.
  tip.SetFloatValue(0, 0, 7.0L);
  form->Grid->setCurrentCell(0, 0);
  QTest::mouseClick(form->BtnIns, Qt::LeftButton);
  EXPECT_EQ(tip.RowCount(), 13);
  EXPECT_EQ(tip.GetFloatValue(0, 0), 0.0L);
  EXPECT_EQ(tip.GetFloatValue(0, 1), 7.0L);
  EXPECT_EQ(CellText(form, 1, 0), "7");
  form->Grid->setCurrentCell(0, 0);
  QTest::mouseClick(form->BtnDel, Qt::LeftButton);
  EXPECT_EQ(tip.RowCount(), 12);
  EXPECT_EQ(tip.GetFloatValue(0, 0), 7.0L);
  // At MaxRows Add and Insert are disabled.
  tip.SetRowCount(100);
  form->RebuildGrid();
  EXPECT_FALSE(form->BtnAdd->isEnabled());
  EXPECT_FALSE(form->BtnIns->isEnabled());
  // Delete refuses to go below MinRows even when called directly.
  tip.SetRowCount(2);
  form->RebuildGrid();
  form->Grid->setCurrentCell(1, 0);
  form->BtnDelClick();
  EXPECT_EQ(tip.RowCount(), 2);
  // No data row selected: the ordinary error.
  messages.log.clear();
  form->Grid->setCurrentIndex(QModelIndex());
  QTest::mouseClick(form->BtnIns, Qt::LeftButton);
  EXPECT_EQ(messages.Texts(), QStringList{"Grid.Row not in valid range"});
  EXPECT_TRUE(tip.Changed());
}

TEST_F(TableForm, RowGroupsShareANumberAndMoveTogether) {
  TGridTable& t = tables->TblTopload();
  t.SetRowGroup(2);
  t.SetMinRows(2);
  t.SetRowCount(2);
  t.Show();
  TTableForm* form = FormOf(t);
  EXPECT_EQ(form->Grid->verticalHeaderItem(1)->text(), "1");
  QTest::mouseClick(form->BtnAdd, Qt::LeftButton);
  EXPECT_EQ(t.RowCount(), 4);
  EXPECT_EQ(form->Grid->verticalHeaderItem(3)->text(), "2");
  form->Grid->setCurrentCell(3, 0);
  QTest::mouseClick(form->BtnDel, Qt::LeftButton);
  EXPECT_EQ(t.RowCount(), 2);
}

TEST_F(TableForm, LayerTablesHaveNoRowButtonsAndShowTheirId) {
  TGridTableChart& d2 = tables->D2();
  d2.SetRowCount(3);
  d2.SetIntValue(0, 2, 5);  // third layer: API clay
  d2.Show();
  TTableChartForm* soil = FormOf(d2);
  ASSERT_NE(soil, nullptr);
  auto* button = RowControl<QPushButton>(soil, 2);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "3: Clay Layer Data");
  auto* combo = RowControl<QComboBox>(soil, 2);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 6);
  EXPECT_EQ(combo->currentIndex(), 4);
  EXPECT_EQ(combo->maxVisibleItems(), 11);
  QTest::mouseClick(button, Qt::LeftButton);
  TGridTableChart* layer = d2.GetDataValue(2, 2);
  TTableChartForm* form = FormOf(*layer);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->IsModal());  // modeless from a modeless editor
  EXPECT_EQ(form->SubWindow->windowTitle(), "Clay Layer Data  3");
  EXPECT_FALSE(form->BtnAdd->isVisibleTo(form));
  EXPECT_EQ(form->TopLeftLabel->text(), "Location, 1=Top, 2=Bottom");
  EXPECT_EQ(form->Grid->columnCount(), 7);  // API clay: Z peak and tres/tmax shown
  EXPECT_EQ(area->subWindowList().size(), 2);
  // Choosing another soil type in the drop-down list rebuilds the layer's table (its editor closes).
  combo->setCurrentIndex(0);
  emit combo->activated(0);
  EXPECT_EQ(d2.GetIntValue(0, 2), 1);
  EXPECT_EQ(d2.GetDataValue(2, 2)->Form(), nullptr);
  QApplication::processEvents();
  EXPECT_EQ(area->subWindowList().size(), 1);
}

TEST_F(TableForm, NestedTablesOpenModallyFromAModalEditor) {
  TGridTableChart& depths = tables->TblTZDepth2();
  depths.SetRowCount(2);
  bool outerModal = false, nestedModal = false, nestedClosed = false;
  QString nestedTitle;
  QTimer::singleShot(0, [&] {
    TTableChartForm* outer = FormOf(depths);
    ASSERT_NE(outer, nullptr);
    outerModal = outer->IsModal() && depths.IsModal();
    QTimer::singleShot(0, [&] {
      TGridTableChart* curve = depths.GetDataValue(1, 1);
      nestedModal = curve->IsModal();
      if (QWidget* w = QApplication::activeModalWidget()) {
        nestedTitle = w->windowTitle();
        w->close();
      }
      nestedClosed = curve->Form() == nullptr;
    });
    QPushButton* button = RowControl<QPushButton>(outer, 1);
    ASSERT_NE(button, nullptr);
    button->click();  // returns when the nested dialog closed
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  depths.ShowModal();  // returns when the outer dialog closed
  EXPECT_TRUE(outerModal);
  EXPECT_TRUE(nestedModal);
  EXPECT_EQ(nestedTitle, "t-z curve  2");
  EXPECT_TRUE(nestedClosed);
  EXPECT_EQ(depths.Form(), nullptr);
  EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(TableForm, DeactivationAndClosingStoreTheTypedValue) {
  TGridTable& tip = tables->TblTipMove();
  tip.Show();
  TTableForm* form = FormOf(tip);
  form->Grid->setCurrentCell(1, 0);
  Type(form, 1, 0, "0.75", 0);
  form->FormDeactivate();
  EXPECT_EQ(tip.GetFloatValue(0, 1), 0.75L);
  // A bad entry keeps the window open on close.
  messages.log.clear();
  Type(form, 1, 0, "zz", 0);
  form->SubWindow->close();
  QApplication::processEvents();
  EXPECT_EQ(messages.Texts(), QStringList{"zz is not a valid number."});
  ASSERT_EQ(tip.Form(), form);
  EXPECT_EQ(tip.GetFloatValue(0, 1), 0.75L);
  // A good one closes it and is stored.
  Type(form, 1, 0, "0.8", 0);
  form->SubWindow->close();
  QApplication::processEvents();
  EXPECT_EQ(tip.Form(), nullptr);
  EXPECT_EQ(tip.GetFloatValue(0, 1), 0.8L);
  EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(TableForm, OnlyAnEditMarksTheTableChangedAndHideClosesIt) {
  TGridTableChart& ae = tables->TblAE2();
  ae.SetChanged(false);
  ae.Show();
  ASSERT_NE(ae.Form(), nullptr);
  FormOf(ae)->SubWindow->close();
  QApplication::processEvents();
  EXPECT_FALSE(ae.Changed());  // opened and closed: nothing to save
  ae.Show();
  TTableChartForm* form = FormOf(ae);
  form->Grid->setCurrentCell(0, 1);
  Type(form, 0, 1, "2.5E9", Qt::Key_Down);
  EXPECT_TRUE(ae.Changed());
  tables->HideAll();
  QApplication::processEvents();
  EXPECT_EQ(ae.Form(), nullptr);
  EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(TableForm, PlainWindowKeepsTheSelectionOffControlCells) {
  TTableRegistryPlain registry;
  TGridTable t(nullptr, &registry);
  auto* choice = static_cast<TEnumColumn*>(t.AddColumn(TColumnType::Enum));
  choice->SetNames({"one", "two"});
  choice->SetHeading({"Kind"});
  t.AddColumn(TColumnType::Float)->SetHeading({"Value"});
  t.SetMaxRows(5);
  t.Show();
  TTableForm* form = FormOf(t);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Grid->currentColumn(), 1);  // starts on the first cell without a control
  form->Grid->setCurrentCell(0, 1);
  EXPECT_FALSE(form->Grid->TryMoveTo(1, 0));
  EXPECT_EQ(form->Grid->currentColumn(), 1);
  t.Hide();
}

TEST_F(TableForm, DraggingTheFrameSnapsToWholeRows) {
  TGridTable& tip = tables->TblTipMove();
  tip.SetRowCount(20);
  tip.Show();
  TTableForm* form = FormOf(tip);
  QMdiSubWindow* sub = form->SubWindow;
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(form->RowsVisible, 10);
  const QRect before = sub->geometry();
  const int gridHeight = form->Grid->height();
  // Hover, press on the bottom edge, drag it up by about three and a half rows, release.
  const QPoint edge(sub->width() / 2, sub->height() - 2);
  QTest::mouseMove(sub, edge);
  QTest::mousePress(sub, Qt::LeftButton, Qt::NoModifier, edge);
  QTest::mouseMove(sub, edge - QPoint(0, 85));
  QTest::mouseRelease(sub, Qt::LeftButton, Qt::NoModifier, edge - QPoint(0, 85));
  QApplication::processEvents();
  // 85 px are three and a half rows: six of the ten rows still fit.
  const int rh = form->Grid->verticalHeader()->defaultSectionSize();
  EXPECT_EQ(form->RowsVisible, 10 - (85 + rh - 1) / rh) << "row height " << rh;
  EXPECT_EQ(sub->geometry().top(), before.top());  // the top edge stays
  // The grid lost whole rows only.
  EXPECT_EQ((gridHeight - form->Grid->height()) % (form->Grid->verticalHeader()->defaultSectionSize()), 0);
  EXPECT_EQ(form->Grid->height(), gridHeight - (10 - form->RowsVisible) * form->Grid->verticalHeader()->defaultSectionSize());
}

TEST_F(TableForm, RowControlsFollowScrolling) {
  TGridTableChart& d2 = tables->D2();
  d2.SetRowCount(15);
  d2.Show();
  TTableChartForm* form = FormOf(d2);
  EXPECT_EQ(form->RowsVisible, 10);
  auto* buttons = static_cast<TTableColumnChart*>(d2.GetColumn(2));
  ASSERT_EQ(buttons->ControlCount(), 10);
  form->Grid->SetTopRow(3);
  QApplication::processEvents();
  EXPECT_EQ(buttons->GetControl(0)->Tag(), 3);
  auto* first = RowControl<QPushButton>(form, 3);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), "4: Clay Layer Data");
  const QRect cell = form->Grid->visualRect(form->Grid->model()->index(3, 2));
  EXPECT_EQ(first->geometry().topLeft(), cell.topLeft());
  EXPECT_EQ(RowControl<QPushButton>(form, 2), nullptr);  // scrolled out: no control for it
  // Entering a control moves the grid's selection to its cell (chart family).
  form->Grid->setCurrentCell(3, 1);
  d2.Form()->ColEnterControl(3, 5 + form->HeadingRows);
  EXPECT_EQ(form->Grid->currentRow(), 5);
  EXPECT_EQ(form->Grid->currentColumn(), 2);
}

TEST_F(TableForm, UnitChangesAndHelpPicturesReachTheOpenWindow) {
  TGridTable& tip = tables->TblTipMove();
  tip.SetRowCount(2);
  tip.SetFloatValue(0, 0, 1.0L);
  tip.Show();
  TTableForm* form = FormOf(tip);
  const int before = form->height();
  tables->SetUnits(2);
  EXPECT_EQ(form->Grid->horizontalHeaderItem(0)->text(), "Tip Movement,  (m)  ");
  EXPECT_EQ(CellText(form, 0, 0), "0.0254");
  QImage picture(60, 40, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  tip.SetHelpPicture(picture);
  EXPECT_TRUE(form->imgHelp->isVisibleTo(form));
  EXPECT_EQ(form->imgHelp->size(), QSize(60, 40));
  EXPECT_GE(form->height(), before + 40);
  EXPECT_GT(form->imgHelp->y(), form->lblComments->geometry().bottom());
  tables->SetUnits(1);
}
