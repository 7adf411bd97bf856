#include "engine/NamesFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vx::engine;

namespace {

// Each call starts from a default RunContext, so no result carries over from an earlier test.
RunContext Read(const std::string& text) {
  ListReader in(text);
  RunContext ctx;
  ReadNames(in, ctx);
  return ctx;
}

TEST(NamesFile, ReadsTheTenLinesAsTheProgramWritesThem) {
  const RunContext c = Read(
      "2021.4.5\r\n\r\n\r\nVORNEX\r\n\r\nA. Engineer  \r\n/data/site 1/pile.vx4d\r\n/data/site 1/pile.vx4o\r\n"
      "/data/site 1/pile.vx4p\r\n/data/site 1/pile.vx4r\r\n");
  EXPECT_EQ(c.version, "2021.4.5");
  EXPECT_EQ(c.header[0], "");
  EXPECT_EQ(c.header[1], "");
  EXPECT_EQ(c.header[2], "VORNEX");
  EXPECT_EQ(c.header[3], "");
  EXPECT_EQ(c.preparer, "A. Engineer");
  EXPECT_EQ(c.dataFile, "/data/site 1/pile.vx4d");  // blanks inside names are kept
  EXPECT_EQ(c.reportFile, "/data/site 1/pile.vx4o");
  EXPECT_EQ(c.plotFile, "/data/site 1/pile.vx4p");
  EXPECT_EQ(c.notesFile, "/data/site 1/pile.vx4r");
  EXPECT_FALSE(c.fileErrors);
}

TEST(NamesFile, LineFourIsAFreeFormatWord) {
  // The word ends at a blank, a comma or a slash, unless it is quoted.
  EXPECT_EQ(Read("v\n\n\nsite A\n").header[2], "site");
  EXPECT_EQ(Read("v\n\n\nsite,A\n").header[2], "site");
  EXPECT_EQ(Read("v\n\n\nsite/A\n").header[2], "site");
  EXPECT_EQ(Read("v\n\n\n'site A, north'\n").header[2], "site A, north");
  // An empty line 4 takes its word from line 5 and shifts every later read by one line.
  const RunContext c = Read("v\nh2\nh3\n\nh5\nuser\nd.vx4d\no.vx4o\np.vx4p\nr.vx4r\n");
  EXPECT_EQ(c.header[2], "h5");
  EXPECT_EQ(c.header[3], "user");
  EXPECT_EQ(c.preparer, "d.vx4d");
  EXPECT_EQ(c.dataFile, "o.vx4o");
  EXPECT_EQ(c.reportFile, "p.vx4p");
  EXPECT_EQ(c.plotFile, "r.vx4r");
  EXPECT_EQ(c.notesFile, "");
  EXPECT_FALSE(c.fileErrors);
}

TEST(NamesFile, CutsTextsAndKeepsNamesWhole) {
  const std::string longText(300, 'h');
  const std::string longName = "/" + std::string(300, 'd') + "/p.vx4d";
  // The version is cut to 12 characters ("2021.4.5.ext"), and the header text and the preparer to
  // 256. The 300-character data file name is kept whole.
  const RunContext c = Read("2021.4.5.extra.text\n" + longText + "\n\nX\n\n" + longText + "\n" + longName + "\n");
  EXPECT_EQ(c.version, "2021.4.5.ext");
  EXPECT_EQ(c.header[0].size(), 256u);
  EXPECT_EQ(c.preparer.size(), 256u);
  EXPECT_EQ(c.dataFile, longName);
}

TEST(NamesFile, NineLinesLeaveTheNotesNameBlankWithoutErrors) {
  const RunContext c = Read("2021.4.5\r\n\r\n\r\nVORNEX\r\n\r\nme\r\na.vx4d\r\na.vx4o\r\na.vx4p\r\n");
  EXPECT_EQ(c.plotFile, "a.vx4p");
  EXPECT_EQ(c.notesFile, "");
  EXPECT_FALSE(c.fileErrors);
}

TEST(NamesFile, AFileNameReadErrorSetsFileErrors) {
  // The \x01 byte makes the report name fail to read. fileErrors is set and that name stays empty,
  // but the names on either side are still read.
  const RunContext c = Read(std::string("v\n\n\nX\n\nme\na.vx4d\nbad\x01name.vx4o\na.vx4p\na.vx4r\n"));
  EXPECT_TRUE(c.fileErrors);
  EXPECT_EQ(c.reportFile, "");
  EXPECT_EQ(c.dataFile, "a.vx4d");
  EXPECT_EQ(c.plotFile, "a.vx4p");
}

TEST(NamesFile, ReadsFromDisk) {
  const auto dir = std::filesystem::temp_directory_path() / "vx_namesfile_test";
  std::filesystem::create_directories(dir);
  const auto path = dir / kNamesFileName;
  { std::ofstream(path, std::ios::binary) << "2021.4.5\r\n\r\n\r\nVORNEX\r\n\r\nme\r\nx.vx4d\r\n"; }
  RunContext c;
  EXPECT_TRUE(ReadNamesFile(path.string(), c));
  EXPECT_EQ(c.dataFile, "x.vx4d");
  EXPECT_FALSE(ReadNamesFile((dir / "missing.dat").string(), c));
  std::filesystem::remove_all(dir);
}

TEST(NamesFile, SplitPath) {
  struct Case {
    const char* path;
    const char* folder;
    const char* base;
    const char* ext;
  } cases[] = {
      {"/home/eng/data.old/pile.vx4d", "/home/eng/data.old/", "pile", ".vx4d"},
      {"/home/eng/data.old/pile", "/home/eng/data.old/", "pile", ""},
      {"pile.a.vx4o", "", "pile.a", ".vx4o"},
      {"/pile.", "/", "pile", "."},
      {"/dir/", "/dir/", "", ""},
      {"", "", "", ""},
  };
  // The folder keeps its trailing slash. The extension runs from the last dot and includes it, and
  // a dot inside a folder name does not count. None of these paths has a drive.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const PathParts p = SplitPath(c.path);
    EXPECT_EQ(p.drive, "");
    EXPECT_EQ(p.folder, c.folder);
    EXPECT_EQ(p.base, c.base);
    EXPECT_EQ(p.ext, c.ext);
  }
}

}  // namespace
