/*
 * Implements the plot model: curves (TLine) held by a TGraphPlot in four owned lists, unit-code
 * expansion for axis captions, the main window's reset and layer-band routines, and the fifteen
 * result plots with their design values. Every list operation goes through ListRef, which maps a
 * TLineList to one of four vectors of unique_ptr<TLine>, so lines are freed when a list shrinks or
 * the plot is destroyed. A new line reads the owner's main list while it is built, taking its
 * point count and Value from it, and LineName falls back on the owner's DefLineNames and
 * CurveName. Windows come from one static factory shared by all plots and are tracked by a
 * QPointer, which the plot deletes on Hide and in its destructor.
 */
#include "graphics/PltData.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

QString FloatToStrG(long double v)
{
    // The value is narrowed to double first, so digits a long double holds beyond double precision
    // never reach the text.
    const double d = static_cast<double>(v);
    if (std::isnan(d))
        return QStringLiteral("NAN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Zero, including -0, always prints as "0".
    if (d == 0)
        return QStringLiteral("0");
    // Uppercasing capitalises the exponent letter: 1e-20 gives "1E-20", while 12.5 gives "12.5".
    return QString::number(d, 'g', 15).toUpper();
}

// ---- TLine --------------------------------------------------------------------------------

TLine::TLine(TGraphPlot* AOwner) : fOwner(AOwner)
{
    // Without an owner the line keeps zero points and Value 1.
    if (fOwner) {
        SetCount(fOwner->Count());
        fValue = fOwner->LineCount() + 1;
    }
}

void TLine::SetCount(int n)
{
    // Points below n keep their values; the vector only grows or shrinks at the end.
    fPoints.resize(static_cast<size_t>(std::max(0, n)));
}

TFloatPoint& TLine::Points(int i)
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("point index out of bounds");
    return fPoints[static_cast<size_t>(i)];
}

const TFloatPoint& TLine::Points(int i) const
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("point index out of bounds");
    return fPoints[static_cast<size_t>(i)];
}

QString TLine::LineName() const
{
    if (!fName.isEmpty())
        return fName;
    if (fOwner) {
        // Only main-list lines can take a DefLineNames entry; lines of the other lists get -1 and
        // go straight to CurveName + Value.
        const int pos = fOwner->MainIndexOf(this);
        if (pos >= 0 && pos < fOwner->DefLineNames.size())
            return fOwner->DefLineNames.at(pos);
        // With CurveName "Curve #" and Value 3 this gives "Curve #3".
        return fOwner->CurveName + FloatToStrG(fValue);
    }
    return QStringLiteral("Curve #") + FloatToStrG(fValue);
}

// ---- TGraphPlot ---------------------------------------------------------------------------

TGraphPlot::TGraphPlot(const QString& name) : fName(name) {}

TGraphPlot::~TGraphPlot()
{
    // The plot owns its window, so destroying the plot deletes the window too.
    Hide();
}

std::vector<std::unique_ptr<TLine>>& TGraphPlot::ListRef(TLineList list)
{
    switch (list) {
    case TLineList::Layer: return fLayerLines;
    case TLineList::Second: return fLines2;
    case TLineList::Third: return fLines3;
    // Main, and any value outside the enum, falls through to fLines.
    case TLineList::Main: break;
    }
    return fLines;
}

const std::vector<std::unique_ptr<TLine>>& TGraphPlot::ListRef(TLineList list) const
{
    // The const overload reuses the non-const lookup and hands the vector back as const.
    return const_cast<TGraphPlot*>(this)->ListRef(list);
}

int TGraphPlot::ListCount(TLineList list) const
{
    const auto& l = ListRef(list);
    // Only the first line's count is read; lines resized one by one through TLine::SetCount can
    // differ from it.
    return l.empty() ? 0 : l.front()->Count();
}

void TGraphPlot::ResizeList(TLineList list, int n)
{
    auto& l = ListRef(list);
    const size_t want = static_cast<size_t>(std::max(0, n));
    // pop_back destroys the removed TLine through its unique_ptr, so any reference taken from
    // Line() to it stops being valid.
    while (l.size() > want)
        l.pop_back();
    // A new line is created against the current state of the main list (its Count and
    // LineCount), whichever list it is appended to.
    while (l.size() < want)
        l.push_back(std::make_unique<TLine>(this));
}

void TGraphPlot::SetListCount(TLineList list, int n)
{
    // An empty list makes this a no-op.
    for (auto& line : ListRef(list))
        line->SetCount(n);
}

TLine& TGraphPlot::Line(TLineList list, int i)
{
    auto& l = ListRef(list);
    if (i < 0 || static_cast<size_t>(i) >= l.size())
        throw std::out_of_range("line index out of bounds");
    return *l[static_cast<size_t>(i)];
}

const TLine& TGraphPlot::Line(TLineList list, int i) const
{
    return const_cast<TGraphPlot*>(this)->Line(list, i);
}

int TGraphPlot::MainIndexOf(const TLine* line) const
{
    // Matches by pointer identity, not by contents.
    for (size_t i = 0; i < fLines.size(); ++i)
        if (fLines[i].get() == line)
            return static_cast<int>(i);
    return -1;
}

void TGraphPlot::SetUnits(int u)
{
    // Out-of-range values snap to the nearest end: 0 becomes 1 and 5 becomes 3.
    fUnits = std::clamp(u, 1, 3);
}

QString TGraphPlot::XAxisText() const { return AxisText(XCaption, XUnits, fUnits); }
QString TGraphPlot::YAxisText() const { return AxisText(YCaption, YUnits, fUnits); }
QString TGraphPlot::XAxisText2() const { return AxisText(XCaption2, XUnits2, fUnits); }
QString TGraphPlot::YAxisText2() const { return AxisText(YCaption2, YUnits2, fUnits); }
QString TGraphPlot::XAxisText3() const { return AxisText(XCaption3, XUnits3, fUnits); }
QString TGraphPlot::YAxisText3() const { return AxisText(YCaption3, YUnits3, fUnits); }

void TGraphPlot::SetForm(QObject* form)
{
    // Registering the window already held keeps it; a different one deletes the previous window
    // first.
    if (fForm && fForm.data() != form)
        delete fForm.data();
    fForm = form;
}

namespace {
TGraphPlot::TWindowFactory& WindowFactory()
{
    // Built on first use and shared by every plot, so installing a factory affects all plots.
    static TGraphPlot::TWindowFactory factory;
    return factory;
}
} // namespace

void TGraphPlot::SetWindowFactory(TWindowFactory factory)
{
    WindowFactory() = std::move(factory);
}

bool TGraphPlot::HasWindowFactory()
{
    return static_cast<bool>(WindowFactory());
}

bool TGraphPlot::Show()
{
    const TWindowFactory& factory = WindowFactory();
    if (!factory)
        return false;
    // The factory runs on every Show; whether it builds a new window or raises the existing one is
    // up to it.
    factory(*this);
    return true;
}

void TGraphPlot::Hide()
{
    if (fForm) {
        QObject* f = fForm.data();
        // The pointer is cleared before the delete, so code run from the window's own destructors
        // already sees FormExists() false.
        fForm.clear();
        delete f;
    }
}

// ---- unit codes ---------------------------------------------------------------------------

QString ExpandUnitCode(const QString& code, int units)
{
    if (units == 3)
        return code;
    // Any value other than 1, including 2, produces SI words.
    const bool english = units == 1;
    QString s = code;
    // Only one force tier applies, F2 before F1 before bare F; English "F1/L2^2" becomes
    // "kips/ft^2" after both passes, SI gives "kN/m^2", and the bare-F branch replaces every F.
    if (s.contains(QLatin1String("F2")))
        s.replace(QLatin1String("F2"), english ? QStringLiteral("tons") : QStringLiteral("kN"));
    else if (s.contains(QLatin1String("F1")))
        s.replace(QLatin1String("F1"), english ? QStringLiteral("kips") : QStringLiteral("kN"));
    else
        s.replace(QLatin1Char('F'), english ? QStringLiteral("lbs") : QStringLiteral("kN"));
    // The words put in by the force pass contain no capital L, so this pass only changes the
    // code's own length letters.
    if (s.contains(QLatin1String("L2")))
        s.replace(QLatin1String("L2"), english ? QStringLiteral("ft") : QStringLiteral("m"));
    else if (s.contains(QLatin1String("L1")))
        s.replace(QLatin1String("L1"), english ? QStringLiteral("in") : QStringLiteral("mm"));
    else
        s.replace(QLatin1Char('L'), english ? QStringLiteral("in") : QStringLiteral("m"));
    return s;
}

QString AxisText(const QString& caption, const QString& code, int units)
{
    if (code.isEmpty())
        return caption;
    // Captions keep their trailing spaces: "Depth " with "L2" in English gives "Depth  (ft)" with
    // two spaces.
    return caption + QStringLiteral(" (") + ExpandUnitCode(code, units) + QStringLiteral(")");
}

// ---- main-window routines -----------------------------------------------------------------

void ResetGraphPlot(TGraphPlot& plot)
{
    // Only the main list is emptied; the layer, second and third lists and the other options stay
    // as they were.
    plot.SetLineCount(0);
    plot.Markers = 1;
    plot.SizeFont = 10;
    plot.WidthLine = 1;
}

void AddLayersGraphPlot(TGraphPlot& plot, const std::vector<TSoilLayerBand>& layers, bool englishUnits,
                        bool userTz, bool userQw)
{
    if (plot.LineCount() == 0 || plot.Count() == 0)
        return;
    if (userTz && userQw)
        return;
    // One layer line per table row; extra old lines are destroyed and missing ones appended.
    plot.SetLayerLineCount(static_cast<int>(layers.size()));
    // Each layer line ends up with exactly one point; longer existing lines are cut to that point.
    plot.SetLayerCount(1);
    plot.ShowLayers = false;
    // Each line is first named "LAYER n" (1-based); soil types 1, 3, 5 rename it " CLAY " and 2,
    // 4, 6 " SAND ", setting x to 1 or 7, while any other type keeps the name and x = 0.
    for (size_t i = 0; i < layers.size(); ++i) {
        TLine& line = plot.LayerLines(static_cast<int>(i));
        TFloatPoint& pt = line.Points(0);
        line.SetLineName(QStringLiteral("LAYER ") + QString::number(i + 1));
        pt.x = 0;
        switch (layers[i].SoilType) {
        case 1:
        case 3:
        case 5:
            line.SetLineName(QStringLiteral(" CLAY "));
            pt.x = 1;
            break;
        case 2:
        case 4:
        case 6:
            line.SetLineName(QStringLiteral(" SAND "));
            pt.x = 7;
            break;
        default:
            break;
        }
        // Inches become feet for the depth axis: a bottom of 240 in gives y = 20.
        pt.y = englishUnits ? layers[i].Bottom / 12 : layers[i].Bottom;
    }
}

// ---- the fifteen plots --------------------------------------------------------------------

namespace {

// One row per plot; plot is a pointer to member, so the same table can fill any TResultPlots
// instance.
struct PlotDesign {
    TGraphPlot TResultPlots::*plot;
    const char* caption;
    const char* xCaption;
    const char* xUnits;
    const char* yCaption;
    const char* yUnits;
    bool xOnTop;
    bool showLayers;
};

// Design-time values of the main window's plots (captions keep their trailing spaces).
// The displacement graphs carry the length code "L": the plot data holds displacements in
// inches or metres, so "L1" (inches or millimetres) would label SI metres as millimetres.
const PlotDesign kDesign[] = {
    {&TResultPlots::pltLoad, "Load Distribution", "Total Capacity ", "F1", "Depth ", "L2", true, true},
    {&TResultPlots::pltDisp, "Displacement Distribution", "Axial Displacement", "L", "Depth ", "L2", true, true},
    {&TResultPlots::pltDispDown, "Displacement/Soil Settlement", "Axial Displacement", "L", "Depth ", "L2", true,
     true},
    {&TResultPlots::pltAxial, "Axial Load vs Settlement", "Axial Load ", "F1", "Settlement ", "L", true, false},
    {&TResultPlots::pltTZcurves, "t-z Curves", "Displacement, z", "L", "Unit Load Transfer, t", "F/L^2", false,
     false},
    {&TResultPlots::PltQW, "Tip Resistance Curve", "Q", "F", "w", "L", true, false},
    {&TResultPlots::pltLoadLoads, "Load Distribution (Applied Load)", "Total Capacity ", "F1", "Depth ", "L2", true,
     false},
    {&TResultPlots::pltDispLoads, "Displacement Distribution (Applied Loads)", "Axial Displacement", "L", "Depth ",
     "L2", true, false},
    {&TResultPlots::pltAxialLoads, "Axial Load vs Settlement (Applied Loads)", "Axial Load ", "F1", "Settlement ", "L",
     true, false},
    {&TResultPlots::pltUSkin, "Unit Skin Friction vs Depth", "Unit Skin Friction", "F1/L2^2", "Depth", "L2", true,
     false},
    {&TResultPlots::pltSkin, "Acculumated Skin Friction vs Depth", "Accumulated Skin Friction ", "F1", "Depth ", "L2",
     true, false},
    {&TResultPlots::PltExtraTZ, "Extra t-z Curves", "Displacement, z", "L2", "Unit Load Transfer, t", "F1/L2^2", false,
     false},
    {&TResultPlots::pltTip, "Tip Resistance vs Depth", "Tip Resistance ", "F1", "Depth ", "L2", true, false},
    {&TResultPlots::pltTotal, "Total Capacity vs Depth", "Total Capacity ", "F1", "Depth ", "L2", true, true},
    {&TResultPlots::pltCombine, "Axial Capacity vs Depth", "Axial Capacity", "F1", "Depth", "L2", false, false},
};

} // namespace

TResultPlots::TResultPlots()
{
    for (const PlotDesign& d : kDesign) {
        // Applies the row to this object's member plot through the pointer to member.
        TGraphPlot& p = this->*(d.plot);
        p.Caption = QString::fromLatin1(d.caption);
        p.XCaption = QString::fromLatin1(d.xCaption);
        p.XUnits = QString::fromLatin1(d.xUnits);
        p.YCaption = QString::fromLatin1(d.yCaption);
        p.YUnits = QString::fromLatin1(d.yUnits);
        p.XOnTop = d.xOnTop;
        p.ShowLayers = d.showLayers;
        // Shared design-time values of every plot of the main window.
        p.CurveName = QStringLiteral("Curve #");
        p.ShowLegend = true;
        p.ShowWall = false;
        p.WallLineCount = 0;
        p.ShowThree = false;
        p.ShowFontWidth = true;
        p.Markers = 1;
        p.SizeFont = 10;
        p.LegendFont = 11;
        p.WidthLine = 1;
        // Every plot starts in English units; AnyChange is cleared last, after all the other
        // assignments.
        p.SetUnits(1);
        p.AnyChange = false;
    }
}

std::array<TGraphPlot*, TResultPlots::PlotCount> TResultPlots::All()
{
    // The order matches the member declarations and the kDesign rows.
    return {&pltLoad,      &pltDisp,      &pltDispDown,   &pltAxial, &pltTZcurves,
            &PltQW,        &pltLoadLoads, &pltDispLoads,  &pltAxialLoads, &pltUSkin,
            &pltSkin,      &PltExtraTZ,   &pltTip,        &pltTotal, &pltCombine};
}

std::array<const TGraphPlot*, TResultPlots::PlotCount> TResultPlots::All() const
{
    std::array<const TGraphPlot*, PlotCount> out{};
    // Reuses the non-const list and copies its pointers into an array of const pointers.
    const auto all = const_cast<TResultPlots*>(this)->All();
    std::copy(all.begin(), all.end(), out.begin());
    return out;
}

TGraphPlot* TResultPlots::ByName(const QString& name)
{
    // Linear search returning the first match; the fifteen member names are all distinct, so at
    // most one plot matches.
    for (TGraphPlot* p : All())
        if (p->Name() == name)
            return p;
    return nullptr;
}

void TResultPlots::SetUnits(int u)
{
    for (TGraphPlot* p : All())
        p->SetUnits(u);
}

void TResultPlots::HideAll()
{
    // Each plot deletes its own window if it has one; plots without a window are left as they are.
    for (TGraphPlot* p : All())
        p->Hide();
}
