/*
 * Tests the writing of the names.dat file and the lookup of the user name. ReplaceExtension
 * changes only the part after a dot in the last path component, and appends the extension when
 * that component has none. WriteNamesFile writes ten CRLF-ended lines: the key "2021.4.5", blank
 * lines, "VORNEX", the user name, the project path as given, and that path with .vx4o, .vx4p and
 * .vx4r appended. The settings tests cover a fake store and a QSettings store redirected to a
 * temporary folder.
 */
#include "app/NamesFileWriter.h"
#include "app/SettingsStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace vx::app;

namespace {

TEST(NamesFileWriter, ExtensionRule) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/home/eng/data.old/pile.vx4d", "/home/eng/data.old/pile.vx4o"},  // dot in the folder name
      {"/home/eng/data.old/pile", "/home/eng/data.old/pile.vx4o"},       // no extension: appended
      {"/home/eng/pile.final.vx4d", "/home/eng/pile.final.vx4o"},
      {"/home/eng/pile.", "/home/eng/pile.vx4o"},
      {"pile.VX4D", "pile.vx4o"},
      {"pile", "pile.vx4o"},
  };
  for (const Case& c : cases) {
    // The trace names the failing path in the test output.
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ReplaceExtension(QString::fromUtf8(c.path), QStringLiteral(".vx4o")), QString::fromUtf8(c.expected));
  }
}

TEST(NamesFileWriter, WritesTheTenLinesWithCrLf) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The project has no extension and a dot in its folder name, so each derived file name is the
  // full path plus its extension.
  const QString project = dir.path() + "/data.old/pile";
  ASSERT_EQ(WriteNamesFile(dir.path(), project, QStringLiteral("A. Engineer")), NamesFileResult::Ok);
  QFile f(dir.path() + "/names.dat");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray expected = "2021.4.5\r\n\r\n\r\nVORNEX\r\n\r\nA. Engineer\r\n" + project.toUtf8() + "\r\n" +
                              project.toUtf8() + ".vx4o\r\n" + project.toUtf8() + ".vx4p\r\n" + project.toUtf8() +
                              ".vx4r\r\n";
  EXPECT_EQ(f.readAll(), expected);
}

TEST(NamesFileWriter, ReplacesAnOldFileAndReportsFailures) {
  QTemporaryDir dir;
  {
    QFile old(dir.path() + "/names.dat");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is 5000 bytes, far longer than the new content. The line count below shows that
    // the file was truncated rather than overwritten in place.
    old.write(QByteArray(5000, 'x'));
  }
  // The CRLF inside the user name comes out as a single space, so the file still has ten lines.
  ASSERT_EQ(WriteNamesFile(dir.path(), dir.path() + "/p.vx4d", QStringLiteral("me\r\nagain")), NamesFileResult::Ok);
  QFile f(dir.path() + "/names.dat");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  // split('\n') on text that ends in '\n' yields an empty last element, giving 10 + 1 = 11.
  EXPECT_EQ(lines.size(), 11);  // ten lines and nothing after the last line end
  EXPECT_EQ(lines[5], "me again\r");

  // A folder that does not exist gives CreateFailed. A line break in the project path gives
  // UnsupportedPath.
  EXPECT_EQ(WriteNamesFile(dir.path() + "/missing-folder", dir.path() + "/p.vx4d", "me"), NamesFileResult::CreateFailed);
  EXPECT_EQ(WriteNamesFile(dir.path(), dir.path() + "/p\n.vx4d", "me"), NamesFileResult::UnsupportedPath);
}

TEST(SettingsStore, UserNameFromSettingsElseLoginName) {
  FakeSettingsStore fake;
  const QString login = LoginName();
  EXPECT_FALSE(login.isEmpty());
  EXPECT_LE(login.size(), 128);
  // With no "Name" value in the store, UserName falls back to the login name.
  EXPECT_EQ(UserName(fake), login);
  fake.SetValue("Name", "A. Engineer");
  EXPECT_EQ(UserName(fake), "A. Engineer");
}

TEST(SettingsStore, QSettingsUsesTheProgramsKey) {
  QTemporaryDir cfg;
  // On Linux, QSettings puts its files under XDG_CONFIG_HOME, so the store writes into the
  // temporary folder.
  qputenv("XDG_CONFIG_HOME", cfg.path().toUtf8());
  QSettingsStore store;
  EXPECT_FALSE(store.KeyExists());
  EXPECT_FALSE(store.Value("Name").has_value());
  store.SetValue("Name", "B. Builder");
  EXPECT_TRUE(store.KeyExists());
  EXPECT_EQ(UserName(store), "B. Builder");
  // The file lies in an organization folder and holds the value under a group named after the
  // program key.
  QFile conf(cfg.path() + "/Norvane/VORNEX.conf");
  ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
  const QByteArray text = conf.readAll();
  EXPECT_TRUE(text.contains("[2021.4.5]")) << text.constData();
  EXPECT_TRUE(text.contains("Name=B. Builder")) << text.constData();
}

}  // namespace
