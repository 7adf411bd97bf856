// The program's project state without a window: the current project, the grid tables and the
// fifteen result plots it owns, and the main window's fields that commands and dialogs share
// (changed mark, text editor, user name, results flag, saved flag). The main window holds one
// session and forwards the window services through the callbacks; tests use it headless.
#pragma once

#include "graphics/PltData.h"
#include "project/DataUnit.h"
#include "project/TProjectTables.h"

#include <QString>

#include <functional>
#include <memory>

namespace vx::app {

class TProjectSession : public project::TProjectHost {
 public:
  // Builds the tables and plots and a new project.
  TProjectSession();
  ~TProjectSession() override;
  TProjectSession(const TProjectSession&) = delete;
  TProjectSession& operator=(const TProjectSession&) = delete;

  // The current project; exactly one exists at any time.
  project::TProgramData& Project() const { return *fProject; }
  // Replaces the current project by a new one (its constructor closes all child windows).
  void NewProject();
  // Replaces the current project by one read from `fileName` with the format version (1 to 3). A read
  // error has been shown through ShowInformation; the partly read project stays current.
  void OpenProject(const QString& fileName, int version);

  // TProjectHost
  project::TProjectTables& Tables() override { return fTables; }
  void SetDataChanged(bool value) override;
  void HideAll() override;
  void RefreshOpenDialogs() override;
  void ShowInformation(const QString& message) override;

  const project::TProjectTables& Tables() const { return fTables; }
  TResultPlots& Plots() { return fPlots; }
  // DataChanged of the main window: its own flag or any changed grid table.
  bool DataChanged() const;

  QString WordProcessor;    // command of the external text editor
  QString UserName;         // the name the report shows
  bool ShowOutput = false;  // the plot data file of the project was read successfully
  bool filesaved = true;    // cleared when a Save As is cancelled

  // Window services (the main window sets them; headless they do nothing or collect).
  std::function<void()> OnHideAll;                          // close every child window
  std::function<void()> OnRefreshDialogs;                   // open dialogs show the project again
  std::function<void(const QString&)> OnInformation;        // information box with OK

 private:
  project::TProjectTables fTables;
  TResultPlots fPlots;
  bool fChanged = false;
  std::unique_ptr<project::TProgramData> fProject;
};

}  // namespace vx::app
