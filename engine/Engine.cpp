// IVORNEX and the run sequence: names file, report header, data/plot/notes streams, input and
// curve stages, solver, closing of the streams.
#include "engine/Engine.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/FortranFormat.h"
#include "engine/Input.h"
#include "engine/ListReader.h"
#include "engine/NamesFile.h"
#include "engine/Model.h"
#include "engine/PlotFile.h"
#include "engine/Report.h"
#include "engine/Solver.h"

namespace vx::engine {
namespace {

constexpr int32_t kRunMode = 4;

void Console(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
}

// One run: the analysis model, the run context and the streams, created fresh for each call.
class EngineRun {
 public:
  int32_t Execute();

 private:
  int32_t Run();
  int32_t Fail(const std::string& message);
  void Solve();
  void CloseAll();
  void WriteNotes(const std::vector<std::string>& notes);

  AnalysisModel m_;
  RunContext ctx_;
  RecordFile reportFile_;
  RecordFile plotFile_;
  ListReader data_;
  Report report_{reportFile_, m_};
  PlotFile plot_{plotFile_, m_};
};

int32_t EngineRun::Execute() {
  int32_t status = kStatusOk;
  try {
    status = Run();
  } catch (const std::bad_alloc&) {
    status = Fail("The run ran out of memory; the project is too large for this computer.");
  } catch (const std::exception& e) {
    status = Fail(std::string("The run stopped on an internal error: ") + e.what());
  } catch (...) {
    status = Fail("The run stopped on an internal error.");
  }
  CloseAll();
  if (status == kStatusOk && (reportFile_.Failed() || plotFile_.Failed())) {
    Console(" ERROR: the report or the plot file could not be written completely.");
    status = kStatusBadInput;
  }
  return status;
}

// Writes the message into the report (when it is open) and to the console.
int32_t EngineRun::Fail(const std::string& message) {
  Console(" ERROR: " + message);
  if (reportFile_.IsOpen()) {
    try {
      report_.InputError(message);
    } catch (...) {
    }
  }
  return kStatusBadInput;
}

int32_t EngineRun::Run() {
  Console(" VORNEX 2021 analysis engine");
  Console(" Load-settlement analysis of axially loaded piles");
  Console(" by the load-transfer method");
  Console("");
  Console("");
  Console("");

  if (!ReadNamesFile(kNamesFileName, ctx_))
    return Fail(std::string("The names file ") + kNamesFileName +
                " is missing from the current folder or cannot be read.");
  if (ctx_.fileErrors) Console("  FILE ERRORS!");

  if (ctx_.reportFile.empty()) return Fail("The names file gives no report file name (line 8).");
  if (!reportFile_.Open(ctx_.reportFile))
    return Fail("The report file " + ctx_.reportFile + " cannot be opened for writing.");
  report_.TitleBlock(ctx_);
  const PathParts data = SplitPath(ctx_.dataFile);
  const PathParts rep = SplitPath(ctx_.reportFile);
  const PathParts plt = SplitPath(ctx_.plotFile);
  report_.FileLocations({data.drive + data.folder, data.base + data.ext,
                         rep.base + rep.ext, plt.base + plt.ext});

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  report_.DateTime(local);

  if (ctx_.dataFile.empty()) return Fail("The names file gives no project data file name (line 7).");
  if (!data_.Open(ctx_.dataFile))
    return Fail("The project data file " + ctx_.dataFile + " cannot be read.");
  if (ctx_.plotFile.empty()) return Fail("The names file gives no plot file name (line 9).");
  if (!plotFile_.Open(ctx_.plotFile))
    return Fail("The plot file " + ctx_.plotFile + " cannot be opened for writing.");
  // Open-or-create the notes file and close it again: a run without notes leaves an existing
  // notes file as it is; a run with notes replaces it with them (WriteNotes).
  if (!ctx_.notesFile.empty()) {
    if (std::FILE* notes = std::fopen(ctx_.notesFile.c_str(), "ab")) std::fclose(notes);
  }

  Console("");
  Console("");
  Console("");
  Console("         COMPUTATION IS PROCEEDING.......");

  InputReader input(data_, m_, report_, plot_);
  const int32_t status = input.Read();
  WriteNotes(input.Notes());
  if (status == kStatusBadInput) return Fail(input.Message());
  if (status != kStatusOk) return status;

  Solve();
  return kStatusOk;
}

void EngineRun::Solve() {
  const Solver solver(m_);
  report_.ResultsHeading();

  const std::vector<TipMoveResult> results = SolveTipMovements(solver, m_);
  plot_.DistributionHeader(static_cast<int32_t>(results.size()));
  for (const TipMoveResult& k : results) {
    if (m_.LSO == 0) report_.TipMovementDistribution(k.response);
    plot_.DistributionRows(k.response);
  }
  report_.Summary(results);
  for (const TipMoveResult& k : results) plot_.HeadRow(k);

  if (m_.Ntopload > 0) {
    report_.AppliedLoadsHeading();
    plot_.AppliedHeader();
    for (float load : m_.topLoads) {
      const LoadResult r = SolveLoad(solver, load, results);
      report_.AppliedLoadRow(r);
      plot_.AppliedLoad(r);
    }
  }
}

// Records of the data file that held more values than were read: on the console and, replacing
// the earlier content, in the run-notes file.
void EngineRun::WriteNotes(const std::vector<std::string>& notes) {
  if (notes.empty()) return;
  for (const std::string& n : notes) Console(" NOTE: " + n);
  if (ctx_.notesFile.empty()) return;
  if (std::FILE* f = std::fopen(ctx_.notesFile.c_str(), "wb")) {
    for (const std::string& n : notes) {
      std::fputs(n.c_str(), f);
      std::fputs("\r\n", f);
    }
    std::fclose(f);
  }
}

// Data, report, notes (already closed), plot: in this order.
void EngineRun::CloseAll() {
  data_ = ListReader();
  reportFile_.Close();
  plotFile_.Close();
}

}  // namespace
}  // namespace vx::engine

extern "C" __attribute__((visibility("default"))) int32_t IVORNEX(int32_t mode, int32_t /*unused*/) {
  if (mode != vx::engine::kRunMode) return vx::engine::kStatusWrongMode;
  try {
    // The run object is large (streams and tables), so it lives on the heap.
    auto run = std::make_unique<vx::engine::EngineRun>();
    return run->Execute();
  } catch (...) {
    std::fputs(" ERROR: the run could not be started.\n", stderr);
    return vx::engine::kStatusBadInput;
  }
}
