// `vornex run PROJECT.vx4d`: the same run sequence as the program's Run command, without the
// windows. Writes names.dat in the project's folder, loads the engine library from the
// program's own folder, calls IVORNEX(4, 5) with "." as the decimal separator, unloads the
// library, removes names.dat and prints the load-settlement results from the plot data file.
//
// Exit status: the engine's run status (0 completed); 2 for a wrong command line or project
// path, or when names.dat cannot be written; 3 when the engine library cannot be loaded.
#include <unistd.h>

#include <QDir>
#include <QString>

#include <clocale>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "app/NamesFileWriter.h"
#include "app/SettingsStore.h"
#include "app/dynlib/TDynamicLibrary.h"
#include "cli/Commands.h"
#include "cli/PlotSummary.h"

namespace fs = std::filesystem;

namespace vx::cli {
namespace {

constexpr int kExitUsage = 2;
constexpr int kExitNoEngine = 3;
constexpr const char* kEngineFile = "libVORNEX2021_DLL.so";

// "." as the decimal separator for the duration of the call, whatever the user's locale.
class NumericCLocaleGuard {
 public:
  NumericCLocaleGuard() {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    saved_ = current ? current : "C";
    std::setlocale(LC_NUMERIC, "C");
  }
  ~NumericCLocaleGuard() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  NumericCLocaleGuard(const NumericCLocaleGuard&) = delete;
  NumericCLocaleGuard& operator=(const NumericCLocaleGuard&) = delete;

 private:
  std::string saved_;
};

// Removes names.dat (whatever the case of its name) from the folder when the run ends, also on
// an error.
class NamesFileRemover {
 public:
  explicit NamesFileRemover(fs::path folder) : folder_(std::move(folder)) {}
  ~NamesFileRemover() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
      QString name = QString::fromStdString(entry.path().filename().string());
      if (name.compare(QLatin1String(app::kNamesFile), Qt::CaseInsensitive) == 0) fs::remove(entry.path(), ec);
    }
  }
  NamesFileRemover(const NamesFileRemover&) = delete;
  NamesFileRemover& operator=(const NamesFileRemover&) = delete;

 private:
  fs::path folder_;
};

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path();
  return self.parent_path();
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int Usage(std::ostream& out, int status) {
  out << "Usage: vornex run PROJECT.vx4d\n"
         "Runs the analysis engine on a project data file and prints the load-settlement results.\n"
         "The report (.vx4o) and the plot data file (.vx4p) are written beside the project file.\n";
  return status;
}

int RunCommand(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return Usage(std::cout, 0);
  if (args.size() != 1) {
    std::cerr << "vornex run: expected one project file\n";
    return Usage(std::cerr, kExitUsage);
  }
  std::error_code ec;
  const fs::path project = fs::absolute(fs::path(args[0]), ec).lexically_normal();
  if (ec || !fs::exists(project, ec)) {
    std::cerr << "vornex run: project file not found: " << (ec ? fs::path(args[0]) : project).string() << '\n';
    return kExitUsage;
  }
  if (!fs::is_regular_file(project, ec)) {
    std::cerr << "vornex run: not a project file: " << project.string() << '\n';
    return kExitUsage;
  }
  if (Lower(project.extension().string()) != ".vx4d") {
    std::cerr << "vornex run: " << project.string()
              << " is not a project data file of the current format (.vx4d); older .vx3d and .vxd files can be"
                 " converted with \"vornex convert\"\n";
    return kExitUsage;
  }
  const fs::path library = ProgramFolder() / kEngineFile;
  if (!fs::exists(library, ec)) {
    std::cerr << "vornex run: the engine library is missing: " << library.string() << '\n';
    return kExitNoEngine;
  }

  const fs::path folder = project.parent_path();
  fs::current_path(folder, ec);
  if (ec) {
    std::cerr << "vornex run: cannot make " << folder.string() << " the current folder: " << ec.message() << '\n';
    return kExitUsage;
  }

  const QString projectPath = QString::fromStdString(project.string());
  const fs::path reportPath = fs::path(app::ReplaceExtension(projectPath, ".vx4o").toStdString());
  const fs::path plotPath = fs::path(app::ReplaceExtension(projectPath, ".vx4p").toStdString());

  int status = 0;
  {
    NamesFileRemover remover(folder);
    app::QSettingsStore settings;
    switch (app::WriteNamesFile(QString::fromStdString(folder.string()), projectPath, app::UserName(settings))) {
      case app::NamesFileResult::Ok:
        break;
      case app::NamesFileResult::WriteFailed:
        std::cerr << "vornex run: An error occured while writing file names\n";
        break;  // the run goes on with what was written, as in the program
      case app::NamesFileResult::CreateFailed:
        std::cerr << "vornex run: An error occured while writing file names (" << (folder / app::kNamesFile).string()
                  << " cannot be created)\n";
        return kExitUsage;
      case app::NamesFileResult::UnsupportedPath:
        std::cerr << "vornex run: the project path contains a line break and cannot be passed to the engine\n";
        return kExitUsage;
    }

    app::TDynamicLibrary engine;
    engine.SetOnMessage([](const std::string& m) { std::cerr << "vornex run: " << m << '\n'; });
    using Entry = int32_t (*)(int32_t, int32_t);
    Entry entry = nullptr;
    try {
      engine.OpenFile(library.string());
      entry = reinterpret_cast<Entry>(engine.FindProcedure("IVORNEX"));
    } catch (const app::EDLLError& e) {
      std::cerr << "vornex run: " << e.what() << '\n';
    }
    if (!entry) {
      std::cerr << "vornex run: Attempt to initialize DLL failed (" << library.string() << ": "
                << (engine.LastErrorText().empty() ? "not loaded" : engine.LastErrorText()) << ")\n";
      return kExitNoEngine;
    }
    std::cout << "Running " << project.string() << '\n' << std::flush;
    {
      NumericCLocaleGuard guard;
      status = entry(4, 5);
    }
    engine.Close();
  }

  if (status == 0) {
    std::cout << "Computations are completed.\n";
  } else {
    std::cout << "Computations are completed, but there may be errors (status " << status
              << "). Please, check the report for results or error messages.\n";
  }
  const PlotSummary summary = ReadPlotSummary(plotPath.string());
  if (summary.ok) {
    std::cout << '\n' << FormatSummary(summary);
  } else {
    std::cout << "\nNo load-settlement results: " << summary.error << ".\n";
  }
  if (!summary.error.empty() && summary.ok) std::cout << "Note: " << summary.error << ".\n";
  std::cout << "\nReport:    " << reportPath.string() << "\nPlot data: " << plotPath.string() << '\n';
  return status;
}

const CommandRegistration kRun({"run", "run PROJECT.vx4d",
                                "Runs the analysis of a project and prints the load-settlement results.",
                                RunCommand});

}  // namespace
}  // namespace vx::cli
