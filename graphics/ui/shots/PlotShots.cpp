// Screenshot helper for the plot windows: loads a project's results, opens every graph the
// Graphics menu would offer as a maximised child of a multiple-document area in a plain main
// window (with the "&Plot" menu merged before "&Window"), and saves a picture of the screen
// for each. With --extras it also saves a zoomed graph (rubber band and result), the open
// Plot menu, each plot dialog, the export window and a printed page (PDF).
//
//   vx_plot_shots PROJECT.vx4d OUTDIR PREFIX WIDTH HEIGHT [--extras]
#include "app/GraphRules.h"
#include "app/ProjectResults.h"
#include "entry/ui/UiServices.h"
#include "graphics/ui/ExportDlg.h"
#include "graphics/ui/PlotDialogs.h"
#include "graphics/ui/PlotForm.h"
#include "graphics/ui/PlotWindows.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <cstdio>

namespace {

// Prints to a PDF file without a dialog.
class PdfPrinterService : public vx::ui::PrinterService {
public:
    QString path;
    bool HasPrinter() override { return true; }
    bool PrintDialog(QPrinter& printer, QWidget*) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    }
    bool PageSetupDialog(QPrinter&, QWidget*) override { return false; }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    const QStringList args = QApplication::arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: vx_plot_shots PROJECT OUTDIR PREFIX WIDTH HEIGHT [--extras]\n");
        return 2;
    }
    const QString project = QFileInfo(args.at(1)).absoluteFilePath();
    const QDir out(args.at(2));
    const QString prefix = args.at(3);
    const int W = args.at(4).toInt();
    const int H = args.at(5).toInt();
    const bool extras = args.contains(QStringLiteral("--extras"));

    TResultPlots plots;
    const TLoadedResults loaded = LoadProjectResultsEx(project, plots);
    if (!loaded.Ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.Error));
        return 1;
    }

    QMainWindow mw;
    mw.setWindowTitle(QStringLiteral("VORNEX 2021 - ") + QFileInfo(project).fileName());
    auto* area = new QMdiArea(&mw);
    area->setBackground(QColor(0x80, 0x80, 0x80));
    mw.setCentralWidget(area);
    mw.menuBar()->addMenu(QStringLiteral("&File"));
    mw.menuBar()->addMenu(QStringLiteral("&Graphics"));
    QMenu* windowMenu = mw.menuBar()->addMenu(QStringLiteral("&Window"));
    mw.menuBar()->addMenu(QStringLiteral("&Help"));
    QPointer<QMenu> merged;
    QObject::connect(area, &QMdiArea::subWindowActivated, &mw, [&](QMdiSubWindow* s) {
        if (merged)
            mw.menuBar()->removeAction(merged->menuAction());
        merged = nullptr;
        if (!s)
            return;
        if (auto* child = dynamic_cast<vx::ui::TChildForm*>(s->widget()))
            if (QMenu* m = child->ChildMenu()) {
                mw.menuBar()->insertMenu(windowMenu->menuAction(), m);
                merged = m;
            }
    });

    PdfPrinterService printer;
    printer.path = out.filePath(prefix + QStringLiteral("-print.pdf"));
    vx::ui::UiServices services;
    services.mdiArea = area;
    services.printers = &printer;
    vx::ui::ScopedServices scope(services);
    vx::graphics::ui::InstallPlotWindows();

    mw.setGeometry(0, 0, W, H);
    mw.show();
    QTest::qWait(400);

    QScreen* screen = QGuiApplication::primaryScreen();
    auto shot = [&](const QString& name) {
        QApplication::processEvents();
        QTest::qWait(250);
        const QPixmap pm = screen->grabWindow(0, mw.x(), mw.y(), mw.width(), mw.height());
        const QString path = out.filePath(prefix + QLatin1Char('-') + name + QStringLiteral(".png"));
        pm.save(path);
        std::printf("%s\n", qPrintable(path));
    };
    // The activation signal also fires while the main window is destroyed: disconnect first.
    auto finish = [&](int rc) {
        QObject::disconnect(area, nullptr, &mw, nullptr);
        plots.HideAll();
        return rc;
    };
    const QString size = QStringLiteral("%1x%2").arg(W).arg(H);
    const QStringList graphs = vx::app::EnabledMenuGraphs(loaded.Switches);
    for (const QString& name : graphs) {
        TGraphPlot* plot = plots.ByName(name);
        if (!plot || !plot->HasSomethingToDraw())
            continue;
        plot->Show();
        shot(name + QLatin1Char('-') + size);
    }
    if (!extras)
        return finish(0);

    using namespace vx::graphics::ui;
    TGraphPlot& plot = plots.pltLoad;
    plot.Show();
    TPlotForm* form = PlotFormOf(plot);
    if (!form)
        return finish(1);
    // Soil layers on, a legend entry double-clicked off, then a rubber band and its zoom.
    form->PlotSoilLayerClick();
    form->Legend->setCurrentRow(1);
    form->LegendDblClick();
    QTest::qWait(100);
    const TRect g = form->Painter.DrawWindow.GraphArea;
    const QPoint a(g.Left + g.Width() / 5, g.Top + g.Height() / 3);
    const QPoint b(g.Left + g.Width() / 2, g.Top + 2 * g.Height() / 3);
    QTest::mousePress(form, Qt::LeftButton, {}, a);
    for (int k = 1; k <= 8; ++k)
        QTest::mouseMove(form, a + (b - a) * k / 8);
    form->PaintBoxMouseMove(b);
    shot(QStringLiteral("zoom-band"));
    QTest::mouseRelease(form, Qt::LeftButton, {}, b);
    QTest::mouseMove(form, QPoint(g.Left + g.Width() / 2, g.Top + g.Height() / 2));
    shot(QStringLiteral("zoomed"));

    // The merged Plot menu, opened from the menu bar.
    if (merged) {
        const QRect r = mw.menuBar()->actionGeometry(merged->menuAction());
        merged->popup(mw.menuBar()->mapToGlobal(r.bottomLeft()));
        shot(QStringLiteral("plot-menu"));
        merged->hide();
    }

    auto showDialog = [&](QDialog& d, const QString& name) {
        d.show();
        d.move(mw.x() + (mw.width() - d.width()) / 2, mw.y() + (mw.height() - d.height()) / 2);
        shot(name);
        d.hide();
    };
    QStringList names;
    QStringList states;
    for (int i = 0; i < plot.LineCount(); ++i) {
        names << plot.Lines(i).LineName();
        states << (plot.Lines(i).Active() ? TfrmActiveLines::kYes : TfrmActiveLines::kNo);
    }
    {
        TfrmLineNames d(names, form);
        d.SelectLine(std::min(2, plot.LineCount() - 1));
        showDialog(d, QStringLiteral("dialog-legend"));
    }
    {
        states[1] = TfrmActiveLines::kNo;
        TfrmActiveLines d(names, states, form);
        showDialog(d, QStringLiteral("dialog-active-curves"));
    }
    {
        TfrmGraphCaption d(form);
        d.edtCaption->setText(QStringLiteral("Pile load test, 2024"));
        d.rbTop->setChecked(true);
        showDialog(d, QStringLiteral("dialog-graph-title"));
    }
    {
        TdlgFormat d(form);
        showDialog(d, QStringLiteral("dialog-save-attributes"));
    }
    {
        TDlgExport d(plots, graphs, project, &mw);
        showDialog(d, QStringLiteral("dialog-export"));
    }
    // A graph title and a printed page of the zoomed graph.
    plot.UserCaption = QStringLiteral("Pile load test, 2024");
    plot.UserCaptionOnTop = true;
    form->FormResize(false);
    form->PlotPrintClick();
    std::printf("%s\n", qPrintable(printer.path));
    return finish(0);
}
