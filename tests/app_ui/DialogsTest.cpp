// The input dialogs as child windows of a plain multiple-document area: what they load, what
// they store on deactivation and close, the tip coordinate, the checks that keep a window open,
// the refresh after a unit switch, and the modal user-information window.
#include "app/InputLimits.h"
#include "app/ProjectSession.h"
#include "app/ui/dialogs/Dialogs.h"
#include "app/ui/dialogs/InputDialogs.h"
#include "entry/ui/UiServicesFake.h"
#include "project/DataUnit.h"
#include "tables/TableChart.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vx::app::ui {
namespace {

using vx::ui::FakeFileDialogService;
using vx::ui::FakeMessageService;

// Each test gets a shown, active multiple-document area that the dialogs open into, fake message
// and file dialog services that log requests instead of showing anything, and a session whose
// refresh hook reloads open dialogs, as a unit switch needs.
class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    area.resize(900, 700);
    area.show();
    QApplication::setActiveWindow(&area);
    // Setup fails if the area never becomes active, so no test runs against an inactive window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    session.OnRefreshDialogs = [this] { RefreshOpenDialogs(session); };
  }
  void TearDown() override {
    // Whatever a test left open is closed without asking (a refused close would keep it).
    for (QMdiSubWindow* sub : area.subWindowList()) {
      if (auto* d = qobject_cast<TChildDialog*>(sub->widget())) {
        // A box holding an invalid entry would refuse the close, so each box is set to its
        // positive lower limit, or to 0.
        for (auto* box : d->findChildren<vx::ui::TDataEdit*>()) box->SetNumber(box->MinVal() > 0 ? box->MinVal() : 0);
      }
      sub->close();
    }
    // Closed windows are deleted later; flushing those deletions here removes them before the
    // fixture's members go away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hook captures this fixture, so it is cleared before the fixture ends.
    session.OnRefreshDialogs = nullptr;
  }

  // Returns the first sub-window content of type T, or nullptr, which the tests also use to prove
  // a dialog is gone.
  template <class T>
  T* Open() {
    for (QMdiSubWindow* sub : area.subWindowList())
      if (auto* t = qobject_cast<T*>(sub->widget())) return t;
    return nullptr;
  }
  // Each dialog's parent is its sub-window; closing that runs the dialog's close checks and
  // returns whether it closed.
  static QMdiSubWindow* Sub(QWidget* form) { return qobject_cast<QMdiSubWindow*>(form->parentWidget()); }
  // Types into a box as a user: focus, select all, type.
  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    // Delete empties the selection so the typed text replaces it; each keystroke is a separate
    // edit the dialog reacts to, as the tip updates below show.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
  }

  FakeMessageService messages;
  FakeFileDialogService files;
  QMdiArea area;
  // Declared after the fakes and the area, so the services are put back before those are
  // destroyed.
  vx::ui::ScopedServices services{vx::ui::UiServices{&messages, &files, nullptr, nullptr, &area}};
  TProjectSession session;
};

// The tip coordinate is the head coordinate plus the pile length: -24 + 1200 gives 1176 here.
TEST_F(DialogsTest, PilePropertiesLoadComputeTheTipAndStoreOnDeactivation) {
  project::TProgramData& p = session.Project();
  p.PLength = 1200;
  p.HeadCoord = -24;
  p.OD = 24;
  p.Tiparea = 452.39;
  ShowPilePropertiesDialog(session);
  auto* d = Open<TfrmMaterial>();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(cPPExists());
  EXPECT_EQ(Sub(d)->windowTitle(), QStringLiteral("Pile Properties"));
  EXPECT_EQ(d->DataTC->text(), QStringLiteral("1176"));
  EXPECT_FALSE(d->DataTC->isEnabled());
  EXPECT_EQ(d->DataNI->text(), QStringLiteral("50"));
  EXPECT_EQ(d->DataTol->text(), QStringLiteral("1E-5"));
  EXPECT_EQ(d->DataPL->EditLabel()->text(), QStringLiteral("Total Pile Length (in)"));
  EXPECT_EQ(d->DataArea->EditLabel()->text(), QStringLiteral("Area of Pile Tip (in\u00b2)"));
  EXPECT_EQ(d->DataNI->EditLabel()->text(), QStringLiteral("Number of Increments"));
  EXPECT_FALSE(session.DataChanged());  // loading marks nothing

  // Emptied head coordinate and a lone "-" keep the tip; a complete entry recomputes it.
  Type(d->DataHC, QString());
  // With the head coordinate emptied, the tip keeps 1176 rather than using zero.
  EXPECT_EQ(d->DataTC->text(), QStringLiteral("1176"));
  QTest::keyClicks(d->DataHC, QStringLiteral("-"));
  EXPECT_EQ(d->DataTC->text(), QStringLiteral("1176"));
  QTest::keyClicks(d->DataHC, QStringLiteral("12"));
  // The head is now complete: -12 + 1200 = 1188.
  EXPECT_EQ(d->DataTC->text(), QStringLiteral("1188"));
  // An unfinished length expression leaves the tip as it was, without a message.
  Type(d->DataPL, QStringLiteral("1000+"));
  EXPECT_EQ(d->DataTC->text(), QStringLiteral("988"));  // from "1000", typed before the "+"
  QTest::keyClicks(d->DataPL, QStringLiteral("100"));
  // "1000+100" is evaluated to 1100, so the tip becomes -12 + 1100 = 1088.
  EXPECT_EQ(d->DataTC->text(), QStringLiteral("1088"));
  EXPECT_TRUE(messages.log.isEmpty());

  // Number of increments 9: refused, set to 10, nothing stored; the next deactivation stores.
  Type(d->DataNI, QStringLiteral("9"));
  // Deactivation checks every box before storing any, so one bad box stores nothing: the length
  // and head typed above stay unstored too.
  d->FormDeactivate();
  ASSERT_EQ(messages.log.size(), 1);
  EXPECT_EQ(messages.log[0].text, QStringLiteral("Entry must be greater than or equal to 10"));
  EXPECT_EQ(d->DataNI->text(), QStringLiteral("10"));
  EXPECT_EQ(p.NINC, 50);
  EXPECT_EQ(p.PLength, 1200);
  // All boxes are now valid, so this deactivation stores all of them without a message.
  d->FormDeactivate();
  EXPECT_EQ(messages.log.size(), 1);
  EXPECT_EQ(p.NINC, 10);
  EXPECT_EQ(p.PLength, 1100);
  EXPECT_EQ(p.HeadCoord, -12);

  // Tolerance 2: refused and set to 1; typing into it marks the project changed.
  Type(d->DataTol, QStringLiteral("2"));
  // Typing alone marks the project, before anything is stored.
  EXPECT_TRUE(session.DataChanged());
  // The box's own close check refuses 2, above the limit of 1, and puts the limit in its place.
  EXPECT_FALSE(d->DataTol->CloseQuery());
  EXPECT_EQ(d->DataTol->text(), QStringLiteral("1"));
  d->FormDeactivate();
  EXPECT_EQ(p.Tolerance, 1);
}

TEST_F(DialogsTest, InvalidEntryRefusesTheCloseAndKeepsTheWindow) {
  ShowPilePropertiesDialog(session);
  auto* d = Open<TfrmMaterial>();
  ASSERT_NE(d, nullptr);
  Type(d->DataOD, QStringLiteral("3/(1-1)"));
  EXPECT_FALSE(Sub(d)->close());
  EXPECT_TRUE(cPPExists());
  ASSERT_EQ(messages.log.size(), 1);
  EXPECT_TRUE(messages.log[0].text.contains(QStringLiteral("division by zero")));
  EXPECT_EQ(d->DataOD->text(), QStringLiteral("3/(1-1)"));  // nothing typed is lost
  Type(d->DataOD, QStringLiteral("18"));
  EXPECT_TRUE(Sub(d)->close());
  // The window's existence check goes false as soon as it closes, before the deferred deletion
  // below.
  EXPECT_FALSE(cPPExists());
  EXPECT_EQ(session.Project().OD, 18);  // closing stores
  // Deletion is deferred, so the window stays in the area until posted deletions run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Open<TfrmMaterial>(), nullptr);
}

TEST_F(DialogsTest, UnitSwitchReloadsConvertedValuesAndUnitWords) {
  session.Project().PLength = 1200;
  ShowPilePropertiesDialog(session);
  auto* d = Open<TfrmMaterial>();
  ASSERT_NE(d, nullptr);
  // SetUnits runs the refresh hook set up in SetUp, which reloads the open dialog: 1200 in times
  // 0.0254 gives 30.48 m.
  session.Project().SetUnits(2);
  EXPECT_EQ(d->DataPL->EditLabel()->text(), QStringLiteral("Total Pile Length (m)"));
  EXPECT_EQ(d->DataArea->EditLabel()->text(), QStringLiteral("Area of Pile Tip (m\u00b2)"));
  EXPECT_EQ(d->DataPL->text(), QStringLiteral("30.48"));
}

TEST_F(DialogsTest, SecondUseBringsTheSameWindowForwardAndTwoDialogsLiveTogether) {
  ShowPilePropertiesDialog(session);
  ShowQwFactorsDialog(session);
  // Showing an open dialog again brings it forward instead of adding a window, so two windows
  // remain and the pile properties one is active.
  ShowPilePropertiesDialog(session);
  EXPECT_EQ(area.subWindowList().size(), 2);
  auto* m = Open<TfrmMaterial>();
  auto* q = Open<TfrmQwFactors>();
  ASSERT_TRUE(m && q);
  EXPECT_EQ(area.activeSubWindow(), Sub(m));
  EXPECT_EQ(Sub(q)->windowTitle(), QStringLiteral("Enter Modifications Factors for Tip Resistance"));
  EXPECT_EQ(q->palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_EQ(q->DataQfactor->text(), QStringLiteral("1"));
  // The Q multiplier has no limits, so a negative value in exponent form is accepted and stored as
  // -2500.
  Type(q->DataQfactor, QStringLiteral("-2.5e3"));  // unlimited
  Type(q->Datawfactor, QStringLiteral("0.8"));
  EXPECT_TRUE(Sub(q)->close());
  EXPECT_EQ(session.Project().QFactor, -2500);
  EXPECT_EQ(session.Project().wFactor, 0.8L);
  EXPECT_FALSE(session.DataChanged());  // factors do not mark the project
  // Closing the factors window clears its existence check without touching the other window's.
  EXPECT_FALSE(SPExists());
  EXPECT_TRUE(cPPExists());
  EXPECT_EQ(area.subWindowList().size(), 1);
}

TEST_F(DialogsTest, EditAEButtonOpensTheStiffnessTable) {
  QStringList opened;
  // The factory replaces the table editor so a click records the table's name and whether it
  // opened modal; it is reset after the click so later tests are unaffected.
  tables::TGridTableChart::SetEditorFactory(
      [&](tables::TGridTableChart& t, bool modal) { opened << t.Name() + (modal ? " modal" : " modeless"); });
  ShowPilePropertiesDialog(session);
  auto* d = Open<TfrmMaterial>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->EditDepths->toolTip(), QStringLiteral("Enter pile stiffness versus depth"));
  QTest::mouseClick(d->EditDepths, Qt::LeftButton);
  tables::TGridTableChart::SetEditorFactory(nullptr);
  EXPECT_EQ(opened, QStringList{QStringLiteral("TblAE2 modeless")});
}

TEST_F(DialogsTest, TitleMarksTheProjectOnlyWhenTheTitleChanges) {
  project::TProgramData& p = session.Project();
  p.Title = QStringLiteral("Test pile");
  p.Date1 = QString();
  ShowTitleDialog(session);
  auto* d = Open<TdlgTitle>();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(TitleExists());
  EXPECT_EQ(d->TitleMemo->text(), QStringLiteral("Test pile"));
  EXPECT_EQ(d->TitleMemo->maxLength(), 80);
  // Retyping the same title is not a change, and the name and date are stored without marking the
  // project.
  Type(d->TitleMemo, QStringLiteral("Test pile"));
  Type(d->DataEdit1, QStringLiteral("A. Engineer"));
  Type(d->DataEdit2, QStringLiteral("12/13/26"));
  d->FormDeactivate();
  EXPECT_FALSE(session.DataChanged());
  EXPECT_EQ(p.Name1, QStringLiteral("A. Engineer"));
  EXPECT_EQ(p.Date1, QStringLiteral("12/13/26"));
  // An empty project date leaves the box's text on activation.
  p.Date1.clear();
  // Activation reloads from the project, except that an empty project date keeps what the box
  // shows.
  d->FormActivate();
  EXPECT_EQ(d->DataEdit2->text(), QStringLiteral("12/13/26"));
  // A change of case alone counts as a change of title.
  Type(d->TitleMemo, QStringLiteral("Test pilE"));
  EXPECT_TRUE(Sub(d)->close());
  EXPECT_TRUE(session.DataChanged());
  EXPECT_EQ(p.Title, QStringLiteral("Test pilE"));
  EXPECT_FALSE(TitleExists());
}

TEST_F(DialogsTest, OptionsBrowseReplacesTheEditorAndAMissingEditorIsRefused) {
  session.WordProcessor = QStringLiteral("/bin/sh");
  ShowOptionsDialog(session);
  auto* d = Open<TDlgOptions>();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(OptionsExists());
  EXPECT_EQ(d->EdtWord->text(), QStringLiteral("/bin/sh"));
  // Only this one result is queued, for the first Browse click.
  files.results.push_back({true, QStringLiteral("/bin/cat"), 2});
  QTest::mouseClick(d->Browse, Qt::LeftButton);
  ASSERT_EQ(files.requests.size(), 1);
  EXPECT_EQ(files.requests[0].filter, QStringLiteral("Programs|*.exe;*.com|All Files (*.*)|*.*"));
  EXPECT_TRUE(files.requests[0].mustExist);
  EXPECT_EQ(files.requests[0].initialPath, QStringLiteral("/bin/sh"));
  EXPECT_EQ(d->EdtWord->text(), QStringLiteral("/bin/cat"));
  QTest::mouseClick(d->Browse, Qt::LeftButton);  // cancelled: the text stays
  EXPECT_EQ(d->EdtWord->text(), QStringLiteral("/bin/cat"));
  d->FormDeactivate();
  EXPECT_EQ(session.WordProcessor, QStringLiteral("/bin/cat"));

  Type(d->EdtWord, QStringLiteral("/no/such/editor --new-window"));
  // An editor that cannot be found refuses the close, leaves the session's editor alone and puts
  // the stored one back in the box, so the next close succeeds.
  EXPECT_FALSE(Sub(d)->close());
  ASSERT_EQ(messages.log.size(), 1);
  EXPECT_TRUE(messages.log[0].text.startsWith(QStringLiteral("The text editor cannot be found:")));
  EXPECT_EQ(session.WordProcessor, QStringLiteral("/bin/cat"));
  EXPECT_EQ(d->EdtWord->text(), QStringLiteral("/bin/cat"));  // the previous editor is back
  EXPECT_TRUE(Sub(d)->close());
  EXPECT_FALSE(OptionsExists());

  // Only the first word of a command is checked, quoted or not; a bare name such as sh is found,
  // while an empty command or a file without execute permission is not.
  EXPECT_TRUE(TDlgOptions::EditorCommandExists(QStringLiteral("sh -c true")));
  EXPECT_TRUE(TDlgOptions::EditorCommandExists(QStringLiteral("\"/bin/sh\" -x")));
  EXPECT_FALSE(TDlgOptions::EditorCommandExists(QString()));
  QTemporaryFile plain;  // a file without execute permission
  ASSERT_TRUE(plain.open());
  EXPECT_FALSE(TDlgOptions::EditorCommandExists(plain.fileName()));
}

TEST_F(DialogsTest, UserInformationIsModalAndNeedsAName) {
  bool sawDisabledOk = false, hintShown = false;
  // The dialog runs modally and blocks the call below, so its checks run from a zero-delay timer
  // that fires inside the dialog's event loop.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TfrmNewUser*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("User Information"));
    hintShown = d->Hint->isVisibleTo(d);
    d->edtName->clear();
    sawDisabledOk = !d->OKButton->isEnabled();
    QTest::keyClicks(d->edtName, QStringLiteral("B. Driller"));
    EXPECT_TRUE(d->OKButton->isEnabled());
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
  });
  // The third argument asks for the hint; accepting returns true and stores the typed name.
  EXPECT_TRUE(ShowUserInformationDialog(session, QStringLiteral("login"), true, &area));
  EXPECT_TRUE(sawDisabledOk);
  EXPECT_TRUE(hintShown);
  EXPECT_EQ(session.UserName, QStringLiteral("B. Driller"));

  // From the Help menu: the current name, no hint; Escape keeps the name.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TfrmNewUser*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    hintShown = d->Hint->isVisibleTo(d);
    EXPECT_EQ(d->edtName->text(), QStringLiteral("B. Driller"));
    // Rejecting is the Escape path: the call returns false and the session keeps its name.
    d->reject();
  });
  EXPECT_FALSE(ShowUserInformationDialog(session, session.UserName, false, &area));
  EXPECT_FALSE(hintShown);
  EXPECT_EQ(session.UserName, QStringLiteral("B. Driller"));
}

TEST(InputLimitsTest, ProjectValuesAreCheckedAgainstTheDialogLimits) {
  TProjectSession session;
  project::TProgramData& p = session.Project();
  // Each case below changes one field of a fresh project, so its message is the only one; it names
  // the dialog, the label, the field and either the broken limit or that the value is not finite.
  EXPECT_TRUE(CheckInputLimits(p).isEmpty());  // a new project is acceptable
  const struct {
    void (*change)(project::TProgramData&);
    const char* expected;
  } cases[] = {
      {[](project::TProgramData& d) { d.NINC = 9; },
       "Pile Properties, Number of Increments (NINC): 9 must be greater than or equal to 10."},
      {[](project::TProgramData& d) { d.NINC = 501; },
       "Pile Properties, Number of Increments (NINC): 501 must be less than or equal to 500."},
      {[](project::TProgramData& d) { d.Tolerance = 2; },
       "Pile Properties, Tolerance (Tolerance): 2 must be less than or equal to 1."},
      {[](project::TProgramData& d) { d.Tiparea = 2e9L; },
       "Pile Properties, Area of Pile Tip (Tiparea): 2E9 must be less than or equal to 1E9."},
      {[](project::TProgramData& d) { d.PLength = std::numeric_limits<long double>::quiet_NaN(); },
       "Pile Properties, Total Pile Length (PLength): the value is not a finite number."},
      {[](project::TProgramData& d) { d.wFactor = std::numeric_limits<long double>::infinity(); },
       "Q-w Factors, w-multiplier (wFactor): the value is not a finite number."},
  };
  for (const auto& c : cases) {
    TProjectSession s;
    c.change(s.Project());
    EXPECT_EQ(CheckInputLimits(s.Project()), QString::fromUtf8(c.expected));
  }
  // The dialogs' boxes come from the same rows.
  const TInputLimit* ni = FindInputLimit("DataNI");
  ASSERT_NE(ni, nullptr);
  EXPECT_TRUE(ni->integerOnly);
  EXPECT_EQ(ni->initial, 50);
  EXPECT_EQ(FindInputLimit("DataArea")->maxVal, 1e9L);
  EXPECT_EQ(FindInputLimit("nothing"), nullptr);
  EXPECT_EQ(InputLimits().size(), 9u);
}

}  // namespace
}  // namespace vx::app::ui
