// Entry of the table editor windows: installs the editor factories of both table families,
// so that a table's Show() / ShowModal() opens its TTableForm / TTableChartForm (an MDI child
// of the main window's area when modeless, a modal dialog otherwise).
#pragma once

namespace vx::tables::ui {

void InstallTableEditors();

}  // namespace vx::tables::ui
