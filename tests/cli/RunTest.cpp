// `vornex run` end to end: the real program and the real engine library from build/bin, on
// copies of the bundled examples in temporary folders.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/NamesFileWriter.h"
#include "app/dynlib/TDynamicLibrary.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBin = VX_BIN_DIR;
const fs::path kExamples = fs::path(VX_SOURCE_DIR) / "examples";

// Reads the file as raw bytes so CRLF line ends survive for the report checks below. A file that
// cannot be opened gives an empty string, because the stream just fails.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Makes s one shell word by wrapping it in single quotes. Each quote inside becomes '\'' (close,
// escaped quote, reopen), so it's turns into 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Result {
  // Stays -1 when the child did not exit normally, so a crash can never read as status 0.
  int status = -1;
  std::string out;
  std::string err;
};

class TempDir {
 public:
  // mkdtemp replaces XXXXXX with a unique name and creates the folder. If it fails, path_ stays
  // empty.
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "vx_cli_XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports failures in ec instead of throwing, so the destructor cannot
    // throw during stack unwinding.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Runs a shell command line in `dir`, capturing stdout, stderr and the exit status.
Result Shell(const fs::path& dir, const std::string& command) {
  const fs::path out = dir / "stdout.txt";
  const fs::path err = dir / "stderr.txt";
  // The command is pasted in unquoted, so callers must quote their own arguments. The redirections
  // bind only to the command after &&, not to the cd.
  const std::string line =
      "cd " + Quote(dir.string()) + " && " + command + " >" + Quote(out.string()) + " 2>" + Quote(err.string());
  const int raw = std::system(line.c_str());
  Result r;
  // Exit statuses come out as 0 to 255. A death by signal becomes -1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  // Removing the capture files leaves the folder as the command left it, so the later fs::exists
  // checks see only the program's own files.
  fs::remove(out);
  fs::remove(err);
  return r;
}

std::string Vornex() { return Quote((kBin / "vornex").string()); }

std::vector<fs::path> Examples() {
  std::vector<fs::path> v;
  for (const auto& e : fs::directory_iterator(kExamples))
    if (e.path().extension() == ".vx4d") v.push_back(e.path());
  // directory_iterator gives no order, so the list is sorted to make each run visit the examples
  // in the same sequence.
  std::sort(v.begin(), v.end());
  return v;
}

TEST(VornexRun, EveryExampleRunsAndPrintsItsSummary) {
  const auto examples = Examples();
  // Requiring at least six keeps an empty or misplaced examples folder from passing with no
  // iterations.
  ASSERT_GE(examples.size(), 6u);
  for (const fs::path& ex : examples) {
    SCOPED_TRACE(ex.filename().string());
    TempDir dir;
    // Working on a copy keeps the report and plot files out of the source tree.
    fs::copy_file(ex, dir.path() / ex.filename());
    // A relative path: vornex makes it absolute itself.
    const Result r = Shell(dir.path(), Vornex() + " run " + Quote(ex.filename().string()));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Computations are completed."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("      Head load  Head movement   Tip movement       Tip load"), std::string::npos) << r.out;
    // At least one row of four numbers under the captions.
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\n( +-?\\d+(\\.\\d+)?){4}\n"))) << r.out;
    // The engine's banner is not shown without --verbose.
    EXPECT_EQ(r.err.find("COMPUTATION IS PROCEEDING"), std::string::npos) << r.err;
    // The outputs sit beside the project with only the extension changed: clay.vx4d gives
    // clay.vx4o and clay.vx4p.
    const fs::path report = dir.path() / ex.filename().replace_extension(".vx4o");
    const fs::path plot = dir.path() / ex.filename().replace_extension(".vx4p");
    EXPECT_NE(r.out.find("Report:    " + report.string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Plot data: " + plot.string()), std::string::npos) << r.out;
    EXPECT_GT(fs::file_size(report), 0u);
    EXPECT_GT(fs::file_size(plot), 0u);
    EXPECT_FALSE(fs::exists(dir.path() / "names.dat"));
  }
}

TEST(VornexRun, AppliedLoadsGetTheirOwnTable) {
  TempDir dir;
  const fs::path ex = kExamples / "sand-drilled-si-loads.vx4d";
  fs::copy_file(ex, dir.path() / ex.filename());
  // Here the project is given as an absolute path, the counterpart of the relative path in the
  // test above.
  const Result r = Shell(dir.path(), Vornex() + " run " + Quote((dir.path() / ex.filename()).string()));
  ASSERT_EQ(r.status, 0) << r.err;
  // The later searches start at `at`, so the unit captions and load values must appear after this
  // heading and not only in an earlier table.
  const size_t at = r.out.find("Results for applied head loads");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("           (kN)           (mm)           (mm)           (kN)", at), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("         400.00", at), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("         1600.0", at), std::string::npos) << r.out;
}

TEST(VornexRun, EngineErrorStatusIsTheExitStatus) {
  TempDir dir;
  // The clay example with its pile lengthened below the soil profile (900 in): no Q-w curve can
  // be made at the tip.
  std::string text = Slurp(kExamples / "clay-driven-english.vx4d");
  const std::string pile = "0.0001 720 0 24 452.39";
  // replace below hits the first occurrence only, so this pile line must be the one in the file.
  // Only the second number changes, 720 to 1000.
  ASSERT_NE(text.find(pile), std::string::npos);
  text.replace(text.find(pile), pile.size(), "0.0001 1000 0 24 452.39");
  { std::ofstream(dir.path() / "deep.vx4d", std::ios::binary) << text; }
  const Result r = Shell(dir.path(), Vornex() + " run deep.vx4d");
  // Any status from 4 to 8 is accepted. The message check below then ties the printed status to
  // the exit status.
  EXPECT_GE(r.status, 4);
  EXPECT_LE(r.status, 8);
  // Said in words, with the depth and what to do.
  EXPECT_NE(r.err.find("The soil profile ends above depth "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(status " + std::to_string(r.status) + "). Extend the soil layers"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("Load-settlement results"), std::string::npos) << r.out;
  // Even on an engine error the report is written, and it carries the engine's warning.
  EXPECT_NE(Slurp(dir.path() / "deep.vx4o").find("**** WARNING ****"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() / "names.dat"));

  // A data file that is cut short is refused by the project reader before the run (status 9).
  { std::ofstream(dir.path() / "short.vx4d", std::ios::binary) << "Short\r\n10 0 1\r\n1 1 \r\n"; }
  const Result s = Shell(dir.path(), Vornex() + " run short.vx4d");
  EXPECT_EQ(s.status, 9) << s.out << s.err;
  EXPECT_NE(s.err.find("refused, nothing was run"), std::string::npos) << s.err;
  EXPECT_FALSE(fs::exists(dir.path() / "short.vx4o"));
  EXPECT_FALSE(fs::exists(dir.path() / "names.dat"));
}

TEST(VornexRun, CommandLineErrors) {
  TempDir dir;
  Result r = Shell(dir.path(), Vornex() + " run missing.vx4d");
  // Every command-line misuse below exits with 2. Only --help exits with 0, printing its usage to
  // stdout rather than stderr.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("project file not found: " + (dir.path() / "missing.vx4d").string()), std::string::npos)
      << r.err;

  { std::ofstream(dir.path() / "old.vx3d") << "old\r\n"; }
  r = Shell(dir.path(), Vornex() + " run old.vx3d");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("vornex convert"), std::string::npos) << r.err;

  r = Shell(dir.path(), Vornex() + " run");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Usage: vornex run PROJECT.vx4d"), std::string::npos) << r.err;

  r = Shell(dir.path(), Vornex() + " frobnicate");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unknown command \"frobnicate\""), std::string::npos) << r.err;

  r = Shell(dir.path(), Vornex());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("vornex run PROJECT.vx4d"), std::string::npos) << r.err;

  r = Shell(dir.path(), Vornex() + " --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("vornex run PROJECT.vx4d"), std::string::npos) << r.out;
}

TEST(VornexRun, MissingEngineLibrary) {
  TempDir dir;
  fs::create_directories(dir.path() / "bin");
  // Only the program is copied, so no library sits in its folder. The expected message shows that
  // vornex looks for the library next to itself.
  fs::copy_file(kBin / "vornex", dir.path() / "bin" / "vornex");
  fs::copy_file(kExamples / "clay-driven-english.vx4d", dir.path() / "p.vx4d");
  const Result r = Shell(dir.path(), Quote((dir.path() / "bin" / "vornex").string()) + " run p.vx4d");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("engine library is missing: " + (dir.path() / "bin" / "libVORNEX2021_DLL.so").string()),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir.path() / "p.vx4o"));

  // A file of that name that is no library: the load fails with its code, nothing runs.
  { std::ofstream(dir.path() / "bin" / "libVORNEX2021_DLL.so") << "not a library\n"; }
  const Result b = Shell(dir.path(), Quote((dir.path() / "bin" / "vornex").string()) + " run p.vx4d");
  EXPECT_EQ(b.status, 3);
  EXPECT_NE(b.err.find("Error Loading Library, error code = 193"), std::string::npos) << b.err;
  EXPECT_NE(b.err.find("Attempt to initialize DLL failed"), std::string::npos) << b.err;
  EXPECT_FALSE(fs::exists(dir.path() / "names.dat"));
  EXPECT_FALSE(fs::exists(dir.path() / "p.vx4o"));
}

TEST(EngineLibrary, ExportsExactlyOneSymbol) {
  TempDir dir;
  // nm prints each defined dynamic symbol as address, type and name. Lines that do not yield three
  // words are skipped.
  const Result r = Shell(dir.path(), "nm -D --defined-only " + Quote((kBin / "libVORNEX2021_DLL.so").string()));
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string address, type, name;
    if (words >> address >> type >> name) names.push_back(name);
  }
  // The exported list must be exactly IVORNEX, with no other defined symbol.
  EXPECT_EQ(names, std::vector<std::string>{"IVORNEX"}) << r.out;
}

// Removes the report's date-and-time line, the one thing that differs between two runs.
std::string WithoutDateLine(const std::string& report) {
  // Matches fifteen spaces, "Date:  " and the rest of that line, and leaves the line end in place.
  return std::regex_replace(report, std::regex(" {15}Date:  [^\r\n]*"), "");
}

TEST(EngineLibrary, TwoRunsInOneLoadGiveIdenticalFiles) {
  TempDir dir;
  const fs::path project = dir.path() / "api.vx4d";
  fs::copy_file(kExamples / "clay-api-english-downdrag.vx4d", project);
  const fs::path saved = fs::current_path();
  // The engine runs in this process with the temporary folder as its working directory. The old
  // directory is restored after the library is closed.
  fs::current_path(dir.path());

  vx::app::TDynamicLibrary lib((kBin / "libVORNEX2021_DLL.so").string(), true);
  ASSERT_TRUE(lib.IsOpen());
  // The looked-up symbol is called as a function taking two int32_t and returning int32_t. A
  // return of 0 is expected from each run.
  auto entry = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(lib.FindProcedure("IVORNEX"));
  ASSERT_NE(entry, nullptr);
  std::string report[2], plot[2];
  for (int run = 0; run < 2; ++run) {
    // The names file is written again before each run, so both runs start from the same input.
    ASSERT_EQ(vx::app::WriteNamesFile(QString::fromStdString(dir.path().string()),
                                      QString::fromStdString(project.string()), "tester"),
              vx::app::NamesFileResult::Ok);
    EXPECT_EQ(entry(4, 5), 0);
    report[run] = Slurp(dir.path() / "api.vx4o");
    plot[run] = Slurp(dir.path() / "api.vx4p");
  }
  lib.Close();
  fs::current_path(saved);
  ASSERT_FALSE(report[0].empty());
  ASSERT_FALSE(plot[0].empty());
  EXPECT_NE(report[0].find("Date:  "), std::string::npos);
  // The names file as the program writes it reaches the report: preparer and file locations.
  EXPECT_NE(report[0].find("This model was prepared by:\r\n     tester\r\n"), std::string::npos);
  EXPECT_NE(report[0].find("Path to file locations      : " + dir.path().string() + "/\r\n"), std::string::npos);
  EXPECT_NE(report[0].find("Name of input data file     : api.vx4d\r\n"), std::string::npos);
  EXPECT_NE(report[0].find("Name of plot output file    : api.vx4p\r\n"), std::string::npos);
  // Once the date line is removed, the second report must match the first byte for byte, and so
  // must the plot files.
  EXPECT_EQ(WithoutDateLine(report[0]), WithoutDateLine(report[1]));
  EXPECT_EQ(plot[0], plot[1]);
}

}  // namespace
