// The main window's commands as one table: component name, caption, tool-bar hint and glyph,
// and the rules that enable and check each menu item and tool-bar button from the project
// switches. The menus apply the rules when they open, the tool bar in CheckSpeedButtons; both
// read this one table, so a command's behaviour is found here by its component name.
#pragma once

#include "app/GraphRules.h"

#include <QString>

#include <vector>

namespace vx::app {

class TProjectSession;

// What the rules look at: the project switches and which result files exist.
struct TMenuSwitches {
  int fUnits = 1;            // 1 English, 2 SI
  bool UserTz = false;       // t-z curves entered by the user
  bool UserQw = false;       // Q-w curve entered by the user
  bool CircPile = true;      // hidden "t-z/Q-w &Curves" choice
  int Nloadmethod = 0;       // 0 generated tip movements, 1 user tip movements, 2 loads at the head
  int downdrag = 0;
  int ModTZ = 0;
  int ModQw = 0;
  int PrinttzCurves = 0;
  bool ShowOutput = false;        // the plot data file was read successfully
  bool plotFileExists = false;    // ".vx4p" beside the project file
  bool projectFileExists = false; // the project data file itself
  bool runNotesExists = false;    // ".vx4r"
  bool reportExists = false;      // ".vx4o"
  bool extraTzEnabled = true;     // the Extra t-z item is disabled after every Open

  // "Results": the plot data was read and its file is still on disk.
  bool Results() const { return ShowOutput && plotFileExists; }
};

// Every command of the menu bar and the tool bar.
enum class TCommand {
  FileNew, FileOpen, FileSave, FileSaveAs, FileExit,
  DataTitle, material, SoilLayerCoordinates1, SoilParameters1, PileProperties1, TipMovement1, Topload1,
  Settlements1, tzfactortable, QwFactorTable,
  EnglishUnits, SIUnits, miCircular, miNonCircular, Generatedbytheprogram1, Enteredbytheuser1,
  Generatedbytheprogram2, Enteredbytheuser2, InternalGenerationofTipMovements1, SpecifyTipMovements1,
  AssignLoadsatPileHead1, Downdrag1, ApplyFactors, ApplyQwFactors,
  CompText, CompRun, CompInput, CompKernel, CompOutput, ViewSoilLayerCoordinates1, EditGRLWeapDataFile1,
  mLoad, mDisp, mDispDown, mAxial, mtzcurves, mTip, LoadDistribution1, DisplacementDistribution1,
  AxialLoadvsSettlement1, uSkin, mSkin, Extratzcurves, ExportExcel,
  WindowCascade, WindowArrange,
  HelpContents, UsersManual1, TechnicalManual1, UserInformation1, HelpAbout, CheckforUpdates1,
};

using TRule = bool (*)(const TMenuSwitches&);

struct TCommandInfo {
  TCommand id;
  const char* name;      // component name of the menu item
  const char* caption;   // menu caption, "&" marks the access key
  const char* shortcut;  // key sequence text ("Ctrl+N"), empty for none
  bool hidden;           // the item exists but is not shown
  TRule enabled;         // menu rule; nullptr: always enabled
  TRule checked;         // nullptr: not a checkable item
  const char* plot;      // graph component the item opens ("pltLoad"), empty for others
};

struct TToolButtonInfo {
  TCommand id;      // the command the button runs
  const char* hint; // tooltip
  const char* glyph;// resource path of the glyph (":/icons/...svg")
  TRule enabled;    // tool-bar rule; nullptr: always enabled
  int group;        // buttons of one group stand together, groups are separated by a gap
};

// The menu commands in menu order, and the 25 tool-bar buttons in tool-bar order.
const std::vector<TCommandInfo>& Commands();
const std::vector<TToolButtonInfo>& ToolButtons();
const TCommandInfo& CommandInfo(TCommand id);

struct TItemState {
  bool enabled = true;
  bool checked = false;
};
// The state of a menu item and of a tool-bar button for the given switches.
TItemState MenuItemState(TCommand id, const TMenuSwitches& s);
bool ToolButtonEnabled(const TToolButtonInfo& button, const TMenuSwitches& s);

// The switches of the session's current project, with the result files looked up on disk.
TMenuSwitches SwitchesFromSession(const TProjectSession& session, bool extraTzEnabled);
// The switches the graph rules read (app/GraphRules.h).
TGraphSwitches GraphSwitches(const TMenuSwitches& s);

}  // namespace vx::app
