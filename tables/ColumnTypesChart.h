#pragma once
// Chart-family column classes: the same implementation as the plain family, instantiated with
// the chart trait (own registries, own class names).

#include "tables/ColumnTypes.h"

namespace vx::tables {

using TDataChart = TDataT<TChartFamily>;
using TColumnChart = TColumnT<TChartFamily>;
using TEnumColumnChart = TEnumColumnT<TChartFamily>;
using TIntColumnChart = TIntColumnT<TChartFamily>;
using TFloatColumnChart = TFloatColumnT<TChartFamily>;
using TTableColumnChart = TTableColumnT<TChartFamily>;
using TStringColumnChart = TStringColumnT<TChartFamily>;

}  // namespace vx::tables
