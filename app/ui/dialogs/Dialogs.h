// Entry of the input dialogs, the elevation view, the external viewers and help. The main
// window calls these; each dialog exists at most once, is created on first use as a child
// window of the main window's area and stores its values into the session's project when it
// loses activation or closes.
#pragma once

#include <QString>

class QWidget;

namespace vx::app {
class TProjectSession;
}

namespace vx::app::ui {

void ShowTitleDialog(TProjectSession& session);
void ShowPilePropertiesDialog(TProjectSession& session);
void ShowQwFactorsDialog(TProjectSession& session);
void ShowOptionsDialog(TProjectSession& session);
void ShowElevationView(TProjectSession& session);
// Modal; fills the name box with `initialName`, shows the hint line when asked; returns true
// and stores the name in session.UserName when confirmed.
bool ShowUserInformationDialog(TProjectSession& session, const QString& initialName, bool showHint,
                               QWidget* parent);
void ShowAboutBox(QWidget* parent);

// The open-flags of the main window (TitleExists, cPPExists, SPExists, OptionsExists, SideExists).
bool TitleExists();
bool cPPExists();
bool SPExists();
bool OptionsExists();
bool SideExists();
// Open dialogs show the current project's values again (project replaced, units switched).
void RefreshOpenDialogs(TProjectSession& session);

// External viewers and help.
enum class TTextFile { Input, RunNotes, Output, GRLWeap };
// Opens the project's file of that kind in session.WordProcessor; shows the program's message
// when the editor cannot be started.
void OpenTextFile(TProjectSession& session, TTextFile kind);
void OpenUsersManual();
void OpenTechnicalManual();
void OpenHelpContents();
void CheckForUpdates();

}  // namespace vx::app::ui
