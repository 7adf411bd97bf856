/*
 * Keeps at most one instance of each modeless dialog in a file-scope QPointer, so a deleted dialog
 * reads as null. The Show functions create a dialog on the first call, loading its values and
 * placing it in the MDI area, or bring the existing one to the front. The Exists functions report
 * the same open state, and RefreshOpenDialogs reloads open dialogs from their session. The other
 * functions run modal dialogs or open documents.
 */
#include "app/ui/dialogs/Dialogs.h"

#include "app/ProjectSession.h"
#include "app/ui/dialogs/ElevationView.h"
#include "app/ui/dialogs/HelpViewers.h"
#include "app/ui/dialogs/InputDialogs.h"
#include "project/DataUnit.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace vx::app::ui {
namespace {

// The dialogs that exist (each at most once).
QPointer<TdlgTitle> gTitle;
QPointer<TfrmMaterial> gMaterial;
QPointer<TfrmQwFactors> gQwFactors;
QPointer<TDlgOptions> gOptions;
QPointer<TDlgSideView> gSideView;

template <class T>
bool IsOpen(const QPointer<T>& p) {
  // A dialog that accepted its close can exist until it is freed, so its Closed flag is checked as
  // well as the pointer.
  return p && !p->Closed();
}

// The same steps as TChildDialog::BringToFront, except that no box gets the focus.
void FrontOf(QWidget* form) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
    if (sub->isMinimized()) sub->showNormal();
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    sub->raise();
  } else {
    form->show();
    form->raise();
    form->activateWindow();
  }
}

// Creates the dialog on first use (loading the project's values) or brings it to the front.
template <class T>
T* ShowChild(QPointer<T>& slot, TProjectSession& session) {
  if (IsOpen(slot)) {
    FrontOf(slot.data());
    return slot.data();
  }
  // The new form is not yet parented; AddChildWindow places it in the area afterwards.
  auto* form = new T(session);
  slot = form;
  // Values are loaded before the window is added, so it first appears already filled.
  form->FormActivate();
  // When no sub-window comes back, the form gets no sizing or placement.
  if (QMdiSubWindow* sub = vx::ui::AddChildWindow(form)) {
    // The sub-window is fitted to the form's layout first, then moved so that it lies inside the
    // area.
    sub->adjustSize();
    vx::ui::KeepInsideArea(sub);
  }
  return form;
}

}  // namespace

void ShowTitleDialog(TProjectSession& session) {
  vx::ui::guard([&] { ShowChild(gTitle, session); });
}

void ShowPilePropertiesDialog(TProjectSession& session) {
  vx::ui::guard([&] { ShowChild(gMaterial, session); });
}

void ShowQwFactorsDialog(TProjectSession& session) {
  vx::ui::guard([&] { ShowChild(gQwFactors, session); });
}

void ShowOptionsDialog(TProjectSession& session) {
  vx::ui::guard([&] { ShowChild(gOptions, session); });
}

void ShowElevationView(TProjectSession& session) {
  vx::ui::guard([&] {
    if (IsOpen(gSideView)) {
      // An existing view comes to the front only while soil layers are in use.
      if (session.Project().METHOD == 2) FrontOf(gSideView.data());
      // In either case no second view is created while one is open.
      return;
    }
    auto* view = new TDlgSideView(session);
    gSideView = view;
    view->FormActivate();
    if (QMdiSubWindow* sub = vx::ui::AddChildWindow(view)) {
      // The side view gets a fixed starting size instead of being fitted to its contents.
      sub->resize(560, 600);
      vx::ui::KeepInsideArea(sub);
    }
  });
}

bool ShowUserInformationDialog(TProjectSession& session, const QString& initialName, bool showHint,
                               QWidget* parent) {
  // The dialog is modal and lives on the stack, so it is destroyed when this function returns.
  TfrmNewUser dialog(parent);
  dialog.edtName->setText(initialName);
  dialog.SetHintVisible(showHint);
  dialog.adjustSize();
  // On cancel, UserName keeps its old value and the caller gets false.
  if (dialog.exec() != QDialog::Accepted) return false;
  session.UserName = dialog.edtName->text();
  return true;
}

void ShowAboutBox(QWidget* parent) {
  TAboutBox box(parent);
  box.exec();
}

bool TitleExists() { return IsOpen(gTitle); }
bool cPPExists() { return IsOpen(gMaterial); }
bool SPExists() { return IsOpen(gQwFactors); }
bool OptionsExists() { return IsOpen(gOptions); }
bool SideExists() { return IsOpen(gSideView); }

void RefreshOpenDialogs(TProjectSession& session) {
  vx::ui::guard([&] {
    // Each dialog belongs to one session; another session's dialogs are left alone.
    if (IsOpen(gTitle) && &gTitle->Session() == &session) gTitle->FormActivate();
    if (IsOpen(gMaterial) && &gMaterial->Session() == &session) gMaterial->FormActivate();
    if (IsOpen(gQwFactors) && &gQwFactors->Session() == &session) gQwFactors->FormActivate();
    if (IsOpen(gOptions) && &gOptions->Session() == &session) gOptions->FormActivate();
    if (IsOpen(gSideView)) gSideView->FormActivate();
  });
}

void OpenTextFile(TProjectSession& session, TTextFile kind) {
  // The path comes from the current project and `kind`, and it opens in the session's chosen word
  // processor.
  vx::ui::guard([&] { OpenInTextEditor(session.WordProcessor, TextFilePath(session.Project(), kind)); });
}

void OpenUsersManual() {
  vx::ui::guard([] { OpenProgramDocument(QString::fromLatin1(kUsersManualFile)); });
}

void OpenTechnicalManual() {
  vx::ui::guard([] { OpenProgramDocument(QString::fromLatin1(kTechnicalManualFile)); });
}

void OpenHelpContents() {
  vx::ui::guard([] { OpenProgramDocument(QString::fromLatin1(kHelpFile)); });
}

void CheckForUpdates() {
  vx::ui::guard([] { vx::ui::Launcher().OpenUrl(UpdateCheckUrl()); });
}

}  // namespace vx::app::ui
