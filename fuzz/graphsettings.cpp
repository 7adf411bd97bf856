// Feeds arbitrary bytes to the graph settings file reader (".vx4g"), for a project with and
// without down-drag. Whatever the input, the reading must end with the file read or an error
// message, and what was read must carry over to fresh plots through the in-memory copy that a
// re-run uses.
#include <unistd.h>

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/GraphParams.h"
#include "graphics/PltData.h"

namespace {

QString ProjectPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("vx_fuzz_graphsettings_" + std::to_string(::getpid()) + ".vx4d"))
          .string();
  return QString::fromStdString(path);
}

struct Files {
  Files() {
    // The settings file is read only when the project's plot data file exists.
    QFile plot(PlotDataFileName(ProjectPath()));
    if (!plot.open(QIODevice::WriteOnly)) std::abort();
  }
  ~Files() {
    QFile::remove(GraphParamsFileName(ProjectPath()));
    QFile::remove(PlotDataFileName(ProjectPath()));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Files files;
  if (size == 0) return 0;
  const int downdrag = data[0] & 1;
  const QString settings = GraphParamsFileName(ProjectPath());
  {
    QFile f(settings);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(data) + 1, static_cast<qint64>(size - 1));
  }
  TResultPlots plots;
  const TGraphParamsResult r = ReadGraphParams(plots, ProjectPath(), downdrag, true);
  if (!r.Done && r.Error.isEmpty()) std::abort();
  // What was read (in part) is kept across a re-run through the in-memory copy; every section
  // of it must apply to plots of the same shape.
  const TGraphParamsSnapshot snapshot = CaptureGraphParams(plots, downdrag);
  TResultPlots again;
  const int applied = RestoreGraphParams(again, snapshot);
  if (applied < 0) std::abort();
  return 0;
}
