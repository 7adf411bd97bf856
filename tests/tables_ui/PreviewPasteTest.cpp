// The chart window's curve preview and its row pasting and copying, in both decimal-separator
// settings.
#include "EditorTestSupport.h"

#include <QCategoryAxis>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineSeries>
#include <QMimeData>
#include <QTemporaryDir>

#include <fstream>

using namespace vx::tables;
using namespace vx::tables::ui;
using namespace vx::tables::ui::test;

namespace {

// Fixture on top of EditorTest that fills the Q–w curve table with a known ramp, opens its chart
// window and writes numbered files for the file-reading cases; SetUp builds fresh tables and fakes
// for every test.
class PreviewPaste : public EditorTest {
 protected:
  // TblQwcurve2: column 0 Q (F), column 1 w (L); preview x = w, y = Q; 2 .. 50 rows.
  TTableChartForm* OpenQw(int rows) {
    TGridTableChart& qw = tables->TblQwcurve2();
    qw.SetRowCount(rows);
    // Row r gets Q = 10r and w = 0.1r, so with 3 rows the last preview point is (0.2, 20), which
    // the first test checks.
    for (int r = 0; r < rows; ++r) {
      qw.SetFloatValue(0, r, 10.0L * r);
      qw.SetFloatValue(1, r, 0.1L * r);
    }
    qw.Show();
    // FormOf yields null when the table's form is not a TTableChartForm, so callers that
    // dereference the result rely on Show having made one.
    return FormOf(qw);
  }
  QString WriteFile(const QByteArray& bytes) {
    // The counter gives each call its own name (rows1.txt, rows2.txt, ...), so no case reads bytes
    // left by an earlier one.
    const QString path = dir.filePath(QStringLiteral("rows%1.txt").arg(++files_));
    // Binary mode writes the bytes unchanged, so "\r\n" endings and embedded zero bytes reach the
    // reader as given; the temporary stream is flushed and closed at the end of the statement,
    // before the caller clicks Read.
    std::ofstream(path.toStdString(), std::ios::binary).write(bytes.constData(), bytes.size());
    return path;
  }
  QStringList Labels(QCategoryAxis* axis) { return axis->categoriesLabels(); }

  QTemporaryDir dir;
  int files_ = 0;
};

}  // namespace

TEST_F(PreviewPaste, PreviewPlotsTheColumnsWithTitlesAndInversion) {
  TTableChartForm* form = OpenQw(3);
  ASSERT_NE(form->Chart1, nullptr);
  EXPECT_TRUE(form->Chart1->isVisible());
  EXPECT_EQ(form->RowsVisible, 3);
  QLineSeries* s = form->Chart1->Series1();
  ASSERT_EQ(s->count(), 3);
  // Row 2 is w = 0.2 and Q = 20: the preview takes x from the second column and y from the first.
  EXPECT_EQ(s->at(2), QPointF(0.2, 20));
  EXPECT_FALSE(form->Chart1->Series2()->isVisible());
  EXPECT_EQ(form->Chart1->AxisX()->titleText(), "Tip Movement (w), (in)");
  EXPECT_EQ(form->Chart1->AxisY()->titleText(), "Total Tip Load (Q), (lbs)");
  EXPECT_FALSE(form->Chart1->AxisY()->isReverse());
  // The Y axis is expected to run from 0 up to the largest load of the ramp, 20 for three rows.
  EXPECT_EQ(form->Chart1->AxisY()->min(), 0);
  EXPECT_EQ(form->Chart1->AxisY()->max(), 20);
  EXPECT_TRUE(Labels(form->Chart1->AxisY()).contains("20"));
  EXPECT_EQ(s->pen().color(), QColor(Qt::red));
  EXPECT_EQ(s->pen().width(), 2);

  // The settlement profile plots depth downwards.
  TGridTableChart& settle = tables->TblSettlement2();
  settle.Show();
  EXPECT_TRUE(FormOf(settle)->Chart1->AxisY()->isReverse());
  // Tables without a preview show none.
  tables->TblTZDepth2().Show();
  EXPECT_FALSE(FormOf(tables->TblTZDepth2())->Chart1->isVisible());
}

TEST_F(PreviewPaste, PreviewFollowsCommitsDeletesAndTheLabelRules) {
  TTableChartForm* form = OpenQw(3);
  TGridTableChart& qw = tables->TblQwcurve2();
  // Typing 250000 into row 2's Q and pressing Return commits it through the grid; after that every
  // Y label is expected in exponent form.
  Type(form, 2, 0, "250000");
  EXPECT_EQ(form->Chart1->Series1()->at(2).y(), 250000);
  const QStringList y = Labels(form->Chart1->AxisY());
  ASSERT_FALSE(y.isEmpty());
  for (const QString& l : y) EXPECT_TRUE(l.contains(QLatin1Char('E'))) << l.toStdString();
  // Equal loads: a nearly flat line on 0.9 .. 1.1 times the load.
  for (int r = 0; r < 3; ++r) qw.SetFloatValue(0, r, 100.0L);
  // Values set on the table directly are followed by an explicit DrawPreview before the axes are
  // checked.
  form->DrawPreview();
  EXPECT_NEAR(form->Chart1->AxisY()->min(), 90, 1e-9);
  EXPECT_NEAR(form->Chart1->AxisY()->max(), 110, 1e-9);
  // Row 1 is expected at 100.1, a thousandth above the common load, so the line is not drawn
  // exactly horizontal.
  EXPECT_NEAR(form->Chart1->Series1()->at(1).y(), 100.1, 1e-9);
  // Deleting a row redraws without it.
  form->Grid->setCurrentCell(0, 0);
  // With row 0 current, Delete removes it and the preview drops from 3 points to 2.
  QTest::mouseClick(form->BtnDel, Qt::LeftButton);
  EXPECT_EQ(form->Chart1->Series1()->count(), 2);
  // Labels use the user's separator.
  vx::entry::DecimalSeparatorScope comma(',');
  // After the delete only rows 0 and 1 are left, so these two loads span the whole Y range and 0.5
  // must appear as "0,5".
  qw.SetFloatValue(0, 0, 0.5L);
  qw.SetFloatValue(0, 1, 2.5L);
  form->DrawPreview();
  EXPECT_TRUE(Labels(form->Chart1->AxisY()).contains("0,5")) << Labels(form->Chart1->AxisY()).join('|').toStdString();
}

TEST_F(PreviewPaste, PastingAFileReplacesTheRows) {
  TTableChartForm* form = OpenQw(5);
  TGridTableChart& qw = tables->TblQwcurve2();
  EXPECT_FALSE(form->BtnRead->isEnabled());
  // The fake dialog answers the Browse request with this path; the line with words is skipped and
  // the other three, split by comma, blank or tab, become rows.
  files.results.push_back({true, WriteFile("100, 0.1\r\n200 0.2\r\nheader line with words\r\n300\t0.3\r\n"), 1});
  QTest::mouseClick(form->BtnBrowse, Qt::LeftButton);
  ASSERT_EQ(files.requests.size(), 1);
  EXPECT_EQ(files.requests[0].filter,
            "Text Files (*.txt)|*.txt|Data Files (*.dat)|*.dat|Csv Files (*.csv)|*.csv|All Files (*.*)|*.*");
  EXPECT_TRUE(form->BtnRead->isEnabled());
  EXPECT_TRUE(form->BtnEdit->isEnabled());
  // Reading replaces all 5 rows with the 3 that were read, in the table, the grid and the preview.
  QTest::mouseClick(form->BtnRead, Qt::LeftButton);
  EXPECT_EQ(messages.Texts(), QStringList{"3 row(s) were copied from selected file"});
  ASSERT_EQ(qw.RowCount(), 3);
  EXPECT_EQ(qw.GetFloatValue(0, 2), 300.0L);
  EXPECT_EQ(qw.GetFloatValue(1, 1), 0.2L);
  EXPECT_EQ(form->Grid->rowCount(), 3);
  EXPECT_EQ(CellText(form, 2, 0), "300");
  EXPECT_EQ(form->Chart1->Series1()->count(), 3);

  struct Case {
    const char* what;
    QByteArray bytes;
    const char* message;
    int rowsAfter;
  } cases[] = {
      {"one line", "5,6\n", "1 row(s) were copied from selected file", 1},  // below MinRows, as asked
      {"no fitting line", "1 2 3\n\nx\n", "No data was copied from selected file", 1},
      {"empty", "", "No data was copied from selected file", 1},
      {"a blank then a comma gives three fields", "1 ,2\n3 ,4\n", "No data was copied from selected file", 1},
      {"binary", QByteArray("\x00\x01\xff\xfe,\x80\n\x7f", 8), "No data was copied from selected file", 1},
      {"binary that splits into two fields", QByteArray("\x01\x02,\x03\n", 6), "No data was copied from selected file", 1},
  };
  // The cases run in order: the first leaves 1 row, and each failing read after it keeps that row,
  // hence rowsAfter 1 throughout.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the log makes Texts hold only this case's message.
    messages.log.clear();
    // The path goes into the file-name field directly, without the dialog.
    form->FileNameEdit->setText(WriteFile(c.bytes));
    QTest::mouseClick(form->BtnRead, Qt::LeftButton);
    EXPECT_EQ(messages.Texts(), QStringList{c.message});
    EXPECT_EQ(qw.RowCount(), c.rowsAfter);
  }
}

TEST_F(PreviewPaste, PastingStopsAtMaxRowsAndIsAllOrNothing) {
  TTableChartForm* form = OpenQw(2);
  TGridTableChart& qw = tables->TblQwcurve2();
  // 100 000 fitting lines: MaxRows (50) rows are taken, the rest is not read.
  QByteArray big;
  // Lines "k,0.5" for k = 0 .. 99999; only the first 50 are taken, so row 49 holds Q = 49.
  for (int k = 0; k < 100000; ++k) big += QByteArray::number(k) + ",0.5\n";
  form->FileNameEdit->setText(WriteFile(big));
  QTest::mouseClick(form->BtnRead, Qt::LeftButton);
  EXPECT_EQ(messages.Texts(), QStringList{"50 row(s) were copied from selected file"});
  EXPECT_EQ(qw.RowCount(), 50);
  EXPECT_EQ(qw.GetFloatValue(0, 49), 49.0L);
  EXPECT_EQ(form->RowsVisible, 5);  // under a preview at most 5 rows at first

  // A rejected field leaves every row as it was and says which line.
  messages.log.clear();
  qw.SetRowCount(2);
  qw.SetFloatValue(0, 0, 1.0L);
  qw.SetFloatValue(0, 1, 2.0L);
  // The grid is rebuilt so it shows the two reset rows, letting CellText confirm below that the
  // failed read did not touch it either.
  form->RebuildGrid();
  form->FileNameEdit->setText(WriteFile("7,8\n9,10\n11,1.2.3\n13,14\n"));
  QTest::mouseClick(form->BtnRead, Qt::LeftButton);
  ASSERT_EQ(messages.log.size(), 1);
  EXPECT_TRUE(messages.log[0].text.startsWith("1.2.3 is not a valid number.")) << messages.log[0].text.toStdString();
  EXPECT_TRUE(messages.log[0].text.contains("line 3")) << messages.log[0].text.toStdString();
  EXPECT_EQ(qw.RowCount(), 2);
  EXPECT_EQ(qw.GetFloatValue(0, 0), 1.0L);
  EXPECT_EQ(qw.GetFloatValue(0, 1), 2.0L);
  EXPECT_EQ(CellText(form, 0, 0), "1");

  // A file that cannot be read is reported.
  messages.log.clear();
  form->FileNameEdit->setText(dir.filePath("missing.txt"));
  EXPECT_FALSE(form->BtnRead->isEnabled());
  // Read is disabled for a missing path, so a click would be ignored; the handler is called
  // directly and guard turns its error into a message.
  vx::ui::guard([&] { form->BtnReadClick(); });  // the general error display
  ASSERT_EQ(messages.log.size(), 1);
  EXPECT_TRUE(messages.log[0].text.startsWith("Cannot open file")) << messages.log[0].text.toStdString();
  EXPECT_EQ(qw.RowCount(), 2);
}

TEST_F(PreviewPaste, ClipboardPasteAndCopyInBothSeparatorSettings) {
  // Each case pastes and then copies back; copies use a comma between fields under '.' and a
  // semicolon under ',', and end every line with "\r\n".
  struct Case {
    char dec;
    const char* clip;
    int rows;
    long double q1;
    const char* copied;
  } cases[] = {
      {'.', "1\t0.5\r\n2\t1.5\r\n3\t2.5\r\n", 3, 2.0L, "1,0.5\r\n2,1.5\r\n3,2.5\r\n"},
      {'.', "1,0.5\n2,1.5\n", 2, 2.0L, "1,0.5\r\n2,1.5\r\n"},          // line feeds alone
      {'.', "1,0.5\r\n2,1.5\r\n4,3", 2, 2.0L, "1,0.5\r\n2,1.5\r\n"},   // last line without break lost
      {',', "1;0,5\r\n2,5;1,5\r\n", 2, 2.5L, "1;0,5\r\n2,5;1,5\r\n"},
      {',', "1\t0,5\r\n2\t1,5\r\n", 2, 2.0L, "1;0,5\r\n2;1,5\r\n"},
  };
  // Four rows to start; each paste replaces all rows, e.g. the ',' case "2,5;1,5" gives row 1 a Q
  // of 2.5.
  TTableChartForm* form = OpenQw(4);
  TGridTableChart& qw = tables->TblQwcurve2();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    // The separator scope lasts one loop pass, so each case parses and copies under its own
    // setting.
    vx::entry::DecimalSeparatorScope sep(c.dec);
    messages.log.clear();
    QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clip));
    QTest::mouseClick(form->BtnClip, Qt::LeftButton);
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("%1 row(s) were copied from the Clipboard").arg(c.rows)});
    EXPECT_EQ(qw.RowCount(), c.rows);
    EXPECT_EQ(qw.GetFloatValue(0, 1), c.q1);
    messages.log.clear();
    QTest::mouseClick(form->BtnCpy, Qt::LeftButton);
    EXPECT_EQ(messages.Texts(), QStringList{"Data was copied to the Clipboard"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(c.copied));
  }
  // Copy then paste leaves the values as they were, to 8 significant digits.
  qw.SetRowCount(2);
  qw.SetFloatValue(0, 0, 1234.56789123L);
  qw.SetFloatValue(1, 1, 1.0L / 3.0L);
  form->RebuildGrid();
  form->BtnCpyClick();
  form->BtnClipClick();
  // The copy keeps 8 significant digits, so 1234.56789123 comes back as 1234.5679 and 1/3 as
  // 0.33333333.
  EXPECT_NEAR(static_cast<double>(qw.GetFloatValue(0, 0)), 1234.5679, 1e-9);
  EXPECT_NEAR(static_cast<double>(qw.GetFloatValue(1, 1)), 0.33333333, 1e-12);
  // Text with line breaks but no fitting line, and an empty clipboard.
  messages.log.clear();
  QGuiApplication::clipboard()->setText("a b c\r\n");
  form->BtnClipClick();
  EXPECT_EQ(messages.Texts(), QStringList{"No data was copied from the Clipboard"});
  messages.log.clear();
  QGuiApplication::clipboard()->clear();
  form->BtnClipClick();
  // An empty clipboard gets its own message, and neither failed paste changes the 2 rows.
  EXPECT_EQ(messages.Texts(), QStringList{"There is no text available on the Clipboard"});
  EXPECT_EQ(qw.RowCount(), 2);
}

TEST_F(PreviewPaste, ViewEditStartsTheChosenEditor) {
  TTableChartForm* form = OpenQw(2);
  const QString path = WriteFile("1,2\n");
  form->FileNameEdit->setText(path);
  SetTableEditorTextEditor("/usr/bin/my-editor");
  QTest::mouseClick(form->BtnEdit, Qt::LeftButton);
  // The launched command is the chosen editor followed by the file path in double quotes; TearDown
  // clears the editor setting again.
  EXPECT_EQ(launcher.commands, QStringList{"/usr/bin/my-editor \"" + path + "\""});
  EXPECT_TRUE(messages.log.isEmpty());
  launcher.startSucceeds = false;
  QTest::mouseClick(form->BtnEdit, Qt::LeftButton);
  // With the fake launcher set to fail, the click reports an error message instead of a command.
  EXPECT_EQ(messages.Texts(), QStringList{"An error occurred in running the Word Processor"});
}

TEST_F(PreviewPaste, RowsOptionDrawsOnThePaintBoxInstead) {
  TGridTableChart& qw = tables->TblQwcurve2();
  // The option is set before the window opens, so the form is built with the paint box in place of
  // the chart.
  qw.SetRowsOption(true);
  TTableChartForm* form = OpenQw(3);
  EXPECT_FALSE(form->Chart1->isVisible());
  ASSERT_NE(form->PaintBox1, nullptr);
  EXPECT_TRUE(form->PaintBox1->isVisible());
  // The paint box takes the chart's place and size, and the grid must start below it.
  EXPECT_EQ(form->PaintBox1->geometry(), form->Chart1->geometry());
  EXPECT_EQ(form->PaintBox1->Model().points.size(), 3);
  EXPECT_EQ(form->RowsVisible, 3);
  EXPECT_GT(form->Grid->y(), form->PaintBox1->geometry().bottom());
  qw.SetRowsOption(false);
}

TEST_F(PreviewPaste, LeavingTheGridWithABadEntryReturnsTheFocus) {
  TTableChartForm* form = OpenQw(2);
  QApplication::setActiveWindow(window.get());
  form->Grid->setFocus();
  // Key 0 presses nothing, so "oops" stays in the open editor without being committed.
  Type(form, 0, 0, "oops", 0);
  QApplication::processEvents();
  // Moving the focus away makes the grid check the entry; events are processed so the focus change
  // and its message are handled before the checks.
  form->FileNameEdit->setFocus();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(messages.Texts(), QStringList{"oops is not a valid number."});
  QWidget* focus = QApplication::focusWidget();
  EXPECT_TRUE(focus == form->Grid || form->Grid->isAncestorOf(focus))
      << (focus ? focus->metaObject()->className() : "none");
  // Row 0's Q keeps its ramp value 10 × 0 = 0, since the bad text was refused.
  EXPECT_EQ(tables->TblQwcurve2().GetFloatValue(0, 0), 0.0L);
}
