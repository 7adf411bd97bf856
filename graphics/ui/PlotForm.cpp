/*
 * The plot window. It draws a graph into a cached image and lets the user zoom with the mouse: a
 * left drag zooms in and a right click zooms out. It shows a draggable legend and sets display
 * options from a Plot menu. Data holds the graph and its settings, Painter lays out and paints
 * them, and every option handler ends in Changed so that AnyChange records the edit. Legend rows
 * and the curve items at the tail of the menu are kept one-to-one by index, and each item's data
 * holds its line index. Screen drawing goes Redraw → paintEvent → RenderBuffer →
 * Painter.PaintPlot, while printing and saving reuse Painter with other targets.
 */
#include "graphics/ui/PlotForm.h"

#include "entry/Misc.h"
#include "graphics/PlotRender.h"
#include "graphics/ui/PlotDialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QMenu>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QRubberBand>
#include <QSaveFile>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vx::graphics::ui {

// ---- zoom rules -------------------------------------------------------------------------------

namespace {

// One axis of a zoom-in window: at least a twentieth of the full range, inside the full range.
void LimitZoomAxis(long double& lo, long double& hi, long double maxLo, long double maxHi)
{
    // W is the full width of this axis. A window narrower than W/20 is widened around its centre
    // to exactly W/20 (c ± W/40). Example: full 0..100 and selection 10..12 gives c = 11 and a
    // window of 8.5..13.5.
    const long double W = maxHi - maxLo;
    if (W > 20 * (hi - lo)) {
        const long double c = (lo + hi) / 2;
        lo = c - W / 40;
        hi = c + W / 40;
    }
    // The window is shifted, never shrunk, back inside the full range. Example: full 0..100 and
    // selection 0..1 widens to -2..3, and the shift turns it into 0..5.
    if (lo < maxLo) {
        hi += maxLo - lo;
        lo = maxLo;
    }
    if (hi > maxHi) {
        lo -= hi - maxHi;
        hi = maxHi;
    }
}

void ZoomOutAxis(long double& lo, long double& hi, long double at, long double maxLo, long double maxHi)
{
    const long double half = std::min(hi - lo, (maxHi - maxLo) / 2);
    const long double c = std::clamp(at, maxLo + half, std::max(maxLo + half, maxHi - half));
    lo = c - half;
    hi = c + half;
}

// QAction text treats a single '&' as an access-key marker, so ampersands in curve names are
// doubled to show literally.
QString MenuText(QString s)
{
    return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The legend's starting font, given in pixels. SetupLegend later rescales it in points from the
// point size this becomes on the screen.
constexpr int kLegendFontPixels = 15;

}  // namespace

// The corners are ordered so that the rectangle is the same whichever way the band was dragged.
// Each axis is then widened and shifted independently.
TFloatRect ZoomInRect(const TFloatPoint& p1, const TFloatPoint& p2, const TFloatRect& max)
{
    TFloatRect r;
    r.Left = std::min(p1.x, p2.x);
    r.Right = std::max(p1.x, p2.x);
    r.Top = std::min(p1.y, p2.y);
    r.Bottom = std::max(p1.y, p2.y);
    LimitZoomAxis(r.Left, r.Right, max.Left, max.Right);
    LimitZoomAxis(r.Top, r.Bottom, max.Top, max.Bottom);
    return r;
}

// Each axis doubles its width around the clicked logical point, limited to the full bounds.
TFloatRect ZoomOutRect(const TFloatRect& current, const TFloatPoint& at, const TFloatRect& max)
{
    TFloatRect r = current;
    ZoomOutAxis(r.Left, r.Right, at.x, max.Left, max.Right);
    ZoomOutAxis(r.Top, r.Bottom, at.y, max.Top, max.Bottom);
    return r;
}

// ---- legend list ------------------------------------------------------------------------------

namespace {

// Paints each legend row in its curve's palette colour, using LegendText so that visible curves
// carry the " *" mark.
class TLegendDelegate : public QStyledItemDelegate {
public:
    TLegendDelegate(TPlotForm* form, TLegendList* list) : QStyledItemDelegate(list), form_(form), list_(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, Qt::white);
        const int line = form_->LineOfEntry(row);
        // Falls back to cycling the palette by row when the row has no valid line or the line's
        // colour index is negative.
        int ci = row % kPaletteSize;
        if (line >= 0 && line < form_->Data.LineCount() && form_->Data.Lines(line).IColor() >= 0)
            ci = form_->Data.Lines(line).IColor();
        p->setPen(PaletteColor(ci));
        p->setFont(list_->font());
        p->setClipRect(r);
        // The text is inset 4 px and clipped to its own row so that long names do not spill into
        // neighbouring rows.
        p->drawText(QRect(r.left() + 4, r.top(), r.width() - 4, r.height()), Qt::AlignLeft | Qt::AlignTop,
                    form_->LegendText(row));
        p->restore();
    }

    // Every row has the list's width and ItemHeight. SetLegendHeight relies on this when it sizes
    // the list as count × ItemHeight.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(list_->width(), list_->ItemHeight);
    }

private:
    TPlotForm* form_;
    TLegendList* list_;
};

}  // namespace

// The list is sized to show every row (SetLegendHeight, SizeLegend), so it needs no scroll bars.
// The geometry set here is a placeholder: FormResize moves it and UpdateLegendVisibility decides
// whether it is shown.
TLegendList::TLegendList(TPlotForm* form) : QListWidget(form), form_(form)
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(kLegendFontPixels);
    setFont(f);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::NoFocus);
    setItemDelegate(new TLegendDelegate(form, this));
    setCursor(Qt::ArrowCursor);
    setGeometry(12, 82, 21, 81);
    hide();
}

// The base handler runs first so that the current row is set before LegendDblClick reads it.
void TLegendList::mouseDoubleClickEvent(QMouseEvent* e)
{
    QListWidget::mouseDoubleClickEvent(e);
    vx::ui::guard([&] { form_->LegendDblClick(); });
}

// The press point is mapped from viewport to list coordinates so that the drag offset includes the
// frame.
void TLegendList::mousePressEvent(QMouseEvent* e)
{
    QListWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        form_->LegendMouseDown(viewport()->mapTo(this, e->position().toPoint()));
}

// While dragging, the base handler is skipped so that moves do not change the selection.
void TLegendList::mouseMoveEvent(QMouseEvent* e)
{
    if (form_->DragLegend) {
        form_->LegendMouseMove(viewport()->mapTo(this, e->position().toPoint()));
        return;
    }
    QListWidget::mouseMoveEvent(e);
}

// Any release ends a legend drag, whichever button is released.
void TLegendList::mouseReleaseEvent(QMouseEvent* e)
{
    QListWidget::mouseReleaseEvent(e);
    form_->LegendMouseUp();
}

// ---- the window -------------------------------------------------------------------------------

TPlotForm::TPlotForm(TGraphPlot& plot, QWidget* parent) : QWidget(parent), Data(plot), Painter(&plot)
{
    // The paint handler covers every exposed pixel from the buffer, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(kScreenFontPixels);
    setFont(f);
    setWindowTitle(Data.Caption);
    // Tracking lets PaintBoxMouseMove show the pointer's coordinates in the title with no button
    // held.
    setMouseTracking(true);
    resize(410, 370);
    setMinimumSize(40, 30);

    Legend = new TLegendList(this);
    Band = new QRubberBand(QRubberBand::Rectangle, this);
    BuildMenu();

    // When InitBounds fails, valid_ stays false: the window paints white, ignores the mouse and
    // resizes, and has no legend rows or curve items.
    valid_ = Painter.InitBounds();
    if (!valid_)
        return;

    // Lines beyond the twentieth start inactive, so that the legend and menu stay usable.
    if (Data.LimitActive && Data.LineCount() > kMaxActiveLines)
        for (int i = kMaxActiveLines; i < Data.LineCount(); ++i)
            Data.Lines(i).SetActive(false);

    // The legend must be filled before SetupLegend and SetLegendHeight, which size it by its row
    // count.
    FillLegendAndMenu();
    // The base point size of the legend font on this screen. SetupLegend scales from it:
    // LegendFont 11 with SizeFont 15 gives 15*11/10 = 16 points.
    Data.LegendFont = QFontInfo(Legend->font()).pointSize();
    // 10 is the Default tag of the Font Size menu, which needs no rescaling.
    if (Data.SizeFont != 10)
        SetupLegend(Data.SizeFont);
    SetLegendHeight();
    SizeLegend();
    UpdateLegendVisibility();

    // The two printer actions are checked again each time the Plot menu opens.
    const bool printer = vx::ui::Printers().HasPrinter();
    PlotPage->setEnabled(printer);
    PlotPrint->setEnabled(printer);
    // Margins are kept in thousandths of an inch; PlotPageClick converts them to and from inches.
    Margins = TPageMargins{};
    // true puts the legend in the bottom-right corner of the new layout.
    FormResize(true);
}

TPlotForm::~TPlotForm() = default;

void TPlotForm::BuildMenu()
{
    PlotMenu = new QMenu(QStringLiteral("&Plot"), this);
    // Each plain menu action calls its handler through vx::ui::guard.
    auto guarded = [this](QAction* a, void (TPlotForm::*fn)()) {
        connect(a, &QAction::triggered, this, [this, fn] { vx::ui::guard([&] { (this->*fn)(); }); });
    };
    PlotLegend = PlotMenu->addAction(QStringLiteral("Show &Legend"));
    PlotLegend->setCheckable(true);
    guarded(PlotLegend, &TPlotForm::PlotLegendClick);
    PlotSoilLayer = PlotMenu->addAction(QStringLiteral("Show &Soil Layer"));
    PlotSoilLayer->setCheckable(true);
    guarded(PlotSoilLayer, &TPlotForm::PlotSoilLayerClick);
    ShowWallGeometry = PlotMenu->addAction(QStringLiteral("Show &Wall Geometry"));
    ShowWallGeometry->setCheckable(true);
    guarded(ShowWallGeometry, &TPlotForm::ShowWallGeometryClick);

    // Adds a submenu whose items carry their tag as data and pass it to fn. A radio submenu gets
    // an ExclusiveOptional group, so at most one item is checked and the checked one may be
    // cleared.
    auto submenu = [this](QMenu*& menu, const QString& title, std::vector<QAction*>& items,
                          const std::vector<std::pair<QString, int>>& entries, void (TPlotForm::*fn)(int),
                          bool radio) {
        menu = PlotMenu->addMenu(title);
        QActionGroup* group = nullptr;
        if (radio) {
            group = new QActionGroup(menu);
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        }
        bool first = true;
        for (const auto& [caption, tag] : entries) {
            QAction* a = menu->addAction(caption);
            a->setData(tag);
            if (group) {
                a->setCheckable(true);
                group->addAction(a);
            }
            // The init-capture gives each handler its own copy of the tag.
            connect(a, &QAction::triggered, this, [this, fn, tag = tag] { vx::ui::guard([&] { (this->*fn)(tag); }); });
            items.push_back(a);
            // A separator follows only the first entry (Never or Default).
            if (first)
                menu->addSeparator();
            first = false;
        }
    };
    // The tags are the marker step in increments, with 0 meaning no markers. MarkClick stores the
    // tag directly in Data.Markers.
    submenu(PlotMarkers, QStringLiteral("Show &Markers"), MarkItems,
            {{QStringLiteral("&Never"), 0},
             {QStringLiteral("Every &Increment"), 1},
             {QStringLiteral("Every &2 Increments"), 2},
             {QStringLiteral("Every &3 Incrments"), 3},
             {QStringLiteral("Every &5 Increments"), 5},
             {QStringLiteral("Every &10 Incements"), 10}},
            &TPlotForm::MarkClick, true);
    // The check marks are set again from Data.Markers each time the submenu opens.
    connect(PlotMarkers, &QMenu::aboutToShow, this, [this] { vx::ui::guard([&] { PlotMarkersClick(); }); });
    // The tags are tenths of the default size (15 = 1.5 ×). This submenu is not a radio group, so
    // no item shows a check.
    submenu(FontSize, QStringLiteral("&Font Size"), SizeItems,
            {{QStringLiteral("&Default"), 10},
             {QStringLiteral("1.5 * Default"), 15},
             {QStringLiteral("2 * Default"), 20},
             {QStringLiteral("2.5 * Default"), 25},
             {QStringLiteral("3 * Default"), 30},
             {QStringLiteral("4 * Default"), 40}},
            &TPlotForm::SizeClick, false);
    // The tags are line-width multipliers, stored by WidthClick in Data.WidthLine.
    submenu(LineWidth, QStringLiteral("&Line Width"), WidthItems,
            {{QStringLiteral("&Default"), 1},
             {QStringLiteral("2 * Default"), 2},
             {QStringLiteral("4 * Default"), 4},
             {QStringLiteral("6 * Default"), 6},
             {QStringLiteral("10 * Default"), 10}},
            &TPlotForm::WidthClick, false);
    PlotCaption = PlotMenu->addAction(QStringLiteral("&Graph Title"));
    guarded(PlotCaption, &TPlotForm::PlotCaptionClick);
    mLineName = PlotMenu->addAction(QStringLiteral("&Edit Legend"));
    guarded(mLineName, &TPlotForm::mLineNameClick);
    ActiveGraphs = PlotMenu->addAction(QStringLiteral("&Active Curves"));
    guarded(ActiveGraphs, &TPlotForm::ActiveGraphsClick);
    PlotMenu->addSeparator();
    PlotPrint = PlotMenu->addAction(QStringLiteral("&Print..."));
    guarded(PlotPrint, &TPlotForm::PlotPrintClick);
    PlotPage = PlotMenu->addAction(QStringLiteral("P&age Setup"));
    PlotPage->setVisible(true);
    guarded(PlotPage, &TPlotForm::PlotPageClick);
    PlotSave = PlotMenu->addAction(QStringLiteral("&Save To Disk..."));
    guarded(PlotSave, &TPlotForm::PlotSaveClick);
    PlotMenu->addSeparator();
    // All items are refreshed from Data each time the menu opens, so they also reflect changes
    // made elsewhere.
    connect(PlotMenu, &QMenu::aboutToShow, this, [this] { vx::ui::guard([&] { PlotMenuClick(); }); });

    // Ctrl+Z opens the Plot menu.
    auto* sc = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // The menu pops up at the window's top-left corner.
    connect(sc, &QShortcut::activated, this, [this] { PlotMenu->popup(mapToGlobal(QPoint(0, 0))); });
}

// Curve items are appended after the last separator, so they form the tail of the menu in legend
// order. The handler reads the line index from the data when triggered, so SetLineItem can later
// retarget the item.
QAction* TPlotForm::AddLineItem(int lineIndex, const QString& text)
{
    QAction* a = PlotMenu->addAction(QString());
    a->setCheckable(true);
    SetLineItem(a, lineIndex, text);
    connect(a, &QAction::triggered, this, [this, a] { vx::ui::guard([&] { LineMenuClick(a->data().toInt()); }); });
    LineItems.push_back(a);
    return a;
}

// An item whose index is outside the lines is left unchecked.
void TPlotForm::SetLineItem(QAction* a, int lineIndex, const QString& text)
{
    a->setText(MenuText(text));
    a->setData(lineIndex);
    a->setChecked(lineIndex >= 0 && lineIndex < Data.LineCount() && Data.Lines(lineIndex).Visible());
}

// Each legend entry adds one list row and one menu item at the same index, which LineOfEntry
// relies on.
void TPlotForm::FillLegendAndMenu()
{
    for (const auto& e : Painter.LegendEntries()) {
        Legend->addItem(e.Text);
        AddLineItem(e.Line, e.Text);
    }
}

// The menu items' data maps a legend row to its line index; rows outside the list give -1.
int TPlotForm::LineOfEntry(int p) const
{
    if (p < 0 || p >= static_cast<int>(LineItems.size()))
        return -1;
    return LineItems[static_cast<size_t>(p)]->data().toInt();
}

// A visible curve's text is trimmed and marked with " *": "Line A " becomes "Line A *". Other rows
// show their text unchanged.
QString TPlotForm::LegendText(int p) const
{
    if (p < 0 || p >= Legend->count())
        return QString();
    const QString text = Legend->item(p)->text();
    const int line = LineOfEntry(p);
    if (line >= 0 && line < Data.LineCount() && Data.Lines(line).Visible())
        return text.trimmed() + QStringLiteral(" *");
    return text;
}

void TPlotForm::SetLegendHeight()
{
    // The height fits every row at ItemHeight plus 3 px, so the list never needs to scroll.
    Legend->resize(Legend->width(), Legend->count() * Legend->ItemHeight + 3);
}

void TPlotForm::SizeLegend()
{
    const QFontMetrics fm(Legend->font(), Legend);
    for (int p = 0; p < Legend->count(); ++p) {
        // The width needed is the widest text including " *", plus a quarter inch at the screen's
        // logical DPI (24 px at 96).
        const int need = fm.horizontalAdvance(Legend->item(p)->text() + QStringLiteral(" *")) + logicalDpiX() / 4;
        // The list is only ever widened here; SetupLegend resets the width first when a smaller
        // width may be needed.
        if (Legend->width() < need)
            Legend->resize(need, Legend->height());
    }
    // The layout is redone so that the rows take the new width from the delegate's sizeHint.
    Legend->doItemsLayout();
}

void TPlotForm::SetupLegend(int fontSize)
{
    // Scales from the screen's base point size, with at least 1 point. Example: LegendFont 8 and
    // fontSize 40 give 32 points.
    const int points = std::max(1, fontSize * Data.LegendFont / 10);
    QFont f = Legend->font();
    f.setPointSize(points);
    Legend->setFont(f);
    // The row height is 1.5 × the point value, used as pixels.
    Legend->ItemHeight = (points * 3) / 2;
    // The width is reset to 21 so that SizeLegend can fit a narrower font.
    Legend->resize(21, Legend->count() * Legend->ItemHeight + 3);
    SizeLegend();
}

void TPlotForm::UpdateLegendVisibility()
{
    // Hidden when there are no lines, the legend is switched off, or it has no rows.
    Legend->setVisible(Data.LineCount() > 0 && Data.ShowLegend && Legend->count() > 0);
}

void TPlotForm::Changed()
{
    // Only marks the graph as changed; no redraw happens here.
    Data.AnyChange = true;
}

// ---- layout and painting ----------------------------------------------------------------------

void TPlotForm::FormResize(bool placeLegend)
{
    // Sets the screen as the draw target. Canvas stays null here because only RenderBuffer
    // supplies a painter, and the print and legend flags are cleared.
    TDrawArea& d = Painter.DrawWindow;
    d.Bounds = {0, 0, width(), height()};
    d.PixelsPerInch = {logicalDpiX(), logicalDpiY()};
    d.FontPixels = kScreenFontPixels;
    d.Canvas = nullptr;
    d.MessedUp = false;
    d.PrintLegend = false;
    d.Printing = false;
    // LayoutScreen computes GraphArea, which the legend placement below uses.
    Painter.LayoutScreen();
    // An explicit re-placement discards the user's earlier drag.
    if (placeLegend)
        legendPlacedByUser_ = false;
    // Until the user drags it, the legend stays in the bottom-right corner of the graph area.
    if (placeLegend || !legendPlacedByUser_)
        Legend->move(d.GraphArea.Right - Legend->width(), d.GraphArea.Bottom - Legend->height());
    int x = Legend->x();
    int y = Legend->y();
    // The legend is kept inside the window. When it is larger than the window, the left and top
    // edges win, since 0 is applied last.
    if (x + Legend->width() > width())
        x = width() - Legend->width();
    x = std::max(0, x);
    if (y + Legend->height() > height())
        y = height() - Legend->height();
    y = std::max(0, y);
    Legend->move(x, y);
    Redraw();
}

void TPlotForm::resizeEvent(QResizeEvent* e)
{
    // Before the bounds are valid, nothing is laid out.
    QWidget::resizeEvent(e);
    if (valid_)
        FormResize(false);
}

void TPlotForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The first show lays out again at the real size, keeping a legend position the user has
    // already dragged.
    if (!shown_ && valid_) {
        shown_ = true;
        FormResize(!legendPlacedByUser_);
    }
}

void TPlotForm::Redraw()
{
    // Only marks the buffer stale; the drawing happens in the next paintEvent.
    dirty_ = true;
    update();
}

void TPlotForm::RenderBuffer()
{
    // A size change reallocates the image and forces a full redraw.
    if (buffer_.size() != size()) {
        buffer_ = QImage(size(), QImage::Format_RGB32);
        dirty_ = true;
    }
    // A null image (empty window or failed allocation) is skipped; the paint handler then fills
    // white.
    if (buffer_.isNull() || !dirty_)
        return;
    buffer_.fill(Qt::white);
    QPainter ip(&buffer_);
    // The canvas points to this local painter only while PaintPlot runs and is cleared before the
    // painter goes away.
    Painter.DrawWindow.Canvas = &ip;
    Painter.DecimalSeparator = QLatin1Char(vx::entry::LocaleInfo::decimalSeparator());
    Painter.PaintPlot();
    Painter.DrawWindow.Canvas = nullptr;
    dirty_ = false;
}

void TPlotForm::paintEvent(QPaintEvent* e)
{
    // The picture is drawn into an image of the window's size whenever something changed; other
    // exposures (the rubber band, the legend moving) copy from it.
    QPainter wp(this);
    if (!valid_) {
        wp.fillRect(rect(), Qt::white);
        return;
    }
    RenderBuffer();
    if (buffer_.isNull()) {
        wp.fillRect(rect(), Qt::white);
        return;
    }
    // Only the exposed part of the buffer is copied.
    wp.drawImage(e->rect(), buffer_, e->rect());
}

// ---- mouse ------------------------------------------------------------------------------------

bool TPlotForm::InGraphArea(QPoint p) const
{
    const TRect& g = Painter.DrawWindow.GraphArea;
    // A degenerate graph area contains no point; its edges count as inside.
    return g.Right > g.Left && g.Bottom > g.Top && p.x() >= g.Left && p.x() <= g.Right && p.y() >= g.Top &&
           p.y() <= g.Bottom;
}

QPoint TPlotForm::ClampToGraph(QPoint p) const
{
    const TRect& g = Painter.DrawWindow.GraphArea;
    // The std::max guards keep clamp's bounds ordered when the area is inverted.
    return QPoint(std::clamp(p.x(), g.Left, std::max(g.Left, g.Right)),
                  std::clamp(p.y(), g.Top, std::max(g.Top, g.Bottom)));
}

void TPlotForm::PaintBoxMouseDown(Qt::MouseButton button, QPoint pos)
{
    // Zooming is disabled in three-graph mode and outside the graph area.
    if (!valid_ || Data.ShowThree || !InGraphArea(pos))
        return;
    if (button == Qt::LeftButton) {
        Zooming = true;
        ZoomOrigin = MovePoint = pos;
        Band->setGeometry(QRect(pos, QSize(1, 1)));
        Band->show();
    } else if (button == Qt::RightButton) {
        // A right click zooms out one step around the clicked point, doubling the visible width on
        // each axis within the full bounds.
        Painter.LogicBounds = ZoomOutRect(Painter.LogicBounds, Painter.ToLogical(pos), Painter.MaxLogicBounds);
        Redraw();
    }
}

void TPlotForm::PaintBoxMouseMove(QPoint pos)
{
    if (!valid_)
        return;
    const TDrawArea& d = Painter.DrawWindow;
    if (d.GraphArea.Width() > 0 && d.GraphArea.Height() > 0) {
        const QPoint c = ClampToGraph(pos);
        TFloatPoint v;
        if (Data.ShowThree) {
            // In three-graph mode the last area whose x-span holds the point is used, or the first
            // when none does. The point is converted with that area's own bounds.
            const TRect* areas[3] = {&d.GraphArea1, &d.GraphArea2, &d.GraphArea3};
            const TFloatRect* bounds[3] = {&Painter.LogicBounds, &Painter.LogicBounds2, &Painter.LogicBounds3};
            int k = 0;
            for (int i = 0; i < 3; ++i)
                if (c.x() >= areas[i]->Left && c.x() <= areas[i]->Right)
                    k = i;
            // When the chosen area is degenerate, v keeps its default value.
            if (areas[k]->Width() > 0 && areas[k]->Height() > 0)
                v = ::ToLogical(c, *areas[k], *bounds[k], Data.XOnTop);
        } else {
            v = Painter.ToLogical(c);
        }
        const QChar sep = QLatin1Char(vx::entry::LocaleInfo::decimalSeparator());
        setWindowTitle(Data.Caption + QStringLiteral(" X: ") + FormatGeneral(v.x, 5, sep) + QStringLiteral(" Y: ") +
                       FormatGeneral(v.y, 5, sep));
    }
    // The band follows the pointer, clamped to the graph area, and is normalised for drags up or
    // to the left.
    if (Zooming) {
        MovePoint = ClampToGraph(pos);
        Band->setGeometry(QRect(ZoomOrigin, MovePoint).normalized());
    }
}

void TPlotForm::FormMouseUp(QPoint pos)
{
    if (!Zooming)
        return;
    Zooming = false;
    Band->hide();
    // A release with no horizontal or vertical movement counts as a click and leaves the bounds as
    // they are.
    if (pos.x() == ZoomOrigin.x() || pos.y() == ZoomOrigin.y())
        return;
    // The origin is already inside the area because PaintBoxMouseDown requires it; only the
    // release point needs clamping.
    const QPoint c = ClampToGraph(pos);
    const TFloatPoint p1 = Painter.ToLogical(ZoomOrigin);
    const TFloatPoint p2 = Painter.ToLogical(c);
    Painter.LogicBounds = ZoomInRect(p1, p2, Painter.MaxLogicBounds);
    Redraw();
}

void TPlotForm::mousePressEvent(QMouseEvent* e)
{
    // Each mouse handler runs through vx::ui::guard.
    vx::ui::guard([&] { PaintBoxMouseDown(e->button(), e->position().toPoint()); });
}

void TPlotForm::mouseMoveEvent(QMouseEvent* e)
{
    vx::ui::guard([&] { PaintBoxMouseMove(e->position().toPoint()); });
}

void TPlotForm::mouseReleaseEvent(QMouseEvent* e)
{
    vx::ui::guard([&] { FormMouseUp(e->position().toPoint()); });
}

void TPlotForm::LegendMouseDown(QPoint posInList)
{
    DragLegend = true;
    // DragPoint is the grab offset inside the list, kept through the drag.
    DragPoint = posInList;
}

void TPlotForm::LegendMouseMove(QPoint posInList)
{
    if (!DragLegend)
        return;
    const int w = Legend->width();
    const int hgt = Legend->height();
    // lx is the pointer in window coordinates, clamped so that the list's left edge stays between
    // 0 and width − w. Example: width 400, w 100 and grab x 30 allow lx from 30 to 330, so the
    // left edge goes from 0 to 300.
    const int lx = std::clamp(Legend->x() + posInList.x(), DragPoint.x(), std::max(DragPoint.x(), width() + DragPoint.x() - w));
    const int ly =
        std::clamp(Legend->y() + posInList.y(), DragPoint.y(), std::max(DragPoint.y(), height() + DragPoint.y() - hgt));
    Legend->move(lx - DragPoint.x(), ly - DragPoint.y());
    // Later resizes then keep this position instead of the corner.
    legendPlacedByUser_ = true;
}

void TPlotForm::LegendMouseUp()
{
    DragLegend = false;
}

TLegendPlace TPlotForm::LegendPlace() const
{
    TLegendPlace p;
    p.Left = Legend->x();
    p.Top = Legend->y();
    // The window size is kept at least 1 so that it is never zero.
    p.WindowWidth = std::max(1, width());
    p.WindowHeight = std::max(1, height());
    p.Show = Data.ShowLegend && Legend->count() > 0;
    return p;
}

// ---- menu -------------------------------------------------------------------------------------

void TPlotForm::PlotMenuClick()
{
    // Items are shown only when they apply; Show Wall Geometry can only be used while soil layers
    // are shown.
    PlotLegend->setVisible(Data.LineCount() > 0);
    PlotLegend->setChecked(Data.ShowLegend);
    PlotSoilLayer->setChecked(Data.ShowLayers);
    PlotSoilLayer->setVisible(Data.LayerLineCount() > 0);
    ShowWallGeometry->setVisible(Data.WallLineCount > 0);
    ShowWallGeometry->setEnabled(Data.ShowLayers);
    ShowWallGeometry->setChecked(Data.ShowWall);
    FontSize->menuAction()->setVisible(Data.ShowFontWidth);
    LineWidth->menuAction()->setVisible(Data.ShowFontWidth);
    const bool printer = vx::ui::Printers().HasPrinter();
    PlotPrint->setEnabled(printer);
    PlotPage->setEnabled(printer);
    for (QAction* a : LineItems) {
        const int line = a->data().toInt();
        a->setChecked(line >= 0 && line < Data.LineCount() && Data.Lines(line).Visible());
    }
}

void TPlotForm::PlotMarkersClick()
{
    // Clears every check and then checks the item matching Data.Markers; a value not in the list
    // leaves none checked.
    for (QAction* a : MarkItems)
        a->setChecked(false);
    for (QAction* a : MarkItems)
        if (a->data().toInt() == Data.Markers)
            a->setChecked(true);
}

void TPlotForm::PlotLegendClick()
{
    Data.ShowLegend = !Data.ShowLegend;
    UpdateLegendVisibility();
    Changed();
}

void TPlotForm::PlotSoilLayerClick()
{
    // Turning layers on also turns the wall on, if its item was shown at the last menu opening.
    const bool wasOff = !Data.ShowLayers;
    Data.ShowLayers = !Data.ShowLayers;
    if (wasOff && ShowWallGeometry->isVisible())
        Data.ShowWall = true;
    Changed();
    // The layout changes, so the legend is put back in the corner of the new graph area.
    FormResize(true);
}

void TPlotForm::ShowWallGeometryClick()
{
    Data.ShowWall = !Data.ShowWall;
    Changed();
    FormResize(true);
}

void TPlotForm::MarkClick(int tag)
{
    Data.Markers = tag;
    Changed();
    Redraw();
}

void TPlotForm::SizeClick(int tag)
{
    Data.SizeFont = tag;
    // SetupLegend comes before FormResize so that the corner placement uses the new legend size.
    SetupLegend(tag);
    Changed();
    FormResize(true);
}

void TPlotForm::WidthClick(int tag)
{
    Data.WidthLine = tag;
    Changed();
    Redraw();
}

void TPlotForm::LineMenuClick(int lineIndex)
{
    // Out-of-range indices, such as the -1 that LineOfEntry returns, are ignored.
    if (lineIndex < 0 || lineIndex >= Data.LineCount())
        return;
    TLine& line = Data.Lines(lineIndex);
    line.SetVisible(!line.Visible());
    // The visible flags are kept in the graph settings file like the other display options.
    Changed();
    // Every item for this line is synced, and the legend is repainted for its " *" mark.
    for (QAction* a : LineItems)
        if (a->data().toInt() == lineIndex)
            a->setChecked(line.Visible());
    Legend->viewport()->update();
    Redraw();
}

void TPlotForm::LegendDblClick()
{
    // Double-clicking a legend row toggles its curve's visibility.
    LineMenuClick(LineOfEntry(Legend->currentRow()));
}

void TPlotForm::PlotCaptionClick()
{
    TfrmGraphCaption dlg(this);
    dlg.edtCaption->setText(Data.UserCaption);
    (Data.UserCaptionOnTop ? dlg.rbTop : dlg.rbBottom)->setChecked(true);
    RunDialog(dlg);
    // Applied however the dialog was closed.
    Data.UserCaption = dlg.edtCaption->text();
    Data.UserCaptionOnTop = dlg.rbTop->isChecked();
    Changed();
    FormResize(false);
}

void TPlotForm::mLineNameClick()
{
    QStringList names;
    for (int i = 0; i < Data.LineCount(); ++i)
        names << Data.Lines(i).LineName();
    TfrmLineNames dlg(names, this);
    // The dialog edits names in place; the edits are applied only on OK.
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    for (int i = 0; i < Data.LineCount() && i < names.size(); ++i)
        Data.Lines(i).SetLineName(names.at(i));
    for (int p = 0; p < Legend->count(); ++p) {
        const int line = LineOfEntry(p);
        if (line < 0 || line >= Data.LineCount())
            continue;
        // The legend text is rebuilt from the new name and passed through onGetCaption when that
        // hook is set.
        QString text = Data.Lines(line).LineName();
        if (Data.onGetCaption)
            Data.onGetCaption(line, text);
        Legend->item(p)->setText(text);
        SetLineItem(LineItems[static_cast<size_t>(p)], line, text);
    }
    // SizeLegend only widens, so a shorter name leaves the legend width as it is.
    SizeLegend();
    Changed();
    FormResize(false);
}

void TPlotForm::ActiveGraphsClick()
{
    QStringList names;
    QStringList states;
    for (int i = 0; i < Data.LineCount(); ++i) {
        names << Data.Lines(i).LineName();
        states << (Data.Lines(i).Active() ? TfrmActiveLines::kYes : TfrmActiveLines::kNo);
    }
    TfrmActiveLines dlg(names, states, this);
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    for (int i = 0; i < Data.LineCount() && i < states.size(); ++i)
        Data.Lines(i).SetActive(states.at(i) == TfrmActiveLines::kYes);
    RebuildActive();
    Changed();
}

// Brings the legend rows and curve items in line with the current entries: existing rows are
// reused, missing ones added and extra ones removed, keeping both lists the same length.
void TPlotForm::RebuildActive()
{
    int p = 0;
    for (const auto& e : Painter.LegendEntries()) {
        if (p < Legend->count()) {
            Legend->item(p)->setText(e.Text);
            SetLineItem(LineItems[static_cast<size_t>(p)], e.Line, e.Text);
        } else {
            Legend->addItem(e.Text);
            AddLineItem(e.Line, e.Text);
        }
        ++p;
    }
    while (Legend->count() > p)
        delete Legend->takeItem(Legend->count() - 1);
    while (static_cast<int>(LineItems.size()) > p) {
        QAction* a = LineItems.back();
        LineItems.pop_back();
        PlotMenu->removeAction(a);
        // deleteLater defers deletion until control returns to the event loop.
        a->deleteLater();
    }
    SetLegendHeight();
    SizeLegend();
    UpdateLegendVisibility();
    FormResize(false);
    Legend->viewport()->update();
}

// ---- printing, page setup, saving ------------------------------------------------------------

void TPlotForm::PlotPrintClick()
{
    // The print job starts on Letter paper at high resolution, and the print dialog may change
    // both.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setDocName(Data.Caption);
    if (!vx::ui::Printers().PrintDialog(printer, this))
        return;
    // The document name is set again after the dialog, in case the dialog replaced it.
    printer.setDocName(Data.Caption);
    printer.setFullPage(false);
    const QPageLayout layout = printer.pageLayout();
    // Printer margins are set to the minimum; the user's Margins are applied by PrintPlotPage
    // instead.
    printer.setPageMargins(layout.minimumMargins(), layout.units());
    QPainter page;
    if (!page.begin(&printer)) {
        vx::ui::Messages().Show(vx::ui::MessageKind::Error,
                                QStringLiteral("The graph could not be printed: the printer could not be started."),
                                this);
        return;
    }
    const TPixelsPerInch ppi{printer.logicalDpiX(), printer.logicalDpiY()};
    // The offset of the printable area, in device pixels.
    const QPoint off = printer.pageLayout().paintRectPixels(ppi.X).topLeft();
    Painter.LegendPlace = LegendPlace();
    Painter.DecimalSeparator = QLatin1Char(vx::entry::LocaleInfo::decimalSeparator());
    PrintPlotPage(Painter, page, printer.width(), printer.height(), off.x(), off.y(), ppi, Margins);
    const bool ok = page.end() && printer.printerState() != QPrinter::Error;
    // The buffer is redrawn because printing used the shared Painter.
    Redraw();
    if (!ok)
        vx::ui::Messages().Show(vx::ui::MessageKind::Error, QStringLiteral("The graph could not be printed."), this);
}

void TPlotForm::PlotPageClick()
{
    QPrinter tmp(QPrinter::HighResolution);
    // A temporary printer only carries the page layout to the setup dialog. Margins in thousandths
    // of an inch become inches: 1000 → 1.0 in.
    tmp.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                  QMarginsF(Margins.Left / 1000.0, Margins.Top / 1000.0, Margins.Right / 1000.0,
                                            Margins.Bottom / 1000.0),
                                  QPageLayout::Inch, QMarginsF(0, 0, 0, 0)));
    if (!vx::ui::Printers().PageSetupDialog(tmp, this))
        return;
    const QMarginsF m = tmp.pageLayout().margins(QPageLayout::Inch);
    // The chosen margins are rounded back to thousandths: 0.75 in becomes 750.
    Margins.Left = static_cast<int>(std::lround(m.left() * 1000));
    Margins.Top = static_cast<int>(std::lround(m.top() * 1000));
    Margins.Right = static_cast<int>(std::lround(m.right() * 1000));
    Margins.Bottom = static_cast<int>(std::lround(m.bottom() * 1000));
}

void TPlotForm::PlotSaveClick()
{
    vx::ui::FileDialogRequest r;
    r.save = true;
    r.filter = QStringLiteral("Bitmap (*.bmp)|*.bmp|PNG Picture (*.png)|*.png|SVG Picture (*.svg)|*.svg");
    r.defaultSuffix = QStringLiteral("bmp");
    r.mustExist = false;
    QString base = Data.Caption.trimmed();
    // Characters that cannot appear in file names are replaced with '-', and an empty caption
    // falls back to "graph".
    base.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("-"));
    r.initialPath = QDir::current().filePath((base.isEmpty() ? QStringLiteral("graph") : base) + QStringLiteral(".bmp"));
    const vx::ui::FileDialogResult res = vx::ui::FileDialogs().Run(r, this);
    if (!res.accepted || res.path.isEmpty())
        return;
    QString path = res.path;
    const QString ext = QFileInfo(path).suffix().toLower();
    TPictureFormat format = TPictureFormat::Bmp;
    if (ext == QLatin1String("png"))
        format = TPictureFormat::Png;
    else if (ext == QLatin1String("svg"))
        format = TPictureFormat::Svg;
    else if (ext != QLatin1String("bmp")) {
        // An unknown extension takes the format from the chosen filter (2 PNG, 3 SVG, otherwise
        // BMP) and appends its extension: "plot.v1" with filter 2 becomes "plot.v1.png".
        format = res.filterIndex == 2 ? TPictureFormat::Png
                 : res.filterIndex == 3 ? TPictureFormat::Svg
                                        : TPictureFormat::Bmp;
        path += QLatin1Char('.') + PictureExtension(format);
    }

    TdlgFormat dlg(this);
    // An SVG is drawn directly, so the dialog only computes its size.
    dlg.NeedBitmap = format != TPictureFormat::Svg;
    const int rc = RunDialog(dlg);
    // kDialogAbort means the bitmap could not be allocated.
    if (rc == kDialogAbort) {
        vx::ui::Messages().Show(vx::ui::MessageKind::Information,
                                QStringLiteral("There is not enough memory to complete this task."), this);
        return;
    }
    if (rc != QDialog::Accepted || (dlg.NeedBitmap && dlg.Bitmap.isNull()))
        return;

    // The picture keeps the screen's sizes of text and marks; the typed resolution sizes it.
    const TPixelsPerInch screen{logicalDpiX(), logicalDpiY()};
    Painter.LegendPlace = LegendPlace();
    Painter.DecimalSeparator = QLatin1Char(vx::entry::LocaleInfo::decimalSeparator());
    const QSize size = dlg.PictureSizePx;
    auto failed = [&](const QString& why) {
        vx::ui::Messages().Show(vx::ui::MessageKind::Error,
                                QStringLiteral("The picture could not be saved as %1:\r%2").arg(path, why), this);
    };
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an early
    // return leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        failed(file.errorString());
        return;
    }
    if (format == TPictureFormat::Svg) {
        QSvgGenerator gen;
        gen.setOutputDevice(&file);
        gen.setSize(size);
        // The view box equals the size, so picture coordinates map 1:1 to drawing units.
        gen.setViewBox(QRect(QPoint(0, 0), size));
        gen.setResolution(dlg.PixelsPerInch.X);
        gen.setTitle(Data.Caption);
        QPainter p;
        if (!p.begin(&gen)) {
            failed(QStringLiteral("the drawing could not be started."));
            return;
        }
        PaintPlotPicture(Painter, p, size, screen, kScreenFontPixels);
        p.end();
    } else {
        {
            // The painter is scoped so that it ends before the bitmap's resolution and colour
            // depth are changed.
            QPainter p(&dlg.Bitmap);
            PaintPlotPicture(Painter, p, size, screen, kScreenFontPixels);
        }
        // Pixels per inch are converted to dots per metre: 96 / 0.0254 = 3779.5, rounded to 3780.
        dlg.Bitmap.setDotsPerMeterX(static_cast<int>(std::lround(dlg.PixelsPerInch.X / 0.0254)));
        dlg.Bitmap.setDotsPerMeterY(static_cast<int>(std::lround(dlg.PixelsPerInch.Y / 0.0254)));
        const QImage out = ApplyColorDepth(dlg.Bitmap, dlg.Depth());
        // The full-colour bitmap is released before writing, to limit memory use.
        dlg.Bitmap = QImage();
        if (out.isNull()) {
            vx::ui::Messages().Show(vx::ui::MessageKind::Information,
                                    QStringLiteral("There is not enough memory to complete this task."), this);
            return;
        }
        if (!out.save(&file, format == TPictureFormat::Png ? "PNG" : "BMP")) {
            failed(file.errorString().isEmpty() ? QStringLiteral("the picture could not be written.")
                                                : file.errorString());
            return;
        }
    }
    // Commit failures, such as the replacement of the target failing, are reported like write
    // errors.
    if (!file.commit())
        failed(file.errorString());
    // The buffer is redrawn because the picture was painted with the shared Painter.
    Redraw();
}

}  // namespace vx::graphics::ui
