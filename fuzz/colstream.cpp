// Feeds arbitrary bytes to the `Col` stream reader of a grid table, then grows, shrinks and
// copies the table it declared. Every input must end in a declared table or a reported error
// (EReadError, ETableError, EAssignError); never a crash, a hang or endless recursion (a table
// column whose template is its own table, or any cycle of templates).
#include "tables/Table.h"
#include "tables/TableChart.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <exception>

namespace {

template <class F>
void Exercise(const QByteArray& bytes) {
  vx::tables::TTableRegistry<F> registry;
  // A second table that identifier references may resolve to (identifiers 0 and 1).
  vx::tables::TGridTableT<F> other(nullptr, &registry);
  vx::tables::TGridTableT<F> table(nullptr, &registry);
  try {
    vx::tables::TTypedReader reader(bytes);
    table.ReadCol(reader);
  } catch (const std::exception&) {
    return;
  }
  try {
    table.SetRowCount(3);
    table.AddRowGroup();
    table.InsertRowGroup(0);
    table.DeleteRowGroup(1);
    for (int c = 0; c < table.ColCount(); ++c)
      for (int r = 0; r < table.RowCount(); ++r) (void)table.GetStringValue(c, r);
    auto copy = vx::tables::TGridTableT<F>::CreateCopy(nullptr, 1, table);
    copy->SetUnits(2);
    table.SetRowCount(0);
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the family, so both readers are exercised.
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  if (data[0] & 1) Exercise<vx::tables::TChartFamily>(bytes);
  else Exercise<vx::tables::TPlainFamily>(bytes);
  return 0;
}
