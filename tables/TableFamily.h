#pragma once
// The two table families (plain and chart) share one implementation, written as templates over
// a family trait. Each family has its own table registry, its own column-type registry, its own
// class names and (chart family only) the curve-preview and import settings.

#include "tables/UnitCodes.h"

#include <memory>
#include <stdexcept>

namespace vx::tables {

// Curve-preview and import settings of chart-family tables. Published ones are stored as table
// properties; VisibleChart, RowsOption and the column numbers in the `Col` stream.
struct TChartSettings {
  bool GetDataFromFile = false;
  bool OnlyFromClipBrd = false;
  bool OnlyOneVertPlot = true;
  bool UseRigthAxisPlot = false;
  bool UseDistancePlot = false;
  bool OKCancelButtons = false;
  bool InvertedXAxis = false;
  bool InvertedYAxis = false;
  bool VisibleChart = false;
  bool RowsOption = false;
  int Xcolumn = 0;
  int Ycolumn = 0;
  int X2column = 0;
  int Y2column = 0;
  bool operator==(const TChartSettings&) const = default;
};

struct TNoSettings {
  bool operator==(const TNoSettings&) const = default;
};

struct TPlainFamily {
  static constexpr bool kChart = false;
  static constexpr TUnitVariants kUnits = TUnitVariants::Plain;
  // A table column's button notifies the editor's enter handler (chart family only).
  static constexpr bool kButtonEntersControl = false;
  // AllocateControls of a table column rejects a count that is not positive (plain family only).
  static constexpr bool kRequirePositiveControlCount = true;
  // A changed choice carries the shared values into the new nested table (chart family only).
  static constexpr bool kCarryOverValues = false;
  static constexpr const char* kTableClass = "TGridTable";
  static constexpr const char* kColumnClass[5] = {"TEnumColumn", "TIntColumn", "TFloatColumn",
                                                   "TTableColumn", "TStringColumn"};
  using Settings = TNoSettings;
};

struct TChartFamily {
  static constexpr bool kChart = true;
  static constexpr TUnitVariants kUnits = TUnitVariants::Chart;
  static constexpr bool kButtonEntersControl = true;
  static constexpr bool kRequirePositiveControlCount = false;
  static constexpr bool kCarryOverValues = true;
  static constexpr const char* kTableClass = "TGridTableChart";
  static constexpr const char* kColumnClass[5] = {"TEnumColumnChart", "TIntColumnChart",
                                                   "TFloatColumnChart", "TTableColumnChart",
                                                   "TStringColumnChart"};
  using Settings = TChartSettings;
};

// Errors of the table model (index errors, structure errors, control errors).
class ETableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A cell read or written through the wrong typed operation ("Data of wrong type").
class EInvalidCast : public ETableError {
 public:
  using ETableError::ETableError;
};
// An index outside a list ("List index out of bounds (%d)").
class EListError : public ETableError {
 public:
  using ETableError::ETableError;
};

// Column type ids as written in the `Col` stream.
enum class TColumnType : int { Enum = 0, Int = 1, Float = 2, Table = 3, String = 4 };

template <class F> class TGridTableT;
template <class F> class TColumnT;
template <class F> class TDataT;
template <class F> class TEnumColumnT;
template <class F> class TIntColumnT;
template <class F> class TFloatColumnT;
template <class F> class TTableColumnT;
template <class F> class TStringColumnT;
template <class F> class TGridTableListT;
template <class F> class TTableRegistry;

// Object a table column holds for a row that has no nested table (supplied by OnInitRow).
using TRowObject = std::shared_ptr<void>;

}  // namespace vx::tables
