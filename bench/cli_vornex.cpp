// `vornex` end to end, as scripts call it: a process per call, wall time from start to exit.
//   - VornexVersion: the program's start-up alone (libraries loaded, nothing done);
//   - VornexRun: `vornex run` of the typical example (sand-drilled-si-loads), results printed;
//   - VornexPlot: `vornex plot` of every graph of that example as PNG;
// and, inside this process, the parts of a plot: drawing one graph into a bitmap, and encoding
// the bitmap as PNG at the program's setting and at zlib's default.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/ProjectResults.h"
#include "graphics/PageLayout.h"
#include "graphics/PlotRender.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path BinFolder() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "bin";
}

// Runs the program with its output to /dev/null; the exit status.
int Spawn(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int raw = 0;
  waitpid(pid, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A folder with a copy of the typical example that has been run once.
struct Project {
  Project() {
    dir = fs::temp_directory_path() / ("vx_bench_cli_" + std::to_string(getpid()));
    fs::create_directories(dir);
    path = dir / "shaft.vx4d";
    fs::copy_file(fs::path(VX_SOURCE_DIR) / "examples/sand-drilled-si-loads.vx4d", path,
                  fs::copy_options::overwrite_existing);
    ok = Spawn({(BinFolder() / "vornex").string(), "run", path.string()}) == 0;
  }
  ~Project() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir, path;
  bool ok = false;
};

void BM_VornexVersion(benchmark::State& state) {
  const std::string vornex = (BinFolder() / "vornex").string();
  for (auto _ : state)
    if (Spawn({vornex, "--version"}) != 0) state.SkipWithError("vornex --version failed");
}

void BM_VornexRun(benchmark::State& state) {
  Project p;
  if (!p.ok) return state.SkipWithError("the first run failed");
  const std::string vornex = (BinFolder() / "vornex").string();
  for (auto _ : state)
    if (Spawn({vornex, "run", p.path.string()}) != 0) state.SkipWithError("vornex run failed");
}

void BM_VornexPlot(benchmark::State& state) {
  Project p;
  if (!p.ok) return state.SkipWithError("the run failed");
  const std::string vornex = (BinFolder() / "vornex").string();
  const std::string out = (p.dir / "png").string();
  for (auto _ : state)
    if (Spawn({vornex, "plot", p.path.string(), "--out", out}) != 0) state.SkipWithError("vornex plot failed");
}

// The Load Distribution graph of the example at the plot command's default size (6 x 4 in,
// 150 dpi).
struct LoadedGraph {
  LoadedGraph() {
    QString error;
    ok = p.ok && LoadProjectResults(QString::fromStdString(p.path.string()), plots, error);
  }
  Project p;
  TResultPlots plots;
  bool ok = false;
  QImage Render() {
    TPlotPainter painter(&plots.pltLoad);
    painter.InitBounds();
    return RenderPlotImage(painter, PictureSize(6, 4, 150), TPixelsPerInch{150, 150}, BaseFontPixels(150));
  }
};

void BM_DrawGraph(benchmark::State& state) {
  LoadedGraph g;
  if (!g.ok) return state.SkipWithError("no results");
  for (auto _ : state) benchmark::DoNotOptimize(g.Render().bits());
}

// Encoding as PNG with the writer's quality setting (-1: zlib's default level).
void BM_EncodePng(benchmark::State& state) {
  LoadedGraph g;
  if (!g.ok) return state.SkipWithError("no results");
  const QImage img = g.Render();
  qint64 bytes = 0;
  for (auto _ : state) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(static_cast<int>(state.range(0)));
    writer.write(img);
    bytes = buffer.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Encoding after reducing the bitmap to its own palette (exact when it holds at most 256 colours).
void BM_EncodePngIndexed(benchmark::State& state) {
  LoadedGraph g;
  if (!g.ok) return state.SkipWithError("no results");
  const QImage img = g.Render();
  std::set<QRgb> colours;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) colours.insert(img.pixel(x, y));
  qint64 bytes = 0;
  for (auto _ : state) {
    const QImage indexed = img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(static_cast<int>(state.range(0)));
    writer.write(indexed);
    bytes = buffer.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["colours"] = static_cast<double>(colours.size());
}

BENCHMARK(BM_VornexVersion)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_VornexRun)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_VornexPlot)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_DrawGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePng)->Arg(-1)->Arg(50)->Arg(80)->Arg(90)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePngIndexed)->Arg(-1)->Arg(50)->Arg(80)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenUnlessChosen();
  QGuiApplication app(argc, argv);
  return RunRegisteredBenchmarks(argc, argv);
}
