#pragma once
// The project's grid tables as one non-visual aggregate, owned by the main window (and by
// tests and the command-line front end without a window). The declarations (columns,
// captions, limits) are read from the resource ":/tables/ProjectTables.txt" through the `Col`
// stream reader; construction then applies the help texts and hidden columns of the main
// window's create step.

#include "tables/Table.h"
#include "tables/TableChart.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace vx::project {

// A table declaration resource that cannot be read; the message names the table and the error.
class ETableDeclarationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TProjectTables {
 public:
  // Reads the compiled-in declarations; raises ETableDeclarationError when they are broken.
  TProjectTables();
  // Reads declarations from the given typed stream (for tests and tools).
  explicit TProjectTables(const QByteArray& declarations);
  ~TProjectTables();
  TProjectTables(const TProjectTables&) = delete;
  TProjectTables& operator=(const TProjectTables&) = delete;

  // The compiled-in declaration resource.
  static QByteArray DeclarationResource();
  // Writes every table's declaration (properties and `Col`) in resource order.
  QByteArray WriteDeclarations() const;

  // By component name ("D2", "TblTipMove", ...); nullptr when there is no such table.
  tables::TGridTableBase* Table(const QString& name) const;
  tables::TGridTableChart* Chart(const QString& name) const;  // chart family only
  tables::TGridTable* Plain(const QString& name) const;       // plain family only

  // Every table in declaration order (templates included).
  const std::vector<tables::TGridTableBase*>& All() const { return fAll; }
  QStringList Names() const;

  // The tables used by the project.
  tables::TGridTableChart& D2() const { return *Chart("D2"); }
  tables::TGridTableChart& TblTZDepth2() const { return *Chart("TblTZDepth2"); }
  tables::TGridTableChart& TblTZCurves2() const { return *Chart("TblTZCurves2"); }
  tables::TGridTableChart& TblQwcurve2() const { return *Chart("TblQwcurve2"); }
  tables::TGridTableChart& TblSettlement2() const { return *Chart("TblSettlement2"); }
  tables::TGridTableChart& TblTZFactors2() const { return *Chart("TblTZFactors2"); }
  tables::TGridTableChart& TblAE2() const { return *Chart("TblAE2"); }
  tables::TGridTableChart& tblDataClay2() const { return *Chart("tblDataClay2"); }
  tables::TGridTableChart& tblDataSand2() const { return *Chart("tblDataSand2"); }
  tables::TGridTableChart& tblDataClayAPI() const { return *Chart("tblDataClayAPI"); }
  tables::TGridTableChart& tblDataSandAPI() const { return *Chart("tblDataSandAPI"); }
  tables::TGridTable& TblTipMove() const { return *Plain("TblTipMove"); }
  tables::TGridTable& TblTopload() const { return *Plain("TblTopload"); }

  // The family registries these tables live in (one per family, owned here).
  tables::TTableRegistryChart& ChartRegistry() const { return *fChartRegistry; }
  tables::TTableRegistryPlain& PlainRegistry() const { return *fPlainRegistry; }

  // Any table changed (DataChanged of the main window asks this).
  bool AnyChanged() const;
  // Clears every table's Changed flag.
  void ResetChanged();
  // Every table's unit system (each converts its values).
  void SetUnits(int units);
  // Closes every table's editor.
  void HideAll();

 private:
  void Read(const QByteArray& declarations);
  void ApplyCreateStep();

  std::unique_ptr<tables::TTableRegistryChart> fChartRegistry;
  std::unique_ptr<tables::TTableRegistryPlain> fPlainRegistry;
  std::vector<std::unique_ptr<tables::TGridTableChart>> fCharts;
  std::vector<std::unique_ptr<tables::TGridTable>> fPlains;
  std::vector<tables::TGridTableBase*> fAll;
};

}  // namespace vx::project
