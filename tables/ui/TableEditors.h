// Entry of the table editor windows: installs the editor factories of both table families,
// so that a table's Show() / ShowModal() opens its TTableForm / TTableChartForm (an MDI child
// of the main window's area when modeless, a modal dialog otherwise).
#pragma once

#include <QString>

namespace vx::tables::ui {

void InstallTableEditors();

// The command of the text editor that "View/Edit File" starts with the file name in double
// quotes (the main window passes its WordProcessor, and again whenever the user changes it).
// Empty: the first text editor found on PATH (vx::ui::DefaultTextEditor()).
void SetTableEditorTextEditor(const QString& command);
QString TableEditorTextEditor();

}  // namespace vx::tables::ui
