// Feeds arbitrary bytes to the plot data reader of the graphs, with the project switches taken
// from the first byte (down-drag, loads at the head, user curves, units) and a settlement
// profile. Whatever the input, the reading must end in Ok or an error with a message, and every
// point of every plot must be reachable afterwards.
#include <unistd.h>

#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ReadPlotData.h"

namespace {

QString TempPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("vx_fuzz_plotdata_" + std::to_string(::getpid()) + ".vx4p")).string();
  return QString::fromStdString(path);
}

struct RemoveAtExit {
  ~RemoveAtExit() { QFile::remove(TempPath()); }
} removeAtExit;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  {
    QFile f(TempPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(data) + 1, static_cast<qint64>(size - 1));
  }
  TPlotDataInput in;
  in.PlotFile = TempPath();
  in.fUnits = flags & 1 ? 1 : 2;
  in.downdrag = flags & 2 ? 1 : 0;
  in.Nloadmethod = flags & 4 ? 2 : 1;
  in.UserTz = flags & 8;
  in.UserQw = flags & 16;
  in.SettlementUnits = flags & 32 ? 1 : 2;
  if (flags & 64) {
    in.Layers = {{1, 120}, {4, 300}};
    in.Settlement = {{0, 1.2L}, {120, 0.6L}, {360, 0}};
  }
  TResultPlots plots;
  const TReadPlotResult r = ReadPlotData(plots, in, true);
  if (!r.Ok && r.Detail.isEmpty()) std::abort();
  long double sum = 0;
  for (const TGraphPlot* p : plots.All())
    for (int i = 0; i < p->LineCount(); ++i)
      for (int j = 0; j < p->Lines(i).Count(); ++j) sum += p->Data(i, j).x;
  (void)sum;
  return 0;
}
