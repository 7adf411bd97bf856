// External viewers and help through the launcher seam: the editor command line, its failures,
// the documents beside the program, the update address, and the About window's dates.
#include "app/ProjectSession.h"
#include "app/ui/dialogs/Dialogs.h"
#include "app/ui/dialogs/HelpViewers.h"
#include "entry/ui/UiServicesFake.h"
#include "project/DataUnit.h"

#include <QFile>
#include <QLabel>
#include <QLocale>

#include <gtest/gtest.h>

namespace vx::app::ui {
namespace {

// Each test gets new fakes that record what the code under test reports and launches, readable
// afterwards through messages.log, launcher.commands and launcher.urls.
class ViewersTest : public ::testing::Test {
 protected:
  vx::ui::FakeMessageService messages;
  vx::ui::FakeProcessLauncher launcher;
  // Declared after messages and launcher, so it is built after them and destroyed before them
  // while the pointers it holds are still valid.
  vx::ui::ScopedServices services{vx::ui::UiServices{&messages, nullptr, &launcher, nullptr, {}}};
  TProjectSession session;
};

TEST_F(ViewersTest, TextFilesOpenInTheEditorAsOneQuotedArgument) {
  // Spaces in both paths are deliberate; per kind, only the extension changes (.vx4d, .vx4r,
  // .vx4o, .gwi) while the folder and base name stay.
  session.WordProcessor = QStringLiteral("/usr/bin/my editor");
  session.Project().FileName = QStringLiteral("/data/pile tests/Bridge A.vx4d");
  const struct {
    TTextFile kind;
    const char* path;
  } cases[] = {{TTextFile::Input, "/data/pile tests/Bridge A.vx4d"},
               {TTextFile::RunNotes, "/data/pile tests/Bridge A.vx4r"},
               {TTextFile::Output, "/data/pile tests/Bridge A.vx4o"},
               {TTextFile::GRLWeap, "/data/pile tests/Bridge A.gwi"}};
  for (const auto& c : cases) {
    OpenTextFile(session, c.kind);
    // The editor path is taken as typed (unquoted); the file name is one quoted argument.
    EXPECT_EQ(launcher.commands.last(), QStringLiteral("/usr/bin/my editor \"") + QLatin1String(c.path) + "\"");
  }
  // A successful start reports nothing.
  EXPECT_TRUE(messages.log.isEmpty());
}

TEST_F(ViewersTest, EditorThatCannotStartShowsTheMessage) {
  // The fake makes every start fail, which must surface as exactly one information message.
  launcher.startSucceeds = false;
  session.WordProcessor = QStringLiteral("/no/such/editor");
  OpenTextFile(session, TTextFile::Output);
  ASSERT_EQ(messages.log.size(), 1);
  EXPECT_EQ(messages.log[0].kind, vx::ui::MessageKind::Information);
  EXPECT_EQ(messages.log[0].text, QStringLiteral("An error occurred in running the Word Processor"));
  // An empty editor command does not start the file itself.
  launcher.startSucceeds = true;
  launcher.commands.clear();
  session.WordProcessor = QStringLiteral("  ");
  OpenTextFile(session, TTextFile::Input);
  EXPECT_TRUE(launcher.commands.isEmpty());
  // The blank command launches nothing yet still reports, taking the log to two entries.
  EXPECT_EQ(messages.log.size(), 2);
}

TEST_F(ViewersTest, ManualsOpenFromTheProgramFolderAndMissingOnesAreReported) {
  // Looked up beside the program. The test writes a stub only when no manual is there and later
  // removes only that stub, so an installed manual is left untouched.
  const QString manual = ProgramFolder() + QStringLiteral("/VORNEX2021TechnicalManual.pdf");
  const bool existed = QFile::exists(manual);
  if (!existed) {
    QFile f(manual);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
  }
  OpenTechnicalManual();
  ASSERT_EQ(launcher.urls.size(), 1);
  // The manual is handed to the launcher as a local-file URL, not as a command line.
  EXPECT_EQ(launcher.urls[0], QUrl::fromLocalFile(manual));
  EXPECT_TRUE(messages.log.isEmpty());
  if (!existed) QFile::remove(manual);

  OpenHelpContents();  // no help file is installed
  // The missing help file adds no URL, only a message that ends with the path it looked for.
  EXPECT_EQ(launcher.urls.size(), 1);
  ASSERT_EQ(messages.log.size(), 1);
  EXPECT_TRUE(messages.log[0].text.endsWith(QStringLiteral("/VORNEX_Help.chm")));
}

TEST_F(ViewersTest, UpdateCheckOpensTheAddressWithVersionAndReleaseDate) {
  launcher.openSucceeds = false;  // no network: nothing is reported
  CheckForUpdates();
  ASSERT_EQ(launcher.urls.size(), 1);
  const QString url = launcher.urls[0].toString();
  // The query carries the program name, version and release date, separated by semicolons.
  EXPECT_TRUE(url.endsWith(QStringLiteral("checkupdates/check/check.php?VORNEX;2021.4.5;09/15/24"))) << url.toStdString();
  EXPECT_TRUE(messages.log.isEmpty());
}

TEST_F(ViewersTest, ReleaseDateIsReadWithTheYearFrom2000) {
  // The two-digit year counts from 2000 even at 99. A month of 13 and a four-digit year both give
  // an invalid date.
  EXPECT_EQ(ParseReleaseDate(QStringLiteral("09/15/24")), QDate(2024, 9, 15));
  EXPECT_EQ(ParseReleaseDate(QStringLiteral("12/31/99")), QDate(2099, 12, 31));
  EXPECT_FALSE(ParseReleaseDate(QStringLiteral("13/01/24")).isValid());
  EXPECT_FALSE(ParseReleaseDate(QStringLiteral("9/15/2024")).isValid());
  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), QStringLiteral("About VORNEX"));
  EXPECT_EQ(box.Version->text(), QStringLiteral("Version 2021.4.5"));
  // The expected text is built with the current locale's long format rather than hard-coded, so
  // the check holds under any locale.
  EXPECT_EQ(box.ReleaseDate->text(), QLocale().toString(QDate(2024, 9, 15), QLocale::LongFormat));
  EXPECT_EQ(box.TodayDate->text(), QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
}

}  // namespace
}  // namespace vx::app::ui
