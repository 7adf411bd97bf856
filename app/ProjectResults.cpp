/*
 * Turns a saved project file into filled result plots for callers without a window.
 * LoadProjectResultsEx checks the path and its extension, reads the project through a headless
 * host, derives the reader's input with PlotDataInputFromProject, reads the plot data file and
 * then the graph settings, and records any failure in a TLoadedResults with one of three failure
 * kinds. LoadProjectResults flattens that record into a bool, an error string and an optional
 * warning.
 */
#include "app/ProjectResults.h"

#include "graphics/GraphParams.h"
#include "project/DataUnit.h"
#include "project/HeadlessHost.h"
#include "project/TProjectTables.h"

#include <QFileInfo>

namespace {

// Column positions of the tables read here (their declarations fix the order).
constexpr int kD2SoilType = 0;
constexpr int kD2Bottom = 1;
constexpr int kSettlementDepth = 0;
constexpr int kSettlementValue = 1;

} // namespace

// Units and switches are copied straight from the project, while the layer and settlement rows
// come from the tables. A table the tables object does not have leaves its vector empty instead of
// failing, and SettlementUnits then keeps its default of 1.
TPlotDataInput PlotDataInputFromProject(const vx::project::TProgramData& project,
                                        const vx::project::TProjectTables& tables)
{
    TPlotDataInput in;
    in.PlotFile = PlotDataFileName(project.FileName);
    in.fUnits = project.Units();
    in.downdrag = project.downdrag;
    in.Nloadmethod = project.Nloadmethod;
    in.UserTz = project.UserTz;
    in.UserQw = project.UserQw;

    // Each D2 row becomes one layer band in row order, so the top layer comes first only if the
    // table is kept in that order.
    if (const auto* d2 = tables.Table(QStringLiteral("D2"))) {
        for (int r = 0; r < d2->RowCount(); ++r)
            in.Layers.push_back({d2->GetIntValue(kD2SoilType, r), d2->GetFloatValue(kD2Bottom, r)});
    }
    if (const auto* s = tables.Table(QStringLiteral("TblSettlement2"))) {
        in.SettlementUnits = s->Units();
        for (int r = 0; r < s->RowCount(); ++r)
            in.Settlement.push_back({s->GetFloatValue(kSettlementDepth, r), s->GetFloatValue(kSettlementValue, r)});
    }
    return in;
}

bool LoadProjectResults(const QString& projectPath, TResultPlots& plots, QString& error, QString* warning)
{
    const TLoadedResults r = LoadProjectResultsEx(projectPath, plots);
    error = r.Error;
    if (warning)
        *warning = r.Warning;
    return r.Ok();
}

TLoadedResults LoadProjectResultsEx(const QString& projectPath, TResultPlots& plots)
{
    using namespace vx::project;
    using TFailure = TLoadedResults::TFailure;
    TLoadedResults out;
    // Every early exit goes through fail, which stores the kind and the message in out and returns
    // a copy of it. PlotFile and Stale therefore keep whatever was set before the failure.
    auto fail = [&](TFailure f, const QString& message) {
        out.Failure = f;
        out.Error = message;
        return out;
    };
    const QFileInfo info(projectPath);
    if (!info.exists() || !info.isFile())
        return fail(TFailure::ProjectUnreadable, QStringLiteral("The project file %1 does not exist.").arg(projectPath));
    const int version = FormatVersionFromExtension(projectPath);
    // A version of 0 means the extension matched none of the three formats; no reading is tried
    // then.
    if (version == 0)
        return fail(TFailure::ProjectUnreadable,
                    QStringLiteral("%1 is not a project data file (.vx4d, .vx3d or .vxd).").arg(projectPath));
    // The host owns the tables the project fills while it is read. Those tables are used
    // afterwards by PlotDataInputFromProject, so the host must live at least until then.
    THeadlessProjectHost host;
    std::unique_ptr<TProgramData> project;
    try {
        project = TProgramData::CreateFromFile(host, projectPath, version);
    } catch (const std::exception& e) {
        return fail(TFailure::ProjectUnreadable, QStringLiteral("The project file %1 cannot be read:\r%2")
                                                     .arg(projectPath, QString::fromStdString(e.what())));
    }
    // Reading can also fail without an exception; the project then reports the reason through
    // ReadError.
    if (!project->ReadError().isEmpty())
        return fail(TFailure::ProjectUnreadable,
                    QStringLiteral("The project file %1 cannot be read:\r%2").arg(projectPath, project->ReadError()));
    // FileName is set before PlotDataInputFromProject because the plot data file name is derived
    // from it.
    project->FileName = projectPath;
    const TPlotDataInput input = PlotDataInputFromProject(*project, host.Tables());
    out.PlotFile = input.PlotFile;
    const QFileInfo plotInfo(input.PlotFile);
    if (!plotInfo.exists())
        return fail(TFailure::NoResults, QStringLiteral("The project %1 has no results: the plot data file %2 does not exist. "
                                                        "Run the analysis first.")
                                             .arg(projectPath, input.PlotFile));
    // Stale only informs the caller and an older plot data file is still read. Example: a project
    // saved after its last run has a newer time stamp than its plot data file, so Stale is true.
    out.Stale = plotInfo.lastModified() < info.lastModified();
    // With false, the result carries no user-facing Message, only the Detail that goes into the
    // error text.
    const TReadPlotResult r = ReadPlotData(plots, input, false);
    if (!r.Ok)
        return fail(TFailure::ResultsUnreadable,
                    QStringLiteral("The plot data file %1 cannot be read:\r%2").arg(input.PlotFile, r.Detail));
    // Errors in the graph settings become a warning only. Failure stays None, so the result is
    // still Ok.
    const TGraphParamsResult g = ReadGraphParams(plots, projectPath, project->downdrag, true);
    if (!g.Error.isEmpty())
        out.Warning = g.Error;
    // The switches are filled only on success, from the project as it was read.
    out.Switches.results = true;
    out.Switches.downdrag = project->downdrag;
    out.Switches.Nloadmethod = project->Nloadmethod;
    out.Switches.PrinttzCurves = project->PrinttzCurves;
    // The Extra t-z item is disabled after every Open, and a saved project is opened.
    out.Switches.extraTzEnabled = false;
    return out;
}
