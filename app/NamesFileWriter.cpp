/*
 * Builds and writes the names file that a run passes to the engine. ReplaceExtension derives the
 * default target names from the project path. NamesFileLines lays out the ten lines.
 * WriteNamesFile refuses paths with line breaks, then writes each line followed by CR LF and
 * reports whether creating, writing or closing the file failed.
 */
#include "app/NamesFileWriter.h"

#include <QDir>
#include <QFile>

namespace vx::app {

QString ReplaceExtension(const QString& path, const QString& ext) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  // The dot must come after the last slash. For example, "a.b/c" gives "a.b/c.vx4o", while
  // "x/y.vx4d" gives "x/y.vx4o".
  if (dot > slash) return path.left(dot) + ext;
  return path + ext;
}

TNamesFileTargets DefaultNamesFileTargets(const QString& projectPath) {
  return {ReplaceExtension(projectPath, QStringLiteral(".vx4o")), ReplaceExtension(projectPath, QStringLiteral(".vx4p")),
          ReplaceExtension(projectPath, QStringLiteral(".vx4r"))};
}

QStringList NamesFileLines(const QString& projectPath, const QString& userName) {
  return NamesFileLines(projectPath, userName, DefaultNamesFileTargets(projectPath));
}

QStringList NamesFileLines(const QString& projectPath, const QString& userName, const TNamesFileTargets& targets) {
  QString user = userName;
  // CR LF is replaced first, so that it becomes a single blank instead of two.
  user.replace(QLatin1String("\r\n"), QLatin1String(" "));
  user.replace(QLatin1Char('\r'), QLatin1Char(' '));
  user.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return {QString::fromLatin1(kProgramVersion),
          QString(),
          QString(),
          QString::fromLatin1(kNamesHeaderTag),
          QString(),
          user,
          projectPath,
          targets.report,
          targets.plot,
          targets.notes};
}

NamesFileResult WriteNamesFile(const QString& folder, const QString& projectPath, const QString& userName) {
  return WriteNamesFile(folder, projectPath, userName, DefaultNamesFileTargets(projectPath));
}

NamesFileResult WriteNamesFile(const QString& folder, const QString& projectPath, const QString& userName,
                               const TNamesFileTargets& targets) {
  // A line break inside any of the four file names would split that line and shift every later
  // line the engine reads.
  for (const QString* p : {&projectPath, &targets.report, &targets.plot, &targets.notes})
    if (p->contains(QLatin1Char('\n')) || p->contains(QLatin1Char('\r'))) return NamesFileResult::UnsupportedPath;
  if (projectPath.contains(QLatin1Char('\n')) || projectPath.contains(QLatin1Char('\r')))
    return NamesFileResult::UnsupportedPath;
  QFile f(QDir(folder).filePath(QString::fromLatin1(kNamesFile)));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return NamesFileResult::CreateFailed;
  const QStringList lines = NamesFileLines(projectPath, userName, targets);
  bool ok = true;
  for (qsizetype i = 0; i < lines.size() && ok; ++i) {
    // Lines 7-10 are file names: the engine opens them byte for byte.
    const QByteArray bytes = i >= 6 ? QFile::encodeName(lines[i]) : lines[i].toLocal8Bit();
    // The loop stops at the first short write, leaving the file with the lines written so far.
    ok = f.write(bytes) == bytes.size() && f.write("\r\n", 2) == 2;
  }
  // Data still buffered can fail on flush or close, so both are checked before reporting Ok.
  if (!f.flush()) ok = false;
  f.close();
  if (f.error() != QFileDevice::NoError) ok = false;
  return ok ? NamesFileResult::Ok : NamesFileResult::WriteFailed;
}

}  // namespace vx::app
