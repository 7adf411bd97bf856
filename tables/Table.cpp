/*
 * Implements three parts for each table family: the table registry, the template list and the grid
 * table. The template list refers to tables either by registry position or by identifier. The grid
 * table manages its columns, rows in groups of RowGroup, typed cell access, its link to an editor
 * window and the named-property stream. A table adds itself to a registry when constructed and
 * removes itself when destroyed. A registry that dies first clears each table's back-pointer.
 * Attach wires each column's events back to its table. SyncTemplates keeps every table column's
 * template list as long as the choice list of column 0. ConnectForm hands the editor's control
 * parent to the columns that have controls, and DisconnectForm takes it back.
 */
#include "tables/Table.h"

#include "entry/Misc.h"

#include <algorithm>

namespace vx::tables {

namespace {

// Shared bounds error for template-list and column access; the message carries the offending
// index.
[[noreturn]] void ListIndexError(int index) {
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
}

}  // namespace

// ---- registry --------------------------------------------------------------------------------

template <class F>
TTableRegistry<F>::~TTableRegistry() {
  // A table that outlives its registry then sees a null fRegistry, so its destructor skips Remove
  // on a destroyed registry.
  for (Table* t : fTables) t->fRegistry = nullptr;
}

template <class F>
TTableRegistry<F>& TTableRegistry<F>::Default() {
  // One function-local static per family, created on first use; constructors fall back to it when
  // no registry is given and no owner supplies one.
  static TTableRegistry registry;
  return registry;
}

template <class F>
typename TTableRegistry<F>::Table* TTableRegistry<F>::At(int position) const {
  // Out-of-range positions, including -1 from a failed lookup, give nullptr instead of raising, so
  // GetElements can pass unresolved references through.
  if (position < 0 || position >= Count()) return nullptr;
  return fTables[static_cast<size_t>(position)];
}

template <class F>
int TTableRegistry<F>::IndexOf(const Table* table) const {
  // A position is the index in insertion order. It shifts down when an earlier table is removed,
  // and positions stored by value elsewhere are not adjusted.
  const auto it = std::find(fTables.begin(), fTables.end(), table);
  return it == fTables.end() ? -1 : static_cast<int>(it - fTables.begin());
}

template <class F>
typename TTableRegistry<F>::Table* TTableRegistry<F>::FindByIdentifier(int identifier) const {
  // Linear scan, first match wins; the constructor and SetIdentifier keep identifiers unique
  // within a registry.
  for (Table* t : fTables)
    if (t->Identifier() == identifier) return t;
  return nullptr;
}

template <class F>
void TTableRegistry<F>::Add(Table* table) {
  // No duplicate check: each table adds itself exactly once, from its constructor.
  fTables.push_back(table);
}

template <class F>
void TTableRegistry<F>::Remove(Table* table) {
  // Removing a table that is not listed does nothing.
  const auto it = std::find(fTables.begin(), fTables.end(), table);
  if (it != fTables.end()) fTables.erase(it);
}

// ---- template list ---------------------------------------------------------------------------

template <class F>
void TGridTableListT<F>::CheckIndex(int i) const {
  // Valid indices are 0..Count()-1.
  if (i < 0 || i >= Count()) ListIndexError(i);
}

template <class F>
void TGridTableListT<F>::Add(int tableIndex) {
  // Each entry holds either a registry position (ByIdentifier false) or an identifier (true); -1
  // as a position means no table.
  fItems.push_back({false, tableIndex});
}

template <class F>
void TGridTableListT<F>::Add(const Table* table) {
  // Resolved to a position at once; a null table or a missing registry stores -1.
  fItems.push_back({false, table && Registry() ? Registry()->IndexOf(table) : -1});
}

template <class F>
void TGridTableListT<F>::AddByIdent(int identifier) {
  fItems.push_back({true, identifier});
}

template <class F>
void TGridTableListT<F>::Insert(int index, int tableIndex) {
  // Unlike CheckIndex, index == Count() is accepted and appends.
  if (index < 0 || index > Count()) ListIndexError(index);
  fItems.insert(fItems.begin() + index, TIntWrapper{false, tableIndex});
}

template <class F>
void TGridTableListT<F>::InsertByIdent(int index, int identifier) {
  if (index < 0 || index > Count()) ListIndexError(index);
  fItems.insert(fItems.begin() + index, TIntWrapper{true, identifier});
}

template <class F>
void TGridTableListT<F>::Delete(int index) {
  CheckIndex(index);
  fItems.erase(fItems.begin() + index);
}

template <class F>
int TGridTableListT<F>::GetTableIndex(int i) const {
  CheckIndex(i);
  const TIntWrapper& w = fItems[static_cast<size_t>(i)];
  // Position references come back as stored. Identifier references are looked up on each call, so
  // they follow their table: identifier 7 held by the table at position 2 gives 2, and after an
  // earlier table is removed it gives 1.
  if (!w.ByIdentifier) return w.value;
  TTableRegistry<F>* reg = Registry();
  // Without a registry an identifier cannot be resolved, so the result is -1.
  if (!reg) return -1;
  const Table* t = reg->FindByIdentifier(w.value);
  return t ? reg->IndexOf(t) : -1;
}

template <class F>
void TGridTableListT<F>::SetTableIndex(int i, int position) {
  CheckIndex(i);
  // Replaces the entry by a position reference even if it was an identifier reference.
  fItems[static_cast<size_t>(i)] = {false, position};
}

template <class F>
typename TGridTableListT<F>::Table* TGridTableListT<F>::GetElements(int i) const {
  // GetTableIndex raises for a bad i; an unresolved -1 then makes At return nullptr.
  const int pos = GetTableIndex(i);
  TTableRegistry<F>* reg = Registry();
  return reg ? reg->At(pos) : nullptr;
}

template <class F>
void TGridTableListT<F>::SetElements(int i, const Table* table) {
  CheckIndex(i);
  // Stores a position reference, as Add(const Table*) does; it never stores an identifier
  // reference.
  fItems[static_cast<size_t>(i)] = {false, table && Registry() ? Registry()->IndexOf(table) : -1};
}

template <class F>
const TIntWrapper& TGridTableListT<F>::Item(int i) const {
  CheckIndex(i);
  return fItems[static_cast<size_t>(i)];
}

template <class F>
int TGridTableListT<F>::IdentifierOf(int i) const {
  const TIntWrapper& w = Item(i);
  // An identifier reference keeps its identifier even while no table holds it.
  if (w.ByIdentifier) return w.value;
  // A position reference is resolved to its table first; -1 when that position holds no table.
  const Table* t = GetElements(i);
  return t ? t->Identifier() : -1;
}

// ---- table -----------------------------------------------------------------------------------

namespace {
template <class F>
typename TGridTableT<F>::EditorFactory& EditorFactoryOf() {
  // One editor factory per family, set by SetEditorFactory; while it is empty, OpenEditor raises
  // ETableError.
  static typename TGridTableT<F>::EditorFactory factory;
  return factory;
}
}  // namespace

template <class F>
TGridTableT<F>::TGridTableT(TGridTableT* owner, Registry* registry) : fOwner(owner) {
  // Registry choice: the explicit argument, else the owner's, else the family default.
  fRegistry = registry ? registry : owner ? owner->fRegistry : &Registry::Default();
  // An owner's registry pointer is null once that registry has been destroyed, so the default is
  // used then.
  if (!fRegistry) fRegistry = &Registry::Default();
  // Nested tables start in their owner's units; top-level tables start in English units.
  fUnits = owner ? owner->Units() : kUnitsEnglish;
  // Identifiers stay unique: skip values that explicit assignments have taken.
  int id = fRegistry->NextIdentifier();
  while (fRegistry->FindByIdentifier(id)) id = fRegistry->NextIdentifier();
  fIdentifier = id;
  // Registered only after the identifier search, so the search never finds this table itself.
  fRegistry->Add(this);
}

template <class F>
TGridTableT<F>::~TGridTableT() {
  // fForm is cleared before TableDestroyed, so nothing reached from that call finds the form link
  // still set.
  if (fForm) {
    TTableEditor* form = fForm;
    fForm = nullptr;
    form->TableDestroyed();
  }
  // Callbacks into the editor are dropped before the columns release their controls and are
  // destroyed.
  OnMajorChange = nullptr;
  OnCellChange = nullptr;
  for (auto& c : fColumns) c->ReleaseControls();
  fColumns.clear();
  if (fRegistry) fRegistry->Remove(this);
}

template <class F>
std::unique_ptr<TGridTableT<F>> TGridTableT<F>::CreateCopy(TGridTableT* owner, int id,
                                                           const TGridTableT& source) {
  // A nested copy passes nullptr, so the constructor takes the owner's registry and units. A
  // top-level copy joins the source's registry and copies its units. The constructor always gives
  // the copy a fresh identifier; `id` only sets fID.
  auto t = std::make_unique<TGridTableT>(owner, owner ? nullptr : source.fRegistry);
  if (!owner) t->fUnits = source.fUnits;
  t->fCaption = source.fCaption;
  t->fComments = source.fComments;
  t->fTopLeft = source.fTopLeft;
  t->fHelpPicture = source.fHelpPicture;
  t->fMinRows = source.fMinRows;
  t->fMaxRows = source.fMaxRows;
  t->fRowGroup = source.fRowGroup;
  t->fHardwiredButton = source.fHardwiredButton;
  t->fSettings = source.fSettings;
  t->fID = id;
  // Clone copies definitions without values, so after SetRowCount the copy holds fMinRows rows of
  // default values, not the source's cells.
  for (const auto& c : source.fColumns) {
    t->fColumns.push_back(c->Clone());
    t->Attach(t->fColumns.back().get());
  }
  t->SyncTemplates();
  t->SetRowCount(t->fMinRows);
  t->MajorChange();
  return t;
}

template <class F>
void TGridTableT<F>::SetIdentifier(int value) {
  // Negative values and the current value are ignored.
  if (value < 0 || value == fIdentifier) return;
  if (fRegistry) {
    // If another table already holds the value, the two swap identifiers, keeping both unique.
    // Example: this table 3, other 7; SetIdentifier(7) leaves this at 7 and the other at 3.
    if (TGridTableT* other = fRegistry->FindByIdentifier(value); other && other != this)
      other->fIdentifier = fIdentifier;
  }
  fIdentifier = value;
}

template <class F>
void TGridTableT<F>::SetCaption(const QString& s) {
  fCaption = s;
  if (fForm) fForm->SetWindowCaption(fCaption + QLatin1Char(' ') + IDText());
}

template <class F>
void TGridTableT<F>::SetMinRows(int value) {
  // While loading, a stored value of 0 or less becomes 1 instead of raising, so such a stream
  // still loads.
  if (value <= 0) {
    if (!fLoading) throw vx::entry::EAssignError("Value must be greater than 0");
    value = 1;
  }
  fMinRows = value;
}

template <class F>
void TGridTableT<F>::SetHelpPicture(const QImage& picture) {
  fHelpPicture = picture;
  if (fForm) fForm->HelpPictureChanged();
}

template <class F>
void TGridTableT<F>::SetID(int id) {
  fID = id;
  if (fForm) fForm->SetWindowCaption(fCaption + QLatin1Char(' ') + IDText());
}

template <class F>
QString TGridTableT<F>::IDText() const {
  // Chains the owners' IDs: outer fID 2 and inner fID 5 give " 2 5", and an fID of 0 adds nothing.
  // With caption "Layers", the window caption becomes "Layers  2 5".
  QString s = fOwner ? fOwner->IDText() : QString();
  if (fID != 0) s += QLatin1Char(' ') + QString::number(fID);
  return s;
}

template <class F>
bool TGridTableT<F>::Changed() const {
  // Only table columns override Changed, so edits inside nested tables count here too.
  if (fChanged) return true;
  return std::any_of(fColumns.begin(), fColumns.end(), [](const auto& c) { return c->Changed(); });
}

template <class F>
void TGridTableT<F>::SetChanged(bool changed) {
  // Setting marks only the table itself; clearing also clears every column's changed state.
  if (changed) {
    fChanged = true;
    return;
  }
  fChanged = false;
  for (auto& c : fColumns) c->ClearChanged();
}

template <class F>
int TGridTableT<F>::FormHeight() const {
  // 0 while no editor is linked.
  return fForm ? fForm->FormHeight() : 0;
}

template <class F>
int TGridTableT<F>::FormWidth() const {
  return fForm ? fForm->FormWidth() : 0;
}

template <class F>
void TGridTableT<F>::CheckTopDepthPairs() const {
  for (size_t i = 0; i < fColumns.size(); ++i) {
    // Every TopDepth float column must be followed by a float column, since the float column pairs
    // itself with that next column. Checked whenever rows are added.
    auto* f = dynamic_cast<const TFloatColumnT<F>*>(fColumns[i].get());
    if (f && f->TopDepth() &&
        (i + 1 >= fColumns.size() || !dynamic_cast<const TFloatColumnT<F>*>(fColumns[i + 1].get())))
      throw ETableError("If column if a topdepth then the next column must be a float column");
  }
}

template <class F>
void TGridTableT<F>::SetRowCount(int n) {
  // Negative counts clamp to 0; the pair check runs only when growing.
  n = std::max(0, n);
  if (n > fRowCount) CheckTopDepthPairs();
  fRowCount = n;
  // Trailing rows are removed one at a time from the end. Growth works in groups: RowGroup 3 and n
  // 7 on empty columns insert 3, 3, then 1 rows.
  for (auto& c : fColumns) {
    while (c->Count() > n) c->DeleteRow(c->Count() - 1);
    // Groups of RowGroup rows, but never beyond n (a count that is no multiple of the group
    // would otherwise leave the columns longer than the table).
    while (c->Count() < n) c->InsertRows(c->Count(), std::min(fRowGroup, n - c->Count()));
  }
}

template <class F>
void TGridTableT<F>::SetUnits(int units) {
  // Columns convert while fUnits still holds the old units; then the new units are stored and
  // listeners are told.
  if (units == fUnits) return;
  for (auto& c : fColumns) c->ChangeUnits(units);
  fUnits = units;
  MajorChange();
}

// ---- columns ---------------------------------------------------------------------------------

template <class F>
typename TGridTableT<F>::Column* TGridTableT<F>::GetColumn(int index) const {
  // Raises EListError with the index, as the template list does.
  if (index < 0 || index >= ColCount()) ListIndexError(index);
  return fColumns[static_cast<size_t>(index)].get();
}

template <class F>
int TGridTableT<F>::IndexOf(const Column* column) const {
  for (size_t i = 0; i < fColumns.size(); ++i)
    if (fColumns[i].get() == column) return static_cast<int>(i);
  return -1;
}

template <class F>
void TGridTableT<F>::Attach(Column* column) {
  column->fOwner = this;
  // Cell changes are forwarded with the column's position. Entering a control moves the editor
  // selection to grid column visible index + 1 and row + heading rows. Example: visible index 0,
  // row 2, two heading rows gives (1, 4). A hidden column gives -1, and nothing moves.
  column->OnCellChange = [this](Column* c, int row) { ColumnCellChanged(c, row); };
  column->OnEnterControl = [this](Column* c, int row) {
    if (!fForm) return;
    const int v = VisibleIndexOf(c);
    if (v >= 0) fForm->ColEnterControl(v + 1, row + HeadingRows());
  };
  // Columns ask the table for the group size, so a later change to RowGroup reaches them.
  column->OnGetRowGroup = [this](Column*, int& group) { group = fRowGroup; };
  // Changing a choice column's names resizes the template lists, which only matters when that
  // column is column 0.
  if (auto* e = dynamic_cast<TEnumColumnT<F>*>(column)) e->OnNamesChange = [this] { SyncTemplates(); };
  SyncTemplates();
  // A new column is padded with default rows up to the table's row count.
  if (column->Count() < fRowCount) column->InsertRows(column->Count(), fRowCount - column->Count());
  // If an editor is connected, the new column gets its controls at once.
  if (fControlParent && column->HasControl() && fControlCount > 0)
    column->AllocateControls(fControlParent, fControlTopRow, fControlCount);
}

template <class F>
void TGridTableT<F>::SyncTemplates() {
  // Template count is the number of names in a choice column at position 0, else 1. With three
  // choices, each table column keeps exactly three templates: missing entries are added as -1 and
  // extras are dropped from the end.
  int n = 1;
  if (!fColumns.empty())
    if (auto* e = dynamic_cast<TEnumColumnT<F>*>(fColumns.front().get()))
      n = static_cast<int>(e->Names().size());
  for (auto& c : fColumns) {
    auto* t = dynamic_cast<TTableColumnT<F>*>(c.get());
    if (!t) continue;
    auto& list = t->Templates();
    while (list.Count() < n) list.Add(-1);
    while (list.Count() > n) list.Delete(list.Count() - 1);
  }
}

template <class F>
typename TGridTableT<F>::Column* TGridTableT<F>::AddColumn(TColumnType type) {
  return InsertColumn(ColCount(), type);
}

template <class F>
typename TGridTableT<F>::Column* TGridTableT<F>::AddColumn(std::unique_ptr<Column> column) {
  return InsertColumn(ColCount(), std::move(column));
}

template <class F>
typename TGridTableT<F>::Column* TGridTableT<F>::InsertColumn(int index, TColumnType type) {
  // The type is created from the family's column registry; an unregistered type raises
  // ETableError.
  auto c = TColumnTypeRegistry<F>::Instance().Create(static_cast<int>(type));
  if (!c) throw ETableError("Error Column Class not defined");
  return InsertColumn(index, std::move(c));
}

template <class F>
typename TGridTableT<F>::Column* TGridTableT<F>::InsertColumn(int index,
                                                              std::unique_ptr<Column> column) {
  // index == ColCount() appends.
  if (index < 0 || index > ColCount()) ListIndexError(index);
  Column* c = column.get();
  fColumns.insert(fColumns.begin() + index, std::move(column));
  // If Attach raises, the column is taken out again and destroyed, and the templates are resynced,
  // leaving the table as before.
  try {
    Attach(c);
  } catch (...) {
    fColumns.erase(fColumns.begin() + IndexOf(c));
    SyncTemplates();
    throw;
  }
  SyncTemplates();
  MajorChange();
  return c;
}

template <class F>
void TGridTableT<F>::DeleteColumn(int index) {
  Column* c = GetColumn(index);
  // Controls are released before the column is destroyed by the erase.
  c->ReleaseControls();
  fColumns.erase(fColumns.begin() + index);
  SyncTemplates();
  MajorChange();
}

template <class F>
typename TGridTableT<F>::Column* TGridTableT<F>::ReplaceColumn(int index, TColumnType type) {
  Column* old = GetColumn(index);
  auto c = TColumnTypeRegistry<F>::Instance().Create(static_cast<int>(type));
  if (!c) throw ETableError("Error Column Class not defined");
  // Only heading, visibility and grouping carry over; values and type-specific settings start
  // fresh. The old column is destroyed by the assignment below.
  c->SetHeading(old->Heading());
  c->SetVisible(old->Visible());
  c->SetSameGroup(old->SameGroup());
  old->ReleaseControls();
  Column* raw = c.get();
  fColumns[static_cast<size_t>(index)] = std::move(c);
  Attach(raw);
  SyncTemplates();
  MajorChange();
  return raw;
}

// ---- rows ------------------------------------------------------------------------------------

template <class F>
void TGridTableT<F>::AddRowGroup() {
  // Appends exactly RowGroup rows to every column.
  CheckTopDepthPairs();
  const int g = fRowGroup;
  fRowCount += g;
  for (auto& c : fColumns) c->InsertRows(c->Count(), g);
  MajorChange();
}

template <class F>
void TGridTableT<F>::InsertRowGroup(int row) {
  const int g = fRowGroup;
  // The insert point rounds down to the start of row's group: RowGroup 3 and row 7 give 6. at ==
  // fRowCount is allowed and appends.
  const int at = g * (row / g);
  if (row < 0 || at > fRowCount) ListIndexError(row);
  CheckTopDepthPairs();
  fRowCount += g;
  for (auto& c : fColumns) c->InsertRows(at, g);
  MajorChange();
}

template <class F>
void TGridTableT<F>::DeleteRowGroup(int row) {
  if (row < 0 || row >= fRowCount) ListIndexError(row);
  const int g = fRowGroup;
  // The last group may be short: RowGroup 3, 8 rows, row 7 gives start 6 and n 2.
  const int start = g * (row / g);
  const int n = std::min(g, fRowCount - start);
  fRowCount -= n;
  for (auto& c : fColumns)
    for (int i = 0; i < n && start < c->Count(); ++i) c->DeleteRow(start);
  MajorChange();
}

template <class F>
int TGridTableT<F>::HeadingRows() const {
  // Largest display heading count among visible columns; 0 when none are visible.
  int h = 0;
  for (const auto& c : fColumns)
    if (c->Visible()) h = std::max(h, c->DisplayHeadingCount());
  return h;
}

template <class F>
int TGridTableT<F>::VisibleColCount() const {
  return static_cast<int>(
      std::count_if(fColumns.begin(), fColumns.end(), [](const auto& c) { return c->Visible(); }));
}

template <class F>
typename TGridTableT<F>::Column* TGridTableT<F>::VisibleColumn(int index) const {
  // k counts visible columns only; a negative index or one past the visible count raises
  // ETableError.
  int k = 0;
  if (index >= 0)
    for (const auto& c : fColumns)
      if (c->Visible() && k++ == index) return c.get();
  throw ETableError("Index out of bounds");
}

template <class F>
int TGridTableT<F>::VisibleIndexOf(const Column* column) const {
  int k = 0;
  for (const auto& c : fColumns) {
    // A hidden column gives -1, the same as a column not in the table.
    if (!c->Visible()) {
      if (c.get() == column) return -1;
      continue;
    }
    if (c.get() == column) return k;
    ++k;
  }
  return -1;
}

// ---- cells -----------------------------------------------------------------------------------

template <class F>
typename TGridTableT<F>::Data* TGridTableT<F>::GetData(int col, int row) const {
  // A bad column index raises here; the row is checked by the column.
  return GetColumn(col)->GetData(row);
}

template <class F>
long double TGridTableT<F>::GetFloatValue(int col, int row) const {
  return GetColumn(col)->GetFloatValue(row);
}

template <class F>
void TGridTableT<F>::SetFloatValue(int col, int row, long double value) {
  GetColumn(col)->SetFloatValue(row, value);
}

template <class F>
int TGridTableT<F>::GetIntValue(int col, int row) const {
  return GetColumn(col)->GetIntValue(row);
}

template <class F>
void TGridTableT<F>::SetIntValue(int col, int row, int value) {
  GetColumn(col)->SetIntValue(row, value);
}

template <class F>
QString TGridTableT<F>::GetStringValue(int col, int row) const {
  return GetColumn(col)->GetStringValue(row);
}

template <class F>
void TGridTableT<F>::SetStringValue(int col, int row, const QString& text) {
  GetColumn(col)->SetStringValue(row, text);
}

template <class F>
TGridTableT<F>* TGridTableT<F>::GetDataValue(int col, int row) const {
  return GetColumn(col)->GetDataValue(row);
}

template <class F>
bool TGridTableT<F>::CellExists(int col, int row) const {
  // Returns false instead of raising; the row bound is the column's own count.
  return col >= 0 && col < ColCount() && row >= 0 && row < GetColumn(col)->Count();
}

template <class F>
void TGridTableT<F>::ColumnCellChanged(Column* column, int row) {
  // Reaches the editor only after ConnectForm installed a handler; the column is reported by its
  // position.
  if (OnCellChange) OnCellChange(IndexOf(column), row);
}

template <class F>
void TGridTableT<F>::CheckChoice(int value) const {
  // Each table column checks the value against its templates; the first one without that element
  // raises.
  for (const auto& c : fColumns)
    if (auto* t = dynamic_cast<TTableColumnT<F>*>(c.get())) t->CheckTemplateIndex(value);
}

template <class F>
void TGridTableT<F>::ChoiceChanged(int row) {
  // Each table column rebuilds this row's nested table from the new choice; carrying over values
  // depends on the family trait.
  for (auto& c : fColumns)
    if (auto* t = dynamic_cast<TTableColumnT<F>*>(c.get())) t->BuildRow(row, F::kCarryOverValues);
}

template <class F>
void TGridTableT<F>::MajorChange() {
  if (OnMajorChange) OnMajorChange();
}

// ---- editor ----------------------------------------------------------------------------------

template <class F>
void TGridTableT<F>::SetEditorFactory(EditorFactory factory) {
  EditorFactoryOf<F>() = std::move(factory);
}

template <class F>
void TGridTableT<F>::OpenEditor(bool modal) {
  // With no visible column nothing opens and no error is raised.
  if (VisibleColCount() == 0) return;  // nothing to show
  // An open editor is only raised; the modal flag is then ignored.
  if (fForm) {
    fForm->BringToFront();
    return;
  }
  const EditorFactory& factory = EditorFactoryOf<F>();
  if (!factory) throw ETableError("No table editor is available");
  factory(*this, modal);
}

template <class F>
void TGridTableT<F>::Show() {
  OpenEditor(false);
}

template <class F>
void TGridTableT<F>::ShowModal() {
  OpenEditor(true);
}

template <class F>
void TGridTableT<F>::Hide() {
  if (fForm) {
    TTableEditor* form = fForm;
    form->CloseEditor();
    if (fForm == form) {  // the editor did not unlink itself
      DisconnectForm();
      fForm = nullptr;
    }
  }
  // Columns hide their values even when no editor was open.
  for (auto& c : fColumns) c->HideValues();
}

template <class F>
void TGridTableT<F>::Update() {
  if (!fForm) return;
  // The mode is read before Hide unlinks the editor, so the window reopens in the same mode.
  const bool modal = IsModal();
  Hide();
  OpenEditor(modal);
}

template <class F>
void TGridTableT<F>::Updater() {
  Hide();
}

template <class F>
bool TGridTableT<F>::IsModal() const {
  return fForm && fForm->IsModal();
}

template <class F>
bool TGridTableT<F>::FormVisible() const {
  return fForm && fForm->IsFormVisible();
}

template <class F>
void TGridTableT<F>::ConnectForm(TControlParent* parent,
                                 std::function<void(int col, int row)> cellChanged,
                                 std::function<void()> majorChange, int topRow, int count) {
  // Parent and row area are kept so columns attached later get controls too; a count of 0
  // allocates none.
  fControlParent = parent;
  OnCellChange = std::move(cellChanged);
  OnMajorChange = std::move(majorChange);
  fControlTopRow = topRow;
  fControlCount = count;
  if (count > 0)
    for (auto& c : fColumns)
      if (c->HasControl()) c->AllocateControls(parent, topRow, count);
}

template <class F>
void TGridTableT<F>::DisconnectForm() {
  for (auto& c : fColumns)
    if (c->HasControl()) c->ReleaseControls();
  // After this, Attach allocates no controls for new columns.
  fControlParent = nullptr;
  fControlCount = 0;
}

// ---- `Col` stream ----------------------------------------------------------------------------

template <class F>
void TGridTableT<F>::WriteCol(TTypedWriter& w) const {
  // Layout: column count, then each column's type id and definition, then for the chart family six
  // settings values; ReadCol reads the same order.
  w.WriteInteger(ColCount());
  for (const auto& c : fColumns) {
    w.WriteInteger(static_cast<int>(c->TypeId()));
    c->WriteDefinition(w);
  }
  if constexpr (F::kChart) {
    w.WriteBoolean(fSettings.VisibleChart);
    w.WriteBoolean(fSettings.RowsOption);
    w.WriteInteger(fSettings.Xcolumn);
    w.WriteInteger(fSettings.Ycolumn);
    w.WriteInteger(fSettings.X2column);
    w.WriteInteger(fSettings.Y2column);
  }
}

template <class F>
typename TGridTableT<F>::Column* TGridTableT<F>::ReadColumn(TTypedReader& r, int index) {
  int id = 0;
  try {
    id = r.ReadInteger();
  } catch (const std::exception& e) {
    throw EReadError(QStringLiteral("Error occured when creating column %1: %2")
                         .arg(index)
                         .arg(QString::fromStdString(e.what()))
                         .toStdString());
  }
  auto c = TColumnTypeRegistry<F>::Instance().Create(id);
  if (!c) throw EReadError("Error Column Class not defined");
  Column* raw = c.get();
  try {
    raw->fOwner = this;  // the earlier table-column layout looks at column 0
    raw->ReadDefinition(r);
    fColumns.push_back(std::move(c));
    Attach(raw);
    SyncTemplates();
  } catch (const std::exception& e) {
    // The column is dropped if it was already appended; otherwise `c` destroys it. Both failures
    // are rethrown with the column's index.
    if (!fColumns.empty() && fColumns.back().get() == raw) fColumns.pop_back();
    throw EReadError(QStringLiteral("Error occured when creating column %1: %2")
                         .arg(index)
                         .arg(QString::fromStdString(e.what()))
                         .toStdString());
  }
  return raw;
}

template <class F>
void TGridTableT<F>::ReadCol(TTypedReader& r) {
  int n = 0;
  try {
    n = r.ReadInteger();
  } catch (const std::exception&) {
    throw EReadError("Error reading column count");
  }
  // A failed or negative count leaves the existing columns untouched; they are dropped only after
  // this check.
  if (n < 0) throw EReadError("Error reading column count");
  for (auto& c : fColumns) c->ReleaseControls();
  fColumns.clear();
  for (int i = 0; i < n; ++i) ReadColumn(r, i);
  if constexpr (F::kChart) {
    try {
      // Read into a copy and assigned only after all six values arrive, so a failure leaves
      // fSettings unchanged.
      TChartSettings s = fSettings;
      s.VisibleChart = r.ReadBoolean();
      s.RowsOption = r.ReadBoolean();
      s.Xcolumn = r.ReadInteger();
      s.Ycolumn = r.ReadInteger();
      s.X2column = r.ReadInteger();
      s.Y2column = r.ReadInteger();
      fSettings = s;
    } catch (const std::exception&) {
      throw EReadError("Error reading graphic parameters");
    }
  }
  // One MajorChange after all columns, not one per column.
  MajorChange();
}

template <class F>
void TGridTableT<F>::WriteProperties(TTypedWriter& w) const {
  // Name/value pairs in a list with Col last; the reader accepts the names in any order.
  w.WriteListBegin();
  w.WriteString("Identifier");
  w.WriteInteger(fIdentifier);
  w.WriteString("Caption");
  w.WriteString(fCaption);
  w.WriteString("Comments");
  w.WriteString(fComments);
  w.WriteString("MinRows");
  w.WriteInteger(fMinRows);
  w.WriteString("MaxRows");
  w.WriteInteger(fMaxRows);
  w.WriteString("RowGroup");
  w.WriteInteger(fRowGroup);
  w.WriteString("TopLeft");
  w.WriteString(fTopLeft);
  w.WriteString("HardwiredButton");
  w.WriteBoolean(fHardwiredButton);
  if constexpr (F::kChart) {
    const std::pair<const char*, bool> flags[] = {
        {"GetDataFromFile", fSettings.GetDataFromFile},
        {"OnlyFromClipBrd", fSettings.OnlyFromClipBrd},
        {"OnlyOneVertPlot", fSettings.OnlyOneVertPlot},
        {"UseRigthAxisPlot", fSettings.UseRigthAxisPlot},
        {"UseDistancePlot", fSettings.UseDistancePlot},
        {"OKCancelButtons", fSettings.OKCancelButtons},
        {"InvertedXAxis", fSettings.InvertedXAxis},
        {"InvertedYAxis", fSettings.InvertedYAxis},
    };
    for (const auto& [name, value] : flags) {
      w.WriteString(name);
      w.WriteBoolean(value);
    }
  }
  w.WriteString("Col");
  WriteCol(w);
  w.WriteListEnd();
}

template <class F>
void TGridTableT<F>::ReadProperties(TTypedReader& r) {
  // fLoading stays set for the whole read and is restored even when an error escapes, so nested
  // reads keep the outer state and SetMinRows tolerates bad values.
  struct LoadingScope {
    TGridTableT* t;
    bool saved;
    ~LoadingScope() { t->fLoading = saved; }
  } scope{this, fLoading};
  fLoading = true;
  r.ReadListBegin();
  while (!r.EndOfList()) {
    const int line = r.LineNumber();
    const QString name = r.ReadString();
    // SetIdentifier may swap identifiers with a table that already holds the stored one.
    if (name == QLatin1String("Identifier")) SetIdentifier(r.ReadInteger());
    else if (name == QLatin1String("Caption")) SetCaption(r.ReadString());
    else if (name == QLatin1String("Comments")) SetComments(r.ReadString());
    else if (name == QLatin1String("MinRows")) SetMinRows(r.ReadInteger());
    else if (name == QLatin1String("MaxRows")) SetMaxRows(r.ReadInteger());
    else if (name == QLatin1String("RowGroup")) SetRowGroup(r.ReadInteger());
    else if (name == QLatin1String("TopLeft")) SetTopLeft(r.ReadString());
    else if (name == QLatin1String("HardwiredButton")) SetHardwiredButton(r.ReadBoolean());
    else if (name == QLatin1String("Col")) ReadCol(r);
    else {
      bool* flag = nullptr;
      if constexpr (F::kChart) {
        if (name == QLatin1String("GetDataFromFile")) flag = &fSettings.GetDataFromFile;
        else if (name == QLatin1String("OnlyFromClipBrd")) flag = &fSettings.OnlyFromClipBrd;
        else if (name == QLatin1String("OnlyOneVertPlot")) flag = &fSettings.OnlyOneVertPlot;
        else if (name == QLatin1String("UseRigthAxisPlot")) flag = &fSettings.UseRigthAxisPlot;
        else if (name == QLatin1String("UseDistancePlot")) flag = &fSettings.UseDistancePlot;
        else if (name == QLatin1String("OKCancelButtons")) flag = &fSettings.OKCancelButtons;
        else if (name == QLatin1String("InvertedXAxis")) flag = &fSettings.InvertedXAxis;
        else if (name == QLatin1String("InvertedYAxis")) flag = &fSettings.InvertedYAxis;
      }
      // An unknown name raises with the line where it started, the name and the family's table
      // class name.
      if (!flag)
        throw EReadError(QStringLiteral("Line %1: unknown property \"%2\" of %3")
                             .arg(line)
                             .arg(name, QLatin1String(F::kTableClass))
                             .toStdString());
      *flag = r.ReadBoolean();
    }
  }
  r.ReadListEnd();
}

// Both families are instantiated explicitly here, since the template definitions live only in this
// file.
template class TTableRegistry<TPlainFamily>;
template class TTableRegistry<TChartFamily>;
template class TGridTableListT<TPlainFamily>;
template class TGridTableListT<TChartFamily>;
template class TGridTableT<TPlainFamily>;
template class TGridTableT<TChartFamily>;

}  // namespace vx::tables
