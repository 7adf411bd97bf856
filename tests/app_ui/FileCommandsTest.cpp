// The widget-free rules of the file commands: title, recent files, format versions, Save As
// names, the command-line file and the per-user settings.
#include "app/FileCommands.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

// Readable failure output for QString values.
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vx::app {
namespace {

// DisplayFileName is judged only on the file part of the path. The dot in a folder such as
// "my.jobs" does not count. The first character is upper-cased only when it is an ASCII letter and
// the name is longer than one character.
TEST(FileCommands, DisplayFileNameAndTitle) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"NewVORNEX.vx4d", "NewVORNEX"},
      {"/home/u/jobs/pier.v2.vx4d", "Pier"},    // cut at the first "."
      {"/home/u/jobs/pier.VX4D", "Pier"},       // extension compared in upper case
      {"/home/u/jobs/pier.vx3d", "Pier.vx3d"},  // other extensions stay
      {"/home/u/my.jobs/a.vx4d", "a"},          // one character: not upper-cased
      {"/home/u/jobs/Zeta.vx4d", "Zeta"},
      {"/home/u/jobs/1abc.vx4d", "1abc"},
      {"/home/u/jobs/éa.vx4d", "éa"},  // only ASCII letters are upper-cased
  };
  // The input path goes into each failure message, so a failing row of the table can be told from
  // the others.
  for (const Case& c : cases) EXPECT_EQ(DisplayFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  // SaveAsTitle uses the displayed name as well, so an older extension stays visible in it ("Save
  // Pier.vxd As").
  EXPECT_EQ(WindowTitle("NewVORNEX.vx4d"), "VORNEX 2021.4.5 - NewVORNEX");
  EXPECT_EQ(SaveAsTitle("/a/b/pier.vxd"), "Save Pier.vxd As");
}

// UpdatePrevFile keeps the recent files most recent first in kRecentFiles slots and returns
// whether the list changed.
TEST(FileCommands, UpdatePrevFileMovesAndDrops) {
  TPrevFiles prev;
  // Every slot gets a distinct name, f0 upward, so any move or drop shows as a shifted index.
  for (int i = 0; i < kRecentFiles; ++i) prev[i] = QStringLiteral("/p/f%1.vx4d").arg(i);
  TPrevFiles same = prev;
  EXPECT_FALSE(UpdatePrevFile(same, "/p/f0.vx4d"));  // already at the head: untouched
  EXPECT_EQ(same, prev);

  // Bringing slot 5 to the head shifts slots 0..4 down into 1..5. Slots after 5 keep their entries
  // and nothing is dropped.
  TPrevFiles moved = prev;
  EXPECT_TRUE(UpdatePrevFile(moved, "/p/f5.vx4d"));
  EXPECT_EQ(moved[0], "/p/f5.vx4d");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(moved[i], prev[i - 1]) << i;
  for (int i = 6; i < kRecentFiles; ++i) EXPECT_EQ(moved[i], prev[i]) << i;

  TPrevFiles full = prev;
  EXPECT_TRUE(UpdatePrevFile(full, "/p/new.vx4d"));  // an eleventh file drops slot 9
  EXPECT_EQ(full[0], "/p/new.vx4d");
  // Each entry moved down one slot, so slot 9 now holds the old slot 8, and the old last entry f9
  // is no longer anywhere in the list.
  EXPECT_EQ(full[9], "/p/f8.vx4d");
  EXPECT_FALSE(full.end() != std::find(full.begin(), full.end(), QString("/p/f9.vx4d")));

  // Starting from empty slots, the three calls fill slots 0..2. "/A.vx4d" differs from "/a.vx4d"
  // only in case, yet it is added as a new entry rather than moved.
  TPrevFiles few;
  UpdatePrevFile(few, "/a.vx4d");
  UpdatePrevFile(few, "/b.vx4d");
  UpdatePrevFile(few, "/A.vx4d");  // comparisons are exact
  EXPECT_EQ(NumberPrevFile(few), 3);
  EXPECT_EQ(few[0], "/A.vx4d");
}

// The caption numbers the item from its zero-based slot (0 gives "1"). It shows the path relative
// to the current folder when the file lies inside it, else the full path. "&" is doubled so the Qt
// menu shows it instead of taking it as a mnemonic marker.
TEST(FileCommands, RecentCaptionsAndVersions) {
  EXPECT_EQ(RecentFileCaption(0, "/home/u/jobs/pier.vx4d", "/home/u/jobs"), "1 pier.vx4d");
  EXPECT_EQ(RecentFileCaption(2, "/home/u/jobs/sub/pier.vx4d", "/home/u/jobs"), "3 sub/pier.vx4d");
  EXPECT_EQ(RecentFileCaption(9, "/home/u/other/pier.vx4d", "/home/u/jobs"), "10 /home/u/other/pier.vx4d");
  EXPECT_EQ(RecentFileCaption(0, "/x/R&D.vx4d", "/y"), "1 /x/R&&D.vx4d");
  // A folder that only starts like the current directory is not cut.
  EXPECT_EQ(RecentFileCaption(0, "/home/u/jobs2/p.vx4d", "/home/u/jobs"), "1 /home/u/jobs2/p.vx4d");

  // The extension is compared without regard to case. The current format is code 1 and the older
  // formats get higher codes. An unknown extension gives 0.
  EXPECT_EQ(VersionFromExtension("/a/b.VX3D"), 2);
  EXPECT_EQ(VersionFromExtension("/a/b.vxd"), 3);
  EXPECT_EQ(VersionFromExtension("/a/b.vx4d"), 1);
  EXPECT_EQ(VersionFromExtension("/a/b.txt"), 0);
  // Index 0 falls back to code 1, the current format.
  EXPECT_EQ(VersionFromFilterIndex(1), 1);  // the file type decides, not the extension
  EXPECT_EQ(VersionFromFilterIndex(3), 3);
  EXPECT_EQ(VersionFromFilterIndex(0), 1);

  // The default extension is added only when there is no dot anywhere in the argument, so
  // "/a.b/pier" is left as typed.
  EXPECT_EQ(CommandLineFile("pier"), "pier.vx4d");
  EXPECT_EQ(CommandLineFile("/a.b/pier"), "/a.b/pier");  // any "." counts
  EXPECT_EQ(CommandLineFile("pier.vx3d"), "pier.vx3d");

  // SaveAsInitialName swaps an older extension for ".vx4d" and keeps ".vx4d" in any case.
  // WithDefaultExtension looks at the file part only, so the folder's "a.b" does not stop it.
  EXPECT_EQ(SaveAsInitialName("/a.b/pier.vxd"), "/a.b/pier.vx4d");
  EXPECT_EQ(SaveAsInitialName("/a/pier.VX4D"), "/a/pier.VX4D");
  EXPECT_EQ(WithDefaultExtension("/a.b/pier"), "/a.b/pier.vx4d");
  EXPECT_EQ(WithDefaultExtension("/a/pier.txt"), "/a/pier.txt");
}

// With nothing stored, the user is to be asked and the caller's default editor is used.
TEST(FileCommands, UserSettingsReadAndWritten) {
  FakeSettingsStore none;
  TUserSettings s = ReadUserSettings(none, "gedit");
  EXPECT_TRUE(s.askUser);
  EXPECT_EQ(s.WordProcessor, "gedit");

  // WriteUserSettings writes File1 through File10, empty slots as empty strings, and syncs the
  // store once. Reading back gives the same name, editor and list, and no prompt.
  FakeSettingsStore store;
  TPrevFiles prev;
  prev[0] = "/p/a.vx4d";
  prev[1] = "/p/b.vx4d";
  WriteUserSettings(store, "Ann", "kate", prev);
  EXPECT_EQ(store.values.at("Name"), "Ann");
  EXPECT_EQ(store.values.at("Word Processor"), "kate");
  EXPECT_EQ(store.values.at("File1"), "/p/a.vx4d");
  EXPECT_EQ(store.values.at("File10"), "");
  EXPECT_EQ(store.syncs, 1);
  s = ReadUserSettings(store, "gedit");
  EXPECT_FALSE(s.askUser);
  EXPECT_EQ(s.UserName, "Ann");
  EXPECT_EQ(s.WordProcessor, "kate");
  EXPECT_EQ(s.PrevFile, prev);

  // Without a stored "Name" the user is asked again.
  store.values.erase("Name");
  store.values["Word Processor"] = "";
  s = ReadUserSettings(store, "gedit");
  EXPECT_TRUE(s.askUser);
  EXPECT_EQ(s.WordProcessor, "gedit");  // an empty value keeps the default

  store.values["Name"] = "Ann";
  store.readFailed = true;  // damaged settings: no editor choice, no recent files
  s = ReadUserSettings(store, "gedit");
  EXPECT_EQ(s.WordProcessor, "gedit");
  EXPECT_EQ(NumberPrevFile(s.PrevFile), 0);
}

// Status 0 gives the plain completion text, and the other statuses tried here give the "may be
// errors" text. An extra engine message goes between the two sentences, with the parts joined by
// "\r".
TEST(FileCommands, CompletionMessageByStatus) {
  EXPECT_EQ(CompletionMessage(0),
            "Computations are completed.\rPlease, check output file for results or error messages.");
  EXPECT_EQ(CompletionMessage(1), "Computations are completed, but there may be errors.\rPlease, check output "
                                  "file for results or error messages.");
  EXPECT_EQ(CompletionMessage(20, "NUMBER OF LAYERS MISSING"),
            "Computations are completed, but there may be errors.\rNUMBER OF LAYERS MISSING\rPlease, check output "
            "file for results or error messages.");

  // From this report EngineErrorMessage returns the line under the "INPUT ERROR" heading with its
  // leading spaces removed, not the stop notice after it.
  QTemporaryDir dir;
  const QString report = dir.filePath("p.vx4o");
  QFile f(report);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("\r\n                             **** INPUT ERROR ****\r\n     THE PILE LENGTH IS MISSING\r\n"
          "     THE RUN WAS STOPPED; NO RESULTS WERE COMPUTED.\r\n");
  f.close();
  EXPECT_EQ(EngineErrorMessage(report), "THE PILE LENGTH IS MISSING");
  // A report that does not exist gives an empty text.
  EXPECT_EQ(EngineErrorMessage(dir.filePath("missing.vx4o")), "");
}

}  // namespace
}  // namespace vx::app
