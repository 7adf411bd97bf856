// The run of the analysis engine without a window, shared by the program's Run command and by
// `vornex run`: "." as the decimal separator for the duration of the run, the names file, loading
// the engine library from the program's folder, the call IVORNEX(4, 5), unloading, removing the
// names file and restoring the separator on every way out. Messages and the busy cursor go to
// hooks, so the caller decides how they are shown.
#pragma once

#include <QString>

#include <functional>
#include <string>

namespace vx::app {

// File name of the engine library inside the program's folder.
constexpr const char* kEngineLibraryFile = "libVORNEX2021_DLL.so";

enum class TRunMessageKind { Plain, Information };

struct TRunSettings {
  QString projectPath;   // absolute path of the saved .vx4d
  QString engineFolder;  // folder holding libVORNEX2021_DLL.so (the program's own folder)
  QString userName;      // written into the names file

  // Where names.dat is written. ProjectFolder: the project's folder, as the program does (a file
  // of that name there is replaced and removed). PrivateTemp: a folder of the run's own under
  // the system's temporary folder, so runs in one project folder never meet and nothing of the
  // user's is touched; the names file then names every file by its absolute path.
  enum class TNamesPlace { ProjectFolder, PrivateTemp };
  TNamesPlace namesPlace = TNamesPlace::ProjectFolder;

  // The engine writes the report, the plot data file and the run notes into a private folder
  // beside them; when the call returns (with any status) each file it wrote is renamed over its
  // target. A run that never returns leaves the previous results as they were.
  bool atomicResults = false;

  // Leave the project folder as the current directory after the run (the program's behaviour);
  // otherwise the caller's current directory is restored.
  bool setCurrentDirectory = true;

  // Collect what the engine writes to standard error during the call into TRunResult::console
  // instead of letting it through.
  bool captureEngineConsole = false;
};

struct TRunHooks {
  // The run's failure texts, exactly as the program shows them.
  std::function<void(TRunMessageKind, const QString&)> message;
  // Hourglass on (true) and off (false) around the call.
  std::function<void(bool busy)> busy;
};

enum class TRunOutcome { Called, NamesFileFailed, AlreadyRunning, LoadFailed, NoEntry };

struct TRunResult {
  TRunOutcome outcome = TRunOutcome::LoadFailed;
  int status = 0;             // the engine's status when Called
  QString detail;             // the loader's or file system's own text of a failure, for logs
  std::string console;        // the engine's standard error when captureEngineConsole was set
  QString reportFile;         // where the results are (the targets, also with atomicResults)
  QString plotFile;
  QString notesFile;
};

// Runs the engine once for settings.projectPath. Not re-entrant: a second call while one is in
// progress shows "Attempt to reinitialize DLL" and returns AlreadyRunning.
TRunResult RunEngine(const TRunSettings& settings, const TRunHooks& hooks);

// "." as LC_NUMERIC for the lifetime of the object (the C library's formatting and parsing),
// restored afterwards.
class NumericCLocaleGuard {
 public:
  NumericCLocaleGuard();
  ~NumericCLocaleGuard();
  NumericCLocaleGuard(const NumericCLocaleGuard&) = delete;
  NumericCLocaleGuard& operator=(const NumericCLocaleGuard&) = delete;

 private:
  std::string saved_;
};

}  // namespace vx::app
