// Whole engine runs through IVORNEX: the largest model the program allows (500 increments,
// 30 layers of mixed soil types, 50 tip movements, 50 head loads) with and without the
// distributions in the report, the typical example (sand-drilled-si-loads, full report), a small
// project with user curves, and the growth with the increment count.
//
// Each whole-run benchmark also times the engine's own solver on the same model (the solver set
// up and every tip movement and head load solved, nothing formatted or written) and reports the
// ratio of the whole run to it as the counter "run/solver".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <chrono>

#include "engine/Engine.h"
#include "engine/FortranFormat.h"
#include "engine/Input.h"
#include "engine/ListReader.h"
#include "engine/Model.h"
#include "engine/PlotFile.h"
#include "engine/Report.h"
#include "engine/Solver.h"

namespace {

namespace fs = std::filesystem;

// A folder with names.dat and one project; it is the current folder while it lives. The engine's
// console lines go to /dev/null meanwhile.
class BenchFolder {
 public:
  BenchFolder() {
    dir_ = fs::temp_directory_path() / ("vx_bench_engine_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    std::ofstream names("names.dat", std::ios::binary);
    const std::string base = (dir_ / "bench").string();
    names << "2021.4.5\r\n\r\n\r\nBENCH\r\n\r\nBenchmark\r\n"
          << base << ".vx4d\r\n" << base << ".vx4o\r\n" << base << ".vx4p\r\n" << base << ".vx4r\r\n";
    std::fflush(stderr);
    savedErr_ = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
  }
  ~BenchFolder() {
    std::fflush(stderr);
    dup2(savedErr_, 2);
    close(savedErr_);
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void WriteData(const std::string& text) const {
    std::ofstream(dir_ / "bench.vx4d", std::ios::binary | std::ios::trunc) << text;
  }
  std::string Plot() const {
    std::ifstream in(dir_ / "bench.vx4p", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  fs::path dir_, old_;
  int savedErr_ = -1;
};

// 30 layers of 40 in, types 1..6 in turn, a 1100 in pile of 24 in diameter.
std::string LargeModel(int ninc, int lso, const std::vector<float>& loads) {
  std::ostringstream d;
  d << "Benchmark: 30 layers of mixed soil types\r\n" << ninc << ' ' << lso << " 1\r\n1 1 \r\n30\r\n";
  for (int i = 1; i <= 30; ++i) d << i << ' ' << (i - 1) % 6 + 1 << ' ' << (i - 1) * 40 << ' ' << i * 40 << "\r\n";
  for (int i = 1; i <= 30; ++i) {
    const int type = (i - 1) % 6 + 1;
    for (int end = 0; end < 2; ++end) {
      const double depth = (i - 1 + end) * 40.0;
      const double c = 3.0 + depth / 100.0;
      const double side = 2.0 + depth / 200.0;
      switch (type) {
        case 1: case 3: d << "0.035 " << c << " 0 0.01 0 0 0 " << side << " 0\r\n"; break;
        case 5: d << "0.034 " << c << " 0 0.007 0 0 0.85 " << side << " 0\r\n"; break;
        case 2: d << "0.037 0 32 0 0 0 0 " << side << " 0\r\n"; break;
        case 4: d << "0.038 0 0 0 " << 10 + depth / 60.0 << " 0 0 " << side << " 0\r\n"; break;
        default: d << "0.039 0 34 0 20 0.1 0 " << side << " 0\r\n"; break;
      }
    }
  }
  d << "2\r\n1200000000 0\r\n1200000000 1100\r\n0.0001 1100 0 24 452.39\r\n50\r\n";
  for (int k = 0; k < 50; ++k) d << 0.0005 * std::pow(1.16, k) << "\r\n";  // 0.0005 .. 0.7 in
  d << loads.size() << "\r\n";
  for (float load : loads) d << load << "\r\n";
  d << " 0\r\n 0\r\n 0\r\n";
  return d.str();
}

// 50 head loads spread up to 95 % of the largest head load of the tip-movement results (block 4
// is the last 50 records of the plot file when no loads are given).
std::vector<float> SpreadLoads(BenchFolder& f, int ninc) {
  f.WriteData(LargeModel(ninc, 1, {}));
  std::vector<float> loads;
  if (IVORNEX(4, 5) != 0) return loads;
  std::istringstream plot(f.Plot());
  std::vector<std::string> lines;
  for (std::string line; std::getline(plot, line);) lines.push_back(line);
  if (lines.size() < 50) return loads;
  float maxHead = 0;
  for (size_t i = lines.size() - 50; i < lines.size(); ++i)
    maxHead = std::max(maxHead, std::stof(lines[i]));
  for (int j = 1; j <= 50; ++j) loads.push_back(0.95f * maxHead * static_cast<float>(j) / 50.0f);
  return loads;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The engine's solver alone on the project `data`: the model is read once (report and plot
// records go to /dev/null), then the solver is set up and every tip movement and head load
// solved, as the run does, `rounds` times; the median time of one round in seconds. Negative
// when the project cannot be read.
double SolverSeconds(const std::string& data, int rounds) {
  using namespace vx::engine;
  AnalysisModel m;
  RecordFile reportFile, plotFile;
  if (!reportFile.Open("/dev/null") || !plotFile.Open("/dev/null")) return -1;
  Report report(reportFile, m);
  PlotFile plot(plotFile, m);
  ListReader in(data);
  InputReader reader(in, m, report, plot);
  if (reader.Read() != kStatusOk) return -1;
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    const Solver solver(m);
    const std::vector<TipMoveResult> results = SolveTipMovements(solver, m);
    benchmark::DoNotOptimize(results.data());
    for (float load : m.topLoads) {
      LoadResult lr = SolveLoad(solver, load, results);
      benchmark::DoNotOptimize(lr.headMove);
    }
    times.push_back(Seconds(Clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Times whole runs of the project in `f` and reports their ratio to the solver alone.
void TimeRuns(benchmark::State& state, const std::string& data) {
  const double solver = SolverSeconds(data, 9);
  if (solver <= 0) {
    state.SkipWithError("the solver could not be timed");
    return;
  }
  std::vector<double> runs;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(IVORNEX(4, 5));
    runs.push_back(Seconds(Clock::now() - start));
  }
  std::sort(runs.begin(), runs.end());
  state.counters["solver_ms"] = solver * 1e3;
  state.counters["run/solver"] = runs[runs.size() / 2] / solver;
}

void RunLarge(benchmark::State& state, int ninc, int lso) {
  BenchFolder f;
  const std::vector<float> loads = SpreadLoads(f, ninc);
  const std::string data = LargeModel(ninc, lso, loads);
  f.WriteData(data);
  if (loads.size() != 50 || IVORNEX(4, 5) != 0) {
    state.SkipWithError("the run did not complete");
    return;
  }
  TimeRuns(state, data);
}

std::string ReadSource(const char* relative) {
  std::ifstream in(fs::path(VX_SOURCE_DIR) / relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The typical example of the figures: a 0.6 m drilled shaft in sand, SI, 30 increments,
// the generated tip movements and five head loads, full report (LSO = 0).
void BM_TypicalExample_SandDrilledSiLoads(benchmark::State& state) {
  BenchFolder f;
  const std::string data = ReadSource("examples/sand-drilled-si-loads.vx4d");
  f.WriteData(data);
  if (IVORNEX(4, 5) != 0) {
    state.SkipWithError("the run did not complete");
    return;
  }
  TimeRuns(state, data);
}

void BM_LargestModel_SummaryOnly(benchmark::State& state) { RunLarge(state, 500, 1); }
void BM_LargestModel_FullReport(benchmark::State& state) { RunLarge(state, 500, 0); }
void BM_Increments_SummaryOnly(benchmark::State& state) {
  RunLarge(state, static_cast<int>(state.range(0)), 1);
}

// User curves, ten increments, 18 generated tip movements, three head loads, settlement and
// factors, full report.
void BM_UserCurvesExample(benchmark::State& state) {
  BenchFolder f;
  const std::string data = ReadSource("tests/data/engine/si_user_curves.vx4d");
  f.WriteData(data);
  if (IVORNEX(4, 5) != 0) {
    state.SkipWithError("the run did not complete");
    return;
  }
  TimeRuns(state, data);
}

BENCHMARK(BM_LargestModel_SummaryOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_LargestModel_FullReport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_TypicalExample_SandDrilledSiLoads)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_UserCurvesExample)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_Increments_SummaryOnly)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
