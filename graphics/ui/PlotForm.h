// The plot window: one results graph drawn by the plot drawing routine in an MDI child of
// the main window, with its legend list, coordinate readout, rubber-band zoom, the "&Plot"
// menu (merged into the main menu bar while the window is active), the plot dialogs,
// printing, page setup and saving the picture.
#pragma once

#include "entry/ui/UiServices.h"
#include "graphics/PaintPlot.h"

#include <QListWidget>
#include <QWidget>

#include <vector>

class QAction;
class QMenu;
class QRubberBand;
class QStyledItemDelegate;

namespace vx::graphics::ui {

// Zoom in to the rectangle between two data points: the window is at least a twentieth of the
// full range in each direction (widened about its centre and shifted back inside the range).
TFloatRect ZoomInRect(const TFloatPoint& p1, const TFloatPoint& p2, const TFloatRect& max);
// Zoom out about a data point: each axis shows twice its current range (at most the full
// range), centred on the point as far as the full range allows.
TFloatRect ZoomOutRect(const TFloatRect& current, const TFloatPoint& at, const TFloatRect& max);

// Number of the fixed items of the Plot menu before the per-line items.
constexpr int kFixedPlotMenuItems = 14;
// Lines beyond this are made inactive when a window is built (LimitActive).
constexpr int kMaxActiveLines = 20;

class TPlotForm;

// The owner-drawn legend list of a plot window.
class TLegendList : public QListWidget {
    Q_OBJECT
public:
    explicit TLegendList(TPlotForm* form);
    int ItemHeight = 16;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TPlotForm* form_;
};

class TPlotForm : public QWidget, public vx::ui::TChildForm {
    Q_OBJECT
public:
    explicit TPlotForm(TGraphPlot& plot, QWidget* parent = nullptr);
    ~TPlotForm() override;

    // False when the plot has no range that can be drawn (the window is not shown).
    bool Valid() const { return valid_; }

    // TChildForm
    QMenu* ChildMenu() override { return PlotMenu; }

    TGraphPlot& Data;
    TPlotPainter Painter;  // LogicBounds, MaxLogicBounds, tick grids and DrawWindow

    TLegendList* Legend = nullptr;
    QMenu* PlotMenu = nullptr;
    QAction* PlotLegend = nullptr;
    QAction* PlotSoilLayer = nullptr;
    QAction* ShowWallGeometry = nullptr;
    QMenu* PlotMarkers = nullptr;
    QMenu* FontSize = nullptr;
    QMenu* LineWidth = nullptr;
    QAction* PlotCaption = nullptr;
    QAction* mLineName = nullptr;
    QAction* ActiveGraphs = nullptr;
    QAction* PlotPrint = nullptr;
    QAction* PlotPage = nullptr;
    QAction* PlotSave = nullptr;
    std::vector<QAction*> MarkItems, SizeItems, WidthItems;  // tags in data()
    std::vector<QAction*> LineItems;                         // positions 14 on; line index in data()

    TPageMargins Margins;  // page setup, thousandths of an inch
    bool DragLegend = false;
    QPoint DragPoint;
    bool Zooming = false;
    QPoint ZoomOrigin;
    QPoint MovePoint;
    QRubberBand* Band = nullptr;

    // Layout for the current client size; placeLegend puts the legend in the bottom-right
    // corner of the graph area (layout "with no sender"); the legend is kept inside the window.
    void FormResize(bool placeLegend);
    void SetupLegend(int fontSize);
    void SizeLegend();  // widens the list to its widest entry; never narrows

    // Menu opening and commands.
    void PlotMenuClick();
    void PlotMarkersClick();
    void PlotLegendClick();
    void PlotSoilLayerClick();
    void ShowWallGeometryClick();
    void MarkClick(int tag);
    void SizeClick(int tag);
    void WidthClick(int tag);
    void PlotCaptionClick();
    void mLineNameClick();
    void ActiveGraphsClick();
    void PlotPrintClick();
    void PlotPageClick();
    void PlotSaveClick();
    void LineMenuClick(int lineIndex);
    void LegendDblClick();

    // Main-list index of the line of legend entry p (-1 when there is none).
    int LineOfEntry(int p) const;
    // The legend list's place for pictures and pages.
    TLegendPlace LegendPlace() const;
    // Pixel clamped into the graph area (edges included).
    QPoint ClampToGraph(QPoint p) const;
    bool InGraphArea(QPoint p) const;
    // Legend entry text as drawn: trimmed with " *" when the line is visible.
    QString LegendText(int p) const;

    // Mouse handling (also driven by the legend list and tests).
    void PaintBoxMouseDown(Qt::MouseButton button, QPoint pos);
    void PaintBoxMouseMove(QPoint pos);
    void FormMouseUp(QPoint pos);
    void LegendMouseDown(QPoint posInList);
    void LegendMouseMove(QPoint posInList);
    void LegendMouseUp();

    // Marks the picture for drawing and schedules a repaint.
    void Redraw();
    // Draws the picture into the window's image when it is out of date (paint calls it).
    void RenderBuffer();
    // The window's picture is up to date.
    bool PictureDrawn() const { return !dirty_ && !buffer_.isNull(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void BuildMenu();
    void FillLegendAndMenu();
    QAction* AddLineItem(int lineIndex, const QString& text);
    void SetLineItem(QAction* a, int lineIndex, const QString& text);
    void RebuildActive();
    void SetLegendHeight();
    void UpdateLegendVisibility();
    void Changed();  // AnyChange

    bool valid_ = false;
    bool legendPlacedByUser_ = false;
    bool shown_ = false;
    QImage buffer_;
    bool dirty_ = true;
};

}  // namespace vx::graphics::ui
