// `vornex results PROJECT.vx4d [MORE ...] [--format plain|csv|json]`: the load-settlement tables
// of the last run, read from the plot data file beside each project, without running anything.
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/NamesFileWriter.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/PlotSummary.h"
#include "cli/ProjectCheck.h"
#include "cli/ResultTables.h"

namespace vx::cli {
namespace {

const char* const kUsage = "usage: vornex results PROJECT.vx4d [MORE.vx4d ...] [--format plain|csv|json]";

// Writes the problem and the usage line to standard error and returns the usage status, so callers
// can return its result directly.
int Usage(const std::string& problem) {
  std::cerr << "vornex results: " << problem << "\n" << kUsage << "\n";
  return kExitUsage;
}

int ResultsMain(const std::vector<std::string>& args) {
  TResultFormat format = TResultFormat::Plain;
  std::vector<std::string> projects;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage << "\n\n"
                << "Prints the load-settlement results of the last run of each project (its plot data file,\n"
                << ".vx4p) as the run prints them: plain tables (default) or csv or json for other programs.\n\n"
                << ExitStatusTable();
      return 0;
    }
    // Both "--format VALUE" and "--format=VALUE" are accepted, and 9 is the length of "--format=".
    // A later --format overrides an earlier one.
    if (a == "--format" || a.rfind("--format=", 0) == 0) {
      std::string v;
      if (a == "--format") {
        if (i + 1 >= args.size()) return Usage("--format needs plain, csv or json.");
        v = args[++i];
      } else {
        v = a.substr(9);
      }
      if (v == "plain") format = TResultFormat::Plain;
      else if (v == "csv") format = TResultFormat::Csv;
      else if (v == "json") format = TResultFormat::Json;
      else return Usage("--format takes plain, csv or json, not \"" + v + "\".");
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a + ".");
    } else {
      // A lone "-" counts as a project path like any other word, and options may appear anywhere
      // among the paths.
      projects.push_back(a);
    }
  }
  if (projects.empty()) return Usage("no project given.");

  // worst keeps the largest exit status over all projects. A failing project is reported and
  // skipped, so the others are still printed.
  int worst = 0;
  std::vector<TProjectResults> all;
  for (const std::string& arg : projects) {
    std::error_code ec;
    // The path is made absolute and normalised so that messages and the CSV and JSON project
    // fields show the full path.
    const std::filesystem::path abs = std::filesystem::absolute(arg, ec).lexically_normal();
    const QString path = QFile::decodeName(QByteArray::fromStdString(abs.string()));
    TProjectFacts facts;
    std::string problem;
    if (!QFileInfo(path).isFile()) {
      std::cerr << "vornex results: the project file " << abs.string() << " does not exist.\n";
      worst = std::max(worst, kExitUsage);
      continue;
    }
    if (!ReadProjectFacts(path, facts, problem)) {
      std::cerr << "vornex results: the project file " << abs.string() << " cannot be read:\n" << problem << "\n";
      worst = std::max(worst, kExitUsage);
      continue;
    }
    // Results are expected beside the project under the same name with the .vx4p extension.
    const QString plot = app::ReplaceExtension(path, QStringLiteral(".vx4p"));
    const QFileInfo plotInfo(plot);
    if (!plotInfo.exists()) {
      std::cerr << "vornex results: " << abs.string() << " has no results: " << plot.toStdString()
                << " does not exist. Run the analysis first (vornex run).\n";
      worst = std::max(worst, kExitNoResults);
      continue;
    }
    // Results older than the project are still printed; the warning only says they may not match
    // it.
    if (plotInfo.lastModified() < QFileInfo(path).lastModified())
      std::cerr << "vornex results: warning: the results of " << abs.string()
                << " are older than the project file; they may not belong to the project as it is now.\n";
    TProjectResults r;
    r.projectPath = abs.string();
    r.title = facts.title.toStdString();
    r.diameter = static_cast<double>(facts.OD);
    // encodeName turns the path back into local 8-bit form for the plot reader, which takes a
    // std::string.
    r.summary = ReadPlotSummary(QFile::encodeName(plot).toStdString());
    // The tables follow the unit code of the plot file, not that of the project.
    r.units = r.summary.units;
    if (!r.summary.ok) {
      std::cerr << "vornex results: the plot data file " << plot.toStdString() << " holds no complete results ("
                << r.summary.error << ").\n";
      worst = std::max(worst, kExitNoResults);
      continue;
    }
    all.push_back(std::move(r));
  }
  // Output is written once, after every project is read, so CSV headers and the JSON array cover
  // all projects; standard output stays empty when none has results.
  if (!all.empty()) std::cout << FormatAll(all, format);
  return worst;
}

// Registers the command under "results" with its usage line and a one-line description.
const CommandRegistration kResults{{"results", "results PROJECT.vx4d [MORE.vx4d ...] [--format plain|csv|json]",
                                    "Prints the load-settlement results of the last run of projects.", ResultsMain}};

}  // namespace
}  // namespace vx::cli
