// External viewers and help: project text files in the user's text editor, the manuals and
// the help file opened with the desktop's default program, the update-check page, and the
// About window with the program's version and dates.
#pragma once

#include "app/ui/dialogs/Dialogs.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;

namespace vx::project {
class TProgramData;
}

namespace vx::app::ui {

// The release date as the program keeps it: month, day, two-digit year counted from 2000.
inline constexpr const char* kReleaseDateText = "09/15/24";
inline constexpr const char* kUpdateHost = "https://www.norvane.com/";
inline constexpr const char* kUsersManualFile = "VORNEX2021UsersManual.pdf";
inline constexpr const char* kTechnicalManualFile = "VORNEX2021TechnicalManual.pdf";
inline constexpr const char* kHelpFile = "VORNEX_Help.chm";
inline constexpr const char* kEditorErrorMessage = "An error occurred in running the Word Processor";

QString GetVersion();
// "MM/dd/yy" with the year counted from 2000; an invalid date for any other text.
QDate ParseReleaseDate(const QString& text);
// The update-check address: host, "checkupdates/check/check.php?", "VORNEX;<version>;<date>".
QUrl UpdateCheckUrl();

// The file of that kind: the project file itself or its name with ".vx4r", ".vx4o", ".gwi".
QString TextFilePath(const project::TProgramData& data, TTextFile kind);
// The editor command followed by a blank and the quoted path.
QString EditorCommandLine(const QString& wordProcessor, const QString& path);
// Starts the editor on `path` (not waited for); shows the editor error message when it
// cannot be started (empty command, missing program). True when started.
bool OpenInTextEditor(const QString& wordProcessor, const QString& path);
// The folder of the program (the manuals and the help file lie beside it).
QString ProgramFolder();
// Opens a document of the program's folder with the desktop's default program; a missing file
// is reported, a failure of the desktop to open it is not (as with any shell open).
void OpenProgramDocument(const QString& fileName);

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QLabel* ProductName = nullptr;
  QLabel* Version = nullptr;
  QLabel* Comments = nullptr;
  QLabel* TodayDate = nullptr;
  QLabel* ReleaseDate = nullptr;
};

}  // namespace vx::app::ui
