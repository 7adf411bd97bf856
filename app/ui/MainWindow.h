// TMainForm: the program's frame window. It holds the project session (project, grid tables,
// result plots) and wires the menus, the tool bar and the child-window area to the commands.
// The rules live elsewhere: enabling and checking in app/MenuRules, file-command logic in
// app/FileCommands, the run in app/RunSequence and app/DataChecks.
#pragma once

#include "app/FileCommands.h"
#include "app/MenuRules.h"
#include "app/ProjectSession.h"
#include "app/SettingsStore.h"

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace vx::app::ui {

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // The create step. `settings`: the per-user settings (the registry-like store); none: QSettings.
  explicit TMainForm(std::unique_ptr<SettingsStore> settings = nullptr, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The show step: settings, the command-line file (first argument), tool bar, title; when the
  // user's name is unknown the user-information dialog is queued.
  void StartUp(const QStringList& arguments);

  static QString GetVersion() { return QStringLiteral("2021.4.5"); }

  TProjectSession& Session() { return fSession; }
  QMdiArea* MdiArea() const { return fArea; }

  // Commands (menu items and tool-bar buttons call these).
  void FileNewClick();
  void FileOpenClick();
  void FileSaveClick();
  void FileSaveAsClick();
  void OpenFileName(const QString& fileName, int version);
  void MyFilePopupHandler(int slot);
  void CompRunClick();
  void SetUnits(int units);
  // A file dropped on the window or its area.
  void DropFile(const QString& fileName);

  bool QuerySaveChanges();
  void CommitActiveChild();
  void HideAll();
  void CheckSpeedButtons();
  void UpdatePileShape();
  void UpdateTitle();

  // The menu item and the tool-bar button of a command (null when it has none).
  QAction* MenuAction(TCommand id) const;
  QAction* ToolAction(TCommand id) const;
  QMenu* TopMenu(const QString& caption) const;  // "&File", "Da&ta", ...
  QToolBar* SpeedBar() const { return fToolBar; }
  // Recomputes a menu's items as when it opens.
  void PrepareMenu(QMenu* menu);

  TPrevFiles PrevFile;
  int NumberPrevFile = 0;
  bool ExtraTzEnabled = true;  // the Extra t-z item; disabled after every Open
  QString EngineFolder;        // folder of the engine library (the program's folder)
  std::vector<QAction*> RecentItems;   // the ten recent-file items
  std::vector<QAction*> WindowItems;   // the fifty window-list items

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolBar();
  QAction* AddCommand(QMenu* menu, TCommand id);
  void Run(TCommand id);
  // Runs a command from a menu item, shortcut or tool button; commitFirst stores what the
  // active child window holds before (as an opening menu does).
  void RunCommand(TCommand id, bool commitFirst);
  void OnSubWindowActivated(QMdiSubWindow* window);
  void SetChildMenu(QMenu* menu);
  void AskUserInformation();
  void PrepareFileMenu();
  void PrepareWindowMenu();
  void CascadeWindows();
  void ArrangeIcons();
  void ShowPlot(const QString& plotName);
  void ShowTable(const QString& tableName);
  void OpenByExtension(const QString& fileName);
  void SaveRecentFiles();
  bool WriteProject();
  void SaveGraphSettings();
  void ToggleSwitch(TCommand id);

  TProjectSession fSession;
  std::unique_ptr<SettingsStore> fSettings;
  QMdiArea* fArea = nullptr;
  QToolBar* fToolBar = nullptr;
  std::map<TCommand, QAction*> fMenuActions;
  std::map<TCommand, QAction*> fToolActions;
  std::map<QString, QMenu*> fMenus;
  QMenu* fWindowMenu = nullptr;
  QMenu* fFileMenu = nullptr;
  QAction* fRecentSeparator = nullptr;
  QAction* fWindowSeparator = nullptr;
  QPointer<QMenu> fChildMenu;
  QPointer<QMdiSubWindow> fActiveChild;
  bool fAskUser = false;
  bool fShown = false;
  bool fClosing = false;
  bool fRunning = false;
};

}  // namespace vx::app::ui
