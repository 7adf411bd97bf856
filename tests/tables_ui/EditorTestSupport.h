// Shared by the editor window tests: the project's tables, recording fakes of the window
// services, a main window with an MDI area, and helpers that type into the grid as a user would.
#pragma once

#include "entry/Misc.h"
#include "entry/ui/UiServicesFake.h"
#include "project/TProjectTables.h"
#include "tables/ui/CurvePreview.h"
#include "tables/ui/TableEditors.h"
#include "tables/ui/TableForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vx::tables::ui::test {

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    area = new QMdiArea;
    window = std::make_unique<QMainWindow>();
    window->setCentralWidget(area);
    window->resize(1100, 900);
    vx::ui::UiServices s;
    s.messages = &messages;
    s.files = &files;
    s.launcher = &launcher;
    s.printers = &printers;
    s.mdiArea = area;
    scoped = std::make_unique<vx::ui::ScopedServices>(s);
    InstallTableEditors();
    tables = std::make_unique<project::TProjectTables>();
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    tables.reset();  // closes the editors
    window.reset();
    scoped.reset();
    SetTableEditorTextEditor(QString());
  }

  template <class F>
  static TTableFormT<F>* FormOf(TGridTableT<F>& t) {
    return dynamic_cast<TTableFormT<F>*>(t.Form());
  }

  // Moves to the cell as a user would (the move may be refused), types `text` into the
  // in-place editor and presses `key` there.
  template <class F>
  static void Type(TTableFormT<F>* form, int row, int col, const QString& text, int key = Qt::Key_Return) {
    form->Grid->TryMoveTo(row, col);
    if (!form->Grid->OpenEditor()) form->Grid->edit(form->Grid->currentIndex());
    auto* edit = qobject_cast<QLineEdit*>(form->Grid->OpenEditor());
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    if (key) QTest::keyClick(edit, static_cast<Qt::Key>(key));
  }

  template <class F>
  static QString CellText(TTableFormT<F>* form, int row, int col) {
    auto* item = form->Grid->item(row, col);
    return item ? item->text() : QString();
  }

  // The per-row control widgets of the grid for a row, of one kind.
  template <class W, class F>
  static W* RowControl(TTableFormT<F>* form, int row) {
    for (W* w : form->Grid->viewport()->template findChildren<W*>())
      if (w->property("row").toInt() == row && w->isVisibleTo(form)) return w;
    return nullptr;
  }

  std::unique_ptr<QMainWindow> window;
  QMdiArea* area = nullptr;
  vx::ui::FakeMessageService messages;
  vx::ui::FakeFileDialogService files;
  vx::ui::FakeProcessLauncher launcher;
  vx::ui::FakePrinterService printers;
  std::unique_ptr<vx::ui::ScopedServices> scoped;
  std::unique_ptr<project::TProjectTables> tables;
};

}  // namespace vx::tables::ui::test
