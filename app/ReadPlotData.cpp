#include "app/ReadPlotData.h"

#include "app/PlotNumberStream.h"

#include <QFile>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

constexpr long double kInchesPerFoot = 12;
constexpr long double kPoundsPerKip = 1000;
constexpr unsigned long long kMaxPaddedPoints = 2'000'000;

class Reader {
public:
    Reader(TResultPlots& plots, const TPlotDataInput& in, PlotNumberStream& s) : p(plots), in(in), s(s) {}

    void Run()
    {
        Prepare();
        ReadTZCurves();
        ReadQWCurve();
        ReadDistributions();
        ReadHeadLoadCurve();
        if (in.Nloadmethod == 2)
            ReadAppliedLoads();
        Complete();
    }

private:
    long double Depth(long double v) const { return U == 1 ? v / kInchesPerFoot : v; }
    long double Force(long double v) const { return U == 1 ? v / kPoundsPerKip : v; }

    void Prepare()
    {
        for (TGraphPlot* g : {&p.pltLoad, &p.pltDisp, &p.pltDispDown, &p.pltTZcurves, &p.PltExtraTZ, &p.pltLoadLoads,
                              &p.pltDispLoads})
            g->LimitActive = false;
        for (TGraphPlot* g : {&p.pltSkin, &p.pltUSkin, &p.pltTip, &p.pltTotal}) {
            g->SetLineCount(0);
            g->SetLineCount(9);
        }
        p.pltCombine.SetLineCount(0);
        p.pltCombine.SetLineCount(3);
        for (TGraphPlot* g : {&p.pltLoad, &p.pltDisp, &p.pltDispDown, &p.pltAxial, &p.pltTZcurves, &p.PltQW,
                              &p.pltLoadLoads, &p.pltDispLoads, &p.pltAxialLoads})
            ResetGraphPlot(*g);
        p.pltAxial.SetLineCount(1);
        p.pltLoad.SetLineCount(9);
        p.pltDisp.SetLineCount(9);
        p.pltDispDown.SetLineCount(9);
        p.PltQW.SetLineCount(1);
        p.pltAxialLoads.SetLineCount(2);
        p.pltLoadLoads.SetLineCount(9);
        p.pltDispLoads.SetLineCount(9);
    }

    // Block 1: t-z curves, each padded to the longest one (at least 2 points).
    void ReadTZCurves()
    {
        TGraphPlot& g = p.pltTZcurves;
        const int nt = s.ReadCount("t-z curve count", 3);
        g.SetLineCount(nt);
        int m = 2;
        std::vector<int> np(static_cast<size_t>(nt), 0);
        const QString unit = in.fUnits == 1 ? QStringLiteral(" in") : QStringLiteral(" m");
        for (int i = 0; i < nt; ++i) {
            s.ReadInteger(); // curve number
            const int n = s.ReadCount("point count", 2);
            np[static_cast<size_t>(i)] = n;
            if (n > m)
                m = n;
            // Every curve is padded to the longest one; refuse sizes no engine run produces.
            if (static_cast<unsigned long long>(nt) * static_cast<unsigned long long>(m) > kMaxPaddedPoints)
                throw PlotReadError("The t-z curves of the plot data file are too large.");
            g.SetCount(m);
            const long double depth = s.ReadFloat();
            TLine& line = g.Lines(i);
            line.SetLineName(FloatToStrG(depth) + unit);
            for (int j = 0; j < n; ++j) {
                TFloatPoint& pt = line.Points(j);
                pt.y = s.ReadFloat(); // t
                pt.x = s.ReadFloat(); // z
            }
        }
        // A shorter curve ends in a flat run at its last point (a curve without points
        // keeps (0, 0) as its first point).
        for (int i = 0; i < nt; ++i) {
            TLine& line = g.Lines(i);
            for (int j = std::max(np[static_cast<size_t>(i)], 1); j < line.Count(); ++j)
                line.Points(j) = line.Points(j - 1);
        }
    }

    // Block 2: the Q-w curve.
    void ReadQWCurve()
    {
        const int nq = s.ReadCount("Q-w point count", 2);
        p.PltQW.SetCount(nq);
        for (int j = 0; j < nq; ++j) {
            TFloatPoint& pt = p.PltQW.Data(0, j);
            pt.x = s.ReadFloat(); // Q
            pt.y = s.ReadFloat(); // w
        }
    }

    // One point of a distribution of blocks 3 and 5: depth, load and displacement, with depth
    // and load in the plot's units.
    struct DistributionPoint {
        long double depth, load, disp;
    };
    DistributionPoint ReadDistributionPoint()
    {
        DistributionPoint d;
        d.depth = Depth(s.ReadFloat());
        d.load = Force(s.ReadFloat());
        d.disp = s.ReadFloat();
        return d;
    }

    // Head of blocks 3 and 5: the number of distributions, the points per distribution and the
    // unit flag. Each distribution needs three numbers per point and `extraPerDistribution`
    // more, so counts the rest of the file cannot hold are refused before anything is built.
    void ReadDistributionHead(int& count, int& points, const char* what, unsigned long long extraPerDistribution)
    {
        count = s.ReadInteger();
        points = s.ReadInteger();
        U = s.ReadInteger();
        if (count < 0 || points < 0)
            throw PlotReadError("The " + std::string(what) + " counts of the plot data file may not be negative.");
        // Without distributions no point count is used; a huge one must not size any line
        // (the soil-settlement line of the down-drag graph is added even then).
        if (count == 0)
            points = 0;
        if (static_cast<unsigned long long>(count) *
                (static_cast<unsigned long long>(points) * 3 + extraPerDistribution) >
            s.Remaining())
            throw PlotReadError("This file either invalid or incomplete.");
    }

    // Block 3: load and displacement distributions of the tip-movement method.
    void ReadDistributions()
    {
        int npd = 0;
        // Block 4 follows with four numbers per tip movement.
        ReadDistributionHead(nl, npd, "distribution", 4);
        for (TGraphPlot* g : {&p.pltLoad, &p.pltDisp, &p.pltDispDown}) {
            g->SetLineCount(nl);
            g->SetCount(npd);
        }
        if (in.downdrag == 1) {
            p.pltDispDown.SetLineCount(nl + 1);
        }
        for (int i = 0; i < nl; ++i)
            for (int j = 0; j < npd; ++j) {
                const DistributionPoint d = ReadDistributionPoint();
                p.pltLoad.Data(i, j) = {d.load, d.depth};
                p.pltDisp.Data(i, j) = {d.disp, d.depth};
                p.pltDispDown.Data(i, j) = {d.disp, d.depth};
            }
        if (in.downdrag == 1) {
            TLine& line = p.pltDispDown.Lines(nl);
            line.SetCount(static_cast<int>(in.Settlement.size()));
            for (size_t r = 0; r < in.Settlement.size(); ++r) {
                TFloatPoint& pt = line.Points(static_cast<int>(r));
                pt.x = in.Settlement[r].Settlement;
                pt.y = in.SettlementUnits == 1 ? in.Settlement[r].Depth / kInchesPerFoot : in.Settlement[r].Depth;
            }
            line.SetLineName(QStringLiteral("Soil Settl."));
        }
    }

    // Block 4: head load against head settlement, one record per tip movement of block 3.
    void ReadHeadLoadCurve()
    {
        p.pltAxial.SetCount(nl + 1);
        p.pltAxialLoads.SetCount(nl + 1);
        for (int k = 1; k <= nl; ++k) {
            TFloatPoint& pt = p.pltAxial.Data(0, k);
            pt.x = Force(s.ReadFloat());
            pt.y = s.ReadFloat();
            s.Skip(2); // tip movement, tip load
            p.pltAxialLoads.Data(0, k) = pt;
        }
        // Without down-drag a positive first load starts the curve at the origin; otherwise
        // the curve starts at its first computed point. Without any record it is the origin.
        TFloatPoint first{};
        if (nl >= 1) {
            const TFloatPoint& p1 = p.pltAxial.Data(0, 1);
            const bool origin = in.downdrag == 0 && (p1.x > 0 || std::isnan(p1.x));
            if (!origin)
                first = p1;
        }
        p.pltAxial.Data(0, 0) = first;
        p.pltAxialLoads.Data(0, 0) = first;
        // The applied-load curve (line 1) holds only what block 5 delivers.
        p.pltAxialLoads.Lines(1).SetCount(0);
    }

    // Block 5: results of the applied head loads; loads whose search did not converge
    // (flag 0) are passed over together with their distribution rows.
    void ReadAppliedLoads()
    {
        int na = 0, npa = 0;
        // Each load has a flag and four numbers besides its distribution.
        ReadDistributionHead(na, npa, "applied-load", 5);
        p.pltLoadLoads.SetLineCount(na);
        p.pltDispLoads.SetLineCount(na);
        p.pltLoadLoads.SetCount(npa);
        p.pltDispLoads.SetCount(npa);
        const QString unit = U == 1 ? QStringLiteral(" kips") : QStringLiteral(" kN");
        int valid = 0;
        for (int a = 0; a < na; ++a) {
            const int flag = s.ReadInteger();
            if (flag == 0) {
                s.Skip(4 + static_cast<size_t>(npa) * 3);
                continue;
            }
            p.pltAxialLoads.Lines(0).SetLineName(QStringLiteral("From Applied Displacements          "));
            TLine& applied = p.pltAxialLoads.Lines(1);
            applied.SetLineName(QStringLiteral("From Applied Loads                  "));
            applied.SetCount(valid + 1);
            TFloatPoint& pt = applied.Points(valid);
            pt.x = Force(s.ReadFloat());
            pt.y = s.ReadFloat();
            s.Skip(2);
            p.pltLoadLoads.SetLineCount(valid + 1);
            p.pltDispLoads.SetLineCount(valid + 1);
            const QString name = FloatToStrG(pt.x) + unit;
            p.pltLoadLoads.Lines(valid).SetLineName(name);
            p.pltDispLoads.Lines(valid).SetLineName(name);
            for (int j = 0; j < npa; ++j) {
                const DistributionPoint d = ReadDistributionPoint();
                p.pltLoadLoads.Data(valid, j) = {d.load, d.depth};
                p.pltDispLoads.Data(valid, j) = {d.disp, d.depth};
            }
            ++valid;
        }
        // Only converged loads get a line; none at all leaves the two plots empty.
        p.pltLoadLoads.SetLineCount(valid);
        p.pltDispLoads.SetLineCount(valid);
    }

    void Complete()
    {
        for (TGraphPlot* g : {&p.pltLoad, &p.pltDisp, &p.pltDispDown, &p.pltLoadLoads, &p.pltDispLoads})
            AddLayersGraphPlot(*g, in.Layers, in.fUnits == 1, in.UserTz, in.UserQw);
        // The engine counts every flag other than 1 as SI.
        p.SetUnits(U == 1 ? 1 : 2);
    }

    TResultPlots& p;
    const TPlotDataInput& in;
    PlotNumberStream& s;
    int nl = 0;
    int U = 1;
};

} // namespace

TReadPlotResult ReadPlotData(TResultPlots& plots, const TPlotDataInput& input, bool ReportErrors)
{
    TReadPlotResult r;
    try {
        PlotNumberStream stream(input.PlotFile);
        Reader(plots, input, stream).Run();
        r.Ok = true;
    } catch (const std::exception& e) {
        r.Ok = false;
        r.Detail = QString::fromStdString(e.what());
        if (ReportErrors)
            r.Message = QString::fromLatin1(kPlotDataErrorMessage);
    }
    return r;
}
