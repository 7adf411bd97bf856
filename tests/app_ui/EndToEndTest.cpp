// The real main window with the real engine library: open an example, switch units and back,
// run, look at the graphs, save, reopen and find the results again.
#include "app/NamesFileWriter.h"
#include "app/ui/MainWindow.h"
#include "tests/app_ui/MainFormFixture.h"
#include "entry/ui/UiServicesFake.h"
#include "graphics/ui/PlotWindows.h"
#include "project/DataUnit.h"
#include "project/TProjectTables.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QTest>


// Google Test looks up a PrintTo overload to show values in failure messages, so QString arguments
// of EXPECT_EQ print as quoted text rather than raw bytes.
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vx::app::ui {
namespace {

using C = TCommand;

// The tests use the inherited form, messages, files and tmp members, and add helpers that copy
// examples and read the Graphics menu's enable state.
class EndToEndTest : public TMainFormFixture {
 protected:
  // Points the engine folder at the build's binaries so a run loads the real engine library, and
  // installs the plot windows before any test opens a graph.
  void SetUp() override {
    TMainFormFixture::SetUp();
    form->EngineFolder = QStringLiteral(VX_BIN_DIR);
    graphics::ui::InstallPlotWindows();
  }
  // Copies a bundled example into the temporary folder and returns the copy's path; a failed copy
  // is only an EXPECT failure, so the test goes on and fails later at open. Owner read/write is
  // set so the run can save over the copy even if the source file is read-only.
  QString CopyExample(const char* name) {
    const QString to = tmp.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(QFile::copy(QStringLiteral(VX_SOURCE_DIR "/examples/") + QString::fromLatin1(name), to));
    QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return to;
  }
  // Emitting aboutToShow lets the form refresh the Graphics menu's enable states; without it the
  // action would still show its state from before the last run or open.
  bool Enabled(C id) {
    emit form->TopMenu("&Graphics")->aboutToShow();
    return form->MenuAction(id)->isEnabled();
  }

};

TEST_F(EndToEndTest, OpenSwitchUnitsRunSaveReopen) {
  const QString path = CopyExample("clay-driven-english.vx4d");
  form->OpenFileName(path, 1);
  ASSERT_TRUE(form->Session().Project().ReadError().isEmpty());
  // A freshly opened project has no results yet, so the graph commands start disabled.
  EXPECT_FALSE(Enabled(C::mLoad));
  const long double length = form->Session().Project().PLength;

  // A round trip through SI and back must give the pile length within 1e-6 of the original, so the
  // conversions are inverse to each other.
  form->MenuAction(C::SIUnits)->trigger();
  EXPECT_EQ(form->Session().Project().Units(), 2);
  form->MenuAction(C::EnglishUnits)->trigger();
  EXPECT_EQ(form->Session().Project().Units(), 1);
  EXPECT_NEAR(static_cast<double>(form->Session().Project().PLength), static_cast<double>(length), 1e-6);

  form->MenuAction(C::CompRun)->trigger();
  ASSERT_EQ(messages.Texts(),
            QStringList({"Computations are completed.\rPlease, check output file for results or error messages."}));
  EXPECT_TRUE(form->Session().ShowOutput);
  EXPECT_TRUE(QFileInfo::exists(tmp.filePath("clay-driven-english.vx4p")));
  EXPECT_TRUE(QFileInfo::exists(tmp.filePath("clay-driven-english.vx4o")));
  // The run must leave no names.dat behind, and it leaves the working folder at the project's
  // folder.
  EXPECT_FALSE(QFileInfo::exists(tmp.filePath("names.dat")));
  EXPECT_EQ(QDir::currentPath(), tmp.path());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // hourglass restored

  // After a successful run every graph command with data is enabled; mDispDown stays off because
  // this example has no down-drag.
  for (C id : {C::mLoad, C::mDisp, C::mAxial, C::mtzcurves, C::mTip, C::ExportExcel}) {
    EXPECT_TRUE(Enabled(id)) << CommandInfo(id).name;
  }
  EXPECT_FALSE(Enabled(C::mDispDown));  // no down-drag in this example
  EXPECT_TRUE(form->ToolAction(C::mLoad)->isEnabled());
  EXPECT_TRUE(form->ToolAction(C::CompOutput)->isEnabled());
  const int lines = form->Session().Plots().pltLoad.LineCount();
  const int points = form->Session().Plots().pltAxial.Count();
  ASSERT_GT(lines, 0);
  ASSERT_GT(points, 1);
  // The head load at the last axial point is kept so the reopened project's results can be checked
  // against the same number.
  const double headLoad = static_cast<double>(form->Session().Plots().pltAxial.Data(0, points - 1).x);

  // A graph opens as a child window; its menu joins the menu bar while it is active.
  form->show();
  // The form must be shown and exposed before a graph child window can open in its MDI area.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->MenuAction(C::mLoad)->trigger();
  ASSERT_EQ(form->MdiArea()->subWindowList().size(), 1);
  form->MdiArea()->setActiveSubWindow(form->MdiArea()->subWindowList().front());

  // The log is cleared so only Save's own messages are checked. No file request means no Save As
  // dialog opened, since the project already has a file name.
  messages.log.clear();
  form->MenuAction(C::FileSave)->trigger();
  EXPECT_TRUE(messages.log.isEmpty()) << messages.Texts().join("|").toStdString();
  EXPECT_TRUE(files.requests.isEmpty());
  EXPECT_FALSE(form->Session().DataChanged());

  // A new project drops the output flag and closes the graph windows.
  form->FileNewClick();
  EXPECT_FALSE(form->Session().ShowOutput);
  EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());
  EXPECT_FALSE(Enabled(C::mLoad));

  // Reopening through the recent-file entry must read the results back from the files the run
  // wrote, giving the same line count, point count and head load.
  form->MyFilePopupHandler(0);  // the recent-file entry of the project
  EXPECT_EQ(form->Session().Project().FileName, path);
  EXPECT_TRUE(form->Session().ShowOutput);
  EXPECT_TRUE(Enabled(C::mLoad));
  EXPECT_TRUE(form->ToolAction(C::mAxial)->isEnabled());
  EXPECT_EQ(form->Session().Plots().pltLoad.LineCount(), lines);
  ASSERT_EQ(form->Session().Plots().pltAxial.Count(), points);
  EXPECT_DOUBLE_EQ(static_cast<double>(form->Session().Plots().pltAxial.Data(0, points - 1).x), headLoad);
}

// The program's run and `vornex run` on the saved project file give the same plot data.
TEST_F(EndToEndTest, RunAgreesWithTheCommandLineOnTheSavedFile) {
  const QString vornex = QStringLiteral(VX_BIN_DIR "/vornex");
  if (!QFileInfo(vornex).isExecutable()) GTEST_SKIP() << "vornex is not built";
  const QString path = CopyExample("sand-drilled-si-loads.vx4d");
  form->OpenFileName(path, 1);
  // Switching units marks the project changed, so the run first saves it. The copy below is made
  // after that save, so the command line runs on exactly the file the program ran.
  form->MenuAction(C::EnglishUnits)->trigger();  // the project changes; the run saves it first
  form->CompRunClick();
  ASSERT_TRUE(form->Session().ShowOutput) << messages.Texts().join("|").toStdString();
  EXPECT_TRUE(Enabled(C::LoadDistribution1));  // loads at the pile head

  ASSERT_TRUE(QDir().mkpath(tmp.filePath("cli")));
  const QString copy = tmp.filePath("cli/sand-drilled-si-loads.vx4d");
  ASSERT_TRUE(QFile::copy(path, copy));
  QProcess run;
  run.start(vornex, {"run", copy});
  // Waits up to 60 seconds; a timeout or a nonzero exit stops the test with the tool's error
  // output.
  ASSERT_TRUE(run.waitForFinished(60000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  QFile ours(tmp.filePath("sand-drilled-si-loads.vx4p"));
  QFile theirs(tmp.filePath("cli/sand-drilled-si-loads.vx4p"));
  ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
  ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
  const QByteArray a = ours.readAll();
  EXPECT_FALSE(a.isEmpty());
  // The two plot files must match byte for byte.
  EXPECT_EQ(a, theirs.readAll());
}

// A project entered from a new one (switches through the menus, values into the project and
// its tables as the dialogs and table editors store them), saved through Save As and run,
// gives the same results as `vornex run` on the bundled example it was copied from.
TEST_F(EndToEndTest, NewProjectEnteredAndRunMatchesTheCommandLineOnTheSameExample) {
  const QString vornex = QStringLiteral(VX_BIN_DIR "/vornex");
  if (!QFileInfo(vornex).isExecutable()) GTEST_SKIP() << "vornex is not built";
  // After File New, the two "entered by the user" switches disable the soil-layer coordinates
  // entry and enable the soil parameters in the Data menu.
  form->FileNewClick();
  form->MenuAction(C::Enteredbytheuser1)->trigger();
  form->MenuAction(C::Enteredbytheuser2)->trigger();
  emit form->TopMenu("Da&ta")->aboutToShow();
  EXPECT_FALSE(form->MenuAction(C::SoilLayerCoordinates1)->isEnabled());
  EXPECT_TRUE(form->MenuAction(C::SoilParameters1)->isEnabled());

  project::TProgramData& p = form->Session().Project();
  p.Title = "18-in pipe pile, 400 in long, user-defined t-z and Q-w curves";
  p.NINC = 20;
  p.Tolerance = 0.0001L;
  p.PLength = 400;
  p.HeadCoord = 0;
  p.OD = 18;
  p.Tiparea = 254.47L;
  project::TProjectTables& t = form->Session().Tables();
  // The example's t-z curves at 0, 200 and 400 in: z = 0, 0.05, 0.1, 0.2, 1 and t growing with depth.
  const double z[5] = {0, 0.05, 0.1, 0.2, 1};
  // Each row of tAt is the t values for one depth row, 0, 200 and 400, paired column by column
  // with the z values.
  const double tAt[3][5] = {{0, 1, 1.8, 2, 2}, {0, 2, 3.5, 4, 4}, {0, 3, 5.5, 6, 6}};
  t.TblTZDepth2().SetRowCount(3);
  for (int i = 0; i < 3; ++i) {
    t.TblTZDepth2().SetFloatValue(0, i, 200.0L * i);
    // Each depth row owns a nested curve table: column 0 holds t and column 1 holds z.
    tables::TGridTableBase* curve = t.TblTZDepth2().GetNestedTable(1, i);
    ASSERT_NE(curve, nullptr);
    curve->SetRowCount(5);
    for (int j = 0; j < 5; ++j) {
      curve->SetFloatValue(0, j, tAt[i][j]);
      curve->SetFloatValue(1, j, z[j]);
    }
  }
  // Each Q-w row is a pair of column 0 and column 1 values; the last two rows hold the load at
  // 100000 while the second column grows from 1 to 2.
  const double qw[6][2] = {{0, 0}, {40000, 0.1}, {70000, 0.3}, {90000, 0.6}, {100000, 1}, {100000, 2}};
  t.TblQwcurve2().SetRowCount(6);
  for (int j = 0; j < 6; ++j) {
    t.TblQwcurve2().SetFloatValue(0, j, qw[j][0]);
    t.TblQwcurve2().SetFloatValue(1, j, qw[j][1]);
  }
  // Two AE rows at depths 0 and 400 with the same value give a constant AE along the whole pile.
  t.TblAE2().SetRowCount(2);
  t.TblAE2().SetFloatValue(0, 0, 0);
  t.TblAE2().SetFloatValue(1, 0, 7.97E8L);
  t.TblAE2().SetFloatValue(0, 1, 400);
  t.TblAE2().SetFloatValue(1, 1, 7.97E8L);

  // Run: the never-saved project goes through Save As first.
  files.results.push_back({true, tmp.filePath("entered"), 1});
  form->CompRunClick();
  ASSERT_EQ(files.requests.size(), 1);
  ASSERT_TRUE(QFileInfo::exists(tmp.filePath("entered.vx4d")));
  ASSERT_TRUE(form->Session().ShowOutput) << messages.Texts().join("|").toStdString();
  EXPECT_EQ(form->windowTitle(), "VORNEX 2021.4.5 - Entered");

  ASSERT_TRUE(QDir().mkpath(tmp.filePath("cli")));
  const QString example = tmp.filePath("cli/user-curves-english.vx4d");
  ASSERT_TRUE(QFile::copy(QStringLiteral(VX_SOURCE_DIR "/examples/user-curves-english.vx4d"), example));
  QProcess run;
  run.start(vornex, {"run", example});
  ASSERT_TRUE(run.waitForFinished(60000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  QFile ours(tmp.filePath("entered.vx4p"));
  QFile theirs(tmp.filePath("cli/user-curves-english.vx4p"));
  ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
  ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
  // The entered project must reproduce the bundled example's plot file byte for byte.
  EXPECT_EQ(ours.readAll(), theirs.readAll());
}

TEST_F(EndToEndTest, MissingEngineLibraryIsReportedAndNothingIsLeftBehind) {
  const QString path = CopyExample("sand-api-si.vx4d");
  form->OpenFileName(path, 1);
  // An engine folder that does not exist makes loading the library fail. The two error messages
  // are expected in order, the run stops with no output and no names.dat, and the wait cursor is
  // restored.
  form->EngineFolder = tmp.filePath("no-engine-here");
  form->CompRunClick();
  EXPECT_EQ(messages.Texts(),
            QStringList({"Error Loading Library, error code = 126", "Attempt to initialize DLL failed"}));
  EXPECT_FALSE(form->Session().ShowOutput);
  EXPECT_FALSE(QFileInfo::exists(tmp.filePath("names.dat")));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(EndToEndTest, ProjectFileThatCannotBeWrittenGivesTheSavingMessageAndKeepsTheProject) {
  const QString path = CopyExample("sand-api-si.vx4d");
  form->OpenFileName(path, 1);
  // A folder stands where the project file should be written (this stops root too).
  const QString blocked = tmp.filePath("blocked.vx4d");
  // A folder at the project file's path makes the save fail for any user. The run then stops with
  // the saving message first, and keeps the edited title in memory.
  ASSERT_TRUE(QDir().mkpath(blocked));
  form->Session().Project().FileName = blocked;
  form->Session().Project().Title = "Changed";
  form->CompRunClick();
  ASSERT_FALSE(messages.Texts().isEmpty());
  EXPECT_EQ(messages.Texts().front(), "An error occured during saving");
  EXPECT_EQ(form->Session().Project().Title, "Changed");
  EXPECT_FALSE(QFileInfo::exists(tmp.filePath("names.dat")));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace vx::app::ui
