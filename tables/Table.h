#pragma once
// Grid tables: non-visual holders of one table of project input with an ordered list of typed
// columns and a row count. One implementation (TGridTableT) serves both families:
// TGridTable (plain) and TGridTableChart (chart, see TableChart.h).

#include "tables/ColumnTypes.h"
#include "tables/RowControls.h"
#include "tables/TableFamily.h"
#include "tables/TypedStream.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vx::tables {

// Family-independent view of a grid table, used by code that walks all tables of a project
// (row counts, units, changed flags, cell access by column and row).
class TGridTableBase {
 public:
  virtual ~TGridTableBase() = default;

  // Component name ("D2", "TblAE2", ...); empty for nested tables.
  const QString& Name() const { return fName; }
  void SetName(const QString& name) { fName = name; }

  virtual bool IsChart() const = 0;
  virtual QString ClassName() const = 0;
  virtual int Identifier() const = 0;
  virtual const QString& Caption() const = 0;
  virtual int MinRows() const = 0;
  virtual int MaxRows() const = 0;
  virtual int RowCount() const = 0;
  virtual void SetRowCount(int n) = 0;
  virtual int Units() const = 0;
  virtual void SetUnits(int units) = 0;
  virtual bool Changed() const = 0;
  virtual void SetChanged(bool changed) = 0;
  virtual void ResetChanged() = 0;
  virtual int ID() const = 0;
  virtual void SetID(int id) = 0;
  virtual int ColCount() const = 0;
  virtual TColumnType ColumnType(int col) const = 0;
  virtual void Hide() = 0;

  virtual long double GetFloatValue(int col, int row) const = 0;
  virtual void SetFloatValue(int col, int row, long double value) = 0;
  virtual int GetIntValue(int col, int row) const = 0;
  virtual void SetIntValue(int col, int row, int value) = 0;
  virtual QString GetStringValue(int col, int row) const = 0;
  virtual void SetStringValue(int col, int row, const QString& text) = 0;
  virtual TGridTableBase* GetNestedTable(int col, int row) const = 0;
  virtual bool CellExists(int col, int row) const = 0;

 private:
  QString fName;
};

// Element of a template list: a reference by identifier or by registry position.
struct TIntWrapper {
  bool ByIdentifier = false;
  int value = -1;
};

// All live tables of one family in creation order, and the family's identifier counter.
// Each family has a process-wide default registry; an aggregate of tables (the project's
// tables) may own a registry of its own so that two projects in one process never share
// identifiers or template references.
template <class F>
class TTableRegistry {
 public:
  using Table = TGridTableT<F>;
  TTableRegistry() = default;
  TTableRegistry(const TTableRegistry&) = delete;
  TTableRegistry& operator=(const TTableRegistry&) = delete;
  ~TTableRegistry();

  static TTableRegistry& Default();

  int Count() const { return static_cast<int>(fTables.size()); }
  Table* At(int position) const;  // nullptr when out of range
  int IndexOf(const Table* table) const;
  Table* FindByIdentifier(int identifier) const;
  int IdentifierCounter() const { return fCounter; }

 private:
  friend class TGridTableT<F>;
  void Add(Table* table);
  void Remove(Table* table);
  int NextIdentifier() { return fCounter++; }
  std::vector<Table*> fTables;
  int fCounter = 0;
};

// Ordered list of references to tables of one family (the Templates of a table column).
template <class F>
class TGridTableListT {
 public:
  using Table = TGridTableT<F>;
  explicit TGridTableListT(std::function<TTableRegistry<F>*()> registry)
      : fRegistry(std::move(registry)) {}

  int Count() const { return static_cast<int>(fItems.size()); }
  void Add(int tableIndex);
  void Add(const Table* table);  // its registry position, -1 for none
  void AddByIdent(int identifier);
  void Insert(int index, int tableIndex);
  void InsertByIdent(int index, int identifier);
  void Delete(int index);
  void Clear() { fItems.clear(); }
  // Registry position of element i (for an identifier reference: of the table holding it,
  // -1 when none). Raises the list's index error for i out of range.
  int GetTableIndex(int i) const;
  void SetTableIndex(int i, int position);
  Table* GetElements(int i) const;  // nullptr when the reference resolves to no table
  void SetElements(int i, const Table* table);
  const TIntWrapper& Item(int i) const;
  // Identifier of the referenced table, -1 for an empty reference (as written in `Col`).
  int IdentifierOf(int i) const;

 private:
  void CheckIndex(int i) const;
  TTableRegistry<F>* Registry() const { return fRegistry(); }
  std::function<TTableRegistry<F>*()> fRegistry;
  std::vector<TIntWrapper> fItems;
};

template <class F>
class TGridTableT : public TGridTableBase {
 public:
  using Column = TColumnT<F>;
  using Registry = TTableRegistry<F>;
  using Data = TDataT<F>;
  // Creates and shows the editor window of a table (installed by the widget layer). The editor
  // sets the table's form link (SetForm) and connects itself (ConnectForm) before it shows;
  // when it closes it disconnects and clears the link. A modal editor returns when closed.
  using EditorFactory = std::function<void(TGridTableT& table, bool modal)>;

  // owner: the owning table of a nested table, or none. registry: none means the owner's
  // registry, or the family's default registry without owner.
  explicit TGridTableT(TGridTableT* owner = nullptr, Registry* registry = nullptr);
  ~TGridTableT() override;
  TGridTableT(const TGridTableT&) = delete;
  TGridTableT& operator=(const TGridTableT&) = delete;

  // Copy of a template: caption, comments, top-left text, help picture, minimum and maximum
  // rows, clones of all columns (no values), row count = minimum, chart settings.
  static std::unique_ptr<TGridTableT> CreateCopy(TGridTableT* owner, int id,
                                                 const TGridTableT& source);

  // Published properties.
  bool IsChart() const override { return F::kChart; }
  QString ClassName() const override { return F::kTableClass; }
  int Identifier() const override { return fIdentifier; }
  void SetIdentifier(int value);
  const QString& Caption() const override { return fCaption; }
  void SetCaption(const QString& s);
  const QString& Comments() const { return fComments; }
  void SetComments(const QString& s) { fComments = s; }
  int MinRows() const override { return fMinRows; }
  void SetMinRows(int value);
  int MaxRows() const override { return fMaxRows; }
  void SetMaxRows(int value) { fMaxRows = value; }
  int RowGroup() const { return fRowGroup; }
  void SetRowGroup(int value) { fRowGroup = value < 1 ? 1 : value; }
  const QString& TopLeft() const { return fTopLeft; }
  void SetTopLeft(const QString& s) { fTopLeft = s; }
  bool HardwiredButton() const { return fHardwiredButton; }
  void SetHardwiredButton(bool v) { fHardwiredButton = v; }
  QObject* FormParent() const { return fFormParent; }
  void SetFormParent(QObject* parent) { fFormParent = parent; }
  const QImage& HelpPicture() const { return fHelpPicture; }
  void SetHelpPicture(const QImage& picture);

  // Chart-family settings.
  template <class G = F> requires G::kChart const TChartSettings& ChartSettings() const { return fSettings; }
  template <class G = F> requires G::kChart void SetChartSettings(const TChartSettings& s) { fSettings = s; }
  template <class G = F> requires G::kChart bool GetDataFromFile() const { return fSettings.GetDataFromFile; }
  template <class G = F> requires G::kChart void SetGetDataFromFile(bool v) { fSettings.GetDataFromFile = v; }
  template <class G = F> requires G::kChart bool OnlyFromClipBrd() const { return fSettings.OnlyFromClipBrd; }
  template <class G = F> requires G::kChart void SetOnlyFromClipBrd(bool v) { fSettings.OnlyFromClipBrd = v; }
  template <class G = F> requires G::kChart bool OnlyOneVertPlot() const { return fSettings.OnlyOneVertPlot; }
  template <class G = F> requires G::kChart void SetOnlyOneVertPlot(bool v) { fSettings.OnlyOneVertPlot = v; }
  template <class G = F> requires G::kChart bool UseRigthAxisPlot() const { return fSettings.UseRigthAxisPlot; }
  template <class G = F> requires G::kChart void SetUseRigthAxisPlot(bool v) { fSettings.UseRigthAxisPlot = v; }
  template <class G = F> requires G::kChart bool UseDistancePlot() const { return fSettings.UseDistancePlot; }
  template <class G = F> requires G::kChart void SetUseDistancePlot(bool v) { fSettings.UseDistancePlot = v; }
  template <class G = F> requires G::kChart bool OKCancelButtons() const { return fSettings.OKCancelButtons; }
  template <class G = F> requires G::kChart void SetOKCancelButtons(bool v) { fSettings.OKCancelButtons = v; }
  template <class G = F> requires G::kChart bool InvertedXAxis() const { return fSettings.InvertedXAxis; }
  template <class G = F> requires G::kChart void SetInvertedXAxis(bool v) { fSettings.InvertedXAxis = v; }
  template <class G = F> requires G::kChart bool InvertedYAxis() const { return fSettings.InvertedYAxis; }
  template <class G = F> requires G::kChart void SetInvertedYAxis(bool v) { fSettings.InvertedYAxis = v; }
  template <class G = F> requires G::kChart bool VisibleChart() const { return fSettings.VisibleChart; }
  template <class G = F> requires G::kChart void SetVisibleChart(bool v) { fSettings.VisibleChart = v; }
  template <class G = F> requires G::kChart bool RowsOption() const { return fSettings.RowsOption; }
  template <class G = F> requires G::kChart void SetRowsOption(bool v) { fSettings.RowsOption = v; }
  template <class G = F> requires G::kChart int Xcolumn() const { return fSettings.Xcolumn; }
  template <class G = F> requires G::kChart void SetXcolumn(int v) { fSettings.Xcolumn = v; }
  template <class G = F> requires G::kChart int Ycolumn() const { return fSettings.Ycolumn; }
  template <class G = F> requires G::kChart void SetYcolumn(int v) { fSettings.Ycolumn = v; }
  template <class G = F> requires G::kChart int X2column() const { return fSettings.X2column; }
  template <class G = F> requires G::kChart void SetX2column(int v) { fSettings.X2column = v; }
  template <class G = F> requires G::kChart int Y2column() const { return fSettings.Y2column; }
  template <class G = F> requires G::kChart void SetY2column(int v) { fSettings.Y2column = v; }

  // Public properties.
  int ID() const override { return fID; }
  void SetID(int id) override;
  // " 3" per owning level with a non-zero ID, outermost first: the ID text of the caption.
  QString IDText() const;
  bool Changed() const override;
  void SetChanged(bool changed) override;
  void ResetChanged() override { SetChanged(false); }
  int ColCount() const override { return static_cast<int>(fColumns.size()); }
  TColumnType ColumnType(int col) const override { return GetColumn(col)->TypeId(); }
  int FormHeight() const;
  int FormWidth() const;
  int RowCount() const override { return fRowCount; }
  void SetRowCount(int n) override;
  int Units() const override { return fUnits; }
  void SetUnits(int units) override;

  TGridTableT* OwnerTable() const { return fOwner; }
  Registry& TableRegistry() const { return *fRegistry; }
  // While set, MinRows <= 0 stores 1 instead of raising (reading declarations).
  bool Loading() const { return fLoading; }
  void SetLoading(bool v) { fLoading = v; }

  // Columns.
  Column* GetColumn(int index) const;  // raises "List index out of bounds (%d)"
  int IndexOf(const Column* column) const;
  Column* AddColumn(TColumnType type);
  Column* AddColumn(std::unique_ptr<Column> column);
  Column* InsertColumn(int index, TColumnType type);
  Column* InsertColumn(int index, std::unique_ptr<Column> column);
  void DeleteColumn(int index);
  // Keeps the old column's headings, visibility and SameGroup.
  Column* ReplaceColumn(int index, TColumnType type);
  template <class C>
  C* Add() {
    return static_cast<C*>(AddColumn(std::make_unique<C>()));
  }

  // Rows in groups of RowGroup rows.
  void AddRowGroup();
  void InsertRowGroup(int row);
  void DeleteRowGroup(int row);
  int HeadingRows() const;
  int VisibleColCount() const;
  Column* VisibleColumn(int index) const;  // raises "Index out of bounds"
  int VisibleIndexOf(const Column* column) const;

  // Cell access.
  Data* GetData(int col, int row) const;
  long double GetFloatValue(int col, int row) const override;
  void SetFloatValue(int col, int row, long double value) override;
  int GetIntValue(int col, int row) const override;
  void SetIntValue(int col, int row, int value) override;
  QString GetStringValue(int col, int row) const override;
  void SetStringValue(int col, int row, const QString& text) override;
  TGridTableT* GetDataValue(int col, int row) const;
  TGridTableBase* GetNestedTable(int col, int row) const override { return GetDataValue(col, row); }
  bool CellExists(int col, int row) const override;

  // Editor window.
  static void SetEditorFactory(EditorFactory factory);
  void Show();
  void ShowModal();
  void Hide() override;
  void Update();   // if the editor is open: close and reopen it
  void Updater();  // close the editor
  bool IsModal() const;
  bool FormVisible() const;
  TTableEditor* Form() const { return fForm; }
  void SetForm(TTableEditor* form) { fForm = form; }
  TControlParent* ColControlParent() const { return fControlParent; }
  // Stores the control parent and the editor's handlers, and lets every column with controls
  // allocate them for the rows topRow .. topRow + count - 1.
  void ConnectForm(TControlParent* parent, std::function<void(int col, int row)> cellChanged,
                   std::function<void()> majorChange, int topRow = 0, int count = 0);
  void DisconnectForm();

  // `Col` stream.
  void WriteCol(TTypedWriter& writer) const;
  void ReadCol(TTypedReader& reader);
  // Published properties as (name, value) pairs followed by "Col" and its stream, then a list
  // end; ReadProperties consumes what WriteProperties writes.
  void WriteProperties(TTypedWriter& writer) const;
  void ReadProperties(TTypedReader& reader);

  // Notifications to the editor.
  std::function<void()> OnMajorChange;
  std::function<void(int col, int row)> OnCellChange;
  // Events of the table (table columns forward theirs here, adding the column index).
  std::function<void(TGridTableT&)> OnResize;
  std::function<void(TGridTableT&, int col, int row)> OnButtonClick;
  std::function<void(TGridTableT&, int col, int row, QString& caption)> OnGetButtonCaption;
  std::function<void(TGridTableT&, int col, int row, bool& changed)> OnGetChanged;
  std::function<void(TGridTableT&, int col, int row, const TRowObject& object)> OnHide;
  std::function<void(TGridTableT&, int col, int row, TRowObject& object, int choice)> OnInitRow;
  std::function<void(TGridTableT&, int col, int row, const TRowObject& object)> OnResetChanged;
  std::function<void(TGridTableT&, int col, const TRowObject& object, int row)> OnSetRow;
  std::function<void(TGridTableT&, int col, int row, int units, const TRowObject& object)>
      OnSetUnits;

 private:
  friend class TColumnT<F>;
  friend class TEnumColumnT<F>;
  friend class TTableColumnT<F>;
  friend class TTableRegistry<F>;
  // The choice in column 0 of a row changed: every table column rebuilds the row's nested table.
  void ChoiceChanged(int row);
  // Raises the template list's index error when a choice has no template in a table column.
  void CheckChoice(int value) const;
  void Attach(Column* column);
  // Raises the TopDepth error before rows are added, so a failure leaves every column alone.
  void CheckTopDepthPairs() const;
  void SyncTemplates();
  void ColumnCellChanged(Column* column, int row);
  void MajorChange();
  void OpenEditor(bool modal);
  Column* ReadColumn(TTypedReader& reader, int index);

  TGridTableT* fOwner = nullptr;
  Registry* fRegistry = nullptr;
  std::vector<std::unique_ptr<Column>> fColumns;
  int fIdentifier = 0;
  QString fCaption;
  QString fComments;
  int fMinRows = 1;
  int fMaxRows = 0;
  int fRowGroup = 1;
  QString fTopLeft;
  bool fHardwiredButton = false;
  QObject* fFormParent = nullptr;
  QImage fHelpPicture;
  int fID = 0;
  bool fChanged = false;
  int fRowCount = 0;
  int fUnits = kUnitsEnglish;
  bool fLoading = false;
  [[no_unique_address]] typename F::Settings fSettings;
  TTableEditor* fForm = nullptr;
  TControlParent* fControlParent = nullptr;
  int fControlTopRow = 0;
  int fControlCount = 0;
  bool fBuildingRow = false;  // a table column is rebuilding a row (no re-entry)
};

using TGridTable = TGridTableT<TPlainFamily>;
using TGridTableList = TGridTableListT<TPlainFamily>;
using TTableRegistryPlain = TTableRegistry<TPlainFamily>;

}  // namespace vx::tables
