// Speed of the main window (offscreen): start to the first painted main window, opening an
// example and running it until the plots are filled (against the engine's own time), and
// recomputing the menu and tool-bar rules.
#include "app/MenuRules.h"
#include "app/RunSequence.h"
#include "app/ui/MainWindow.h"
#include "entry/ui/UiServicesFake.h"
#include "graphics/ui/PlotWindows.h"
#include "tables/ui/TableEditors.h"

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using vx::app::ui::TMainForm;

// Notes the first paint of a widget.
class PaintWatch : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return false;
  }
};

std::unique_ptr<TMainForm> ShowAndWaitForPaint() {
  auto store = std::make_unique<vx::app::FakeSettingsStore>();
  store->keyExists = true;
  store->values["Name"] = "Bench";
  auto form = std::make_unique<TMainForm>(std::move(store));
  PaintWatch watch;
  form->installEventFilter(&watch);
  form->StartUp({});
  form->show();
  while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  form->removeEventFilter(&watch);
  return form;
}

struct Fakes {
  vx::ui::FakeMessageService messages;
  vx::ui::FakeFileDialogService files;
  vx::ui::FakeProcessLauncher launcher;
  vx::ui::FakePrinterService printers;
  vx::ui::UiServices Services() {
    vx::ui::UiServices s;
    s.messages = &messages;
    s.files = &files;
    s.launcher = &launcher;
    s.printers = &printers;
    return s;
  }
};

QString EngineFolder() { return QDir(QCoreApplication::applicationDirPath() + "/../bin").absolutePath(); }

QString CopyExample(const QTemporaryDir& dir) {
  const QString to = dir.filePath("bench.vx4d");
  QFile::remove(to);
  QFile::copy(QStringLiteral(VX_SOURCE_DIR "/examples/clay-driven-english.vx4d"), to);
  QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  return to;
}

// A new main window, shown until its first paint.
void BM_MainWindowToFirstPaint(benchmark::State& state) {
  Fakes f;
  vx::ui::ScopedServices scoped(f.Services());
  for (auto _ : state) {
    auto form = ShowAndWaitForPaint();
    benchmark::DoNotOptimize(form.get());
    state.PauseTiming();
    form.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowToFirstPaint)->Unit(benchmark::kMillisecond);

// The engine alone on the example (names file, load, IVORNEX, unload).
void BM_EngineRunOnly(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = CopyExample(dir);
  vx::app::TRunSettings settings;
  settings.projectPath = path;
  settings.engineFolder = EngineFolder();
  settings.userName = "Bench";
  const QString cwd = QDir::currentPath();
  for (auto _ : state) {
    const vx::app::TRunResult r = vx::app::RunEngine(settings, {});
    if (r.outcome != vx::app::TRunOutcome::Called) state.SkipWithError("the engine did not run");
  }
  QDir::setCurrent(cwd);
}
BENCHMARK(BM_EngineRunOnly)->Unit(benchmark::kMillisecond);

// Open the example in the main window and run it until the plots are filled: open (with its
// plot data), save, data check, the same engine run, completion message, plot data read,
// tool bar, child windows closed.
void BM_OpenAndRunInMainWindow(benchmark::State& state) {
  Fakes f;
  vx::ui::ScopedServices scoped(f.Services());
  QTemporaryDir dir;
  const QString path = CopyExample(dir);
  auto store = std::make_unique<vx::app::FakeSettingsStore>();
  store->keyExists = true;
  store->values["Name"] = "Bench";
  TMainForm form(std::move(store));
  form.EngineFolder = EngineFolder();
  vx::ui::Services().mdiArea = form.MdiArea();
  const QString cwd = QDir::currentPath();
  for (auto _ : state) {
    form.OpenFileName(path, 1);
    form.CompRunClick();
    if (!form.Session().ShowOutput) state.SkipWithError("no results after the run");
  }
  vx::ui::Services().mdiArea = nullptr;
  QDir::setCurrent(cwd);
}
BENCHMARK(BM_OpenAndRunInMainWindow)->Unit(benchmark::kMillisecond);

// The pure rules: switches from the session (with the result files looked up) and every menu
// item's and tool-bar button's state.
void BM_MenuRules(benchmark::State& state) {
  vx::app::TProjectSession session;
  for (auto _ : state) {
    const vx::app::TMenuSwitches s = vx::app::SwitchesFromSession(session, true);
    int n = 0;
    for (const vx::app::TCommandInfo& c : vx::app::Commands()) n += vx::app::MenuItemState(c.id, s).enabled;
    for (const vx::app::TToolButtonInfo& b : vx::app::ToolButtons()) n += vx::app::ToolButtonEnabled(b, s);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_MenuRules)->Unit(benchmark::kMicrosecond);

// The rules applied to the widgets: every menu's opening step and CheckSpeedButtons.
void BM_MenusOpenedAndSpeedButtons(benchmark::State& state) {
  Fakes f;
  vx::ui::ScopedServices scoped(f.Services());
  auto store = std::make_unique<vx::app::FakeSettingsStore>();
  store->keyExists = true;
  TMainForm form(std::move(store));
  QList<QMenu*> menus;
  for (QAction* a : form.menuBar()->actions())
    if (a->menu()) menus << a->menu();
  for (auto _ : state) {
    for (QMenu* m : menus) form.PrepareMenu(m);
    form.CheckSpeedButtons();
  }
}
BENCHMARK(BM_MenusOpenedAndSpeedButtons)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenUnlessChosen();
  QElapsedTimer start;
  start.start();
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  vx::tables::ui::InstallTableEditors();
  vx::graphics::ui::InstallPlotWindows();
  {
    Fakes f;
    vx::ui::ScopedServices scoped(f.Services());
    auto form = ShowAndWaitForPaint();
    std::printf("Program start (application object, fonts, style, main window) to the first painted main "
                "window, first in this process: %.1f ms\n",
                static_cast<double>(start.nsecsElapsed()) / 1e6);
  }
  return RunRegisteredBenchmarks(argc, argv);
}
