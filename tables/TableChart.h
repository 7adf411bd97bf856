#pragma once
// Chart-family grid table: TGridTable's implementation with the chart trait, which adds the
// curve-preview and import settings and carries values over when a row's choice changes.

#include "tables/ColumnTypesChart.h"
#include "tables/Table.h"

namespace vx::tables {

using TGridTableChart = TGridTableT<TChartFamily>;
using TGridTableListChart = TGridTableListT<TChartFamily>;
using TTableRegistryChart = TTableRegistry<TChartFamily>;

}  // namespace vx::tables
