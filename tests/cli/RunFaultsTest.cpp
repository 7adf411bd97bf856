// `vornex run` as scripts use it: runs side by side in one folder, runs that are killed, input
// that would give a silent wrong answer, messages that say what is wrong, one table of exit
// statuses, several projects at a time and results for other programs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "tests/cli/CliTestSupport.h"

namespace {

using vx::clitest::CliResult;
using vx::clitest::Q;
using vx::clitest::ReadBytes;
using vx::clitest::Shell;
using vx::clitest::Vornex;

const QString kExamples = QStringLiteral(VX_SOURCE_DIR "/examples/");

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// An example with one record replaced.
QByteArray Edited(const char* example, const QByteArray& from, const QByteArray& to) {
  QByteArray text = ReadBytes(kExamples + example);
  EXPECT_TRUE(text.contains(from)) << from.toStdString();
  return text.replace(from, to);
}

// Only stdout: the CLI helper joins both streams.
CliResult StdoutOf(const std::string& args) { return Shell("'" VX_BIN_DIR "/vornex' " + args + " 2>/dev/null"); }

class VornexScripts : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString Path(const QString& name) const { return dir.filePath(name); }
  QString Copy(const char* example, const QString& name) {
    EXPECT_TRUE(QFile::copy(kExamples + example, Path(name)));
    return Path(name);
  }
  QStringList Hidden() const {
    return QDir(dir.path()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).filter(
        QRegularExpression(QStringLiteral("^\\.")));
  }
  QTemporaryDir dir;
};

// Fault 1: every run wrote and removed the same names.dat, so parallel runs in one folder failed
// now and then, and a user's own Names.DAT was deleted.
TEST_F(VornexScripts, ParallelRunsInOneFolderWorkSideBySide) {
  const QStringList examples = QDir(kExamples).entryList({QStringLiteral("*.vx4d")}, QDir::Files);
  ASSERT_GE(examples.size(), 6);
  for (int copy = 0; copy < 2; ++copy)
    for (const QString& e : examples) ASSERT_TRUE(QFile::copy(kExamples + e, Path(QString::number(copy) + e)));
  WriteBytes(Path("Names.DAT"), "my own file\n");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const CliResult r = Shell("cd " + Q(dir.path()) + " && ls *.vx4d | xargs -P 6 -I{} '" VX_BIN_DIR
                              "/vornex' run {} >/dev/null 2>errors.txt; echo \"xargs=$?\"; cat errors.txt");
    EXPECT_NE(r.output.find("xargs=0"), std::string::npos) << r.output;
  }
  for (const QString& e : QDir(dir.path()).entryList({QStringLiteral("*.vx4d")}, QDir::Files)) {
    const QString report = Path(QFileInfo(e).completeBaseName() + ".vx4o");
    EXPECT_TRUE(ReadBytes(report).contains("Date:")) << report.toStdString();
  }
  EXPECT_EQ(ReadBytes(Path("Names.DAT")), QByteArray("my own file\n"));
  EXPECT_FALSE(QFileInfo::exists(Path("names.dat")));
  EXPECT_TRUE(Hidden().isEmpty()) << Hidden().join(' ').toStdString();
}

// Fault 2: a killed run left fragments in place of the previous report and plot data file.
TEST_F(VornexScripts, AKilledRunKeepsThePreviousResults) {
  const QString project = Copy("clay-driven-english.vx4d", QStringLiteral("p.vx4d"));
  ASSERT_EQ(Vornex("run " + Q(project)).status, 0);
  const QByteArray report = ReadBytes(Path("p.vx4o"));
  const QByteArray plot = ReadBytes(Path("p.vx4p"));
  ASSERT_GT(report.size(), 1000);

  // A copy of vornex beside an engine that dies in the middle of its run.
  ASSERT_TRUE(QDir().mkpath(Path("bin")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VX_BIN_DIR "/vornex"), Path("bin/vornex")));
  ASSERT_TRUE(QFile::setPermissions(Path("bin/vornex"), QFileDevice::ExeOwner | QFileDevice::ReadOwner));
  ASSERT_TRUE(QFile::link(QStringLiteral(VX_BIN_DIR "/../tests/fixtures/libvxfix_killed.so"),
                          Path("bin/libVORNEX2021_DLL.so")));
  const CliResult killed = Shell(Q(Path("bin/vornex")) + " run " + Q(project) + "; echo \"status=$?\"");
  EXPECT_NE(killed.output.find("status=137"), std::string::npos) << killed.output;  // SIGKILL
  EXPECT_EQ(ReadBytes(Path("p.vx4o")), report);
  EXPECT_EQ(ReadBytes(Path("p.vx4p")), plot);
  EXPECT_FALSE(QFileInfo::exists(Path("names.dat")));

  // The next run clears the dead run's private folder away.
  ASSERT_EQ(Vornex("run " + Q(project)).status, 0);
  EXPECT_TRUE(Hidden().isEmpty()) << Hidden().join(' ').toStdString();
}

// Fault 3: a decimal comma or an impossible value gave a silent wrong answer with status 0.
TEST_F(VornexScripts, ImpossibleInputIsRefusedWithTheRecordNamed) {
  const QByteArray pile = "0.0001 720 0 24 452.39";
  struct Case {
    const char* what;
    QByteArray from, to;
    int status;
    const char* message;
  } cases[] = {
      {"decimal comma", pile, "0.0001 720 0 24,5 452.39", 9, "Error on Line 17 Item 4"},
      {"negative tip area", pile, "0.0001 720 0 24 -452.39", 20,
       "record 17, pile record (tip area): the value -452.39 may not be negative"},
      {"negative unit side resistance", "0.0361 5 0.0  0.02 0 0.0  0.0  4.5 0", "0.0361 5 0.0  0.02 0 0.0  0.0  -4.5 0",
       20, "layer data (maximum unit side resistance): the value -4.5 may not be negative"},
      {"tolerance zero (the dialog's limit)", pile, "0 720 0 24 452.39", 9, "Tolerance"},
      {"increments above the dialog's limit", "24 0 1\r\n", "501 0 1\r\n", 9, "Number of Increments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Path("bad.vx4d"), Edited("clay-driven-english.vx4d", c.from, c.to));
    QFile::remove(Path("bad.vx4o"));
    const CliResult r = Vornex("run " + Q(Path("bad.vx4d")));
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Computations are completed."), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Load-settlement results"), std::string::npos) << r.output;
    if (c.status == 9) {
      EXPECT_FALSE(QFileInfo::exists(Path("bad.vx4o")));
    }
  }
}

// The data check of the program's Run: tip movements beyond the user Q-w curve.
TEST_F(VornexScripts, TheProgramsDataCheckRefusesTheRun) {
  WriteBytes(Path("user.vx4d"), Edited("user-curves-english.vx4d", "0.0001 400 0 18 254.47\r\n 0\r\n",
                                       "0.0001 400 0 18 254.47\r\n 2\r\n0.5 3\r\n"));
  const CliResult r = Vornex("run " + Q(Path("user.vx4d")));
  EXPECT_EQ(r.status, 9) << r.output;
  EXPECT_NE(r.output.find("Tip Movement entered (3)\nis higher than largest displacement entered for user defined "
                          "Q-w curve (2)\nPlease check tip movements defined (2) ."),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(QFileInfo::exists(Path("user.vx4o")));
}

// Fault 4: the engine's own message reaches the user without its banner; --verbose shows it.
TEST_F(VornexScripts, MessagesSayWhatIsWrong) {
  WriteBytes(Path("neg.vx4d"), Edited("clay-driven-english.vx4d", "0.0001 720 0 24 452.39", "0.0001 720 0 24 -1"));
  CliResult r = Vornex("run " + Q(Path("neg.vx4d")));
  EXPECT_EQ(r.status, 20);
  EXPECT_EQ(r.output.find("COMPUTATION IS PROCEEDING"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("the file ends in"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("vornex run: ERROR: Project data file, record 17"), std::string::npos) << r.output;
  r = Vornex("run --verbose " + Q(Path("neg.vx4d")));
  EXPECT_NE(r.output.find("COMPUTATION IS PROCEEDING"), std::string::npos) << r.output;
}

// Fault 5 and the features: one table of exit statuses, --version.
TEST(VornexStatuses, OneTableInHelpAndReadme) {
  const CliResult help = Vornex("--help");
  ASSERT_EQ(help.status, 0);
  const QByteArray readme = ReadBytes(QStringLiteral(VX_SOURCE_DIR "/README.md"));
  const size_t at = help.output.find("Exit status (every command):\n");
  ASSERT_NE(at, std::string::npos) << help.output;
  const std::string table = help.output.substr(at);
  int rows = 0;
  for (size_t p = table.find('\n') + 1; p < table.size();) {
    const size_t e = table.find('\n', p);
    const std::string line = table.substr(p, e - p);
    p = e + 1;
    QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*([0-9-]+)  (.*)$")).match(QString::fromStdString(line));
    if (!m.hasMatch()) continue;
    ++rows;
    // The README lists the same status with the same words.
    EXPECT_TRUE(readme.contains(("| " + m.captured(1) + " | " + m.captured(2) + " |").toUtf8())) << line;
  }
  EXPECT_EQ(rows, 9);
  for (const char* cmd : {"run", "convert", "export", "plot", "results"}) {
    const CliResult r = Vornex(std::string(cmd) + " --help");
    EXPECT_EQ(r.status, 0) << cmd;
    EXPECT_NE(r.output.find("Exit status (every command):"), std::string::npos) << cmd << r.output;
  }
  const CliResult v = Vornex("--version");
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.output, "vornex 2021.4.5\n");
}

TEST_F(VornexScripts, SeveralProjectsGetOneLineEachAndTheWorstStatus) {
  Copy("clay-driven-english.vx4d", QStringLiteral("a.vx4d"));
  Copy("sand-api-si.vx4d", QStringLiteral("b.vx4d"));
  WriteBytes(Path("c.vx4d"), Edited("clay-driven-english.vx4d", "0.0001 720 0 24 452.39", "0.0001 1000 0 24 452.39"));
  const CliResult r = Vornex("run -j 2 " + Q(Path("a.vx4d")) + " " + Q(Path("b.vx4d")) + " " + Q(Path("c.vx4d")));
  EXPECT_GE(r.status, 4) << r.output;
  EXPECT_LE(r.status, 8) << r.output;
  EXPECT_TRUE(QRegularExpression(QStringLiteral("a\\.vx4d: completed; head load at a head movement of 10 % of the "
                                                "pile diameter \\(2\\.4000 in\\): [0-9.]+ kips \\[status 0\\]\\n"))
                  .match(QString::fromStdString(r.output))
                  .hasMatch())
      << r.output;
  EXPECT_NE(r.output.find("b.vx4d: completed"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("c.vx4d: The soil profile ends above depth"), std::string::npos) << r.output;
  // In the order given.
  EXPECT_LT(r.output.find("a.vx4d:"), r.output.find("b.vx4d:"));
  EXPECT_LT(r.output.find("b.vx4d:"), r.output.find("c.vx4d:"));
  EXPECT_GT(ReadBytes(Path("b.vx4o")).size(), 1000);
}

TEST_F(VornexScripts, CsvAndJsonForOtherPrograms) {
  Copy("sand-drilled-si-loads.vx4d", QStringLiteral("si.vx4d"));
  Copy("clay-driven-english.vx4d", QStringLiteral("en.vx4d"));
  const CliResult json = StdoutOf("run " + Q(Path("si.vx4d")) + " --format json");
  ASSERT_EQ(json.status, 0) << json.output;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json.output), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << json.output;
  const QJsonObject o = doc.object();
  EXPECT_FALSE(o.value("title").toString().isEmpty());
  EXPECT_EQ(o.value("units").toObject().value("system").toString(), QStringLiteral("SI"));
  EXPECT_EQ(o.value("units").toObject().value("length").toString(), QStringLiteral("mm"));
  const QJsonObject table = o.value("load_settlement").toObject();
  EXPECT_EQ(table.value("columns").toArray().first().toString(), QStringLiteral("head_load_kN"));
  EXPECT_GE(table.value("rows").toArray().size(), 5);
  const QJsonObject applied = o.value("applied_loads").toObject();
  EXPECT_EQ(applied.value("columns").toArray().last().toString(), QStringLiteral("converged"));
  ASSERT_GE(applied.value("rows").toArray().size(), 2);
  EXPECT_EQ(applied.value("rows").toArray().first().toArray().first().toDouble(), 400);

  // The same tables from the last run's files, without running.
  const CliResult again = StdoutOf("results " + Q(Path("si.vx4d")) + " --format json");
  ASSERT_EQ(again.status, 0);
  EXPECT_EQ(again.output, json.output);

  const CliResult csv = StdoutOf("run " + Q(Path("en.vx4d")) + " --format csv");
  ASSERT_EQ(csv.status, 0) << csv.output;
  const QStringList lines = QString::fromStdString(csv.output).split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[0], QStringLiteral("project,title,units,table,head_load_kips,head_movement_in,tip_movement_in,"
                                     "tip_load_kips,converged"));
  EXPECT_TRUE(lines[1].contains(QStringLiteral(",English,tip_movement,"))) << lines[1].toStdString();
  EXPECT_EQ(lines[1].count(','), 8 + 1) << lines[1].toStdString();  // the title holds a comma and is quoted
  EXPECT_TRUE(lines[1].contains(QStringLiteral("\"24-in driven pipe pile, 60 ft"))) << lines[1].toStdString();

  // No results yet: status 10 and a clear message.
  Copy("clay-driven-english.vx4d", QStringLiteral("fresh.vx4d"));
  const CliResult none = Vornex("results " + Q(Path("fresh.vx4d")));
  EXPECT_EQ(none.status, 10);
  EXPECT_NE(none.output.find("Run the analysis first"), std::string::npos) << none.output;
}

// The plain table: kips and inches or kN and mm, the sign convention, and the 10 % capacity.
TEST_F(VornexScripts, PlainTableInEngineeringUnits) {
  Copy("clay-driven-english.vx4d", QStringLiteral("en.vx4d"));
  const CliResult r = Vornex("run " + Q(Path("en.vx4d")));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Units: English (forces in kips, movements in inches)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Sign convention: compression and settlement positive, uplift negative."), std::string::npos);
  EXPECT_NE(r.output.find("         (kips)           (in)           (in)         (kips)"), std::string::npos) << r.output;
  // The pile is 24 in wide: 2.4 in of head movement is passed between the last two tip movements.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("10 % of the pile diameter \\(2\\.4000 in\\): 3[0-9][0-9]\\.[0-9]+ kips"))
                  .match(QString::fromStdString(r.output))
                  .hasMatch())
      << r.output;
}

}  // namespace
