/*
 * Implements the load-on-activate and store-on-deactivate cycle of the modeless input dialogs.
 * Activation calls LoadValues. Deactivation and close both go through ValidateBeforeStore and then
 * StoreValues, so a failing box either pulls the window back to the front or refuses the close.
 * TrackBox records the last box the user entered, and AddLimitBox builds each box from its
 * input-limits row and registers it that way.
 */
#include "app/ui/dialogs/ChildDialog.h"

#include "app/InputLimits.h"
#include "app/ProjectSession.h"
#include "entry/Misc.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace vx::app::ui {

TChildDialog::TChildDialog(TProjectSession& session, QWidget* parent) : QWidget(parent), fSession(session) {}

void TChildDialog::FormActivate() { LoadValues(); }

bool TChildDialog::ValidateBeforeStore() {
  vx::ui::TDataEdit* box = fActiveBox.data();
  // The check passes when no box was entered, when the box was destroyed (the QPointer is then
  // null) or when it is disabled; otherwise the box's own CloseQuery decides.
  return !box || !box->isEnabled() || box->CloseQuery();
}

void TChildDialog::FormDeactivate() {
  // Once a close has been accepted, the values were already stored, so a later deactivation stores
  // nothing.
  if (fClosed) return;
  if (!ValidateBeforeStore()) {
    // Queued: the area is still switching to the other window.
    QTimer::singleShot(0, this, [this] { BringToFront(); });
    return;
  }
  StoreValues();
}

void TChildDialog::BringToFront() {
  QWidget* w = parentWidget();
  // Inside an MDI area the sub-window is restored from minimized and made the active one; a
  // top-level window shows and activates itself instead.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
    if (sub->isMinimized()) sub->showNormal();
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    sub->raise();
  } else {
    show();
    raise();
    activateWindow();
  }
  // Focus goes back to the box that failed, so the user can correct its text.
  if (fActiveBox) fActiveBox->setFocus(Qt::OtherFocusReason);
}

void TChildDialog::closeEvent(QCloseEvent* event) {
  if (fClosed) {
    event->accept();
    return;
  }
  bool ok = false;
  // ok becomes true only after the check passes and StoreValues returns, so any other outcome
  // ignores the close event.
  vx::ui::guard([&] {
    if (!ValidateBeforeStore()) return;
    StoreValues();
    ok = true;
  });
  if (!ok) {
    event->ignore();
    return;
  }
  // Setting the flag stops FormDeactivate from storing again while the window is torn down.
  fClosed = true;
  event->accept();
}

void TChildDialog::TrackBox(vx::ui::TDataEdit* box) {
  // The lambda stores the raw box pointer, but fActiveBox is a QPointer, so it reads as null once
  // the box is deleted.
  connect(box, &vx::ui::TDataEdit::Entered, this, [this, box] { fActiveBox = box; });
}

vx::ui::TDataEdit* TChildDialog::AddLimitBox(QGridLayout* grid, int row, const char* control) {
  // The assert runs only in debug builds, so `control` must name an existing row of the limits
  // table.
  const TInputLimit* limit = FindInputLimit(control);
  Q_ASSERT(limit);
  auto* box = new vx::ui::TDataEdit(this);
  box->setObjectName(QString::fromLatin1(control));
  auto* label = new QLabel(this);
  box->SetIntegerOnly(limit->integerOnly);
  box->SetCaption(QString::fromUtf8(limit->caption));
  box->SetEditLabel(label);
  box->SetMaxVal(limit->maxVal);
  box->SetMinVal(limit->minVal);
  box->SetNumber(limit->initial);
  box->SetUnitsString(QString::fromUtf8(limit->units));
  box->setMinimumWidth(110);
  grid->addWidget(label, row, 0);
  grid->addWidget(box, row, 1);
  TrackBox(box);
  return box;
}

long double TChildDialog::ValueOr(const vx::ui::TDataEdit* box, long double fallback) {
  try {
    return box->Number();
  } catch (const entry::EAssignError&) {
    return fallback;
  }
}

}  // namespace vx::app::ui
