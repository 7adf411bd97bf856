// Golden tests of whole engine runs: the report (apart from the date and time line and the run
// folder) and the plot data file are compared byte for byte with tests/golden/<case>/.
// Regenerate after an intended change with UPDATE_GOLDEN=1, then diff and commit the files.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <sstream>

#include "tests/engine/RunFolder.h"

namespace vx::test {
namespace {

struct GoldenCase {
  const char* name;  // folder under tests/golden
  const char* data;  // fixture under tests/data/engine
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

const GoldenCase kCases[] = {
    {"engine_english_generated", "english_generated.vx4d"},
    {"engine_si_user_curves", "si_user_curves.vx4d"},
    {"engine_english_mixed_lso1", "english_mixed_lso1.vx4d"},
};

std::vector<std::string> SplitRecords(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size() - 1;
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return lines;
}

// Replaces the date and time record and the run folder, which differ from run to run.
std::string Normalise(const std::string& report, const std::string& folder) {
  std::string out;
  for (std::string line : SplitRecords(report)) {
    if (line.rfind(std::string(15, ' ') + "Date:  ", 0) == 0) line = "<date and time>\r\n";
    for (size_t p = line.find(folder); p != std::string::npos; p = line.find(folder))
      line.replace(p, folder.size(), "<run folder>");
    out += line;
  }
  return out;
}

std::string Visible(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') out += "<CR>";
    else if (c == '\n') out += "<LF>";
    else out += c;
  }
  return out;
}

// The first differing record, shown under a column ruler.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const auto e = SplitRecords(expected);
  const auto a = SplitRecords(actual);
  for (size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
    const std::string el = i < e.size() ? e[i] : "<end of file>";
    const std::string al = i < a.size() ? a[i] : "<end of file>";
    if (el == al) continue;
    std::ostringstream s;
    std::string tens, ones;
    for (size_t c = 1; c <= std::max(el.size(), al.size()); ++c) {
      tens += c % 10 == 0 ? static_cast<char>('0' + (c / 10) % 10) : ' ';
      ones += static_cast<char>('0' + c % 10);
    }
    s << "first difference in record " << i + 1 << ":\n"
      << "           " << tens << "\n"
      << "           " << ones << "\n"
      << "expected:  " << Visible(el) << "\n"
      << "actual:    " << Visible(al) << "\n";
    return s.str();
  }
  return "no difference";
}

void CompareGolden(const fs::path& golden, const std::string& actual) {
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    fs::create_directories(golden.parent_path());
    WriteFile(golden, actual);
    std::cout << "updated " << golden << "\n";
    return;
  }
  ASSERT_TRUE(fs::exists(golden)) << golden << " is missing; run with UPDATE_GOLDEN=1";
  const std::string expected = ReadFile(golden);
  EXPECT_TRUE(expected == actual) << golden << "\n" << FirstDifference(expected, actual);
}

class EngineGolden : public ::testing::TestWithParam<GoldenCase> {
 protected:
  void SetUp() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(EngineGolden, ReportAndPlotFileMatch) {
  const GoldenCase& c = GetParam();
  RunFolder run;
  run.WriteNames();
  run.CopyData(EngineData(c.data));
  ASSERT_EQ(run.Run(), 0);
  const fs::path dir = fs::path(VX_GOLDEN_DIR) / c.name;
  CompareGolden(dir / "report.vx4o", Normalise(run.Report(), run.Dir().string()));
  CompareGolden(dir / "plot.vx4p", run.Plot());
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineGolden, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vx::test
