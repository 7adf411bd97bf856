/*
 * Implements the cell columns of the grid tables. The base column owns one heap handle per row,
 * plus the heading lines and the visible and same-group flags. Each typed column (choice, integer,
 * float, nested table, text) keeps its own value vector beside those handles and adds its values
 * before the base adds handles. Every value setter first widens the row to its row group, so one
 * edit can fill several rows. Float columns marked as top depth are linked to the next float
 * column. Column 0, when it is a choice column, selects the template of each nested-table row. A
 * per-family registry maps type ids 0 to 4 to factories.
 */
#include "tables/ColumnTypes.h"

#include "entry/Misc.h"
#include "entry/MiscMath.h"
#include "tables/Table.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx::tables {

using vx::entry::EAssignError;

namespace {

// Every bounds check in this file reports through here, with the offending index in the message.
[[noreturn]] void ListIndexError(int index) {
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
}

[[noreturn]] void AssignError(const QString& message) { throw EAssignError(message.toStdString()); }

// Evaluates a cell entry. An operand that is no number gives "<entry> is not a valid number.";
// the evaluator's other messages pass through unchanged.
long double EvaluateEntry(const QString& text) {
  long double v = 0;
  try {
    v = vx::entry::EvaluateExpression(text);
  } catch (const EAssignError& e) {
    // Only the evaluator's invalid-character message is replaced by the per-entry message; any
    // other EAssignError is rethrown as it is.
    if (std::string(e.what()) == vx::entry::kEvalInvalidCharacter)
      AssignError(text + QStringLiteral(" is not a valid number."));
    throw;
  } catch (const std::exception&) {
    // Any other standard exception from the evaluator also becomes "<entry> is not a valid
    // number.".
    AssignError(text + QStringLiteral(" is not a valid number."));
  }
  // An infinite or NaN result gets the same message, so callers only ever receive finite values.
  if (!std::isfinite(v)) AssignError(text + QStringLiteral(" is not a valid number."));
  return v;
}

// The 32-bit int bounds as long double, checked before any cast to int, because casting an
// out-of-range floating value to int is undefined.
constexpr long double kIntMin = -2147483648.0L;
constexpr long double kIntMax = 2147483647.0L;

}  // namespace

// ---- cell handle -----------------------------------------------------------------------------

template <class F>
int TDataT<F>::Row() const {
  // The row is found again on every access by searching the column's handles. A handle therefore
  // follows its row when rows are inserted or deleted above it. A handle not in the column gives
  // -1, which the typed getters reject through CheckRow.
  return BaseCol->IndexOfData(this);
}
template <class F>
int TDataT<F>::Int() const {
  // Goes through the column's virtual getter, so on a column type without integers this throws
  // EInvalidCast.
  return BaseCol->GetIntValue(Row());
}
template <class F>
void TDataT<F>::SetInt(int value) {
  BaseCol->SetIntValue(Row(), value);
}
template <class F>
long double TDataT<F>::Float() const {
  return BaseCol->GetFloatValue(Row());
}
template <class F>
void TDataT<F>::SetFloat(long double value) {
  BaseCol->SetFloatValue(Row(), value);
}
template <class F>
QString TDataT<F>::Value() const {
  return BaseCol->GetStringValue(Row());
}
template <class F>
void TDataT<F>::SetValue(const QString& text) {
  BaseCol->SetStringValue(Row(), text);
}
template <class F>
TGridTableT<F>* TDataT<F>::Data() const {
  return BaseCol->GetDataValue(Row());
}

// ---- base column -----------------------------------------------------------------------------

template <class F>
TColumnT<F>::TColumnT() = default;

template <class F>
TColumnT<F>::~TColumnT() = default;

template <class F>
int TColumnT<F>::Index() const {
  // -1 while the column has no owner; the float-column links and the nested-table callbacks use
  // this position.
  return fOwner ? fOwner->IndexOf(this) : -1;
}

template <class F>
QString TColumnT<F>::GetDisplayHeadings(int line) const {
  // QStringList::value gives an empty string for a line outside the heading.
  return fHeading.value(line);
}

template <class F>
int TColumnT<F>::RowGroup() const {
  // Starts at 1, and the handler may change it; a result below 1 is raised to 1, so GroupRange
  // never divides by zero.
  int g = 1;
  if (OnGetRowGroup) OnGetRowGroup(const_cast<TColumnT*>(this), g);
  return std::max(1, g);
}

template <class F>
void TColumnT<F>::CheckRow(int row) const {
  if (row < 0 || row >= Count()) ListIndexError(row);
}

template <class F>
TDataT<F>* TColumnT<F>::GetData(int row) const {
  CheckRow(row);
  // The handle stays owned by the column; the pointer is valid only until that row is deleted.
  return fData[static_cast<size_t>(row)].get();
}

template <class F>
int TColumnT<F>::IndexOfData(const TDataT<F>* handle) const {
  for (size_t i = 0; i < fData.size(); ++i)
    if (fData[i].get() == handle) return static_cast<int>(i);
  return -1;
}

template <class F>
void TColumnT<F>::InsertRows(int at, int n) {
  // at may equal Count() to append, and an n of zero or less inserts nothing; handle i goes to
  // at+i, so the new rows stay in order.
  if (at < 0 || at > Count()) ListIndexError(at);
  for (int i = 0; i < n; ++i)
    fData.insert(fData.begin() + at + i, std::make_unique<TDataT<F>>(this));
}

template <class F>
void TColumnT<F>::DeleteRow(int index) {
  CheckRow(index);
  // Erasing destroys the row's handle, so any TDataT pointer kept for this row must not be used
  // afterwards.
  fData.erase(fData.begin() + index);
}

template <class F>
void TColumnT<F>::WrongType() {
  // Always throws, which is why the default getters below need no return statement.
  throw EInvalidCast("Data of wrong type");
}

// Default typed accessors throw EInvalidCast; each subclass overrides only those its values
// support.
template <class F>
TGridTableT<F>* TColumnT<F>::GetDataValue(int) const { WrongType(); }
template <class F>
long double TColumnT<F>::GetFloatValue(int) const { WrongType(); }
template <class F>
void TColumnT<F>::SetFloatValue(int, long double) { WrongType(); }
template <class F>
int TColumnT<F>::GetIntValue(int) const { WrongType(); }
template <class F>
void TColumnT<F>::SetIntValue(int, int) { WrongType(); }
template <class F>
TRowObject TColumnT<F>::GetObjValue(int) const { WrongType(); }

template <class F>
QString TColumnT<F>::GetStringValue(int) const {
  // Unlike the numeric defaults, the string accessors do not throw: reading gives an empty string
  // and writing is ignored.
  return {};
}

template <class F>
void TColumnT<F>::SetStringValue(int, const QString&) {}

template <class F>
int TColumnT<F>::RequiredWidth(const std::function<int(const QString&)>& textWidth,
                               int pixelsPerInch) const {
  // Takes the widest heading line, measured with two extra blanks, and raises it to the minimum
  // width in inches times pixelsPerInch, rounded. For example, if that minimum is 0.5 inch at 96
  // pixels per inch, the floor is 48 pixels, so a heading measuring 40 still gives 48.
  int w = 0;
  for (int i = 0; i < DisplayHeadingCount(); ++i)
    w = std::max(w, textWidth(GetDisplayHeadings(i) + QStringLiteral("  ")));
  const int minimum = static_cast<int>(std::lround(MinimumWidthInches() * pixelsPerInch));
  return std::max(w, minimum);
}

template <class F>
int TColumnT<F>::RequiredWidth(const QFontMetrics& metrics, int pixelsPerInch) const {
  // Same rule as above, measured with the font's horizontal advance.
  return RequiredWidth([&metrics](const QString& s) { return metrics.horizontalAdvance(s); },
                       pixelsPerInch);
}

template <class F>
void TColumnT<F>::WriteDefinition(TTypedWriter& w) const {
  // Stored order: heading list, visible, same group. ReadDefinition reads back in that order, and
  // each subclass appends its own fields after these.
  w.WriteListBegin();
  for (const QString& line : fHeading) w.WriteString(line);
  w.WriteListEnd();
  w.WriteBoolean(fVisible);
  w.WriteBoolean(fSameGroup);
}

template <class F>
void TColumnT<F>::ReadDefinition(TTypedReader& r) {
  QStringList heading;
  // The lines are collected first and fHeading is replaced only once the whole list has been read.
  r.ReadListBegin();
  while (!r.EndOfList()) heading.append(r.ReadString());
  r.ReadListEnd();
  fHeading = heading;
  fVisible = r.ReadBoolean();
  fSameGroup = r.ReadBoolean();
}

template <class F>
TRowControl* TColumnT<F>::GetControl(int) const {
  return nullptr;
}

template <class F>
void TColumnT<F>::AllocateControls(TControlParent*, int, int) {}

template <class F>
void TColumnT<F>::NotifyCellChange(int row) {
  if (OnCellChange) OnCellChange(this, row);
}

template <class F>
void TColumnT<F>::GroupRange(int row, int* first, int* last) const {
  CheckRow(row);
  // Without the same-group flag, a write touches only its own row.
  if (!fSameGroup) {
    *first = *last = row;
    return;
  }
  // Groups are blocks of g rows counted from row 0. With g=3 and row 7, first is 6 and last is
  // min(9, Count())-1: 8, or 7 when the column has 8 rows.
  const int g = RowGroup();
  *first = g * (row / g);
  *last = std::min(*first + g, Count()) - 1;
}

template <class F>
void TColumnT<F>::CopyDefinitionTo(TColumnT& target) const {
  // Copies only the shared settings; each Clone copies its subclass settings, and no clone copies
  // row values or controls.
  target.fHeading = fHeading;
  target.fVisible = fVisible;
  target.fSameGroup = fSameGroup;
}

template <class F>
int TColumnT<F>::GetEnumCount() const {
  // The enum helpers accept any column: non-choice columns report 0 names, an empty string, and
  // ignore edits.
  auto* e = dynamic_cast<const TEnumColumnT<F>*>(this);
  return e ? static_cast<int>(e->Names().size()) : 0;
}

template <class F>
QString TColumnT<F>::GetEnumStr(int index) const {
  auto* e = dynamic_cast<const TEnumColumnT<F>*>(this);
  return e ? e->Names().value(index) : QString();
}

template <class F>
void TColumnT<F>::SetEnumStr(int index, const QString& s) {
  auto* e = dynamic_cast<TEnumColumnT<F>*>(this);
  if (!e) return;
  // Edits go to a copy that is handed to SetNames, so the controls and OnNamesChange see every
  // change.
  QStringList names = e->Names();
  // An out-of-range index raises only on a choice column; other columns have already returned.
  if (index < 0 || index >= names.size()) ListIndexError(index);
  names[index] = s;
  e->SetNames(names);
}

template <class F>
void TColumnT<F>::AddEnumStr(const QString& s) {
  if (auto* e = dynamic_cast<TEnumColumnT<F>*>(this)) {
    QStringList names = e->Names();
    names.append(s);
    e->SetNames(names);
  }
}

template <class F>
void TColumnT<F>::DelEnumStr(int index) {
  auto* e = dynamic_cast<TEnumColumnT<F>*>(this);
  if (!e) return;
  QStringList names = e->Names();
  if (index < 0 || index >= names.size()) ListIndexError(index);
  names.removeAt(index);
  e->SetNames(names);
}

template <class F>
void TColumnT<F>::ClearEnumStr() {
  if (auto* e = dynamic_cast<TEnumColumnT<F>*>(this)) e->SetNames({});
}

// ---- columns with row controls -------------------------------------------------------------

template <class F>
TRowControl* TControlColumnT<F>::GetControl(int index) const {
  // Reports an index outside the allocated controls through ListIndexError.
  if (index < 0 || index >= ControlCount()) ListIndexError(index);
  return fControls[static_cast<size_t>(index)].get();
}

template <class F>
void TControlColumnT<F>::ReleaseControls() {
  // Dropping the parent as well lets a later AllocateControls attach to a different parent without
  // the change-of-parent error.
  fControls.clear();
  fParent = nullptr;
}

// ---- 0: choice -------------------------------------------------------------------------------

template <class F>
TEnumColumnT<F>::TEnumColumnT() = default;

template <class F>
TEnumColumnT<F>::~TEnumColumnT() {
  this->fControls.clear();
}

template <class F>
void TEnumColumnT<F>::SetNames(const QStringList& names) {
  fNames = names;
  for (auto& c : this->fControls) {
    c->SetItems(fNames);
    const int row = c->Tag();
    // Values are 1-based and control items 0-based: value 2 selects item 1. A control whose tag is
    // not a current row shows no selection (-1).
    c->SetCurrentIndex(row >= 0 && row < this->Count() ? fValues[static_cast<size_t>(row)] - 1 : -1);
  }
  // The handler runs only after every control already shows the new names.
  if (OnNamesChange) OnNamesChange();
}

template <class F>
void TEnumColumnT<F>::InsertRows(int at, int n) {
  if (at < 0 || at > this->Count()) ListIndexError(at);
  // New rows get value 1, the first name.
  fValues.insert(fValues.begin() + at, static_cast<size_t>(n), 1);
  TColumnT<F>::InsertRows(at, n);
}

template <class F>
void TEnumColumnT<F>::DeleteRow(int index) {
  this->CheckRow(index);
  fValues.erase(fValues.begin() + index);
  TColumnT<F>::DeleteRow(index);
}

template <class F>
int TEnumColumnT<F>::GetIntValue(int row) const {
  this->CheckRow(row);
  return fValues[static_cast<size_t>(row)];
}

template <class F>
void TEnumColumnT<F>::SetIntValue(int row, int value) {
  int first = 0, last = 0;
  this->GroupRange(row, &first, &last);
  // Each row of the group goes through StoreValue, so each gets its own template check and
  // notification.
  for (int r = first; r <= last; ++r) StoreValue(r, value);
}

template <class F>
void TEnumColumnT<F>::StoreValue(int row, int value) {
  auto* owner = this->fOwner;
  // Rebuilding happens only for the owner's column 0 and only when the value really changes;
  // setting the same value again leaves the nested table as it is.
  const bool rebuild = owner && this->Index() == 0 && value != fValues[static_cast<size_t>(row)];
  // A choice without template fails before anything changes, so value and nested table agree.
  if (rebuild) owner->CheckChoice(value);
  fValues[static_cast<size_t>(row)] = value;
  RefreshControl(row);
  // Runs after the value is stored, so a read of column 0 during it already sees the new choice.
  if (rebuild) owner->ChoiceChanged(row);
  this->NotifyCellChange(row);
}

template <class F>
QString TEnumColumnT<F>::GetStringValue(int row) const {
  return QString::number(GetIntValue(row));
}

template <class F>
void TEnumColumnT<F>::SetStringValue(int row, const QString& text) {
  this->CheckRow(row);
  const long double v = EvaluateEntry(text);
  // The entry must evaluate to a whole number within int: 3.0 gives 3, 2.5 is rejected. The value
  // is not checked against the number of names.
  if (v != std::trunc(v) || v < kIntMin || v > kIntMax)
    AssignError(QStringLiteral("Value must be an integer."));
  SetIntValue(row, static_cast<int>(v));
}

template <class F>
void TEnumColumnT<F>::WriteDefinition(TTypedWriter& w) const {
  TColumnT<F>::WriteDefinition(w);
  // Choice names follow the base fields as a list.
  w.WriteListBegin();
  for (const QString& n : fNames) w.WriteString(n);
  w.WriteListEnd();
}

template <class F>
void TEnumColumnT<F>::ReadDefinition(TTypedReader& r) {
  TColumnT<F>::ReadDefinition(r);
  QStringList names;
  r.ReadListBegin();
  while (!r.EndOfList()) names.append(r.ReadString());
  r.ReadListEnd();
  // Goes through SetNames, so controls already allocated and OnNamesChange see the loaded names.
  SetNames(names);
}

template <class F>
std::unique_ptr<TColumnT<F>> TEnumColumnT<F>::Clone() const {
  // The copy gets the definition and names but no rows, values or controls.
  auto c = std::make_unique<TEnumColumnT>();
  this->CopyDefinitionTo(*c);
  c->fNames = fNames;
  return c;
}

template <class F>
void TEnumColumnT<F>::AllocateControls(TControlParent* parent, int topRow, int count) {
  // A null parent is rejected. The parent cannot change while controls exist; ReleaseControls must
  // run first.
  if (!parent) throw ETableError("null parent");
  if (this->fParent && this->fParent != parent)
    throw ETableError("Error attempt to change parent with controls already allocated");
  this->fParent = parent;
  count = std::max(0, count);
  while (this->ControlCount() > count) this->fControls.pop_back();
  while (this->ControlCount() < count) {
    TRowControlCallbacks cb;
    // The control reports a 0-based item; ControlChosen turns it into the 1-based value.
    cb.onActivated = [this](TRowControl& c, int item) { ControlChosen(c, item); };
    cb.onEnter = [this](TRowControl& c) {
      // Only a control bound to a row (tag 0 or more) reports entering.
      if (c.Tag() >= 0 && this->OnEnterControl) this->OnEnterControl(this, c.Tag());
    };
    this->fControls.push_back(parent->CreateRowControl(TRowControlKind::Choice, std::move(cb)));
  }
  for (int k = 0; k < count; ++k) {
    TRowControl& c = *this->fControls[static_cast<size_t>(k)];
    const int row = topRow + k;
    // Each control is hidden and re-bound to row topRow+k; rows past the end get the names but no
    // selection.
    c.SetVisible(false);
    c.SetTag(row);
    c.SetItems(fNames);
    c.SetCurrentIndex(row >= 0 && row < this->Count() ? fValues[static_cast<size_t>(row)] - 1 : -1);
    c.BringToFront();
  }
}

template <class F>
void TEnumColumnT<F>::ControlChosen(TRowControl& control, int item) {
  const int row = control.Tag();
  // A negative tag means the control is bound to no row.
  if (row < 0) throw ETableError("Unexpected row for combobox");
  // Choosing the item already shown does nothing: no store, no rebuild, no notification.
  if (item + 1 != GetIntValue(row)) SetIntValue(row, item + 1);
}

template <class F>
void TEnumColumnT<F>::RefreshControl(int row) {
  // Every control bound to the row is updated, since tags are not required to be unique.
  for (auto& c : this->fControls)
    if (c->Tag() == row) c->SetCurrentIndex(fValues[static_cast<size_t>(row)] - 1);
}

// ---- 1: integer ------------------------------------------------------------------------------

template <class F>
void TIntColumnT<F>::InsertRows(int at, int n) {
  if (at < 0 || at > this->Count()) ListIndexError(at);
  // New rows get fDefault.
  fValues.insert(fValues.begin() + at, static_cast<size_t>(n), fDefault);
  TColumnT<F>::InsertRows(at, n);
}

template <class F>
void TIntColumnT<F>::DeleteRow(int index) {
  this->CheckRow(index);
  fValues.erase(fValues.begin() + index);
  TColumnT<F>::DeleteRow(index);
}

template <class F>
int TIntColumnT<F>::GetIntValue(int row) const {
  this->CheckRow(row);
  return fValues[static_cast<size_t>(row)];
}

template <class F>
void TIntColumnT<F>::SetIntValue(int row, int value) {
  int first = 0, last = 0;
  this->GroupRange(row, &first, &last);
  // Each row of the group is stored and notified separately.
  for (int r = first; r <= last; ++r) {
    fValues[static_cast<size_t>(r)] = value;
    this->NotifyCellChange(r);
  }
}

template <class F>
QString TIntColumnT<F>::GetStringValue(int row) const {
  return QString::number(GetIntValue(row));
}

template <class F>
void TIntColumnT<F>::SetStringValue(int row, const QString& text) {
  this->CheckRow(row);
  const long double v = EvaluateEntry(text);
  // Rounds with the current rounding mode (to nearest under the default mode).
  const long double nearest = std::nearbyint(v);
  const bool editing = this->fOwner && this->fOwner->Form();
  // With an owner that has a form, the entry must lie within 1e-10 of a whole number and inside
  // [fMinimum, fMaximum]: 3.00000000001 becomes 3, 3.4 is rejected. Otherwise 3.4 is simply
  // rounded to 3 and the limits are ignored.
  if (editing) {
    if (std::fabs(v - nearest) > 1e-10L) AssignError(QStringLiteral("Entry must be an integer."));
    if (nearest < fMinimum || nearest > fMaximum)
      AssignError(QStringLiteral("Entry must be between %1 and %2.").arg(fMinimum).arg(fMaximum));
  }
  // Without editor the limits are not checked, but the value must still fit an integer.
  if (nearest < kIntMin || nearest > kIntMax)
    AssignError(QStringLiteral("Entry must be between %1 and %2.")
                    .arg(std::numeric_limits<int>::min())
                    .arg(std::numeric_limits<int>::max()));
  // The int range check above keeps this cast within int.
  SetIntValue(row, static_cast<int>(nearest));
}

template <class F>
void TIntColumnT<F>::WriteDefinition(TTypedWriter& w) const {
  TColumnT<F>::WriteDefinition(w);
  // Default, minimum, maximum: ReadDefinition reads them in that order.
  w.WriteInteger(fDefault);
  w.WriteInteger(fMinimum);
  w.WriteInteger(fMaximum);
}

template <class F>
void TIntColumnT<F>::ReadDefinition(TTypedReader& r) {
  TColumnT<F>::ReadDefinition(r);
  fDefault = r.ReadInteger();
  fMinimum = r.ReadInteger();
  fMaximum = r.ReadInteger();
}

template <class F>
std::unique_ptr<TColumnT<F>> TIntColumnT<F>::Clone() const {
  // Settings only; the clone starts without rows.
  auto c = std::make_unique<TIntColumnT>();
  this->CopyDefinitionTo(*c);
  c->fDefault = fDefault;
  c->fMinimum = fMinimum;
  c->fMaximum = fMaximum;
  return c;
}

// ---- 2: float --------------------------------------------------------------------------------

template <class F>
TFloatColumnT<F>* TFloatColumnT<F>::BottomColumn() const {
  // The right-hand neighbour counts as the bottom column only when it is a float column; otherwise
  // null.
  if (!this->fOwner) return nullptr;
  const int next = this->Index() + 1;
  if (next >= this->fOwner->ColCount()) return nullptr;
  return dynamic_cast<TFloatColumnT*>(this->fOwner->GetColumn(next));
}

template <class F>
TFloatColumnT<F>* TFloatColumnT<F>::TopColumn() const {
  if (!this->fOwner) return nullptr;
  const int prev = this->Index() - 1;
  if (prev < 0) return nullptr;
  // The left-hand neighbour is the top only when it is a float column marked top depth, so this
  // column is the bottom of a linked pair.
  auto* top = dynamic_cast<TFloatColumnT*>(this->fOwner->GetColumn(prev));
  return top && top->fTopDepth ? top : nullptr;
}

template <class F>
QString TFloatColumnT<F>::GetDisplayHeadings(int line) const {
  const QString s = TColumnT<F>::GetDisplayHeadings(line);
  // Only the last heading line gets the units, in parentheses and followed by two blanks; without
  // an owner English units are shown.
  if (fUnitsString.isEmpty() || line != this->DisplayHeadingCount() - 1) return s;
  const int units = this->fOwner ? this->fOwner->Units() : kUnitsEnglish;
  return QStringLiteral("%1 (%2)  ").arg(s, UnitDisplay(fUnitsString, units, F::kUnits));
}

template <class F>
void TFloatColumnT<F>::InsertRows(int at, int n) {
  if (at < 0 || at > this->Count()) ListIndexError(at);
  TFloatColumnT* bottom = nullptr;
  // A top-depth column needs a float column to its right, and without one the insertion fails
  // before any value changes.
  if (fTopDepth) {
    bottom = BottomColumn();
    if (!bottom)
      throw ETableError("If column if a topdepth then the next column must be a float column");
  }
  TFloatColumnT* top = TopColumn();
  // Example: layers 0-10, 10-20, 20-30, inserting one row at 2. The new top takes bottom row 1,
  // 20. With the top column already grown, the new bottom takes top row 3, also 20, so the new
  // layer is 20-20 and the stack stays contiguous.
  std::vector<long double> fresh(static_cast<size_t>(std::max(0, n)), fDefault);
  // A new top is the bottom of the row before it. The bottom column has not grown yet, so its
  // row at-1 is still the row before the first new row.
  if (bottom && n > 0 && at > 0 && at - 1 < bottom->Count())
    fresh[0] = bottom->fValues[static_cast<size_t>(at - 1)];
  // A new bottom is the top of the row after it. The top column has already grown.
  if (top)
    for (int i = 0; i < n; ++i)
      if (at + i + 1 < top->Count()) fresh[static_cast<size_t>(i)] = top->fValues[static_cast<size_t>(at + i + 1)];
  // Values are inserted before the base adds the handles, so both reach the same length.
  fValues.insert(fValues.begin() + at, fresh.begin(), fresh.end());
  TColumnT<F>::InsertRows(at, n);
}

template <class F>
void TFloatColumnT<F>::DeleteRow(int index) {
  this->CheckRow(index);
  bool linked = false;
  // Only an interior row relinks. The next row's top takes the previous row's bottom, so deleting
  // row 1 of 0-10, 10-20, 20-30 leaves 0-10, 10-30.
  if (fTopDepth && index > 0 && index < this->Count() - 1) {
    if (TFloatColumnT* bottom = BottomColumn(); bottom && index - 1 < bottom->Count()) {
      fValues[static_cast<size_t>(index + 1)] = bottom->fValues[static_cast<size_t>(index - 1)];
      linked = true;
    }
  }
  fValues.erase(fValues.begin() + index);
  TColumnT<F>::DeleteRow(index);
  // After the erase, the relinked row has moved into index.
  if (linked) this->NotifyCellChange(index);  // the row after the deleted one
}

template <class F>
long double TFloatColumnT<F>::GetFloatValue(int row) const {
  this->CheckRow(row);
  return fValues[static_cast<size_t>(row)];
}

template <class F>
void TFloatColumnT<F>::Store(int row, long double value) {
  // Writes one row and notifies it, with no group widening or linking, so linked writes and unit
  // conversion cannot cascade further.
  fValues[static_cast<size_t>(row)] = value;
  this->NotifyCellChange(row);
}

template <class F>
void TFloatColumnT<F>::SetFloatValue(int row, long double value) {
  int first = 0, last = 0;
  this->GroupRange(row, &first, &last);
  // Setting a top writes the bottom of the row above it, and setting a bottom writes the top of
  // the row below. For example, top 25 in row 2 also sets bottom row 1 to 25.
  TFloatColumnT* bottom = fTopDepth ? BottomColumn() : nullptr;
  TFloatColumnT* top = TopColumn();
  for (int r = first; r <= last; ++r) {
    Store(r, value);
    // Layers stay contiguous: a top is the bottom of the layer above, a bottom the top below.
    if (bottom && r > 0 && r - 1 < bottom->Count()) bottom->Store(r - 1, value);
    if (top && r + 1 < top->Count()) top->Store(r + 1, value);
  }
}

template <class F>
QString TFloatColumnT<F>::GetStringValue(int row) const {
  return vx::entry::FormatUserFloatQ(GetFloatValue(row));
}

template <class F>
void TFloatColumnT<F>::SetStringValue(int row, const QString& text) {
  this->CheckRow(row);
  // Any finite evaluated value is accepted; no limits apply to float columns.
  SetFloatValue(row, EvaluateEntry(text));
}

template <class F>
void TFloatColumnT<F>::ChangeUnits(int units) {
  // The source units are read from the owner, so this must run while the owner still reports the
  // old units.
  const int from = this->fOwner ? this->fOwner->Units() : kUnitsEnglish;
  for (int r = 0; r < this->Count(); ++r)
    Store(r, ConvertUnits(fValues[static_cast<size_t>(r)], fUnitsString, from, units, F::kUnits));
}

template <class F>
void TFloatColumnT<F>::WriteDefinition(TTypedWriter& w) const {
  TColumnT<F>::WriteDefinition(w);
  // The marker after the top-depth flag tells the current layout from the earlier one when
  // reading.
  w.WriteBoolean(fTopDepth);
  w.WriteString(QStringLiteral("FLOATCOLUMN2"));
  w.WriteString(fUnitsString);
  w.WriteFloat(fDefault);
}

template <class F>
void TFloatColumnT<F>::ReadDefinition(TTypedReader& r) {
  TColumnT<F>::ReadDefinition(r);
  fTopDepth = r.ReadBoolean();
  const QString s = r.ReadString();
  if (s == QLatin1String("FLOATCOLUMN2")) {
    fUnitsString = r.ReadString();
    fDefault = r.ReadFloat();
  } else {
    // In that layout fDefault is not stored and keeps its current value.
    fUnitsString = s;  // earlier layout: the unit code, no default
  }
}

template <class F>
std::unique_ptr<TColumnT<F>> TFloatColumnT<F>::Clone() const {
  // Settings only; the clone starts without rows.
  auto c = std::make_unique<TFloatColumnT>();
  this->CopyDefinitionTo(*c);
  c->fDefault = fDefault;
  c->fTopDepth = fTopDepth;
  c->fUnitsString = fUnitsString;
  return c;
}

// ---- 3: nested table -------------------------------------------------------------------------

template <class F>
TTableColumnT<F>::TTableColumnT() {
  // The registry is looked up on each use, so after the column gets an owner the owner's registry
  // is used instead of the default one.
  fTemplates = std::make_unique<TGridTableListT<F>>([this]() -> TTableRegistry<F>* {
    return this->fOwner ? &this->fOwner->TableRegistry() : &TTableRegistry<F>::Default();
  });
}

template <class F>
TTableColumnT<F>::~TTableColumnT() {
  // Controls go first because their callbacks capture this column, then the nested rows.
  this->fControls.clear();
  fRows.clear();
}

template <class F>
int TTableColumnT<F>::TemplateIndexFor(int row) const {
  auto* owner = this->fOwner;
  // The result is the 1-based template number, taken from column 0's choice value. It falls back
  // to 1 without an owner, without columns, when column 0 is not a choice column, or when the row
  // is past its end.
  if (!owner || owner->ColCount() == 0) return 1;
  auto* choice = dynamic_cast<TEnumColumnT<F>*>(owner->GetColumn(0));
  if (!choice || choice == static_cast<const void*>(this) || row >= choice->Count()) return 1;
  return choice->GetIntValue(row);
}

template <class F>
void TTableColumnT<F>::CheckTemplateIndex(int index) const {
  // The reported index is the 0-based one, index-1.
  if (index - 1 < 0 || index - 1 >= fTemplates->Count()) ListIndexError(index - 1);
}

namespace {
// Templates whose copies are being built on this thread, innermost last. A template that is
// copied again while one of its copies is still being built is part of a template cycle (a
// table column whose template is its own table, or A -> B -> A), which would recurse without end.
template <class F>
std::vector<const TGridTableT<F>*>& TemplatesBeingCopied() {
  // One stack per family and per thread, so copies built on other threads do not count.
  thread_local std::vector<const TGridTableT<F>*> stack;
  return stack;
}

template <class F>
QString DeclarationName(const TGridTableT<F>& t) {
  // Name, else caption, else identifier, so the cycle message always names something.
  if (!t.Name().isEmpty()) return t.Name();
  if (!t.Caption().isEmpty()) return t.Caption();
  return QStringLiteral("identifier %1").arg(t.Identifier());
}
}  // namespace

template <class F>
void TTableColumnT<F>::BuildRow(int row, bool carryOver) {
  auto* owner = this->fOwner;
  const int choice = TemplateIndexFor(row);
  const Table* tmpl = nullptr;
  // A choice without a matching template gives no table, not an error; the row then falls to the
  // handler branch below.
  if (choice - 1 >= 0 && choice - 1 < fTemplates->Count()) tmpl = fTemplates->GetElements(choice - 1);
  auto& copying = TemplatesBeingCopied<F>();
  // The cycle check comes before anything in the row changes.
  if (tmpl && std::find(copying.begin(), copying.end(), tmpl) != copying.end())
    throw ETableError(QStringLiteral("Template cycle: table \"%1\" is a template of its own nested tables")
                          .arg(DeclarationName(*tmpl))
                          .toStdString());
  RowObj& slot = fRows[static_cast<size_t>(row)];
  // The old table is hidden but kept alive, so its values can be carried over; the row's object is
  // always dropped.
  std::unique_ptr<Table> old = std::move(slot.table);
  if (old) old->Hide();
  slot.object.reset();
  if (tmpl) {
    copying.push_back(tmpl);
    // The guard pops the stack even when the copy throws, so a failed copy does not leave a stale
    // entry.
    struct Pop {
      std::vector<const Table*>& s;
      ~Pop() { s.pop_back(); }
    } pop{copying};
    // row+1 is the same 1-based number Renumber later sets with SetID.
    auto t = Table::CreateCopy(owner, row + 1, *tmpl);
    if (carryOver && old) {
      // Values of the columns both layouts share (float in both, or choice in both) stay.
      const int cols = std::min(old->ColCount(), t->ColCount());
      const int rows = std::min(old->RowCount(), t->RowCount());
      for (int c = 0; c < cols; ++c) {
        const TColumnType a = old->GetColumn(c)->TypeId();
        const TColumnType b = t->GetColumn(c)->TypeId();
        if (a != b || (a != TColumnType::Float && a != TColumnType::Enum)) continue;
        for (int r = 0; r < rows; ++r) {
          if (a == TColumnType::Float) t->SetFloatValue(c, r, old->GetFloatValue(c, r));
          else t->SetIntValue(c, r, old->GetIntValue(c, r));
        }
      }
    }
    slot.table = std::move(t);
  } else if (owner && owner->OnInitRow) {
    TRowObject object;
    owner->OnInitRow(*owner, this->Index(), row, object, choice);
    slot.object = object;
    if (owner->OnSetRow) owner->OnSetRow(*owner, this->Index(), object, row);
  }
  // The old table is destroyed only after the new one is in place.
  old.reset();
  RefreshControls();
}

template <class F>
void TTableColumnT<F>::InsertRows(int at, int n) {
  if (at < 0 || at > this->Count()) ListIndexError(at);
  // Empty slots come first because BuildRow indexes fRows; BuildRow also needs the handles the
  // base adds.
  for (int i = 0; i < n; ++i) fRows.insert(fRows.begin() + at, RowObj{});
  TColumnT<F>::InsertRows(at, n);
  for (int r = at; r < at + n; ++r) BuildRow(r, false);
  // Rows after the inserted ones have moved down and need their new numbers.
  Renumber(at + n);
}

template <class F>
void TTableColumnT<F>::DeleteRow(int index) {
  this->CheckRow(index);
  // The table is hidden before the erase destroys it.
  if (fRows[static_cast<size_t>(index)].table) fRows[static_cast<size_t>(index)].table->Hide();
  fRows.erase(fRows.begin() + index);
  TColumnT<F>::DeleteRow(index);
  Renumber(index);
}

template <class F>
void TTableColumnT<F>::Renumber(int from) {
  auto* owner = this->fOwner;
  for (int r = from; r < this->Count(); ++r) {
    RowObj& o = fRows[static_cast<size_t>(r)];
    // Tables get 1-based ids, while object rows are told their 0-based row through OnSetRow.
    if (o.table) o.table->SetID(r + 1);
    else if (o.object && owner && owner->OnSetRow) owner->OnSetRow(*owner, this->Index(), o.object, r);
  }
  RefreshControls();
}

template <class F>
TGridTableT<F>* TTableColumnT<F>::GetDataValue(int row) const {
  this->CheckRow(row);
  // Null for a row that holds an object or nothing instead of a table.
  return fRows[static_cast<size_t>(row)].table.get();
}

template <class F>
TRowObject TTableColumnT<F>::GetObjValue(int row) const {
  this->CheckRow(row);
  return fRows[static_cast<size_t>(row)].object;
}

template <class F>
bool TTableColumnT<F>::Changed() const {
  auto* owner = this->fOwner;
  // Stops at the first row whose table or handler reports a change.
  for (int r = 0; r < this->Count(); ++r) {
    const RowObj& o = fRows[static_cast<size_t>(r)];
    if (o.table) {
      if (o.table->Changed()) return true;
    } else if (owner && owner->OnGetChanged) {
      bool changed = false;
      owner->OnGetChanged(*owner, this->Index(), r, changed);
      if (changed) return true;
    }
  }
  return false;
}

template <class F>
void TTableColumnT<F>::HideValues() {
  auto* owner = this->fOwner;
  for (int r = 0; r < this->Count(); ++r) {
    RowObj& o = fRows[static_cast<size_t>(r)];
    if (o.table) o.table->Hide();
    else if (owner && owner->OnHide) owner->OnHide(*owner, this->Index(), r, o.object);
  }
}

template <class F>
void TTableColumnT<F>::ClearChanged() {
  auto* owner = this->fOwner;
  for (int r = 0; r < this->Count(); ++r) {
    RowObj& o = fRows[static_cast<size_t>(r)];
    if (o.table) o.table->SetChanged(false);
    else if (owner && owner->OnResetChanged) owner->OnResetChanged(*owner, this->Index(), r, o.object);
  }
}

template <class F>
void TTableColumnT<F>::ChangeUnits(int units) {
  auto* owner = this->fOwner;
  for (int r = 0; r < this->Count(); ++r) {
    RowObj& o = fRows[static_cast<size_t>(r)];
    if (o.table) o.table->SetUnits(units);
    else if (owner && owner->OnSetUnits) owner->OnSetUnits(*owner, this->Index(), r, units, o.object);
  }
}

template <class F>
void TTableColumnT<F>::WriteDefinition(TTypedWriter& w) const {
  TColumnT<F>::WriteDefinition(w);
  w.WriteString(QStringLiteral("FLEXCOLUMN2"));
  w.WriteListBegin();
  for (int i = 0; i < fTemplates->Count(); ++i) w.WriteInteger(fTemplates->IdentifierOf(i));
  w.WriteListEnd();
}

template <class F>
void TTableColumnT<F>::ReadDefinition(TTypedReader& r) {
  TColumnT<F>::ReadDefinition(r);
  fTemplates->Clear();
  bool current = false;
  // The next value is peeked to find the marker; the earlier layout starts with an integer.
  if (r.NextValue() == TValueKind::String) current = r.ReadString() == QLatin1String("FLEXCOLUMN2");
  if (current) {
    r.ReadListBegin();
    while (!r.EndOfList()) {
      const int id = r.ReadInteger();
      // A negative id is stored as position -1; any other id is stored by identifier.
      if (id < 0) fTemplates->Add(-1);
      else fTemplates->AddByIdent(id);
    }
    r.ReadListEnd();
    return;
  }
  // Earlier layout: one registry position.
  const int position = r.ReadInteger();
  auto* owner = this->fOwner;
  TEnumColumnT<F>* choice = nullptr;
  // Needs column 0's names already read, so column 0 must be loaded before this column.
  if (owner && owner->ColCount() > 0) choice = dynamic_cast<TEnumColumnT<F>*>(owner->GetColumn(0));
  if (choice) {
    // One entry per choice name: the stored position each time for a hardwired button, otherwise
    // identifiers 1 to k.
    for (int k = 1; k <= static_cast<int>(choice->Names().size()); ++k) {
      if (owner->HardwiredButton()) fTemplates->Add(position);
      else fTemplates->AddByIdent(k);
    }
  } else {
    fTemplates->Add(position);
  }
}

template <class F>
std::unique_ptr<TColumnT<F>> TTableColumnT<F>::Clone() const {
  auto c = std::make_unique<TTableColumnT>();
  this->CopyDefinitionTo(*c);
  // Each template reference keeps its kind, by identifier or by position.
  for (int i = 0; i < fTemplates->Count(); ++i) {
    const TIntWrapper& w = fTemplates->Item(i);
    if (w.ByIdentifier) c->fTemplates->AddByIdent(w.value);
    else c->fTemplates->Add(w.value);
  }
  return c;
}

template <class F>
QString TTableColumnT<F>::ButtonCaption(int row) const {
  this->CheckRow(row);
  const RowObj& o = fRows[static_cast<size_t>(row)];
  QString caption;
  if (o.table) {
    caption = o.table->Caption();
  } else if (auto* owner = this->fOwner; owner && owner->OnGetButtonCaption) {
    owner->OnGetButtonCaption(*owner, this->Index(), row, caption);
  }
  // Row 0 captioned "Layer" gives "1: Layer"; without any caption it gives "1: ".
  return QStringLiteral("%1: %2").arg(row + 1).arg(caption);
}

template <class F>
void TTableColumnT<F>::RefreshControls() {
  for (auto& c : this->fControls) {
    const int row = c->Tag();
    if (row >= 0 && row < this->Count()) c->SetCaption(ButtonCaption(row));
  }
}

template <class F>
void TTableColumnT<F>::AllocateControls(TControlParent* parent, int topRow, int count) {
  if (!parent) throw ETableError("null parent");
  if (this->fParent && this->fParent != parent)
    throw ETableError("Attempt to change parent with controls already allocated");
  // topRow must name a row, or be 0 when the column is empty, and the controls must fit the rows.
  // With 5 rows, topRow is 0 to 4 and topRow+count at most 5.
  if (topRow < 0 || topRow > this->Count() || (topRow == this->Count() && this->Count() > 0))
    throw ETableError(QStringLiteral("ATopRow %1").arg(topRow).toStdString());
  if (count < 0 || topRow + count > this->Count() || (F::kRequirePositiveControlCount && count <= 0))
    throw ETableError(QStringLiteral("ACount %1").arg(count).toStdString());
  this->fParent = parent;
  while (this->ControlCount() > count) this->fControls.pop_back();
  while (this->ControlCount() < count) {
    TRowControlCallbacks cb;
    // The button ignores the item argument.
    cb.onActivated = [this](TRowControl& c, int) { ButtonClicked(c); };
    cb.onEnter = [this](TRowControl& c) {
      if (F::kButtonEntersControl && c.Tag() >= 0 && this->OnEnterControl)
        this->OnEnterControl(this, c.Tag());
    };
    this->fControls.push_back(parent->CreateRowControl(TRowControlKind::Button, std::move(cb)));
  }
  for (int k = 0; k < count; ++k) {
    TRowControl& c = *this->fControls[static_cast<size_t>(k)];
    c.SetVisible(false);
    c.SetTag(topRow + k);
    c.SetCaption(ButtonCaption(topRow + k));
    c.BringToFront();
  }
}

template <class F>
void TTableColumnT<F>::ButtonClicked(TRowControl& control) {
  const int row = control.Tag();
  // A tag outside the rows is ignored here, while the choice column raises for a negative one.
  if (row < 0 || row >= this->Count()) return;
  if (F::kButtonEntersControl && this->OnEnterControl) this->OnEnterControl(this, row);
  auto* owner = this->fOwner;
  if (Table* t = fRows[static_cast<size_t>(row)].table.get()) {
    // A table opens modally when its owner is modal; a row without a table goes to OnButtonClick.
    if (owner && owner->IsModal()) t->ShowModal();
    else t->Show();
  } else if (owner && owner->OnButtonClick) {
    owner->OnButtonClick(*owner, this->Index(), row);
  }
}

// ---- 4: text ---------------------------------------------------------------------------------

template <class F>
void TStringColumnT<F>::InsertRows(int at, int n) {
  if (at < 0 || at > this->Count()) ListIndexError(at);
  // A negative n inserts nothing.
  fValues.insert(fValues.begin() + at, static_cast<size_t>(std::max(0, n)), fDefault);
  TColumnT<F>::InsertRows(at, n);
}

template <class F>
void TStringColumnT<F>::DeleteRow(int index) {
  this->CheckRow(index);
  fValues.erase(fValues.begin() + index);
  TColumnT<F>::DeleteRow(index);
}

template <class F>
QString TStringColumnT<F>::GetStringValue(int row) const {
  this->CheckRow(row);
  return fValues[static_cast<size_t>(row)];
}

template <class F>
void TStringColumnT<F>::SetStringValue(int row, const QString& text) {
  int first = 0, last = 0;
  this->GroupRange(row, &first, &last);
  // Each row of the group is stored and notified separately.
  for (int r = first; r <= last; ++r) {
    fValues[static_cast<size_t>(r)] = text;
    this->NotifyCellChange(r);
  }
}

template <class F>
void TStringColumnT<F>::WriteDefinition(TTypedWriter& w) const {
  TColumnT<F>::WriteDefinition(w);
  // The default text and the minimum width follow the base fields.
  w.WriteString(fDefault);
  w.WriteFloat(fMinWidth);
}

template <class F>
void TStringColumnT<F>::ReadDefinition(TTypedReader& r) {
  TColumnT<F>::ReadDefinition(r);
  fDefault = r.ReadString();
  fMinWidth = r.ReadFloat();
}

template <class F>
std::unique_ptr<TColumnT<F>> TStringColumnT<F>::Clone() const {
  auto c = std::make_unique<TStringColumnT>();
  this->CopyDefinitionTo(*c);
  c->fDefault = fDefault;
  c->fMinWidth = fMinWidth;
  return c;
}

// ---- column-type registry --------------------------------------------------------------------

template <class F>
TColumnTypeRegistry<F>& TColumnTypeRegistry<F>::Instance() {
  // Created on first use, with the standard types registered, and never deleted.
  static TColumnTypeRegistry* registry = [] {
    auto* r = new TColumnTypeRegistry;  // lives for the whole process
    r->RegisterStandard();
    return r;
  }();
  return *registry;
}

template <class F>
void TColumnTypeRegistry<F>::Register(int id, Factory factory) {
  // Registering an id again replaces its factory.
  fFactories[id] = std::move(factory);
}

template <class F>
void TColumnTypeRegistry<F>::Unregister(int id) {
  fFactories.erase(id);
}

template <class F>
std::unique_ptr<TColumnT<F>> TColumnTypeRegistry<F>::Create(int id) const {
  const auto it = fFactories.find(id);
  if (it == fFactories.end()) return nullptr;
  // An unknown id gives null, not an error.
  return it->second();
}

template <class F>
void TColumnTypeRegistry<F>::CheckEmpty() const {
  // Throws when any factory remains registered.
  if (!fFactories.empty()) throw ETableError("Column Type list not empty");
}

template <class F>
void TColumnTypeRegistry<F>::RegisterStandard() {
  // Ids 0 to 4 are choice, integer, float, nested table and text.
  Register(0, [] { return std::make_unique<TEnumColumnT<F>>(); });
  Register(1, [] { return std::make_unique<TIntColumnT<F>>(); });
  Register(2, [] { return std::make_unique<TFloatColumnT<F>>(); });
  Register(3, [] { return std::make_unique<TTableColumnT<F>>(); });
  Register(4, [] { return std::make_unique<TStringColumnT<F>>(); });
}

template <class F>
void TColumnTypeRegistry<F>::UnregisterStandard() {
  // Removes ids 0 to 4 whatever factories they hold now, including replacements registered under
  // those ids.
  for (int id = 0; id <= 4; ++id) Unregister(id);
}

// Explicit instantiation keeps these template definitions in this file while other files use the
// two families.
#define VX_INSTANTIATE_FAMILY(Fam)          \
  template class TDataT<Fam>;               \
  template class TColumnT<Fam>;             \
  template class TControlColumnT<Fam>;      \
  template class TEnumColumnT<Fam>;         \
  template class TIntColumnT<Fam>;          \
  template class TFloatColumnT<Fam>;        \
  template class TTableColumnT<Fam>;        \
  template class TStringColumnT<Fam>;       \
  template class TColumnTypeRegistry<Fam>;

VX_INSTANTIATE_FAMILY(TPlainFamily)
VX_INSTANTIATE_FAMILY(TChartFamily)
#undef VX_INSTANTIATE_FAMILY

}  // namespace vx::tables
