// A project entered from a new one through the real windows, as an engineer does it: keys and
// clicks into the title and pile-properties dialogs, the soil-layer table with its choice boxes
// and nested layer tables, the stiffness and tip-movement tables; then Save As, Run with the
// real engine library, and the plot data compared with what `vornex run` writes for the file.
#include "app/ui/MainWindow.h"
#include "tests/app_ui/MainFormFixture.h"
#include "app/ui/dialogs/InputDialogs.h"
#include "entry/ui/UiServicesFake.h"
#include "graphics/ui/PlotWindows.h"
#include "project/DataUnit.h"
#include "project/TProjectTables.h"
#include "tables/ui/TableEditors.h"
#include "tables/ui/TableForm.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vx::app::ui {
namespace {

using C = TCommand;
using vx::tables::ui::TTableChartForm;
using vx::tables::ui::TTableForm;

class EnterProjectTest : public TMainFormFixture {
 protected:
  void SetUp() override {
    TMainFormFixture::SetUp();
    form->EngineFolder = QStringLiteral(VX_BIN_DIR);
    tables::ui::InstallTableEditors();
    graphics::ui::InstallPlotWindows();
    form->resize(1200, 900);
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  // A menu item chosen as a user does: its top menu opens first (which stores what the active
  // child window holds and sets the items' states), then the item is triggered.
  void Choose(const QString& menu, C id) {
    QMenu* m = form->TopMenu(menu);
    ASSERT_NE(m, nullptr) << menu.toStdString();
    emit m->aboutToShow();
    QAction* a = form->MenuAction(id);
    ASSERT_NE(a, nullptr);
    // Submenus compute their items when they open as well.
    if (auto* sub = qobject_cast<QMenu*>(a->parent())) emit sub->aboutToShow();
    for (QAction* top : m->actions())
      if (top->menu() && top->menu()->actions().contains(a)) emit top->menu()->aboutToShow();
    ASSERT_TRUE(a->isEnabled()) << CommandInfo(id).name;
    a->trigger();
    QApplication::processEvents();
  }
  bool Enabled(const QString& menu, C id) {
    emit form->TopMenu(menu)->aboutToShow();
    return form->MenuAction(id)->isEnabled();
  }
  // The content widget of the area's active child window.
  QWidget* ActiveChild() const {
    QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
    return sub ? sub->widget() : nullptr;
  }
  template <class T>
  T* Active() const {
    return dynamic_cast<T*>(ActiveChild());
  }

  // Into an entry box: click into it, select its text, type, and (optionally) press Enter.
  static void TypeInto(QLineEdit* box, const QString& text, bool enter = true) {
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    if (enter) QTest::keyClick(box, Qt::Key_Return);
  }

  // A click on a grid cell of a table editor, delivered to the widget under the mouse (the open
  // in-place editor when it lies there); the in-place editor is open there afterwards.
  template <class Form>
  static void ClickCell(Form* f, int row, int col) {
    const QRect r = f->Grid->visualRect(f->Grid->model()->index(row, col));
    ASSERT_TRUE(r.isValid());
    QWidget* viewport = f->Grid->viewport();
    QWidget* target = viewport->childAt(r.center());
    if (!target) target = viewport;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(viewport, r.center()));
    QApplication::processEvents();
    ASSERT_EQ(f->Grid->currentRow(), row);
    ASSERT_EQ(f->Grid->currentColumn(), col);
  }
  // Types into the open in-place editor of the current cell, then Enter (which moves down a row,
  // or to the top of the next column from the last row) unless `enter` is false.
  template <class Form>
  static void TypeCell(Form* f, const QString& text, bool enter = true) {
    // A click on the current cell opens its editor after the double-click time.
    const bool open = QTest::qWaitFor([f] { return f->Grid->OpenEditor() != nullptr; }, 3000);
    ASSERT_TRUE(open) << "no in-place editor at " << f->Grid->currentRow() << "," << f->Grid->currentColumn();
    auto* editor = qobject_cast<QLineEdit*>(f->Grid->OpenEditor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    if (enter) QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  // Enters whole columns from the current cell down, as Enter walks the grid column by column.
  template <class Form>
  static void TypeColumns(Form* f, const QStringList& values) {
    for (const QString& v : values) TypeCell(f, v);
  }
  // The per-row control of a kind lying over a row of a table editor's grid.
  template <class W, class Form>
  static W* RowControl(Form* f, int row) {
    for (W* w : f->Grid->viewport()->template findChildren<W*>())
      if (w->property("row").toInt() == row && w->isVisibleTo(f)) return w;
    return nullptr;
  }
  template <class Form>
  static void CloseEditorWindow(Form* f) {
    ASSERT_NE(f->SubWindow, nullptr);
    EXPECT_TRUE(f->SubWindow->close());
    QApplication::processEvents();
  }

  static QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

};

TEST_F(EnterProjectTest, EnteredThroughTheWindowsSavedAndRunMatchesTheCommandLine) {
  const QString vornex = QStringLiteral(VX_BIN_DIR "/vornex");
  if (!QFileInfo(vornex).isExecutable()) GTEST_SKIP() << "vornex is not built";
  ASSERT_TRUE(tmp.isValid());
  project::TProjectTables& t = form->Session().Tables();

  // ---- File ▸ New ---------------------------------------------------------------------------
  Choose("&File", C::FileNew);
  EXPECT_EQ(form->Session().Project().Title, "New Pile");
  EXPECT_FALSE(form->Session().DataChanged());

  // ---- Data ▸ Title -------------------------------------------------------------------------
  Choose("Da&ta", C::DataTitle);
  auto* title = Active<TdlgTitle>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->TitleMemo->text(), "New Pile");
  TypeInto(title->TitleMemo, "24-in pipe pile in clay over sand, tip movements given", false);
  TypeInto(title->DataEdit1, "A. Engineer", false);
  TypeInto(title->DataEdit2, "12/13/2026", false);

  // ---- Data ▸ Pile Properties: the title dialog loses the activation and stores its text ----
  Choose("Da&ta", C::material);
  const project::TProgramData& p = form->Session().Project();
  EXPECT_EQ(p.Title, "24-in pipe pile in clay over sand, tip movements given");
  EXPECT_EQ(p.Name1, "A. Engineer");
  EXPECT_EQ(p.Date1, "12/13/2026");
  EXPECT_TRUE(form->Session().DataChanged());
  auto* pile = Active<TfrmMaterial>();
  ASSERT_NE(pile, nullptr);
  const long double oldOD = p.OD;

  TypeInto(pile->DataPL, "12*60");  // an expression shows as its value
  EXPECT_EQ(pile->DataPL->text(), "720");
  TypeInto(pile->DataHC, "-12");
  EXPECT_EQ(pile->DataTC->text(), "708");  // the tip follows head and length
  EXPECT_TRUE(messages.log.isEmpty()) << messages.Texts().join('|').toStdString();
  // A rejected entry: the message, the text stays for correcting, nothing is stored while the
  // box is wrong (opening a menu tries to store and brings the dialog back).
  TypeInto(pile->DataOD, "24/(2-2)");
  ASSERT_EQ(messages.log.size(), 1);
  EXPECT_EQ(messages.log[0].kind, vx::ui::MessageKind::Information);
  EXPECT_TRUE(messages.log[0].text.contains("division by zero")) << messages.log[0].text.toStdString();
  EXPECT_EQ(pile->DataOD->text(), "24/(2-2)");
  emit form->TopMenu("Da&ta")->aboutToShow();
  EXPECT_EQ(messages.log.size(), 2);
  EXPECT_EQ(p.OD, oldOD);
  EXPECT_NE(p.PLength, 720);  // not stored yet either: the dialog stores all its boxes at once
  messages.log.clear();
  TypeInto(pile->DataOD, "24");
  TypeInto(pile->DataArea, "452.39");
  TypeInto(pile->DataNI, "20");
  TypeInto(pile->DataTol, "0.0001");
  EXPECT_TRUE(messages.log.isEmpty()) << messages.Texts().join('|').toStdString();

  // The pile stiffness through the dialog's button: depth and AE, column by column.
  QTest::mouseClick(pile->EditDepths, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(p.PLength, 720);  // the dialog stored its values when the table window came up
  EXPECT_EQ(p.HeadCoord, -12);
  EXPECT_EQ(p.OD, 24);
  EXPECT_EQ(p.Tiparea, 452.39L);
  EXPECT_EQ(p.NINC, 20);
  EXPECT_EQ(p.Tolerance, 0.0001L);
  auto* ae = Active<TTableChartForm>();
  ASSERT_NE(ae, nullptr);
  EXPECT_EQ(ae->Data, &t.TblAE2());
  ClickCell(ae, 0, 0);
  TypeColumns(ae, {"0", "720", "1.0704E9", "1.0704e9"});
  CloseEditorWindow(ae);
  ASSERT_EQ(t.TblAE2().RowCount(), 2);
  EXPECT_EQ(t.TblAE2().GetFloatValue(0, 1), 720);
  EXPECT_EQ(t.TblAE2().GetFloatValue(1, 0), 1.0704E9L);
  EXPECT_EQ(t.TblAE2().GetFloatValue(1, 1), 1.0704E9L);

  // ---- Data ▸ Soil Layers: a clay layer over a sand layer -----------------------------------
  Choose("Da&ta", C::SoilLayerCoordinates1);
  auto* soil = Active<TTableChartForm>();
  ASSERT_NE(soil, nullptr);
  ASSERT_EQ(soil->Data, &t.D2());
  EXPECT_EQ(t.D2().RowCount(), 1);
  QTest::mouseClick(soil->BtnAdd, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(t.D2().RowCount(), 2);
  // The second layer's choice box: its list opens, one step down, Enter.
  auto* type2 = RowControl<QComboBox>(soil, 1);
  ASSERT_NE(type2, nullptr);
  EXPECT_EQ(type2->currentText(), "Driven Pile in Clay (Coyle & Reese)");
  QTest::mouseClick(type2, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(type2->view()->isVisible());
  QTest::keyClick(type2->view(), Qt::Key_Down);
  QTest::keyClick(type2->view(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(type2->currentText(), "Driven Pile in Sand (Mosher)");
  EXPECT_EQ(t.D2().GetIntValue(0, 1), 2);
  EXPECT_EQ(t.D2().GetIntValue(0, 0), 1);
  // The layer bottoms, 20 ft and 60 ft.
  ClickCell(soil, 0, 1);
  TypeCell(soil, "20*12");
  TypeCell(soil, "720");
  EXPECT_EQ(t.D2().GetFloatValue(1, 0), 240);
  EXPECT_EQ(t.D2().GetFloatValue(1, 1), 720);
  EXPECT_EQ(soil->Grid->item(0, 1)->text(), "240");

  // The clay layer's data through its row button: top and bottom rows, column by column
  // (unit weight, undrained shear strength, e50, side friction, tip resistance).
  auto* clayButton = RowControl<QPushButton>(soil, 0);
  ASSERT_NE(clayButton, nullptr);
  EXPECT_EQ(clayButton->text(), "1: Clay Layer Data");
  QTest::mouseClick(clayButton, Qt::LeftButton);
  QApplication::processEvents();
  auto* clay = Active<TTableChartForm>();
  ASSERT_NE(clay, nullptr);
  ASSERT_EQ(clay->Data, t.D2().GetDataValue(2, 0));
  EXPECT_EQ(clay->SubWindow->windowTitle(), "Clay Layer Data  1");
  ASSERT_EQ(clay->Grid->columnCount(), 5);
  ClickCell(clay, 0, 0);
  TypeColumns(clay, {"0.0361", "0.0361", "5", "8", "0.02", "0.01", "4.5", "6.5", "0", "0"});
  CloseEditorWindow(clay);
  const tables::TGridTableBase* clayData = t.D2().GetNestedTable(2, 0);
  ASSERT_NE(clayData, nullptr);
  EXPECT_EQ(clayData->GetFloatValue(0, 1), 0.0361L);
  EXPECT_EQ(clayData->GetFloatValue(1, 1), 8);
  EXPECT_EQ(clayData->GetFloatValue(2, 0), 0.02L);
  EXPECT_EQ(clayData->GetFloatValue(7, 1), 6.5L);

  // The sand layer (unit weight, friction angle, blow counts, side friction, tip resistance).
  auto* sandButton = RowControl<QPushButton>(soil, 1);
  ASSERT_NE(sandButton, nullptr);
  EXPECT_EQ(sandButton->text(), "2: Sand Layer Data");
  QTest::mouseClick(sandButton, Qt::LeftButton);
  QApplication::processEvents();
  auto* sand = Active<TTableChartForm>();
  ASSERT_NE(sand, nullptr);
  ASSERT_EQ(sand->Data, t.D2().GetDataValue(2, 1));
  EXPECT_EQ(sand->SubWindow->windowTitle(), "Sand Layer Data  2");
  ASSERT_EQ(sand->Grid->columnCount(), 5);
  ClickCell(sand, 0, 0);
  TypeColumns(sand, {"0.033", "0.034", "30", "34", "0", "0", "3", "6"});
  TypeCell(sand, "0");
  TypeCell(sand, "0", false);  // left by closing the window
  CloseEditorWindow(sand);
  const tables::TGridTableBase* sandData = t.D2().GetNestedTable(2, 1);
  ASSERT_NE(sandData, nullptr);
  EXPECT_EQ(sandData->GetFloatValue(0, 1), 0.034L);
  EXPECT_EQ(sandData->GetFloatValue(3, 0), 30);
  EXPECT_EQ(sandData->GetFloatValue(3, 1), 34);
  EXPECT_EQ(sandData->GetFloatValue(7, 1), 6);
  EXPECT_TRUE(messages.log.isEmpty()) << messages.Texts().join('|').toStdString();

  // ---- Options ▸ Load Method ▸ tip movements; Data ▸ Tip Movement ---------------------------
  EXPECT_FALSE(Enabled("Da&ta", C::TipMovement1));
  Choose("&Options", C::SpecifyTipMovements1);
  EXPECT_EQ(p.Nloadmethod, 1);
  Choose("Da&ta", C::TipMovement1);
  auto* tip = Active<TTableForm>();
  ASSERT_NE(tip, nullptr);
  ASSERT_EQ(tip->Data, &t.TblTipMove());
  for (int k = 0; k < 3; ++k) QTest::mouseClick(tip->BtnAdd, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(t.TblTipMove().RowCount(), 5);
  ClickCell(tip, 0, 0);
  TypeColumns(tip, {"0.05", "0.1", "0.2", "1/2"});
  TypeCell(tip, "1", false);  // still in the editor when the File menu opens

  // ---- File ▸ Save As -------------------------------------------------------------------------
  const QString saved = tmp.filePath("entered.vx4d");
  files.results.push_back({true, tmp.filePath("entered"), 1});
  Choose("&File", C::FileSaveAs);
  ASSERT_EQ(files.requests.size(), 1);
  EXPECT_TRUE(files.requests[0].save);
  ASSERT_TRUE(QFileInfo::exists(saved));
  EXPECT_EQ(p.FileName, saved);
  EXPECT_EQ(form->windowTitle(), "VORNEX 2021.4.5 - Entered");
  EXPECT_EQ(t.TblTipMove().GetFloatValue(0, 3), 0.5L);
  EXPECT_EQ(t.TblTipMove().GetFloatValue(0, 4), 1);
  EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());  // Save As closes the child windows
  EXPECT_TRUE(messages.log.isEmpty()) << messages.Texts().join('|').toStdString();
  // Everything typed is in the saved file.
  const QByteArray expected = Contents(QStringLiteral(VX_TEST_DATA "/e2e/entered.vx4d"));
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(QString::fromLatin1(Contents(saved)), QString::fromLatin1(expected));

  // ---- Computation ▸ Run Analysis ---------------------------------------------------------------
  EXPECT_FALSE(Enabled("&Graphics", C::mLoad));
  Choose("&Computation", C::CompRun);
  EXPECT_EQ(files.requests.size(), 1);  // saved under its name, no dialog
  ASSERT_EQ(messages.Texts(),
            QStringList({"Computations are completed.\rPlease, check output file for results or error messages."}));
  EXPECT_TRUE(form->Session().ShowOutput);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  for (C id : {C::mLoad, C::mDisp, C::mAxial, C::mtzcurves, C::mTip, C::ExportExcel})
    EXPECT_TRUE(Enabled("&Graphics", id)) << CommandInfo(id).name;
  EXPECT_FALSE(Enabled("&Graphics", C::mDispDown));         // no down-drag
  EXPECT_FALSE(Enabled("&Graphics", C::LoadDistribution1));  // no loads at the pile head
  EXPECT_TRUE(form->ToolAction(C::mLoad)->isEnabled());
  EXPECT_GT(form->Session().Plots().pltLoad.LineCount(), 0);

  // `vornex run` on a copy of the saved project writes the same plot data.
  ASSERT_TRUE(QDir().mkpath(tmp.filePath("cli")));
  const QString copy = tmp.filePath("cli/entered.vx4d");
  ASSERT_TRUE(QFile::copy(saved, copy));
  QProcess run;
  run.start(vornex, {"run", copy});
  ASSERT_TRUE(run.waitForFinished(60000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  const QByteArray ours = Contents(tmp.filePath("entered.vx4p"));
  const QByteArray theirs = Contents(tmp.filePath("cli/entered.vx4p"));
  EXPECT_FALSE(ours.isEmpty());
  EXPECT_TRUE(ours == theirs) << "plot data files differ: " << ours.size() << " and " << theirs.size() << " bytes";
}

// Tool buttons take no focus and a key shortcut opens no menu: a value still in the box or cell
// being typed into is stored before Save or Run, as it is when a menu opens.
TEST_F(EnterProjectTest, ToolBarAndShortcutSaveAndRunStoreWhatIsBeingTyped) {
  ASSERT_TRUE(tmp.isValid());
  auto clickTool = [&](C id) {
    QWidget* button = form->SpeedBar()->widgetForAction(form->ToolAction(id));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  };
  Choose("&File", C::FileNew);
  const project::TProgramData& p = form->Session().Project();
  Choose("Da&ta", C::material);
  auto* pile = Active<TfrmMaterial>();
  ASSERT_NE(pile, nullptr);
  TypeInto(pile->DataPL, "50*12", false);  // no Enter: the focus stays in the box
  ASSERT_TRUE(pile->DataPL->hasFocus());
  files.results.push_back({true, tmp.filePath("typed"), 1});
  clickTool(C::FileSave);
  ASSERT_EQ(files.requests.size(), 1);
  EXPECT_EQ(p.PLength, 600);
  // In the file too (closing the child windows after Save As would store it only afterwards).
  // The scalar line: tolerance, length, head coordinate, diameter, tip area.
  EXPECT_TRUE(Contents(tmp.filePath("typed.vx4d")).contains("\r\n1E-5 600 0 "))
      << Contents(tmp.filePath("typed.vx4d")).toStdString();

  // The same with the key shortcut of Save (Ctrl+S), pressed in the box (Save As closed the
  // child windows).
  EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());
  Choose("Da&ta", C::material);
  pile = Active<TfrmMaterial>();
  ASSERT_NE(pile, nullptr);
  TypeInto(pile->DataPL, "40*12", false);
  QTest::keyClick(pile->DataPL, Qt::Key_S, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(files.requests.size(), 1);  // saved under its name
  EXPECT_TRUE(Contents(tmp.filePath("typed.vx4d")).contains("\r\n1E-5 480 0 "))
      << Contents(tmp.filePath("typed.vx4d")).toStdString();

  // A tip movement typed into a cell, then Run on the tool bar: the file the run saves (and the
  // engine reads) has it. (The engine refuses this project's zero stiffness; that is not the
  // point here.)
  Choose("&Options", C::SpecifyTipMovements1);
  Choose("Da&ta", C::TipMovement1);
  auto* tip = Active<TTableForm>();
  ASSERT_NE(tip, nullptr);
  ClickCell(tip, 0, 0);
  TypeCell(tip, "0.1");
  TypeCell(tip, "0.3", false);
  clickTool(C::CompRun);
  EXPECT_EQ(files.requests.size(), 1);
  EXPECT_EQ(form->Session().Tables().TblTipMove().GetFloatValue(0, 1), 0.3L);
  const QByteArray saved = Contents(tmp.filePath("typed.vx4d"));
  EXPECT_TRUE(saved.contains("\r\n2\r\n0.1\r\n0.3\r\n")) << saved.toStdString();
}

}  // namespace
}  // namespace vx::app::ui
