/*
 * Connects both table families to their editor windows by installing factories that open
 * TTableForm or TTableChartForm, and passes the text-editor command through to the form's store.
 */
#include "tables/ui/TableEditors.h"

#include "tables/ui/TableForm.h"

namespace vx::tables::ui {

void InstallTableEditors() {
  TGridTable::SetEditorFactory([](TGridTable& table, bool modal) { TTableForm::Open(table, modal); });
  TGridTableChart::SetEditorFactory(
      [](TGridTableChart& table, bool modal) { TTableChartForm::Open(table, modal); });
}

void SetTableEditorTextEditor(const QString& command) { SetEditorCommand(command); }
QString TableEditorTextEditor() { return EditorCommand(); }

}  // namespace vx::tables::ui
