#pragma once
// Interfaces between the table model and the editor windows. The model never touches a widget:
// the editor implements TControlParent (which makes the per-row drop-down lists and buttons) and
// TTableEditor (the window of one table); the model drives them through these interfaces.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vx::tables {

enum class TRowControlKind { Choice, Button };

// One per-row control lying over a cell of a choice column (drop-down list, 11 visible items)
// or a table column (button).
class TRowControl {
 public:
  virtual ~TRowControl() = default;
  // Row tag: the table row the control stands for.
  virtual void SetTag(int row) = 0;
  virtual int Tag() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual void BringToFront() = 0;
  // Choice controls: the item texts and the selected item (-1 for none).
  virtual void SetItems(const QStringList& items) { (void)items; }
  virtual void SetCurrentIndex(int index) { (void)index; }
  // Button controls: the caption.
  virtual void SetCaption(const QString& caption) { (void)caption; }
};

// Callbacks the model hands to a new control. `onActivated` gets the chosen item index (choice)
// or -1 (button click); `onEnter` runs when the control receives the input focus.
struct TRowControlCallbacks {
  std::function<void(TRowControl& control, int item)> onActivated;
  std::function<void(TRowControl& control)> onEnter;
};

// The control parent given to ConnectForm and AllocateControls (the editor window).
class TControlParent {
 public:
  virtual ~TControlParent() = default;
  virtual std::unique_ptr<TRowControl> CreateRowControl(TRowControlKind kind,
                                                        TRowControlCallbacks callbacks) = 0;
};

// The editor window of one table (TTableForm / TTableChartForm implement it).
class TTableEditor {
 public:
  virtual ~TTableEditor() = default;
  virtual bool IsModal() const = 0;
  virtual bool IsFormVisible() const = 0;
  // Close and free the window (the window calls DisconnectForm and clears the table's link).
  virtual void CloseEditor() = 0;
  virtual void BringToFront() = 0;
  virtual void SetWindowCaption(const QString& caption) = 0;
  virtual int FormWidth() const = 0;
  virtual int FormHeight() const = 0;
  virtual void HelpPictureChanged() = 0;
  // Chart window: move the grid selection to (col, row) of the grid.
  virtual void ColEnterControl(int gridCol, int gridRow) { (void)gridCol; (void)gridRow; }
  // The table is being destroyed: forget it without calling back.
  virtual void TableDestroyed() = 0;
};

}  // namespace vx::tables
