// The widget-free rules of the file commands: the window title, the recent-file list and its
// menu captions, which format version a file opens with, the names offered by Save As, the
// command-line file, and reading and writing the per-user settings.
#pragma once

#include "app/SettingsStore.h"

#include <QString>

#include <array>

namespace vx::app {

constexpr const char* kDefaultFileName = "NewVORNEX.vx4d";
constexpr const char* kDefaultExtension = "vx4d";
constexpr const char* kOpenFilter =
    "VORNEX 2021 (*.vx4d)|*.vx4d|VORNEX 2014 (*.vx3d)|*.vx3d|VORNEX 2.0 (*.vxd)|*.vxd";
constexpr const char* kSaveFilter = "VORNEX 2021(*.vx4d)|*.vx4d|All Files(*.*)|*.*";
constexpr const char* kTitlePrefix = "VORNEX 2021.4.5 - ";
constexpr const char* kSaveChangesQuestion = "Do you want to save any changes?";
constexpr int kRecentFiles = 10;

using TPrevFiles = std::array<QString, kRecentFiles>;

// The file name without its folder; when its extension is the default one (any case) the name
// is cut at its first "."; a lower-case first letter is upper-cased when more than one
// character remains.
QString DisplayFileName(const QString& fileName);
// "VORNEX 2021.4.5 - " followed by DisplayFileName.
QString WindowTitle(const QString& fileName);

// Puts `newFile` at the head of the list (exact comparison): nothing when it already heads
// it; moved up from its slot; else every entry moves one slot down and the last one drops.
// Returns false when the list was left untouched.
bool UpdatePrevFile(TPrevFiles& prev, const QString& newFile);
int NumberPrevFile(const TPrevFiles& prev);
// The File menu caption of slot `slot` (0-based): its number from 1, a blank and the path,
// shortened to the part after `currentDir` + "/" when that text occurs in it. "&" is doubled.
QString RecentFileCaption(int slot, const QString& path, const QString& currentDir);

// Format version of a file by its extension, any case: 1 ".vx4d", 2 ".vx3d", 3 ".vxd", else 0.
int VersionFromExtension(const QString& fileName);
// Format version of the open dialog's file type (1 to 3, counted from 1): the type decides.
int VersionFromFilterIndex(int filterIndex);
// The command-line argument as a project file: an argument without any "." gets ".vx4d".
QString CommandLineFile(const QString& argument);
// Save As: the name offered (older extensions replaced by ".vx4d") and the dialog title.
QString SaveAsInitialName(const QString& fileName);
QString SaveAsTitle(const QString& fileName);
// A name chosen in the save dialog without any extension gets ".vx4d".
QString WithDefaultExtension(const QString& path);
// True when `fileName` has the current format's extension (any case).
bool IsCurrentFormat(const QString& fileName);

// The per-user settings of the main window.
struct TUserSettings {
  QString UserName;
  bool askUser = false;  // the settings or their "Name" are missing: ask at first show
  QString WordProcessor;
  TPrevFiles PrevFile;
};
// Reads the settings; a read error clears the editor and the recent files (and asks for the
// name unless it was read). `defaultEditor` stands when no editor is stored.
TUserSettings ReadUserSettings(const SettingsStore& store, const QString& defaultEditor);
// Writes "Name", "Word Processor" and "File1".."File10"; errors are ignored.
void WriteUserSettings(SettingsStore& store, const QString& userName, const QString& wordProcessor,
                       const TPrevFiles& prev);

// The completion message of a run for the engine's status. For a run stopped on malformed
// input (status 20) the engine's own message is added when it is given.
constexpr int kStatusBadInput = 20;
QString CompletionMessage(int status, const QString& engineMessage = QString());
// The engine's input-error message from the report (the line after "**** INPUT ERROR ****"),
// empty when the report holds none or cannot be read.
QString EngineErrorMessage(const QString& reportPath);

}  // namespace vx::app
