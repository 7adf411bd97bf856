// The shared run sequence: names file placement, results written atomically, the loader's
// messages, and what every way out restores.
#include "app/RunSequence.h"

#include "app/NamesFileWriter.h"
#include "entry/Misc.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <filesystem>
#include <utility>
#include <vector>

using namespace vx::app;
namespace fs = std::filesystem;

namespace {

struct Recorded {
  std::vector<std::pair<TRunMessageKind, QString>> messages;
  std::vector<bool> busy;
  TRunHooks Hooks() {
    return {[this](TRunMessageKind k, const QString& m) { messages.emplace_back(k, m); },
            [this](bool b) { busy.push_back(b); }};
  }
};

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Restores the current directory a test changes.
struct CurrentDirectory {
  fs::path saved = fs::current_path();
  ~CurrentDirectory() { fs::current_path(saved); }
};

// Names in `dir` that start with a dot (private result folders).
QStringList HiddenEntries(const QString& dir) {
  return QDir(dir).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\."));
}

class RunSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    project = dir.filePath("pile.vx4d");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VX_SOURCE_DIR "/examples/clay-driven-english.vx4d"), project));
    settings.projectPath = project;
    settings.engineFolder = QStringLiteral(VX_BIN_DIR);
    settings.userName = QStringLiteral("tester");
  }
  // A folder holding the given fixture library under the engine's file name.
  QString FixtureEngine(const char* fixture) {
    const QString folder = dir.filePath("engine");
    QDir().mkpath(folder);
    QFile::remove(folder + "/" + kEngineLibraryFile);
    EXPECT_TRUE(QFile::link(QStringLiteral(VX_FIXTURE_DIR "/lib") + fixture + ".so", folder + "/" + kEngineLibraryFile));
    return folder;
  }

  CurrentDirectory cwd;
  QTemporaryDir dir;
  QString project;
  TRunSettings settings;
  Recorded rec;
};

TEST_F(RunSequence, ProgramDefaultsRunInTheProjectFolder) {
  WriteAll(dir.filePath("Names.DAT"), "mine\n");
  vx::entry::DecimalSeparatorScope comma(',');
  const TRunResult r = RunEngine(settings, rec.Hooks());
  EXPECT_EQ(r.outcome, TRunOutcome::Called);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_EQ(rec.busy, (std::vector<bool>{true, false}));
  EXPECT_GT(ReadAll(dir.filePath("pile.vx4o")).size(), 1000);
  EXPECT_GT(ReadAll(dir.filePath("pile.vx4p")).size(), 100);
  EXPECT_TRUE(QFile::exists(dir.filePath("pile.vx4r")));
  // The program's rule: names.dat, whatever its case, is gone; the project folder stays current.
  EXPECT_FALSE(QFile::exists(dir.filePath("Names.DAT")));
  EXPECT_FALSE(QFile::exists(dir.filePath("names.dat")));
  EXPECT_EQ(fs::current_path(), fs::path(dir.path().toStdString()));
  EXPECT_EQ(vx::entry::LocaleInfo::decimalSeparator(), ',');
  EXPECT_EQ(r.plotFile, dir.filePath("pile.vx4p"));
}

TEST_F(RunSequence, PrivateNamesAndAtomicResultsTouchNothingElse) {
  WriteAll(dir.filePath("Names.DAT"), "mine\n");
  WriteAll(dir.filePath("pile.vx4r"), "my notes\n");
  settings.namesPlace = TRunSettings::TNamesPlace::PrivateTemp;
  settings.atomicResults = true;
  settings.setCurrentDirectory = false;
  const fs::path before = fs::current_path();
  const TRunResult r = RunEngine(settings, rec.Hooks());
  EXPECT_EQ(r.outcome, TRunOutcome::Called);
  EXPECT_EQ(r.status, 0);
  const QByteArray report = ReadAll(dir.filePath("pile.vx4o"));
  EXPECT_GT(report.size(), 1000);
  // The report names the files by their own names, not the private folder's.
  EXPECT_TRUE(report.contains("Name of plot output file    : pile.vx4p\r\n"));
  EXPECT_TRUE(report.contains("Path to file locations      : " + dir.path().toUtf8() + "/\r\n"));
  EXPECT_GT(ReadAll(dir.filePath("pile.vx4p")).size(), 100);
  EXPECT_EQ(ReadAll(dir.filePath("Names.DAT")), QByteArray("mine\n"));
  EXPECT_EQ(ReadAll(dir.filePath("pile.vx4r")), QByteArray("my notes\n"));  // nothing to note
  EXPECT_FALSE(QFile::exists(dir.filePath("names.dat")));
  EXPECT_TRUE(HiddenEntries(dir.path()).isEmpty()) << HiddenEntries(dir.path()).join(' ').toStdString();
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(RunSequence, AKilledRunLeavesThePreviousResults) {
  WriteAll(dir.filePath("pile.vx4o"), "previous report\r\n");
  WriteAll(dir.filePath("pile.vx4p"), "previous plot\r\n");
  settings.engineFolder = FixtureEngine("vxfix_killed");
  settings.namesPlace = TRunSettings::TNamesPlace::PrivateTemp;
  settings.atomicResults = true;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RunEngine(settings, {});
    _exit(0);
  }
  int raw = 0;
  ASSERT_EQ(waitpid(child, &raw, 0), child);
  ASSERT_TRUE(WIFSIGNALED(raw));
  EXPECT_EQ(ReadAll(dir.filePath("pile.vx4o")), QByteArray("previous report\r\n"));
  EXPECT_EQ(ReadAll(dir.filePath("pile.vx4p")), QByteArray("previous plot\r\n"));
  EXPECT_FALSE(QFile::exists(dir.filePath("names.dat")));
  // The fragments sit in the dead run's private folder, and its names file in a private folder
  // of the temporary folder; the next run clears both away.
  EXPECT_EQ(HiddenEntries(dir.path()).size(), 1);
  const QString deadNames = QStringLiteral("vornex-names-%1-*").arg(child);
  EXPECT_EQ(QDir(QDir::tempPath()).entryList({deadNames}, QDir::Dirs).size(), 1);
  settings.engineFolder = QStringLiteral(VX_BIN_DIR);
  EXPECT_EQ(RunEngine(settings, {}).status, 0);
  EXPECT_TRUE(HiddenEntries(dir.path()).isEmpty());
  EXPECT_TRUE(QDir(QDir::tempPath()).entryList({deadNames}, QDir::Dirs).isEmpty());
  EXPECT_GT(ReadAll(dir.filePath("pile.vx4o")).size(), 1000);

  // Without atomic results the same crash truncates the previous files (the program's way).
  WriteAll(dir.filePath("pile.vx4o"), "previous report\r\n");
  settings.engineFolder = FixtureEngine("vxfix_killed");
  settings.atomicResults = false;
  const pid_t second = fork();
  ASSERT_GE(second, 0);
  if (second == 0) {
    RunEngine(settings, {});
    _exit(0);
  }
  ASSERT_EQ(waitpid(second, &raw, 0), second);
  EXPECT_EQ(ReadAll(dir.filePath("pile.vx4o")), QByteArray("fragment\r\n"));
}

TEST_F(RunSequence, MissingLibraryGivesTheProgramsMessagesAndRestoresEverything) {
  settings.engineFolder = dir.filePath("nowhere");
  vx::entry::DecimalSeparatorScope comma(',');
  const TRunResult r = RunEngine(settings, rec.Hooks());
  EXPECT_EQ(r.outcome, TRunOutcome::LoadFailed);
  ASSERT_EQ(rec.messages.size(), 2u);
  EXPECT_EQ(rec.messages[0].first, TRunMessageKind::Plain);
  EXPECT_EQ(rec.messages[0].second, QStringLiteral("Error Loading Library, error code = 126"));
  EXPECT_EQ(rec.messages[1].first, TRunMessageKind::Information);
  EXPECT_EQ(rec.messages[1].second, QStringLiteral("Attempt to initialize DLL failed"));
  EXPECT_TRUE(rec.busy.empty());
  EXPECT_FALSE(QFile::exists(dir.filePath("names.dat")));
  EXPECT_FALSE(QFile::exists(dir.filePath("pile.vx4o")));
  EXPECT_EQ(vx::entry::LocaleInfo::decimalSeparator(), ',');

  // A library without the entry: the loader's message only, nothing called.
  rec.messages.clear();
  settings.engineFolder = FixtureEngine("vxfix_nosym");
  const TRunResult n = RunEngine(settings, rec.Hooks());
  EXPECT_EQ(n.outcome, TRunOutcome::NoEntry);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].second, QStringLiteral("Error Getting Function, error code = 127"));
  EXPECT_FALSE(QFile::exists(dir.filePath("names.dat")));
}

TEST_F(RunSequence, NamesFileThatCannotBeCreated) {
  // A folder in the way of names.dat.
  QDir().mkpath(dir.filePath("names.dat/inside"));
  const TRunResult r = RunEngine(settings, rec.Hooks());
  EXPECT_EQ(r.outcome, TRunOutcome::NamesFileFailed);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].second, QStringLiteral("An error occured while writing file names"));
}

TEST_F(RunSequence, CapturedConsoleHoldsTheEnginesBanner) {
  settings.captureEngineConsole = true;
  settings.namesPlace = TRunSettings::TNamesPlace::PrivateTemp;
  const TRunResult r = RunEngine(settings, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("COMPUTATION IS PROCEEDING"), std::string::npos) << r.console;
}

}  // namespace

namespace {

// A second run asked for while the engine is being called (the engine's state is static):
// refused with its message, and the first run completes normally.
TEST_F(RunSequence, SecondRunDuringACallIsRefused) {
  Recorded inner;
  TRunResult second;
  bool asked = false;
  TRunHooks hooks = rec.Hooks();
  hooks.busy = [&](bool busy) {
    if (busy && !asked) {
      asked = true;
      second = RunEngine(settings, inner.Hooks());
    }
  };
  const TRunResult first = RunEngine(settings, hooks);
  ASSERT_TRUE(asked);
  EXPECT_EQ(second.outcome, TRunOutcome::AlreadyRunning);
  ASSERT_EQ(inner.messages.size(), 1u);
  EXPECT_EQ(inner.messages[0].first, TRunMessageKind::Information);
  EXPECT_EQ(inner.messages[0].second, QStringLiteral("Attempt to reinitialize DLL"));
  EXPECT_EQ(first.outcome, TRunOutcome::Called);
  EXPECT_EQ(first.status, 0);
  // Once the first run has ended, a new one is accepted again.
  EXPECT_EQ(RunEngine(settings, rec.Hooks()).outcome, TRunOutcome::Called);
}

}  // namespace
