// Plot window speed: a graph of 50 curves with 500 points each (a marker on every point) in a
// maximised plot window of a 1280 x 980 multiple-document area. Goals: a repaint under 30 ms,
// opening the window under 50 ms, a zoom step (press, drag, release and the new picture)
// under 30 ms.
#include "entry/ui/UiServices.h"
#include "graphics/ui/PlotForm.h"
#include "graphics/ui/PlotWindows.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cmath>
#include <cstdlib>
#include <memory>

using namespace vx::graphics::ui;

namespace {

// Fills the plot with `curves` curves of `points` points each. For point j, depth z runs evenly
// from 0 at j = 0 to 30 at the last point. Curve i starts at (i + 1) * 40 and falls to (i + 1) *
// 16 at z = 30, plus 5 sin(z). For example, curve 0 spans about 16 to 40 and curve 49 about 800 to
// 2000. One layer of three lines, at depths 8, 19 and 30, is added and shown.
void FillCurves(TGraphPlot& plot, int curves, int points)
{
    plot.Caption = QStringLiteral("Load Distribution");
    plot.XCaption = QStringLiteral("Total Capacity ");
    plot.XUnits = QStringLiteral("F1");
    plot.YCaption = QStringLiteral("Depth ");
    plot.YUnits = QStringLiteral("L2");
    plot.LimitActive = false;
    plot.SetLineCount(curves);
    plot.SetCount(points);
    for (int i = 0; i < curves; ++i)
        for (int j = 0; j < points; ++j) {
            const double z = 30.0 * j / (points - 1);
            plot.Data(i, j) = {(i + 1) * 40.0 * (1 - 0.6 * std::pow(z / 30.0, 1.3)) + 5 * std::sin(z), z};
        }
    plot.SetLayerLineCount(3);
    plot.SetLayerCount(1);
    plot.LayerData(0, 0) = {1, 8};
    plot.LayerData(1, 0) = {7, 19};
    plot.LayerData(2, 0) = {1, 30};
    plot.ShowLayers = true;
}

// Owns the area, the plot and the services for one benchmark. The area is shown and handed to the
// services as mdiArea before InstallPlotWindows and before any Show, so the plot window opens
// inside this 1280 x 980 area. The destructor hides the plot while the area and the services still
// exist.
struct Env {
    QMdiArea area;
    TGraphPlot plot;
    std::unique_ptr<vx::ui::ScopedServices> scope;
    Env()
    {
        area.resize(1280, 980);
        area.show();
        vx::ui::UiServices s;
        s.mdiArea = &area;
        scope = std::make_unique<vx::ui::ScopedServices>(s);
        InstallPlotWindows();
        FillCurves(plot, 50, 500);
    }
    ~Env() { plot.Hide(); }
};

// Builds a mouse event at widget position `pos`, with its global position mapped from it. `button`
// is the button that changed and `buttons` those held after the event. sendEvent delivers it at
// once, so the window has handled it before Send returns.
void Send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void BM_PlotWindow_Repaint(benchmark::State& state)
{
    Env env;
    env.plot.Show();
    TPlotForm* f = PlotFormOf(env.plot);
    // Lets the window lay out and paint once before timing, so each timed round measures only a
    // redraw and an immediate repaint.
    QApplication::processEvents();
    for (auto _ : state) {
        f->Redraw();
        f->repaint();
        if (!f->PictureDrawn())
            state.SkipWithError("the window was not painted");
    }
    state.counters["width"] = f->width();
    state.counters["height"] = f->height();
}

void BM_PlotWindow_Open(benchmark::State& state)
{
    Env env;
    for (auto _ : state) {
        env.plot.Show();
        TPlotForm* f = PlotFormOf(env.plot);
        QApplication::processEvents();  // layout of the maximised child and the first picture
        if (!f->PictureDrawn())
            f->repaint();
        // Checking and hiding stay outside the measure, so each timed round starts from a hidden
        // plot.
        state.PauseTiming();
        if (!f->PictureDrawn())
            state.SkipWithError("the window was not painted");
        state.counters["width"] = f->width();
        env.plot.Hide();
        state.ResumeTiming();
    }
}

void BM_PlotWindow_ZoomStep(benchmark::State& state)
{
    Env env;
    env.plot.Show();
    TPlotForm* f = PlotFormOf(env.plot);
    QApplication::processEvents();
    const TRect g = f->Painter.DrawWindow.GraphArea;
    // The drag runs from a quarter to a half of the graph area in both directions. For example, an
    // area with Left 100 and Width 800 gives x from 300 to 500.
    const QPoint a(g.Left + g.Width() / 4, g.Top + g.Height() / 4);
    const QPoint b(g.Left + g.Width() / 2, g.Top + g.Height() / 2);
    for (auto _ : state) {
        Send(f, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        Send(f, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        Send(f, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
        f->repaint();
        state.PauseTiming();
        if (!f->PictureDrawn())
            state.SkipWithError("the window was not painted");
        // Restores the full range outside timing, so every round zooms from the same bounds
        // instead of into an ever smaller one.
        f->Painter.LogicBounds = f->Painter.MaxLogicBounds;
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PlotWindow_Repaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlotWindow_Open)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlotWindow_ZoomStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessChosen();
    // Qt sees only the program name, so Qt cannot take the benchmark options in argv out of it
    // before RunRegisteredBenchmarks reads them.
    int qargc = 1;
    QApplication app(qargc, argv);
    return RunRegisteredBenchmarks(argc, argv);
}
