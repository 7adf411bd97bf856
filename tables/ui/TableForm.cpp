/*
 * Implements the table editor window for both table families. TTableFormT<F> holds the table in
 * Data, mirrors the table's visible columns into a TEditorGrid, and writes the edited cell's text
 * back to the table through CommitCell before every cell move, button action or close. TEditorGrid
 * passes cell moves and keys to the form through callbacks, and a move can be refused.
 * ArrangeControls lays out the grid, the buttons and the per-row controls, and sizes the host to
 * fit. Open places a form either in a modal TEditorDialog or in an MDI child; each host snaps its
 * size through SnapHost. The flags fArranging, fPasting, fReporting and fClosing stop the form's
 * handlers from running into one another.
 */
#include "tables/ui/TableForm.h"

#include "entry/Misc.h"
#include "tables/ui/CurvePreview.h"
#include "tables/ui/RowText.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <variant>
#include <vector>

namespace vx::tables::ui {

namespace {

// A function-local static; while it is empty, EditorCommand falls back to
// vx::ui::DefaultTextEditor().
QString& EditorCommandStore() {
  static QString command;
  return command;
}

// Pairs of description and pattern, all separated by '|', passed to the file dialog by
// BtnBrowseClick.
const char* const kOpenFilter =
    "Text Files (*.txt)|*.txt|Data Files (*.dat)|*.dat|Csv Files (*.csv)|*.csv|All Files (*.*)|*.*";

// Title, system menu, minimize and close hints with no maximize hint; both the dialog and the
// sub-window use this border.
constexpr Qt::WindowFlags kEditorBorder = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// Records the in-place editor and turns Return / Enter into the grid's Enter handling.
class TGridDelegate : public QStyledItemDelegate {
 public:
  // The grid is the delegate's parent, so the grid owns and deletes it.
  explicit TGridDelegate(TEditorGrid* grid) : QStyledItemDelegate(grid), fGrid(grid) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* e = QStyledItemDelegate::createEditor(parent, option, index);
    // The in-place editor is recorded so that OpenEditor can return it while the grid is in
    // EditingState.
    fGrid->SetEditorWidget(e);
    return e;
  }

 protected:
  // This filter sees the in-place editor's keys, so they reach onKeyPress here and through the
  // grid's keyPressEvent when no editor is open. Return and Enter are consumed, so the base filter
  // never commits and closes the editor on them; onEnter decides the next cell instead.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (fGrid->onKeyPress) fGrid->onKeyPress(key);
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (fGrid->onEnter) fGrid->onEnter();
        return true;
      }
    } else if (event->type() == QEvent::KeyRelease) {
      if (fGrid->onKeyRelease) fGrid->onKeyRelease(static_cast<QKeyEvent*>(event)->key());
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  TEditorGrid* fGrid;
};

// Focus-in of a per-row control, and no wheel scrolling of a choice box without focus.
class TControlFilter : public QObject {
 public:
  // onFocus runs through vx::ui::guard whenever the control gains focus.
  TControlFilter(QObject* parent, std::function<void()> onFocus)
      : QObject(parent), fOnFocus(std::move(onFocus)) {}
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::FocusIn && fOnFocus) vx::ui::guard(fOnFocus);
    // Returning true for a wheel over an unfocused control keeps the combo box from changing its
    // choice while the user scrolls past it.
    if (event->type() == QEvent::Wheel) {
      auto* w = qobject_cast<QWidget*>(object);
      if (w && !w->hasFocus()) {
        event->ignore();
        return true;
      }
    }
    // Every other event still reaches the control.
    return false;
  }

 private:
  std::function<void()> fOnFocus;
};

// A per-row control over a grid cell: a drop-down list (choice column) or a button (table column).
class TRowControlWidget : public TRowControl {
 public:
  // Choice makes a combo box, and any other kind makes a button; either way the widget is a child
  // of parent, which CreateRowControl sets to the grid's viewport.
  TRowControlWidget(TRowControlKind kind, QWidget* parent, TRowControlCallbacks callbacks)
      : fCallbacks(std::move(callbacks)) {
    if (kind == TRowControlKind::Choice) {
      auto* box = new QComboBox(parent);
      box->setEditable(false);
      box->setMaxVisibleItems(11);
      box->setFocusPolicy(Qt::StrongFocus);
      // activated carries the chosen index; the button below reports -1. SetItems and
      // SetCurrentIndex block the box's signals, so only user choices arrive here.
      fConnection = QObject::connect(box, &QComboBox::activated, box, [this](int index) {
        vx::ui::guard([&] {
          if (fCallbacks.onActivated) fCallbacks.onActivated(*this, index);
        });
      });
      fWidget = box;
    } else {
      auto* button = new QPushButton(parent);
      button->setFocusPolicy(Qt::StrongFocus);
      fConnection = QObject::connect(button, &QPushButton::clicked, button, [this] {
        vx::ui::guard([&] {
          if (fCallbacks.onActivated) fCallbacks.onActivated(*this, -1);
        });
      });
      fWidget = button;
    }
    // The "row" property starts at -1 and follows SetTag.
    fWidget->setProperty("row", -1);
    // The filter is a child of the widget; on focus it reports this control through onEnter.
    fFilter = new TControlFilter(fWidget, [this] {
      if (fCallbacks.onEnter) fCallbacks.onEnter(*this);
    });
    fWidget->installEventFilter(fFilter);
    // The control stays hidden until ArrangeControls places it and calls SetVisible.
    fWidget->hide();
  }
  ~TRowControlWidget() override {
    // The connection and the filter both call back into this object, so both are cut before the
    // object goes away.
    QObject::disconnect(fConnection);
    if (fWidget) {
      fWidget->hide();
      if (fFilter) fWidget->removeEventFilter(fFilter);
      fWidget->deleteLater();  // the control may be inside its own signal
    }
  }
  // The row is kept both in fTag and in the widget's "row" property.
  void SetTag(int row) override {
    fTag = row;
    if (fWidget) fWidget->setProperty("row", row);
  }
  int Tag() const override { return fTag; }
  void SetVisible(bool visible) override {
    if (fWidget) fWidget->setVisible(visible);
  }
  bool IsVisible() const override { return fWidget && fWidget->isVisible(); }
  void BringToFront() override {
    if (fWidget) fWidget->raise();
  }
  void SetItems(const QStringList& items) override {
    if (auto* box = qobject_cast<QComboBox*>(fWidget.data())) {
      // The blocker keeps clear() and addItems() from emitting signals while the box is refilled.
      const QSignalBlocker block(box);
      box->clear();
      box->addItems(items);
    }
  }
  void SetCurrentIndex(int index) override {
    if (auto* box = qobject_cast<QComboBox*>(fWidget.data())) {
      const QSignalBlocker block(box);
      box->setCurrentIndex(index);
    }
  }
  void SetCaption(const QString& caption) override {
    if (auto* button = qobject_cast<QPushButton*>(fWidget.data())) button->setText(caption);
  }
  // ArrangeControls uses this to place the widget over its cell.
  QWidget* Widget() const { return fWidget; }

 private:
  TRowControlCallbacks fCallbacks;
  // A QPointer becomes null when the widget is deleted with its parent, which is why each method
  // checks it first.
  QPointer<QWidget> fWidget;
  QPointer<QObject> fFilter;  // calls back into this control: removed before it goes
  QMetaObject::Connection fConnection;
  int fTag = -1;
};

// The modal host: closing asks the form first (FormCloseQuery).
class TEditorDialog : public QDialog {
 public:
  // The timer is single-shot at 150 ms and restarts on every resize, so OnSettled runs once, 150
  // ms after the last resize.
  explicit TEditorDialog(QWidget* parent) : QDialog(parent) {
    fTimer.setSingleShot(true);
    fTimer.setInterval(150);
  }
  QWidget* Form = nullptr;
  std::function<void()> OnSettled;  // one sizing correction after the user stopped resizing
  std::function<bool()> Arranging;
  // Escape and the close button go through Form->close(), which runs the form's closeEvent; the
  // dialog stays open when the cell cannot be committed.
  void reject() override {
    if (!Form || Form->close()) QDialog::reject();
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (Form && !Form->close()) {
      e->ignore();
      return;
    }
    QDialog::closeEvent(e);
  }
  // Resizes made while the form is arranging itself are skipped. All earlier connections to the
  // timer are cut first, so only one timeout handler is ever attached.
  void resizeEvent(QResizeEvent* e) override {
    QDialog::resizeEvent(e);
    if (isVisible() && OnSettled && !(Arranging && Arranging())) {
      QObject::disconnect(&fTimer, nullptr, nullptr, nullptr);
      QObject::connect(&fTimer, &QTimer::timeout, this, [this] { vx::ui::guard(OnSettled); });
      fTimer.start();
    }
  }

 private:
  QTimer fTimer;
};

// Live sizing snap of an MDI child: remembers the geometry at the mouse press and replaces
// each proposed geometry while the left button drags the frame.
class TSizingFilter : public QObject {
 public:
  TSizingFilter(QObject* parent, std::function<QRect(const QRect&, TSizingEdge)> snap)
      : QObject(parent), fSnap(std::move(snap)) {}
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w) return false;
    // The geometry at the press lets DraggedEdge tell which edge moves; fPress starts invalid, so
    // there is no snapping before the first press.
    if (event->type() == QEvent::MouseButtonPress) {
      fPress = w->geometry();
    } else if (event->type() == QEvent::Resize && !fBusy &&
               (QGuiApplication::mouseButtons() & Qt::LeftButton) && fPress.isValid()) {
      const QRect g = w->geometry();
      fBusy = true;
      vx::ui::guard([&] {
        const QRect r = fSnap(g, DraggedEdge(fPress, g));
        if (r != w->geometry()) w->setGeometry(r);
      });
      fBusy = false;
    }
    // The sub-window always handles the event itself as well.
    return false;
  }

 private:
  std::function<QRect(const QRect&, TSizingEdge)> fSnap;
  QRect fPress;
  bool fBusy = false;
};

// Uses the locale's group separator when it is a single character other than the decimal separator
// and other than a blank; otherwise it takes whichever of '.' and ',' is not dec. For example,
// with dec ',' and a locale group of ' ', the result is '.'.
QChar GroupSeparatorFor(QChar dec) {
  const QString g = QLocale().groupSeparator();
  if (g.size() == 1 && g[0] != dec && g[0] != QLatin1Char(' ')) return g[0];
  return dec == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
}

}  // namespace

void SetEditorCommand(const QString& command) { EditorCommandStore() = command; }
QString EditorCommand() {
  return EditorCommandStore().isEmpty() ? vx::ui::DefaultTextEditor() : EditorCommandStore();
}

// ---- grid ------------------------------------------------------------------------------------

TEditorGrid::TEditorGrid(QWidget* parent) : QTableWidget(parent) {
  setItemDelegate(new TGridDelegate(this));
  // Any trigger, including typing, opens the in-place editor.
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setShowGrid(true);
  // Scrolling by item makes the scroll bar values equal row and column indexes, which TopRow,
  // LeftColumn and ArrangeControls rely on.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // Section sizes are fixed, so only RebuildGrid sets row heights and column widths.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
  verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setHighlightSections(false);
  // Headers do not react to clicks, so no click selects a whole row or column.
  horizontalHeader()->setSectionsClickable(false);
  verticalHeader()->setSectionsClickable(false);
}

// Out of range returns false, and the current cell returns true. When onSelectCell refuses the
// move, the editor is reopened on the current cell and false is returned.
bool TEditorGrid::TryMoveTo(int row, int column) {
  if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return false;
  const QModelIndex target = model()->index(row, column);
  if (target == currentIndex()) return true;
  if (onSelectCell && !onSelectCell(row, column)) {
    if (!OpenEditor() && currentIndex().isValid()) edit(currentIndex());
    return false;
  }
  setCurrentIndex(target);
  return true;
}

// fEditor can outlive its editing session, so it counts only while the view is in EditingState.
QWidget* TEditorGrid::OpenEditor() const {
  return state() == QAbstractItemView::EditingState ? fEditor.data() : nullptr;
}

void TEditorGrid::FlushEditor() {
  QWidget* e = OpenEditor();
  if (!e || !currentIndex().isValid()) return;
  // Writes the editor's text into the item without closing the editor.
  itemDelegate()->setModelData(e, model(), currentIndex());
}

void TEditorGrid::DiscardEditor() {
  // NoHint closes the editor without writing its text to the item.
  if (QWidget* e = OpenEditor()) closeEditor(e, QAbstractItemDelegate::NoHint);
}

// With per-item scrolling, the scroll value is the first shown row; LeftColumn below works the
// same way for columns.
int TEditorGrid::TopRow() const { return verticalScrollBar()->value(); }
int TEditorGrid::LeftColumn() const { return horizontalScrollBar()->value(); }
// The scroll ranges follow the row and column counts lazily; bring them up to date first.
void TEditorGrid::SetTopRow(int row) {
  updateGeometries();
  verticalScrollBar()->setValue(row);
}
void TEditorGrid::SetLeftColumn(int column) {
  updateGeometries();
  horizontalScrollBar()->setValue(column);
}

// Keyboard moves: a refused target returns the current index, so the cursor stays put. The editor
// is reopened from the event loop, after the key has been handled.
QModelIndex TEditorGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = currentIndex();
  const QModelIndex target = QTableWidget::moveCursor(action, modifiers);
  if (target.isValid() && target != current && onSelectCell &&
      !onSelectCell(target.row(), target.column())) {
    if (!OpenEditor() && current.isValid()) QTimer::singleShot(0, this, [this] {
      if (!OpenEditor() && currentIndex().isValid()) edit(currentIndex());
    });
    return current;
  }
  return target;
}

// A refused click is accepted and never reaches the base class, so neither selection nor current
// cell changes.
void TEditorGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && index != currentIndex() && onSelectCell &&
      !onSelectCell(index.row(), index.column())) {
    event->accept();
    if (!OpenEditor() && currentIndex().isValid()) edit(currentIndex());
    return;
  }
  QTableWidget::mousePressEvent(event);
}

// Return and Enter never reach the base class; onEnter chooses the next cell.
void TEditorGrid::keyPressEvent(QKeyEvent* event) {
  if (onKeyPress) onKeyPress(event->key());
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (onEnter) onEnter();
    event->accept();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

void TEditorGrid::keyReleaseEvent(QKeyEvent* event) {
  if (onKeyRelease) onKeyRelease(event->key());
  QTableWidget::keyReleaseEvent(event);
}

// ---- form ------------------------------------------------------------------------------------

template <class F>
TTableFormT<F>::TTableFormT(Table& table, bool modal) : fModal(modal) {
  // The table is linked both ways: Data here, and SetForm on the table.
  Data = &table;
  table.SetForm(this);  // the table's editor link
  // Closing does not delete the form: a host deletes it, or, for a top-level form, CloseEditor and
  // TableDestroyed call deleteLater.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFocusPolicy(Qt::ClickFocus);

  // The two preview widgets share one place; FormShow and DrawPreview show one of them, chosen by
  // RowsOption.
  if constexpr (kChart) {
    Chart1 = new TCurvePreview(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->hide();
    PaintBox1 = new TPaintBoxPreview(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->hide();
  }
  Grid = new TEditorGrid(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  // A child of the grid that covers the corner between the two headers; ArrangeControls sizes it
  // and raises it.
  TopLeftLabel = new QLabel(Grid);
  TopLeftLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  TopLeftLabel->setAutoFillBackground(true);
  TopLeftLabel->setIndent(2);
  BtnAdd = new QPushButton(QStringLiteral("&Add Row"), this);
  BtnIns = new QPushButton(QStringLiteral("&Insert Row"), this);
  BtnDel = new QPushButton(QStringLiteral("&Delete Row"), this);
  BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
  BtnIns->setObjectName(QStringLiteral("BtnIns"));
  BtnDel->setObjectName(QStringLiteral("BtnDel"));
  lblComments = new QLabel(this);
  lblComments->setObjectName(QStringLiteral("lblComments"));
  lblComments->setTextFormat(Qt::PlainText);
  imgHelp = new QLabel(this);
  imgHelp->setObjectName(QStringLiteral("imgHelp"));
  if constexpr (kChart) {
    FileNameLabel = new QLabel(QStringLiteral("File Name:"), this);
    FileNameEdit = new QLineEdit(this);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    BtnBrowse = new QPushButton(QStringLiteral("Open File"), this);
    BtnEdit = new QPushButton(QStringLiteral("View/Edit File"), this);
    BtnRead = new QPushButton(QStringLiteral("Paste values from File"), this);
    BtnClip = new QPushButton(QStringLiteral("Paste values from  Clipboard (text)"), this);
    BtnCpy = new QPushButton(QStringLiteral("Copy values to Clipboard (comma separated)"), this);
    // The file controls stay hidden until FormShow decides which of them this table uses.
    for (QWidget* w : std::initializer_list<QWidget*>{FileNameLabel, FileNameEdit, BtnBrowse, BtnEdit,
                                                      BtnRead, BtnClip, BtnCpy})
      w->hide();
    QObject::connect(BtnBrowse, &QPushButton::clicked, this, [this] { vx::ui::guard([&] { BtnBrowseClick(); }); });
    QObject::connect(BtnEdit, &QPushButton::clicked, this, [this] { vx::ui::guard([&] { BtnEditClick(); }); });
    QObject::connect(BtnRead, &QPushButton::clicked, this, [this] { vx::ui::guard([&] { BtnReadClick(); }); });
    QObject::connect(BtnClip, &QPushButton::clicked, this, [this] { vx::ui::guard([&] { BtnClipClick(); }); });
    QObject::connect(BtnCpy, &QPushButton::clicked, this, [this] { vx::ui::guard([&] { BtnCpyClick(); }); });
    QObject::connect(FileNameEdit, &QLineEdit::textChanged, this, [this] { UpdateFileButtons(); });
  }
  QObject::connect(BtnAdd, &QPushButton::clicked, this, [this] { vx::ui::guard([&] { BtnAddClick(); }); });
  QObject::connect(BtnIns, &QPushButton::clicked, this, [this] { vx::ui::guard([&] { BtnInsClick(); }); });
  QObject::connect(BtnDel, &QPushButton::clicked, this, [this] { vx::ui::guard([&] { BtnDelClick(); }); });

  // ok starts false, so the move is refused unless GridSelectCell returns true.
  Grid->onSelectCell = [this](int row, int column) {
    bool ok = false;
    vx::ui::guard([&] { ok = GridSelectCell(row, column); });
    return ok;
  };
  // Both keys reach GridKeyPress as Key_Return.
  Grid->onEnter = [this] { vx::ui::guard([&] { GridKeyPress(Qt::Key_Return); }); };
  // Return and Enter are filtered out here because onEnter already handles them; otherwise one key
  // press would move twice.
  Grid->onKeyPress = [this](int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) vx::ui::guard([&] { GridKeyPress(key); });
  };
  Grid->onKeyRelease = [this](int key) { vx::ui::guard([&] { GridKeyUp(key); }); };
  // Scrolling re-arranges the form so that the per-row controls follow the rows and columns now
  // shown.
  auto scrolled = [this] {
    if (!fArranging) vx::ui::guard([&] { ArrangeControls(); });
  };
  QObject::connect(Grid->verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
  QObject::connect(Grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
  // Focus leaving the grid for another widget of this form commits the cell through GridExit on
  // the next event-loop turn. This does not apply to modal forms, to a closing form, or while a
  // message is being reported.
  QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (fClosing || fReporting || !Data || fModal || !old) return;
    const bool wasInGrid = old == Grid || Grid->isAncestorOf(old);
    const bool nowInGrid = now && (now == Grid || Grid->isAncestorOf(now));
    if (wasInGrid && !nowInGrid && now && isAncestorOf(now)) {
      QTimer::singleShot(0, this, [this] { vx::ui::guard([&] { GridExit(); }); });
    }
  });
}

template <class F>
TTableFormT<F>::~TTableFormT() {
  // Cuts the table link only if FormClose has not already done so.
  fClosing = true;
  if (Data) FormClose();
}

template <class F>
bool TTableFormT<F>::VisibleChart() const {
  if constexpr (kChart) return Data && Data->VisibleChart();
  return false;
}

template <class F>
bool TTableFormT<F>::GetDataFromFile() const {
  if constexpr (kChart) return Data && Data->GetDataFromFile();
  return false;
}

template <class F>
int TTableFormT<F>::PixelsPerInch() const {
  // A non-positive logical DPI falls back to 96.
  const int d = logicalDpiX();
  return d > 0 ? d : 96;
}

template <class F>
int TTableFormT<F>::Margin() const { return PixelsPerInch() / 20; }

template <class F>
int TTableFormT<F>::RowHeight() const { return Grid->fontMetrics().height() + 8; }

template <class F>
int TTableFormT<F>::ScrollBarExtent() const {
  return Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Grid);
}

template <class F>
int TTableFormT<F>::FixedColumnWidth() const {
  const QString topLeft = Data ? Data->TopLeft() : QString();
  // At least a third of an inch, 32 pixels at 96 ppi, or the width of the corner text plus two
  // spaces, whichever is larger.
  return std::max(Grid->fontMetrics().horizontalAdvance(topLeft + QStringLiteral("  ")),
                  PixelsPerInch() / 3);
}

// At least one heading row is reserved even when the table has none.
template <class F>
int TTableFormT<F>::HeaderHeight() const { return std::max(1, HeadingRows) * RowHeight(); }

template <class F>
int TTableFormT<F>::ExtraTop() const {
  // Room for the preview above the grid, only while the preview is shown.
  return VisibleChart() && Chart1 ? Chart1->height() + Margin() : 0;
}

template <class F>
QWidget* TTableFormT<F>::HostWindow() const {
  // The host is the MDI child, or the dialog, or the form itself when it is a top-level window.
  if (SubWindow) return SubWindow;
  if (Dialog) return Dialog;
  return const_cast<TTableFormT*>(this);
}

// ---- opening and closing ---------------------------------------------------------------------

template <class F>
void TTableFormT<F>::FormShow() {
  if (!Data) return;
  // The table is padded up to MinRows before the grid is built.
  if (Data->RowCount() < Data->MinRows()) Data->SetRowCount(Data->MinRows());
  SetWindowCaption(Data->Caption() + QLatin1Char(' ') + Data->IDText());
  const int ppi = PixelsPerInch();
  if constexpr (kChart) {
    // The preview is 285 × 170 pixels at 96 ppi and scales with the DPI.
    Chart1->setGeometry(Margin(), Margin(), 285 * ppi / 96, 170 * ppi / 96);
    PaintBox1->setGeometry(Chart1->geometry());
    Chart1->setVisible(VisibleChart() && !Data->RowsOption());
    PaintBox1->setVisible(VisibleChart() && Data->RowsOption());
    // The file-name controls need data from a file and no clipboard-only restriction; the
    // paste-from-clipboard and copy buttons need only data from a file.
    const bool file = Data->GetDataFromFile() && !Data->OnlyFromClipBrd();
    for (QWidget* w : std::initializer_list<QWidget*>{FileNameLabel, FileNameEdit, BtnBrowse, BtnEdit, BtnRead})
      w->setVisible(file);
    BtnClip->setVisible(Data->GetDataFromFile());
    BtnCpy->setVisible(Data->GetDataFromFile());
  }
  lblComments->setText(vx::ui::ToQtMessage(Data->Comments()).trimmed());
  lblComments->setVisible(!Data->Comments().trimmed().isEmpty());
  HelpPictureChanged();
  ColumnsVisible = Data->VisibleColCount();
  // At first up to 10 rows are shown, or 5 when the preview takes room.
  RowsVisible = std::min(Data->RowCount(), VisibleChart() ? 5 : 10);
  // From here on the table reports cell changes to CellChanged and structural changes to
  // StructureChanged.
  Data->ConnectForm(
      this, [this](int col, int row) { CellChanged(col, row); }, [this] { StructureChanged(); });
  RebuildGrid();
  if (Grid->rowCount() > 0 && Grid->columnCount() > 0) {
    int first = 0;
    // The plain family starts on the first column without a per-row control, or on the last column
    // when every column has one.
    if constexpr (!kChart) {
      while (first < Grid->columnCount() - 1 && Data->VisibleColumn(first)->HasControl()) ++first;
    }
    Grid->setCurrentCell(0, first);
  }
  // The in-place editor is always shown: open it on the first cell once the window is up.
  QTimer::singleShot(0, this, [this] {
    if (!Data || fClosing) return;
    Grid->setFocus();
    const QModelIndex i = Grid->currentIndex();
    if (i.isValid() && !Grid->OpenEditor() && (Grid->model()->flags(i) & Qt::ItemIsEditable)) Grid->edit(i);
  });
}

template <class F>
void TTableFormT<F>::closeEvent(QCloseEvent* event) {
  // Closing is refused while the cell's text is rejected, unless CloseEditor or TableDestroyed
  // forces it.
  if (!fForcedClose && Data && !CommitCell()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

template <class F>
void TTableFormT<F>::FormClose() {
  // fClosing is set before anything else so that the focus handler and deferred calls return
  // early. Data is cleared before the table disconnects, and the table's form link is cleared only
  // if it still points here.
  fClosing = true;
  if (!Data) return;
  Table* t = Data;
  Data = nullptr;
  t->DisconnectForm();
  t->OnCellChange = nullptr;
  t->OnMajorChange = nullptr;
  if (t->Form() == this) t->SetForm(nullptr);
}

template <class F>
void TTableFormT<F>::CloseEditor() {
  // fForcedClose makes closeEvent skip committing the cell; each branch closes whichever host
  // exists.
  fForcedClose = true;
  FormClose();
  if (SubWindow) {
    SubWindow->close();
  } else if (Dialog) {
    Dialog->done(QDialog::Rejected);
  } else {
    close();
    deleteLater();
  }
}

template <class F>
void TTableFormT<F>::TableDestroyed() {
  // The table releases its controls itself; only forget it and close.
  Data = nullptr;
  fForcedClose = true;
  fClosing = true;
  if (SubWindow) SubWindow->close();
  else if (Dialog) Dialog->done(QDialog::Rejected);
  else {
    close();
    deleteLater();
  }
}

template <class F>
void TTableFormT<F>::BringToFront() {
  if (SubWindow) {
    // An MDI child is activated through its area; a dialog or top-level form is raised and
    // activated directly.
    if (QMdiArea* area = SubWindow->mdiArea()) area->setActiveSubWindow(SubWindow);
    SubWindow->showNormal();
    SubWindow->raise();
  } else {
    QWidget* w = HostWindow();
    w->showNormal();
    w->raise();
    w->activateWindow();
  }
}

template <class F>
void TTableFormT<F>::SetWindowCaption(const QString& caption) {
  // The caption goes to the form and to whichever host exists.
  setWindowTitle(caption);
  if (SubWindow) SubWindow->setWindowTitle(caption);
  if (Dialog) Dialog->setWindowTitle(caption);
}

template <class F>
int TTableFormT<F>::FormWidth() const { return HostWindow()->width(); }

template <class F>
int TTableFormT<F>::FormHeight() const { return HostWindow()->height(); }

template <class F>
void TTableFormT<F>::HelpPictureChanged() {
  if (!Data) return;
  const QImage& img = Data->HelpPicture();
  // A null picture leaves the label at height 0, which ArrangeControls and SnapHost read as no
  // help band.
  if (img.isNull()) {
    imgHelp->clear();
    imgHelp->resize(0, 0);
    imgHelp->hide();
  } else {
    imgHelp->setPixmap(QPixmap::fromImage(img));
    imgHelp->resize(img.size());
    imgHelp->show();
  }
  // Arranging waits until RebuildGrid has given the grid its columns.
  if (Grid->columnCount() > 0) ArrangeControls();
}

template <class F>
void TTableFormT<F>::FormDeactivate() {
  // When the cell cannot be committed, the sub-window is made active again on the next turn; the
  // QPointer covers a window that closes in the meantime.
  if (fClosing || fModal || !Data) return;
  if (!CommitCell()) {
    QPointer<QMdiSubWindow> sub = SubWindow;
    QTimer::singleShot(0, [sub] {
      if (sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    });
  }
}

template <class F>
void TTableFormT<F>::GridExit() {
  if (fClosing || fModal || !Data) return;
  // A rejected cell takes the focus back.
  if (!CommitCell()) Grid->setFocus();
}

// ---- grid and table in step ------------------------------------------------------------------

template <class F>
void TTableFormT<F>::Report(const QString& message) {
  // fReporting stays set while the message is shown and is reset by the guard's destructor even if
  // Show throws. While it is set, CommitCell and GridSelectCell refuse, and the focus handler
  // ignores focus moving to the message.
  fReporting = true;
  struct Reset {
    bool& f;
    ~Reset() { f = false; }
  } reset{fReporting};
  vx::ui::Messages().Show(vx::ui::MessageKind::Information, message, this);
  Grid->setFocus();  // back to the rejected cell
}

template <class F>
bool TTableFormT<F>::CommitCell() {
  // Returns true when there is nothing to store or the text was stored, and false when the table
  // rejected it.
  if (!Data) return true;
  if (fReporting) return false;  // a rejected entry is being reported; nothing is stored meanwhile
  // The editor's typed text must reach the item before the item is read.
  Grid->FlushEditor();
  const int r = Grid->currentRow();
  const int c = Grid->currentColumn();
  // A current cell outside the table's rows or visible columns counts as committed.
  if (r < 0 || c < 0 || r >= Data->RowCount() || c >= Data->VisibleColCount()) return true;
  auto* column = Data->VisibleColumn(c);
  // Columns with per-row controls take their values through the controls, not through cell text.
  if (column->HasControl()) return true;
  const QTableWidgetItem* item = Grid->item(r, c);
  const QString text = item ? item->text() : QString();
  // An untouched cell is not parsed again (its text is rounded to 8 digits) and does not mark
  // the table changed: opening and closing an editor leaves a saved project saved.
  if (text == column->GetStringValue(r)) return true;
  // The table is marked changed before the assignment, so a rejected text also counts as a change.
  Data->SetChanged(true);
  try {
    column->SetStringValue(r, text);
  } catch (const vx::entry::EAssignError& e) {
    Report(QString::fromStdString(e.what()));
    // The editor is reopened on the rejected cell, and false stops the caller's move, button
    // action or close.
    if (!Grid->OpenEditor()) Grid->edit(Grid->currentIndex());
    return false;
  }
  return true;
}

template <class F>
bool TTableFormT<F>::GridSelectCell(int row, int column) {
  // The preview is drawn both before and after the commit.
  if (!Data || fReporting) return false;
  if (VisibleChart()) DrawPreview();
  const int r = Grid->currentRow();
  const int c = Grid->currentColumn();
  bool canSelect = true;
  if (r >= 0 && c >= 0 && r < Data->RowCount()) {
    if (!CommitCell()) return false;
    // After the commit the editor is discarded and the cell is rewritten from the table, so it
    // shows the stored form of the value.
    Grid->DiscardEditor();
    RefreshCell(r, c);
  }
  if constexpr (!kChart) {
    // The plain family refuses moves into columns with per-row controls; those controls take focus
    // themselves.
    if (column >= 0 && column < Data->VisibleColCount() && Data->VisibleColumn(column)->HasControl())
      canSelect = false;
  }
  // The preview shows the value just committed, not only the one before it.
  if (VisibleChart()) DrawPreview();
  (void)row;
  return canSelect;
}

template <class F>
void TTableFormT<F>::SetCellText(int row, int vcol) {
  auto* column = Data->VisibleColumn(vcol);
  QTableWidgetItem* item = Grid->item(row, vcol);
  if (!item) {
    item = new QTableWidgetItem();
    Grid->setItem(row, vcol, item);
  }
  // Cells under per-row controls hold empty, non-editable items; the controls are drawn over them.
  if (column->HasControl()) {
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setText(QString());
  } else {
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    item->setText(column->GetStringValue(row));
  }
}

template <class F>
void TTableFormT<F>::RefreshCell(int row, int vcol) {
  // The cell must exist both in the grid and in the table.
  if (!Data || row < 0 || vcol < 0 || row >= Grid->rowCount() || vcol >= Grid->columnCount()) return;
  if (row >= Data->RowCount() || vcol >= Data->VisibleColCount()) return;
  SetCellText(row, vcol);
}

template <class F>
void TTableFormT<F>::CellChanged(int col, int row) {
  // Ignored while pasting, because the rebuild at the end of PasteLines shows every value. col is
  // a table column; columns that are not visible map to -1.
  if (!Data || fPasting) return;
  const int v = Data->VisibleIndexOf(Data->GetColumn(col));
  if (v >= 0) RefreshCell(row, v);
}

template <class F>
void TTableFormT<F>::StructureChanged() {
  RebuildGrid();
}

template <class F>
void TTableFormT<F>::RebuildGrid() {
  if (!Data) return;
  // Rebuilds requested while pasting are put off; PasteLines rebuilds once at its end.
  if (fPasting) {
    fRebuildPending = true;
    return;
  }
  const int nVis = Data->VisibleColCount();
  const int rows = Data->RowCount();
  // Keeps between 1 and nVis columns shown, or 0 when there are no visible columns (clamp(x, 0,
  // 0)).
  ColumnsVisible = std::clamp(ColumnsVisible, std::min(1, nVis), nVis);
  RowsVisible = std::min(RowsVisible, rows);
  HeadingRows = Data->HeadingRows();
  // The editor is closed before rows and columns change underneath it.
  Grid->DiscardEditor();
  const int curRow = Grid->currentRow();
  const int curCol = Grid->currentColumn();
  // Painting is suspended while every item is refilled.
  Grid->setUpdatesEnabled(false);
  Grid->setRowCount(rows);
  Grid->setColumnCount(nVis);
  const int rh = RowHeight();
  Grid->verticalHeader()->setDefaultSectionSize(rh);
  Grid->verticalHeader()->setMinimumSectionSize(rh);
  Grid->verticalHeader()->setFixedWidth(FixedColumnWidth());
  Grid->horizontalHeader()->setFixedHeight(HeaderHeight());
  QStringList numbers;
  numbers.reserve(rows);
  const int group = Data->RowGroup();
  // Rows of one group share a number: with a group of 2, the rows read 1, 1, 2, 2, ...
  for (int r = 0; r < rows; ++r) numbers << QString::number(r / group + 1);
  Grid->setVerticalHeaderLabels(numbers);
  const QFontMetrics fm = Grid->fontMetrics();
  const int ppi = PixelsPerInch();
  for (int v = 0; v < nVis; ++v) {
    auto* column = Data->VisibleColumn(v);
    Grid->setColumnWidth(v, column->RequiredWidth(fm, ppi));
    QStringList lines;
    // Heading lines are padded with empty lines up to HeadingRows, so all header items have the
    // same height.
    for (int l = 0; l < HeadingRows; ++l)
      lines << (l < column->DisplayHeadingCount() ? column->GetDisplayHeadings(l) : QString());
    QTableWidgetItem* h = Grid->horizontalHeaderItem(v);
    if (!h) {
      h = new QTableWidgetItem();
      Grid->setHorizontalHeaderItem(v, h);
    }
    h->setText(lines.join(QLatin1Char('\n')));
    h->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (int r = 0; r < rows; ++r) SetCellText(r, v);
  }
  Grid->setUpdatesEnabled(true);
  TopLeftLabel->setText(Data->TopLeft());
  // The row buttons appear only when the row count can change; Add and Insert are disabled at
  // MaxRows, and Delete at MinRows.
  const bool buttons = Data->MinRows() != Data->MaxRows();
  BtnAdd->setVisible(buttons);
  BtnIns->setVisible(buttons);
  BtnDel->setVisible(buttons);
  BtnAdd->setEnabled(rows != Data->MaxRows());
  BtnIns->setEnabled(rows != Data->MaxRows());
  BtnDel->setEnabled(Data->MinRows() < rows);
  ArrangeControls();
  // The previous current cell is restored, clamped to the new size.
  if (curRow >= 0 && curCol >= 0 && rows > 0 && nVis > 0)
    Grid->setCurrentCell(std::min(curRow, rows - 1), std::min(curCol, nVis - 1));
  if constexpr (kChart) {
    if (VisibleChart()) DrawPreview();
  }
}

template <class F>
int TTableFormT<F>::ShownRowCount() const {
  if (!Data) return 0;
  // Rows below the top row, capped at RowsVisible, never negative.
  return std::max(0, std::min(RowsVisible, Data->RowCount() - Grid->TopRow()));
}

template <class F>
void TTableFormT<F>::ArrangeControls() {
  // The re-entry guard is needed because resizing the grid and the host sends events that lead
  // back here; Reset clears the flag on every way out.
  if (!Data || fArranging) return;
  fArranging = true;
  struct Reset {
    bool& f;
    ~Reset() { f = false; }
  } reset{fArranging};
  const int m = Margin();
  const int rh = RowHeight();
  const int nVis = Data->VisibleColCount();
  const int rows = Data->RowCount();
  const int sb = ScrollBarExtent();
  // Scroll bars are forced on or off, so the grid size depends only on whether all rows or columns
  // fit.
  const bool vBar = RowsVisible < rows;
  const bool hBar = ColumnsVisible < nVis;
  Grid->setVerticalScrollBarPolicy(vBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  Grid->setHorizontalScrollBarPolicy(hBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const int left = std::clamp(Grid->LeftColumn(), 0, std::max(0, nVis - 1));
  const int frame = Grid->frameWidth();
  // For example: frame 1, fixed column 40, columns of 60 from the left column 0 with
  // ColumnsVisible 2, and a vertical bar of 17 give 2 + 40 + 120 + 17 = 179.
  int gw = 2 * frame + FixedColumnWidth();
  for (int j = left; j < std::min(nVis, left + ColumnsVisible); ++j) gw += Grid->columnWidth(j);
  if (vBar) gw += sb;
  int gh = 2 * frame + HeaderHeight() + rh * RowsVisible + (hBar ? sb : 0);
  const int gridTop = m + ExtraTop();
  Grid->setGeometry(m, gridTop, gw, gh);
  TopLeftLabel->setGeometry(frame, frame, FixedColumnWidth(), HeaderHeight());
  TopLeftLabel->raise();

  // Row buttons.
  const int btnTop = gridTop + gh + m;
  int x = m;
  for (QPushButton* b : {BtnAdd, BtnIns, BtnDel}) {
    const QSize s = b->sizeHint();
    b->setGeometry(x, btnTop, s.width(), s.height());
    x += s.width() + m;
  }
  const int bh = BtnAdd->sizeHint().height();
  // isVisibleTo(this) judges visibility relative to the form, so it works before the host is
  // shown; hidden buttons take no band.
  const int a = BtnAdd->isVisibleTo(this) ? m + bh : 0;
  // right follows the furthest right edge of the placed widgets; the client width becomes this
  // plus one margin.
  int right = std::max(Grid->geometry().right() + 1, BtnDel->isVisibleTo(this) ? BtnDel->geometry().right() + 1 : 0);
  int commentsTop = btnTop + a;
  if constexpr (kChart) {
    if (VisibleChart()) right = std::max(right, Chart1->geometry().right() + 1);
    // The file area sits under the row buttons in three rows: the file name, then Open, Edit and
    // Read, then the clipboard and copy buttons right-aligned to clipRight.
    if (Data->GetDataFromFile()) {
      const int step = m + bh;
      const int labelTop = btnTop + step + m;
      const QSize ls = FileNameLabel->sizeHint();
      FileNameLabel->setGeometry(2 * m, labelTop + (bh - ls.height()) / 2, ls.width(), ls.height());
      const int rowTop = labelTop + step;
      int bx = 2 * m;
      for (QPushButton* b : {BtnBrowse, BtnEdit, BtnRead}) {
        const QSize s = b->sizeHint();
        b->setGeometry(bx, rowTop, s.width(), s.height());
        bx += s.width() + 2 * m;
      }
      const int readRight = BtnRead->geometry().right() + 1;
      const QSize cs = BtnClip->sizeHint();
      const QSize ps = BtnCpy->sizeHint();
      // clipRight is the widest of the Read button's right edge and the two long buttons placed
      // from the left margin.
      const int clipRight = std::max({readRight, 2 * m + cs.width(), 2 * m + ps.width()});
      BtnClip->setGeometry(clipRight - cs.width(), rowTop + step, cs.width(), cs.height());
      BtnCpy->setGeometry(clipRight - ps.width(), rowTop + 2 * step, ps.width(), ps.height());
      const int editLeft = FileNameLabel->geometry().right() + 1 + 2 * m;
      // The name field reaches clipRight and is at least 80 pixels wide.
      FileNameEdit->setGeometry(editLeft, labelTop, std::max(80, clipRight - editLeft), bh);
      right = std::max(right, clipRight);
      // The comments follow under the copy button instead of under the row buttons.
      commentsTop = BtnCpy->geometry().top() + step + m;
      UpdateFileButtons();
    }
  }
  int c = 0;
  if (lblComments->isVisibleTo(this)) {
    const QSize s = lblComments->sizeHint();
    lblComments->setGeometry(Grid->x(), commentsTop, s.width(), s.height());
    right = std::max(right, lblComments->geometry().right() + 1);
    c = m + s.height();
  }
  const int helpTop = commentsTop + c;
  int i = 0;
  if (imgHelp->height() > 0 && imgHelp->isVisibleTo(this)) {
    imgHelp->move(Grid->x(), helpTop);
    right = std::max(right, imgHelp->geometry().right() + 1);
    i = m + imgHelp->height();
  }
  // Each band already contains its margin, so helpTop + i is the client height.
  ResizeHost(m + right, helpTop + i);

  // Per-row controls over their cells, for the rows the grid shows.
  const int top = std::clamp(Grid->TopRow(), 0, std::max(0, rows - 1));
  // The number of rows shown from the top row; no rows means every control of the column is
  // released.
  const int n = rows > 0 ? std::max(0, std::min(RowsVisible, rows - top)) : 0;
  const int lastShown = left + ColumnsVisible - 1;
  for (int j = 0; j < nVis; ++j) {
    auto* column = Data->VisibleColumn(j);
    if (!column->HasControl()) continue;
    if (n <= 0) {
      column->ReleaseControls();
      continue;
    }
    column->AllocateControls(this, top, n);
    int cx = 0;
    // cx is measured in viewport coordinates from the left column; columns scrolled out to the
    // left keep their controls but hide them.
    for (int k = left; k < j; ++k) cx += Grid->columnWidth(k);
    const bool shown = j >= left && j <= lastShown;
    for (int k = 0; k < column->ControlCount(); ++k) {
      auto* control = static_cast<TRowControlWidget*>(column->GetControl(k));
      // The k-th control of the column sits on the k-th shown row, one pixel smaller than the cell
      // so the grid lines stay visible.
      if (QWidget* w = control->Widget()) w->setGeometry(cx, k * rh, Grid->columnWidth(j) - 1, rh - 1);
      control->SetVisible(shown);
    }
  }
  // The table's resize hook runs after everything has been placed.
  if (Data->OnResize) Data->OnResize(*Data);
}

template <class F>
void TTableFormT<F>::ResizeHost(int clientWidth, int clientHeight) {
  const QSize client(clientWidth, clientHeight);
  if (SubWindow) {
    // frame is the sub-window's size beyond its contents; the child window is sized to the client
    // plus that frame.
    const QSize frame = SubWindow->size() - SubWindow->contentsRect().size();
    resize(client);
    SubWindow->resize(client + frame);
    vx::ui::KeepInsideArea(SubWindow);
  } else if (Dialog) {
    resize(client);
    // The dialog's layout has no margins, so the dialog gets exactly the client size.
    Dialog->resize(client);
  } else {
    resize(client);
  }
}

template <class F>
void TTableFormT<F>::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // FormResize: a size not made by ArrangeControls (tiling, cascading) is arranged again.
  if (!isVisible() || fArranging || !Data) return;
  QTimer::singleShot(0, this, [this] {
    if (Data && !fArranging && isVisible() && !(SubWindow && SubWindow->isMinimized()))
      vx::ui::guard([&] { ArrangeControls(); });
  });
}

template <class F>
void TTableFormT<F>::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  // A click on the form outside the grid redraws the preview.
  vx::ui::guard([&] { FormClick(); });
}

template <class F>
void TTableFormT<F>::FormClick() {
  if (VisibleChart()) DrawPreview();
}

template <class F>
std::unique_ptr<TRowControl> TTableFormT<F>::CreateRowControl(TRowControlKind kind,
                                                                TRowControlCallbacks callbacks) {
  // Parenting to the viewport lets ArrangeControls place controls in the grid's own scrolled
  // coordinates.
  return std::make_unique<TRowControlWidget>(kind, Grid->viewport(), std::move(callbacks));
}

template <class F>
void TTableFormT<F>::ColEnterControl(int gridCol, int gridRow) {
  // The control's coordinates count the heading rows and the fixed column: with one heading row,
  // gridCol 3 and gridRow 1 give row 0 and column 2.
  const int row = gridRow - HeadingRows;
  const int col = gridCol - 1;
  if (row == Grid->currentRow() && col == Grid->currentColumn()) return;
  Grid->TryMoveTo(row, col);
}

// ---- keys and row buttons --------------------------------------------------------------------

template <class F>
void TTableFormT<F>::GridKeyPress(int key) {
  if (!Data) return;
  if constexpr (kChart) {
    if (VisibleChart()) DrawPreview();
  }
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  const int r = Grid->currentRow();
  const int c = Grid->currentColumn();
  const int lastRow = Grid->rowCount() - 1;
  const int lastCol = Grid->columnCount() - 1;
  if (r < 0 || c < 0) return;
  // Return moves down, then to the top of the next column, and after the last cell back to (0, 0):
  // in 3 rows × 2 columns, (2, 0) goes to (0, 1).
  if (r < lastRow) Grid->TryMoveTo(r + 1, c);
  else if (c < lastCol) Grid->TryMoveTo(0, c + 1);
  else Grid->TryMoveTo(0, 0);
}

template <class F>
void TTableFormT<F>::GridKeyUp(int key) {
  if constexpr (kChart) {
    // Left to Down and 0 to 9 are contiguous key codes; releasing any of them redraws the preview.
    if (VisibleChart() && ((key >= Qt::Key_Left && key <= Qt::Key_Down) || (key >= Qt::Key_0 && key <= Qt::Key_9)))
      DrawPreview();
  }
  (void)key;
}

template <class F>
void TTableFormT<F>::GrowRowsVisible() {
  // Grows only when every row is already shown: 4 of 4 rows with a group of 2 gives 6, capped at 5
  // with the preview.
  if (RowsVisible == Data->RowCount())
    RowsVisible = std::min(RowsVisible + Data->RowGroup(), VisibleChart() ? 5 : 10);
}

template <class F>
void TTableFormT<F>::BtnAddClick() {
  if (!Data || !CommitCell()) return;
  Table* t = Data;
  // The table's major-change callback is held back during AddRowGroup; Finally restores it,
  // rebuilds the grid and scrolls down so the new rows show, even when AddRowGroup throws.
  auto major = std::move(t->OnMajorChange);
  t->OnMajorChange = nullptr;
  struct Finally {
    TTableFormT* f;
    Table* t;
    std::function<void()>& major;
    ~Finally() {
      t->SetChanged(true);
      // The callback goes back only if this form is still linked to the table.
      if (f->Data == t) t->OnMajorChange = std::move(major);
      f->Grid->DiscardEditor();
      f->RebuildGrid();
      const int rows = t->RowCount();
      // With 12 rows, 10 shown and the top row at 0, 0 + 10 < 12, so the top row becomes 2.
      if (f->Grid->TopRow() + f->RowsVisible < rows) f->Grid->SetTopRow(rows - f->RowsVisible);
      f->ArrangeControls();
    }
  } finally{this, t, major};
  GrowRowsVisible();
  t->AddRowGroup();
}

template <class F>
void TTableFormT<F>::BtnInsClick() {
  if (!Data) return;
  const int row = Grid->currentRow();
  // Inserting needs a current row; without one this throws.
  if (row < 0 || row >= Data->RowCount()) throw std::runtime_error("Grid.Row not in valid range");
  if (!CommitCell()) return;
  Data->SetChanged(true);
  GrowRowsVisible();
  Data->InsertRowGroup(row);
  if constexpr (kChart) {
    if (VisibleChart()) DrawPreview();
  }
}

template <class F>
void TTableFormT<F>::BtnDelClick() {
  if (!Data) return;
  const int row = Grid->currentRow();
  if (row < 0 || row >= Data->RowCount()) throw std::runtime_error("Grid.Row not in valid range");
  Data->SetChanged(true);
  // At the minimum row count nothing is deleted, though the table is already marked changed.
  if (Data->RowCount() <= Data->MinRows()) return;  // the table's minimum stays
  Grid->DiscardEditor();  // the row and its typed text go
  Data->DeleteRowGroup(row);
  if constexpr (kChart) {
    if (VisibleChart()) DrawPreview();
  }
}

template <class F>
QRect TTableFormT<F>::SnapHost(const QRect& proposed, TSizingEdge edge) {
  if (!Data) return proposed;
  QWidget* host = HostWindow();
  TSizingInput in;
  in.proposed = proposed;
  in.edge = edge;
  // The host's size beyond the form, which is its frame.
  const QSize frame = host->size() - size();
  in.fw = frame.width();
  in.fh = frame.height();
  in.m = Margin();
  in.vs = in.hs = ScrollBarExtent();
  const int bh = BtnAdd->sizeHint().height();
  in.a = BtnAdd->isVisibleTo(this) ? in.m + bh : 0;
  in.c = lblComments->isVisibleTo(this) ? in.m + lblComments->height() : 0;
  in.i = imgHelp->height() > 0 && imgHelp->isVisibleTo(this) ? in.m + imgHelp->height() : 0;
  in.rh = RowHeight();
  in.buttonsSpan = BtnDel->geometry().right() + 1 - BtnAdd->x();
  in.columnWidths.push_back(FixedColumnWidth());
  for (int j = 0; j < Grid->columnCount(); ++j) in.columnWidths.push_back(Grid->columnWidth(j));
  in.fixedRows = std::max(1, HeadingRows);
  in.rowCount = Data->RowCount();
  in.firstColumn = Grid->LeftColumn();
  in.firstRow = Grid->TopRow();
  in.columnsVisible = ColumnsVisible;
  in.rowsVisible = RowsVisible;
  in.extraHeight = ExtraTop();
  in.border = 2 * Grid->frameWidth();
  // With the file area, the extra height also covers the distance from the row buttons down to the
  // copy button, plus one margin.
  if (GetDataFromFile()) in.extraHeight += BtnCpy->geometry().bottom() - BtnAdd->geometry().bottom() + in.m;
  const TSizingResult res = SnapEditorRect(in);
  ColumnsVisible = res.columnsVisible;
  RowsVisible = res.rowsVisible;
  ArrangeControls();
  Grid->SetLeftColumn(res.firstColumn);
  Grid->SetTopRow(res.firstRow);
  ArrangeControls();
  const QSize s = host->size();
  const bool movesLeft = edge == TSizingEdge::Left || edge == TSizingEdge::TopLeft || edge == TSizingEdge::BottomLeft;
  const bool movesTop = edge == TSizingEdge::Top || edge == TSizingEdge::TopLeft || edge == TSizingEdge::TopRight;
  const int x = movesLeft ? proposed.x() + proposed.width() - s.width() : proposed.x();
  const int y = movesTop ? proposed.y() + proposed.height() - s.height() : proposed.y();
  return QRect(QPoint(x, y), s);
}

// ---- curve preview ---------------------------------------------------------------------------

template <class F>
void TTableFormT<F>::DrawPreview() {
  if constexpr (kChart) {
    if (!Data || !Chart1) return;
    // Visibility is set again on every draw, because the table's options can change while the form
    // is open.
    Chart1->setVisible(VisibleChart() && !Data->RowsOption());
    PaintBox1->setVisible(VisibleChart() && Data->RowsOption());
    if (!VisibleChart()) return;
    const int xc = Data->Xcolumn();
    const int yc = Data->Ycolumn();
    // Axis columns must exist and both must be float columns; otherwise the preview stays as it
    // was.
    if (xc < 0 || yc < 0 || xc >= Data->ColCount() || yc >= Data->ColCount()) return;
    if (Data->GetColumn(xc)->TypeId() != TColumnType::Float || Data->GetColumn(yc)->TypeId() != TColumnType::Float)
      return;  // only float columns are plotted
    std::vector<double> xs, ys;
    const int rows = Data->RowCount();
    xs.reserve(static_cast<size_t>(rows));
    ys.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      // The table's float values are narrowed to double for the model.
      xs.push_back(static_cast<double>(Data->GetFloatValue(xc, r)));
      ys.push_back(static_cast<double>(Data->GetFloatValue(yc, r)));
    }
    const QChar dec = QLatin1Char(vx::entry::LocaleInfo::decimalSeparator());
    const TPreviewModel model =
        BuildPreviewModel(xs, ys, Data->GetColumn(xc)->GetDisplayHeadings(0).trimmed(),
                          Data->GetColumn(yc)->GetDisplayHeadings(0).trimmed(), Data->InvertedXAxis(),
                          Data->InvertedYAxis(), dec, GroupSeparatorFor(dec));
    // RowsOption decides which preview widget receives the model.
    if (Data->RowsOption()) PaintBox1->Draw(model);
    else Chart1->Draw(model);
  }
}

// ---- row pasting and copying -----------------------------------------------------------------

template <class F>
void TTableFormT<F>::UpdateFileButtons() {
  if (!FileNameEdit) return;
  const QString name = FileNameEdit->text().trimmed();
  // Edit and Read work only on an existing file.
  const bool exists = !name.isEmpty() && QFileInfo(name).isFile();
  BtnEdit->setEnabled(exists);
  BtnRead->setEnabled(exists);
}

template <class F>
void TTableFormT<F>::BtnBrowseClick() {
  vx::ui::FileDialogRequest request;
  request.filter = QString::fromLatin1(kOpenFilter);
  request.filterIndex = 1;
  request.mustExist = true;
  request.initialPath = FileNameEdit->text();
  const vx::ui::FileDialogResult result = vx::ui::FileDialogs().Run(request, this);
  if (result.accepted) FileNameEdit->setText(result.path);
  UpdateFileButtons();
}

template <class F>
void TTableFormT<F>::BtnEditClick() {
  // The file name is wrapped in double quotes after the command; if the process cannot start, a
  // message is shown.
  const QString command = EditorCommand() + QStringLiteral(" \"") + FileNameEdit->text() + QLatin1Char('"');
  if (!vx::ui::Launcher().StartDetached(command))
    vx::ui::Messages().Show(vx::ui::MessageKind::Information,
                            QStringLiteral("An error occurred in running the Word Processor"), this);
}

template <class F>
int TTableFormT<F>::PasteLines(const std::function<bool(QString& line)>& nextLine) {
  Table* t = Data;
  if (!t) return 0;
  // The rows as they were, restored when a field is rejected: a paste is all or nothing.
  struct Saved {
    int rows = 0;
    // Float, int/enum and string columns are saved by type; other column types stay monostate and
    // are not restored.
    std::vector<std::variant<std::monostate, std::vector<long double>, std::vector<int>, std::vector<QString>>> cols;
  } saved;
  saved.rows = t->RowCount();
  for (int c = 0; c < t->ColCount(); ++c) {
    auto& slot = saved.cols.emplace_back();
    const TColumnType type = t->ColumnType(c);
    if (type == TColumnType::Float) {
      std::vector<long double> v;
      for (int r = 0; r < saved.rows; ++r) v.push_back(t->GetFloatValue(c, r));
      slot = std::move(v);
    } else if (type == TColumnType::Int || type == TColumnType::Enum) {
      std::vector<int> v;
      for (int r = 0; r < saved.rows; ++r) v.push_back(t->GetIntValue(c, r));
      slot = std::move(v);
    } else if (type == TColumnType::String) {
      std::vector<QString> v;
      for (int r = 0; r < saved.rows; ++r) v.push_back(t->GetStringValue(c, r));
      slot = std::move(v);
    }
  }
  const QChar sep = ListSeparator(QLatin1Char(vx::entry::LocaleInfo::decimalSeparator()));
  const int dataColumns = t->VisibleColCount();
  std::vector<int> columns;
  // Fields go to the visible columns in order; columns holds the table index of each one.
  for (int v = 0; v < dataColumns; ++v) columns.push_back(t->IndexOf(t->VisibleColumn(v)));
  const int s = saved.rows;
  int i = 0;
  int lineNo = 0;
  Grid->DiscardEditor();
  // fPasting silences CellChanged and puts off RebuildGrid, and the major-change callback is held
  // back until the end.
  fPasting = true;
  auto major = std::move(t->OnMajorChange);
  t->OnMajorChange = nullptr;
  QString error;
  try {
    QString line;
    // Pasting stops at MaxRows even when more lines follow.
    while (i < t->MaxRows() && nextLine(line)) {
      ++lineNo;
      // Control characters other than tabs and line ends: binary data, no row.
      if (std::any_of(line.cbegin(), line.cend(), [](QChar ch) {
            return ch.unicode() < 0x20 && ch != QLatin1Char('\t') && ch != QLatin1Char('\r') &&
                   ch != QLatin1Char('\n');
          }))
        continue;
      const QStringList fields = SplitFields(line, sep);
      // Lines with the wrong number of fields are skipped.
      if (fields.size() != dataColumns) continue;
      // Existing rows are overwritten first; past the old count, one row group is added each time
      // the rows run out.
      if (i >= s && i >= t->RowCount()) {
        GrowRowsVisible();
        t->AddRowGroup();
      }
      for (int k = 0; k < dataColumns; ++k) t->SetStringValue(columns[static_cast<size_t>(k)], i, fields[k]);
      ++i;
    }
    // Rows beyond the pasted ones are deleted from the end, but only when at least one row was
    // pasted: with 8 rows and 5 lines pasted, rows 5 to 7 go. When no line fits, the table is left
    // as it was.
    if (i > 0)
      while (t->RowCount() > i) t->DeleteRowGroup(t->RowCount() - 1);
  } catch (const vx::entry::EAssignError& e) {
    // lineNo is the number of lines read, skipped lines included.
    error = QString::fromStdString(e.what()) + QStringLiteral("\r(line %1; no rows were pasted)").arg(lineNo);
  }
  if (!error.isEmpty()) {
    // The row count is reset first, then every saved value is written back.
    t->SetRowCount(saved.rows);
    for (int c = 0; c < t->ColCount(); ++c) {
      const auto& slot = saved.cols[static_cast<size_t>(c)];
      for (int r = 0; r < saved.rows; ++r) {
        if (auto* f = std::get_if<std::vector<long double>>(&slot)) t->SetFloatValue(c, r, (*f)[static_cast<size_t>(r)]);
        else if (auto* n = std::get_if<std::vector<int>>(&slot)) t->SetIntValue(c, r, (*n)[static_cast<size_t>(r)]);
        else if (auto* q = std::get_if<std::vector<QString>>(&slot)) t->SetStringValue(c, r, (*q)[static_cast<size_t>(r)]);
      }
    }
  }
  // The table is marked changed even when nothing was pasted.
  t->SetChanged(true);
  fPasting = false;
  fRebuildPending = false;
  if (Data == t) t->OnMajorChange = std::move(major);
  // The flags are cleared first, so this rebuild runs at once instead of being put off.
  RebuildGrid();
  if (!error.isEmpty()) {
    Report(error);
    return -1;
  }
  return i;
}

template <class F>
void TTableFormT<F>::BtnReadClick() {
  if (!Data) return;
  const QString name = FileNameEdit->text().trimmed();
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("Cannot open file \"%1\": %2").arg(name, file.errorString()).toStdString());
  const int i = PasteLines([&](QString& line) {
    if (file.atEnd()) return false;
    QByteArray bytes = file.readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    line = vx::entry::DecodeCp1252(bytes);
    return true;
  });
  file.close();
  if (i < 0) return;
  vx::ui::Messages().Show(vx::ui::MessageKind::Information,
                          i == 0 ? QStringLiteral("No data was copied from selected file")
                                 : QStringLiteral("%1 row(s) were copied from selected file").arg(i),
                          this);
}

template <class F>
void TTableFormT<F>::BtnClipClick() {
  if (!Data) return;
  const QMimeData* md = QGuiApplication::clipboard()->mimeData();
  if (!md || !md->hasText()) {
    vx::ui::Messages().Show(vx::ui::MessageKind::Information,
                            QStringLiteral("There is no text available on the Clipboard"), this);
    return;
  }
  // Each line keeps its trailing carriage return, which SplitFields treats as the end of a field.
  // Text after the last line break is not pasted.
  const QStringList lines = ClipboardLines(NormaliseBreaks(md->text()));
  qsizetype next = 0;
  const int i = PasteLines([&](QString& line) {
    if (next >= lines.size()) return false;
    line = lines[next++];
    return true;
  });
  if (i < 0) return;
  vx::ui::Messages().Show(vx::ui::MessageKind::Information,
                          i == 0 ? QStringLiteral("No data was copied from the Clipboard")
                                 : QStringLiteral("%1 row(s) were copied from the Clipboard").arg(i),
                          this);
}

template <class F>
QString TTableFormT<F>::CopyText() const {
  if (!Data) return {};
  const QChar sep = ListSeparator(QLatin1Char(vx::entry::LocaleInfo::decimalSeparator()));
  QString text;
  const int n = Data->VisibleColCount();
  for (int r = 0; r < Data->RowCount(); ++r) {
    for (int v = 0; v < n; ++v) {
      if (v > 0) text += sep;
      text += Data->VisibleColumn(v)->GetStringValue(r);
    }
    text += QLatin1String("\r\n");
  }
  return text;
}

template <class F>
void TTableFormT<F>::BtnCpyClick() {
  // The cell is committed first, so the copy includes the value just typed.
  if (!Data || !CommitCell()) return;
  QGuiApplication::clipboard()->setText(CopyText());
  vx::ui::Messages().Show(vx::ui::MessageKind::Information, QStringLiteral("Data was copied to the Clipboard"), this);
}

// ---- hosting ---------------------------------------------------------------------------------

template <class F>
void TTableFormT<F>::Open(Table& table, bool modal) {
  if (modal) {
    // The dialog's parent is the window holding the MDI area, or the active window when there is
    // no area.
    QWidget* parent = vx::ui::Services().mdiArea ? vx::ui::Services().mdiArea->window()
                                                 : QApplication::activeWindow();
    // Adding the form to the layout makes it a child of the dialog, so deleting the dialog after
    // exec also deletes the form. The QPointer covers a dialog deleted during exec.
    QPointer<TEditorDialog> dialog = new TEditorDialog(parent);
    dialog->setWindowFlags(Qt::Dialog | kEditorBorder);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // No size constraint from the layout; ResizeHost sets the dialog's size itself.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    auto* form = new TTableFormT(table, true);
    form->Dialog = dialog.data();
    layout->addWidget(form);
    dialog->Form = form;
    dialog->Arranging = [form] { return form->Arranging(); };
    dialog->OnSettled = [form, d = dialog.data()] {
      // After the user stops resizing, the size is snapped once as if the bottom-right corner had
      // been dragged, which keeps the top-left corner in place.
      if (form->Data) form->SnapHost(d->geometry(), TSizingEdge::BottomRight);
    };
    form->FormShow();
    dialog->exec();
    if (dialog) delete dialog.data();
    return;
  }
  auto* form = new TTableFormT(table, false);
  form->FormShow();
  // Without a sub-window, the form becomes a top-level window of its own.
  QMdiSubWindow* sub = vx::ui::AddChildWindow(form);
  if (sub) {
    form->SubWindow = sub;
    sub->setWindowFlags(Qt::SubWindow | kEditorBorder);
    sub->setWindowTitle(form->windowTitle());
    sub->installEventFilter(new TSizingFilter(sub, [form](const QRect& r, TSizingEdge e) {
      return form->SnapHost(r, e);
    }));
    sub->show();
    // Arranging again after show lets the layout use the host's real frame.
    form->ArrangeControls();
    sub->mdiArea()->setActiveSubWindow(sub);
  } else {
    form->setWindowFlags(Qt::Window | kEditorBorder);
    form->show();
    form->ArrangeControls();
  }
}

// Member templates are defined in this file, so both families are instantiated here.
template class TTableFormT<TPlainFamily>;
template class TTableFormT<TChartFamily>;

}  // namespace vx::tables::ui
