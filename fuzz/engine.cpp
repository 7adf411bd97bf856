// Feeds arbitrary bytes to the engine as its project data file, through its one entry IVORNEX
// with the names file of the program. Whatever the input, the call must return (no crash, no
// sanitizer report, no exit) with 0, a soil-profile status 4 to 8, or 20 for refused input, and
// the report must exist.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"

namespace {

namespace fs = std::filesystem;

// A private folder for one fuzzing process (in memory where possible), removed at the end.
struct TempFolder {
  TempFolder() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    path = base / ("vx_fuzz_engine_" + std::to_string(::getpid()));
    fs::create_directories(path);
    fs::current_path(path);  // the engine opens names.dat in the current folder
    std::ofstream names(path / "names.dat", std::ios::binary);
    names << "2021.4.5\r\n\r\n\r\nVORNEX\r\n\r\nfuzz\r\n" << (path / "p.vx4d").string() << "\r\n"
          << (path / "p.vx4o").string() << "\r\n" << (path / "p.vx4p").string() << "\r\n"
          << (path / "p.vx4r").string() << "\r\n";
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempFolder dir;
  {
    std::ofstream f(dir.path / "p.vx4d", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const int status = IVORNEX(4, 5);
  const bool known = status == 0 || (status >= 4 && status <= 8) || status == 20;
  if (!known) {
    std::fprintf(stderr, "IVORNEX returned the unknown status %d\n", status);
    std::abort();
  }
  std::error_code ec;
  if (!fs::exists(dir.path / "p.vx4o", ec)) {
    std::fprintf(stderr, "the run left no report\n");
    std::abort();
  }
  return 0;
}
