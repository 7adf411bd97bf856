// Graph plot model: the curves, soil-layer bands, captions and display options of one
// results graph (TGraphPlot), and the fifteen plots the main window owns (TResultPlots).
// Model code: QtCore/QtGui only, so everything here runs and is tested without a display.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class TGraphPlot;

// One point of a curve, in the units of the axis captions. A new point is (0, 0).
struct TFloatPoint {
    long double x = 0;
    long double y = 0;
};

// The general float-to-text form used for line names ("Curve #1", "12.5 in"): up to 15
// significant digits, no trailing zeros, "." as decimal separator.
QString FloatToStrG(long double v);

// One curve: an ordered list of points with a name and two flags. Owned by its plot.
class TLine {
public:
    // Empty point list resized to the owner's main-list Count; Value := owner's LineCount + 1.
    explicit TLine(TGraphPlot* AOwner);

    TLine(const TLine&) = delete;
    TLine& operator=(const TLine&) = delete;

    int Count() const { return static_cast<int>(fPoints.size()); }
    // Negative counts as 0; points beyond are removed, new points are (0, 0); kept points keep values.
    void SetCount(int n);

    // Point i (0-based); an index outside the list throws std::out_of_range.
    TFloatPoint& Points(int i);
    const TFloatPoint& Points(int i) const;

    long double Value() const { return fValue; }
    void SetValue(long double v) { fValue = v; }

    // Effective name: own name, else DefLineNames[position in main list], else CurveName + Value.
    QString LineName() const;
    // Sets the own name; an empty name switches back to the default rule.
    void SetLineName(const QString& name) { fName = name; }
    const QString& OwnName() const { return fName; }

    bool Visible() const { return fVisible; }
    void SetVisible(bool v) { fVisible = v; }
    bool Active() const { return fActive; }
    void SetActive(bool v) { fActive = v; }
    // Palette index overriding the automatic colour; -1 = automatic.
    int IColor() const { return fIColor; }
    void SetIColor(int c) { fIColor = c; }

    TGraphPlot* Owner() const { return fOwner; }

private:
    TGraphPlot* fOwner;
    std::vector<TFloatPoint> fPoints;
    long double fValue = 1;
    QString fName;
    bool fVisible = true;
    bool fActive = true;
    int fIColor = -1;
};

// Optional hook that may rewrite a line's legend text: (main-list index, text by reference).
using TGetCaptionEvent = std::function<void(int index, QString& value)>;

// One soil layer as the layer bands need it: soil-type column of D2 (1..6 the six curve
// methods, anything else unknown) and the "Bottom of Layer" value in the table's units.
struct TSoilLayerBand {
    int SoilType = 0;
    long double Bottom = 0;
};

// Which of the four line lists of a plot.
enum class TLineList { Main, Layer, Second, Third };

class TGraphPlot {
public:
    explicit TGraphPlot(const QString& name = QString());
    ~TGraphPlot();

    TGraphPlot(const TGraphPlot&) = delete;
    TGraphPlot& operator=(const TGraphPlot&) = delete;

    // Component name on the main window ("pltLoad", ...).
    const QString& Name() const { return fName; }

    // ---- the four line lists ------------------------------------------------------------
    // Line counts; writing resizes the list (negative counts as 0, new lines appended).
    int LineCount() const { return ListSize(TLineList::Main); }
    void SetLineCount(int n) { ResizeList(TLineList::Main, n); }
    int LayerLineCount() const { return ListSize(TLineList::Layer); }
    void SetLayerLineCount(int n) { ResizeList(TLineList::Layer, n); }
    int LineCount2() const { return ListSize(TLineList::Second); }
    void SetLineCount2(int n) { ResizeList(TLineList::Second, n); }
    int LineCount3() const { return ListSize(TLineList::Third); }
    void SetLineCount3(int n) { ResizeList(TLineList::Third, n); }

    // Point counts: read = first line's count (0 for an empty list); write = every line
    // of the list resized (nothing happens when the list is empty).
    int Count() const { return ListCount(TLineList::Main); }
    void SetCount(int n) { SetListCount(TLineList::Main, n); }
    int LayerCount() const { return ListCount(TLineList::Layer); }
    void SetLayerCount(int n) { SetListCount(TLineList::Layer, n); }
    int Count2() const { return ListCount(TLineList::Second); }
    void SetCount2(int n) { SetListCount(TLineList::Second, n); }
    int Count3() const { return ListCount(TLineList::Third); }
    void SetCount3(int n) { SetListCount(TLineList::Third, n); }

    // Line access (0-based); an index outside the list throws std::out_of_range.
    TLine& Lines(int i) { return Line(TLineList::Main, i); }
    const TLine& Lines(int i) const { return Line(TLineList::Main, i); }
    TLine& LayerLines(int i) { return Line(TLineList::Layer, i); }
    const TLine& LayerLines(int i) const { return Line(TLineList::Layer, i); }
    TLine& Lines2(int i) { return Line(TLineList::Second, i); }
    const TLine& Lines2(int i) const { return Line(TLineList::Second, i); }
    TLine& Lines3(int i) { return Line(TLineList::Third, i); }
    const TLine& Lines3(int i) const { return Line(TLineList::Third, i); }
    TLine& GetLines(int i) { return Lines(i); }
    TLine& GetLayerLines(int i) { return LayerLines(i); }
    TLine& GetLines2(int i) { return Lines2(i); }
    TLine& GetLines3(int i) { return Lines3(i); }

    // Point j of line i of the list; out-of-range indexes throw std::out_of_range.
    TFloatPoint& Data(int i, int j) { return Lines(i).Points(j); }
    const TFloatPoint& Data(int i, int j) const { return Lines(i).Points(j); }
    TFloatPoint& LayerData(int i, int j) { return LayerLines(i).Points(j); }
    const TFloatPoint& LayerData(int i, int j) const { return LayerLines(i).Points(j); }
    TFloatPoint& Data2(int i, int j) { return Lines2(i).Points(j); }
    const TFloatPoint& Data2(int i, int j) const { return Lines2(i).Points(j); }
    TFloatPoint& Data3(int i, int j) { return Lines3(i).Points(j); }
    const TFloatPoint& Data3(int i, int j) const { return Lines3(i).Points(j); }
    TFloatPoint& GetData(int i, int j) { return Data(i, j); }
    TFloatPoint& GetLayerData(int i, int j) { return LayerData(i, j); }
    TFloatPoint& GetData2(int i, int j) { return Data2(i, j); }
    TFloatPoint& GetData3(int i, int j) { return Data3(i, j); }

    // Generic access to any list.
    int ListSize(TLineList list) const { return static_cast<int>(ListRef(list).size()); }
    int ListCount(TLineList list) const;
    void ResizeList(TLineList list, int n);
    void SetListCount(TLineList list, int n);
    TLine& Line(TLineList list, int i);
    const TLine& Line(TLineList list, int i) const;
    // Position of a line in the main list, -1 when it is not there.
    int MainIndexOf(const TLine* line) const;

    bool HasSomethingToDraw() const { return LineCount() > 0; }

    // ---- published properties (defaults as for a plot created in code) ----------------
    QString CurveName = QStringLiteral("Curve #");
    QString Caption;
    QString XCaption, YCaption, XUnits, YUnits;
    QString XCaption2, YCaption2, XUnits2, YUnits2;
    QString XCaption3, YCaption3, XUnits3, YUnits3;
    bool XOnTop = true;
    bool ShowLegend = true;
    bool ShowLayers = false;
    bool ShowWall = false;
    int WallLineCount = 0;
    bool ShowThree = false;
    bool ShowFontWidth = true;
    int Markers = 1;     // marker interval: 0 never, n = every n-th point
    int SizeFont = 10;   // text size in tenths of the default size
    int LegendFont = 11; // legend point size at default text size
    int WidthLine = 1;   // pen width multiplier
    bool AnyChange = false;
    TGetCaptionEvent onGetCaption;

    // Unit system of the unit-code expansion: 1 English, 2 SI, 3 codes shown as they are.
    int Units() const { return fUnits; }
    void SetUnits(int u); // clamped to 1..3

    // ---- public, not published ---------------------------------------------------------
    bool LimitActive = true;  // a new window makes lines beyond the twentieth inactive
    QStringList DefLineNames; // default names by main-list position
    QString UserCaption;      // graph title; empty = none
    bool UserCaptionOnTop = false;

    // Axis texts by the unit-code expansion under this plot's Units.
    QString XAxisText() const;
    QString YAxisText() const;
    QString XAxisText2() const;
    QString YAxisText2() const;
    QString XAxisText3() const;
    QString YAxisText3() const;

    // ---- the plot's window ---------------------------------------------------------------
    // The window is created by the user-interface layer and registered here; the plot owns
    // it. FormExists turns false by itself once the window is destroyed (closed with
    // delete-on-close), so the next show builds a fresh window from the current data.
    bool FormExists() const { return !fForm.isNull(); }
    QObject* Form() const { return fForm.data(); }
    void SetForm(QObject* form);
    // Opens the plot's window through the installed window factory: builds it when it does not
    // exist (registering it with SetForm), otherwise brings it to the front and restores it
    // when minimised. Without an installed factory (headless programs) nothing happens and
    // false is returned.
    bool Show();
    // Frees the window if it exists.
    void Hide();

    // The user-interface layer's window factory used by Show(); empty removes it.
    using TWindowFactory = std::function<void(TGraphPlot& plot)>;
    static void SetWindowFactory(TWindowFactory factory);
    static bool HasWindowFactory();

private:
    std::vector<std::unique_ptr<TLine>>& ListRef(TLineList list);
    const std::vector<std::unique_ptr<TLine>>& ListRef(TLineList list) const;

    QString fName;
    int fUnits = 1;
    std::vector<std::unique_ptr<TLine>> fLines, fLayerLines, fLines2, fLines3;
    QPointer<QObject> fForm;
};

// Unit-code expansion: the code with its F/F1/F2 and L/L1/L2 parts replaced by unit words
// of the unit system (1 English, 2 SI, 3 the code unchanged).
QString ExpandUnitCode(const QString& code, int units);
// Caption alone when the code is empty, else caption + " (" + expanded code + ")".
QString AxisText(const QString& caption, const QString& code, int units);

// Empties a plot and resets its marker, font and line-width options.
void ResetGraphPlot(TGraphPlot& plot);

// Fills the soil-layer list from the soil-layer table rows (top layer first). Does nothing
// when the plot has no main line or no points, or when both curve kinds are user-entered.
// englishUnits: the table holds inches, the depth axes show feet.
void AddLayersGraphPlot(TGraphPlot& plot, const std::vector<TSoilLayerBand>& layers, bool englishUnits,
                        bool userTz, bool userQw);

// The fifteen graph plot models of the main window, with their design-time values.
class TResultPlots {
public:
    TResultPlots();

    TResultPlots(const TResultPlots&) = delete;
    TResultPlots& operator=(const TResultPlots&) = delete;

    TGraphPlot pltLoad{QStringLiteral("pltLoad")};
    TGraphPlot pltDisp{QStringLiteral("pltDisp")};
    TGraphPlot pltDispDown{QStringLiteral("pltDispDown")};
    TGraphPlot pltAxial{QStringLiteral("pltAxial")};
    TGraphPlot pltTZcurves{QStringLiteral("pltTZcurves")};
    TGraphPlot PltQW{QStringLiteral("PltQW")};
    TGraphPlot pltLoadLoads{QStringLiteral("pltLoadLoads")};
    TGraphPlot pltDispLoads{QStringLiteral("pltDispLoads")};
    TGraphPlot pltAxialLoads{QStringLiteral("pltAxialLoads")};
    TGraphPlot pltUSkin{QStringLiteral("pltUSkin")};
    TGraphPlot pltSkin{QStringLiteral("pltSkin")};
    TGraphPlot PltExtraTZ{QStringLiteral("PltExtraTZ")};
    TGraphPlot pltTip{QStringLiteral("pltTip")};
    TGraphPlot pltTotal{QStringLiteral("pltTotal")};
    TGraphPlot pltCombine{QStringLiteral("pltCombine")};

    static constexpr int PlotCount = 15;
    // All fifteen, in the order above.
    std::array<TGraphPlot*, PlotCount> All();
    std::array<const TGraphPlot*, PlotCount> All() const;
    // The plot with this component name, or nullptr.
    TGraphPlot* ByName(const QString& name);

    // Sets Units on every plot.
    void SetUnits(int u);
    // Closes every plot window.
    void HideAll();
};
