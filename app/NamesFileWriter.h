// Writes the names file that hands a run over to the engine: ten lines ending in CR LF,
//   1 the program version "2021.4.5"     6 the user name
//   2, 3, 5 empty header lines           7 the project file path
//   4 a one-word header tag "VORNEX"     8-10 that path with ".vx4o", ".vx4p", ".vx4r"
// Line 4 is never empty: the engine reads it as a free-format word, and an empty line would
// shift every later line.
#pragma once

#include <QString>
#include <QStringList>

namespace vx::app {

constexpr const char* kProgramVersion = "2021.4.5";
constexpr const char* kNamesHeaderTag = "VORNEX";
constexpr const char* kNamesFile = "names.dat";

// Replaces the extension of `path` by `ext` (with its dot). The extension starts at the last "."
// that stands after the last "/"; a name without one gets `ext` appended, and a dot in a folder
// name is never taken for one.
QString ReplaceExtension(const QString& path, const QString& ext);

// The ten lines, without line ends. Line breaks inside the user name become blanks.
QStringList NamesFileLines(const QString& projectPath, const QString& userName);

// The files a run writes (lines 8-10). The defaults are the project path with ".vx4o", ".vx4p"
// and ".vx4r"; a run that writes its results under other names first sets them here.
struct TNamesFileTargets {
  QString report;
  QString plot;
  QString notes;
};
TNamesFileTargets DefaultNamesFileTargets(const QString& projectPath);
QStringList NamesFileLines(const QString& projectPath, const QString& userName, const TNamesFileTargets& targets);

enum class NamesFileResult {
  Ok,
  CreateFailed,     // the file could not be created: the run must not go on
  WriteFailed,      // created, but writing failed part-way; the file is closed with what it holds
  UnsupportedPath,  // the project path holds a line break and cannot be handed over
};

// Creates (or replaces) `folder`/names.dat and writes the ten lines, file names in the local
// 8-bit encoding.
NamesFileResult WriteNamesFile(const QString& folder, const QString& projectPath, const QString& userName);
NamesFileResult WriteNamesFile(const QString& folder, const QString& projectPath, const QString& userName,
                               const TNamesFileTargets& targets);

}  // namespace vx::app
