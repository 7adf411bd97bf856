// The main window with the seams' fakes: menus and tool bar, the rules applied when menus
// open, recent files and the window list, the merged child menu, the save prompt, the file
// commands and dropped files.
#include "app/ui/MainWindow.h"
#include "tests/app_ui/MainFormFixture.h"

#include "app/NamesFileWriter.h"
#include "entry/ui/UiServicesFake.h"
#include "project/DataUnit.h"
#include "tables/ui/TableEditors.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMap>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

// Readable failure output for QString values.
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vx::app::ui {
namespace {

using C = TCommand;

// A child window's content with activation counters and an optional "&Plot" menu.
class FakeChild : public QWidget, public vx::ui::TChildForm {
 public:
  // With withMenu set, the child owns a "&Plot" menu with one item. ChildMenu hands that menu to
  // the main window for merging; without withMenu it returns null.
  FakeChild(const QString& title, bool withMenu) {
    setWindowTitle(title);
    resize(200, 120);
    if (withMenu) {
      menu = new QMenu(QStringLiteral("&Plot"), this);
      menu->addAction(QStringLiteral("&Print..."));
    }
  }
  // The counters let tests check how often the main window activates and deactivates this child.
  void FormActivate() override { ++activated; }
  void FormDeactivate() override { ++deactivated; }
  QMenu* ChildMenu() override { return menu; }
  QMenu* menu = nullptr;
  int activated = 0;
  int deactivated = 0;
};

// Builds the path of a sample project in the source tree's examples folder.
QString Example(const char* name) { return QStringLiteral(VX_SOURCE_DIR "/examples/") + QString::fromLatin1(name); }

class MainWindowTest : public TMainFormFixture {
 protected:
  // Removes any earlier copy first, since QFile::copy does not overwrite an existing file. Then
  // gives the owner read and write permission, so that saving over the copy works whatever the
  // source's permissions are.
  QString Copy(const QString& from, const QString& name) {
    const QString to = tmp.filePath(name);
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(from, to)) << from.toStdString();
    QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return to;
  }
  // Only emits aboutToShow without showing the menu, which is the signal that runs the window's
  // per-menu state updates.
  void Open(QMenu* m) { emit m->aboutToShow(); }
  // Top-level menu titles in bar order, mnemonics included, used to see where a child's menu is
  // merged.
  QStringList MenuBarTexts() const {
    QStringList t;
    for (QAction* a : form->menuBar()->actions()) t << a->text();
    return t;
  }
  // Goes through the same service as the application's own windows, into the area the fixture
  // registered.
  QMdiSubWindow* AddChild(FakeChild* c) { return vx::ui::AddChildWindow(c); }

};

TEST_F(MainWindowTest, MenusToolBarAndTitleOfANewProject) {
  EXPECT_EQ(MenuBarTexts(), QStringList({"&File", "Da&ta", "&Options", "&Computation", "&Graphics", "&Window",
                                         "&Help"}));
  EXPECT_EQ(form->windowTitle(), "VORNEX 2021.4.5 - NewVORNEX");
  EXPECT_EQ(form->MenuAction(C::FileNew)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(form->MenuAction(C::FileOpen)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(form->MenuAction(C::FileSave)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(form->MenuAction(C::Downdrag1)->text(), "Include &Down-Drag (negative Skin Friction)");
  EXPECT_FALSE(form->MenuAction(C::Extratzcurves)->isVisible());
  EXPECT_EQ(TMainForm::GetVersion(), "2021.4.5");

  // Buttons and separators are counted apart, and each button must have an icon and a 25×25 size.
  int buttons = 0, gaps = 0;
  for (QAction* a : form->SpeedBar()->actions()) {
    if (a->isSeparator()) {
      ++gaps;
      continue;
    }
    ++buttons;
    EXPECT_FALSE(a->icon().isNull()) << a->toolTip().toStdString();
    EXPECT_EQ(form->SpeedBar()->widgetForAction(a)->size(), QSize(25, 25));
  }
  EXPECT_EQ(buttons, 25);
  EXPECT_EQ(gaps, 4);
  EXPECT_FALSE(form->ToolAction(C::mLoad)->isEnabled());  // result buttons start disabled
  EXPECT_FALSE(form->ToolAction(C::CompOutput)->isEnabled());
  EXPECT_TRUE(form->ToolAction(C::CompRun)->isEnabled());
  // The window is at most 1.25 times as wide as it is high.
  EXPECT_LE(form->width(), qRound(1.25 * form->height()));
}

// The two load methods exclude each other. After the Data menu opens, the tool button and the menu
// item of each data entry follow the chosen method.
TEST_F(MainWindowTest, LoadMethodSwitchUpdatesToolBarAndDataMenu) {
  QMenu* data = form->TopMenu("Da&ta");
  form->MenuAction(C::SpecifyTipMovements1)->trigger();
  Open(data);
  EXPECT_TRUE(form->ToolAction(C::TipMovement1)->isEnabled());
  EXPECT_TRUE(form->MenuAction(C::TipMovement1)->isEnabled());
  EXPECT_FALSE(form->ToolAction(C::Topload1)->isEnabled());
  EXPECT_FALSE(form->MenuAction(C::Topload1)->isEnabled());

  form->MenuAction(C::AssignLoadsatPileHead1)->trigger();
  Open(data);
  EXPECT_FALSE(form->ToolAction(C::TipMovement1)->isEnabled());
  EXPECT_FALSE(form->MenuAction(C::TipMovement1)->isEnabled());
  EXPECT_TRUE(form->ToolAction(C::Topload1)->isEnabled());
  EXPECT_TRUE(form->MenuAction(C::Topload1)->isEnabled());
  // Options shows the choice as a check on exactly one of the two items.
  Open(form->TopMenu("&Options"));
  EXPECT_TRUE(form->MenuAction(C::AssignLoadsatPileHead1)->isChecked());
  EXPECT_FALSE(form->MenuAction(C::SpecifyTipMovements1)->isChecked());
}

// The changed flag is cleared first, so a switch that set it would show. Down-drag toggles between
// 1 and 0 and enables the Settlements button with it.
TEST_F(MainWindowTest, SwitchesToggleWithoutMarkingTheProjectChanged) {
  form->Session().SetDataChanged(false);
  form->MenuAction(C::Downdrag1)->trigger();
  EXPECT_EQ(form->Session().Project().downdrag, 1);
  EXPECT_TRUE(form->ToolAction(C::Settlements1)->isEnabled());
  form->MenuAction(C::Downdrag1)->trigger();
  EXPECT_EQ(form->Session().Project().downdrag, 0);
  EXPECT_FALSE(form->ToolAction(C::Settlements1)->isEnabled());
  EXPECT_FALSE(form->Session().DataChanged());

  // After both "entered by the user" switches, soil-layer coordinates are off and soil parameters
  // on.
  form->MenuAction(C::Enteredbytheuser1)->trigger();
  form->MenuAction(C::Enteredbytheuser2)->trigger();
  EXPECT_FALSE(form->ToolAction(C::SoilLayerCoordinates1)->isEnabled());
  EXPECT_TRUE(form->ToolAction(C::SoilParameters1)->isEnabled());
  form->MenuAction(C::miNonCircular)->trigger();
  EXPECT_FALSE(form->Session().Project().CircPile);
  EXPECT_TRUE(form->MenuAction(C::miNonCircular)->isChecked());
  EXPECT_FALSE(form->MenuAction(C::miCircular)->isChecked());
}

// The switch converts stored values: 600 in × 0.0254 = 15.24 m. Converting back gives 600 only
// within 1e-6 after two rounded conversions.
TEST_F(MainWindowTest, UnitsSwitchConvertsTheProject) {
  project::TProgramData& p = form->Session().Project();
  p.PLength = 600;  // inches
  form->MenuAction(C::SIUnits)->trigger();
  EXPECT_EQ(p.Units(), 2);
  EXPECT_NEAR(static_cast<double>(p.PLength), 15.24, 1e-9);
  // The Units submenu is looked up by its title as object name.
  Open(form->TopMenu("&Options")->findChild<QMenu*>("&Units"));
  EXPECT_TRUE(form->MenuAction(C::SIUnits)->isChecked());
  form->MenuAction(C::EnglishUnits)->trigger();
  EXPECT_EQ(p.Units(), 1);
  EXPECT_NEAR(static_cast<double>(p.PLength), 600, 1e-6);
}

TEST_F(MainWindowTest, RecentFilesShowOnlyFilledSlotsRelativeToTheCurrentFolder) {
  // The current folder is set to the temporary folder, so captions of files inside it are
  // shortened.
  QDir::setCurrent(tmp.path());
  form->PrevFile[0] = tmp.filePath("a.vx4d");
  form->PrevFile[1] = "/elsewhere/b.vx4d";
  form->PrevFile[2] = tmp.filePath("sub/c.vx4d");
  Open(form->TopMenu("&File"));
  QStringList shown;
  for (QAction* a : form->RecentItems)
    if (a->isVisible()) shown << a->text();
  EXPECT_EQ(shown, QStringList({"1 a.vx4d", "2 /elsewhere/b.vx4d", "3 sub/c.vx4d"}));
  // The separator before Exit.
  const QList<QAction*> items = form->TopMenu("&File")->actions();
  const qsizetype exitAt = items.indexOf(form->MenuAction(C::FileExit));
  ASSERT_GT(exitAt, 0);
  EXPECT_TRUE(items[exitAt - 1]->isSeparator());
  EXPECT_TRUE(items[exitAt - 1]->isVisible());

  form->PrevFile = {};
  Open(form->TopMenu("&File"));
  for (QAction* a : form->RecentItems) EXPECT_FALSE(a->isVisible());
  EXPECT_FALSE(items[exitAt - 1]->isVisible());

  // A recent file that no longer exists is reported and the project stays.
  form->PrevFile[0] = tmp.filePath("gone.vx4d");
  // Triggering slot 0 for a file that does not exist gives one message naming it and keeps the
  // default project.
  form->RecentItems[0]->trigger();
  ASSERT_EQ(messages.log.size(), 1);
  EXPECT_TRUE(messages.log[0].text.contains("gone.vx4d"));
  EXPECT_EQ(form->Session().Project().FileName, "NewVORNEX.vx4d");
}

TEST_F(MainWindowTest, WindowMenuListsTheChildrenAndActivatesThem) {
  // The window is shown and exposed first so that sub-windows can be activated.
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  AddChild(new FakeChild("First", false));
  AddChild(new FakeChild("Second", false));
  QMdiSubWindow* third = AddChild(new FakeChild("Third", false));
  form->MdiArea()->setActiveSubWindow(third);
  Open(form->TopMenu("&Window"));
  QStringList shown;
  for (QAction* a : form->WindowItems)
    if (a->isVisible()) shown << a->text();
  ASSERT_EQ(shown.size(), 3);
  EXPECT_EQ(shown.front(), "Third");  // the front-most window first
  EXPECT_TRUE(shown.contains("First"));
  // Choosing "First" brings it to the front.
  for (QAction* a : form->WindowItems)
    if (a->isVisible() && a->text() == "First") a->trigger();
  EXPECT_EQ(form->MdiArea()->activeSubWindow()->windowTitle(), "First");

  // Cascade keeps each window's size and steps them from the back to the front.
  QMap<QMdiSubWindow*, QSize> sizes;
  // Sizes are taken before Cascade. In stacking order, each later window must keep its size and
  // lie lower than the one before.
  for (QMdiSubWindow* sub : form->MdiArea()->subWindowList()) sizes[sub] = sub->size();
  form->MenuAction(C::WindowCascade)->trigger();
  const QList<QMdiSubWindow*> stack = form->MdiArea()->subWindowList(QMdiArea::StackingOrder);
  for (int i = 0; i < stack.size(); ++i) {
    EXPECT_EQ(stack[i]->size(), sizes[stack[i]]);
    if (i > 0) {
      EXPECT_GT(stack[i]->pos().y(), stack[i - 1]->pos().y());
    }
  }
  // HideAll closes every child, and the Window list then shows no items.
  form->HideAll();
  EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());
  Open(form->TopMenu("&Window"));
  for (QAction* a : form->WindowItems) EXPECT_FALSE(a->isVisible());
}

TEST_F(MainWindowTest, ChildMenuMergesBeforeWindowWhileItsChildIsActive) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  auto* plain = new FakeChild("Title", false);
  auto* plot = new FakeChild("Load Distribution", true);
  QMdiSubWindow* plainSub = AddChild(plain);
  QMdiSubWindow* plotSub = AddChild(plot);

  form->MdiArea()->setActiveSubWindow(plotSub);
  QStringList bar = MenuBarTexts();
  // Eight entries: the seven standard menus plus "&Plot", placed directly before "&Window".
  ASSERT_EQ(bar.size(), 8);
  EXPECT_EQ(bar.indexOf("&Plot") + 1, bar.indexOf("&Window"));

  // The count is taken before the switch, so exactly one deactivation must follow.
  const int plotDeactivated = plot->deactivated;
  form->MdiArea()->setActiveSubWindow(plainSub);
  EXPECT_FALSE(MenuBarTexts().contains("&Plot"));
  EXPECT_EQ(plot->deactivated, plotDeactivated + 1);  // the child losing activation stores its values
  EXPECT_GE(plain->activated, 1);

  // Opening the File menu commits the active child.
  const int before = plain->deactivated;
  Open(form->TopMenu("&File"));
  EXPECT_EQ(plain->deactivated, before + 1);
  // Graphics does not.
  Open(form->TopMenu("&Graphics"));
  EXPECT_EQ(plain->deactivated, before + 1);

  // Reactivating the plot child brings its menu back before the window is closed.
  form->MdiArea()->setActiveSubWindow(plotSub);
  EXPECT_TRUE(MenuBarTexts().contains("&Plot"));
  plotSub->close();  // the menu leaves with its window
  QCoreApplication::processEvents();
  EXPECT_FALSE(MenuBarTexts().contains("&Plot"));
}

TEST_F(MainWindowTest, SavePromptCancelledSaveAsKeepsTheProgramOpen) {
  form->show();
  form->Session().SetDataChanged(true);
  messages.answers = {vx::ui::Answer::Yes};
  // The fake file dialog has no queued result, so the Save As after Yes is cancelled and the close
  // is refused.
  EXPECT_FALSE(form->close());  // Save As is cancelled
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(messages.confirms, QStringList({"Do you want to save any changes?"}));
  ASSERT_EQ(files.requests.size(), 1);
  EXPECT_TRUE(files.requests[0].save);
  EXPECT_EQ(files.requests[0].title, "Save NewVORNEX As");
  EXPECT_EQ(files.requests[0].initialPath, "NewVORNEX.vx4d");
  EXPECT_EQ(files.requests[0].filter, "VORNEX 2021(*.vx4d)|*.vx4d|All Files(*.*)|*.*");

  // Cancel keeps the window open. No closes without saving and writes the settings: the recent
  // list, the user name and the editor key.
  messages.answers = {vx::ui::Answer::Cancel};
  EXPECT_FALSE(form->close());
  messages.answers = {vx::ui::Answer::No};
  form->PrevFile[0] = "/p/recent.vx4d";
  form->Session().UserName = "Ann";
  EXPECT_TRUE(form->close());
  EXPECT_EQ(settings->values.at("File1"), "/p/recent.vx4d");
  EXPECT_EQ(settings->values.at("Name"), "Ann");
  EXPECT_TRUE(settings->values.count("Word Processor"));
}

TEST_F(MainWindowTest, SaveAsAddsTheExtensionAndOlderFormatsAreSavedAsCurrent) {
  // The chosen name has no extension, so ".vx4d" is added. The file becomes recent slot 0 and is
  // written to the settings at once.
  files.results.push_back({true, tmp.filePath("pier"), 1});
  form->FileSaveAsClick();
  EXPECT_TRUE(QFileInfo::exists(tmp.filePath("pier.vx4d")));
  EXPECT_EQ(form->windowTitle(), "VORNEX 2021.4.5 - Pier");
  EXPECT_EQ(form->PrevFile[0], tmp.filePath("pier.vx4d"));
  EXPECT_EQ(settings->values.at("File1"), tmp.filePath("pier.vx4d"));

  const QString old = Copy(QStringLiteral(VX_SOURCE_DIR "/tests/data/project/usercurves.vxd"), "old.vxd");
  // The old file is opened with format code 3, and the title keeps its ".vxd".
  form->OpenFileName(old, 3);
  EXPECT_EQ(form->windowTitle(), "VORNEX 2021.4.5 - Old.vxd");
  // Save on an older format goes through Save As, with the proposed name switched to ".vx4d".
  files.results.push_back({true, tmp.filePath("old.vx4d"), 1});
  form->FileSaveClick();
  ASSERT_EQ(files.requests.size(), 2);
  EXPECT_EQ(files.requests[1].initialPath, tmp.filePath("old.vx4d"));
  EXPECT_EQ(files.requests[1].title, "Save Old.vxd As");
  EXPECT_EQ(form->windowTitle(), "VORNEX 2021.4.5 - Old");
  form->FileSaveClick();  // now the current format: no dialog
  EXPECT_EQ(files.requests.size(), 2);
  EXPECT_TRUE(QFileInfo::exists(tmp.filePath("old.vx4d")));
}

TEST_F(MainWindowTest, OpenUsesTheChosenFileTypeAndDisablesExtraTz) {
  // After opening, the current folder is the file's folder and the file heads the recent list.
  const QString path = Copy(Example("clay-driven-english.vx4d"), "clay.vx4d");
  files.results.push_back({true, path, 1});
  form->FileOpenClick();
  ASSERT_EQ(files.requests.size(), 1);
  EXPECT_EQ(files.requests[0].title, "Open");
  EXPECT_EQ(files.requests[0].filter,
            "VORNEX 2021 (*.vx4d)|*.vx4d|VORNEX 2014 (*.vx3d)|*.vx3d|VORNEX 2.0 (*.vxd)|*.vxd");
  EXPECT_EQ(form->Session().Project().FileName, path);
  EXPECT_EQ(form->windowTitle(), "VORNEX 2021.4.5 - Clay");
  EXPECT_EQ(QDir::currentPath(), QFileInfo(path).absolutePath());
  EXPECT_EQ(form->PrevFile[0], path);
  EXPECT_FALSE(form->ExtraTzEnabled);
  EXPECT_TRUE(messages.log.isEmpty());

  // A cancelled dialog changes nothing but the Extra t-z item.
  form->ExtraTzEnabled = true;
  form->FileOpenClick();
  EXPECT_EQ(form->Session().Project().FileName, path);
  EXPECT_FALSE(form->ExtraTzEnabled);
}

TEST_F(MainWindowTest, DroppedFilesOpenByExtensionInAnyCase) {
  // The upper-case extension is accepted both when the drag enters and when it is dropped, and the
  // file is read without error.
  const QString upper = Copy(QStringLiteral(VX_SOURCE_DIR "/tests/data/project/layered.vx3d"), "LAYERED.VX3D");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(upper)});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(form.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(form.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(form->Session().Project().FileName, upper);
  EXPECT_TRUE(form->Session().Project().ReadError().isEmpty()) << form->Session().Project().ReadError().toStdString();

  // An empty ".txt" file is ignored without a message.
  const QString text = tmp.filePath("notes.txt");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  form->DropFile(text);  // other extensions open nothing
  EXPECT_EQ(form->Session().Project().FileName, upper);
  EXPECT_TRUE(messages.log.isEmpty());

  form->DropFile(tmp.path());  // a folder: a message, the project stays
  ASSERT_EQ(messages.log.size(), 1);
  EXPECT_EQ(form->Session().Project().FileName, upper);
}

TEST_F(MainWindowTest, CommandLineFileWithoutExtension) {
  const QString path = Copy(Example("sand-api-si.vx4d"), "pier.vx4d");
  // An argument without an extension is opened as ".vx4d". The user name comes from the fixture's
  // store.
  form->StartUp({tmp.filePath("pier")});
  EXPECT_EQ(form->Session().Project().FileName, path);
  EXPECT_EQ(form->windowTitle(), "VORNEX 2021.4.5 - Pier");
  EXPECT_EQ(form->Session().UserName, "Tester");

  auto store = std::make_unique<FakeSettingsStore>();
  store->keyExists = true;
  store->values["Name"] = "Tester";
  // A fresh window given a ".dat" argument keeps the new project.
  form = std::make_unique<TMainForm>(std::move(store));
  const QString other = Copy(Example("sand-api-si.vx4d"), "pier.dat");
  form->StartUp({other});
  EXPECT_EQ(form->Session().Project().FileName, "NewVORNEX.vx4d");
}

// With an empty store the window asks for the user in a modal dialog, but only once it is shown.
// The timer looks for a modal widget every 20 ms, records it and closes it.
TEST_F(MainWindowTest, FirstStartAsksForTheUserAfterTheWindowIsShown) {
  form = std::make_unique<TMainForm>(std::make_unique<FakeSettingsStore>());  // no settings yet
  vx::ui::Services().mdiArea = form->MdiArea();
  form->StartUp({});
  bool asked = false;
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      asked = true;
      w->close();
    }
  });
  closer.start();
  QCoreApplication::processEvents();
  EXPECT_FALSE(asked);  // queued: nothing before the window is shown
  form->show();
  // Waits up to 150 × 20 ms = 3 s for the question.
  for (int i = 0; i < 150 && !asked; ++i) QTest::qWait(20);
  EXPECT_TRUE(asked);
}

TEST_F(MainWindowTest, RunOfANeverSavedProjectStopsWhenSaveAsIsCancelled) {
  // The current folder is the temporary folder, so any file the run wrote would land there.
  QDir::setCurrent(tmp.path());
  // A never-saved project makes Run open Save As first. With no dialog result, the run stops with
  // nothing saved, no message and no names.dat.
  form->CompRunClick();
  ASSERT_EQ(files.requests.size(), 1);
  EXPECT_TRUE(files.requests[0].save);
  EXPECT_FALSE(form->Session().filesaved);
  EXPECT_TRUE(messages.log.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(tmp.filePath("names.dat")));
}

}  // namespace
}  // namespace vx::app::ui

namespace vx::app::ui {
namespace {

// Opening the dialogs and a table editor of a saved project and closing them again (as the run
// does after its save) stores the same values and leaves the project unchanged, so Exit does
// not ask to save.
TEST_F(MainWindowTest, ChildWindowsClosedWithoutEditsLeaveTheProjectUnchanged) {
  // The table editors are installed so that the table commands open real table windows.
  vx::tables::ui::InstallTableEditors();
  const QString path = Copy(Example("clay-driven-english.vx4d"), "unchanged.vx4d");
  form->OpenFileName(path, 1);
  ASSERT_FALSE(form->Session().DataChanged());
  for (C id : {C::DataTitle, C::material, C::SoilLayerCoordinates1, C::CompText, C::ViewSoilLayerCoordinates1}) {
    form->MenuAction(id)->trigger();
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(form->MdiArea()->subWindowList().size(), 5);
  // Saving first means anything stored while opening is already in the file. Closing stores again
  // and must find the same values, and every table's changed flag is checked by its caption.
  form->FileSaveClick();
  ASSERT_FALSE(form->Session().DataChanged());
  form->HideAll();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());
  EXPECT_FALSE(form->Session().DataChanged());
  QStringList changed;
  for (const auto* t : form->Session().Tables().All())
    if (t->Changed()) changed << t->Caption();
  EXPECT_TRUE(changed.isEmpty()) << changed.join(", ").toStdString();
}

}  // namespace
}  // namespace vx::app::ui

namespace vx::app::ui {
namespace {

// Arrange Icons puts the minimised children side by side along the bottom of the area, in the
// order they were opened, and leaves the others where they are.
TEST_F(MainWindowTest, ArrangeIconsLinesUpTheMinimisedChildrenAtTheBottom) {
  form->resize(900, 700);
  form->show();
  QMdiSubWindow* a = AddChild(new FakeChild("A", false));
  QMdiSubWindow* open = AddChild(new FakeChild("Open", false));
  QMdiSubWindow* b = AddChild(new FakeChild("B", false));
  open->move(40, 50);
  // Two children are minimised and then dragged away, so that Arrange Icons has to move them back.
  a->showMinimized();
  b->showMinimized();
  QCoreApplication::processEvents();
  a->move(300, 10);  // icons dragged away from where they were put
  b->move(300, 40);
  form->MenuAction(C::WindowArrange)->trigger();
  // Qt's rect().bottom() is the height minus one, hence the +1. Icons go left to right from x = 0
  // in opening order, A first and B at A's width.
  const int bottom = form->MdiArea()->viewport()->rect().bottom() + 1;
  EXPECT_EQ(a->pos(), QPoint(0, bottom - a->height()));
  EXPECT_EQ(b->pos(), QPoint(a->width(), bottom - b->height()));
  EXPECT_EQ(open->pos(), QPoint(40, 50));
}

}  // namespace
}  // namespace vx::app::ui
