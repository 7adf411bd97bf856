/*
 * Writes result graphs into an .xlsx workbook through libxlsxwriter. ExportPlotsToWorkbook checks
 * the destination and the plot pointers, reserves a temporary file beside the target and hands the
 * open workbook to a Writer. Writer builds the Legend index sheet first, then for each graph a
 * Page_n data sheet and a Plot_n chart sheet whose series refer back to the data cells, stopping
 * at the first failing step. Only a completely written file is renamed onto the destination; every
 * failure removes the temporary file and reports why.
 */
#include "graphics/ExcelExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Example: column 28 gives 27/26 = 1, so 'A', and 27 % 26 = 1, so 'B', giving "AB"; 702 gives 26
// and 25, so "ZZ". Zero, negative numbers and columns past 702 give an empty string.
QString GetExcelCol(int column) {
  if (column >= 1 && column <= 26) return QString(QChar(64 + column));
  if (column >= 27 && column <= 702)
    return QString(QChar(64 + (column - 1) / 26)) + QString(QChar(65 + (column - 1) % 26));
  return QString();
}

QString UnitsTitle(const QString& code, int units) { return ExpandUnitCode(code, units); }

// The array holds pointers into plots, so it is usable only while plots lives; its order is the
// row order of the export list.
std::array<TGraphPlot*, kExportPlotRows> ExportablePlots(TResultPlots& plots) {
  return {&plots.pltLoad, &plots.pltDisp, &plots.pltDispDown, &plots.pltAxial, &plots.pltTZcurves, &plots.PltQW};
}

namespace {

// Header texts of the index sheet, B2..F2.
const char* const kHeaders[] = {"     N    ", "                             Plot Name                             ",
                                "  Sheet Name  ", "  Chart Name  ", "          Status          "};
constexpr lxw_row_t kHeaderRow = 1;  // spreadsheet row 2
constexpr lxw_col_t kFirstHeaderCol = 1;  // column B
constexpr lxw_row_t kFirstPointRow = 5;   // spreadsheet row 6

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

// With an empty unit code the caption is used bare; otherwise the expanded code follows it in
// parentheses.
QString AxisTitle(const QString& caption, const QString& code, int units) {
  return code.isEmpty() ? caption : caption + QStringLiteral(" (") + UnitsTitle(code, units) + QStringLiteral(")");
}

// Owns the workbook and closes it exactly once, also on early returns.
class Workbook {
 public:
  // workbook_new can fail and leave wb_ null, so callers check get() first, and the destructor
  // then skips closing.
  explicit Workbook(const std::string& path) : wb_(workbook_new(path.c_str())) {}
  ~Workbook() {
    if (wb_) workbook_close(wb_);
  }
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;
  lxw_workbook* get() const { return wb_; }
  // Closing is what writes the file; wb_ is cleared afterwards so the destructor does not close it
  // a second time.
  lxw_error Close() {
    const lxw_error e = workbook_close(wb_);
    wb_ = nullptr;
    return e;
  }

 private:
  lxw_workbook* wb_;
};

class Writer {
 public:
  // progress is held by reference, so the callback must outlive the Writer; ExportPlotsToWorkbook
  // keeps it alive for the whole write.
  Writer(lxw_workbook* wb, bool markers, const TExportProgress& progress)
      : wb_(wb), markers_(markers), progress_(progress) {}

  // Must run before WriteGraph, which writes into legend_. Each column width follows its padded
  // header: the 10-character "N" header gets 10 × 1.1 + 1 = 12 units.
  QString WriteLegend(int count) {
    legend_ = workbook_add_worksheet(wb_, "Legend");
    if (!legend_) return QStringLiteral("The sheet \"Legend\" could not be added.");
    lxw_format* header = workbook_add_format(wb_);
    format_set_bold(header);
    format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
    for (int i = 0; i < 5; ++i) {
      const auto col = static_cast<lxw_col_t>(kFirstHeaderCol + i);
      worksheet_write_string(legend_, kHeaderRow, col, kHeaders[i], header);
      // Fitted to the header text (bold text is a little wider).
      worksheet_set_column(legend_, col, col, static_cast<double>(std::strlen(kHeaders[i])) * 1.1 + 1, nullptr);
    }
    // All index rows are numbered up front, so a graph that is never reached after an error still
    // shows its number in column B.
    for (int n = 1; n <= count; ++n) worksheet_write_number(legend_, IndexRow(n), 1, n, nullptr);
    return QString();
  }

  // Layout of Page_n: A1 holds the caption, A2/B2 and A3/B3 hold the X and Y axis titles, row 4
  // holds the curve names, row 5 the X/Y headers, and points start at row 6. Curve j uses columns
  // 2j and 2j + 1, so the second curve lands in C and D.
  QString WriteGraph(int n, const TGraphPlot& plot) {
    const QString page = QStringLiteral("Page_%1").arg(n);
    const QString chartName = QStringLiteral("Plot_%1").arg(n);
    const std::string pageUtf8 = Utf8(page);
    const QString xText = AxisTitle(plot.XCaption, plot.XUnits, plot.Units());
    const QString yText = AxisTitle(plot.YCaption, plot.YUnits, plot.Units());

    const lxw_row_t row = IndexRow(n);
    worksheet_write_string(legend_, row, 2, Utf8(plot.Caption).c_str(), nullptr);
    // The link targets cell A1 of the data sheet and shows the sheet name as its text.
    const std::string link = "internal:" + pageUtf8 + "!A1";
    worksheet_write_url_opt(legend_, row, 3, link.c_str(), nullptr, pageUtf8.c_str(), nullptr);
    worksheet_write_string(legend_, row, 4, Utf8(chartName).c_str(), nullptr);
    SetStatus(n, plot, kExportStatusData);

    lxw_worksheet* data = workbook_add_worksheet(wb_, pageUtf8.c_str());
    if (!data) return QStringLiteral("The sheet \"%1\" could not be added.").arg(page);
    worksheet_write_string(data, 0, 0, Utf8(plot.Caption).c_str(), nullptr);
    worksheet_write_string(data, 1, 0, "X", nullptr);
    worksheet_write_string(data, 1, 1, Utf8(xText).c_str(), nullptr);
    worksheet_write_string(data, 2, 0, "Y", nullptr);
    worksheet_write_string(data, 2, 1, Utf8(yText).c_str(), nullptr);
    // Holds the number of points written for each curve; the chart series take their ranges from
    // it rather than from the curve, so they never reach past the written rows.
    std::vector<int> rows(static_cast<size_t>(plot.LineCount()));
    for (int j = 0; j < plot.LineCount(); ++j) {
      const TLine& line = plot.Lines(j);
      const auto cx = static_cast<lxw_col_t>(2 * j), cy = static_cast<lxw_col_t>(2 * j + 1);
      // A curve whose Y column would lie past the sheet's last column is not written, and its
      // entry in rows stays 0.
      if (cy >= LXW_COL_MAX) break;
      worksheet_write_string(data, 3, cx, Utf8(line.LineName()).c_str(), nullptr);
      worksheet_write_string(data, 4, cx, "X", nullptr);
      worksheet_write_string(data, 4, cy, "Y", nullptr);
      // Points beyond the sheet's last row are dropped; a curve of 10 points fills spreadsheet
      // rows 6 to 15.
      const int points = std::min<long>(line.Count(), static_cast<long>(LXW_ROW_MAX - kFirstPointRow));
      rows[static_cast<size_t>(j)] = points;
      for (int i = 0; i < points; ++i) {
        const auto r = static_cast<lxw_row_t>(kFirstPointRow + static_cast<lxw_row_t>(i));
        WriteNumber(data, r, cx, line.Points(i).x);
        WriteNumber(data, r, cy, line.Points(i).y);
      }
    }
    SetStatus(n, plot, kExportStatusChart);

    lxw_chart* chart = workbook_add_chart(wb_, LXW_CHART_SCATTER_STRAIGHT_WITH_MARKERS);
    if (!chart) return QStringLiteral("The chart of \"%1\" could not be created.").arg(plot.Caption);
    // Capped by the chart's series limit and by the number of column pairs the sheet can hold, so
    // no series refers to an unwritten curve.
    const int series = std::min({plot.LineCount(), kMaxChartSeries, static_cast<int>(LXW_COL_MAX / 2)});
    for (int j = 0; j < series; ++j) {
      lxw_chart_series* s = chart_add_series(chart, nullptr, nullptr);
      if (!s) return QStringLiteral("The chart of \"%1\" could not be created.").arg(plot.Caption);
      const auto cx = static_cast<lxw_col_t>(2 * j), cy = static_cast<lxw_col_t>(2 * j + 1);
      // Each series spans exactly its own curve's rows (one empty cell for a curve without points).
      const int points = rows[static_cast<size_t>(j)];
      // Example: 10 points give zero-based rows 5 to 14, and 0 points give the single row 5.
      const lxw_row_t last = kFirstPointRow + static_cast<lxw_row_t>(points > 0 ? points - 1 : 0);
      chart_series_set_categories(s, pageUtf8.c_str(), kFirstPointRow, cx, last, cx);
      chart_series_set_values(s, pageUtf8.c_str(), kFirstPointRow, cy, last, cy);
      // The name refers to its cell on the data sheet, so a name that begins with "=" stays text.
      chart_series_set_name_range(s, pageUtf8.c_str(), 3, cx);
      if (!markers_) chart_series_set_marker_type(s, LXW_CHART_MARKER_NONE);
    }
    chart_title_off(chart);
    // The axis titles refer to B2 and B3 of the data sheet, so they show exactly the text written
    // there.
    chart_axis_set_name_range(chart->x_axis, pageUtf8.c_str(), 1, 1);
    chart_axis_set_name_range(chart->y_axis, pageUtf8.c_str(), 2, 1);
    chart_axis_major_gridlines_set_visible(chart->x_axis, LXW_TRUE);
    chart_axis_major_gridlines_set_visible(chart->y_axis, LXW_TRUE);
    if (plot.XOnTop) chart_axis_set_reverse(chart->y_axis);  // depth graphs: depth downwards

    lxw_chartsheet* sheet = workbook_add_chartsheet(wb_, Utf8(chartName).c_str());
    if (!sheet) return QStringLiteral("The sheet \"%1\" could not be added.").arg(chartName);
    if (chartsheet_set_chart(sheet, chart) != LXW_NO_ERROR)
      return QStringLiteral("The chart of \"%1\" could not be placed.").arg(plot.Caption);
    SetStatus(n, plot, kExportStatusComplete);
    return QString();
  }

  void ActivateLegend() {
    if (legend_) worksheet_activate(legend_);
  }

 private:
  static lxw_row_t IndexRow(int n) { return static_cast<lxw_row_t>(n + 1); }  // spreadsheet row n + 2

  // Not-a-number and infinite values would make the file invalid: their cells stay blank.
  static void WriteNumber(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, long double v) {
    const double d = static_cast<double>(v);
    if (std::isfinite(d)) worksheet_write_number(ws, r, c, d, nullptr);
  }

  // Puts the status in column F of the graph's index row, and reports it to the callback only when
  // one was given.
  void SetStatus(int n, const TGraphPlot& plot, const char* status) {
    worksheet_write_string(legend_, IndexRow(n), 5, status, nullptr);
    if (progress_) progress_(n, plot, QString::fromLatin1(status));
  }

  lxw_workbook* wb_;
  bool markers_;
  const TExportProgress& progress_;
  lxw_worksheet* legend_ = nullptr;
};

}  // namespace

TExportResult ExportPlotsToWorkbook(const QString& path, const std::vector<const TGraphPlot*>& plots, bool markers,
                                    const TExportProgress& progress) {
  TExportResult result;
  const QFileInfo target(path);
  // An empty path or a directory is refused before any file is created.
  if (path.isEmpty() || target.isDir()) {
    result.Message = QStringLiteral("The workbook could not be saved as \"%1\": not a file name.").arg(path);
    return result;
  }
  if (!target.absoluteDir().exists()) {
    result.Message = QStringLiteral("The workbook could not be saved as \"%1\": the folder does not exist.").arg(path);
    return result;
  }
  // A null plot is refused up front, so no partial workbook is ever started.
  for (const TGraphPlot* p : plots)
    if (!p) {
      result.Message = QStringLiteral("The workbook could not be written: a graph is missing.");
      return result;
    }

  // Written under a temporary name in the destination folder, then renamed over the target.
  QString tempPath;
  {
    // The temporary name is a dot, the target's file name and six random characters; keeping the
    // file in the destination folder lets the final rename stay on one file system.
    QTemporaryFile reserve(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.xlsx").arg(target.fileName())));
    // The file must survive the end of this block, because libxlsxwriter writes to the same path
    // later; only the open handle is released here.
    reserve.setAutoRemove(false);
    if (!reserve.open()) {
      result.Message = QStringLiteral("The workbook could not be saved as \"%1\": %2").arg(path, reserve.errorString());
      return result;
    }
    tempPath = reserve.fileName();
    // QTemporaryFile creates its file readable by the owner only; these permissions give the
    // finished workbook the access of an ordinary file.
    reserve.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther);
  }
  // Every failure after the reservation goes through here, so the temporary file is removed and
  // the message names the destination path.
  const auto fail = [&](const QString& why) {
    QFile::remove(tempPath);
    result.Message = QStringLiteral("The workbook could not be saved as \"%1\": %2").arg(path, why);
    return result;
  };

  Workbook wb(QFile::encodeName(tempPath).toStdString());
  if (!wb.get()) return fail(QStringLiteral("the workbook could not be created."));
  QString error;
  {
    Writer w(wb.get(), markers, progress);
    error = w.WriteLegend(static_cast<int>(plots.size()));
    // Graphs are numbered from 1 in vector order, and the loop stops at the first error.
    for (size_t i = 0; error.isEmpty() && i < plots.size(); ++i) error = w.WriteGraph(static_cast<int>(i) + 1, *plots[i]);
    w.ActivateLegend();
  }
  // The workbook is closed before the error checks so the file is finished and released before it
  // is removed or renamed; a Writer error is reported in preference to a close error.
  const lxw_error closed = wb.Close();
  if (!error.isEmpty()) return fail(error);
  if (closed != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(closed)));
  // An existing file of that name is replaced only once the workbook is complete.
  if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0)
    return fail(QString::fromLocal8Bit(std::strerror(errno)));
  result.Ok = true;
  return result;
}
