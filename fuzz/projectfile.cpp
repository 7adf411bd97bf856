// Feeds arbitrary bytes to the project file readers (every format version). Whatever the input,
// reading must end in a valid project that saves; reading that file back must succeed and save
// the same bytes again.
#include "project/DataUnit.h"
#include "project/HeadlessHost.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// A private folder for the files of one fuzzing process, removed when the process ends.
struct TempFolder {
  TempFolder()
      : path(std::filesystem::temp_directory_path() /
             ("vx_fuzz_projectfile_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

QString TempPath(const char* name) {
  static const TempFolder dir;
  return QString::fromStdString((dir.path / name).string());
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) std::abort();
  return f.readAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vx::project::TProgramData;
  static auto* host = new vx::project::THeadlessProjectHost;  // one set of tables for all runs
  const QString input = TempPath("input.vx4d");
  const QString first = TempPath("first.vx4d");
  const QString second = TempPath("second.vx4d");
  {
    QFile f(input);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  for (int version = 1; version <= 3; ++version) {
    host->Messages.clear();
    auto project = TProgramData::CreateFromFile(*host, input, version);
    project->FileName = first;
    project->Save();
    project.reset();

    auto again = TProgramData::CreateFromFile(*host, first, 1);
    if (!again->ReadError().isEmpty()) {
      std::fprintf(stderr, "a saved project does not read back: %s\n",
                   again->ReadError().toStdString().c_str());
      std::abort();
    }
    again->FileName = second;
    again->Save();
    if (ReadAll(first) != ReadAll(second)) {
      std::fprintf(stderr, "saving a project read back changes the file (version %d)\n", version);
      std::abort();
    }
  }
  return 0;
}
