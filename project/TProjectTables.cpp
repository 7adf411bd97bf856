/*
 * Builds the project's grid tables from a typed declaration stream. Each entry gives a table
 * class, a unique name and its properties, and becomes a chart-family or plain-family table
 * attached to that family's registry. After reading, construction checks that every table the
 * named accessors need exists, then adds help texts and hides columns. Tables are owned by
 * per-family vectors, while fAll keeps non-owning pointers in declaration order, which lookups,
 * writing and the table-wide operations walk. A broken declaration raises ETableDeclarationError,
 * so a constructed aggregate holds all required tables.
 */
#include "project/TProjectTables.h"

#include <QFile>

#include <algorithm>

// The resource lives in a static library: register it explicitly so the linker keeps it.
static void InitProjectTablesResource() { Q_INIT_RESOURCE(ProjectTables); }

namespace vx::project {

using tables::EReadError;
using tables::TGridTable;
using tables::TGridTableBase;
using tables::TGridTableChart;
using tables::TTypedReader;
using tables::TTypedWriter;

namespace {

const QString kResourcePath = QStringLiteral(":/tables/ProjectTables.txt");

// Help texts of the create step ("\r" is a line break inside the text).
const QString kLayerHelp = QStringLiteral(
    "Enter data for the top and the bottom of each layer. \r"
    "Linear interpretation will be used for any depth between the top and the bottom.");
const QString kZPeakHelp = QStringLiteral("\r(*) Enter zero to use Default (Z peak = 0.01 D)");
const QString kTresHelp = QStringLiteral("\r(**) Enter zero to use Default (tres/tmax = 0.9)");

}  // namespace

// The resource is loaded before delegating, so a missing resource throws before any registry or
// table exists.
TProjectTables::TProjectTables() : TProjectTables(DeclarationResource()) {}

// Both registries are created in the initializer list because every table is constructed with a
// pointer to its family's registry.
TProjectTables::TProjectTables(const QByteArray& declarations)
    : fChartRegistry(std::make_unique<tables::TTableRegistryChart>()),
      fPlainRegistry(std::make_unique<tables::TTableRegistryPlain>()) {
  // Read must come first because the create step looks tables up by name and throws for any table
  // that was not declared.
  Read(declarations);
  ApplyCreateStep();
}

TProjectTables::~TProjectTables() {
  // Tables first (their nested tables leave the registries), registries last.
  for (TGridTableBase* t : fAll) t->Hide();
  // fAll holds raw pointers into fCharts and fPlains, so it is emptied before those vectors
  // destroy the tables.
  fAll.clear();
  fCharts.clear();
  fPlains.clear();
}

QByteArray TProjectTables::DeclarationResource() {
  InitProjectTablesResource();
  QFile f(kResourcePath);
  // An unopenable resource raises the same exception type as a broken declaration, so callers
  // handle one error type.
  if (!f.open(QIODevice::ReadOnly))
    throw ETableDeclarationError("The table declarations (" + kResourcePath.toStdString() +
                                 ") are missing from the program");
  return f.readAll();
}

void TProjectTables::Read(const QByteArray& declarations) {
  TTypedReader r(declarations);
  // Identifier each table declared. Assigning an identifier that another table holds swaps the
  // two, so a duplicate in the declarations shows as a changed identifier afterwards.
  std::vector<std::pair<TGridTableBase*, int>> declared;
  // Each entry is a class string, a name string, then whatever the table's ReadProperties
  // consumes. An empty stream declares no tables and then fails the create step.
  while (!r.AtEnd()) {
    QString name;
    try {
      const QString cls = r.ReadString();
      name = r.ReadString();
      // Table searches fAll, so a name must be unique across both families, not only within one.
      if (name.isEmpty() || Table(name))
        throw EReadError(QStringLiteral("duplicate or empty table name \"%1\"").arg(name).toStdString());
      if (cls == QLatin1String(tables::TChartFamily::kTableClass)) {
        auto t = std::make_unique<TGridTableChart>(nullptr, fChartRegistry.get());
        t->SetName(name);
        t->ReadProperties(r);
        fAll.push_back(t.get());
        fCharts.push_back(std::move(t));
      } else if (cls == QLatin1String(tables::TPlainFamily::kTableClass)) {
        auto t = std::make_unique<TGridTable>(nullptr, fPlainRegistry.get());
        t->SetName(name);
        t->ReadProperties(r);
        fAll.push_back(t.get());
        fPlains.push_back(std::move(t));
      } else {
        throw EReadError(QStringLiteral("unknown table class \"%1\"").arg(cls).toStdString());
      }
      // This is taken right after ReadProperties, so it is the identifier as declared, before a
      // later table can swap it away.
      declared.emplace_back(fAll.back(), fAll.back()->Identifier());
    } catch (const std::exception& e) {
      throw ETableDeclarationError(
          QStringLiteral("Error in the declaration of table %1: %2")
              .arg(name.isEmpty() ? QStringLiteral("?") : name, QString::fromStdString(e.what()))
              .toStdString());
    }
  }
  // This check runs after the loop because only a later declaration changes an earlier table's
  // identifier. Example: A declares 5, then B also declares 5; A now holds B's old identifier, so
  // A is the table reported.
  for (const auto& [table, identifier] : declared)
    if (table->Identifier() != identifier)
      throw ETableDeclarationError(
          QStringLiteral("Error in the declaration of table %1: identifier %2 is declared twice")
              .arg(table->Name())
              .arg(identifier)
              .toStdString());
}

// D2() and the other named accessors dereference the lookup without a null check, so every table
// they reach is required here.
void TProjectTables::ApplyCreateStep() {
  // The named accessors rely on these tables and their families.
  for (const char* name : {"D2", "TblTZDepth2", "TblTZCurves2", "TblQwcurve2", "TblSettlement2",
                           "TblTZFactors2", "TblAE2", "tblDataClay2", "tblDataSand2",
                           "tblDataClayAPI", "tblDataSandAPI"})
    if (!Chart(QLatin1String(name)))
      throw ETableDeclarationError(std::string("The chart table ") + name + " is not declared");
  for (const char* name : {"TblTipMove", "TblTopload"})
    if (!Plain(QLatin1String(name)))
      throw ETableDeclarationError(std::string("The table ") + name + " is not declared");
  struct Help {
    const char* table;
    QString text;
  };
  const Help help[] = {
      {"tblDataClay2", kLayerHelp},
      {"tblDataSand2", kLayerHelp},
      {"tblDataClayAPI", kLayerHelp + kZPeakHelp + kTresHelp},
      {"tblDataSandAPI", kLayerHelp + kZPeakHelp},
      {"TblTopload", QStringLiteral("Enter a positive number for Compression Load \r"
                                    "Enter a negative number for Uplift Load \r")},
      {"TblTipMove", QStringLiteral("Values should be entered in increasing\rorder of magnitude\r")},
  };
  // Chart is tried before Plain; the two lists above ensure each entry is found in one of them.
  for (const Help& h : help) {
    if (TGridTableChart* c = Chart(QLatin1String(h.table))) c->SetComments(h.text);
    else if (TGridTable* p = Plain(QLatin1String(h.table))) p->SetComments(h.text);
  }
  struct Hidden {
    const char* table;
    std::vector<int> columns;
  };
  // Each entry lists column indices of one chart table to hide; a name missing from the chart
  // family is skipped.
  const Hidden hidden[] = {
      {"tblDataSand2", {1, 2, 5, 6}},
      {"tblDataClay2", {3, 4, 5, 6}},
      {"tblDataSandAPI", {1, 2, 6}},
      {"tblDataClayAPI", {3, 4}},
  };
  for (const Hidden& h : hidden) {
    TGridTableChart* t = Chart(QLatin1String(h.table));
    if (!t) continue;
    // Indices at or past the column count are ignored, so a declaration with fewer columns hides
    // only the columns it has.
    for (int c : h.columns)
      if (c < t->ColCount()) t->GetColumn(c)->SetVisible(false);
  }
}

// Writes in fAll order, using the same class, name and properties layout that Read consumes.
QByteArray TProjectTables::WriteDeclarations() const {
  TTypedWriter w;
  for (TGridTableBase* t : fAll) {
    w.WriteString(t->ClassName());
    w.WriteString(t->Name());
    // Read creates only chart or plain tables, so anything that is not a chart can be cast to the
    // plain class.
    if (auto* c = dynamic_cast<TGridTableChart*>(t)) c->WriteProperties(w);
    else static_cast<TGridTable*>(t)->WriteProperties(w);
  }
  return w.Data();
}

// Linear search; because Read rejects duplicate names, the first match is the only one.
TGridTableBase* TProjectTables::Table(const QString& name) const {
  for (TGridTableBase* t : fAll)
    if (t->Name() == name) return t;
  return nullptr;
}

// Searches only the chart family, so a plain table of that name gives nullptr.
TGridTableChart* TProjectTables::Chart(const QString& name) const {
  for (const auto& t : fCharts)
    if (t->Name() == name) return t.get();
  return nullptr;
}

TGridTable* TProjectTables::Plain(const QString& name) const {
  for (const auto& t : fPlains)
    if (t->Name() == name) return t.get();
  return nullptr;
}

QStringList TProjectTables::Names() const {
  QStringList names;
  for (TGridTableBase* t : fAll) names << t->Name();
  return names;
}

bool TProjectTables::AnyChanged() const {
  return std::any_of(fAll.begin(), fAll.end(), [](TGridTableBase* t) { return t->Changed(); });
}

void TProjectTables::ResetChanged() {
  for (TGridTableBase* t : fAll) t->ResetChanged();
}

void TProjectTables::SetUnits(int units) {
  for (TGridTableBase* t : fAll) t->SetUnits(units);
}

void TProjectTables::HideAll() {
  for (TGridTableBase* t : fAll) t->Hide();
}

}  // namespace vx::project
