// The common pattern of the modeless input dialogs: a child window of the main window that
// loads the project's values when it becomes active and stores them back when it loses
// activation or closes. A numeric box that fails its check keeps the window in front and
// refuses the close, so nothing typed is lost.
#pragma once

#include "entry/ui/DataEdit.h"
#include "entry/ui/UiServices.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QCloseEvent;
class QGridLayout;

namespace vx::app {
class TProjectSession;
struct TInputLimit;
}

namespace vx::app::ui {

class TChildDialog : public QWidget, public vx::ui::TChildForm {
  Q_OBJECT

 public:
  explicit TChildDialog(TProjectSession& session, QWidget* parent = nullptr);

  // TChildForm: activation loads the project's values; deactivation validates the focused box
  // and stores every value (or, when the box fails, brings the window back to the front).
  void FormActivate() override;
  void FormDeactivate() override;

  // The window has accepted its close (its flag is cleared before the object is freed).
  bool Closed() const { return fClosed; }
  // The numeric box that had the input focus last (the one validated before storing).
  vx::ui::TDataEdit* ActiveBox() const { return fActiveBox.data(); }
  // Shows the window in front: its sub-window becomes the area's active one.
  void BringToFront();

  TProjectSession& Session() const { return fSession; }

 protected:
  virtual void LoadValues() = 0;
  virtual void StoreValues() = 0;
  // Checks what must be valid before storing; false keeps the window open and in front.
  virtual bool ValidateBeforeStore();

  // A numeric box set up from its row of the input-limits table, with its label, added to
  // `grid` at `row` (label in column 0, box in column 1).
  vx::ui::TDataEdit* AddLimitBox(QGridLayout* grid, int row, const char* control);
  // Registers a box made elsewhere so that its focus is tracked.
  void TrackBox(vx::ui::TDataEdit* box);

  void closeEvent(QCloseEvent* event) override;

  // Value of a box, or `fallback` when its text does not evaluate.
  static long double ValueOr(const vx::ui::TDataEdit* box, long double fallback);

 private:
  TProjectSession& fSession;
  QPointer<vx::ui::TDataEdit> fActiveBox;
  bool fClosed = false;
};

}  // namespace vx::app::ui
