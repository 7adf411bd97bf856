// Loading a saved project's results as the command-line tools do: the project file, its plot
// data file and its graph settings file; clear errors when any of them is missing or damaged.
#include "app/ProjectResults.h"

#include "graphics/GraphParams.h"
#include "project/DataUnit.h"
#include "project/HeadlessHost.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using vx::project::THeadlessProjectHost;
using vx::project::TProgramData;

namespace {

QString Fixture(const char* name)
{
    // VX_TEST_DATA is the test data folder given at build time.
    return QStringLiteral(VX_TEST_DATA "/plot/") + QString::fromLatin1(name);
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // An ASSERT here leaves only this helper, so the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // An unreadable file yields an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An English project with down-drag, two soil layers and a three-row settlement profile.
QString SaveEnglishDowndragProject(const QTemporaryDir& dir)
{
    THeadlessProjectHost host;
    TProgramData data(host);
    data.downdrag = 1;
    // Each D2 row holds an integer code in column 0 and a depth in inches in column 1 (120 and
    // 300).
    auto& d2 = host.Tables().D2();
    d2.SetRowCount(2);
    d2.SetIntValue(0, 0, 1);
    d2.SetFloatValue(1, 0, 120);
    d2.SetIntValue(0, 1, 4);
    d2.SetFloatValue(1, 1, 300);
    auto& s = host.Tables().TblSettlement2();
    s.SetRowCount(3);
    // The rows are (depth, settlement) pairs in inches.
    const long double rows[3][2] = {{0, 1.2L}, {120, 0.6L}, {360, 0}};
    for (int r = 0; r < 3; ++r) {
        s.SetFloatValue(0, r, rows[r][0]);
        s.SetFloatValue(1, r, rows[r][1]);
    }
    // LoadProjectResults finds the plot data file beside the project by its base name, so the
    // fixture below is copied as Pile.vx4p.
    data.FileName = dir.filePath("Pile.vx4d");
    data.Save();
    return data.FileName;
}

} // namespace

TEST(ProjectResults, LoadsPlotsWithProjectTablesAndSettings)
{
    QTemporaryDir dir;
    const QString project = SaveEnglishDowndragProject(dir);
    ASSERT_TRUE(QFile::copy(Fixture("english_downdrag.vx4p"), dir.filePath("Pile.vx4p")));

    TResultPlots plots;
    QString error, warning;
    ASSERT_TRUE(LoadProjectResults(project, plots, error, &warning)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(warning.isEmpty());

    // Settlement line from the project's table (inches to feet), layer bands from D2.
    ASSERT_EQ(plots.pltDispDown.LineCount(), 3);
    const TLine& settl = plots.pltDispDown.Lines(2);
    EXPECT_EQ(settl.LineName(), "Soil Settl.");
    ASSERT_EQ(settl.Count(), 3);
    EXPECT_NEAR(static_cast<double>(settl.Points(2).y), 30, 1e-9);
    EXPECT_NEAR(static_cast<double>(settl.Points(0).x), 1.2, 1e-9);
    ASSERT_EQ(plots.pltLoad.LayerLineCount(), 2);
    EXPECT_EQ(plots.pltLoad.LayerLines(1).LineName(), " SAND ");
    // The second layer band lies at 300 in / 12 = 25 ft.
    EXPECT_NEAR(static_cast<double>(plots.pltLoad.LayerData(1, 0).y), 25, 1e-9);
    EXPECT_EQ(plots.pltAxial.Units(), 1);

    // A graph settings file beside the project is applied, as when the program opens it.
    plots.pltAxial.WidthLine = 6;
    // AnyChange is set so that SaveGraphParams writes the changed width. The second load reads 6
    // back from the settings file.
    plots.pltAxial.AnyChange = true;
    ASSERT_TRUE(SaveGraphParams(plots, project, 1, true).Done);
    TResultPlots again;
    ASSERT_TRUE(LoadProjectResults(project, again, error)) << error.toStdString();
    EXPECT_EQ(again.pltAxial.WidthLine, 6);

    // A damaged settings file does not stop the loading but is reported.
    QByteArray bytes = ReadAll(GraphParamsFileName(project));
    // The first character of the markers entry becomes 'z', so its value is no longer a number.
    // The loading still succeeds and reports the problem as a warning.
    bytes.replace(bytes.indexOf("1   :Markers Index"), 1, "z");
    WriteAll(GraphParamsFileName(project), bytes);
    TResultPlots damaged;
    EXPECT_TRUE(LoadProjectResults(project, damaged, error, &warning)) << error.toStdString();
    EXPECT_TRUE(warning.contains("invalid numeric input")) << warning.toStdString();
}

TEST(ProjectResults, ClearErrorsForMissingOrBrokenInputs)
{
    QTemporaryDir dir;
    // The same plots object is reused, since every call below is expected to fail.
    TResultPlots plots;
    QString error;

    EXPECT_FALSE(LoadProjectResults(dir.filePath("None.vx4d"), plots, error));
    EXPECT_TRUE(error.contains("does not exist")) << error.toStdString();

    WriteAll(dir.filePath("notes.txt"), "hello");
    EXPECT_FALSE(LoadProjectResults(dir.filePath("notes.txt"), plots, error));
    EXPECT_TRUE(error.contains("is not a project data file")) << error.toStdString();

    // The project is valid, but no Pile.vx4p lies beside it yet, so the error names the missing
    // file.
    const QString project = SaveEnglishDowndragProject(dir);
    EXPECT_FALSE(LoadProjectResults(project, plots, error));
    EXPECT_TRUE(error.contains("has no results")) << error.toStdString();
    EXPECT_TRUE(error.contains("Pile.vx4p")) << error.toStdString();

    // The first 200 bytes of a valid plot file stop inside its blocks.
    WriteAll(dir.filePath("Pile.vx4p"), ReadAll(Fixture("english_downdrag.vx4p")).left(200));
    EXPECT_FALSE(LoadProjectResults(project, plots, error));
    EXPECT_TRUE(error.contains("cannot be read")) << error.toStdString();
    EXPECT_TRUE(error.contains("invalid or incomplete")) << error.toStdString();

    // A project file that cannot be read fails even though its plot file is good, and the error
    // names the project file.
    WriteAll(dir.filePath("Broken.vx4d"), "Title only\r\n");
    WriteAll(dir.filePath("Broken.vx4p"), ReadAll(Fixture("basic_si.vx4p")));
    EXPECT_FALSE(LoadProjectResults(dir.filePath("Broken.vx4d"), plots, error));
    EXPECT_TRUE(error.contains("Broken.vx4d")) << error.toStdString();
}

// Each case copies an engine project and its golden plot file into a fresh folder under the same
// base name.
TEST(ProjectResults, ReadsWhatTheEngineWrote)
{
    // The engine's golden plot data files beside their projects.
    const struct {
        const char* name;
        int tzCurves, movements, increments, appliedLines, appliedPoints, units;
    } cases[] = {
        {"english_generated", 30, 9, 20, 2, 2, 1}, // flags 1, 1, 0
        {"english_mixed_lso1", 2, 3, 8, 9, 0, 1},  // no head loads: block 5 absent
        {"si_user_curves", 3, 18, 10, 3, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString project = dir.filePath(QString::fromLatin1(c.name) + ".vx4d");
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX_TEST_DATA "/engine/") + c.name + ".vx4d", project));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX_GOLDEN_DIR "/engine_") + c.name + "/plot.vx4p",
                                dir.filePath(QString::fromLatin1(c.name) + ".vx4p")));
        TResultPlots plots;
        QString error;
        ASSERT_TRUE(LoadProjectResults(project, plots, error)) << error.toStdString();
        EXPECT_EQ(plots.pltTZcurves.LineCount(), c.tzCurves);
        EXPECT_EQ(plots.pltLoad.LineCount(), c.movements);
        EXPECT_EQ(plots.pltLoad.Count(), c.increments);
        // The head curve has one point before the movements plus one point per movement.
        EXPECT_EQ(plots.pltAxial.Count(), c.movements + 1);
        EXPECT_EQ(plots.pltLoadLoads.LineCount(), c.appliedLines);
        EXPECT_EQ(plots.pltAxialLoads.Lines(1).Count(), c.appliedPoints);
        EXPECT_EQ(plots.pltTip.Units(), c.units);
        // Depths grow downwards along each distribution; the head settlement grows with the load.
        const TGraphPlot& load = plots.pltLoad;
        // Along the first distribution, the y value of the first increment is larger than that of
        // the last.
        EXPECT_GT(load.Data(0, 0).y, load.Data(0, c.increments - 1).y);
        const TGraphPlot& ax = plots.pltAxial;
        // The head settlement at the last movement is at least that at the first movement.
        EXPECT_GE(ax.Data(0, c.movements).y, ax.Data(0, 1).y);
    }
}
