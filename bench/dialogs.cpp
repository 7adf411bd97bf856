// Speed of the input dialogs and the elevation view: opening the pile-properties dialog (and
// closing it again), one entry evaluated and checked, and the elevation view of a 30-layer
// profile painted at window size. Targets: open < 50 ms, entry < 1 ms, paint < 10 ms.
#include "app/ProjectSession.h"
#include "app/ui/dialogs/Dialogs.h"
#include "app/ui/dialogs/ElevationView.h"
#include "entry/ui/DataEdit.h"
#include "entry/ui/UiServicesFake.h"
#include "project/DataUnit.h"
#include "tables/TableChart.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <memory>

using namespace vx::app;
using namespace vx::app::ui;

namespace {

// Shared by the widget benchmarks and built once in main: a shown 1200 x 900 main window whose MDI
// area and fake message service are installed as the UI services, and a session whose pile is 1200
// long with OD 24. scoped is declared after messages, so it is destroyed while messages still
// exists.
struct Fixture {
  Fixture() {
    area = new QMdiArea;
    window.setCentralWidget(area);
    window.resize(1200, 900);
    window.show();
    vx::ui::UiServices s;
    s.messages = &messages;
    s.mdiArea = area;
    scoped = std::make_unique<vx::ui::ScopedServices>(s);
    session.Project().PLength = 1200;
    session.Project().OD = 24;
  }
  QMainWindow window;
  QMdiArea* area = nullptr;
  vx::ui::FakeMessageService messages;
  std::unique_ptr<vx::ui::ScopedServices> scoped;
  TProjectSession session;
};
// Points at main's Fixture only while the benchmarks run.
Fixture* fx = nullptr;

void BM_OpenPilePropertiesDialog(benchmark::State& state) {
  for (auto _ : state) {
    ShowPilePropertiesDialog(fx->session);
    QApplication::processEvents();  // shown and laid out
    // Timing pauses so that the open check, the closing and the deletions are not counted; the
    // deferred deletes are sent so that the closed windows are gone before the next round opens
    // the dialog again.
    state.PauseTiming();
    if (!cPPExists()) state.SkipWithError("the dialog did not open");
    fx->area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenPilePropertiesDialog)->Unit(benchmark::kMillisecond);

// (2+3)*sqrt(16)+2^3 = 5*4 + 8 = 28. That is an integer within 10..500, so CloseQuery accepts it
// and the box ends up showing 28.
void BM_EntryEvaluatedAndChecked(benchmark::State& state) {
  vx::ui::TDataEdit box;
  box.SetIntegerOnly(true);
  box.SetMinVal(10);
  box.SetMaxVal(500);
  for (auto _ : state) {
    box.setText(QStringLiteral("(2+3)*sqrt(16)+2^3"));
    if (!box.CloseQuery()) state.SkipWithError("the entry was refused");
  }
  if (box.text() != QStringLiteral("28")) state.SkipWithError("wrong value");
}
BENCHMARK(BM_EntryEvaluatedAndChecked)->Unit(benchmark::kMicrosecond);

void BM_ElevationView30LayersPainted(benchmark::State& state) {
  // Layer types cycle 1..6 and the depths run 40, 80, ..., 1200, matching the fixture's pile
  // length. The rows stay in the shared session, so the widget-repaint benchmark, when it runs
  // after this one, draws the same profile.
  auto& d2 = fx->session.Tables().D2();
  d2.SetRowCount(30);
  for (int i = 0; i < 30; ++i) {
    d2.SetIntValue(0, i, 1 + i % 6);
    d2.SetFloatValue(1, i, 40.0L * (i + 1));
  }
  TDlgSideView view(fx->session);
  view.resize(800, 900);
  view.FormActivate();
  QImage image(view.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    // This paints into an offscreen image, so only the drawing is timed and the widget's paint
    // path is not.
    QPainter p(&image);
    PaintElevation(p, image.size(), view.Profile(), AspectCorrect(view.Profile(), image.size()), false);
  }
}
BENCHMARK(BM_ElevationView30LayersPainted)->Unit(benchmark::kMillisecond);

void BM_ElevationView30LayersWidgetRepaint(benchmark::State& state) {
  TDlgSideView view(fx->session);
  view.resize(800, 900);
  view.show();
  view.FormActivate();
  QApplication::processEvents();
  for (auto _ : state) view.repaint();
}
BENCHMARK(BM_ElevationView30LayersWidgetRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenUnlessChosen();
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  Fixture f;
  fx = &f;
  const int status = RunRegisteredBenchmarks(argc, argv);
  fx = nullptr;
  return status;
}
