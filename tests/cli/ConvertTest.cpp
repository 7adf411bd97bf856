// `vornex convert` end to end, and projects saved by the program run through `vornex run`.
#include "project/DataUnit.h"
#include "project/HeadlessHost.h"
#include "tests/cli/CliTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace vx::project {
namespace {

using clitest::Q;
using clitest::ReadBytes;
using clitest::Vornex;
using RunResult = clitest::CliResult;

// Wraps the test-data path in single quotes without escaping, unlike Q, so the names passed here
// must not contain a single quote.
std::string Fixture(const char* name) { return std::string("'" VX_TEST_DATA "/project/") + name + "'"; }

// Each test works in its own temporary directory, which is removed with the fixture, so outputs
// never meet across tests.
class ConvertTest : public ::testing::Test {
 protected:
  // Stops the test early if the temporary directory could not be created.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir;
};

TEST_F(ConvertTest, OlderFormatsBecomeTheCurrentFormat) {
  // The .vx3d extension selects the older format. Besides the .vx4d, a .gwi file with the same
  // base name is written.
  RunResult r = Vornex("convert " + Fixture("layered.vx3d") + " " + Q(Path("layered.vx4d")));
  ASSERT_EQ(r.status, 0) << r.output;
  const QByteArray converted = ReadBytes(Path("layered.vx4d"));
  // Pins the first lines byte for byte, including the CRLF line ends the writer produces.
  EXPECT_TRUE(converted.startsWith("Old layered project\r\n40 1 1\r\n1 1 \r\n2\r\n")) << converted.toStdString();
  EXPECT_TRUE(converted.endsWith(" 1\r\n0.9 1.1\r\n")) << converted.toStdString();
  EXPECT_TRUE(QFileInfo::exists(Path("layered.gwi")));
  // The engine reads the converted file.
  r = Vornex("run " + Q(Path("layered.vx4d")));
  EXPECT_EQ(r.status, 0) << r.output;

  // Converting the current format again changes nothing.
  r = Vornex("convert " + Q(Path("layered.vx4d")) + " " + Q(Path("again.vx4d")));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadBytes(Path("again.vx4d")), converted);

  // The format can be given for a file whose extension does not tell it.
  ASSERT_TRUE(QFile::copy(QStringLiteral(VX_TEST_DATA "/project/usercurves.vxd"), Path("old.txt")));
  // --format 3 supplies the format that a .txt name cannot reveal.
  r = Vornex("convert --format 3 " + Q(Path("old.txt")) + " " + Q(Path("user.vx4d")));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(ReadBytes(Path("user.vx4d")).startsWith("Old user curves\r\n20 0 2\r\n2 2 \r\n"));
}

// Usage and input errors exit with status 2, and the cases that check it leave no output file.
TEST_F(ConvertTest, ErrorsGiveAMessageAndANonZeroStatus) {
  {
    SCOPED_TRACE("unknown extension");
    // The extension tells no format, and the message points to --format.
    const RunResult r = Vornex("convert " + Q(Path("x.txt")) + " " + Q(Path("out.vx4d")));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--format"), std::string::npos) << r.output;
  }
  {
    SCOPED_TRACE("bad format value");
    const RunResult r = Vornex("convert --format 4 " + Fixture("layered.vx3d") + " " + Q(Path("out.vx4d")));
    EXPECT_EQ(r.status, 2);
  }
  {
    SCOPED_TRACE("missing argument");
    EXPECT_EQ(Vornex("convert " + Fixture("layered.vx3d")).status, 2);
  }
  {
    SCOPED_TRACE("missing input");
    const RunResult r = Vornex("convert " + Q(Path("missing.vx4d")) + " " + Q(Path("out.vx4d")));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("does not exist"), std::string::npos) << r.output;
    EXPECT_FALSE(QFileInfo::exists(Path("out.vx4d")));
  }
  {
    SCOPED_TRACE("malformed input");
    QFile bad(Path("bad.vx4d"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("Bad\r\n50 x 1\r\n");
    bad.close();
    const RunResult r = Vornex("convert " + Q(Path("bad.vx4d")) + " " + Q(Path("out.vx4d")));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("Error on Line 2 Item 2"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("An integer was expected but not found."), std::string::npos) << r.output;
    EXPECT_FALSE(QFileInfo::exists(Path("out.vx4d")));
  }
  {
    SCOPED_TRACE("the read grammar follows the format, not the extension");
    // The .vx3d file read under format 1's grammar fails, which shows the extension is ignored
    // once --format is given.
    const RunResult r = Vornex("convert --format 1 " + Fixture("layered.vx3d") + " " + Q(Path("out.vx4d")));
    EXPECT_EQ(r.status, 2) << r.output;
  }
}

// The output may not be the input, may not carry an older format's extension, and replaces an
// existing project only with --force.
TEST_F(ConvertTest, RefusedOutputsLeaveEveryFileAsItWas) {
  // Copies are kept so that, after the refused runs, their bytes can be compared with the
  // originals.
  ASSERT_TRUE(QFile::copy(QStringLiteral(VX_TEST_DATA "/project/layered.vx3d"), Path("same.vx3d")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VX_SOURCE_DIR "/examples/clay-driven-english.vx4d"), Path("other.vx4d")));
  const QByteArray same = ReadBytes(Path("same.vx3d"));
  const QByteArray other = ReadBytes(Path("other.vx4d"));
  // The first case names the same file yet expects the older-extension message, so that check
  // comes before the same-file check. The second reaches the same-file check through "./", so
  // plain string comparison of paths would not be enough.
  struct Case {
    const char* what;
    std::string args;
    const char* message;
  } cases[] = {
      {"output is the input", Q(Path("same.vx3d")) + " " + Q(Path("same.vx3d")), "extension of an older format"},
      {"output is the input by another path", Q(Path("other.vx4d")) + " " + Q(Path("./other.vx4d")),
       "the output is the input"},
      {"older extension", Q(Path("same.vx3d")) + " " + Q(Path("new.vxd")), "extension of an older format"},
      {"existing project", Q(Path("same.vx3d")) + " " + Q(Path("other.vx4d")), "give --force"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult r = Vornex("convert " + c.args);
    // Every refusal exits with 11, apart from the usage status 2.
    EXPECT_EQ(r.status, 11) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  EXPECT_EQ(ReadBytes(Path("same.vx3d")), same);
  EXPECT_EQ(ReadBytes(Path("other.vx4d")), other);
  EXPECT_FALSE(QFileInfo::exists(Path("new.vxd")));
  // Only with --force is the existing project replaced, so its bytes change.
  const RunResult forced = Vornex("convert " + Q(Path("same.vx3d")) + " " + Q(Path("other.vx4d")) + " --force");
  EXPECT_EQ(forced.status, 0) << forced.output;
  EXPECT_NE(ReadBytes(Path("other.vx4d")), other);
}

// A two-layer English project: clay over sand, the pile tip in the sand.
void MakeLayeredProject(TProgramData& d, TProjectTables& t) {
  d.Title = QStringLiteral("Clay over sand, driven pipe pile");
  d.NINC = 40;
  d.PLength = 480;
  d.OD = 24;
  d.HeadCoord = 0;
  d.Tiparea = 452.39L;
  // Row 0 is the clay layer and row 1 the sand layer, with depths 240 and 720 in column 1. Each
  // row holds a nested table in column 2.
  auto& layers = *t.Table("D2");
  layers.SetRowCount(2);
  layers.SetIntValue(0, 0, 1);
  layers.SetFloatValue(1, 0, 240);
  layers.SetIntValue(0, 1, 2);
  layers.SetFloatValue(1, 1, 720);
  // Both nested tables get two rows whose values grow with r; for example, clay column 1 is 7 for
  // r = 0 and 14 for r = 1.
  for (int r = 0; r < 2; ++r) {
    auto& clay = *layers.GetNestedTable(2, 0);
    clay.SetFloatValue(0, r, 0.0694L);
    clay.SetFloatValue(1, r, 7 + 7 * r);
    clay.SetFloatValue(2, r, 0.01L);
    clay.SetFloatValue(7, r, 5 + 5 * r);
    clay.SetFloatValue(8, r, 60 + 60 * r);
    auto& sand = *layers.GetNestedTable(2, 1);
    sand.SetFloatValue(0, r, 0.0694L);
    sand.SetFloatValue(3, r, 32);
    sand.SetFloatValue(4, r, 20);
    sand.SetFloatValue(7, r, 8 + 4 * r);
    sand.SetFloatValue(8, r, 300 + 100 * r);
  }
  // Same second-column value at depth 0 and at the pile length 480.
  auto& ae = *t.Table("TblAE2");
  ae.SetFloatValue(0, 0, 0);
  ae.SetFloatValue(1, 0, 2.5E9L);
  ae.SetFloatValue(0, 1, 480);
  ae.SetFloatValue(1, 1, 2.5E9L);
}

// Builds three projects through the headless host, saves them, then runs each with the built
// binary.
TEST_F(ConvertTest, SavedProjectsRunThroughTheEngine) {
  {
    // Each host lives in its own block, so its tables are gone before the next project is built.
    THeadlessProjectHost host;
    TProgramData fresh(host);
    fresh.FileName = Path("new.vx4d");
    // Saved with nothing filled in, so the engine sees only default values.
    fresh.Save();
  }
  {
    THeadlessProjectHost host;
    TProgramData layered(host);
    MakeLayeredProject(layered, host.Tables());
    layered.FileName = Path("layered.vx4d");
    layered.Save();
  }
  {
    // Every optional block: user t-z curves over the layers, tip movements, down-drag and
    // both factor sets.
    THeadlessProjectHost host;
    TProgramData full(host);
    MakeLayeredProject(full, host.Tables());
    TProjectTables& t = host.Tables();
    full.UserTz = true;
    auto& depths = *t.Table("TblTZDepth2");
    for (int i = 0; i < 2; ++i) {
      // Two t-z depths, 0 and 480. The second curve doubles the first's t values through the
      // factor 1 + i, and z runs 0, 0.1, 0.3, 2 in both.
      depths.SetFloatValue(0, i, 480.0L * i);
      auto& curve = *depths.GetNestedTable(1, i);
      curve.SetRowCount(4);
      const long double z[4] = {0, 0.1L, 0.3L, 2};
      const long double tz[4] = {0, 4, 7, 7};
      for (int j = 0; j < 4; ++j) {
        curve.SetFloatValue(0, j, tz[j] * (1 + i));
        curve.SetFloatValue(1, j, z[j]);
      }
    }
    // Load method 1, the one that enables tip movements in the menu rules; TblTipMove gets two
    // rows.
    full.Nloadmethod = 1;
    auto& tip = *t.Table("TblTipMove");
    tip.SetFloatValue(0, 0, 0.05L);
    tip.SetFloatValue(0, 1, 0.5L);
    // Down-drag 1 together with a two-row settlement table: 0.5 in row 0, column 1, and 240 in row
    // 1, column 0.
    full.downdrag = 1;
    auto& settlement = *t.Table("TblSettlement2");
    settlement.SetFloatValue(1, 0, 0.5L);
    settlement.SetFloatValue(0, 1, 240);
    full.ModTZ = 1;
    auto& factors = *t.Table("TblTZFactors2");
    factors.SetFloatValue(0, 1, 480);
    full.ModQw = 1;
    full.QFactor = 0.9L;
    full.FileName = Path("full.vx4d");
    full.Save();
  }
  // The untouched new project is read without complaint, but a pile of zero length and stiffness has no
  // finite response: the engine refuses it with the bad-input status and says why.
  const RunResult fresh = Vornex("run " + Q(Path("new.vx4d")));
  EXPECT_EQ(fresh.status, 20) << fresh.output;
  EXPECT_NE(fresh.output.find("the value 0 must be greater than zero"), std::string::npos) << fresh.output;
  // The filled projects, unlike the empty one, must run to status 0.
  for (const char* name : {"layered.vx4d", "full.vx4d"}) {
    SCOPED_TRACE(name);
    const RunResult r = Vornex("run " + Q(Path(name)));
    EXPECT_EQ(r.status, 0) << r.output;
  }
  // The run's outputs sit beside the input under the same base name, with new extensions.
  EXPECT_TRUE(QFileInfo::exists(Path("layered.vx4o")));
  EXPECT_TRUE(QFileInfo::exists(Path("layered.vx4p")));
}

}  // namespace
}  // namespace vx::project
