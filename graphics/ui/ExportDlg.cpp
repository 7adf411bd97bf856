/*
 * Shows the exportable result graphs as checkable rows and writes the checked ones into a
 * spreadsheet workbook. A row is enabled and checked only when its plot's Name() is in the enabled
 * list; other rows stay unchecked and locked. Select All and Unselect All change only enabled
 * rows, and Generate is enabled only while at least one row is checked. Generate asks for a file,
 * collects the checked plots in row order, and passes them to ExportPlotsToWorkbook with a
 * callback that fills the status column. It then opens the workbook or marks the rows as failed.
 * Row numbers are 1-based everywhere.
 */
#include "graphics/ui/ExportDlg.h"

#include "entry/ui/UiServices.h"
#include "graphics/GraphParams.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

namespace vx::graphics::ui {

TDlgExport::TDlgExport(TResultPlots& plots, const QStringList& enabledPlots, const QString& projectPath,
                       QWidget* parent)
    : QDialog(parent), plots_(plots), enabled_(enabledPlots), projectPath_(projectPath)
{
    setWindowTitle(QStringLiteral("Export to Excel"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
    setFixedSize(334, 426);

    GroupBox1 = new QGroupBox(QStringLiteral("Available Plots"), this);
    GroupBox1->setGeometry(8, 8, 318, 200);
    CheckListBoxPlots = new QTreeWidget(GroupBox1);
    CheckListBoxPlots->setGeometry(8, 18, 302, 172);
    CheckListBoxPlots->setColumnCount(2);
    CheckListBoxPlots->setHeaderLabels({QStringLiteral("Graph"), QStringLiteral("Status")});
    CheckListBoxPlots->setRootIsDecorated(false);
    CheckListBoxPlots->setSelectionMode(QAbstractItemView::SingleSelection);
    CheckListBoxPlots->header()->setStretchLastSection(true);
    CheckListBoxPlots->setColumnWidth(0, 190);
    CheckBox1 = new QCheckBox(QStringLiteral("Add markers in plots"), this);
    CheckBox1->setGeometry(16, 216, 200, 20);
    CheckBox1->setChecked(true);
    Button1 = new QPushButton(QStringLiteral("Select All"), this);
    Button1->setGeometry(16, 244, 140, 27);
    Button2 = new QPushButton(QStringLiteral("Unselect All"), this);
    Button2->setGeometry(178, 244, 140, 27);
    Button3 = new QPushButton(QStringLiteral("Generate Excel File"), this);
    Button3->setGeometry(16, 280, 140, 27);
    Button4 = new QPushButton(QStringLiteral("Close Window"), this);
    Button4->setGeometry(178, 280, 140, 27);
    Label1 = new QLabel(QStringLiteral("An Excel instance (if available) will open. "), this);
    Label2 = new QLabel(QStringLiteral("Please wait until all the data has been exported to Excel."), this);
    Label3 = new QLabel(QStringLiteral("The workbook is saved to a file you choose, then opened."), this);
    int y = 322;
    for (QLabel* l : {Label1, Label2, Label3}) {
        l->setGeometry(16, y, 310, 30);
        l->setWordWrap(true);
        y += 32;
    }

    // Only user toggles reach this, because FormActivate and SetAllChecks block the list's signals
    // and call CheckGenerateBtn once themselves.
    connect(CheckListBoxPlots, &QTreeWidget::itemChanged, this, [this] { CheckGenerateBtn(); });
    connect(Button1, &QPushButton::clicked, this, [this] { vx::ui::guard([&] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { vx::ui::guard([&] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { vx::ui::guard([&] { Button3Click(); }); });
    connect(Button4, &QPushButton::clicked, this, &QDialog::close);
    // Fills the list at construction, so Button3's state is right before the first show.
    FormActivate();
}

void TDlgExport::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Each time the window is shown the choices start again from the graphs that can be opened.
    FormActivate();
}

QTreeWidgetItem* TDlgExport::Row(int row) const
{
    // Rows are 1-based, so row r is item r-1. An index out of range, such as Row(0), yields a null
    // item, which callers test.
    return CheckListBoxPlots->topLevelItem(row - 1);
}

QString TDlgExport::Status(int row) const
{
    QTreeWidgetItem* it = Row(row);
    return it ? it->text(1) : QString();
}

TGraphPlot* TDlgExport::GetPlotPt(int row) const
{
    // ExportablePlots is indexed from 0, so row r reads element r-1. Rows outside
    // 1..kExportPlotRows give nullptr.
    if (row < 1 || row > kExportPlotRows)
        return nullptr;
    return ExportablePlots(plots_)[static_cast<size_t>(row - 1)];
}

void TDlgExport::FormActivate()
{
    // Blocks itemChanged while items are cleared and created, so the button check runs once after
    // the loop instead of once per item.
    const QSignalBlocker block(CheckListBoxPlots);
    CheckListBoxPlots->clear();
    for (int r = 1; r <= kExportPlotRows; ++r) {
        TGraphPlot* plot = GetPlotPt(r);
        auto* it = new QTreeWidgetItem(CheckListBoxPlots, {plot->Caption, QString()});
        const bool on = enabled_.contains(plot->Name());
        // A row without ItemIsEnabled keeps only ItemIsUserCheckable, so it shows greyed and
        // unchecked and the user cannot toggle it.
        it->setFlags(on ? (Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable)
                        : Qt::ItemIsUserCheckable);
        it->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    CheckGenerateBtn();
}

int TDlgExport::GetNPlots() const
{
    int n = 0;
    // Rows that do not exist count as unchecked.
    for (int r = 1; r <= kExportPlotRows; ++r)
        if (QTreeWidgetItem* it = Row(r); it && it->checkState(0) == Qt::Checked)
            ++n;
    return n;
}

void TDlgExport::CheckGenerateBtn()
{
    Button3->setEnabled(GetNPlots() > 0);
}

void TDlgExport::SetAllChecks(bool on)
{
    {
        const QSignalBlocker block(CheckListBoxPlots);
        // Disabled rows are skipped, so Select All never checks a graph that is not in the enabled
        // list.
        for (int r = 1; r <= kExportPlotRows; ++r)
            if (QTreeWidgetItem* it = Row(r); it && (it->flags() & Qt::ItemIsEnabled))
                it->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    CheckGenerateBtn();
}

void TDlgExport::Button1Click()
{
    SetAllChecks(true);
}

void TDlgExport::Button2Click()
{
    SetAllChecks(false);
}

void TDlgExport::Button3Click()
{
    // Returns early if nothing is checked, even when the handler is called directly.
    if (GetNPlots() == 0)
        return;
    vx::ui::FileDialogRequest req;
    req.save = true;
    req.title = QStringLiteral("Save Workbook As");
    req.filter = QStringLiteral("Excel Workbook (*.xlsx)|*.xlsx");
    req.defaultSuffix = QStringLiteral("xlsx");
    req.mustExist = false;
    // With no project path, no initial file is offered.
    req.initialPath = projectPath_.isEmpty() ? QString() : ChangeFileExt(projectPath_, QStringLiteral(".xlsx"));
    const vx::ui::FileDialogResult res = vx::ui::FileDialogs().Run(req, this);
    if (!res.accepted || res.path.isEmpty())
        return;
    QString path = res.path;
    // A suffix is added only when the name has none: "book" becomes "book.xlsx", while "book.old"
    // is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");

    std::vector<const TGraphPlot*> chosen;
    std::vector<int> rows;  // list row of exported graph n (1-based n -> rows[n-1])
    for (int r = 1; r <= kExportPlotRows; ++r) {
        QTreeWidgetItem* it = Row(r);
        // Clears the status of every row, checked or not, so no text is left over from an earlier
        // run.
        it->setText(1, QString());
        if (it->checkState(0) == Qt::Checked) {
            chosen.push_back(GetPlotPt(r));
            rows.push_back(r);
        }
    }
    // The dialog is disabled while the export runs. The callback processes events without user
    // input, so the status text repaints but no button can be pressed.
    setEnabled(false);
    const TExportResult result = ExportPlotsToWorkbook(
        path, chosen, CheckBox1->isChecked(), [&](int n, const TGraphPlot&, const QString& status) {
            // n counts exported graphs from 1. With rows 2 and 5 checked, n=2 writes to row 5
            // through rows[1]. Any other n is ignored.
            if (n >= 1 && n <= static_cast<int>(rows.size()))
                Row(rows[static_cast<size_t>(n - 1)])->setText(1, status);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    setEnabled(true);
    if (!result.Ok) {
        // On failure, rows whose status reached kExportStatusComplete become "Not saved" because
        // the workbook as a whole failed. Every other chosen row becomes "Failed".
        for (int r : rows)
            if (Row(r)->text(1) != QLatin1String(kExportStatusComplete))
                Row(r)->setText(1, QStringLiteral("Failed"));
            else
                Row(r)->setText(1, QStringLiteral("Not saved"));
        vx::ui::Messages().Show(vx::ui::MessageKind::Error, result.Message, this);
        return;
    }
    vx::ui::Launcher().OpenUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));  // failure ignored
    vx::ui::Messages().Show(vx::ui::MessageKind::Information,
                            QStringLiteral("Export to Excel Completed\rThe workbook was saved as ") + path, this);
}

}  // namespace vx::graphics::ui
