// Drawing speed: one graph of 50 curves with 500 points each (a marker on every point) painted
// into an 1800 x 1200 picture, as a 6 x 4 inch picture at 300 dpi is saved. Goal: under 30 ms.
#include "graphics/PaintPlot.h"
#include "graphics/PlotRender.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cmath>
#include <cstdlib>

namespace {

void FillCurves(TGraphPlot& plot, int curves, int points)
{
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
}

// ppi: resolution the picture is drawn for (300 scales text and marks for print; 96 keeps
// the screen sizes as the window's Save To Disk does).
// autoLegend: the legend box place is searched for on every paint (pictures drawn without a
// window); otherwise it comes from the window, as when the window prints or saves.
void PaintPicture(benchmark::State& state, int ppi, bool layers, bool autoLegend = false)
{
    TGraphPlot plot;
    plot.XCaption = QStringLiteral("Total Capacity ");
    plot.XUnits = QStringLiteral("F1");
    plot.YCaption = QStringLiteral("Depth ");
    plot.YUnits = QStringLiteral("L2");
    plot.LimitActive = false;
    plot.ShowLayers = layers;
    FillCurves(plot, 50, 500);
    TPlotPainter painter(&plot);
    if (!painter.InitBounds()) {
        state.SkipWithError("no range");
        return;
    }
    const QSize size(1800, 1200);
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    const int fontPixels = ppi == 96 ? kScreenFontPixels : BaseFontPixels(ppi);
    if (!autoLegend)
        painter.LegendPlace = {900, 400, 1000, 700};  // the legend list's place in a window
    for (auto _ : state) {
        PaintPlotPicture(painter, p, size, {ppi, ppi}, fontPixels);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["points"] = 50 * 500;
}

void BM_PaintPlot_300dpi(benchmark::State& state) { PaintPicture(state, 300, false); }
void BM_PaintPlot_96dpi(benchmark::State& state) { PaintPicture(state, 96, false); }
void BM_PaintPlot_300dpi_Layers(benchmark::State& state) { PaintPicture(state, 300, true); }
void BM_PaintPlot_300dpi_AutoLegend(benchmark::State& state) { PaintPicture(state, 300, false, true); }

BENCHMARK(BM_PaintPlot_300dpi)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintPlot_96dpi)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintPlot_300dpi_Layers)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintPlot_300dpi_AutoLegend)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessChosen();
    int qargc = 1;
    QGuiApplication app(qargc, argv);
    return RunRegisteredBenchmarks(argc, argv);
}
