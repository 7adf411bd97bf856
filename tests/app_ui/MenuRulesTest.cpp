// The enabling and checking rules of the menus and the tool bar, as pure functions.
#include "app/MenuRules.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include <functional>

namespace vx::app {
namespace {

using C = TCommand;

// Scans ToolButtons() for the entry with this command and returns a pointer into that table, or
// nullptr when the command has no tool-bar button; callers must check for nullptr before
// dereferencing.
const TToolButtonInfo* Button(C id) {
  for (const TToolButtonInfo& b : ToolButtons())
    if (b.id == id) return &b;
  return nullptr;
}

// Switches for a project whose results have been read and whose plot file is on disk; the graph
// cases start from this and then clear one switch or set a method.
TMenuSwitches WithResults() {
  TMenuSwitches s;
  s.ShowOutput = true;
  s.plotFileExists = true;
  return s;
}

// One row of the table-driven test: a label for failure messages, a change applied to default
// switches, the command, and the one enabled state that both the menu item and its button must
// show.
struct EnableCase {
  const char* what;
  // Applied to default-constructed TMenuSwitches, so an empty lambda tests the defaults.
  std::function<void(TMenuSwitches&)> set;
  C id;
  bool enabled;
};

// The Data items and the result graphs: the menu and the tool-bar button follow one rule.
TEST(MenuRules, DataAndGraphItemsFollowTheSwitchesOnMenuAndToolBar) {
  // The rows pin the rules case by case. Soil layers go off only when both UserTz and UserQw are
  // set. The t-z table follows UserTz and the Q-w table follows UserQw alone, so UserTz leaves Q-w
  // off. Tip movements need Nloadmethod 1 and head loads need 2. The settlement table is on with
  // downdrag 2, but the soil settlement plot wants exactly 1.
  const std::vector<EnableCase> cases = {
      {"soil layers by default", [](TMenuSwitches&) {}, C::SoilLayerCoordinates1, true},
      {"soil layers with user t-z only", [](TMenuSwitches& s) { s.UserTz = true; }, C::SoilLayerCoordinates1, true},
      {"soil layers with both user curves", [](TMenuSwitches& s) { s.UserTz = s.UserQw = true; },
       C::SoilLayerCoordinates1, false},
      {"t-z table generated", [](TMenuSwitches&) {}, C::SoilParameters1, false},
      {"t-z table by user", [](TMenuSwitches& s) { s.UserTz = true; }, C::SoilParameters1, true},
      {"Q-w table by user", [](TMenuSwitches& s) { s.UserQw = true; }, C::PileProperties1, true},
      {"Q-w table generated", [](TMenuSwitches& s) { s.UserTz = true; }, C::PileProperties1, false},
      {"tip movements, method 0", [](TMenuSwitches&) {}, C::TipMovement1, false},
      {"tip movements, method 1", [](TMenuSwitches& s) { s.Nloadmethod = 1; }, C::TipMovement1, true},
      {"tip movements, method 2", [](TMenuSwitches& s) { s.Nloadmethod = 2; }, C::TipMovement1, false},
      {"head loads, method 1", [](TMenuSwitches& s) { s.Nloadmethod = 1; }, C::Topload1, false},
      {"head loads, method 2", [](TMenuSwitches& s) { s.Nloadmethod = 2; }, C::Topload1, true},
      {"settlement without down-drag", [](TMenuSwitches&) {}, C::Settlements1, false},
      {"settlement with down-drag 2", [](TMenuSwitches& s) { s.downdrag = 2; }, C::Settlements1, true},
      {"t-z factors off", [](TMenuSwitches&) {}, C::tzfactortable, false},
      {"t-z factors on", [](TMenuSwitches& s) { s.ModTZ = 1; }, C::tzfactortable, true},
      {"Q-w factors on", [](TMenuSwitches& s) { s.ModQw = 1; }, C::QwFactorTable, true},
      {"Q-w factors off", [](TMenuSwitches& s) { s.ModTZ = 1; }, C::QwFactorTable, false},
      {"load plot without results", [](TMenuSwitches& s) { s.ShowOutput = true; }, C::mLoad, false},
      {"load plot with results", [](TMenuSwitches& s) { s = WithResults(); }, C::mLoad, true},
      {"Q-w plot, plot file deleted", [](TMenuSwitches& s) { s = WithResults(); s.plotFileExists = false; }, C::mTip,
       false},
      {"soil settlement plot without down-drag", [](TMenuSwitches& s) { s = WithResults(); }, C::mDispDown, false},
      {"soil settlement plot with down-drag 1",
       [](TMenuSwitches& s) {
         // Assigning WithResults() replaces the whole struct, so each result case starts from
         // defaults plus the two result switches before setting its own field.
         s = WithResults();
         s.downdrag = 1;
       },
       C::mDispDown, true},
      {"soil settlement plot with down-drag 2 (menu needs 1)",
       [](TMenuSwitches& s) {
         // The same downdrag value that enables the settlement table above leaves this plot off,
         // because the plot accepts only 1.
         s = WithResults();
         s.downdrag = 2;
       },
       C::mDispDown, false},
      {"applied-load plots, method 1",
       [](TMenuSwitches& s) {
         // With results present, the applied-load plots still depend on the load method: method 1
         // keeps them off and method 2 turns them on.
         s = WithResults();
         s.Nloadmethod = 1;
       },
       C::LoadDistribution1, false},
      {"applied-load plots, method 2",
       [](TMenuSwitches& s) {
         s = WithResults();
         s.Nloadmethod = 2;
       },
       C::AxialLoadvsSettlement1, true},
      {"t-z plot with results", [](TMenuSwitches& s) { s = WithResults(); }, C::mtzcurves, true},
  };
  // Fresh switches for each case, so no case's change carries into the next.
  for (const EnableCase& c : cases) {
    TMenuSwitches s;
    c.set(s);
    // The menu and the tool bar are answered by separate functions; holding both to one expected
    // value keeps them in step.
    EXPECT_EQ(MenuItemState(c.id, s).enabled, c.enabled) << "menu: " << c.what;
    const TToolButtonInfo* b = Button(c.id);
    // ASSERT ends the test here rather than dereferencing nullptr, so every command in this table
    // must also have a tool-bar button.
    ASSERT_NE(b, nullptr) << c.what;
    EXPECT_EQ(ToolButtonEnabled(*b, s), c.enabled) << "tool bar: " << c.what;
  }
}

TEST(MenuRules, ItemsOnlyInTheMenusAndTheOutputButton) {
  TMenuSwitches s = WithResults();
  // Extra t-z curves need both PrinttzCurves at 1 and extraTzEnabled true; the following steps
  // turn off one of them at a time.
  s.PrinttzCurves = 1;
  EXPECT_TRUE(MenuItemState(C::Extratzcurves, s).enabled);
  s.extraTzEnabled = false;  // after Open
  EXPECT_FALSE(MenuItemState(C::Extratzcurves, s).enabled);
  s.extraTzEnabled = true;
  s.PrinttzCurves = 0;
  EXPECT_FALSE(MenuItemState(C::Extratzcurves, s).enabled);

  EXPECT_TRUE(MenuItemState(C::ExportExcel, WithResults()).enabled);
  // Default switches have neither results nor a plot file, so export stays off.
  EXPECT_FALSE(MenuItemState(C::ExportExcel, TMenuSwitches{}).enabled);

  // The report item needs only the file; the button also needs the results read.
  TMenuSwitches r;
  r.reportExists = true;
  EXPECT_TRUE(MenuItemState(C::CompOutput, r).enabled);
  EXPECT_FALSE(ToolButtonEnabled(*Button(C::CompOutput), r));
  r.ShowOutput = true;
  EXPECT_TRUE(ToolButtonEnabled(*Button(C::CompOutput), r));

  TMenuSwitches f;
  EXPECT_FALSE(MenuItemState(C::CompInput, f).enabled);
  EXPECT_FALSE(MenuItemState(C::CompKernel, f).enabled);
  // Both files are set at once, so this shows that the two items turn on together. It does not
  // show which file each item needs.
  f.projectFileExists = f.runNotesExists = true;
  EXPECT_TRUE(MenuItemState(C::CompInput, f).enabled);
  EXPECT_TRUE(MenuItemState(C::CompKernel, f).enabled);
  // Commands without a rule are always enabled.
  for (C id : {C::FileNew, C::CompRun, C::ViewSoilLayerCoordinates1, C::HelpAbout, C::WindowCascade})
    EXPECT_TRUE(MenuItemState(id, TMenuSwitches{}).enabled);
}

// Paired options read one switch each, so changing it moves the check from one item to its
// partner. Default switches check English units, circular pile, program-generated curves and
// internal tip movements, and fUnits 2 moves the check to SI.
TEST(MenuRules, OptionChecksFollowTheSwitches) {
  struct Check {
    std::function<void(TMenuSwitches&)> set;
    C id;
    bool checked;
  };
  const std::vector<Check> cases = {
      {[](TMenuSwitches&) {}, C::EnglishUnits, true},
      {[](TMenuSwitches&) {}, C::SIUnits, false},
      {[](TMenuSwitches& s) { s.fUnits = 2; }, C::SIUnits, true},
      {[](TMenuSwitches& s) { s.fUnits = 2; }, C::EnglishUnits, false},
      {[](TMenuSwitches&) {}, C::miCircular, true},
      {[](TMenuSwitches& s) { s.CircPile = false; }, C::miNonCircular, true},
      {[](TMenuSwitches&) {}, C::Generatedbytheprogram1, true},
      {[](TMenuSwitches& s) { s.UserTz = true; }, C::Enteredbytheuser1, true},
      {[](TMenuSwitches& s) { s.UserTz = true; }, C::Generatedbytheprogram1, false},
      {[](TMenuSwitches& s) { s.UserQw = true; }, C::Enteredbytheuser2, true},
      {[](TMenuSwitches&) {}, C::Generatedbytheprogram2, true},
      {[](TMenuSwitches&) {}, C::InternalGenerationofTipMovements1, true},
      {[](TMenuSwitches& s) { s.Nloadmethod = 1; }, C::SpecifyTipMovements1, true},
      {[](TMenuSwitches& s) { s.Nloadmethod = 2; }, C::AssignLoadsatPileHead1, true},
      {[](TMenuSwitches& s) { s.Nloadmethod = 2; }, C::SpecifyTipMovements1, false},
      {[](TMenuSwitches& s) { s.downdrag = 1; }, C::Downdrag1, true},
      {[](TMenuSwitches& s) { s.downdrag = 2; }, C::Downdrag1, false},
      {[](TMenuSwitches& s) { s.ModTZ = 1; }, C::ApplyFactors, true},
      {[](TMenuSwitches& s) { s.ModQw = 1; }, C::ApplyQwFactors, true},
      {[](TMenuSwitches&) {}, C::ApplyQwFactors, false},
  };
  // Check rows carry no label, so failures are named by the command's name from the command table.
  for (size_t i = 0; i < cases.size(); ++i) {
    TMenuSwitches s;
    cases[i].set(s);
    EXPECT_EQ(MenuItemState(cases[i].id, s).checked, cases[i].checked) << CommandInfo(cases[i].id).name;
  }
}

// Guards the command table: names are unique, CommandInfo finds each entry again, and the fixed
// counts must change whenever a command or button is added.
TEST(MenuRules, TheTableListsEveryCommandOnceAndTwentyFiveButtons) {
  QSet<QString> names;
  for (const TCommandInfo& c : Commands()) {
    EXPECT_FALSE(names.contains(QString::fromLatin1(c.name))) << c.name;
    names.insert(QString::fromLatin1(c.name));
    // Comparing addresses shows that CommandInfo returns this very table entry for its id, not
    // another entry with the same id.
    EXPECT_EQ(&CommandInfo(c.id), &c);
  }
  // When no duplicate was reported above, 57 distinct names also means 57 entries.
  EXPECT_EQ(names.size(), 57);
  ASSERT_EQ(ToolButtons().size(), 25u);
  EXPECT_STREQ(ToolButtons().front().hint, "New File");
  // Index 13 pins the Run button's place, so inserting a button before it breaks this check.
  EXPECT_STREQ(ToolButtons()[13].hint, "Run Analysis");
  EXPECT_STREQ(ToolButtons().back().hint, "View Load vs Settlement (Applied Loads)");
  // The hidden items of the menus.
  QStringList hidden;
  for (const TCommandInfo& c : Commands())
    if (c.hidden) hidden << QString::fromLatin1(c.name);
  // QStringList equality compares element by element, so this also fixes the table order of the
  // hidden commands.
  EXPECT_EQ(hidden, QStringList({"EditGRLWeapDataFile1", "uSkin", "mSkin", "Extratzcurves", "HelpContents"}));
  // Every result button starts disabled on a new project.
  int enabled = 0;
  for (const TToolButtonInfo& b : ToolButtons()) enabled += ToolButtonEnabled(b, TMenuSwitches{}) ? 1 : 0;
  EXPECT_EQ(enabled, 8);  // New, Open, Save, Title, Pile Properties, Soil-Layer Data, Run, View Soil Profile
}

}  // namespace
}  // namespace vx::app
