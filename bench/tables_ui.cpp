// Speed of the table editor windows: opening the editor of a 500 x 10 table, committing a cell
// with the curve preview redrawn, and pasting 10 000 rows from the clipboard.
// Targets: open < 100 ms, commit < 10 ms, paste < 1 s.
#include "entry/ui/UiServicesFake.h"
#include "tables/TableChart.h"
#include "tables/ui/TableEditors.h"
#include "tables/ui/TableForm.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <memory>

using namespace vx::tables;
using namespace vx::tables::ui;

namespace {

// Made once in main and reached through fx by every benchmark. It provides a shown main window
// whose central MDI area is owned by the window through setCentralWidget. Fake message, file,
// launcher and printer services are registered together with that area.
struct Fixture {
  Fixture() {
    area = new QMdiArea;
    window.setCentralWidget(area);
    window.resize(1200, 900);
    window.show();
    vx::ui::UiServices s;
    s.messages = &messages;
    s.files = &files;
    s.launcher = &launcher;
    s.printers = &printers;
    s.mdiArea = area;
    // The services point at the fake members. `scoped` is declared after them, so it is destroyed
    // before they are.
    scoped = std::make_unique<vx::ui::ScopedServices>(s);
    InstallTableEditors();
  }
  // A chart table with `cols` float columns and `rows` rows, previewing column 1 against 0.
  std::unique_ptr<TGridTableChart> MakeTable(int rows, int cols, int maxRows) {
    auto t = std::make_unique<TGridTableChart>(nullptr, &registry);
    t->SetCaption("Benchmark table");
    for (int c = 0; c < cols; ++c) {
      // The static_cast holds only because the column was added as TColumnType::Float.
      auto* col = static_cast<TFloatColumnChart*>(t->AddColumn(TColumnType::Float));
      col->SetHeading({QStringLiteral("Value %1,").arg(c)});
      col->SetUnitsString(c % 2 ? "L" : "F");
    }
    t->SetMinRows(2);
    t->SetMaxRows(maxRows);
    t->SetVisibleChart(true);
    t->SetGetDataFromFile(true);
    t->SetXcolumn(1);
    t->SetYcolumn(0);
    t->SetRowCount(rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) t->SetFloatValue(c, r, r * 0.5L + c);
    return t;
  }
  QMainWindow window;
  QMdiArea* area = nullptr;
  vx::ui::FakeMessageService messages;
  vx::ui::FakeFileDialogService files;
  vx::ui::FakeProcessLauncher launcher;
  vx::ui::FakePrinterService printers;
  std::unique_ptr<vx::ui::ScopedServices> scoped;
  TTableRegistryChart registry;
};

// Points at main's fixture while the benchmarks run and is reset to null afterwards.
Fixture* fx = nullptr;

void BM_OpenEditor500x10(benchmark::State& state) {
  auto table = fx->MakeTable(500, 10, 1000);
  for (auto _ : state) {
    table->Show();
    QApplication::processEvents();  // shown and painted
    // Hiding and draining events outside timing makes each round open the editor from a hidden
    // table.
    state.PauseTiming();
    table->Hide();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenEditor500x10)->Unit(benchmark::kMillisecond);

void BM_CellCommitWithPreview(benchmark::State& state) {
  // The row count comes from Arg: 50 or 500.
  auto table = fx->MakeTable(static_cast<int>(state.range(0)), 10, 1000);
  table->Show();
  auto* form = dynamic_cast<TTableChartForm*>(table->Form());
  int k = 0;
  for (auto _ : state) {
    // Alternates rows 0 and 1, writing 1, 2, 3 and so on. If no editor is open on the current
    // cell, edit opens one before its text is set.
    const int row = k % 2;
    form->Grid->TryMoveTo(row, 0);
    if (!form->Grid->OpenEditor()) form->Grid->edit(form->Grid->currentIndex());
    qobject_cast<QLineEdit*>(form->Grid->OpenEditor())->setText(QString::number(++k));
    form->Grid->TryMoveTo(1 - row, 0);  // leaving the cell commits it and redraws the preview
  }
  // Row 0 starts at 0, so a nonzero value shows that at least one commit reached the table.
  if (table->GetFloatValue(0, 0) == 0) state.SkipWithError("nothing was committed");
  table->Hide();
  QApplication::processEvents();
}
BENCHMARK(BM_CellCommitWithPreview)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_Paste10000RowsFromClipboard(benchmark::State& state) {
  // The maximum of 20000 rows leaves room for the 10 000 pasted ones.
  auto table = fx->MakeTable(2, 2, 20000);
  QString text;
  // Each line is "r*10,r*0.001" followed by CR LF; for example, r = 3 gives "30,0.003".
  for (int r = 0; r < 10000; ++r) text += QStringLiteral("%1,%2\r\n").arg(r * 10).arg(r * 0.001);
  QGuiApplication::clipboard()->setText(text);
  table->Show();
  auto* form = dynamic_cast<TTableChartForm*>(table->Form());
  for (auto _ : state) {
    form->BtnClipClick();
    QApplication::processEvents();
    state.PauseTiming();
    // The check expects exactly 10 000 rows, so the paste must replace the two starting rows.
    if (table->RowCount() != 10000) state.SkipWithError("not all rows were pasted");
    // Resetting to two rows, rebuilding the grid and clearing the fake message log gives every
    // round the same starting table.
    table->SetRowCount(2);
    form->RebuildGrid();
    fx->messages.log.clear();
    state.ResumeTiming();
  }
  table->Hide();
  QApplication::processEvents();
}
BENCHMARK(BM_Paste10000RowsFromClipboard)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenUnlessChosen();
  // Qt may take its own options out of argc and argv before the benchmark library reads them.
  QApplication app(argc, argv);
  // A fixed style keeps the windows' sizes from depending on the platform's style.
  QApplication::setStyle(QStringLiteral("Fusion"));
  // The fixture is created after the application and is destroyed before it.
  Fixture f;
  fx = &f;
  const int status = RunRegisteredBenchmarks(argc, argv);
  fx = nullptr;
  return status;
}
