// Whole runs of the engine entry: mode check, repeatability, soil-profile failures, malformed
// input, the names file and the notes file, the output switch and an empty tip-movement list.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <sstream>

#include "engine/Model.h"
#include "tests/engine/RunFolder.h"

namespace vx::test {
namespace {

using vx::engine::kStatusBadInput;

std::string Fixture(const std::string& name) { return ReadFile(EngineData(name)); }

// Replaces the `line`-th record (1-based) of a CR LF text.
std::string ReplaceRecord(const std::string& text, int line, const std::string& by) {
  size_t start = 0;
  for (int i = 1; i < line; ++i) start = text.find("\r\n", start) + 2;
  const size_t end = text.find("\r\n", start);
  return text.substr(0, start) + by + text.substr(end);
}

// The first `lines` records of a CR LF text.
std::string FirstRecords(const std::string& text, int lines) {
  size_t end = 0;
  for (int i = 0; i < lines; ++i) end = text.find("\r\n", end) + 2;
  return text.substr(0, end);
}

std::string WithoutDateLine(const std::string& report) {
  const size_t p = report.find("Date:  ");
  if (p == std::string::npos) return report;
  return report.substr(0, p) + report.substr(report.find("\r\n", p));
}

std::vector<std::string> Records(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

class EngineRun : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(EngineRun, ModeOtherThanFourReturnsOneAndTouchesNoFile) {
  RunFolder run;
  run.WriteNames();
  run.CopyData(EngineData("english_mixed_lso1.vx4d"));
  EXPECT_EQ(IVORNEX(3, 5), 1);
  EXPECT_EQ(IVORNEX(0, 0), 1);
  EXPECT_FALSE(fs::exists(run.ReportPath()));
  EXPECT_FALSE(fs::exists(run.PlotPath()));
  EXPECT_FALSE(fs::exists(run.NotesPath()));
  // Mode 4 with any second argument runs.
  EXPECT_EQ(IVORNEX(4, 123), 0);
  EXPECT_TRUE(fs::exists(run.ReportPath()));
}

TEST_F(EngineRun, TwoCallsGiveIdenticalOutput) {
  RunFolder run;
  run.WriteNames();
  run.CopyData(EngineData("si_user_curves.vx4d"));
  ASSERT_EQ(run.Run(), 0);
  const std::string report1 = WithoutDateLine(run.Report());
  const std::string plot1 = run.Plot();
  ASSERT_EQ(run.Run(), 0);
  EXPECT_EQ(WithoutDateLine(run.Report()), report1);
  EXPECT_EQ(run.Plot(), plot1);
  // A different project in between does not leak into the next run.
  run.CopyData(EngineData("english_generated.vx4d"));
  ASSERT_EQ(run.Run(), 0);
  run.CopyData(EngineData("si_user_curves.vx4d"));
  ASSERT_EQ(run.Run(), 0);
  EXPECT_EQ(WithoutDateLine(run.Report()), report1);
  EXPECT_EQ(run.Plot(), plot1);
}

// Layers end at 720 in; a pile of 800 in puts the lowest solver curves below the profile.
TEST_F(EngineRun, ProfileEndingAboveTheTipStopsWithWarningAndBlockOneOnly) {
  RunFolder run;
  run.WriteNames();
  std::string data = Fixture("english_generated.vx4d");
  data = ReplaceRecord(data, 26, "0.0001 800 0 24 452.39");
  run.WriteData(data);
  WriteFile(run.PlotPath(), "old plot data\r\n");
  const int status = run.Run();
  EXPECT_GE(status, 4);
  EXPECT_LE(status, 8);
  EXPECT_EQ(status, 6);

  const auto report = Records(run.Report());
  ASSERT_GE(report.size(), 5u);
  EXPECT_EQ(report[report.size() - 3], std::string(29, ' ') + "**** WARNING ****");
  EXPECT_EQ(report[report.size() - 2].substr(0, 21), "     THE VALUE OF X =");
  EXPECT_NE(report[report.size() - 2].find("IS BEYOND THE EXTENT OF"), std::string::npos);
  EXPECT_EQ(report.back(), "     THE INPUT STRENGTH CURVE");
  // The free-format record before the warning: 12 profile points, deepest at 720.
  EXPECT_NE(report[report.size() - 5].find("12"), std::string::npos);
  EXPECT_EQ(run.Report().find("RESULTS DUE TO"), std::string::npos);

  // Pass 1 had finished: the plot file holds block 1 (30 curves of 10 points) and nothing else.
  const auto plot = Records(run.Plot());
  ASSERT_FALSE(plot.empty());
  EXPECT_EQ(plot[0], " 30");
  EXPECT_EQ(plot.size(), 1u + 30u * 11u);
}

// A last layer whose bottom lies above its top ends the profile above the pass-1 curves of that
// layer: nothing reaches the plot file, and an existing one keeps its content.
TEST_F(EngineRun, FailureInTheFirstCurvePassLeavesAnExistingPlotFile) {
  RunFolder run;
  run.WriteNames();
  run.WriteData(ReplaceRecord(Fixture("english_generated.vx4d"), 10,
                              "6 6  5.00000000000000E+0002  4.50000000000000E+0002"));
  const std::string old = "old plot data\r\n";
  WriteFile(run.PlotPath(), old);
  EXPECT_EQ(run.Run(), 6);
  EXPECT_EQ(run.Plot(), old);
  const std::string report = run.Report();
  EXPECT_EQ(report.find("INTERNALLY GENERATED T-Z CURVES"), std::string::npos);
  const auto r = Records(report);
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[r.size() - 3], std::string(29, ' ') + "**** WARNING ****");
}

// User t-z curves with a tip below the last layer: no Q-w curve, no warning; block 2 is the
// count 0 and one empty record, and the report shows the table head without points.
TEST_F(EngineRun, TipBelowAllLayersMakesNoTipCurve) {
  RunFolder run;
  run.WriteNames();
  run.WriteData(ReplaceRecord(Fixture("english_mixed_lso1.vx4d"), 24, "0.0001 700 0 18 254.47"));
  ASSERT_EQ(run.Run(), 0);
  const auto p = Records(run.Plot());
  // Block 1: 2 curves of 4 points (11 records), then block 2.
  ASSERT_GT(p.size(), 13u);
  EXPECT_EQ(p[11], " 0");
  EXPECT_EQ(p[12], "");
  EXPECT_EQ(p[13], " 3 8 1");
  const std::string report = run.Report();
  const size_t head = report.find("INTERNALLY GENERATED Q-W CURVE");
  ASSERT_NE(head, std::string::npos);
  EXPECT_NE(report.find("            LBS               IN.\r\n\r\n\r\n\r\n        USER-DEFINED TIP",
                        head),
            std::string::npos);
  EXPECT_EQ(report.find("WARNING"), std::string::npos);
}

// Seven layers make 35 pass-1 curves: the report lists all of them, block 1 the first 30.
TEST_F(EngineRun, PlotFileHoldsAtMostThirtyGeneratedCurves) {
  auto r = Records(Fixture("english_generated.vx4d"));
  r[3] = "7";
  r.insert(r.begin() + 10, "7 2  7.20000000000000E+0002  8.00000000000000E+0002");
  r.insert(r.begin() + 23, {"0.04 0.0  36 0 30 0.0  0.0  8 0", "0.04 0.0  37 0 35 0.0  0.0  9 0"});
  std::string data;
  for (const std::string& line : r) data += line + "\r\n";
  RunFolder run;
  run.WriteNames();
  run.WriteData(data);
  ASSERT_EQ(run.Run(), 0);
  const auto p = Records(run.Plot());
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p[0], " 30");
  EXPECT_EQ(p[1 + 29 * 11], "     30         10      0.7200E+03");  // 720 - 0.01
  EXPECT_EQ(p[1 + 30 * 11], " 10");  // block 2 follows the 30th curve
  const std::string report = run.Report();
  EXPECT_NE(report.find("\r\n     35         10      0.8000E+03\r\n"), std::string::npos);
}

struct BadCase {
  const char* name;
  int cutAfter;          // keep only this many records (0: keep all)
  int line;              // record to replace (0: none)
  const char* by;        // its new content
  const char* expected;  // text the message must hold
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class EngineBadInput : public ::testing::TestWithParam<BadCase> {
 protected:
  void SetUp() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(EngineBadInput, StopsWithStatusTwentyAndNamesTheRecord) {
  const BadCase& c = GetParam();
  RunFolder run;
  run.WriteNames();
  std::string data = Fixture("english_generated.vx4d");
  if (c.line > 0) data = ReplaceRecord(data, c.line, c.by);
  if (c.cutAfter > 0) data = FirstRecords(data, c.cutAfter);
  run.WriteData(data);

  ::testing::internal::CaptureStderr();
  const int status = run.Run();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kStatusBadInput);
  const std::string report = run.Report();
  EXPECT_NE(report.find("**** INPUT ERROR ****"), std::string::npos);
  EXPECT_NE(report.find(c.expected), std::string::npos) << report.substr(report.rfind("INPUT ERROR"));
  EXPECT_NE(err.find(c.expected), std::string::npos) << err;
  EXPECT_EQ(report.find("RESULTS DUE TO"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineBadInput,
    ::testing::Values(
        BadCase{"TextForNumber", 0, 2, "20 x 1", "record 2: \"x\" is not an integer"},
        BadCase{"NegativeLayerCount", 0, 4, "-6", "record 4, number of soil layers: the value -6"},
        BadCase{"AbsurdLayerCount", 0, 4, "2000000000", "the value 2000000000 is outside the range"},
        BadCase{"ZeroIncrements", 0, 2, "0 0 1", "number of increments NINC: the value 0"},
        BadCase{"HugeIncrements", 0, 2, "100001 0 1", "the value 100001 is outside the range 1 to 100000"},
        BadCase{"CutInTheLayerData", 14, 0, "", "layer data"},
        BadCase{"CutBeforeTheLoads", 27, 0, "", "number of head loads"},
        BadCase{"TextInTheAeTable", 0, 25, "1200000000 six hundred", "AE table (depth)"},
        BadCase{"UnknownSoilType", 0, 5, "1 7 0.0 1.0E+0002", "soil type"},
        BadCase{"ZeroStiffness", 0, 25, "0 600", "AE table (axial stiffness AE): the value 0 must be"},
        BadCase{"ZeroPileLength", 0, 26, "0.0001 0 0 24 452.39", "pile length): the value 0 must be"},
        BadCase{"NegativeDiameter", 0, 26, "0.0001 600 0 -24 452.39",
                "outer diameter): the value -24 must be greater than zero"},
        // Values no pile or soil can have.
        BadCase{"NegativeTipArea", 0, 26, "0.0001 600 0 24 -452.39",
                "record 26, pile record (tip area): the value -452.39 may not be negative"},
        BadCase{"ZeroTolerance", 0, 26, "0 600 0 24 452.39", "pile record (tolerance): the value 0 must be"},
        BadCase{"NegativeTolerance", 0, 26, "-1E-5 600 0 24 452.39", "pile record (tolerance): the value -1"},
        BadCase{"NegativeUnitWeight", 0, 11, "-0.0347 5 0.0  0.01 0 0.0  0.0  4 45",
                "record 11, layer data (unit weight): the value -0.0347 may not be negative"},
        BadCase{"NegativeStrength", 0, 11, "0.0347 -5 0.0  0.01 0 0.0  0.0  4 45",
                "layer data (undrained shear strength): the value -5 may not be negative"},
        BadCase{"NegativeFrictionAngle", 0, 13, "0.0365 0.0  -30 0 12 0.0  0.0  3 0",
                "layer data (friction angle): the value -30 may not be negative"},
        BadCase{"NegativeSideResistance", 0, 11, "0.0347 5 0.0  0.01 0 0.0  0.0  -4 45",
                "layer data (maximum unit side resistance): the value -4 may not be negative"},
        BadCase{"NegativeTipResistance", 0, 11, "0.0347 5 0.0  0.01 0 0.0  0.0  4 -45",
                "layer data (maximum unit tip resistance): the value -45 may not be negative"}),
    [](const auto& info) { return std::string(info.param.name); });

// A record with more values than the engine reads (a decimal comma splits "24,5" in two) is
// noted on the console and in the run notes; the run itself goes on as before.
TEST_F(EngineRun, LeftOverValuesAreNotedOnTheConsoleAndInTheNotes) {
  RunFolder run;
  run.WriteNames();
  WriteFile(run.NotesPath(), "notes of an earlier run\r\n");
  run.WriteData(ReplaceRecord(Fixture("english_generated.vx4d"), 26, "0.0001 600 0 24,5 452.39"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run.Run(), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string note = "Project data file, record 26 holds more values than were read; not used: 452.39";
  EXPECT_NE(err.find(" NOTE: " + note + "\n"), std::string::npos) << err;
  EXPECT_EQ(ReadFile(run.NotesPath()), note + "\r\n");

  // Records read whole leave no note, and the notes of the earlier run stay.
  WriteFile(run.NotesPath(), "notes of an earlier run\r\n");
  run.CopyData(EngineData("english_generated.vx4d"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("NOTE:"), std::string::npos);
  EXPECT_EQ(ReadFile(run.NotesPath()), "notes of an earlier run\r\n");

  // A trailing slash ends a record's values; what follows it is no left-over.
  run.WriteData(ReplaceRecord(Fixture("english_generated.vx4d"), 26, "0.0001 600 0 24 452.39 / comment"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("NOTE:"), std::string::npos);
}

// 100000 increments are allowed, but not for 60 tip movements (6 million increment results).
TEST_F(EngineRun, WorkBeyondTheResultLimitIsRefused) {
  RunFolder run;
  run.WriteNames();
  std::string data = ReplaceRecord(Fixture("english_generated.vx4d"), 2, "100000 1 1");
  data = ReplaceRecord(data, 27, "60");
  run.WriteData(data);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run.Run(), kStatusBadInput);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("record 27, number of tip movements: 60 with 100000 increments each exceed"),
            std::string::npos)
      << err;
}

// Every data file cut short at a record end is refused, whatever stage it reaches.
TEST_F(EngineRun, EveryTruncationIsBadInput) {
  for (const char* fixture : {"english_generated.vx4d", "si_user_curves.vx4d", "english_mixed_lso1.vx4d"}) {
    const std::string full = Fixture(fixture);
    const auto records = Records(full);
    for (int keep = 0; keep < static_cast<int>(records.size()); ++keep) {
      SCOPED_TRACE(std::string(fixture) + " cut after record " + std::to_string(keep));
      RunFolder run;
      run.WriteNames();
      run.WriteData(FirstRecords(full, keep));
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(run.Run(), kStatusBadInput);
      ::testing::internal::GetCapturedStderr();
    }
  }
}

TEST_F(EngineRun, MissingDataFileIsReportedWithStatusTwenty) {
  RunFolder run;
  run.WriteNames();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run.Run(), kStatusBadInput);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(run.Data().string()), std::string::npos) << err;
  EXPECT_NE(run.Report().find("cannot be read"), std::string::npos);
  EXPECT_FALSE(fs::exists(run.Data()));  // a missing input is not created
  EXPECT_FALSE(fs::exists(run.PlotPath()));
}

TEST_F(EngineRun, EmptyDataFileIsReportedWithStatusTwenty) {
  RunFolder run;
  run.WriteNames();
  run.WriteData("");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run.Run(), kStatusBadInput);
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(run.Report().find("record 1 (title)"), std::string::npos);
}

TEST_F(EngineRun, MissingNamesFileIsReportedWithStatusTwenty) {
  RunFolder run;
  run.CopyData(EngineData("english_mixed_lso1.vx4d"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run.Run(), kStatusBadInput);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("names.dat"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(run.ReportPath()));
  EXPECT_FALSE(fs::exists(run.PlotPath()));
  EXPECT_FALSE(fs::exists(run.Dir() / "names.dat"));
}

TEST_F(EngineRun, ReportThatCannotBeOpenedIsStatusTwenty) {
  RunFolder run;
  run.CopyData(EngineData("english_mixed_lso1.vx4d"));
  const std::string missing = (run.Dir() / "no such folder" / "case").string();
  WriteFile(run.Dir() / "names.dat", "2021.4.5\r\n\r\n\r\nTAG\r\n\r\nme\r\n" + run.Data().string() +
                                         "\r\n" + missing + ".vx4o\r\n" + missing + ".vx4p\r\n" +
                                         missing + ".vx4r\r\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run.Run(), kStatusBadInput);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot be opened for writing"), std::string::npos) << err;
}

TEST_F(EngineRun, NamesFileOfNineLinesRunsWithoutNotesFile) {
  RunFolder run;
  run.WriteNames(9);
  run.CopyData(EngineData("english_mixed_lso1.vx4d"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run.Run(), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("FILE ERRORS!"), std::string::npos);
  EXPECT_NE(err.find("COMPUTATION IS PROCEEDING......."), std::string::npos);
  EXPECT_FALSE(fs::exists(run.NotesPath()));
  EXPECT_FALSE(run.Plot().empty());
}

TEST_F(EngineRun, NotesFileIsCreatedEmptyOrLeftUnchanged) {
  RunFolder run;
  run.WriteNames();
  run.CopyData(EngineData("english_mixed_lso1.vx4d"));
  ASSERT_EQ(run.Run(), 0);
  ASSERT_TRUE(fs::exists(run.NotesPath()));
  EXPECT_EQ(fs::file_size(run.NotesPath()), 0u);

  const std::string notes = "my notes about this pile\r\nsecond line\r\n";
  WriteFile(run.NotesPath(), notes);
  ASSERT_EQ(run.Run(), 0);
  EXPECT_EQ(ReadFile(run.NotesPath()), notes);
}

TEST_F(EngineRun, OutputSwitchOneGoesFromResultsHeadingToSummary) {
  RunFolder run;
  run.WriteNames();
  // Case 1 with LSO = 1.
  run.WriteData(ReplaceRecord(Fixture("english_generated.vx4d"), 2, "20 1 1"));
  ASSERT_EQ(run.Run(), 0);
  const auto r = Records(run.Report());
  size_t heading = 0;
  while (heading < r.size() && r[heading] != "        RESULTS DUE TO TIP MOVEMENTS") ++heading;
  ASSERT_LT(heading + 14, r.size());
  // heading, dashes, empty; then the summary: one blank, title, two empty, heading again.
  EXPECT_EQ(r[heading + 2], "");
  EXPECT_EQ(r[heading + 3], " ");
  EXPECT_EQ(r[heading + 4].substr(0, 14), " Golden case 1");
  EXPECT_EQ(r[heading + 7], "        RESULTS DUE TO TIP MOVEMENTS");
  EXPECT_EQ(r[heading + 11].substr(0, 17), "        TOP  LOAD");
  EXPECT_EQ(run.Report().find("APPLIED TIP MOVEMENT"), std::string::npos);

  // The plot file still carries every distribution: 9 movements x 20 increments.
  const auto p = Records(run.Plot());
  const auto header = std::find(p.begin(), p.end(), " 9 20 1");
  ASSERT_NE(header, p.end());
  EXPECT_EQ(*(header + 9 * 20 + 9 + 1), " 3 20 1");  // block 4 of 9 rows, then block 5
}

TEST_F(EngineRun, NegativeTipMovementCountSolvesNothing) {
  RunFolder run;
  run.WriteNames();
  std::string data = Fixture("english_mixed_lso1.vx4d");
  // The count 3 and its three movements become a negative count without values.
  const std::string given = "\r\n3\r\n0.5\r\n0.1\r\n0.2\r\n";
  ASSERT_NE(data.find(given), std::string::npos);
  data.replace(data.find(given), given.size(), "\r\n-3\r\n");
  run.WriteData(data);
  ASSERT_EQ(run.Run(), 0);
  const auto p = Records(run.Plot());
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.back(), " 0 8 1");  // block 3 header with a count of 0, no rows, empty block 4
  const auto r = Records(run.Report());
  EXPECT_EQ(r.back().substr(0, 14), "           LBS");  // the summary has no rows
  EXPECT_EQ(run.Report().find("USER-DEFINED TIP MOVEMENTS"), std::string::npos);
}

TEST_F(EngineRun, UnitsSwitchOtherThanOneIsSi) {
  for (const char* units : {"0", "3"}) {
    SCOPED_TRACE(units);
    RunFolder run;
    run.WriteNames();
    run.WriteData(ReplaceRecord(Fixture("english_mixed_lso1.vx4d"), 2, std::string("8 1 ") + units));
    ASSERT_EQ(run.Run(), 0);
    const std::string report = run.Report();
    const std::string labels = std::string(11, ' ') + "KN." + std::string(13, ' ') + " M." +
                               std::string(14, ' ') + " M." + std::string(12, ' ') + "KN.";
    EXPECT_NE(report.find(labels), std::string::npos);
    const auto p = Records(run.Plot());
    EXPECT_NE(std::find(p.begin(), p.end(), std::string(" 3 8 ") + units), p.end());
  }
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

std::vector<double> Numbers(const std::string& record) {
  std::istringstream in(record);
  std::vector<double> v;
  for (double x = 0; in >> x;) v.push_back(x);
  return v;
}

// A uniform soil settlement S moves soil and tip together: the pile responds to a tip movement
// w + S exactly as it does to w without settlement, and every movement written is the total one
// (net + S), in the distributions and in the head-load rows.
TEST_F(EngineRun, MovementsWrittenWithSettlementAtTheTipAreTotal) {
  const std::string given = "\r\n3\r\n0.5\r\n0.1\r\n0.2\r\n 0\r\n 0\r\n";
  auto plotFor = [&](const std::string& replacement) {
    RunFolder run;
    run.WriteNames();
    std::string data = Fixture("english_mixed_lso1.vx4d");
    EXPECT_NE(data.find(given), std::string::npos);
    data.replace(data.find(given), given.size(), replacement);
    run.WriteData(data);
    EXPECT_EQ(run.Run(), 0);
    return Records(run.Plot());
  };
  const auto plain = plotFor("\r\n1\r\n0.1\r\n 0\r\n 0\r\n");
  const auto settled = plotFor("\r\n1\r\n0.6\r\n 0\r\n2\r\n0 0.5\r\n600 0.5\r\n");
  ASSERT_EQ(plain.size(), settled.size());

  const auto header = std::find(plain.begin(), plain.end(), " 1 8 1");
  ASSERT_NE(header, plain.end());
  const size_t first = static_cast<size_t>(header - plain.begin()) + 1;
  for (size_t i = first; i < first + 8; ++i) {  // block 3: coordinate, load, movement
    const auto a = Numbers(plain[i]), b = Numbers(settled[i]);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_DOUBLE_EQ(b[0], a[0]);
    EXPECT_NEAR(b[1], a[1], 1e-3 * std::fabs(a[1]));
    EXPECT_NEAR(b[2], a[2] + 0.5, 1e-3);
  }
  const auto a = Numbers(plain.back()), b = Numbers(settled.back());  // block 4
  ASSERT_EQ(a.size(), 4u);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_NEAR(b[0], a[0], 1e-3 * std::fabs(a[0]));  // head load
  EXPECT_NEAR(b[1], a[1] + 0.5, 1e-3);             // head movement
  EXPECT_DOUBLE_EQ(b[2], 0.6);                      // tip movement as listed
  EXPECT_NEAR(b[3], a[3], 1e-3 * std::fabs(a[3]));  // tip load
}

}  // namespace
}  // namespace vx::test
