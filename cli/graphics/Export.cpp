// `vornex export PROJECT OUT.xlsx [--plots 1,2,5] [--no-markers]`: writes the spreadsheet
// workbook of the export window headless: an index sheet "Legend", then a data sheet and a chart
// sheet per graph. The graphs are the export window's six rows (1 Load Distribution,
// 2 Displacement Distribution, 3 Displacement/Soil Settlement, 4 Axial Load vs Settlement,
// 5 t-z Curves, 6 Tip Resistance Curve); by default every one that the program's Graphics menu
// offers for the project (row 3 only with down-drag) and that has results.
//
// Exit status (cli/ExitStatus.h): 0 written; 2 a wrong command line or an unreadable project;
// 10 no results, or a chosen graph that the project does not offer; 11 the workbook cannot be
// written or its name does not end in ".xlsx".
#include "app/GraphRules.h"
#include "app/ProjectResults.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "graphics/ExcelExport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace vx::cli {
namespace {


const char* const kUsage = "usage: vornex export PROJECT OUT.xlsx [--plots 1,2,5] [--no-markers]";

int Usage(const std::string& problem) {
  std::cerr << "vornex export: " << problem << "\n" << kUsage << "\n";
  return kExitUsage;
}

std::string ForTerminal(QString s) {
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s.toStdString();
}

void PrintHelp() {
  std::cout << kUsage << "\n\n"
            << "Writes the result graphs of PROJECT into the spreadsheet workbook OUT.xlsx: a sheet\n"
            << "\"Legend\" listing the graphs, and for graph n a data sheet \"Page_n\" and a chart\n"
            << "sheet \"Plot_n\". Run the analysis first (vornex run PROJECT).\n\n"
            << "  --plots LIST   graphs to export, by number, in any order (default: those the\n"
            << "                 program's Graphics menu offers for the project and that have results):\n"
            << "                 1 Load Distribution, 2 Displacement Distribution,\n"
            << "                 3 Displacement/Soil Settlement, 4 Axial Load vs Settlement,\n"
            << "                 5 t-z Curves, 6 Tip Resistance Curve\n"
            << "  --no-markers   curves without markers\n\n"
            << ExitStatusTable();
}

// "1,2,5" -> {1, 2, 5}; an empty set on a malformed list.
std::set<int> ParseRows(const std::string& text) {
  std::set<int> rows;
  for (const QString& part : QString::fromStdString(text).split(QLatin1Char(','))) {
    bool ok = false;
    const int r = part.trimmed().toInt(&ok);
    if (!ok || r < 1 || r > kExportPlotRows) return {};
    rows.insert(r);
  }
  return rows;
}

int ExportMain(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::set<int> rows;
  bool markers = true;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string opt = args[i];
    if (opt == "--help" || opt == "-h") {
      PrintHelp();
      return 0;
    }
    if (opt == "--no-markers") {
      markers = false;
    } else if (opt == "--plots" || opt.rfind("--plots=", 0) == 0) {
      std::string value;
      if (opt == "--plots") {
        if (i + 1 >= args.size()) return Usage("--plots needs a list of graph numbers such as 1,2,5.");
        value = args[++i];
      } else {
        value = opt.substr(8);
      }
      rows = ParseRows(value);
      if (rows.empty()) return Usage("--plots takes graph numbers from 1 to 6 separated by commas, not \"" + value + "\".");
    } else if (opt.size() > 1 && opt[0] == '-') {
      return Usage("unknown option " + opt + ".");
    } else {
      files.push_back(opt);
    }
  }
  if (files.size() != 2) return Usage("give the project file and the workbook file.");

  int argc = 1;
  char name[] = "vornex";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  const QString projectPath = QString::fromStdString(files[0]);
  const QString out = QString::fromStdString(files[1]);
  if (!out.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
    std::cerr << "vornex export: the workbook name must end in .xlsx: " << files[1] << "\n";
    return kExitWriteFailed;
  }

  TResultPlots plots;
  const TLoadedResults loaded = LoadProjectResultsEx(projectPath, plots);
  if (!loaded.Ok()) {
    std::cerr << "vornex export: " << ForTerminal(loaded.Error) << "\n";
    return loaded.Failure == TLoadedResults::TFailure::ProjectUnreadable ? kExitUsage : kExitNoResults;
  }
  if (!loaded.Warning.isEmpty()) std::cerr << "vornex export: warning: " << ForTerminal(loaded.Warning) << "\n";
  if (loaded.Stale)
    std::cerr << "vornex export: warning: the results are older than the project file; they may not belong to "
                 "the project as it is now (run it again with \"vornex run\").\n";

  const auto candidates = ExportablePlots(plots);
  std::vector<const TGraphPlot*> chosen;
  for (int r = 1; r <= kExportPlotRows; ++r) {
    const TGraphPlot* p = candidates[static_cast<size_t>(r - 1)];
    const bool offered = vx::app::GraphEnabled(p->Name(), loaded.Switches);
    const bool available = offered && p->HasSomethingToDraw();
    if (!rows.empty()) {
      if (!rows.count(r)) continue;
      if (!available) {
        std::cerr << "vornex export: graph " << r << " (" << p->Caption.toStdString() << ") "
                  << (offered ? "has no results in this project" : "is not offered for this project") << ".\n";
        return kExitNoResults;
      }
    } else if (!available) {
      continue;
    }
    chosen.push_back(p);
  }
  if (chosen.empty()) {
    std::cerr << "vornex export: the project " << files[0] << " has no graph with results.\n";
    return kExitNoResults;
  }

  const TExportResult result = ExportPlotsToWorkbook(
      out, chosen, markers, [](int n, const TGraphPlot& p, const QString& status) {
        if (status == QLatin1String(kExportStatusComplete))
          std::cout << "  " << n << "  " << p.Caption.toStdString() << ": " << status.toStdString() << "\n";
      });
  if (!result.Ok) {
    std::cerr << "vornex export: " << ForTerminal(result.Message) << "\n";
    return kExitWriteFailed;
  }
  std::cout << "Export to Excel Completed\nThe workbook was saved as " << QFileInfo(out).absoluteFilePath().toStdString()
            << "\n";
  return 0;
}

const CommandRegistration kRegistration{Command{
    "export", "export PROJECT OUT.xlsx [--plots 1,2,5] [--no-markers]",
    "Writes the result graphs of a project into a spreadsheet workbook (.xlsx).", ExportMain}};

}  // namespace
}  // namespace vx::cli
