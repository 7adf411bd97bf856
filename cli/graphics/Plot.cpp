// `vornex plot PROJECT --out DIR [--format png|svg|pdf|bmp] [--width IN] [--height IN] [--dpi N]`:
// draws every result graph that the program's Graphics menu offers for the project (the
// down-drag graph only with down-drag, the applied-load graphs only with loads at the head) and
// that has data, into one file each, with the same drawing routine as the plot windows. The project's plot data file (and its graph settings
// file, when there is one) is read as opening the project in the program does.
//
// Pictures (png, bmp, svg) use the screen layout with the legend box; their text and marks
// are sized for the chosen resolution. PDF files are printed pages: the page layout inside
// 1-inch margins on a page of the chosen size (Letter by default).
//
// Exit status (cli/ExitStatus.h): 0 all graphs written; 2 a wrong command line or an unreadable
// project; 10 no results; 11 a graph could not be written.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/GraphRules.h"
#include "app/ProjectResults.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/graphics/FastPng.h"
#include "graphics/PageLayout.h"
#include "graphics/PlotRender.h"


namespace vx::cli {
namespace {

// Limits of the picture size, as the program's Save Attributes dialog has them.
constexpr double kMinInches = 2;
constexpr int kMinDpi = 10;

const char* const kUsage = "usage: vornex plot PROJECT --out DIR [--format png|svg|pdf|bmp] [--width IN] "
                           "[--height IN] [--dpi N]";

int Usage(const std::string& problem)
{
    std::cerr << "vornex plot: " << problem << "\n" << kUsage << "\n";
    return kExitUsage;
}

std::string ForTerminal(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s.toStdString();
}

std::optional<double> ParseNumber(const std::string& text)
{
    bool ok = false;
    const double v = QString::fromStdString(text).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A file name from a graph's caption: letters, digits and '-' kept, every other run of
// characters becomes one '_' ("Displacement/Soil Settlement" -> "Displacement_Soil_Settlement").
QString FileStem(const TGraphPlot& plot)
{
    QString out;
    for (const QChar c : plot.Caption.trimmed()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-'))
            out += c;
        else if (!out.endsWith(QLatin1Char('_')))
            out += QLatin1Char('_');
    }
    while (out.endsWith(QLatin1Char('_')))
        out.chop(1);
    return out.isEmpty() ? plot.Name() : out;
}

// A graph has something to draw when its first line has at least two points (the rule of the
// drawing routine); the empty placeholder plots are left out.
bool HasData(const TGraphPlot& plot)
{
    return plot.LineCount() > 0 && plot.Count() > 1;
}

// One graph into its file: PNG pictures through the fast writer, everything else as the
// program's Save To Disk writes it. The messages are those of SavePlotPicture.
bool SaveGraph(const TGraphPlot& plot, const QString& path, const TPictureOptions& o, QString* error)
{
    if (o.Format != TPictureFormat::Png)
        return SavePlotPicture(plot, path, o, error);
    QString msg;
    const QImage img = RenderPlotPicture(plot, o, &msg);
    if (img.isNull()) {
        *error = msg;
        return false;
    }
    QString why;
    if (!SaveFastPng(img, path, why)) {
        *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, why);
        return false;
    }
    return true;
}

void PrintHelp()
{
    std::cout << kUsage << "\n\n"
              << "Draws the result graphs of PROJECT that the program's Graphics menu offers for it\n"
              << "(Displacement/Soil Settlement only with down-drag, the applied-load graphs only with\n"
              << "loads at the pile head) and that have data into DIR, one file per graph, named after\n"
              << "the graph. Run the analysis first (vornex run PROJECT).\n\n"
              << "  --out DIR      folder for the pictures (created when missing)\n"
              << "  --format F     png (default), svg, bmp, or pdf (a printed page with 1-inch margins)\n"
              << "  --width IN     picture or page width in inches (default 6; pdf 8.5), at least 2\n"
              << "  --height IN    picture or page height in inches (default 4; pdf 11), at least 2\n"
              << "  --dpi N        pixels per inch (default 150; pdf 600), at least 10\n\n"
              << ExitStatusTable();
}

int PlotMain(const std::vector<std::string>& args)
{
    std::string project;
    std::string outDir;
    std::string format = "png";
    std::optional<double> width, height;
    std::optional<int> dpi;

    for (size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i];
        std::string value;
        bool hasValue = false;
        if (opt == "--help" || opt == "-h") {
            PrintHelp();
            return 0;
        }
        if (opt.rfind("--", 0) == 0) {
            if (const auto eq = opt.find('='); eq != std::string::npos) {
                value = opt.substr(eq + 1);
                opt = opt.substr(0, eq);
                hasValue = true;
            }
            if (opt != "--out" && opt != "--format" && opt != "--width" && opt != "--height" && opt != "--dpi")
                return Usage("unknown option " + opt + ".");
            if (!hasValue) {
                if (i + 1 >= args.size())
                    return Usage(opt + " needs a value.");
                value = args[++i];
            }
            if (opt == "--out") {
                outDir = value;
            } else if (opt == "--format") {
                format = QString::fromStdString(value).toLower().toStdString();
                if (format != "png" && format != "svg" && format != "pdf" && format != "bmp")
                    return Usage("unknown format \"" + value + "\" (png, svg, pdf or bmp).");
            } else if (opt == "--dpi") {
                bool ok = false;
                const int v = QString::fromStdString(value).toInt(&ok);
                if (!ok || v < kMinDpi)
                    return Usage("--dpi needs a whole number of at least 10.");
                dpi = v;
            } else {
                const auto v = ParseNumber(value);
                if (!v || *v < kMinInches)
                    return Usage(opt + " needs a number of inches of at least 2.");
                (opt == "--width" ? width : height) = *v;
            }
        } else if (opt.size() > 1 && opt[0] == '-') {
            return Usage("unknown option " + opt + ".");
        } else if (project.empty()) {
            project = opt;
        } else {
            return Usage("more than one project given.");
        }
    }
    if (project.empty())
        return Usage("no project given.");
    if (outDir.empty())
        return Usage("no output folder given (--out DIR).");

    TPictureOptions options;
    const bool pdf = format == "pdf";
    options.Format = format == "svg" ? TPictureFormat::Svg
                     : format == "bmp" ? TPictureFormat::Bmp
                     : pdf             ? TPictureFormat::Pdf
                                       : TPictureFormat::Png;
    options.WidthInches = width.value_or(pdf ? 8.5 : 6);
    options.HeightInches = height.value_or(pdf ? 11 : 4);
    options.Dpi = dpi.value_or(pdf ? 600 : 150);
    options.ScaleToDpi = true;

    static int argc = 1;
    static char arg0[] = "vornex";
    static char* argv[] = {arg0, nullptr};
    QGuiApplication app(argc, argv);

    // Tick labels use the user's decimal separator, as the program's windows do.
    const QString point = QLocale().decimalPoint();
    if (!point.isEmpty())
        options.DecimalSeparator = point.at(0);

    const QString projectPath = QString::fromStdString(project);
    TResultPlots plots;
    const TLoadedResults loaded = LoadProjectResultsEx(projectPath, plots);
    if (!loaded.Ok()) {
        std::cerr << "vornex plot: " << ForTerminal(loaded.Error) << "\n";
        return loaded.Failure == TLoadedResults::TFailure::ProjectUnreadable ? kExitUsage : kExitNoResults;
    }
    if (!loaded.Warning.isEmpty())
        std::cerr << "vornex plot: warning: " << ForTerminal(loaded.Warning) << "\n";
    if (loaded.Stale)
        std::cerr << "vornex plot: warning: the results are older than the project file; they may not belong "
                     "to the project as it is now (run it again with \"vornex run\").\n";

    const QStringList offered = vx::app::EnabledMenuGraphs(loaded.Switches);
    std::vector<TGraphPlot*> todo;
    for (TGraphPlot* p : plots.All()) {
        if (!offered.contains(p->Name()))
            continue;
        // The applied-load comparison copies the head-load curve into line 0 in every run; it
        // is a graph of its own only when applied loads gave results (line 1).
        if (p == &plots.pltAxialLoads && (p->LineCount() < 2 || p->Lines(1).Count() == 0))
            continue;
        if (HasData(*p))
            todo.push_back(p);
    }
    if (todo.empty()) {
        std::cerr << "vornex plot: the project " << project << " has no graph with data.\n";
        return kExitNoResults;
    }

    const QString dir = QString::fromStdString(outDir);
    if (!QDir().mkpath(dir)) {
        std::cerr << "vornex plot: cannot create the folder " << outDir << ".\n";
        return kExitWriteFailed;
    }
    // Pictures are drawn and encoded side by side (each graph on its own bitmap); PDF and SVG
    // files one after the other. Messages come in the graphs' order.
    std::vector<QString> paths(todo.size()), errors(todo.size());
    std::vector<char> ok(todo.size(), 0);
    for (size_t i = 0; i < todo.size(); ++i)
        paths[i] = QDir(dir).filePath(FileStem(*todo[i]) + QLatin1Char('.') + PictureExtension(options.Format));
    const bool bitmap = options.Format == TPictureFormat::Png;
    const unsigned workers = bitmap ? std::max(1u, std::min(std::thread::hardware_concurrency(), 4u)) : 1u;
    std::atomic<size_t> next{0};
    auto work = [&]() {
        for (size_t i = next++; i < todo.size(); i = next++)
            ok[i] = SaveGraph(*todo[i], paths[i], options, &errors[i]) ? 1 : 0;
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < workers && t < todo.size(); ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    int failed = 0;
    for (size_t i = 0; i < todo.size(); ++i) {
        if (ok[i]) {
            std::cout << paths[i].toStdString() << "\n";
        } else {
            std::cerr << "vornex plot: " << todo[i]->Caption.toStdString() << ": " << ForTerminal(errors[i]) << "\n";
            ++failed;
        }
    }
    std::cout << (todo.size() - failed) << " of " << todo.size() << " graphs written.\n";
    return failed ? kExitWriteFailed : 0;
}

const CommandRegistration kPlot{Command{
    "plot",
    "plot PROJECT --out DIR [--format png|svg|pdf|bmp] [--width IN] [--height IN] [--dpi N]",
    "Draws every result graph of a project into picture files.",
    PlotMain,
}};

}  // namespace
}  // namespace vx::cli
