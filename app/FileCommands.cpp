/*
 * Holds the file-command rules that need no widgets. Names are split on "/" only. Extension looks
 * only at the part after the last "/", and DisplayFileName, SaveAsInitialName and
 * WithDefaultExtension build on it. The recent-file list is a fixed array of kRecentFiles slots,
 * which UpdatePrevFile reorders in place and the settings functions read and write under the keys
 * "File1" onward. The run messages separate their lines with carriage returns.
 */
#include "app/FileCommands.h"

#include "app/NamesFileWriter.h"
#include "project/DataUnit.h"

#include <QFile>
#include <QFileInfo>

namespace vx::app {
namespace {

QString FileNameOnly(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? path : path.mid(slash + 1);
}

// The extension with its dot, "" when the name has none (a dot in a folder name does not count).
QString Extension(const QString& path) {
  // Example: "a.b/name" gives "name", which has no dot, so the result is "" even though the folder
  // holds one.
  const QString name = FileNameOnly(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

QString FileKey(int slot) { return QStringLiteral("File%1").arg(slot + 1); }

}  // namespace

QString DisplayFileName(const QString& fileName) {
  QString name = FileNameOnly(fileName);
  // Only the default extension is stripped, and the cut is at the first dot. For example,
  // "dir/project.backup.VX4D" becomes "project" and then "Project". A ".vx3d" name keeps its
  // extension.
  if (Extension(name).toUpper() == (QLatin1Char('.') + QString::fromLatin1(kDefaultExtension)).toUpper())
    name = name.left(name.indexOf(QLatin1Char('.')));
  // A single-character name is left as it is.
  if (name.size() > 1 && name[0] >= QLatin1Char('a') && name[0] <= QLatin1Char('z')) name[0] = name[0].toUpper();
  return name;
}

QString WindowTitle(const QString& fileName) { return QString::fromLatin1(kTitlePrefix) + DisplayFileName(fileName); }

bool UpdatePrevFile(TPrevFiles& prev, const QString& newFile) {
  if (prev[0] == newFile) return false;
  int from = kRecentFiles - 1;  // the entry that leaves its slot (the last one drops)
  // Slot 0 was handled above, so the search starts at 1. An entry found in the last slot behaves
  // the same as a new entry.
  for (int i = 1; i < kRecentFiles; ++i) {
    if (prev[i] == newFile) {
      from = i;
      break;
    }
  }
  // Shifts slots 0 to from-1 down by one. For example, [A, B, C, ...] with newFile C gives from =
  // 2 and then [C, A, B, ...]. The slots after `from` are untouched.
  for (int i = from; i > 0; --i) prev[i] = prev[i - 1];
  prev[0] = newFile;
  return true;
}

int NumberPrevFile(const TPrevFiles& prev) {
  int n = 0;
  // Empty slots are skipped wherever they stand, not only at the end of the list.
  for (const QString& f : prev)
    if (!f.isEmpty()) ++n;
  return n;
}

QString RecentFileCaption(int slot, const QString& path, const QString& currentDir) {
  QString shown = path;
  QString dir = currentDir;
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  // The folder text may occur anywhere in the path, not only at its start. For example, slot 0,
  // path "/data/u/p/a&b.vx4d" and currentDir "/data/u" give "1 p/a&&b.vx4d". An empty currentDir
  // leaves the path whole.
  const qsizetype at = currentDir.isEmpty() ? -1 : path.indexOf(dir);
  if (at >= 0) shown = path.mid(at + dir.size());
  // Doubled so that the menu shows a literal "&" instead of taking it for an access-key mark.
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return QStringLiteral("%1 %2").arg(slot + 1).arg(shown);
}

int VersionFromExtension(const QString& fileName) { return project::FormatVersionFromExtension(fileName); }

int VersionFromFilterIndex(int filterIndex) {
  // Indices 1 to 3 match the open filter's order and the numbers returned by VersionFromExtension.
  // Any other index falls back to the current format.
  if (filterIndex < 1 || filterIndex > 3) return project::kFormatCurrent;
  return filterIndex;
}

QString CommandLineFile(const QString& argument) {
  // A dot anywhere counts, even in a folder name, so such an argument is returned unchanged.
  if (!argument.contains(QLatin1Char('.'))) return argument + QStringLiteral(".vx4") + QStringLiteral("d");
  return argument;
}

bool IsCurrentFormat(const QString& fileName) { return Extension(fileName).toLower() == QLatin1String(".vx4d"); }

QString SaveAsInitialName(const QString& fileName) {
  if (IsCurrentFormat(fileName)) return fileName;
  return ReplaceExtension(fileName, QStringLiteral(".vx4d"));
}

QString SaveAsTitle(const QString& fileName) {
  return QStringLiteral("Save ") + DisplayFileName(fileName) + QStringLiteral(" As");
}

QString WithDefaultExtension(const QString& path) {
  // An empty path stays empty rather than becoming ".vx4d".
  if (path.isEmpty() || !Extension(path).isEmpty()) return path;
  return path + QLatin1Char('.') + QString::fromLatin1(kDefaultExtension);
}

TUserSettings ReadUserSettings(const SettingsStore& store, const QString& defaultEditor) {
  TUserSettings s;
  s.WordProcessor = defaultEditor;
  // With no settings stored at all, the default editor and empty recent files are kept, and the
  // user is asked for a name.
  if (!store.KeyExists()) {
    s.askUser = true;
    return s;
  }
  if (const auto name = store.Value(QString::fromLatin1(kSettingsUserName)))
    s.UserName = *name;
  else
    s.askUser = true;
  // The user name read before this point is kept, but the stored editor and the recent files are
  // not read.
  if (store.ReadFailed()) {
    // A damaged settings file: start without an editor choice and without recent files.
    s.WordProcessor = defaultEditor;
    return s;
  }
  // An editor stored as an empty text keeps the default editor.
  if (const auto editor = store.Value(QStringLiteral("Word Processor")); editor && !editor->isEmpty())
    s.WordProcessor = *editor;
  for (int i = 0; i < kRecentFiles; ++i)
    if (const auto f = store.Value(FileKey(i))) s.PrevFile[i] = *f;
  return s;
}

void WriteUserSettings(SettingsStore& store, const QString& userName, const QString& wordProcessor,
                       const TPrevFiles& prev) {
  store.SetValue(QString::fromLatin1(kSettingsUserName), userName);
  store.SetValue(QStringLiteral("Word Processor"), wordProcessor);
  for (int i = 0; i < kRecentFiles; ++i) store.SetValue(FileKey(i), prev[i]);
  // Sync runs once, after all twelve values are set.
  store.Sync();
}

QString CompletionMessage(int status, const QString& engineMessage) {
  if (status == 0)
    return QStringLiteral("Computations are completed.\rPlease, check output file for results or error messages.");
  if (status == kStatusBadInput && !engineMessage.isEmpty())
    return QStringLiteral("Computations are completed, but there may be errors.\r") + engineMessage +
           QStringLiteral("\rPlease, check output file for results or error messages.");
  return QStringLiteral(
      "Computations are completed, but there may be errors.\rPlease, check output file for results or error "
      "messages.");
}

QString EngineErrorMessage(const QString& reportPath) {
  QFile f(reportPath);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> lines = f.readAll().split('\n');
  // The marker line must have a line after it, so a marker on the last line yields nothing.
  // trimmed() also removes a "\r" left over from CR LF endings.
  for (qsizetype i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].contains("**** INPUT ERROR ****")) return QString::fromLocal8Bit(lines[i + 1]).trimmed();
  return {};
}

}  // namespace vx::app
