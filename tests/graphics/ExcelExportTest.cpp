// Workbook export: writes a real .xlsx from a small plot set and reads its XML back with unzip.
#include "graphics/ExcelExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// One member of the zip archive as text ("" when it is missing).
std::string ZipMember(const QString& zip, const std::string& member) {
  // unzip -p writes the member to stdout, and stderr is dropped. A missing member or archive
  // therefore yields an empty string and not a test error. Single quotes keep spaces in the
  // temporary path inside one argument.
  const std::string cmd = "unzip -p '" + zip.toStdString() + "' '" + member + "' 2>/dev/null";
  std::string out;
  // If popen fails, out stays empty. Callers cannot tell that apart from a missing member.
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose waits for unzip to finish. Its exit status is ignored; only the captured text
    // matters.
    pclose(p);
  }
  return out;
}

size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search resumes one past each hit, so overlapping matches count too: "aa" in "aaa" gives 2.
  for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

// Shared strings in order, so that cells holding string index k can be checked.
std::vector<std::string> SharedStrings(const QString& zip) {
  const std::string xml = ZipMember(zip, "xl/sharedStrings.xml");
  std::vector<std::string> out;
  for (size_t pos = xml.find("<t"); pos != std::string::npos; pos = xml.find("<t", pos + 1)) {
    if (xml.compare(pos, 3, "<t>") != 0 && xml.compare(pos, 3, "<t ") != 0) continue;
    // b points just past the opening tag's '>', so attributes such as xml:space are skipped. The
    // text runs to the next </t> and XML entities are left undecoded.
    const size_t b = xml.find('>', pos) + 1;
    out.push_back(xml.substr(b, xml.find("</t>", b) - b));
  }
  return out;
}

// The text or number of one cell of a worksheet XML ("" when empty or missing).
std::string Cell(const std::string& sheetXml, const std::vector<std::string>& strings, const std::string& ref) {
  // The closing quote in the pattern stops "B2" from matching "B20". Only the first cell with that
  // reference is read.
  const size_t pos = sheetXml.find("<c r=\"" + ref + "\"");
  if (pos == std::string::npos) return "";
  const size_t end = sheetXml.find('>', pos);
  // t="s" is searched only inside this cell's opening tag, so an attribute of a later cell cannot
  // be picked up.
  const bool shared = sheetXml.substr(pos, end - pos).find("t=\"s\"") != std::string::npos;
  // A self-closing <c .../> holds no value, e.g. a styled blank cell.
  if (sheetXml[end - 1] == '/') return "";
  const size_t v = sheetXml.find("<v>", end);
  const size_t close = sheetXml.find("</c>", end);
  // A <v> found after this cell's </c> belongs to a later cell, so this cell counts as empty.
  if (v == std::string::npos || v > close) return "";
  const std::string value = sheetXml.substr(v + 3, sheetXml.find("</v>", v) - v - 3);
  // For a shared cell, <v>3</v> returns strings[3]. at() throws on a bad index, which fails the
  // test instead of reading out of range.
  return shared ? strings.at(std::stoul(value)) : value;
}

void Fill(TLine& line, const std::vector<std::pair<double, double>>& pts, const QString& name) {
  // The point count is set before Points(i) is written, so indices 0..size-1 exist.
  line.SetCount(static_cast<int>(pts.size()));
  for (size_t i = 0; i < pts.size(); ++i) {
    line.Points(static_cast<int>(i)).x = pts[i].first;
    line.Points(static_cast<int>(i)).y = pts[i].second;
  }
  line.SetLineName(name);
}

class ExcelExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT in SetUp ends the test before any export uses an invalid path.
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("out.xlsx");
    // A depth graph with two curves of different lengths (a shorter settlement curve).
    disp.Caption = "Displacement Distribution";
    disp.XCaption = "Axial Displacement";
    disp.XUnits = "L1";
    // The trailing space is kept on purpose: B3 must read "Depth  (ft)", with the caption and "
    // (units)" simply joined.
    disp.YCaption = "Depth ";
    disp.YUnits = "L2";
    // The chart for this plot is the one expected to carry exactly one reversed value axis
    // (maxMin).
    disp.XOnTop = true;
    disp.SetLineCount(2);
    Fill(disp.Lines(0), {{0.5, 0}, {0.25, 10}, {0.125, 20}}, "Tip movement 0.5 in");
    // The second curve has two points, so its series ranges end a row earlier. The NaN x must
    // become a blank cell, and the leading "=" must stay plain text.
    Fill(disp.Lines(1), {{1, 0}, {std::numeric_limits<double>::quiet_NaN(), 5}}, "=Soil Settlement");
    // A t-z graph in SI units, value axis not reversed.
    tz.Caption = "t-z Curves";
    tz.XCaption = "Displacement, z";
    tz.XUnits = "L";
    tz.YCaption = "Unit Load Transfer, t";
    tz.YUnits = "F/L^2";
    tz.XOnTop = false;
    // With these units the titles read "(m)" and "(kN/m^2)" instead of the in/ft that disp gets.
    tz.SetUnits(2);
    tz.SetLineCount(1);
    // An empty name makes the page show the default "Curve #1".
    Fill(tz.Lines(0), {{0, 0}, {0.001, 12.5}, {0.002, 20}, {0.01, 25}}, "");
  }

  // QTemporaryDir deletes its folder and every file in it when the fixture is destroyed.
  QTemporaryDir dir;
  QString path;
  TGraphPlot disp{"pltDisp"}, tz{"pltTZcurves"};
};

TEST_F(ExcelExport, SheetsCellsAndStatus) {
  std::vector<std::string> progress;
  // The callback gets the 1-based plot number, the plot and a status text. Each plot reports Data,
  // Chart, then Complete. The true argument keeps markers; the next test shows false writes symbol
  // none.
  const auto r = ExportPlotsToWorkbook(path, {&disp, &tz}, true, [&](int n, const TGraphPlot& p, const QString& s) {
    progress.push_back(std::to_string(n) + " " + p.Caption.toStdString() + ": " + s.toStdString());
  });
  ASSERT_TRUE(r.Ok) << r.Message.toStdString();
  EXPECT_EQ(progress, (std::vector<std::string>{
                          "1 Displacement Distribution: In Progress, Data",
                          "1 Displacement Distribution: In Progress, Chart",
                          "1 Displacement Distribution: Complete",
                          "2 t-z Curves: In Progress, Data",
                          "2 t-z Curves: In Progress, Chart",
                          "2 t-z Curves: Complete",
                      }));

  // Sheet order: Legend, Page_1, Plot_1, Page_2, Plot_2.
  const std::string wb = ZipMember(path, "xl/workbook.xml");
  // Each position is where the sheet name first appears in workbook.xml, so rising positions mean
  // tab order.
  const size_t legend = wb.find("name=\"Legend\""), page1 = wb.find("name=\"Page_1\""),
               plot1 = wb.find("name=\"Plot_1\""), page2 = wb.find("name=\"Page_2\""), plot2 = wb.find("name=\"Plot_2\"");
  // Only Plot_2 is asserted present. A missing earlier name gives npos, the largest size_t, which
  // makes one of the EXPECT_LT below fail.
  ASSERT_NE(plot2, std::string::npos) << wb;
  EXPECT_LT(legend, page1);
  EXPECT_LT(page1, plot1);
  EXPECT_LT(plot1, page2);
  EXPECT_LT(page2, plot2);
  // 5 = the Legend plus one Page and one Plot sheet for each of the two plots.
  EXPECT_EQ(CountOf(wb, "<sheet "), 5u);

  const auto strings = SharedStrings(path);
  // sheet1.xml is the Legend index sheet with a header in row 2 and one row per plot from row 3.
  const std::string index = ZipMember(path, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(Cell(index, strings, "B2"), "     N    ");
  // The padding is compared exactly: 29 spaces on each side of "Plot Name".
  EXPECT_EQ(Cell(index, strings, "C2"), std::string(29, ' ') + "Plot Name" + std::string(29, ' '));
  EXPECT_EQ(Cell(index, strings, "D2"), "  Sheet Name  ");
  EXPECT_EQ(Cell(index, strings, "E2"), "  Chart Name  ");
  EXPECT_EQ(Cell(index, strings, "F2"), "          Status          ");
  EXPECT_EQ(Cell(index, strings, "B3"), "1");
  EXPECT_EQ(Cell(index, strings, "C3"), "Displacement Distribution");
  EXPECT_EQ(Cell(index, strings, "D3"), "Page_1");
  EXPECT_EQ(Cell(index, strings, "E3"), "Plot_1");
  EXPECT_EQ(Cell(index, strings, "F3"), "Complete");
  EXPECT_EQ(Cell(index, strings, "B4"), "2");
  EXPECT_EQ(Cell(index, strings, "C4"), "t-z Curves");
  EXPECT_EQ(Cell(index, strings, "F4"), "Complete");
  // Each Sheet Name cell links inside the workbook to A1 of its page.
  EXPECT_NE(index.find("<hyperlink ref=\"D3\" location=\"Page_1!A1\""), std::string::npos) << index;
  EXPECT_NE(index.find("<hyperlink ref=\"D4\" location=\"Page_2!A1\""), std::string::npos);
  EXPECT_NE(index.find("<cols>"), std::string::npos);  // fitted widths
  const std::string styles = ZipMember(path, "xl/styles.xml");
  // The styles must hold a bold font and vertical centring for the index sheet.
  EXPECT_NE(styles.find("<b/>"), std::string::npos);
  EXPECT_NE(styles.find("vertical=\"center\""), std::string::npos);

  const std::string page = ZipMember(path, "xl/worksheets/sheet2.xml");
  EXPECT_EQ(Cell(page, strings, "A1"), "Displacement Distribution");
  EXPECT_EQ(Cell(page, strings, "A2"), "X");
  EXPECT_EQ(Cell(page, strings, "B2"), "Axial Displacement (in)");
  EXPECT_EQ(Cell(page, strings, "A3"), "Y");
  EXPECT_EQ(Cell(page, strings, "B3"), "Depth  (ft)");
  EXPECT_EQ(Cell(page, strings, "A4"), "Tip movement 0.5 in");
  // A formula would be stored in <f> with no shared-string value, so this match proves text.
  EXPECT_EQ(Cell(page, strings, "C4"), "=Soil Settlement");  // a name, not a formula
  // Row 5 heads two columns per curve: curve 1 in A:B, curve 2 in C:D. Data starts in row 6.
  EXPECT_EQ(Cell(page, strings, "A5"), "X");
  EXPECT_EQ(Cell(page, strings, "B5"), "Y");
  EXPECT_EQ(Cell(page, strings, "D5"), "Y");
  EXPECT_EQ(Cell(page, strings, "A6"), "0.5");
  // B8 is y of the third point of curve 1 (rows 6, 7, 8).
  EXPECT_EQ(Cell(page, strings, "B8"), "20");
  EXPECT_EQ(Cell(page, strings, "C6"), "1");
  EXPECT_EQ(Cell(page, strings, "C7"), "");   // NaN written blank
  EXPECT_EQ(Cell(page, strings, "D7"), "5");
  // NaN must not appear as text anywhere in the page XML.
  EXPECT_EQ(page.find("NAN"), std::string::npos);

  const std::string tzPage = ZipMember(path, "xl/worksheets/sheet3.xml");  // chart sheets are numbered apart
  // Page_2 is sheet3.xml and not sheet4.xml: the chart sheet Plot_1 is not counted among
  // worksheets.
  EXPECT_EQ(Cell(tzPage, strings, "B3"), "Unit Load Transfer, t (kN/m^2)");
  EXPECT_EQ(Cell(tzPage, strings, "B2"), "Displacement, z (m)");
  EXPECT_EQ(Cell(tzPage, strings, "A4"), "Curve #1");  // default line name
  // The four t-z points fill rows 6..9, so B9 holds the last y, 25.
  EXPECT_EQ(Cell(tzPage, strings, "B9"), "25");
}

TEST_F(ExcelExport, ChartSeriesAxesAndMarkers) {
  ASSERT_TRUE(ExportPlotsToWorkbook(path, {&disp, &tz}, true).Ok);
  const std::string c1 = ZipMember(path, "xl/charts/chart1.xml");
  // chart1 belongs to Plot_1 (disp) and chart2 to Plot_2 (tz).
  const std::string c2 = ZipMember(path, "xl/charts/chart2.xml");
  ASSERT_FALSE(c1.empty());
  EXPECT_NE(c1.find("<c:scatterChart>"), std::string::npos);
  EXPECT_NE(c1.find("<c:scatterStyle val=\"lineMarker\"/>"), std::string::npos);
  // Each series spans its own curve's rows.
  EXPECT_NE(c1.find("<c:f>Page_1!$A$6:$A$8</c:f>"), std::string::npos) << c1;
  EXPECT_NE(c1.find("<c:f>Page_1!$B$6:$B$8</c:f>"), std::string::npos);
  // Curve 2 has two points, so its range stops at row 7 even though curve 1 reaches row 8.
  EXPECT_NE(c1.find("<c:f>Page_1!$C$6:$C$7</c:f>"), std::string::npos);
  EXPECT_NE(c1.find("<c:f>Page_1!$D$6:$D$7</c:f>"), std::string::npos);
  EXPECT_NE(c1.find("<c:f>Page_1!$A$4</c:f>"), std::string::npos);  // series name cell
  EXPECT_EQ(CountOf(c1, "<c:ser>"), 2u);
  // Two gridline elements: one for each axis of the scatter chart.
  EXPECT_EQ(CountOf(c1, "<c:majorGridlines/>"), 2u);
  EXPECT_NE(c1.find("<c:autoTitleDeleted val=\"1\"/>"), std::string::npos);
  // Axis titles are cell references into the page, not literal text.
  EXPECT_NE(c1.find("<c:f>Page_1!$B$2</c:f>"), std::string::npos);  // axis titles from B2, B3
  EXPECT_NE(c1.find("<c:f>Page_1!$B$3</c:f>"), std::string::npos);
  // Depth graph: value axis reversed; the t-z graph keeps it.
  EXPECT_EQ(CountOf(c1, "<c:orientation val=\"maxMin\"/>"), 1u);
  EXPECT_EQ(CountOf(c2, "<c:orientation val=\"maxMin\"/>"), 0u);
  EXPECT_NE(c2.find("<c:f>Page_2!$A$6:$A$9</c:f>"), std::string::npos) << c2;
  // With markers on, no series turns its symbol off.
  EXPECT_EQ(c1.find("<c:symbol val=\"none\"/>"), std::string::npos);

  // The same path is reused with one plot and markers off.
  ASSERT_TRUE(ExportPlotsToWorkbook(path, {&disp}, false).Ok);
  const std::string noMarkers = ZipMember(path, "xl/charts/chart1.xml");
  // Both series of disp get marker symbol none.
  EXPECT_EQ(CountOf(noMarkers, "<c:marker><c:symbol val=\"none\"/></c:marker>"), 2u) << noMarkers;
  // 3 = Legend, Page_1 and Plot_1. A file merged with the earlier five-sheet export would show
  // more.
  EXPECT_EQ(CountOf(ZipMember(path, "xl/workbook.xml"), "<sheet "), 3u);  // the old file was replaced
}

TEST_F(ExcelExport, UnwritableDestinationIsAMessageAndKeepsTheOldFile) {
  {
    // The inner scope closes the QFile, so "previous" is on disk before the exports run.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous");
  }
  // The parent folder does not exist. The message must name the path given.
  auto r = ExportPlotsToWorkbook(dir.filePath("missing/out.xlsx"), {&disp}, true);
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Message.contains("missing/out.xlsx")) << r.Message.toStdString();
  r = ExportPlotsToWorkbook(dir.path(), {&disp}, true);  // a folder
  EXPECT_FALSE(r.Ok);
  EXPECT_FALSE(r.Message.isEmpty());
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("previous"));
  // QDir::Hidden makes hidden leftovers count, so only out.xlsx may remain.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left
}

TEST(ExcelExportHelpers, GetExcelCol) {
  // Columns are 1-based. 27 is "AA" and 702 = 26*26 + 26 is "ZZ", the last two-letter name. 703, 0
  // and negatives give an empty string.
  const std::pair<int, const char*> cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"}, {52, "AZ"},
                                               {53, "BA"}, {702, "ZZ"}, {703, ""},  {0, ""}, {-1, ""}};
  for (const auto& [c, text] : cases) EXPECT_EQ(GetExcelCol(c), QString(text)) << c;
}

TEST(ExcelExportHelpers, UnitsTitle) {
  // The second argument picks the unit system: 2 gives SI names, 1 US names. With 3 the code comes
  // back unchanged.
  EXPECT_EQ(UnitsTitle("F/L^2", 2), QString("kN/m^2"));
  EXPECT_EQ(UnitsTitle("F/L^2", 1), QString("lbs/in^2"));
  EXPECT_EQ(UnitsTitle("F1/L2^2", 1), QString("kips/ft^2"));
  EXPECT_EQ(UnitsTitle("L1", 2), QString("mm"));
  EXPECT_EQ(UnitsTitle("F/L^3", 3), QString("F/L^3"));
}

TEST(ExcelExportHelpers, ExportablePlotsInListOrder) {
  TResultPlots plots;
  // A default-built TResultPlots is enough; only the order of the returned pointers is checked.
  const auto rows = ExportablePlots(plots);
  EXPECT_EQ(rows[0], &plots.pltLoad);
  EXPECT_EQ(rows[1], &plots.pltDisp);
  EXPECT_EQ(rows[2], &plots.pltDispDown);
  EXPECT_EQ(rows[3], &plots.pltAxial);
  EXPECT_EQ(rows[4], &plots.pltTZcurves);
  EXPECT_EQ(rows[5], &plots.PltQW);
}

}  // namespace
