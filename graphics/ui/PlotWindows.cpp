/*
 * Opens and finds the plot windows of graph plots. A plot records its window with SetForm: the MDI
 * subwindow that wraps the form when one could be added, otherwise the bare form, and PlotFormOf
 * unwraps either case. OpenPlotWindow reuses an existing window by restoring, raising and
 * activating it, and otherwise builds a form, drops it if it cannot be drawn and registers the new
 * one. InstallPlotWindows makes this the window factory of every TGraphPlot.
 */
#include "graphics/ui/PlotWindows.h"

#include "entry/ui/UiServices.h"
#include "graphics/ui/ExportDlg.h"
#include "graphics/ui/PlotDialogs.h"
#include "graphics/ui/PlotForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace vx::graphics::ui {

TPlotForm* PlotFormOf(const TGraphPlot& plot)
{
    QObject* f = plot.Form();
    if (!f)
        return nullptr;
    // When the stored object is a subwindow, the plot form is its widget.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f))
        return qobject_cast<TPlotForm*>(sub->widget());
    return qobject_cast<TPlotForm*>(f);
}

TPlotForm* OpenPlotWindow(TGraphPlot& plot)
{
    if (plot.FormExists()) {
        QObject* f = plot.Form();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(f)) {
            if (sub->isMinimized())
                sub->showNormal();
            else
                sub->show();
            if (QMdiArea* area = sub->mdiArea())
                area->setActiveSubWindow(sub);
            sub->raise();
        } else if (auto* w = qobject_cast<QWidget*>(f)) {
            if (w->isMinimized())
                w->showNormal();
            else
                w->show();
            w->raise();
            w->activateWindow();
        }
        return PlotFormOf(plot);
    }
    auto* form = new TPlotForm(plot);
    // An invalid form is deleted before SetForm, so the plot never points at it.
    if (!form->Valid()) {
        delete form;
        vx::ui::Messages().Show(vx::ui::MessageKind::Information,
                                QStringLiteral("The graph \"%1\" has no range that can be drawn.").arg(plot.Caption));
        return nullptr;
    }
    // Without a subwindow the parentless form is stored and shown as its own top-level window.
    if (QMdiSubWindow* sub = vx::ui::AddChildWindow(form)) {
        plot.SetForm(sub);
        sub->showMaximized();
    } else {
        plot.SetForm(form);
        form->showMaximized();
    }
    return form;
}

void InstallPlotWindows()
{
    TGraphPlot::SetWindowFactory([](TGraphPlot& plot) { vx::ui::guard([&] { OpenPlotWindow(plot); }); });
}

void ShowExportWindow(TResultPlots& plots, const QStringList& enabledPlots, const QString& projectPath,
                      QWidget* parent)
{
    TDlgExport dlg(plots, enabledPlots, projectPath, parent);
    RunDialog(dlg);
}

}  // namespace vx::graphics::ui
