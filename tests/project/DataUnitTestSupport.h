// Helpers shared by the project data file tests: a headless project in a temporary folder.
#pragma once

#include "project/DataUnit.h"
#include "project/HeadlessHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vx::project::testing {

using tables::TGridTableBase;

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// Turns "a\nb\n" into "a\r\nb\r\n" so expected files can be written as plain literals.
inline QByteArray Crlf(const std::string& text) {
  QByteArray out;
  for (const char c : text) {
    if (c == '\n') out.append('\r');
    out.append(c);
  }
  return out;
}

class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    data = std::make_unique<TProgramData>(host);
  }

  QString Path(const QString& name) const { return dir.filePath(name); }
  TGridTableBase& T(const char* name) { return *host.Tables().Table(QString::fromLatin1(name)); }
  TGridTableBase& Layer(int row) { return *T("D2").GetNestedTable(2, row); }
  TGridTableBase& TzCurve(int row) { return *T("TblTZDepth2").GetNestedTable(1, row); }

  // Saves the current project under `name` and returns the file's bytes.
  QByteArray SaveAs(const QString& name) {
    data->FileName = Path(name);
    data->Save();
    return ReadBytes(data->FileName);
  }
  // Replaces the project by one read from `name` with the given format version.
  void Open(const QString& name, int version = kFormatCurrent) {
    data.reset();
    data = TProgramData::CreateFromFile(host, Path(name), version);
  }
  // Writes `content` (line feeds become CR LF) to `name` and opens it.
  void OpenText(const std::string& content, int version = kFormatCurrent,
                const QString& name = QStringLiteral("case.vx4d")) {
    WriteBytes(Path(name), Crlf(content));
    Open(name, version);
  }

  QTemporaryDir dir;
  THeadlessProjectHost host;
  std::unique_ptr<TProgramData> data;
};

}  // namespace vx::project::testing
