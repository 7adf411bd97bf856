// Test helper for whole engine runs: a temporary folder that becomes the current folder, holds
// names.dat and the project files, and is removed (and the old folder restored) afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace vx::test {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

class RunFolder {
 public:
  explicit RunFolder(std::string project = "case") : project_(std::move(project)) {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("vx_engine_run_" + std::to_string(rd()));
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  ~RunFolder() {
    std::error_code ec;
    fs::current_path(old_, ec);
    fs::remove_all(dir_, ec);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  fs::path Dir() const { return dir_; }
  fs::path Data() const { return dir_ / (project_ + ".vx4d"); }
  fs::path ReportPath() const { return dir_ / (project_ + ".vx4o"); }
  fs::path PlotPath() const { return dir_ / (project_ + ".vx4p"); }
  fs::path NotesPath() const { return dir_ / (project_ + ".vx4r"); }

  // The ten lines the program writes, CR LF ended; `lines` < 10 writes only the first ones.
  void WriteNames(int lines = 10, const std::string& user = "Test Engineer") const {
    const std::vector<std::string> all = {"2021.4.5", "", "", "TAG", "", user,
                                          Data().string(), ReportPath().string(),
                                          PlotPath().string(), NotesPath().string()};
    std::string text;
    for (int i = 0; i < lines && i < static_cast<int>(all.size()); ++i) text += all[i] + "\r\n";
    WriteFile(dir_ / "names.dat", text);
  }
  void WriteData(const std::string& text) const { WriteFile(Data(), text); }
  void CopyData(const fs::path& fixture) const {
    fs::copy_file(fixture, Data(), fs::copy_options::overwrite_existing);
  }

  std::string Report() const { return ReadFile(ReportPath()); }
  std::string Plot() const { return ReadFile(PlotPath()); }

  int Run() const { return IVORNEX(4, 5); }

 private:
  std::string project_;
  fs::path dir_;
  fs::path old_;
};

// The fixture folder of the engine's input files.
inline fs::path EngineData(const std::string& name) {
  return fs::path(VX_TEST_DATA) / "engine" / name;
}

}  // namespace vx::test
