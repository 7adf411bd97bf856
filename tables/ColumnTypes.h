#pragma once
// Column types of the grid tables (both families): choice, integer, float with unit code,
// nested table and text columns, the cell handle TData and the column-type registry.

#include "tables/RowControls.h"
#include "tables/TableFamily.h"
#include "tables/TypedStream.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QFontMetrics;

namespace vx::tables {

// Cell handle: finds its row by its position in the column's handle list, so it stays valid
// while rows are inserted or deleted before it.
template <class F>
class TDataT {
 public:
  explicit TDataT(TColumnT<F>* column) : BaseCol(column) {}
  TColumnT<F>* BaseCol;

  int Row() const;
  int Int() const;
  void SetInt(int value);
  long double Float() const;
  void SetFloat(long double value);
  QString Value() const;
  void SetValue(const QString& text);
  TGridTableT<F>* Data() const;
};

template <class F>
class TColumnT {
 public:
  using Table = TGridTableT<F>;

  TColumnT();
  virtual ~TColumnT();
  TColumnT(const TColumnT&) = delete;
  TColumnT& operator=(const TColumnT&) = delete;

  virtual TColumnType TypeId() const = 0;
  QString ClassName() const { return F::kColumnClass[static_cast<int>(TypeId())]; }

  Table* Owner() const { return fOwner; }
  int Index() const;  // position in the owner, -1 without owner
  int Count() const { return static_cast<int>(fData.size()); }

  const QStringList& Heading() const { return fHeading; }
  void SetHeading(const QStringList& lines) { fHeading = lines; }
  virtual int DisplayHeadingCount() const { return static_cast<int>(fHeading.size()); }
  virtual QString GetDisplayHeadings(int line) const;
  bool SameGroup() const { return fSameGroup; }
  void SetSameGroup(bool v) { fSameGroup = v; }
  bool Visible() const { return fVisible; }
  void SetVisible(bool v) { fVisible = v; }
  int RowGroup() const;
  virtual bool Changed() const { return false; }

  TDataT<F>* GetData(int row) const;
  int IndexOfData(const TDataT<F>* handle) const;

  // Storage for n new rows at position `at` (each type inserts its values, the base the handles).
  virtual void InsertRows(int at, int n);
  virtual void DeleteRow(int index);

  // Typed access; the base raises "Data of wrong type".
  virtual Table* GetDataValue(int row) const;
  virtual long double GetFloatValue(int row) const;
  virtual void SetFloatValue(int row, long double value);
  virtual int GetIntValue(int row) const;
  virtual void SetIntValue(int row, int value);
  // The event-supplied object of a row (table columns; a nested table is GetDataValue).
  virtual TRowObject GetObjValue(int row) const;
  // Text form of a cell (base: empty) and parsing of an entry (base: ignored). Rejected
  // entries raise EAssignError and leave the cell unchanged.
  virtual QString GetStringValue(int row) const;
  virtual void SetStringValue(int row, const QString& text);

  virtual void HideValues() {}
  virtual void ClearChanged() {}
  virtual void ChangeUnits(int units) { (void)units; }

  // Minimum width in pixels: widest display heading line plus two blanks, at least the type's
  // minimum (a multiple of the pixels per inch).
  int RequiredWidth(const std::function<int(const QString&)>& textWidth, int pixelsPerInch) const;
  int RequiredWidth(const QFontMetrics& metrics, int pixelsPerInch) const;
  virtual double MinimumWidthInches() const = 0;

  // `Col` stream: the column's part after its type id.
  virtual void WriteDefinition(TTypedWriter& writer) const;
  virtual void ReadDefinition(TTypedReader& reader);
  // New column of the same class and definition, without values.
  virtual std::unique_ptr<TColumnT> Clone() const = 0;

  // Per-row controls (choice and table columns).
  virtual bool HasControl() const { return false; }
  virtual bool ControlsAllocated() const { return false; }
  virtual TRowControl* GetControl(int index) const;
  virtual int ControlCount() const { return 0; }
  virtual void AllocateControls(TControlParent* parent, int topRow, int count);
  virtual void ReleaseControls() {}

  // Choice helpers; no effect (or 0 / empty) on other column types.
  int GetEnumCount() const;
  QString GetEnumStr(int index) const;
  void SetEnumStr(int index, const QString& s);
  void AddEnumStr(const QString& s);
  void DelEnumStr(int index);
  void ClearEnumStr();

  // Events wired by the owning table when the column is attached.
  std::function<void(TColumnT*, int row)> OnCellChange;
  std::function<void(TColumnT*, int row)> OnEnterControl;
  std::function<void(TColumnT*, int& group)> OnGetRowGroup;

 protected:
  friend class TGridTableT<F>;
  void NotifyCellChange(int row);
  void CheckRow(int row) const;
  // Rows of the group that holds `row` when SameGroup is set, else just `row`.
  void GroupRange(int row, int* first, int* last) const;
  void CopyDefinitionTo(TColumnT& target) const;
  [[noreturn]] static void WrongType();

  Table* fOwner = nullptr;
  std::vector<std::unique_ptr<TDataT<F>>> fData;
  QStringList fHeading;
  bool fSameGroup = false;
  bool fVisible = true;
};

// Base of the columns that show one control per visible row (choice and table columns): owns
// the controls and the parent they were made for. Each type creates and fills its own kind.
template <class F>
class TControlColumnT : public TColumnT<F> {
 public:
  bool HasControl() const override { return true; }
  bool ControlsAllocated() const override { return fParent != nullptr; }
  TRowControl* GetControl(int index) const override;
  int ControlCount() const override { return static_cast<int>(fControls.size()); }
  void ReleaseControls() override;

 protected:
  TControlParent* fParent = nullptr;
  std::vector<std::unique_ptr<TRowControl>> fControls;
};

// 0: choice column, 1-based choice per row, new rows get 1.
template <class F>
class TEnumColumnT : public TControlColumnT<F> {
 public:
  using Table = TGridTableT<F>;
  TEnumColumnT();
  ~TEnumColumnT() override;
  TColumnType TypeId() const override { return TColumnType::Enum; }

  const QStringList& Names() const { return fNames; }
  void SetNames(const QStringList& names);
  std::function<void()> OnNamesChange;

  void InsertRows(int at, int n) override;
  void DeleteRow(int index) override;
  int GetIntValue(int row) const override;
  void SetIntValue(int row, int value) override;
  QString GetStringValue(int row) const override;
  void SetStringValue(int row, const QString& text) override;
  double MinimumWidthInches() const override { return 1.5; }
  void WriteDefinition(TTypedWriter& writer) const override;
  void ReadDefinition(TTypedReader& reader) override;
  std::unique_ptr<TColumnT<F>> Clone() const override;

  void AllocateControls(TControlParent* parent, int topRow, int count) override;
  // A control's choice: item index + 1 becomes the row's value when it differs.
  void ControlChosen(TRowControl& control, int item);

 private:
  void StoreValue(int row, int value);
  void RefreshControl(int row);
  QStringList fNames;
  std::vector<int> fValues;
};

// 1: integer column.
template <class F>
class TIntColumnT : public TColumnT<F> {
 public:
  TColumnType TypeId() const override { return TColumnType::Int; }
  int Default() const { return fDefault; }
  void SetDefault(int v) { fDefault = v; }
  int Minimum() const { return fMinimum; }
  void SetMinimum(int v) { fMinimum = v; }
  int Maximum() const { return fMaximum; }
  void SetMaximum(int v) { fMaximum = v; }

  void InsertRows(int at, int n) override;
  void DeleteRow(int index) override;
  int GetIntValue(int row) const override;
  void SetIntValue(int row, int value) override;
  QString GetStringValue(int row) const override;
  void SetStringValue(int row, const QString& text) override;
  double MinimumWidthInches() const override { return 0.5; }
  void WriteDefinition(TTypedWriter& writer) const override;
  void ReadDefinition(TTypedReader& reader) override;
  std::unique_ptr<TColumnT<F>> Clone() const override;

 private:
  int fDefault = 0;
  int fMinimum = -2147483647 - 1;
  int fMaximum = 2147483647;
  std::vector<int> fValues;
};

// 2: float column with unit code; TopDepth pairs it with the next (float) column.
template <class F>
class TFloatColumnT : public TColumnT<F> {
 public:
  TColumnType TypeId() const override { return TColumnType::Float; }
  long double Default() const { return fDefault; }
  void SetDefault(long double v) { fDefault = v; }
  bool TopDepth() const { return fTopDepth; }
  void SetTopDepth(bool v) { fTopDepth = v; }
  const QString& UnitsString() const { return fUnitsString; }
  void SetUnitsString(const QString& code) { fUnitsString = code; }

  QString GetDisplayHeadings(int line) const override;
  void InsertRows(int at, int n) override;
  void DeleteRow(int index) override;
  long double GetFloatValue(int row) const override;
  void SetFloatValue(int row, long double value) override;
  QString GetStringValue(int row) const override;
  void SetStringValue(int row, const QString& text) override;
  void ChangeUnits(int units) override;
  double MinimumWidthInches() const override { return 0.5; }
  void WriteDefinition(TTypedWriter& writer) const override;
  void ReadDefinition(TTypedReader& reader) override;
  std::unique_ptr<TColumnT<F>> Clone() const override;

 private:
  // The column after a TopDepth column, or the TopDepth column before this one.
  TFloatColumnT* BottomColumn() const;
  TFloatColumnT* TopColumn() const;
  void Store(int row, long double value);  // store and notify, no linking
  long double fDefault = 0;
  bool fTopDepth = false;
  QString fUnitsString;
  std::vector<long double> fValues;
};

// 3: nested-table column: one nested table (or event-supplied object) per row.
template <class F>
class TTableColumnT : public TControlColumnT<F> {
 public:
  using Table = TGridTableT<F>;
  TTableColumnT();
  ~TTableColumnT() override;
  TColumnType TypeId() const override { return TColumnType::Table; }

  TGridTableListT<F>& Templates() { return *fTemplates; }
  const TGridTableListT<F>& Templates() const { return *fTemplates; }

  void InsertRows(int at, int n) override;
  void DeleteRow(int index) override;
  Table* GetDataValue(int row) const override;
  TRowObject GetObjValue(int row) const override;
  bool Changed() const override;
  void HideValues() override;
  void ClearChanged() override;
  void ChangeUnits(int units) override;
  double MinimumWidthInches() const override { return 2.0; }
  void WriteDefinition(TTypedWriter& writer) const override;
  void ReadDefinition(TTypedReader& reader) override;
  std::unique_ptr<TColumnT<F>> Clone() const override;

  // Builds the row's nested table from the template chosen by the row's choice in column 0
  // (chart family: carrying over the shared values of the previous nested table).
  void BuildRow(int row, bool carryOver);
  // Template index (1-based) for a row: the choice in column 0, else 1.
  int TemplateIndexFor(int row) const;
  // Raises the list's index error when `index` has no template element.
  void CheckTemplateIndex(int index) const;

  void AllocateControls(TControlParent* parent, int topRow, int count) override;
  QString ButtonCaption(int row) const;
  // A button was clicked: open the nested editor (modally from a modal editor) or fire
  // OnButtonClick for rows without nested table.
  void ButtonClicked(TRowControl& control);

 private:
  struct RowObj {
    std::unique_ptr<Table> table;
    TRowObject object;
  };
  void Renumber(int from);
  void RefreshControls();
  std::vector<RowObj> fRows;
  std::unique_ptr<TGridTableListT<F>> fTemplates;
};

// 4: text column.
template <class F>
class TStringColumnT : public TColumnT<F> {
 public:
  TColumnType TypeId() const override { return TColumnType::String; }
  const QString& Default() const { return fDefault; }
  void SetDefault(const QString& v) { fDefault = v; }
  long double MinWidth() const { return fMinWidth; }
  void SetMinWidth(long double inches) { fMinWidth = inches; }

  void InsertRows(int at, int n) override;
  void DeleteRow(int index) override;
  QString GetStringValue(int row) const override;
  void SetStringValue(int row, const QString& text) override;
  double MinimumWidthInches() const override { return static_cast<double>(fMinWidth); }
  void WriteDefinition(TTypedWriter& writer) const override;
  void ReadDefinition(TTypedReader& reader) override;
  std::unique_ptr<TColumnT<F>> Clone() const override;

 private:
  QString fDefault;
  long double fMinWidth = 1.0L;
  std::vector<QString> fValues;
};

// Column classes of a family by type id. Filled with the five classes at start-up.
template <class F>
class TColumnTypeRegistry {
 public:
  using Factory = std::function<std::unique_ptr<TColumnT<F>>()>;
  static TColumnTypeRegistry& Instance();

  void Register(int id, Factory factory);
  void Unregister(int id);
  bool IsRegistered(int id) const { return fFactories.count(id) != 0; }
  int Count() const { return static_cast<int>(fFactories.size()); }
  // nullptr when the id is not registered.
  std::unique_ptr<TColumnT<F>> Create(int id) const;
  // Raises "Column Type list not empty" when classes are still registered (shutdown check).
  void CheckEmpty() const;
  // Registers the five column classes of the family (0..4).
  void RegisterStandard();
  void UnregisterStandard();

 private:
  std::map<int, Factory> fFactories;
};

// Class names of the plain family (the chart family's are in ColumnTypesChart.h).
using TData = TDataT<TPlainFamily>;
using TColumn = TColumnT<TPlainFamily>;
using TEnumColumn = TEnumColumnT<TPlainFamily>;
using TIntColumn = TIntColumnT<TPlainFamily>;
using TFloatColumn = TFloatColumnT<TPlainFamily>;
using TTableColumn = TTableColumnT<TPlainFamily>;
using TStringColumn = TStringColumnT<TPlainFamily>;

}  // namespace vx::tables
