// The plot dialogs on their own, printing to a PDF file, saving pictures in every colour depth
// and format, and the export window.
#include "entry/ui/UiServicesFake.h"
#include "graphics/GraphParams.h"
#include "graphics/ui/ExportDlg.h"
#include "graphics/ui/PlotDialogs.h"
#include "graphics/ui/PlotForm.h"
#include "graphics/ui/PlotWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

#include "tests/graphics_ui/PlotTestSupport.h"

using namespace vx::graphics::ui;
using vx::ui::FakeFileDialogService;
using vx::ui::FakeMessageService;
using vx::ui::FakePrinterService;
using vx::ui::FakeProcessLauncher;
using vx::ui::ScopedServices;
using vx::ui::UiServices;

namespace {


// Installs fake message, printer, file-dialog and process-launcher services for one test. The
// fakes are declared before scope, so scope is destroyed first and never outlives the fakes it
// points at.
struct Fixture {
    FakeMessageService messages;
    FakePrinterService printers;
    FakeFileDialogService files;
    FakeProcessLauncher launcher;
    // Held by pointer so it can be built in the constructor body once the UiServices table has
    // been filled.
    std::unique_ptr<ScopedServices> scope;
    Fixture()
    {
        UiServices s;
        s.messages = &messages;
        s.printers = &printers;
        s.files = &files;
        s.launcher = &launcher;
        scope = std::make_unique<ScopedServices>(s);
    }
    // Queues one accepted answer for the next file dialog. The third value picks the filter entry:
    // 1 is the first entry, Bitmap, just as 2 picks PNG in the save test.
    void Save(const QString& path) { files.results.push_back({true, path, 1}); }
};

// Shows the form at 800 by 600 and processes events, so its layout and DrawWindow.GraphArea exist
// before a test reads or prints them.
std::unique_ptr<TPlotForm> MakeForm(TGraphPlot& plot)
{
    auto f = std::make_unique<TPlotForm>(plot);
    f->resize(800, 600);
    f->show();
    QApplication::processEvents();
    return f;
}

// An unreadable file gives an empty array, so a missing file fails the size checks instead of
// failing to open.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each byte is cast to unsigned char first so bytes above 127 do not sign-extend. Example: bytes
// B0 01 give 0x01B0 = 432.
int Le16(const QByteArray& b, int off)
{
    return static_cast<unsigned char>(b[off]) | static_cast<unsigned char>(b[off + 1]) << 8;
}

// Low half first, the little-endian order of BMP header fields.
int Le32(const QByteArray& b, int off)
{
    return Le16(b, off) | Le16(b, off + 2) << 16;
}

}  // namespace

TEST(PlotDialogs, LegendDialogRefusesEmptyNamesAndStoresOnLeaving)
{
    Fixture fx;
    QStringList names = {"Curve #1", "Curve #2", "Curve #3"};
    TfrmLineNames dlg(names);
    EXPECT_EQ(dlg.windowTitle(), "Legend");
    EXPECT_EQ(dlg.edLine->text(), "Curve #1");
    // Selecting entry 2 loads its name into the editor and colours the text with that line's
    // palette colour.
    dlg.SelectLine(2);
    EXPECT_EQ(dlg.edLine->palette().color(QPalette::Text), QColor(255, 0, 0));  // palette[2]
    dlg.edLine->clear();
    // Leaving the editor with an empty name shows one message and puts the stored name back
    // instead of accepting the blank.
    dlg.edLineExit();
    EXPECT_EQ(fx.messages.Texts(), QStringList({"The line must have a name!"}));
    EXPECT_EQ(dlg.edLine->text(), "Curve #3");
    // A new name is stored when another entry is selected.
    dlg.edLine->setText(QStringLiteral("Tip"));
    // Selecting entry 0 first stores "Tip" into entry 2, then loads entry 0's name.
    dlg.SelectLine(0);
    EXPECT_EQ(dlg.lbLines->item(2)->text(), "Tip");
    EXPECT_EQ(dlg.edLine->text(), "Curve #1");
    dlg.btnCancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(names.at(2), "Tip");  // written back whatever the result; the window ignores it on Cancel
}

TEST(PlotDialogs, ActiveCurvesTogglesEachSelectedEntry)
{
    QStringList names = {"a", "b", "c", "d"};
    QStringList states = {TfrmActiveLines::kYes, TfrmActiveLines::kNo, TfrmActiveLines::kYes, TfrmActiveLines::kYes};
    TfrmActiveLines dlg(names, states);
    // Each row shows the state, a colon and the name, so "b" with kNo reads " no  :    b".
    EXPECT_EQ(dlg.lbLines->item(1)->text(), " no  :    b");
    for (int i : {0, 1, 2})
        dlg.lbLines->item(i)->setSelected(true);
    // The toggle flips only the selected entries 0 to 2, while entry 3 keeps kYes.
    dlg.ActivateDesactivateButton->click();
    EXPECT_EQ(states, QStringList({TfrmActiveLines::kNo, TfrmActiveLines::kYes, TfrmActiveLines::kNo,
                                   TfrmActiveLines::kYes}));
    // Entry 3 was not selected, yet it ends as kNo. This button therefore sets every entry, and
    // ActivateButton below does the same the other way.
    dlg.DesactivateButton->click();
    EXPECT_EQ(states.count(TfrmActiveLines::kNo), 4);
    EXPECT_EQ(dlg.lbLines->item(3)->text(), " no  :    d");
    dlg.ActivateButton->click();
    EXPECT_EQ(states.count(TfrmActiveLines::kYes), 4);
}

TEST(PlotDialogs, SaveAttributesSizesTheBitmapOrRefuses)
{
    Fixture fx;
    {
        // The expected sizes fit a width of 6 and a height of 4 multiplied by PPI. The default
        // gives 432 by 288, which is 72 PPI, and 300 PPI gives 1800 by 1200.
        TdlgFormat dlg;
        EXPECT_TRUE(dlg.rb16->isChecked());
        dlg.btnOK->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.Bitmap.size(), QSize(432, 288));
    }
    {
        TdlgFormat dlg;
        dlg.dePPI.edit->setText(QStringLiteral("300"));
        dlg.btnOK->click();
        EXPECT_EQ(dlg.Bitmap.size(), QSize(1800, 1200));
    }
    {
        TdlgFormat dlg;
        // A width of 1 is below the minimum of 2, so the dialog stays open with a message and no
        // Accepted result.
        dlg.deWidth.edit->setText(QStringLiteral("1"));
        dlg.btnOK->click();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(fx.messages.Texts().last(), "Entry must be greater than or equal to 2");
        // A fractional PPI and an expression as width are both refused with the integer message;
        // only the last message is checked.
        dlg.dePPI.edit->setText(QStringLiteral("12.5"));
        dlg.deWidth.edit->setText(QStringLiteral("2*3"));
        dlg.btnOK->click();
        EXPECT_EQ(fx.messages.Texts().last(), "Entry must be an integer.");
    }
    {
        // Far too large for memory: the dialog ends with Abort.
        TdlgFormat dlg;
        // At 2000000 PPI a width of 1000 means 2000000000 pixels per side. The dialog ends with
        // kDialogAbort, which is neither Accepted nor Rejected.
        dlg.dePPI.edit->setText(QStringLiteral("2000000"));
        dlg.deWidth.edit->setText(QStringLiteral("1000"));
        dlg.deHeight.edit->setText(QStringLiteral("1000"));
        dlg.btnOK->click();
        EXPECT_EQ(dlg.result(), kDialogAbort);
    }
}

TEST(PlotPrinting, PrintsThePictureToAPdfPage)
{
    Fixture fx;
    QTemporaryDir dir;
    // The fake printer writes its output as PDF to this path.
    fx.printers.pdfPath = dir.filePath("page.pdf");
    TGraphPlot plot;
    plot.Caption = QStringLiteral("Load Distribution");
    plot.XCaption = QStringLiteral("Load");
    plot.YCaption = QStringLiteral("Depth");
    Fill(plot, 3);
    auto f = MakeForm(plot);
    // The graph area before printing is kept so it can be compared afterwards.
    const TRect before = f->Painter.DrawWindow.GraphArea;
    f->PlotPrint->trigger();
    // The fake showed the print dialog once and accepted it.
    EXPECT_EQ(fx.printers.printDialogs, 1);
    EXPECT_TRUE(fx.messages.log.isEmpty()) << fx.messages.Texts().join("|").toStdString();
    EXPECT_EQ(f->Painter.DrawWindow.GraphArea, before);  // the window's layout is restored
    // Printing does not mark the plot as changed.
    EXPECT_FALSE(plot.AnyChange);
    ASSERT_TRUE(QFile::exists(fx.printers.pdfPath));

    const QString png = dir.filePath("page.png");
    // Ghostscript renders the PDF at 72 dpi, so one pixel is one point. This needs gs on the path
    // and waits up to 60 seconds.
    QProcess gs;
    gs.start(QStringLiteral("gs"), {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r72",
                                    "-sOutputFile=" + png, fx.printers.pdfPath});
    ASSERT_TRUE(gs.waitForFinished(60000));
    QImage img(png);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(612, 792));  // Letter
    // Frame: right edge at the 1-inch right margin, bottom edge at the 1-inch bottom margin
    // (depth graph), nothing drawn in the margins except tick labels.
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    // A Letter page is 612 by 792 points, so the 1-inch right margin starts at 612 − 72 = 540 and
    // the bottom margin at 792 − 72 = 720. One pixel to either side is accepted.
    int darkOnRight = 0;
    for (int y = 200; y < 600; ++y)
        darkOnRight += dark(540, y) || dark(539, y);
    // At least 390 of the 400 rows must be dark, and below at least 290 of the 300 columns,
    // allowing a few light pixels.
    EXPECT_GT(darkOnRight, 390);
    int darkOnBottom = 0;
    for (int x = 200; x < 500; ++x)
        darkOnBottom += dark(x, 720) || dark(x, 719);
    EXPECT_GT(darkOnBottom, 290);
    // Columns 560 to 611 lie in the right margin beyond the frame; none of them may be dark.
    int inMargin = 0;
    for (int y = 0; y < 792; ++y)
        for (int x = 560; x < 612; ++x)
            inMargin += dark(x, y);
    EXPECT_EQ(inMargin, 0);

    // Cancelled print dialog: nothing printed.
    fx.printers.accept = false;
    QFile::remove(fx.printers.pdfPath);
    f->PlotPrint->trigger();
    EXPECT_FALSE(QFile::exists(fx.printers.pdfPath));
}

TEST(PlotPrinting, APrinterThatFailsGivesAMessage)
{
    Fixture fx;
    QTemporaryDir dir;
    // A folder that does not exist makes the fake printer fail to write.
    fx.printers.pdfPath = dir.filePath("no/such/folder/page.pdf");
    TGraphPlot plot;
    Fill(plot, 2);
    auto f = MakeForm(plot);
    const TRect before = f->Painter.DrawWindow.GraphArea;
    f->PlotPrint->trigger();
    // Exactly one error message comes out, and the graph area is restored even though printing
    // failed.
    ASSERT_EQ(fx.messages.log.size(), 1);
    EXPECT_EQ(fx.messages.log.front().kind, vx::ui::MessageKind::Error);
    EXPECT_TRUE(fx.messages.log.front().text.startsWith("The graph could not be printed"));
    EXPECT_EQ(f->Painter.DrawWindow.GraphArea, before);
}

TEST(PlotPrinting, PageSetupKeepsMarginsForTheWindow)
{
    Fixture fx;
    TGraphPlot plot;
    Fill(plot, 1);
    auto f = MakeForm(plot);
    // Page setup leaves the window's margins at their starting value of 1000, on the left and at
    // the bottom.
    EXPECT_EQ(f->Margins.Left, 1000);
    f->PlotPage->trigger();
    EXPECT_EQ(fx.printers.pageSetupDialogs, 1);
    EXPECT_EQ(f->Margins.Left, 1000);
    EXPECT_EQ(f->Margins.Bottom, 1000);
}

TEST(PlotSaving, EveryColourDepthAndFormat)
{
    Fixture fx;
    QTemporaryDir dir;
    TGraphPlot plot;
    Fill(plot, 3);
    auto f = MakeForm(plot);
    struct Case {
        // A pointer to a radio-button member of TdlgFormat, so one loop can pick each colour depth
        // on the dialog the save action creates.
        QRadioButton* TdlgFormat::*button;
        int bpp;
    };
    // rbHigh and rbTrue both write 24 bits per pixel, so both use the name pic24.bmp and the
    // second file overwrites the first.
    const Case cases[] = {{&TdlgFormat::rbBW, 1},
                          {&TdlgFormat::rb16, 4},
                          {&TdlgFormat::rb256, 8},
                          {&TdlgFormat::rbHigh, 24},
                          {&TdlgFormat::rbTrue, 24}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("pic%1.bmp").arg(c.bpp));
        fx.Save(path);
        // The runner receives each dialog opened while it lives. It picks the case's depth,
        // presses OK and returns the dialog's result.
        ScopedDialogRunner run([&](QDialog& d) {
            auto* dlg = qobject_cast<TdlgFormat*>(&d);
            (dlg->*c.button)->setChecked(true);
            dlg->btnOK->click();
            return d.result();
        });
        f->PlotSave->trigger();
        const QByteArray b = ReadAll(path);
        // A BMP file header plus its info header take 54 bytes, so a shorter file cannot hold the
        // fields read below.
        ASSERT_GT(b.size(), 54) << path.toStdString();
        EXPECT_EQ(b.left(2), "BM");
        // Offsets 18, 22 and 28 hold width, height and bits per pixel; 432 by 288 is the dialog's
        // default size.
        EXPECT_EQ(Le32(b, 18), 432);
        EXPECT_EQ(Le32(b, 22), 288);
        EXPECT_EQ(Le16(b, 28), c.bpp) << path.toStdString();
        QImage img(path);
        ASSERT_FALSE(img.isNull());
        // Not blank: the frame and the curves left dark pixels.
        int dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 128;
        // More than 500 dark pixels means the frame and curves were drawn.
        EXPECT_GT(dark, 500);
    }
    // Only the first request is checked. The filter lists description|pattern pairs separated by
    // pipes.
    EXPECT_EQ(fx.files.requests.front().filter,
              "Bitmap (*.bmp)|*.bmp|PNG Picture (*.png)|*.png|SVG Picture (*.svg)|*.svg");
    EXPECT_EQ(fx.files.requests.front().defaultSuffix, "bmp");

    // Accepts the dialog with its defaults for the PNG and SVG saves, so the PNG gets the default
    // 432 by 288 size.
    ScopedDialogRunner ok([](QDialog& d) {
        qobject_cast<TdlgFormat*>(&d)->btnOK->click();
        return d.result();
    });
    fx.Save(dir.filePath("pic.png"));
    f->PlotSave->trigger();
    EXPECT_EQ(QImage(dir.filePath("pic.png")).size(), QSize(432, 288));
    fx.Save(dir.filePath("pic.svg"));
    f->PlotSave->trigger();
    EXPECT_TRUE(ReadAll(dir.filePath("pic.svg")).contains("<svg"));
    // PNG chosen in the filter without an extension.
    fx.files.results.push_back({true, dir.filePath("noext"), 2});
    f->PlotSave->trigger();
    EXPECT_FALSE(QImage(dir.filePath("noext.png")).isNull());
    // None of the saves so far produced a message.
    EXPECT_TRUE(fx.messages.log.isEmpty()) << fx.messages.Texts().join("|").toStdString();

    // A folder that does not exist: a message, nothing written, no half-written file left.
    fx.Save(dir.filePath("missing/pic.bmp"));
    f->PlotSave->trigger();
    // The log was empty before, so this single entry is the failure for the missing folder.
    ASSERT_EQ(fx.messages.log.size(), 1);
    EXPECT_TRUE(fx.messages.log.front().text.startsWith("The picture could not be saved as"));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/pic.bmp")));
}

TEST(PlotSaving, OutOfMemoryShowsTheMessage)
{
    Fixture fx;
    QTemporaryDir dir;
    TGraphPlot plot;
    Fill(plot, 1);
    auto f = MakeForm(plot);
    fx.Save(dir.filePath("big.bmp"));
    // At 100000 PPI the default 6 by 4 size becomes 600000 by 400000 pixels. The save ends with
    // the memory message and no file.
    ScopedDialogRunner run([](QDialog& d) {
        auto* dlg = qobject_cast<TdlgFormat*>(&d);
        dlg->dePPI.edit->setText(QStringLiteral("100000"));
        dlg->btnOK->click();
        return d.result();
    });
    f->PlotSave->trigger();
    EXPECT_EQ(fx.messages.Texts(), QStringList({"There is not enough memory to complete this task."}));
    EXPECT_FALSE(QFile::exists(dir.filePath("big.bmp")));
}

TEST(ExportWindow, RowsFollowTheGraphsThatCanBeOpened)
{
    Fixture fx;
    TResultPlots plots;
    // Of the rows built from these names, only row 2 ends up enabled and checked.
    TDlgExport dlg(plots, {"pltDisp", "pltLoadLoads"}, "/tmp/x/project.vx4d");
    EXPECT_EQ(dlg.windowTitle(), "Export to Excel");
    ASSERT_EQ(dlg.CheckListBoxPlots->topLevelItemCount(), 6);
    const QStringList captions = {"Load Distribution",         "Displacement Distribution", "Displacement/Soil Settlement",
                                  "Axial Load vs Settlement", "t-z Curves",                "Tip Resistance Curve"};
    // Rows are numbered from 1. Row 2 alone is enabled and checked; every other row is disabled
    // and unchecked.
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(dlg.Row(r)->text(0), captions[r - 1]);
        const bool on = r == 2;
        EXPECT_EQ(bool(dlg.Row(r)->flags() & Qt::ItemIsEnabled), on) << r;
        EXPECT_EQ(dlg.Row(r)->checkState(0) == Qt::Checked, on) << r;
    }
    // Button3 is enabled while a row is checked. Button2 clears all checks and disables it, and
    // Button1 checks only the enabled rows again.
    EXPECT_TRUE(dlg.Button3->isEnabled());
    dlg.Button2->click();
    EXPECT_EQ(dlg.GetNPlots(), 0);
    EXPECT_FALSE(dlg.Button3->isEnabled());
    dlg.Button1->click();
    EXPECT_EQ(dlg.GetNPlots(), 1);  // disabled rows stay unchecked
    EXPECT_TRUE(dlg.CheckBox1->isChecked());
    EXPECT_EQ(dlg.Label3->text(), "The workbook is saved to a file you choose, then opened.");
}

TEST(ExportWindow, GenerateWritesTheWorkbookAndOpensIt)
{
    Fixture fx;
    QTemporaryDir dir;
    TResultPlots plots;
    Fill(plots.pltDisp, 2);
    Fill(plots.pltTZcurves, 3);
    TDlgExport dlg(plots, {"pltDisp", "pltTZcurves"}, dir.filePath("proj.vx4d"));

    // Cancelled save dialog: nothing.
    dlg.Button3->click();
    // No answer was queued in the fake file dialog, so this request counts as cancelled. The
    // initial path swaps the project's extension for xlsx.
    ASSERT_EQ(fx.files.requests.size(), 1);
    EXPECT_EQ(fx.files.requests.front().initialPath, dir.filePath("proj.xlsx"));
    EXPECT_TRUE(fx.files.requests.front().save);
    EXPECT_TRUE(fx.messages.log.isEmpty());

    const QString book = dir.filePath("book.xlsx");
    fx.Save(book);
    // With a path queued, the workbook is written, opened through the launcher and reported in one
    // message joined by \r.
    dlg.Button3->click();
    ASSERT_TRUE(QFile::exists(book));
    EXPECT_EQ(fx.launcher.urls, QList<QUrl>({QUrl::fromLocalFile(book)}));
    EXPECT_EQ(fx.messages.Texts(), QStringList({"Export to Excel Completed\rThe workbook was saved as " + book}));
    // Status is kept per row: rows 2 and 5 were exported, while row 1 was not and stays empty.
    EXPECT_EQ(dlg.Status(2), "Complete");
    EXPECT_EQ(dlg.Status(5), "Complete");
    EXPECT_EQ(dlg.Status(1), "");

    // A folder that cannot be written: the message of the writer, the old workbook kept.
    fx.messages.log.clear();
    fx.launcher.urls.clear();
    fx.Save(dir.filePath("nofolder/book.xlsx"));
    dlg.Button3->click();
    ASSERT_EQ(fx.messages.log.size(), 1);
    EXPECT_EQ(fx.messages.log.front().kind, vx::ui::MessageKind::Error);
    EXPECT_TRUE(fx.launcher.urls.isEmpty());
    // A failed write marks the exported row Failed and opens nothing.
    EXPECT_EQ(dlg.Status(2), "Failed");
}

TEST(ExportWindow, ShowExportWindowRunsModally)
{
    Fixture fx;
    TResultPlots plots;
    int shown = 0;
    // ShowExportWindow runs its dialog through the runner exactly once. Both names give checked
    // rows, and returning Rejected closes the dialog.
    ScopedDialogRunner run([&](QDialog& d) {
        ++shown;
        auto* dlg = qobject_cast<TDlgExport*>(&d);
        EXPECT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->GetNPlots(), 2);
        return int(QDialog::Rejected);
    });
    ShowExportWindow(plots, {"pltLoad", "PltQW"}, QString(), nullptr);
    EXPECT_EQ(shown, 1);
}
