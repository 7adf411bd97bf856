// The export window: up to six results graphs written into a spreadsheet workbook, each with a
// data sheet and a chart sheet, with a status per row while the workbook is written.
#pragma once

#include "graphics/ExcelExport.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx::graphics::ui {

class TDlgExport : public QDialog {
    Q_OBJECT
public:
    // enabledPlots: component names of the graphs the Graphics menu enables; projectPath: the
    // project file (the workbook path offered is that path with ".xlsx").
    TDlgExport(TResultPlots& plots, const QStringList& enabledPlots, const QString& projectPath,
               QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QTreeWidget* CheckListBoxPlots;  // column 0: the graph with its check box, column 1: status
    QCheckBox* CheckBox1;
    QPushButton* Button1;  // Select All
    QPushButton* Button2;  // Unselect All
    QPushButton* Button3;  // Generate Excel File
    QPushButton* Button4;  // Close Window
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;

    // Refills the six rows: enabled and checked exactly when the graph can be opened.
    void FormActivate();
    TGraphPlot* GetPlotPt(int row) const;  // row 1..6
    int GetNPlots() const;                 // checked rows
    void CheckGenerateBtn();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    QTreeWidgetItem* Row(int row) const;  // row 1..6
    QString Status(int row) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void SetAllChecks(bool on);

    TResultPlots& plots_;
    QStringList enabled_;
    QString projectPath_;
};

}  // namespace vx::graphics::ui
