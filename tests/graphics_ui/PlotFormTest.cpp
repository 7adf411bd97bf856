// Plot window: building from the plot, the Plot menu and its rules, the legend list, zooming
// with synthetic mouse events, the display commands and AnyChange.
#include "entry/ui/UiServicesFake.h"
#include "graphics/GraphParams.h"
#include "graphics/ui/PlotDialogs.h"
#include "graphics/ui/PlotForm.h"
#include "graphics/ui/PlotWindows.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "tests/graphics_ui/PlotTestSupport.h"

using namespace vx::graphics::ui;
using vx::ui::FakeMessageService;
using vx::ui::FakePrinterService;
using vx::ui::ScopedServices;
using vx::ui::UiServices;

namespace {


// Builds the event at a widget-local position together with the matching global position. It is
// delivered synchronously, so the form's handler has run before the next check.
void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Installs the fake message and printer services for one test. The scope is declared after the
// fakes, so it is destroyed first and never points at freed fakes.
struct Fixture {
    FakeMessageService messages;
    FakePrinterService printers;
    std::unique_ptr<ScopedServices> scope;
    Fixture()
    {
        UiServices s;
        s.messages = &messages;
        s.printers = &printers;
        scope = std::make_unique<ScopedServices>(s);
    }
};

// Processing events after show lets layout run, so GraphArea and the legend position are set
// before a test reads them.
std::unique_ptr<TPlotForm> MakeForm(TGraphPlot& plot, QSize size = QSize(800, 600))
{
    auto f = std::make_unique<TPlotForm>(plot);
    f->resize(size);
    f->show();
    QApplication::processEvents();
    return f;
}

}  // namespace

// The menu holds the fixed entries, with separators at 9 and 13, followed by one item per line
// starting at index 14. A line item doubles any "&" in the name so it is not read as an access
// key. It stores the line index in data().
TEST(PlotForm, MenuItemsInOrderWithCaptionsAndPerLineItems)
{
    Fixture fx;
    TGraphPlot plot;
    plot.Caption = QStringLiteral("Load Distribution");
    Fill(plot, 3);
    plot.Lines(1).SetLineName(QStringLiteral("A & B"));
    auto f = MakeForm(plot);
    EXPECT_EQ(f->ChildMenu(), f->PlotMenu);
    EXPECT_EQ(f->PlotMenu->title(), "&Plot");
    const QList<QAction*> a = f->PlotMenu->actions();
    ASSERT_EQ(a.size(), kFixedPlotMenuItems + 3);
    const QStringList captions = {"Show &Legend", "Show &Soil Layer", "Show &Wall Geometry", "Show &Markers",
                                  "&Font Size", "&Line Width", "&Graph Title", "&Edit Legend", "&Active Curves",
                                  "", "&Print...", "P&age Setup", "&Save To Disk...", ""};
    for (int i = 0; i < kFixedPlotMenuItems; ++i)
        EXPECT_EQ(a[i]->text(), captions[i]) << i;
    EXPECT_TRUE(a[9]->isSeparator());
    EXPECT_TRUE(a[13]->isSeparator());
    EXPECT_EQ(a[14]->text(), "Curve #1");
    EXPECT_EQ(a[15]->text(), "A && B");  // shown as "A & B", not an access key
    EXPECT_EQ(a[15]->data().toInt(), 1);
    // In each submenu, the second action is a separator with empty text.
    QStringList marks;
    for (QAction* m : f->PlotMarkers->actions())
        marks << m->text();
    EXPECT_EQ(marks, QStringList({"&Never", "", "Every &Increment", "Every &2 Increments", "Every &3 Incrments",
                                  "Every &5 Increments", "Every &10 Incements"}));
    QStringList sizes;
    for (QAction* m : f->FontSize->actions())
        sizes << m->text();
    EXPECT_EQ(sizes, QStringList({"&Default", "", "1.5 * Default", "2 * Default", "2.5 * Default", "3 * Default",
                                  "4 * Default"}));
    QStringList widths;
    for (QAction* m : f->LineWidth->actions())
        widths << m->text();
    EXPECT_EQ(widths, QStringList({"&Default", "", "2 * Default", "4 * Default", "6 * Default", "10 * Default"}));
}

// Menu state is rebuilt in aboutToShow, so the test changes the plot and emits the signal again
// before each group of checks.
TEST(PlotForm, MenuRulesWhenOpened)
{
    Fixture fx;
    TGraphPlot plot;
    Fill(plot, 2);
    plot.Markers = 4;  // only reachable through the settings file
    auto f = MakeForm(plot);
    plot.Lines(1).SetVisible(false);
    emit f->PlotMenu->aboutToShow();
    EXPECT_TRUE(f->PlotLegend->isVisible());
    EXPECT_TRUE(f->PlotLegend->isChecked());
    EXPECT_FALSE(f->PlotSoilLayer->isVisible());  // no layer lines
    EXPECT_FALSE(f->ShowWallGeometry->isVisible());
    EXPECT_TRUE(f->FontSize->menuAction()->isVisible());
    EXPECT_TRUE(f->LineItems[0]->isChecked());
    EXPECT_FALSE(f->LineItems[1]->isChecked());
    EXPECT_TRUE(f->PlotPrint->isEnabled());
    // 4 is not the data value of any marker item, so none is checked. With 5, only the item whose
    // data is 5 is checked.
    emit f->PlotMarkers->aboutToShow();
    for (QAction* m : f->MarkItems)
        EXPECT_FALSE(m->isChecked()) << m->text().toStdString();
    plot.Markers = 5;
    emit f->PlotMarkers->aboutToShow();
    for (QAction* m : f->MarkItems)
        EXPECT_EQ(m->isChecked(), m->data().toInt() == 5);

    // One layer line with one point makes the Soil Layer item visible. ShowFontWidth false hides
    // both submenus, and having no printer disables Print and Page Setup.
    plot.SetLayerLineCount(2);
    plot.SetLayerCount(1);
    plot.ShowFontWidth = false;
    fx.printers.hasPrinter = false;
    emit f->PlotMenu->aboutToShow();
    EXPECT_TRUE(f->PlotSoilLayer->isVisible());
    EXPECT_FALSE(f->FontSize->menuAction()->isVisible());
    EXPECT_FALSE(f->LineWidth->menuAction()->isVisible());
    EXPECT_FALSE(f->PlotPrint->isEnabled());
    EXPECT_FALSE(f->PlotPage->isEnabled());

    // The wall item: shown only for a wall line, enabled only with the layer column; switching
    // the column on then also switches the wall on.
    plot.WallLineCount = 1;
    emit f->PlotMenu->aboutToShow();
    EXPECT_TRUE(f->ShowWallGeometry->isVisible());
    EXPECT_FALSE(f->ShowWallGeometry->isEnabled());
    f->PlotSoilLayer->trigger();
    EXPECT_TRUE(plot.ShowLayers);
    EXPECT_TRUE(plot.ShowWall);
    emit f->PlotMenu->aboutToShow();
    EXPECT_TRUE(f->ShowWallGeometry->isEnabled());
    EXPECT_TRUE(f->ShowWallGeometry->isChecked());

    // Hiding the legend keeps the item, so that it can be shown again.
    f->PlotLegend->trigger();
    EXPECT_FALSE(plot.ShowLegend);
    EXPECT_FALSE(f->Legend->isVisible());
    emit f->PlotMenu->aboutToShow();
    EXPECT_TRUE(f->PlotLegend->isVisible());
    EXPECT_FALSE(f->PlotLegend->isChecked());
    f->PlotLegend->trigger();
    EXPECT_TRUE(f->Legend->isVisible());
}

// With LimitActive, lines from index 20 on are made inactive when the form is built. The legend,
// LineItems and the menu then hold 20 of the 25 lines; without the limit all 25 stay active.
TEST(PlotForm, LimitActiveListsTwentyLines)
{
    Fixture fx;
    for (bool limit : {true, false}) {
        TGraphPlot plot;
        Fill(plot, 25);
        plot.LimitActive = limit;
        auto f = MakeForm(plot);
        const int n = limit ? 20 : 25;
        EXPECT_EQ(f->Legend->count(), n);
        EXPECT_EQ(static_cast<int>(f->LineItems.size()), n);
        EXPECT_EQ(f->PlotMenu->actions().size(), kFixedPlotMenuItems + n);
        EXPECT_EQ(plot.Lines(20).Active(), !limit);
        EXPECT_TRUE(plot.Lines(19).Active());
    }
}

// A legend entry is the trimmed name, with " *" added for a visible line. Rows are 16 px and the
// list adds 3 px, so three entries give 51. 96 / 4 is a quarter inch at 96 px per inch.
TEST(PlotForm, LegendEntriesColoursStarsAndDoubleClick)
{
    Fixture fx;
    TGraphPlot plot;
    Fill(plot, 3);
    plot.Lines(0).SetLineName(QStringLiteral("  first  "));
    plot.Lines(1).SetVisible(false);
    auto f = MakeForm(plot);
    EXPECT_EQ(f->LegendText(0), "first *");
    EXPECT_EQ(f->LegendText(1), "Curve #2");
    EXPECT_EQ(f->Legend->height(), 3 * 16 + 3);
    // Each entry is as wide as its text with " *" plus a quarter inch, at least.
    const QFontMetrics fm(f->Legend->font());
    EXPECT_GE(f->Legend->width(), fm.horizontalAdvance(QStringLiteral("Curve #3 *")) + 96 / 4);

    // The drawn legend: entry 2 (red, palette 2) and a white background.
    QImage img = f->Legend->grab().toImage().convertToFormat(QImage::Format_RGB32);
    bool red = false, blue = false;
    for (int y = 2 * 16; y < 3 * 16 && y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            red = red || img.pixel(x, y + 1) == qRgb(255, 0, 0);
    for (int y = 16; y < 2 * 16; ++y)
        for (int x = 0; x < img.width(); ++x)
            blue = blue || img.pixel(x, y + 1) == qRgb(0, 0, 255);
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);

    // LegendDblClick toggles the visibility of the current row's line, refreshes its text and
    // marks the plot changed.
    f->Legend->setCurrentRow(1);
    f->LegendDblClick();
    EXPECT_TRUE(plot.Lines(1).Visible());
    EXPECT_EQ(f->LegendText(1), "Curve #2 *");
    EXPECT_TRUE(plot.AnyChange);  // the visible flags are kept in the settings file

    // Through a real double-click on the list's second entry.
    const QRect r = f->Legend->visualItemRect(f->Legend->item(1));
    // A second, real double-click on the same entry toggles the line back to hidden.
    QTest::mouseDClick(f->Legend->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_FALSE(plot.Lines(1).Visible());
}

// A new legend sits in the bottom-right corner of GraphArea. While dragging, its position is
// clamped to the window: far up-left stops at (0, 0), and far down-right stops at 600 or 400 minus
// the legend's size.
TEST(PlotForm, LegendDragStaysInsideTheWindow)
{
    Fixture fx;
    TGraphPlot plot;
    Fill(plot, 2);
    auto f = MakeForm(plot, QSize(600, 400));
    const TRect& g = f->Painter.DrawWindow.GraphArea;
    EXPECT_EQ(f->Legend->x() + f->Legend->width(), g.Right);
    EXPECT_EQ(f->Legend->y() + f->Legend->height(), g.Bottom);

    f->LegendMouseDown(QPoint(5, 5));
    f->LegendMouseMove(QPoint(5 - 2000, 5 - 2000));
    EXPECT_EQ(f->Legend->pos(), QPoint(0, 0));
    f->LegendMouseMove(QPoint(5 + 5000, 5 + 5000));
    EXPECT_EQ(f->Legend->x(), 600 - f->Legend->width());
    EXPECT_EQ(f->Legend->y(), 400 - f->Legend->height());
    // Mouse points are legend-local, so each move shifts the legend by its offset from the press
    // point (5, 5). Here -100 moves it 100 px left of the clamped spot.
    f->LegendMouseMove(QPoint(5 - 100, 5 - 50));
    EXPECT_EQ(f->Legend->x(), 600 - f->Legend->width() - 100);
    f->LegendMouseUp();
    EXPECT_FALSE(f->DragLegend);
    // A dragged legend keeps its place when the window grows, and is pushed inside when it shrinks.
    const QPoint kept = f->Legend->pos();
    f->resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(f->Legend->pos(), kept);
    f->resize(200, 150);
    QApplication::processEvents();
    // In a window narrower than the legend, the right edge can only be kept within the legend's
    // own width.
    EXPECT_LE(f->Legend->x() + f->Legend->width(), std::max(200, f->Legend->width()));
    EXPECT_GE(f->Legend->x(), 0);
    EXPECT_GE(f->Legend->y(), 0);
}

// ZoomInRect gives each axis at least 5% of the full range, centred on the selection and then
// shifted inside the range. For x, the span 495..505 about 500 becomes 500 ± 25 = 475..525. For y,
// 98..99 grows to span 5 about 98.5 and is shifted to end at 100.
TEST(PlotForm, ZoomRulesAsPureFunctions)
{
    const TFloatRect max{0, 0, 1000, 100};
    // A 10-unit selection of a 1000-unit range gives 50 units about its centre.
    TFloatRect r = ZoomInRect({495, 10}, {505, 60}, max);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.Left), 475);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.Right), 525);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.Top), 10);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.Bottom), 60);
    // Near an edge it is shifted inside the full range.
    r = ZoomInRect({2, 98}, {8, 99}, max);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.Left), 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.Right), 50);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.Top), 95);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.Bottom), 100);
    // Zoom out doubles the range about the point, within the full range.
    TFloatRect z = ZoomOutRect({400, 40, 500, 50}, {450, 45}, max);
    EXPECT_DOUBLE_EQ(static_cast<double>(z.Left), 350);
    EXPECT_DOUBLE_EQ(static_cast<double>(z.Right), 550);
    EXPECT_DOUBLE_EQ(static_cast<double>(z.Top), 35);
    EXPECT_DOUBLE_EQ(static_cast<double>(z.Bottom), 55);
    // A view wider than half the full range, clicked near the left edge, shows the full range.
    z = ZoomOutRect({0, 0, 600, 100}, {10, 10}, max);
    EXPECT_DOUBLE_EQ(static_cast<double>(z.Left), 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(z.Right), 1000);
}

TEST(PlotForm, ZoomInAndOutWithTheMouse)
{
    Fixture fx;
    TGraphPlot plot;
    plot.Caption = QStringLiteral("Axial");
    Fill(plot, 2);
    auto f = MakeForm(plot);
    const TFloatRect full = f->Painter.MaxLogicBounds;
    const TRect g = f->Painter.DrawWindow.GraphArea;
    // a and b lie a quarter and a half of the way into the graph area, so the selection lies
    // inside it.
    const QPoint a(g.Left + g.Width() / 4, g.Top + g.Height() / 4);
    const QPoint b(g.Left + g.Width() / 2, g.Top + g.Height() / 2);

    // Press outside the graph area: nothing.
    SendMouse(f.get(), QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(f->Zooming);

    SendMouse(f.get(), QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(f->Zooming);
    SendMouse(f.get(), QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(f->Band->isVisible());
    EXPECT_EQ(f->Band->geometry(), QRect(a, b).normalized());
    // While dragging, the title shows the caption followed by the logical position under the
    // cursor.
    EXPECT_TRUE(f->windowTitle().startsWith("Axial X: "));
    SendMouse(f.get(), QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(f->Zooming);
    EXPECT_FALSE(f->Band->isVisible());
    // The new bounds should be the logical points of press and release under the same mapping the
    // form uses. Top takes the smaller y because XOnTop can flip the vertical direction.
    const TFloatRect z = f->Painter.LogicBounds;
    const TFloatPoint pa = ::ToLogical(a, g, full, plot.XOnTop);
    const TFloatPoint pb = ::ToLogical(b, g, full, plot.XOnTop);
    EXPECT_NEAR(static_cast<double>(z.Left), static_cast<double>(pa.x), 1e-9);
    EXPECT_NEAR(static_cast<double>(z.Right), static_cast<double>(pb.x), 1e-9);
    EXPECT_NEAR(static_cast<double>(z.Top), static_cast<double>(std::min(pa.y, pb.y)), 1e-9);

    // A release on the press row does not zoom.
    SendMouse(f.get(), QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    // A selection with zero height leaves the bounds unchanged.
    SendMouse(f.get(), QEvent::MouseButtonRelease, QPoint(b.x(), a.y()), Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(static_cast<double>(f->Painter.LogicBounds.Left), static_cast<double>(z.Left));

    // Right clicks zoom out until the full range shows again.
    for (int i = 0; i < 6; ++i)
        SendMouse(f.get(), QEvent::MouseButtonPress, b, Qt::RightButton, Qt::RightButton);
    EXPECT_DOUBLE_EQ(static_cast<double>(f->Painter.LogicBounds.Left), static_cast<double>(full.Left));
    EXPECT_DOUBLE_EQ(static_cast<double>(f->Painter.LogicBounds.Right), static_cast<double>(full.Right));
    EXPECT_DOUBLE_EQ(static_cast<double>(f->Painter.LogicBounds.Bottom), static_cast<double>(full.Bottom));
    // The zoom changes only the window, so the settings file has nothing to save.
    EXPECT_FALSE(plot.AnyChange);  // zoom is the window's own
}

// Data with no spread, all (0, 0) or all NaN, must still give a valid form that renders. A
// one-pixel selection must still leave positive spans. The 30x20 window checks that tiny layouts
// do not break either.
TEST(PlotForm, FlatOrMissingDataAndTinyWindowsDoNotBreak)
{
    Fixture fx;
    TGraphPlot flat;
    flat.SetLineCount(1);
    flat.SetCount(5);  // all points (0, 0)
    auto f = MakeForm(flat, QSize(30, 20));
    ASSERT_TRUE(f->Valid());
    f->RenderBuffer();
    SendMouse(f.get(), QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    SendMouse(f.get(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    SendMouse(f.get(), QEvent::MouseButtonRelease, QPoint(15, 15), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(f->Zooming);

    TGraphPlot nan;
    nan.SetLineCount(2);
    nan.SetCount(3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            nan.Data(i, j) = {std::numeric_limits<long double>::quiet_NaN(), std::numeric_limits<long double>::quiet_NaN()};
    auto g = MakeForm(nan);
    ASSERT_TRUE(g->Valid());
    g->RenderBuffer();
    const TRect ga = g->Painter.DrawWindow.GraphArea;
    SendMouse(g.get(), QEvent::MouseButtonPress, QPoint(ga.Left + 5, ga.Top + 5), Qt::LeftButton, Qt::LeftButton);
    SendMouse(g.get(), QEvent::MouseButtonRelease, QPoint(ga.Left + 6, ga.Top + 6), Qt::LeftButton, Qt::NoButton);
    const TFloatRect z = g->Painter.LogicBounds;
    EXPECT_GT(z.Right - z.Left, 0);
    EXPECT_GT(z.Bottom - z.Top, 0);
    g->RenderBuffer();
}

TEST(PlotForm, FontSizeLineWidthMarkersAndLayersSetOptions)
{
    Fixture fx;
    TGraphPlot plot;
    Fill(plot, 2);
    plot.SetLayerLineCount(1);
    plot.SetLayerCount(1);
    plot.LayerData(0, 0) = {1, 30};
    auto f = MakeForm(plot);
    EXPECT_EQ(plot.LegendFont, 11);
    // The legend is dragged away first, so the corner check below shows that the font change moved
    // it back.
    f->LegendMouseDown(QPoint(2, 2));
    f->LegendMouseMove(QPoint(-100, -100));
    f->LegendMouseUp();
    // SizeFont 10 doubles to 20 and LegendFont 11 gives a 22-point legend. Rows become 33 px, so
    // two entries plus 3 px give 69.
    f->SizeItems[2]->trigger();  // 2 * Default
    EXPECT_EQ(plot.SizeFont, 20);
    EXPECT_EQ(f->Legend->font().pointSize(), 22);
    EXPECT_EQ(f->Legend->ItemHeight, 33);
    EXPECT_EQ(f->Legend->height(), 2 * 33 + 3);
    const TRect& g = f->Painter.DrawWindow.GraphArea;
    EXPECT_EQ(f->Legend->x() + f->Legend->width(), g.Right);  // back in the corner
    EXPECT_EQ(f->Legend->y() + f->Legend->height(), g.Bottom);
    EXPECT_TRUE(plot.AnyChange);

    plot.AnyChange = false;
    // Item 3 is "6 * Default", so WidthLine becomes 6. MarkItems[0] is "Never", which sets Markers
    // to 0.
    f->WidthItems[3]->trigger();
    EXPECT_EQ(plot.WidthLine, 6);
    EXPECT_TRUE(plot.AnyChange);
    f->MarkItems[0]->trigger();
    EXPECT_EQ(plot.Markers, 0);
    const int right = f->Painter.DrawWindow.GraphArea.Right;
    emit f->PlotMenu->aboutToShow();
    // Showing the layer column narrows the graph area by 96 px. The wall stays off because no wall
    // line exists.
    f->PlotSoilLayer->trigger();
    EXPECT_TRUE(plot.ShowLayers);
    EXPECT_FALSE(plot.ShowWall);  // the wall item is hidden
    EXPECT_EQ(f->Painter.DrawWindow.GraphArea.Right, right - 96);
}

TEST(PlotForm, ActiveCurvesAndEditLegendKeepLegendAndMenuInStep)
{
    Fixture fx;
    TGraphPlot plot;
    Fill(plot, 4);
    auto f = MakeForm(plot);
    {
        ScopedDialogRunner run([](QDialog& d) {
            auto* dlg = qobject_cast<TfrmActiveLines*>(&d);
            EXPECT_NE(dlg, nullptr);
            // Rows read " yes :    " plus the name; a double-click on row 1 marks that line
            // inactive.
            EXPECT_EQ(dlg->lbLines->item(0)->text(), " yes :    Curve #1");
            dlg->lbLines->setCurrentRow(1);
            dlg->lbLinesDblClick();
            dlg->btnOK->click();
            return d.result();
        });
        f->ActiveGraphs->trigger();
    }
    EXPECT_FALSE(plot.Lines(1).Active());
    ASSERT_EQ(f->Legend->count(), 3);
    ASSERT_EQ(f->LineItems.size(), 3u);
    EXPECT_EQ(f->PlotMenu->actions().size(), kFixedPlotMenuItems + 3);
    EXPECT_EQ(f->Legend->item(1)->text(), "Curve #3");
    EXPECT_EQ(f->LineOfEntry(1), 2);
    f->Legend->setCurrentRow(1);
    f->LegendDblClick();
    EXPECT_FALSE(plot.Lines(2).Visible());
    EXPECT_TRUE(plot.Lines(1).Visible());

    // Edit Legend renames line 3; its legend entry and menu item follow.
    plot.AnyChange = false;
    {
        ScopedDialogRunner run([](QDialog& d) {
            auto* dlg = qobject_cast<TfrmLineNames*>(&d);
            dlg->SelectLine(2);
            dlg->edLine->setText(QStringLiteral("Third"));
            dlg->btnOK->click();
            return d.result();
        });
        f->mLineName->trigger();
    }
    EXPECT_EQ(plot.Lines(2).LineName(), "Third");
    EXPECT_EQ(f->Legend->item(1)->text(), "Third");
    EXPECT_EQ(f->LineItems[1]->text(), "Third");
    EXPECT_TRUE(plot.AnyChange);

    // Cancel leaves every name and AnyChange as they were.
    plot.AnyChange = false;
    {
        ScopedDialogRunner run([](QDialog& d) {
            auto* dlg = qobject_cast<TfrmLineNames*>(&d);
            dlg->SelectLine(0);
            dlg->edLine->setText(QStringLiteral("Changed"));
            dlg->SelectLine(1);
            dlg->btnCancel->click();
            return d.result();
        });
        f->mLineName->trigger();
    }
    EXPECT_EQ(plot.Lines(0).LineName(), "Curve #1");
    EXPECT_FALSE(plot.AnyChange);

    // Activating everything again lists all four.
    {
        // ActivateButton makes every line active, so all four return and entries match lines
        // again.
        ScopedDialogRunner run([](QDialog& d) {
            auto* dlg = qobject_cast<TfrmActiveLines*>(&d);
            dlg->ActivateButton->click();
            dlg->btnOK->click();
            return d.result();
        });
        f->ActiveGraphs->trigger();
    }
    EXPECT_EQ(f->Legend->count(), 4);
    EXPECT_EQ(f->LineOfEntry(3), 3);
}

// The caption dialog's values are applied even when it is closed with reject. A caption of spaces
// still counts as set and moves the graph area down by 14 / 8 + 14 = 1 + 14 = 15 px.
TEST(PlotForm, GraphTitleAppliesHoweverClosed)
{
    Fixture fx;
    TGraphPlot plot;
    Fill(plot, 1);
    auto f = MakeForm(plot);
    const int top = f->Painter.DrawWindow.GraphArea.Top;
    {
        ScopedDialogRunner run([](QDialog& d) {
            auto* dlg = qobject_cast<TfrmGraphCaption*>(&d);
            EXPECT_TRUE(dlg->rbBottom->isChecked());
            dlg->edtCaption->setText(QStringLiteral("  "));
            dlg->rbTop->setChecked(true);
            d.reject();  // the close box
            return d.result();
        });
        f->PlotCaption->trigger();
    }
    EXPECT_EQ(plot.UserCaption, "  ");
    EXPECT_TRUE(plot.UserCaptionOnTop);
    EXPECT_TRUE(plot.AnyChange);
    EXPECT_EQ(f->Painter.DrawWindow.GraphArea.Top, top + 14 / 8 + 14);
}

TEST(PlotForm, WindowChangesReachTheSettingsFile)
{
    Fixture fx;
    QTemporaryDir dir;
    const QString project = dir.filePath("p.vx4d");
    {
        QFile pd(PlotDataFileName(project));
        ASSERT_TRUE(pd.open(QIODevice::WriteOnly));
    }
    TResultPlots plots;
    Fill(plots.pltAxial, 3);
    {
        auto f = MakeForm(plots.pltAxial);
        f->SizeItems[1]->trigger();
        f->LineMenuClick(2);
        ScopedDialogRunner run([](QDialog& d) {
            auto* dlg = qobject_cast<TfrmLineNames*>(&d);
            dlg->edLine->setText(QStringLiteral("Pile head"));
            dlg->btnOK->click();
            return d.result();
        });
        f->mLineName->trigger();
    }
    ASSERT_TRUE(SaveGraphParams(plots, project, 0, true).Done);
    TResultPlots again;
    Fill(again.pltAxial, 3);
    ASSERT_TRUE(ReadGraphParams(again, project, 0, true).Done);
    EXPECT_EQ(again.pltAxial.SizeFont, 15);
    EXPECT_EQ(again.pltAxial.Lines(0).LineName(), "Pile head");
    EXPECT_FALSE(again.pltAxial.Lines(2).Visible());
}

// InstallPlotWindows makes Show open each plot as one maximised MDI child titled with its caption.
// A later Show restores that child rather than opening another. Closing the child deletes it by
// deferred delete, so those events are flushed before FormExists is checked.
TEST(PlotWindows, ShowOpensOneMaximisedChildAndCloseClearsTheLink)
{
    Fixture fx;
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    UiServices s;
    s.mdiArea = &area;
    ScopedServices withArea(s);
    InstallPlotWindows();
    TResultPlots plots;
    Fill(plots.pltLoad, 2);
    EXPECT_TRUE(plots.pltLoad.Show());
    ASSERT_TRUE(plots.pltLoad.FormExists());
    ASSERT_EQ(area.subWindowList().size(), 1);
    QMdiSubWindow* sub = area.subWindowList().front();
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(sub->windowTitle(), "Load Distribution");
    TPlotForm* f = PlotFormOf(plots.pltLoad);
    ASSERT_NE(f, nullptr);
    sub->showMinimized();
    plots.pltLoad.Show();  // brings the same window back
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_FALSE(sub->isMinimized());
    sub->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(plots.pltLoad.FormExists());
    plots.pltLoad.Show();
    EXPECT_TRUE(plots.pltLoad.FormExists());
    plots.HideAll();
    EXPECT_FALSE(plots.pltLoad.FormExists());
    EXPECT_TRUE(area.subWindowList().isEmpty());
    // Clears the factory installed above, so later tests do not open windows in this test's area.
    TGraphPlot::SetWindowFactory({});
}
