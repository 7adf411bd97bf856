/*
 * Builds and drives the program's main window: the menus and speed buttons come from the command
 * tables, and every action goes through RunCommand and Run to one handler. When a menu opens, its
 * enabled and checked states are recomputed from the session's switches, and the speed buttons are
 * refreshed after each change. The file commands (new, open, save, save as, recent files, dropped
 * files) all pass through QuerySaveChanges and keep the recent list in step with the settings
 * store. Compute saves, checks and runs the engine, then rereads the plot data. Activation of MDI
 * children stores and reloads what each child holds and swaps in the child's own menu.
 */
#include "app/ui/MainWindow.h"

#include "app/GraphRules.h"
#include "app/NamesFileWriter.h"
#include "app/ProjectResults.h"
#include "app/ReadPlotData.h"
#include "app/ui/dialogs/Dialogs.h"
#include "entry/ui/UiServices.h"
#include "graphics/GraphParams.h"
#include "graphics/ui/PlotWindows.h"
#include "project/DataUnit.h"

#include "app/DataChecks.h"
#include "app/RunSequence.h"
#include "tables/ui/TableEditors.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cmath>

// The glyphs live in a static library: register them before the first use.
static void InitMainWindowIcons() { Q_INIT_RESOURCE(MainWindowIcons); }

namespace vx::app::ui {
namespace {

using vx::ui::guard;
using vx::ui::Messages;
using vx::ui::MessageKind;

// A fixed pool of Window menu entries; windows past the 50th in front-to-back order get no entry.
constexpr int kWindowItems = 50;
// Name of the dynamic property that holds a menu action's TCommand as an int. PrepareMenu
// recognises command actions by it, so the recent-file and window entries, which lack it, are left
// alone.
constexpr const char* kCommandProperty = "vxCommand";

// Gives null both for a null subwindow and for one whose widget is not a TChildForm.
vx::ui::TChildForm* FormOf(QMdiSubWindow* sub) {
  return sub ? dynamic_cast<vx::ui::TChildForm*>(sub->widget()) : nullptr;
}

// The width rule of the create step: no wider than 1.25 times the height.
int NarrowedWidth(int width, int height) {
  // For example, with a height of 800 the limit is 1000 and a width of 1000 stays; with a height
  // of 600 the limit is 750, and a width of 1000 becomes 750.
  const int limit = static_cast<int>(std::lround(1.25 * height));
  return width > limit ? limit : width;
}

}  // namespace

TMainForm::TMainForm(std::unique_ptr<SettingsStore> settings, QWidget* parent)
    : QMainWindow(parent), fSettings(std::move(settings)) {
  // Without a store from the caller, the user's real QSettings are used.
  if (!fSettings) fSettings = std::make_unique<QSettingsStore>();
  InitMainWindowIcons();
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(WindowTitle(fSession.Project().FileName));
  setWindowIcon(QIcon(QStringLiteral(":/icons/vornex2021.svg")));
  // The executable's own folder; CompRunClick hands it to RunEngine as the folder that holds the
  // engine library.
  EngineFolder = QCoreApplication::applicationDirPath();

  fArea = new QMdiArea(this);
  fArea->setObjectName(QStringLiteral("MdiArea"));
  fArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  fArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(fArea);
  // Activation is handled inside guard, like every other signal handler of the window.
  connect(fArea, &QMdiArea::subWindowActivated, this,
          [this](QMdiSubWindow* w) { guard([&] { OnSubWindowActivated(w); }); });

  // Files dragged from the desktop: on the frame and on the area's viewport.
  setAcceptDrops(true);
  fArea->viewport()->setAcceptDrops(true);
  // The viewport covers the whole central area, so without this filter its drag and drop events
  // would never reach the frame's handlers.
  fArea->viewport()->installEventFilter(this);

  fSession.OnHideAll = [this] {
    if (fArea) fArea->closeAllSubWindows();
  };
  fSession.OnRefreshDialogs = [this] { RefreshOpenDialogs(fSession); };
  fSession.OnInformation = [this](const QString& text) { Messages().Show(MessageKind::Information, text, this); };
  // Replaced in StartUp by the value read from the settings.
  fSession.WordProcessor = vx::ui::DefaultTextEditor();

  BuildMenus();
  BuildToolBar();
  CheckSpeedButtons();
  // Both calls look actions up in the maps that BuildMenus and BuildToolBar fill, so they must run
  // after those two.
  UpdatePileShape();

  // The form's client area; then the width rule.
  resize(1000, 800);
  // With the 800 set just above the limit is 1000, so the width stays 1000 unless the window
  // system changed the height.
  resize(NarrowedWidth(width(), height()), height());
}

TMainForm::~TMainForm() {
  // Set first so that OnSubWindowActivated and eventFilter ignore the events the teardown
  // produces.
  fClosing = true;
  disconnect(fArea, nullptr, this, nullptr);
  // The area's viewport sends events while the area is destroyed; the filter must not see them.
  fArea->viewport()->removeEventFilter(this);
  fSession.OnHideAll = nullptr;
  fSession.OnRefreshDialogs = nullptr;
  fSession.OnInformation = nullptr;
  // Child windows refer to the session's tables and plots: they go before the session.
  if (vx::ui::Services().mdiArea == fArea) vx::ui::Services().mdiArea = nullptr;
  // The members, fSession among them, are destroyed after this body but before QMainWindow's
  // destructor deletes the child widgets, so deleting the area here is what removes the children
  // before the session.
  delete fArea;
  fArea = nullptr;
}

// ---- menus and tool bar ---------------------------------------------------------------------

QAction* TMainForm::AddCommand(QMenu* menu, TCommand id) {
  // AddCommand builds a menu action from the command table and records it in fMenuActions under
  // its id, so a second action for the same id would replace the first. An empty shortcut string
  // means the command has no key.
  const TCommandInfo& c = CommandInfo(id);
  auto* a = menu->addAction(QString::fromUtf8(c.caption));
  a->setObjectName(QString::fromLatin1(c.name));
  a->setProperty(kCommandProperty, static_cast<int>(id));
  if (*c.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
  if (c.checked) a->setCheckable(true);
  a->setVisible(!c.hidden);
  // A key shortcut runs the command without its menu opening: what the active child window
  // holds is stored first, as the opening menu does.
  const bool keyed = *c.shortcut != '\0';
  // A keyed command commits the active child before it runs; a plain menu click relies on
  // PrepareMenu, which did that when the menu opened.
  connect(a, &QAction::triggered, this, [this, id, keyed] { RunCommand(id, keyed); });
  fMenuActions[id] = a;
  return a;
}

void TMainForm::BuildMenus() {
  using C = TCommand;
  QMenuBar* bar = menuBar();
  // Top menus are registered in fMenus by caption; submenus are not. Both kinds prepare their
  // items when they open.
  auto topMenu = [&](const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(caption);
    fMenus[caption] = m;
    connect(m, &QMenu::aboutToShow, this, [this, m] { guard([&] { PrepareMenu(m); }); });
    return m;
  };
  auto subMenu = [&](QMenu* parent, const QString& caption) {
    QMenu* m = parent->addMenu(caption);
    m->setObjectName(caption);
    connect(m, &QMenu::aboutToShow, this, [this, m] { guard([&] { PrepareMenu(m); }); });
    return m;
  };
  auto radio = [&](std::initializer_list<QAction*> actions) {
    // A QActionGroup is exclusive by default, so checking one choice unchecks the others; the
    // group is owned by the window.
    auto* g = new QActionGroup(this);
    for (QAction* a : actions) g->addAction(a);
  };

  fFileMenu = topMenu(QStringLiteral("&File"));
  for (C c : {C::FileNew, C::FileOpen, C::FileSave, C::FileSaveAs}) AddCommand(fFileMenu, c);
  fFileMenu->addSeparator();
  // The recent-file slots stay hidden until PrepareFileMenu gives them a caption; each one opens
  // its PrevFile entry by index.
  for (int i = 0; i < kRecentFiles; ++i) {
    QAction* a = fFileMenu->addAction(QString());
    a->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
    a->setVisible(false);
    a->setData(i);
    connect(a, &QAction::triggered, this, [this, i] { guard([&] { MyFilePopupHandler(i); }); });
    RecentItems.push_back(a);
  }
  fRecentSeparator = fFileMenu->addSeparator();
  fRecentSeparator->setVisible(false);
  AddCommand(fFileMenu, C::FileExit);

  QMenu* data = topMenu(QStringLiteral("Da&ta"));
  AddCommand(data, C::DataTitle);
  AddCommand(data, C::material);
  data->addSeparator();
  for (C c : {C::SoilLayerCoordinates1, C::SoilParameters1, C::PileProperties1, C::TipMovement1, C::Topload1,
              C::Settlements1, C::tzfactortable, C::QwFactorTable})
    AddCommand(data, c);

  QMenu* options = topMenu(QStringLiteral("&Options"));
  QMenu* units = subMenu(options, QStringLiteral("&Units"));
  QAction* english = AddCommand(units, C::EnglishUnits);
  english->setData(1);
  QAction* si = AddCommand(units, C::SIUnits);
  si->setData(2);
  radio({english, si});
  QMenu* pileShape = subMenu(options, QStringLiteral("t-z/Q-w &Curves"));
  radio({AddCommand(pileShape, C::miCircular), AddCommand(pileShape, C::miNonCircular)});
  // Hidden, but its two actions still exist, so UpdatePileShape and ToggleSwitch keep them in step
  // with the project.
  pileShape->menuAction()->setVisible(false);
  QMenu* tz = subMenu(options, QStringLiteral("t-z &Curves"));
  radio({AddCommand(tz, C::Generatedbytheprogram1), AddCommand(tz, C::Enteredbytheuser1)});
  QMenu* qw = subMenu(options, QStringLiteral("&Q-w Curve"));
  radio({AddCommand(qw, C::Generatedbytheprogram2), AddCommand(qw, C::Enteredbytheuser2)});
  QMenu* load = subMenu(options, QStringLiteral("Load Method"));
  radio({AddCommand(load, C::InternalGenerationofTipMovements1), AddCommand(load, C::SpecifyTipMovements1),
         AddCommand(load, C::AssignLoadsatPileHead1)});
  options->addSeparator();
  for (C c : {C::Downdrag1, C::ApplyFactors, C::ApplyQwFactors}) AddCommand(options, c);

  QMenu* comp = topMenu(QStringLiteral("&Computation"));
  AddCommand(comp, C::CompText);
  comp->addSeparator();
  AddCommand(comp, C::CompRun);
  comp->addSeparator();
  for (C c : {C::CompInput, C::CompKernel, C::CompOutput}) AddCommand(comp, c);
  comp->addSeparator();
  AddCommand(comp, C::ViewSoilLayerCoordinates1);
  AddCommand(comp, C::EditGRLWeapDataFile1);

  QMenu* graphics = topMenu(QStringLiteral("&Graphics"));
  for (C c : {C::mLoad, C::mDisp, C::mDispDown, C::mAxial, C::mtzcurves, C::mTip, C::LoadDistribution1,
              C::DisplacementDistribution1, C::AxialLoadvsSettlement1, C::uSkin, C::mSkin, C::Extratzcurves})
    AddCommand(graphics, c);
  graphics->addSeparator();
  AddCommand(graphics, C::ExportExcel);

  fWindowMenu = topMenu(QStringLiteral("&Window"));
  AddCommand(fWindowMenu, C::WindowCascade);
  AddCommand(fWindowMenu, C::WindowArrange);
  fWindowSeparator = fWindowMenu->addSeparator();
  fWindowSeparator->setVisible(false);
  for (int i = 0; i < kWindowItems; ++i) {
    QAction* a = fWindowMenu->addAction(QString());
    a->setObjectName(QStringLiteral("WindowItem%1").arg(i));
    a->setVisible(false);
    // The tag is the creation index that PrepareWindowMenu stored. The list is fetched again at
    // click time, and a tag that is out of range (for example, the window was closed in the
    // meantime) does nothing.
    connect(a, &QAction::triggered, this, [this, a] {
      guard([&] {
        const QList<QMdiSubWindow*> list = fArea->subWindowList(QMdiArea::CreationOrder);
        const int tag = a->data().toInt();
        if (tag >= 0 && tag < list.size()) {
          QMdiSubWindow* sub = list[tag];
          // A minimised window is restored first, so activating it also brings it into view.
          if (sub->isMinimized()) sub->showNormal();
          fArea->setActiveSubWindow(sub);
        }
      });
    });
    WindowItems.push_back(a);
  }

  QMenu* help = topMenu(QStringLiteral("&Help"));
  AddCommand(help, C::HelpContents);
  AddCommand(help, C::UsersManual1);
  AddCommand(help, C::TechnicalManual1);
  help->addSeparator();
  AddCommand(help, C::UserInformation1);
  help->addSeparator();
  AddCommand(help, C::HelpAbout);
  AddCommand(help, C::CheckforUpdates1);
}

void TMainForm::BuildToolBar() {
  fToolBar = addToolBar(QStringLiteral("Speed buttons"));
  fToolBar->setObjectName(QStringLiteral("SpeedBar"));
  fToolBar->setMovable(false);
  fToolBar->setFloatable(false);
  fToolBar->setIconSize(QSize(16, 16));
  // No context menu, so the user cannot hide the speed bar.
  fToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
  // A separator goes in wherever the group number changes: groups 0, 0, 1 give a separator before
  // the third button.
  int group = -1;
  for (const TToolButtonInfo& b : ToolButtons()) {
    if (group >= 0 && b.group != group) fToolBar->addSeparator();
    group = b.group;
    auto* a = new QAction(QIcon(QString::fromLatin1(b.glyph)), QString::fromUtf8(b.hint), this);
    a->setToolTip(QString::fromUtf8(b.hint));
    a->setObjectName(QStringLiteral("Speed") + QString::fromLatin1(CommandInfo(b.id).name));
    const TCommand id = b.id;
    // A tool button takes no focus: before the file commands and the run, what the active
    // child window holds is stored, as when their menus open, so that they see the value still
    // being typed. (The other buttons open a child window, whose activation stores it.)
    const bool commit = id == TCommand::FileNew || id == TCommand::FileOpen || id == TCommand::FileSave ||
                        id == TCommand::CompRun;
    connect(a, &QAction::triggered, this, [this, id, commit] { RunCommand(id, commit); });
    fToolBar->addAction(a);
    if (QWidget* w = fToolBar->widgetForAction(a)) w->setFixedSize(25, 25);
    fToolActions[id] = a;
  }
}

void TMainForm::RunCommand(TCommand id, bool commitFirst) {
  // The commit runs inside the same guard as the command, so a failure in either is handled the
  // same way.
  guard([&] {
    if (commitFirst) CommitActiveChild();
    Run(id);
  });
}

QAction* TMainForm::MenuAction(TCommand id) const {
  const auto it = fMenuActions.find(id);
  return it == fMenuActions.end() ? nullptr : it->second;
}

QAction* TMainForm::ToolAction(TCommand id) const {
  const auto it = fToolActions.find(id);
  return it == fToolActions.end() ? nullptr : it->second;
}

QMenu* TMainForm::TopMenu(const QString& caption) const {
  const auto it = fMenus.find(caption);
  return it == fMenus.end() ? nullptr : it->second;
}

// The Window menu only lists windows, so it commits nothing and has no command states to set.
void TMainForm::PrepareMenu(QMenu* menu) {
  if (menu == fWindowMenu) {
    PrepareWindowMenu();
    return;
  }
  const QString name = menu->objectName();
  // Only these five top menus commit the active child. Submenus have other object names, so
  // opening one does not commit again, and the Graphics menu does not commit at all.
  if (name == QLatin1String("&File") || name == QLatin1String("Da&ta") || name == QLatin1String("&Options") ||
      name == QLatin1String("&Computation") || name == QLatin1String("&Help"))
    CommitActiveChild();
  if (menu == fFileMenu) PrepareFileMenu();
  const TMenuSwitches s = SwitchesFromSession(fSession, ExtraTzEnabled);
  // The menu's own items and those of its submenus.
  QList<QAction*> actions = menu->actions();
  // Appending while indexing also visits the items appended, so submenus at any depth are
  // flattened into one list.
  for (int i = 0; i < actions.size(); ++i)
    if (QMenu* sub = actions[i]->menu()) actions += sub->actions();
  for (QAction* a : actions) {
    const QVariant v = a->property(kCommandProperty);
    if (!v.isValid()) continue;
    const TCommand id = static_cast<TCommand>(v.toInt());
    const TCommandInfo& c = CommandInfo(id);
    const TItemState st = MenuItemState(id, s);
    a->setEnabled(st.enabled);
    // Only checkable commands take a check state; every command gets its enabled state.
    if (c.checked) a->setChecked(st.checked);
  }
}

void TMainForm::PrepareFileMenu() {
  // The count is recomputed from PrevFile each time the menu opens, so the visible slots match the
  // list as it is now.
  NumberPrevFile = app::NumberPrevFile(PrevFile);
  const QString cwd = QDir::currentPath();
  for (int i = 0; i < kRecentFiles; ++i) {
    QAction* a = RecentItems[static_cast<size_t>(i)];
    if (i < NumberPrevFile) {
      // The caption depends on the current directory, because QDir::currentPath is passed along
      // with the entry.
      a->setText(RecentFileCaption(i, PrevFile[static_cast<size_t>(i)], cwd));
      a->setVisible(true);
    } else {
      a->setVisible(false);
    }
  }
  fRecentSeparator->setVisible(NumberPrevFile > 0);
}

void TMainForm::PrepareWindowMenu() {
  // Child 0 is the front-most window (reverse stacking order); its tag is its creation index.
  const QList<QMdiSubWindow*> creation = fArea->subWindowList(QMdiArea::CreationOrder);
  QList<QMdiSubWindow*> stacking = fArea->subWindowList(QMdiArea::StackingOrder);
  std::reverse(stacking.begin(), stacking.end());
  for (int i = 0; i < kWindowItems; ++i) {
    QAction* a = WindowItems[static_cast<size_t>(i)];
    if (i < stacking.size()) {
      QString caption = stacking[i]->windowTitle();
      // A literal "&" in a title is doubled so that it shows as itself rather than as a mnemonic
      // marker.
      caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
      a->setText(caption);
      a->setData(static_cast<int>(creation.indexOf(stacking[i])));
      a->setVisible(true);
    } else {
      a->setVisible(false);
    }
  }
  fWindowSeparator->setVisible(!stacking.isEmpty());
}

void TMainForm::CheckSpeedButtons() {
  const TMenuSwitches s = SwitchesFromSession(fSession, ExtraTzEnabled);
  for (const TToolButtonInfo& b : ToolButtons())
    if (QAction* a = ToolAction(b.id)) a->setEnabled(ToolButtonEnabled(b, s));
}

void TMainForm::UpdatePileShape() {
  const bool circ = fSession.Project().CircPile;
  // Both actions are set explicitly, whatever the exclusive group did before.
  if (QAction* a = MenuAction(TCommand::miCircular)) a->setChecked(circ);
  if (QAction* a = MenuAction(TCommand::miNonCircular)) a->setChecked(!circ);
}

void TMainForm::UpdateTitle() { setWindowTitle(WindowTitle(fSession.Project().FileName)); }

// ---- commands -------------------------------------------------------------------------------

void TMainForm::ShowTable(const QString& tableName) {
  // Unknown table names are ignored. A table that has a chart form opens that form rather than the
  // plain one.
  tables::TGridTableBase* t = fSession.Tables().Table(tableName);
  if (!t) return;
  if (auto* chart = fSession.Tables().Chart(tableName))
    chart->Show();
  else if (auto* plain = fSession.Tables().Plain(tableName))
    plain->Show();
}

void TMainForm::ShowPlot(const QString& plotName) {
  TGraphPlot* p = fSession.Plots().ByName(plotName);
  // An unknown plot name shows nothing; a plot that exists but cannot show itself produces the
  // message.
  if (p && !p->Show())
    Messages().Show(MessageKind::Information, QStringLiteral("The graph windows are not available."), this);
}

void TMainForm::ToggleSwitch(TCommand id) {
  using C = TCommand;
  project::TProgramData& p = fSession.Project();
  // Writes the project value for the choice. Any other id returns at once, so it changes nothing
  // and refreshes nothing. The three toggles flip 1 to 0 and any other value to 1: 0 becomes 1, 1
  // becomes 0, 2 becomes 1.
  switch (id) {
    case C::miCircular: p.CircPile = true; break;
    case C::miNonCircular: p.CircPile = false; break;
    case C::Generatedbytheprogram1: p.UserTz = false; break;
    case C::Enteredbytheuser1: p.UserTz = true; break;
    case C::Generatedbytheprogram2: p.UserQw = false; break;
    case C::Enteredbytheuser2: p.UserQw = true; break;
    case C::InternalGenerationofTipMovements1: p.Nloadmethod = 0; break;
    case C::SpecifyTipMovements1: p.Nloadmethod = 1; break;
    case C::AssignLoadsatPileHead1: p.Nloadmethod = 2; break;
    case C::Downdrag1: p.downdrag = p.downdrag == 1 ? 0 : 1; break;
    case C::ApplyFactors: p.ModTZ = p.ModTZ == 1 ? 0 : 1; break;
    case C::ApplyQwFactors: p.ModQw = p.ModQw == 1 ? 0 : 1; break;
    default: return;
  }
  // The six pile-shape and curve-source choices run UpdatePileShape; the other check marks are set
  // by PrepareMenu when their menu next opens.
  switch (id) {
    case C::miCircular:
    case C::miNonCircular:
    case C::Generatedbytheprogram1:
    case C::Enteredbytheuser1:
    case C::Generatedbytheprogram2:
    case C::Enteredbytheuser2:
      UpdatePileShape();
      break;
    default:
      break;
  }
  // The speed buttons' enabled states depend on these switches.
  CheckSpeedButtons();
}

void TMainForm::Run(TCommand id) {
  using C = TCommand;
  const TCommandInfo& info = CommandInfo(id);
  // Any command that names a plot in the table opens that plot, whatever its id.
  if (*info.plot) {
    ShowPlot(QString::fromLatin1(info.plot));
    return;
  }
  switch (id) {
    case C::FileNew: FileNewClick(); break;
    case C::FileOpen: FileOpenClick(); break;
    case C::FileSave: FileSaveClick(); break;
    case C::FileSaveAs: FileSaveAsClick(); break;
    case C::FileExit: close(); break;
    case C::DataTitle: ShowTitleDialog(fSession); break;
    case C::material: ShowPilePropertiesDialog(fSession); break;
    case C::SoilLayerCoordinates1: ShowTable(QStringLiteral("D2")); break;
    case C::SoilParameters1: ShowTable(QStringLiteral("TblTZDepth2")); break;
    case C::PileProperties1: ShowTable(QStringLiteral("TblQwcurve2")); break;
    case C::TipMovement1: ShowTable(QStringLiteral("TblTipMove")); break;
    case C::Topload1: ShowTable(QStringLiteral("TblTopload")); break;
    case C::Settlements1: ShowTable(QStringLiteral("TblSettlement2")); break;
    case C::tzfactortable: ShowTable(QStringLiteral("TblTZFactors2")); break;
    case C::QwFactorTable: ShowQwFactorsDialog(fSession); break;
    case C::EnglishUnits: SetUnits(1); break;
    case C::SIUnits: SetUnits(2); break;
    case C::CompText: ShowOptionsDialog(fSession); break;
    case C::CompRun: CompRunClick(); break;
    case C::CompInput: OpenTextFile(fSession, TTextFile::Input); break;
    case C::CompKernel: OpenTextFile(fSession, TTextFile::RunNotes); break;
    case C::CompOutput: OpenTextFile(fSession, TTextFile::Output); break;
    case C::EditGRLWeapDataFile1: OpenTextFile(fSession, TTextFile::GRLWeap); break;
    case C::ViewSoilLayerCoordinates1: ShowElevationView(fSession); break;
    case C::ExportExcel: {
      // Offers for export only the graphs that the Graphics menu would enable under the current
      // switches.
      const TGraphSwitches g = GraphSwitches(SwitchesFromSession(fSession, ExtraTzEnabled));
      graphics::ui::ShowExportWindow(fSession.Plots(), EnabledMenuGraphs(g), fSession.Project().FileName, this);
      break;
    }
    case C::WindowCascade: CascadeWindows(); break;
    case C::WindowArrange: ArrangeIcons(); break;
    case C::HelpContents: OpenHelpContents(); break;
    case C::UsersManual1: OpenUsersManual(); break;
    case C::TechnicalManual1: OpenTechnicalManual(); break;
    case C::UserInformation1: ShowUserInformationDialog(fSession, fSession.UserName, false, this); break;
    case C::HelpAbout: ShowAboutBox(this); break;
    case C::CheckforUpdates1: CheckForUpdates(); break;
    // Every command without a handler of its own is treated as an option switch.
    default: ToggleSwitch(id); break;
  }
}

void TMainForm::SetUnits(int units) {
  fSession.Project().SetUnits(units);
  CheckSpeedButtons();
}

void TMainForm::CascadeWindows() {
  // Each window keeps its size; they step down and right by a title bar from the back to the
  // front, starting over at the top when the next would leave the area.
  const int step = std::max(16, style()->pixelMetric(QStyle::PM_TitleBarHeight));
  const QRect r = fArea->viewport()->rect();
  int i = 0;
  for (QMdiSubWindow* sub : fArea->subWindowList(QMdiArea::StackingOrder)) {
    if (sub->isMinimized()) continue;
    if (sub->isMaximized()) sub->showNormal();
    // For example, with a step of 20 and a height of 200, windows 0 to 7 land at 0 to 140. For the
    // ninth, 8·20+60 = 220 > 200, so it starts again at 0. Minimised windows are skipped and use
    // no step.
    if (i > 0 && i * step + 3 * step > r.height()) i = 0;
    sub->move(i * step, i * step);
    // The windows are raised in back-to-front order, so the front-most ends up in front again.
    sub->raise();
    ++i;
  }
}

void TMainForm::ArrangeIcons() {
  // Minimised children in a row along the bottom of the area.
  const QRect r = fArea->viewport()->rect();
  int x = 0;
  for (QMdiSubWindow* sub : fArea->subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->isMinimized()) continue;
    const QSize s = sub->size();
    // For example, icons 160 wide in a 500-wide area go to 0, 160 and 320. The fourth would end at
    // 640, so it starts at 0 again on the same bottom line.
    if (x > 0 && x + s.width() > r.width()) x = 0;
    sub->move(x, r.bottom() + 1 - s.height());
    x += s.width();
  }
}

// Returns true when the caller may discard or replace the project. The graph settings are saved
// whatever the answer.
bool TMainForm::QuerySaveChanges() {
  SaveGraphSettings();
  if (!fSession.DataChanged()) return true;
  switch (vx::ui::Messages().Confirm(QString::fromLatin1(kSaveChangesQuestion), this)) {
    case vx::ui::Answer::Cancel: return false;
    case vx::ui::Answer::No: return true;
    case vx::ui::Answer::Yes: break;
  }
  try {
    FileSaveClick();
  } catch (const std::exception& e) {
    // The project stays open when it could not be saved.
    Messages().Show(MessageKind::Error, QString::fromUtf8(e.what()), this);
    return false;
  }
  // After Yes, the Save As dialog may have been cancelled. The project then still has its default
  // name, and the result is false.
  return fSession.Project().FileName != QLatin1String(kDefaultFileName);
}

void TMainForm::CommitActiveChild() {
  if (!fArea || fArea->subWindowList().isEmpty()) return;
  QMdiSubWindow* sub = fArea->activeSubWindow();
  // activeSubWindow is null while the main window itself is not active; the current subwindow is
  // used in that case.
  if (!sub) sub = fArea->currentSubWindow();
  if (vx::ui::TChildForm* f = FormOf(sub)) f->FormDeactivate();
}

void TMainForm::HideAll() { fSession.HideAll(); }

void TMainForm::SaveGraphSettings() {
  const project::TProgramData& p = fSession.Project();
  // An unnamed project has no file to keep graph settings beside, so nothing is saved for it.
  if (p.FileName == QLatin1String(kDefaultFileName)) return;
  const TGraphParamsResult r = SaveGraphParams(fSession.Plots(), p.FileName, p.downdrag, fSession.ShowOutput);
  if (!r.Done && !r.Error.isEmpty()) Messages().Show(MessageKind::Information, r.Error, this);
}

// A failing Save throws out of this method; whenever it returns, the result is true.
bool TMainForm::WriteProject() {
  fSession.Project().Save();
  return true;
}

void TMainForm::FileNewClick() {
  if (!QuerySaveChanges()) return;
  fSession.NewProject();
  UpdateTitle();
  UpdatePileShape();
  // A new project has no results, so the output commands are switched off.
  fSession.ShowOutput = false;
  CheckSpeedButtons();
}

void TMainForm::FileOpenClick() {
  if (QuerySaveChanges()) {
    vx::ui::FileDialogRequest r;
    r.title = QStringLiteral("Open");
    r.filter = QString::fromLatin1(kOpenFilter);
    r.filterIndex = 1;
    r.defaultSuffix = QString::fromLatin1(kDefaultExtension);
    r.initialPath = QDir::currentPath();
    r.mustExist = true;
    const vx::ui::FileDialogResult res = vx::ui::FileDialogs().Run(r, this);
    // The format version is taken from the filter the user picked, not from the file's extension.
    if (res.accepted && !res.path.isEmpty())
      OpenFileName(QFileInfo(res.path).absoluteFilePath(), VersionFromFilterIndex(res.filterIndex));
  }
  // Runs on every path, including a declined save and a cancelled dialog, so the Extra t-z curves
  // stay off until something enables them again.
  ExtraTzEnabled = false;
  if (QAction* a = MenuAction(TCommand::Extratzcurves)) a->setEnabled(false);
}

void TMainForm::OpenFileName(const QString& fileName, int version) {
  const QFileInfo info(fileName);
  // The project's folder becomes the current directory before the project is read.
  QDir::setCurrent(info.absolutePath());
  try {
    fSession.OpenProject(info.absoluteFilePath(), version);
  } catch (...) {
    // The previous project is gone: keep a valid (new) project, then report the error.
    fSession.NewProject();
    UpdateTitle();
    CheckSpeedButtons();
    throw;
  }
  UpdateTitle();
  UpdatePileShape();
  const project::TProgramData& p = fSession.Project();
  // The plot data is read without error reports, and the output commands are enabled only if the
  // read succeeded.
  if (QFileInfo(ReplaceExtension(p.FileName, QStringLiteral(".vx4p"))).isFile()) {
    const TReadPlotResult r =
        ReadPlotData(fSession.Plots(), PlotDataInputFromProject(p, fSession.Tables()), /*ReportErrors=*/false);
    fSession.ShowOutput = r.Ok;
  }
  if (QFileInfo(ReplaceExtension(p.FileName, QStringLiteral(".vx4g"))).isFile()) {
    // Graph parameters are read after the plot data because they are applied according to whether
    // there is output.
    const TGraphParamsResult g = ReadGraphParams(fSession.Plots(), p.FileName, p.downdrag, fSession.ShowOutput);
    if (!g.Error.isEmpty()) Messages().Show(MessageKind::Information, g.Error, this);
  }
  CheckSpeedButtons();
  // The settings store is written only when UpdatePrevFile reports that the list changed.
  if (app::UpdatePrevFile(PrevFile, p.FileName)) SaveRecentFiles();
  NumberPrevFile = app::NumberPrevFile(PrevFile);
}

void TMainForm::FileSaveClick() {
  const QString& f = fSession.Project().FileName;
  // An unnamed project, or a file not in the current format, goes to Save As, so a save never
  // overwrites a file in another format.
  if (f == QLatin1String(kDefaultFileName) || !IsCurrentFormat(f)) {
    FileSaveAsClick();
    return;
  }
  WriteProject();
  SaveGraphSettings();
}

void TMainForm::FileSaveAsClick() {
  project::TProgramData& p = fSession.Project();
  vx::ui::FileDialogRequest r;
  r.save = true;
  r.title = SaveAsTitle(p.FileName);
  r.filter = QString::fromLatin1(kSaveFilter);
  r.filterIndex = 1;
  r.defaultSuffix = QString::fromLatin1(kDefaultExtension);
  r.initialPath = SaveAsInitialName(p.FileName);
  r.mustExist = false;
  const vx::ui::FileDialogResult res = vx::ui::FileDialogs().Run(r, this);
  std::exception_ptr failure;
  if (res.accepted && !res.path.isEmpty()) {
    const QString previous = p.FileName;
    // The default extension is added and the name made absolute; the title is updated before the
    // write.
    p.FileName = QFileInfo(WithDefaultExtension(res.path)).absoluteFilePath();
    UpdateTitle();
    try {
      WriteProject();
    } catch (...) {
      // Nothing was written under the new name: the project keeps its previous name.
      p.FileName = previous;
      UpdateTitle();
      failure = std::current_exception();
    }
  } else {
    // A cancelled dialog clears filesaved, which is how CompRunClick learns that it must not run.
    fSession.filesaved = false;
  }
  if (app::UpdatePrevFile(PrevFile, p.FileName)) SaveRecentFiles();
  NumberPrevFile = app::NumberPrevFile(PrevFile);
  CheckSpeedButtons();
  // Every child window closes after Save As, whether or not it succeeded.
  HideAll();
  // Rethrown only after the recent list, the buttons and the windows are up to date, so the window
  // is consistent when the error is shown.
  if (failure) std::rethrow_exception(failure);
}

void TMainForm::MyFilePopupHandler(int slot) {
  if (slot < 0 || slot >= kRecentFiles) return;
  const QString f = PrevFile[static_cast<size_t>(slot)];
  const int version = VersionFromExtension(f);
  // Entries with an unknown extension are ignored without a message.
  if (version == 0) return;
  if (!QFileInfo(f).isFile()) {
    Messages().Show(MessageKind::Information, QStringLiteral("The file %1 does not exist.").arg(f), this);
    return;
  }
  if (QuerySaveChanges()) OpenFileName(f, version);
}

void TMainForm::DropFile(const QString& fileName) {
  const QFileInfo info(fileName);
  if (info.isDir()) {
    Messages().Show(MessageKind::Information,
                    QStringLiteral("%1 is a folder. Drop a project file (.vx4d, .vx3d or .vxd).").arg(fileName),
                    this);
    UpdatePileShape();
    return;
  }
  const int version = VersionFromExtension(fileName);
  // A known extension that is not a readable regular file is refused before the save question is
  // asked.
  if (version != 0 && (!info.isFile() || !info.isReadable())) {
    Messages().Show(MessageKind::Information, QStringLiteral("The file %1 cannot be read.").arg(fileName), this);
    UpdatePileShape();
    return;
  }
  if (QuerySaveChanges()) {
    // Once the user agrees, the dropped file's folder becomes the current directory even when the
    // extension is unknown, although only known versions are opened.
    QDir::setCurrent(info.absolutePath());
    if (version != 0) OpenFileName(info.absoluteFilePath(), version);
  }
  UpdatePileShape();
}

void TMainForm::SaveRecentFiles() {
  // Writes the user name and word processor along with the recent list.
  WriteUserSettings(*fSettings, fSession.UserName, fSession.WordProcessor, PrevFile);
}

// ---- run ------------------------------------------------------------------------------------

void TMainForm::CompRunClick() {
  // The busy hook processes pending events while the engine starts, so this flag stops a second
  // run from starting before the first returns.
  if (fRunning) return;
  // Set before saving so that only a cancelled Save As clears it.
  fSession.filesaved = true;
  try {
    FileSaveClick();
  } catch (const std::exception&) {
    Messages().Show(MessageKind::Plain, QStringLiteral("An error occured during saving"), this);
  }
  project::TProgramData& p = fSession.Project();
  // The run stops when the project was not saved under a name of its own.
  if (!fSession.filesaved || p.FileName == QLatin1String(kDefaultFileName)) return;
  const TCheckResult check = CheckData(p, fSession.Tables());
  if (!check.ok) {
    Messages().Show(MessageKind::Warning, check.warning, this);
    return;
  }
  TRunSettings settings;
  settings.projectPath = p.FileName;
  settings.engineFolder = EngineFolder;
  settings.userName = fSession.UserName;
  settings.namesPlace = TRunSettings::TNamesPlace::ProjectFolder;
  settings.setCurrentDirectory = true;
  TRunHooks hooks;
  hooks.message = [this](TRunMessageKind kind, const QString& text) {
    Messages().Show(kind == TRunMessageKind::Plain ? MessageKind::Plain : MessageKind::Information, text, this);
  };
  hooks.busy = [](bool busy) {
    if (busy) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      // Pending events other than user input are handled, so the wait cursor is drawn before the
      // blocking engine call.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
      QGuiApplication::restoreOverrideCursor();
    }
  };
  fRunning = true;
  TRunResult result;
  try {
    result = RunEngine(settings, hooks);
  } catch (...) {
    // The flag is cleared before the exception leaves, so a failed run does not block later runs.
    fRunning = false;
    throw;
  }
  fRunning = false;
  // The other outcomes were already reported through the message hook.
  if (result.outcome != TRunOutcome::Called) return;
  const QString report = ReplaceExtension(p.FileName, QStringLiteral(".vx4o"));
  Messages().Show(MessageKind::Information,
                  CompletionMessage(result.status, result.status == kStatusBadInput ? EngineErrorMessage(report)
                                                                                    : QString()),
                  this);
  if (QFileInfo(ReplaceExtension(p.FileName, QStringLiteral(".vx4p"))).isFile()) {
    // Reading the new results resets the plots; the user's curve names, active curves, titles
    // and options are carried over to the new results.
    const TGraphParamsSnapshot kept = CaptureGraphParams(fSession.Plots(), p.downdrag);
    const TReadPlotResult r =
        ReadPlotData(fSession.Plots(), PlotDataInputFromProject(p, fSession.Tables()), /*ReportErrors=*/true);
    // The saved graph parameters are restored only over data that was read successfully.
    if (r.Ok) RestoreGraphParams(fSession.Plots(), kept);
    fSession.ShowOutput = r.Ok;
    if (!r.Ok && !r.Message.isEmpty()) Messages().Show(MessageKind::Information, r.Message, this);
  }
  CheckSpeedButtons();
  HideAll();
}

// ---- start, close, activation and drops -----------------------------------------------------

void TMainForm::StartUp(const QStringList& arguments) {
  // Sets the user name, the editor and the recent files from the store before any file is opened,
  // so the recent list is complete when OpenFileName updates it.
  const TUserSettings s = ReadUserSettings(*fSettings, vx::ui::DefaultTextEditor());
  fSession.UserName = s.UserName;
  fSession.WordProcessor = s.WordProcessor;
  vx::tables::ui::SetTableEditorTextEditor(fSession.WordProcessor);
  PrevFile = s.PrevFile;
  NumberPrevFile = app::NumberPrevFile(PrevFile);
  fAskUser = s.askUser;
  bool opened = false;
  if (!arguments.isEmpty()) {
    // Only the first argument is used, and it is opened only if it is a regular file with a known
    // extension.
    const QFileInfo f(CommandLineFile(arguments.first()));
    const int version = VersionFromExtension(f.fileName());
    if (f.isFile() && version != 0) {
      guard([&] { OpenFileName(f.absoluteFilePath(), version); });
      // The flag is set even when the open failed inside guard; OpenFileName then leaves a new
      // project in place.
      opened = true;
    }
  }
  if (!opened) {
    fSession.ShowOutput = false;
    UpdatePileShape();
  }
  CheckSpeedButtons();
  UpdateTitle();
  // Called before the first show, fShown is still false and showEvent asks instead. Queuing the
  // request opens the dialog from the event loop rather than inside this call.
  if (fShown && fAskUser) {
    fAskUser = false;
    QMetaObject::invokeMethod(this, [this] { guard([&] { AskUserInformation(); }); }, Qt::QueuedConnection);
  }
}

void TMainForm::AskUserInformation() {
  // The login name is proposed rather than the stored name.
  ShowUserInformationDialog(fSession, LoginName(), true, this);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The user is asked at most once, on the first show.
  if (fShown) return;
  fShown = true;
  if (fAskUser) {
    fAskUser = false;
    QMetaObject::invokeMethod(this, [this] { guard([&] { AskUserInformation(); }); }, Qt::QueuedConnection);
  }
}

void TMainForm::closeEvent(QCloseEvent* event) {
  bool allow = false;
  guard([&] {
    // The commit comes first so that a value still being typed counts towards DataChanged.
    CommitActiveChild();
    allow = QuerySaveChanges();
  });
  if (!allow) {
    event->ignore();
    return;
  }
  // Settings and child windows are each guarded on their own, so a failure in one does not skip
  // the other or stop the close.
  guard([&] { WriteUserSettings(*fSettings, fSession.UserName, fSession.WordProcessor, PrevFile); });
  guard([&] { HideAll(); });
  fClosing = true;
  event->accept();
}

void TMainForm::OnSubWindowActivated(QMdiSubWindow* window) {
  // Re-activating the same window changes nothing. A null window (no active child) still
  // deactivates the previous one and removes its menu.
  if (fClosing || window == fActiveChild) return;
  // Child windows show the program's icon in their title bars (Qt's own otherwise).
  if (window && !window->testAttribute(Qt::WA_SetWindowIcon)) window->setWindowIcon(windowIcon());
  // A QPointer turns null if the previous window has been destroyed, so FormOf then returns null
  // and no deactivation runs.
  QPointer<QMdiSubWindow> previous = fActiveChild;
  fActiveChild = window;
  if (vx::ui::TChildForm* f = FormOf(previous)) guard([&] { f->FormDeactivate(); });
  vx::ui::TChildForm* form = FormOf(window);
  if (form) guard([&] { form->FormActivate(); });
  SetChildMenu(form ? form->ChildMenu() : nullptr);
}

void TMainForm::SetChildMenu(QMenu* menu) {
  if (fChildMenu == menu) return;
  if (fChildMenu) menuBar()->removeAction(fChildMenu->menuAction());
  fChildMenu = menu;
  // The child's menu is placed just before the Window menu.
  if (menu) menuBar()->insertMenu(fWindowMenu->menuAction(), menu);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  event->acceptProposedAction();
  if (urls.isEmpty()) return;
  // Only the first dropped URL is used.
  const QString path = urls.first().toLocalFile();
  guard([&] { DropFile(path); });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (fArea && !fClosing && watched == fArea->viewport()) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      auto* drag = static_cast<QDragMoveEvent*>(event);  // QDragEnterEvent derives from it
      if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
      // Accepting here and consuming the event keeps the area's own handling out of it, so the
      // viewport shows the same drop cursor as the frame.
      return true;
    }
    if (event->type() == QEvent::Drop) {
      // Drops on the viewport take the same path as drops on the frame.
      dropEvent(static_cast<QDropEvent*>(event));
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace vx::app::ui
