/*
 * Runs the analysis engine, a shared library with static state, once for a project and reports how
 * the run went. RunEngine claims a process-wide flag, moves into the project folder, prepares a
 * private results folder and a private names-file folder when asked, writes the names file, loads
 * the library, finds its entry point and calls it, capturing standard error if asked. A RunCleanup
 * built right after the flag is claimed undoes each step on every return. With atomic results, the
 * files the engine wrote are moved over their targets only after the call has returned.
 */
#include "app/RunSequence.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/NamesFileWriter.h"
#include "app/dynlib/TDynamicLibrary.h"
#include "entry/Misc.h"

namespace fs = std::filesystem;

namespace vx::app {

// The string setlocale returns can be overwritten by its next call, so it is copied into saved_
// before the numeric locale is switched to "C".
NumericCLocaleGuard::NumericCLocaleGuard() {
  const char* current = std::setlocale(LC_NUMERIC, nullptr);
  saved_ = current ? current : "C";
  std::setlocale(LC_NUMERIC, "C");
}

NumericCLocaleGuard::~NumericCLocaleGuard() { std::setlocale(LC_NUMERIC, saved_.c_str()); }

namespace {

// One run at a time in a process: the engine's state is static.
std::atomic<bool> gRunInProgress{false};

// The leading dot hides the results folders in ordinary listings; PrivatePrefix appends the
// process id and a dash.
constexpr const char* kResultsFolderPrefix = ".vornex-";

void Say(const TRunHooks& hooks, TRunMessageKind kind, const QString& text) {
  if (hooks.message) hooks.message(kind, text);
}

// Every failure of the hand-over (folder, names file) shows the same message.
void SayNamesFileError(const TRunHooks& hooks) {
  Say(hooks, TRunMessageKind::Plain, QStringLiteral("An error occured while writing file names"));
}

fs::path ToPath(const QString& s) { return fs::path(QFile::encodeName(s).toStdString()); }
QString FromPath(const fs::path& p) { return QFile::decodeName(QByteArray::fromStdString(p.string())); }

// A new folder of the run's own: `parent`/`prefix`XXXXXX. Empty on failure.
fs::path MakePrivateFolder(const fs::path& parent, const std::string& prefix) {
  // mkdtemp replaces the six trailing X's in place and creates the folder. On failure errno holds
  // the reason, which callers read right away.
  std::string tmpl = (parent / (prefix + "XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) return {};
  return fs::path(tmpl);
}

constexpr const char* kNamesFolderPrefix = "vornex-names-";

// Removes the private folders ("<prefix><pid>-XXXXXX") that runs of processes that no longer
// exist left behind in `folder` (a killed run cannot clean up after itself).
void RemoveAbandonedFolders(const fs::path& folder, const std::string& prefix) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // rfind at position 0 matches the prefix only at the start of the name.
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    // After the prefix come the pid, a dash and exactly six characters. Example: "4711-a1B2c3" has
    // its dash at 4 and a size of 11, which equals 4 + 7.
    if (dash == std::string::npos || dash == 0 || rest.size() != dash + 7) continue;
    char* endp = nullptr;
    const long pid = std::strtol(rest.c_str(), &endp, 10);
    // strtol must stop exactly at the dash, so a pid part holding anything but digits leaves the
    // folder alone.
    if (endp != rest.c_str() + dash || pid <= 0) continue;
    // kill with signal 0 only probes. Success, or any error other than ESRCH such as missing
    // permission, means the process may still exist, so its folder stays.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code rec;
    // Symbolic links are skipped; only real folders are removed together with their content.
    if (it->is_directory(rec) && !it->is_symlink(rec)) fs::remove_all(it->path(), rec);
  }
}

// Example: pid 4711 with kNamesFolderPrefix gives "vornex-names-4711-", which MakePrivateFolder
// completes with six unique characters.
std::string PrivatePrefix(const char* prefix) { return std::string(prefix) + std::to_string(::getpid()) + "-"; }

// Removes names.dat, whatever the case of its name, from `folder`.
void RemoveNamesFile(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const QString name = FromPath(it->path().filename());
    // The comparison ignores case, so every entry matching kNamesFile in any case is removed.
    if (name.compare(QLatin1String(kNamesFile), Qt::CaseInsensitive) == 0) {
      std::error_code rec;
      fs::remove(it->path(), rec);
    }
  }
}

// Sends what the process writes to standard error into a temporary file while it lives.
class StderrCapture {
 public:
  explicit StderrCapture(bool active) {
    if (!active) return;
    // Output still buffered for stderr is flushed first so it does not end up in the capture file.
    std::fflush(stderr);
    file_ = std::tmpfile();
    if (!file_) return;
    // The original descriptor is kept in saved_ for Finish. If duplicating fails, the capture is
    // dropped and stderr stays as it was.
    saved_ = ::dup(STDERR_FILENO);
    if (saved_ < 0 || ::dup2(::fileno(file_), STDERR_FILENO) < 0) {
      if (saved_ >= 0) ::close(saved_);
      saved_ = -1;
      std::fclose(file_);
      file_ = nullptr;
    }
  }
  // Finish restores stderr even when the caller never calls it; a second call finds file_ null and
  // returns an empty string.
  ~StderrCapture() { Finish(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Restores standard error and returns what was captured.
  std::string Finish() {
    std::string text;
    if (!file_) return text;
    // Flushing before the descriptor is restored moves the last buffered output into the file.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    // The write position is at the end of the file, so it is rewound before reading.
    std::rewind(file_);
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, n);
    std::fclose(file_);
    file_ = nullptr;
    return text;
  }

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

// Every way out of the run: restores the current directory (unless the project folder is to
// stay current), removes the names file or its private folder, removes the results folder,
// restores the decimal separator (the members' destructors) and clears the in-progress flag.
class RunCleanup {
 public:
  // settings_ is a reference, so the settings must outlive the cleanup; in RunEngine they are a
  // parameter, which they do.
  explicit RunCleanup(const TRunSettings& s) : settings_(s) {}
  ~RunCleanup() {
    std::error_code ec;
    // With setCurrentDirectory the project folder stays current; otherwise the directory found at
    // the start is restored. An empty savedCurrent_, when reading it failed, restores nothing.
    if (settings_.setCurrentDirectory && !projectFolder_.empty()) {
      fs::current_path(projectFolder_, ec);
    } else if (!savedCurrent_.empty()) {
      fs::current_path(savedCurrent_, ec);
    }
    if (!namesFolder_.empty()) {
      // A private folder is removed whole; in the project folder only the names file is removed.
      if (privateNames_) {
        fs::remove_all(namesFolder_, ec);
      } else {
        RemoveNamesFile(namesFolder_);
      }
    }
    if (!resultsFolder_.empty()) fs::remove_all(resultsFolder_, ec);
    // The separator and locale members are restored after this body, numeric first, as members are
    // destroyed in reverse order.
    gRunInProgress = false;
  }
  RunCleanup(const RunCleanup&) = delete;
  RunCleanup& operator=(const RunCleanup&) = delete;

  entry::DecimalSeparatorScope separator{'.'};
  NumericCLocaleGuard numeric;
  fs::path savedCurrent_;
  fs::path projectFolder_;
  fs::path namesFolder_;
  bool privateNames_ = false;
  fs::path resultsFolder_;

 private:
  const TRunSettings& settings_;
};

// Moves a file the engine wrote in the results folder over its target.
void Publish(const fs::path& written, const fs::path& target, bool keepTargetWhenEmpty) {
  std::error_code ec;
  if (!fs::is_regular_file(written, ec)) return;
  if (keepTargetWhenEmpty && fs::exists(target, ec) && fs::file_size(written, ec) == 0) return;
  fs::rename(written, target, ec);
}

}  // namespace

// The target paths are stored first, so the result carries them on every outcome, AlreadyRunning
// included.
TRunResult RunEngine(const TRunSettings& settings, const TRunHooks& hooks) {
  TRunResult result;
  const TNamesFileTargets targets = DefaultNamesFileTargets(settings.projectPath);
  result.reportFile = targets.report;
  result.plotFile = targets.plot;
  result.notesFile = targets.notes;

  bool expected = false;
  // The flag is set only if it was false. A competing call returns before any RunCleanup exists,
  // so it never clears the flag of the run in progress.
  if (!gRunInProgress.compare_exchange_strong(expected, true)) {
    Say(hooks, TRunMessageKind::Information, QStringLiteral("Attempt to reinitialize DLL"));
    result.outcome = TRunOutcome::AlreadyRunning;
    return result;
  }
  RunCleanup cleanup(settings);
  std::error_code ec;
  cleanup.savedCurrent_ = fs::current_path(ec);

  const fs::path project = ToPath(settings.projectPath);
  const fs::path projectFolder = project.parent_path();
  cleanup.projectFolder_ = projectFolder;
  fs::current_path(projectFolder, ec);

  // Where the engine writes its results.
  TNamesFileTargets written = targets;
  // The engine then writes into a fresh private folder, and the names file gives it those paths
  // instead of the targets.
  if (settings.atomicResults) {
    RemoveAbandonedFolders(projectFolder, kResultsFolderPrefix);
    const fs::path folder = MakePrivateFolder(projectFolder, PrivatePrefix(kResultsFolderPrefix));
    if (folder.empty()) {
      result.detail = QStringLiteral("cannot create a folder in %1: %2")
                          .arg(FromPath(projectFolder), QString::fromLocal8Bit(std::strerror(errno)));
      SayNamesFileError(hooks);
      result.outcome = TRunOutcome::NamesFileFailed;
      return result;
    }
    cleanup.resultsFolder_ = folder;
    // Only the file names are kept. Example: a target "/p/a.vx4p" becomes "<folder>/a.vx4p".
    written.report = FromPath(folder / ToPath(targets.report).filename());
    written.plot = FromPath(folder / ToPath(targets.plot).filename());
    written.notes = FromPath(folder / ToPath(targets.notes).filename());
  }

  // The names file.
  fs::path namesFolder = projectFolder;
  if (settings.namesPlace == TRunSettings::TNamesPlace::PrivateTemp) {
    const fs::path temp = ToPath(QDir::tempPath());
    RemoveAbandonedFolders(temp, kNamesFolderPrefix);
    namesFolder = MakePrivateFolder(temp, PrivatePrefix(kNamesFolderPrefix));
    if (namesFolder.empty()) {
      result.detail = QStringLiteral("cannot create a folder in %1: %2")
                          .arg(QDir::tempPath(), QString::fromLocal8Bit(std::strerror(errno)));
      SayNamesFileError(hooks);
      result.outcome = TRunOutcome::NamesFileFailed;
      return result;
    }
    cleanup.privateNames_ = true;
  }
  // The folder is recorded before writing, so even a partly written names file is removed on any
  // exit.
  cleanup.namesFolder_ = namesFolder;
  switch (WriteNamesFile(FromPath(namesFolder), settings.projectPath, settings.userName, written)) {
    case NamesFileResult::Ok:
      break;
    case NamesFileResult::WriteFailed:
      result.detail = QStringLiteral("writing %1 failed part-way").arg(FromPath(namesFolder / kNamesFile));
      SayNamesFileError(hooks);
      // A part-way write is reported but not treated as a failure; the outcome is still set by the
      // call below.
      break;  // the run goes on with what was written
    case NamesFileResult::CreateFailed:
      result.detail = QStringLiteral("%1 cannot be created").arg(FromPath(namesFolder / kNamesFile));
      SayNamesFileError(hooks);
      result.outcome = TRunOutcome::NamesFileFailed;
      return result;
    case NamesFileResult::UnsupportedPath:
      result.detail = QStringLiteral("the project path holds a line break");
      SayNamesFileError(hooks);
      result.outcome = TRunOutcome::NamesFileFailed;
      return result;
  }

  // Loading the engine.
  TDynamicLibrary engine;
  // Messages from the library loader reach the caller's message hook as Plain messages.
  engine.SetOnMessage([&](const std::string& m) { Say(hooks, TRunMessageKind::Plain, QString::fromStdString(m)); });
  using Entry = int32_t (*)(int32_t, int32_t);
  Entry entry = nullptr;
  const std::string libraryPath =
      QFile::encodeName(QDir(settings.engineFolder).filePath(QString::fromLatin1(kEngineLibraryFile))).toStdString();
  try {
    engine.OpenFile(libraryPath);
    entry = reinterpret_cast<Entry>(engine.FindProcedure("IVORNEX"));
  } catch (const EDLLError& e) {
    result.detail = QString::fromStdString(engine.LastErrorText().empty() ? std::string(e.what())
                                                                          : engine.LastErrorText());
    engine.Close();
    Say(hooks, TRunMessageKind::Information, QStringLiteral("Attempt to initialize DLL failed"));
    result.outcome = TRunOutcome::LoadFailed;
    return result;
  }
  // A missing entry point shows no message; only detail and the NoEntry outcome tell the caller.
  if (!entry) {
    result.detail = QString::fromStdString(engine.LastErrorText());
    engine.Close();
    result.outcome = TRunOutcome::NoEntry;
    return result;
  }

  // The call: the engine opens names.dat in the current directory.
  fs::current_path(namesFolder, ec);
  // busy is raised just before the call and lowered right after it, once stderr has been restored.
  if (hooks.busy) hooks.busy(true);
  {
    StderrCapture capture(settings.captureEngineConsole);
    // The return value is stored unread as status.
    result.status = entry(4, 5);
    result.console = capture.Finish();
  }
  if (hooks.busy) hooks.busy(false);
  // Called means only that the entry point returned; status tells the caller more.
  result.outcome = TRunOutcome::Called;
  engine.Close();

  // The library is already closed, so nothing can still write the files being moved.
  if (settings.atomicResults) {
    Publish(ToPath(written.report), ToPath(targets.report), false);
    Publish(ToPath(written.plot), ToPath(targets.plot), false);
    // The notes file keeps its content when the run had nothing to note.
    Publish(ToPath(written.notes), ToPath(targets.notes), true);
  }
  return result;
}

}  // namespace vx::app
