// The table editor windows: TTableForm (plain family) and TTableChartForm (chart family), one
// design written once. The chart window is the plain window plus the curve preview and the
// row pasting and copying controls, switched on by the family's trait.
//
// The window is a plain widget hosted in an MDI child of the main window (modeless) or in a
// dialog (modal). It shows the table in a grid whose horizontal header holds the heading rows
// and whose vertical header is the fixed row-number column; an entry reaches the table only
// when its cell is left (CommitCell, through the column's text interface), and every change of
// the table is mirrored into the grid at once (CellChanged, StructureChanged).
#pragma once

#include "entry/ui/UiServices.h"
#include "tables/RowControls.h"
#include "tables/Table.h"
#include "tables/TableChart.h"
#include "tables/ui/EditorSizing.h"

#include <QPointer>
#include <QTableWidget>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QMdiSubWindow;
class QDialog;

namespace vx::tables::ui {

class TCurvePreview;
class TPaintBoxPreview;

// The string grid: a table widget whose selection changes can be vetoed (GridSelectCell) and
// whose in-place editor is always shown.
class TEditorGrid : public QTableWidget {
 public:
  explicit TEditorGrid(QWidget* parent = nullptr);

  // Asked before the selection moves to (row, column) of the data area; false keeps it.
  std::function<bool(int row, int column)> onSelectCell;
  std::function<void()> onEnter;            // Return or Enter in the grid or its editor
  std::function<void(int key)> onKeyPress;  // any key pressed in the grid or its editor
  std::function<void(int key)> onKeyRelease;

  // Moves the selection to (row, column) when onSelectCell allows it.
  bool TryMoveTo(int row, int column);
  // Writes an open editor's text into its cell (the table is not touched).
  void FlushEditor();
  // Closes an open editor without writing its text.
  void DiscardEditor();
  QWidget* OpenEditor() const;
  void SetEditorWidget(QWidget* editor) { fEditor = editor; }
  int TopRow() const;
  int LeftColumn() const;
  void SetTopRow(int row);
  void SetLeftColumn(int column);

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  QPointer<QWidget> fEditor;
};

// Shared by both families: process-wide settings of the editor windows.
// The command of the text editor that "View/Edit File" starts (the main window's WordProcessor).
void SetEditorCommand(const QString& command);
QString EditorCommand();

template <class F>
class TTableFormT : public QWidget,
                    public TTableEditor,
                    public TControlParent,
                    public vx::ui::TChildForm {
 public:
  using Table = TGridTableT<F>;
  static constexpr bool kChart = F::kChart;

  // Opens the editor of `table`: an MDI child (modeless) or a dialog that returns when closed.
  static void Open(Table& table, bool modal);

  TTableFormT(Table& table, bool modal);
  ~TTableFormT() override;

  // Fields of the window.
  Table* Data = nullptr;
  int HeadingRows = 0;
  int ColumnsVisible = 0;
  int RowsVisible = 0;

  // Operations.
  void FormShow();
  bool CommitCell();
  void RebuildGrid();
  void ArrangeControls();
  void CellChanged(int col, int row);
  void StructureChanged();
  bool GridSelectCell(int row, int column);  // data coordinates (row, visible column)
  void GridKeyPress(int key);
  void GridKeyUp(int key);
  void GridExit();
  void FormClick();
  void BtnAddClick();
  void BtnInsClick();
  void BtnDelClick();
  // Chart window.
  void DrawPreview();
  void BtnBrowseClick();
  void BtnEditClick();
  void BtnReadClick();
  void BtnClipClick();
  void BtnCpyClick();
  // Pastes text lines as rows (the common part of BtnReadClick and BtnClipClick); returns the
  // number of rows stored, or -1 when a field was rejected (the table is then as before).
  int PasteLines(const std::function<bool(QString& line)>& nextLine);
  QString CopyText() const;
  // Applies the sizing snap for a proposed outer rectangle of the host window.
  QRect SnapHost(const QRect& proposed, TSizingEdge edge);

  // TTableEditor
  bool IsModal() const override { return fModal; }
  bool IsFormVisible() const override { return isVisible(); }
  void CloseEditor() override;
  void BringToFront() override;
  void SetWindowCaption(const QString& caption) override;
  int FormWidth() const override;
  int FormHeight() const override;
  void HelpPictureChanged() override;
  void ColEnterControl(int gridCol, int gridRow) override;
  void TableDestroyed() override;
  // TControlParent
  std::unique_ptr<TRowControl> CreateRowControl(TRowControlKind kind,
                                                TRowControlCallbacks callbacks) override;
  // TChildForm
  void FormDeactivate() override;

  // Controls (public for tests and screenshots).
  TEditorGrid* Grid = nullptr;
  QLabel* TopLeftLabel = nullptr;
  QPushButton* BtnAdd = nullptr;
  QPushButton* BtnIns = nullptr;
  QPushButton* BtnDel = nullptr;
  QLabel* lblComments = nullptr;
  QLabel* imgHelp = nullptr;
  TCurvePreview* Chart1 = nullptr;
  TPaintBoxPreview* PaintBox1 = nullptr;
  QLabel* FileNameLabel = nullptr;
  QLineEdit* FileNameEdit = nullptr;
  QPushButton* BtnBrowse = nullptr;
  QPushButton* BtnEdit = nullptr;
  QPushButton* BtnRead = nullptr;
  QPushButton* BtnClip = nullptr;
  QPushButton* BtnCpy = nullptr;
  QPointer<QMdiSubWindow> SubWindow;  // modeless host
  QPointer<QDialog> Dialog;           // modal host

  // The host window (sub-window, dialog, or this form when it is a top-level window).
  QWidget* HostWindow() const;
  // The table shows a curve preview (Chart1, or PaintBox1 when the table sets RowsOption).
  bool VisibleChart() const;
  bool GetDataFromFile() const;
  bool Arranging() const { return fArranging; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void FormClose();
  void Report(const QString& message);
  void SetCellText(int row, int vcol);
  void RefreshCell(int row, int vcol);
  void UpdateFileButtons();
  void ResizeHost(int clientWidth, int clientHeight);
  int Margin() const;
  int RowHeight() const;
  int ScrollBarExtent() const;
  int PixelsPerInch() const;
  int FixedColumnWidth() const;
  int HeaderHeight() const;
  int ExtraTop() const;  // the preview's band above the grid
  int ButtonBandHeights(int* a, int* c, int* i) const;
  void GrowRowsVisible();
  int ShownRowCount() const;  // data rows the grid shows from its top row

  bool fModal = false;
  bool fClosing = false;
  bool fForcedClose = false;
  bool fArranging = false;
  bool fReporting = false;
  bool fPasting = false;
  bool fRebuildPending = false;
};

using TTableForm = TTableFormT<TPlainFamily>;
using TTableChartForm = TTableFormT<TChartFamily>;

}  // namespace vx::tables::ui
