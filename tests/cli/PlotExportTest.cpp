// `vornex plot` and `vornex export` end to end: the real program on a copy of a bundled example
// that `vornex run` analysed once for the whole suite.
#include "app/GraphRules.h"
#include "app/ProjectResults.h"
#include "tests/cli/CliTestSupport.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>

namespace {

using vx::clitest::CliResult;
using vx::clitest::Q;
using vx::clitest::ReadBytes;
using vx::clitest::Shell;
using vx::clitest::Vornex;

// Lists only the regular files that match the pattern, sorted by name; a folder that was never
// created gives an empty list, so the error tests can check folders that a failed command should
// not have made.
QStringList FilesIn(const QString& dir, const QString& pattern) {
  return QDir(dir).entryList({pattern}, QDir::Files, QDir::Name);
}

// The sheet names of a workbook in their order, from xl/workbook.xml.
QStringList SheetNames(const QString& xlsx) {
  // `unzip -p` prints the one member to standard output; if the workbook is missing or broken,
  // nothing matches and the list comes back empty, so any comparison with expected names fails.
  const CliResult r = Shell("unzip -p " + Q(xlsx) + " xl/workbook.xml");
  QStringList names;
  // Captures each name attribute up to its closing quote, in document order, which is the order of
  // the tabs in the workbook.
  const QRegularExpression sheet(QStringLiteral("<sheet name=\"([^\"]*)\""));
  for (auto it = sheet.globalMatch(QString::fromStdString(r.output)); it.hasNext();)
    names << it.next().captured(1);
  return names;
}

// One analysed project for every test: the SI drilled shaft with applied head loads (which
// adds the applied-load graphs to the usual ones), and an unanalysed copy of it.
class PlotExportTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite: both copies come from the same example, but only shaft.vx4d is
  // analysed, so fresh.vx4d stays without results for the "never run" cases.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    const QString example = QStringLiteral(VX_SOURCE_DIR "/examples/sand-drilled-si-loads.vx4d");
    ASSERT_TRUE(QFile::copy(example, Path("shaft.vx4d")));
    ASSERT_TRUE(QFile::copy(example, Path("fresh.vx4d")));
    const CliResult r = Vornex("run " + Q(Path("shaft.vx4d")));
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(QFileInfo::exists(Path("shaft.vx4p")));
  }
  // Dropping the temporary folder deletes the copies and every file the tests wrote into it.
  static void TearDownTestSuite() { dir_.reset(); }

  // A failed ASSERT in SetUpTestSuite only leaves that function, so each test checks for the plot
  // data file again and stops with a clear message instead of failing further down.
  void SetUp() override { ASSERT_TRUE(QFileInfo::exists(Path("shaft.vx4p"))) << "the suite's run failed"; }

  static QString Path(const QString& name) { return dir_->filePath(name); }
  static std::string Project() { return Q(Path("shaft.vx4d")); }

  // Static because every test shares the one folder; each test writes under its own names (png,
  // svg, pdf, e1 to e5, all.xlsx and so on) so they do not overwrite each other.
  static std::unique_ptr<QTemporaryDir> dir_;
};

std::unique_ptr<QTemporaryDir> PlotExportTest::dir_;

TEST_F(PlotExportTest, PlotWritesOnePictureForEachGraphWithData) {
  // The graphs the Graphics menu offers that have data, as the program would show them.
  TResultPlots plots;
  // Reads the results the way the program does, filling plots with every graph it can draw.
  const TLoadedResults loaded = LoadProjectResultsEx(Path("shaft.vx4d"), plots);
  ASSERT_TRUE(loaded.Ok()) << loaded.Error.toStdString();
  // Only the graphs whose menu entries the run's switches enable count, which is what separates
  // this project from one with down-drag.
  const QStringList offered = vx::app::EnabledMenuGraphs(loaded.Switches);
  int withData = 0;
  // A graph counts when it is offered, has at least one line and more than one point; the bool
  // adds 0 or 1 to the total.
  for (const TGraphPlot* p : plots.All())
    withData += offered.contains(p->Name()) && p->LineCount() > 0 && p->Count() > 1;
  // Five result graphs (no Displacement/Soil Settlement without down-drag) and three of the
  // applied loads.
  ASSERT_EQ(withData, 8);

  const QString out = Path("png");
  // 5 in at 120 dpi is 600 pixels wide and 3.5 in at 120 dpi is 420 high, the size checked below.
  CliResult r = Vornex("plot " + Project() + " --out " + Q(out) + " --width 5 --height 3.5 --dpi 120");
  ASSERT_EQ(r.status, 0) << r.output;
  // With 8 graphs the summary must read "8 of 8 graphs written.", so no graph with data was
  // skipped.
  EXPECT_NE(r.output.find(std::to_string(withData) + " of " + std::to_string(withData) + " graphs written."),
            std::string::npos)
      << r.output;
  // The pattern takes every file, so a stray file of another kind would change the count.
  const QStringList pngs = FilesIn(out, QStringLiteral("*"));
  EXPECT_EQ(pngs.size(), withData) << pngs.join(' ').toStdString();
  for (const char* name : {"Load_Distribution.png", "Displacement_Distribution.png", "Axial_Load_vs_Settlement.png",
                           "t-z_Curves.png", "Tip_Resistance_Curve.png", "Load_Distribution_Applied_Load.png"})
    EXPECT_TRUE(pngs.contains(QLatin1String(name))) << name << " not in " << pngs.join(' ').toStdString();
  EXPECT_FALSE(pngs.contains(QLatin1String("Displacement_Soil_Settlement.png"))) << pngs.join(' ').toStdString();

  for (const QString& name : pngs) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(name.endsWith(QLatin1String(".png")));
    const QImage img(QDir(out).filePath(name), "PNG");
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(600, 420));  // 5 x 3.5 in at 120 dpi
    // Dots per metre times 0.0254 gives dots per inch: 120 dpi is about 4724 dots per metre, which
    // converts back to about 119.99.
    EXPECT_NEAR(img.dotsPerMeterX() * 0.0254, 120, 0.5);
    // White background around a drawing: the corners are white, most of the picture is white,
    // and there is ink (text, frame, curves) in it.
    for (const QPoint corner : {QPoint(0, 0), QPoint(599, 0), QPoint(0, 419), QPoint(599, 419)})
      EXPECT_EQ(img.pixel(corner) & 0xFFFFFF, 0xFFFFFFu) << corner.x() << "," << corner.y();
    // Pure white ignores alpha; every other pixel is ink, and ink counts as coloured only when two
    // channels differ by more than 60, so black text and grey edge smoothing do not count.
    long white = 0, ink = 0, coloured = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb c = img.pixel(x, y);
        if ((c & 0xFFFFFF) == 0xFFFFFF) {
          ++white;
          continue;
        }
        ++ink;
        if (std::abs(qRed(c) - qGreen(c)) > 60 || std::abs(qGreen(c) - qBlue(c)) > 60 || std::abs(qRed(c) - qBlue(c)) > 60)
          ++coloured;
      }
    // For 600 x 420 = 252000 pixels, more than 126000 must be white, more than 2520 must be ink
    // and, in the two graphs below, more than 1260 coloured.
    const long all = static_cast<long>(img.width()) * img.height();
    EXPECT_GT(white, all / 2);
    EXPECT_GT(ink, all / 100);
    // Graphs of several curves draw them in colours.
    if (name == QLatin1String("Load_Distribution.png") || name == QLatin1String("t-z_Curves.png")) {
      EXPECT_GT(coloured, all / 200);
    }
  }

  // Vector formats: one file per graph of the right kind; the default size of a picture is
  // 6 x 4 in at 150 dpi.
  r = Vornex("plot " + Project() + " --out " + Q(Path("svg")) + " --format SVG");
  // With no size options the defaults apply: 6 x 4 in at 150 dpi is 900 x 600, the size the SVG
  // header must carry.
  ASSERT_EQ(r.status, 0) << r.output;
  const QStringList svgs = FilesIn(Path("svg"), QStringLiteral("*"));
  EXPECT_EQ(svgs.size(), withData);
  for (const QString& name : svgs) {
    const QByteArray svg = ReadBytes(Path("svg/" + name));
    EXPECT_TRUE(name.endsWith(QLatin1String(".svg"))) << name.toStdString();
    EXPECT_TRUE(svg.contains("<svg") && svg.contains("width=\"900\"") && svg.contains("height=\"600\""))
        << name.toStdString() << "\n" << svg.left(600).toStdString();
  }
  // Uses the --out= and --format= forms and a lower-case format name, so both option spellings and
  // case-blind formats are covered.
  r = Vornex("plot " + Project() + " --out=" + Q(Path("pdf")) + " --format=pdf --dpi 72");
  ASSERT_EQ(r.status, 0) << r.output;
  const QStringList pdfs = FilesIn(Path("pdf"), QStringLiteral("*"));
  EXPECT_EQ(pdfs.size(), withData);
  for (const QString& name : pdfs) {
    const QByteArray pdf = ReadBytes(Path("pdf/" + name));
    EXPECT_TRUE(name.endsWith(QLatin1String(".pdf"))) << name.toStdString();
    // Trimming allows a line break after the closing %%EOF marker.
    EXPECT_TRUE(pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF")) << name.toStdString();
    // A Letter page by default: 8.5 x 11 in = 612 x 792 points.
    EXPECT_TRUE(QString::fromLatin1(pdf).contains(QRegularExpression(QStringLiteral("/MediaBox \\[0 0 612(\\.0*)? 792(\\.0*)?\\]"))))
        << name.toStdString();
  }
}

// Each case must exit with its status, start its message with the command name and name no picture
// file.
TEST_F(PlotExportTest, PlotErrors) {
  struct Case {
    const char* what;
    std::string args;
    int status;
    std::string message;
  };
  // Usage errors exit with 2; a project that was never run exits with 10.
  const Case cases[] = {
      {"never run", "plot " + Q(Path("fresh.vx4d")) + " --out " + Q(Path("e1")), 10, "has no results"},
      {"missing project", "plot " + Q(Path("none.vx4d")) + " --out " + Q(Path("e2")), 2, "does not exist"},
      {"bad format", "plot " + Project() + " --out " + Q(Path("e3")) + " --format gif", 2, "unknown format \"gif\""},
      {"dpi not a number", "plot " + Project() + " --out " + Q(Path("e4")) + " --dpi high", 2, "--dpi needs"},
      {"dpi too small", "plot " + Project() + " --out " + Q(Path("e5")) + " --dpi 5", 2, "--dpi needs"},
      {"no output folder", "plot " + Project(), 2, "--out DIR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CliResult r = Vornex(c.args);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find("vornex plot: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    // No ".png" in the output means no picture was reported as written.
    EXPECT_EQ(r.output.find(".png"), std::string::npos) << r.output;
  }
  // The sixth case has no --out, so only e1 to e5 are checked; each must be empty or never
  // created.
  for (const char* d : {"e1", "e2", "e3", "e4", "e5"}) EXPECT_TRUE(FilesIn(Path(d), QStringLiteral("*")).isEmpty()) << d;
}

TEST_F(PlotExportTest, ExportWritesLegendDataAndChartSheets) {
  const QString all = Path("all.xlsx");
  // With no --plots option, every graph the project offers is exported.
  CliResult r = Vornex("export " + Project() + " " + Q(all));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Export to Excel Completed"), std::string::npos) << r.output;

  const CliResult list = Shell("unzip -l " + Q(all));
  ASSERT_EQ(list.status, 0) << list.output;
  // The workbook must hold at least one data worksheet and one chart sheet.
  EXPECT_NE(list.output.find("xl/worksheets/sheet1.xml"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("xl/chartsheets/sheet1.xml"), std::string::npos) << list.output;
  // This project offers five of the six graphs of the export: no down-drag, so no
  // Displacement/Soil Settlement.
  QStringList expected{QStringLiteral("Legend")};
  // One legend and then a data page and a chart sheet for each graph: 1 + 2 x 5 = 11 names.
  for (int n = 1; n <= 5; ++n) expected << QStringLiteral("Page_%1").arg(n) << QStringLiteral("Plot_%1").arg(n);
  EXPECT_EQ(SheetNames(all), expected) << SheetNames(all).join(' ').toStdString();
  EXPECT_EQ(Shell("unzip -p " + Q(all) + " xl/sharedStrings.xml").output.find("Soil Settlement"), std::string::npos);
  // Asked for by number, the graph the project does not offer is refused.
  r = Vornex("export " + Project() + " " + Q(Path("three.xlsx")) + " --plots 3");
  // The refusal uses status 10, as for missing results, and no workbook may be left at the
  // requested path.
  EXPECT_EQ(r.status, 10) << r.output;
  EXPECT_NE(r.output.find("is not offered for this project"), std::string::npos) << r.output;
  EXPECT_FALSE(QFileInfo::exists(Path("three.xlsx")));
  // The wildcard is quoted so that unzip matches chart members inside the archive and the shell
  // does not expand it; with markers on, no series may have a symbol of none.
  const std::string charts = Shell("unzip -p " + Q(all) + " 'xl/charts/chart*.xml'").output;
  EXPECT_EQ(charts.find("<c:symbol val=\"none\"/>"), std::string::npos);

  // Two graphs without markers.
  const QString two = Path("two.xlsx");
  // Graphs are asked for as 2,1, yet the sheets are still numbered Page_1 and Page_2 in turn.
  r = Vornex("export " + Project() + " " + Q(two) + " --plots 2,1 --no-markers");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(SheetNames(two), (QStringList{"Legend", "Page_1", "Plot_1", "Page_2", "Plot_2"}))
      << SheetNames(two).join(' ').toStdString();
  const std::string legend = Shell("unzip -p " + Q(two) + " xl/sharedStrings.xml").output;
  EXPECT_NE(legend.find("Load Distribution"), std::string::npos);
  EXPECT_NE(legend.find("Displacement Distribution"), std::string::npos);
  EXPECT_EQ(legend.find("t-z Curves"), std::string::npos);
  const CliResult twoCharts = Shell("unzip -p " + Q(two) + " 'xl/charts/chart*.xml'");
  ASSERT_EQ(twoCharts.status, 0);
  const std::string& xml = twoCharts.output;
  size_t series = 0, plain = 0;
  // Each search restarts one character past the last match, so every series and every "no symbol"
  // marker is counted once.
  for (size_t at = xml.find("<c:ser>"); at != std::string::npos; at = xml.find("<c:ser>", at + 1)) ++series;
  for (size_t at = xml.find("<c:symbol val=\"none\"/>"); at != std::string::npos;
       at = xml.find("<c:symbol val=\"none\"/>", at + 1))
    ++plain;
  // At least one series is required so that 0 equal to 0 cannot pass the marker check.
  EXPECT_GT(series, 0u);
  EXPECT_EQ(plain, series) << xml;
}

TEST_F(PlotExportTest, ExportErrorsLeaveNoWorkbook) {
  // A plain file where the output folder should be: the path cannot be written.
  { QFile blocker(Path("blocker")); ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); }
  struct Case {
    const char* what;
    std::string args;
    int status;
    std::string message;
    QString output;
  };
  // The folder case has no output path to check, because png-folder.xlsx exists on purpose as a
  // folder.
  const Case cases[] = {
      {"never run", "export " + Q(Path("fresh.vx4d")) + " " + Q(Path("fresh.xlsx")), 10, "has no results",
       Path("fresh.xlsx")},
      {"unwritable path", "export " + Project() + " " + Q(Path("blocker/out.xlsx")), 11, "could not be saved",
       Path("blocker/out.xlsx")},
      {"output is a folder", "export " + Project() + " " + Q(Path("png-folder.xlsx")), 11, "not a file name",
       QString()},
      {"not a workbook name", "export " + Project() + " " + Q(Path("x.csv")), 11, "must end in .xlsx", Path("x.csv")},
      {"bad graph list", "export " + Project() + " " + Q(Path("bad.xlsx")) + " --plots 1,7", 2, "--plots takes",
       Path("bad.xlsx")},
  };
  // Made before the cases run so that export finds a folder where its workbook should go.
  ASSERT_TRUE(QDir().mkpath(Path("png-folder.xlsx")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CliResult r = Vornex(c.args);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find("vornex export: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Completed"), std::string::npos) << r.output;
    // An empty output path skips the check that no file exists.
    if (!c.output.isEmpty()) {
      EXPECT_FALSE(QFileInfo::exists(c.output));
    }
  }
  // The export must not have written anything into the folder that took the workbook's name.
  EXPECT_TRUE(FilesIn(Path("png-folder.xlsx"), QStringLiteral("*")).isEmpty());
  // No temporary workbook is left behind in the project's folder.
  EXPECT_TRUE(QDir(dir_->path()).entryList({QStringLiteral(".*.xlsx")}, QDir::Files | QDir::Hidden).isEmpty());
}

// `vornex --help`: every command with its usage line and a one-sentence summary under it.
TEST(VornexHelp, ListsEveryCommandWithASentence) {
  const CliResult r = Vornex("--help");
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* usage :
       {"convert IN OUT", "export PROJECT OUT.xlsx", "plot PROJECT --out DIR", "results PROJECT.vx4d", "run PROJECT.vx4d"}) {
    SCOPED_TRACE(usage);
    // Each usage line starts on a new line indented by two spaces, followed by "vornex ".
    const size_t at = r.output.find(std::string("\n  vornex ") + usage);
    ASSERT_NE(at, std::string::npos) << r.output;
    // The summary is the whole line after the usage line.
    const size_t start = r.output.find('\n', at + 1) + 1;
    const std::string summary = r.output.substr(start, r.output.find('\n', start) - start);
    // Longer than 8 characters so that index 6, the first letter after the indent, exists.
    ASSERT_GT(summary.size(), 8u) << summary;
    EXPECT_EQ(summary.substr(0, 6), "      ") << summary;
    // For example "      Runs the analysis." passes: six spaces, a capital R, one final period and
    // no ". " inside.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(summary[6]))) << summary;
    EXPECT_EQ(summary.back(), '.') << summary;
    EXPECT_EQ(summary.find(". "), std::string::npos) << "more than one sentence: " << summary;
  }
}

}  // namespace

namespace {

// A project without head loads gets no applied-load graphs, although the reader copies the
// head-load curve into the applied-load comparison in every run.
TEST(PlotWithoutLoads, WritesNoAppliedLoadGraph) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The English driven-pile example has no head loads, so no applied-load graph may appear.
  const QString project = dir.filePath(QStringLiteral("clay.vx4d"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VX_SOURCE_DIR "/examples/clay-driven-english.vx4d"), project));
  CliResult r = Vornex("run " + Q(project));
  ASSERT_EQ(r.status, 0) << r.output;
  const QString out = dir.filePath(QStringLiteral("png"));
  r = Vornex("plot " + Q(project) + " --out " + Q(out));
  ASSERT_EQ(r.status, 0) << r.output;
  // Only PNG files are listed; none of their names may contain "Applied".
  const QStringList pngs = FilesIn(out, QStringLiteral("*.png"));
  EXPECT_TRUE(pngs.contains(QLatin1String("Axial_Load_vs_Settlement.png"))) << pngs.join(' ').toStdString();
  for (const QString& name : pngs) EXPECT_FALSE(name.contains(QLatin1String("Applied"))) << name.toStdString();
}

}  // namespace

namespace {

// With down-drag the Graphics menu offers Displacement/Soil Settlement, and plot and export
// write it; without, neither does (PlotExportTest above).
TEST(PlotWithDowndrag, WritesTheSoilSettlementGraph) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString project = dir.filePath(QStringLiteral("api.vx4d"));
  // An example with down-drag, which enables the Displacement/Soil Settlement graph.
  ASSERT_TRUE(QFile::copy(QStringLiteral(VX_SOURCE_DIR "/examples/clay-api-english-downdrag.vx4d"), project));
  CliResult r = Vornex("run " + Q(project));
  ASSERT_EQ(r.status, 0) << r.output;
  const QString out = dir.filePath(QStringLiteral("png"));
  r = Vornex("plot " + Q(project) + " --out " + Q(out));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(FilesIn(out, QStringLiteral("*.png")).contains(QLatin1String("Displacement_Soil_Settlement.png")));
  const QString book = dir.filePath(QStringLiteral("api.xlsx"));
  r = Vornex("export " + Q(project) + " " + Q(book));
  ASSERT_EQ(r.status, 0) << r.output;
  // Six graphs give 1 legend + 6 data pages + 6 chart sheets = 13 sheets.
  EXPECT_EQ(SheetNames(book).size(), 13) << SheetNames(book).join(' ').toStdString();
  EXPECT_NE(Shell("unzip -p " + Q(book) + " xl/sharedStrings.xml").output.find("Displacement/Soil Settlement"),
            std::string::npos);

  // Results older than the project file are used, with a warning.
  QFile f(project);
  // setFileTime needs an open file; moving the project's time 60 s into the future makes the
  // results older than the project.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  f.close();
  // The old results are still plotted and exported with status 0, with only a warning added.
  r = Vornex("plot " + Q(project) + " --out " + Q(out));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("warning: the results are older than the project file"), std::string::npos) << r.output;
  r = Vornex("export " + Q(project) + " " + Q(book));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("warning: the results are older than the project file"), std::string::npos) << r.output;
}

}  // namespace
