/*
 * Opens the project's text files, the manuals and help, builds the update-check address, and lays
 * out the About box. Text files go to the user's editor command through the launcher service.
 * Program documents are looked up beside the executable and handed to the desktop's default
 * program. Problems are shown through the message service; only OpenInTextEditor also returns
 * whether the editor started.
 */
#include "app/ui/dialogs/HelpViewers.h"

#include "app/NamesFileWriter.h"
#include "entry/ui/UiServices.h"
#include "project/DataUnit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace vx::app::ui {

QString GetVersion() { return QString::fromLatin1(kProgramVersion); }

QDate ParseReleaseDate(const QString& text) {
  // The static pattern is compiled once. It is anchored and needs exactly two digits in each part,
  // so "9/15/24" gives an invalid date, as do out-of-range parts such as a month of 13. "12/31/07"
  // gives 31 December 2007.
  static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{2})$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return {};
  return QDate(2000 + m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

QUrl UpdateCheckUrl() {
  // The query is the program's tag, version and release-date text joined by ';', without URL
  // encoding.
  return QUrl(QString::fromLatin1(kUpdateHost) + QStringLiteral("checkupdates/check/check.php?") +
              QStringLiteral("VORNEX;") + GetVersion() + QStringLiteral(";") + QString::fromLatin1(kReleaseDateText));
}

QString TextFilePath(const project::TProgramData& data, TTextFile kind) {
  // Every enumerator returns here; the final return only serves values outside the enumeration.
  switch (kind) {
    case TTextFile::Input:
      return data.FileName;
    case TTextFile::RunNotes:
      return ReplaceExtension(data.FileName, QStringLiteral(".vx4r"));
    case TTextFile::Output:
      return ReplaceExtension(data.FileName, QStringLiteral(".vx4o"));
    case TTextFile::GRLWeap:
      return ReplaceExtension(data.FileName, QStringLiteral(".gwi"));
  }
  return data.FileName;
}

QString EditorCommandLine(const QString& wordProcessor, const QString& path) {
  // The quotes keep a path with blanks as one argument: editor "edit" and path "/a b/x.vx4o" give
  // edit "/a b/x.vx4o".
  return wordProcessor + QStringLiteral(" \"") + path + QStringLiteral("\"");
}

bool OpenInTextEditor(const QString& wordProcessor, const QString& path) {
  // Without an editor the command would start the file itself.
  const bool started =
      !wordProcessor.trimmed().isEmpty() && vx::ui::Launcher().StartDetached(EditorCommandLine(wordProcessor, path));
  if (!started)
    vx::ui::Messages().Show(vx::ui::MessageKind::Information, QString::fromLatin1(kEditorErrorMessage));
  return started;
}

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

void OpenProgramDocument(const QString& fileName) {
  const QString path = ProgramFolder() + QLatin1Char('/') + fileName;
  // The full path is shown so the user can see where the document was expected.
  if (!QFileInfo::exists(path)) {
    vx::ui::Messages().Show(vx::ui::MessageKind::Information, QStringLiteral("The file cannot be found:\r") + path);
    return;
  }
  // The launcher's result is not checked.
  vx::ui::Launcher().OpenUrl(QUrl::fromLocalFile(path));
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About VORNEX"));
  setModal(true);
  auto* outer = new QVBoxLayout(this);
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  auto* inner = new QVBoxLayout(panel);
  ProductName = new QLabel(QStringLiteral("VORNEX"), panel);
  QFont big = ProductName->font();
  // The product name is shown at twice the default point size, in bold.
  big.setPointSizeF(big.pointSizeF() * 2);
  big.setBold(true);
  ProductName->setFont(big);
  Version = new QLabel(QStringLiteral("Version ") + GetVersion(), panel);
  Comments = new QLabel(QStringLiteral("A program for analysis of load vs. settlement for an axially loaded deep "
                                       "foundation with t-z curve method."),
                        panel);
  Comments->setWordWrap(true);
  // The default locale formats both dates in its long form.
  const QLocale locale;
  auto* dates = new QGridLayout;
  TodayDate = new QLabel(locale.toString(QDate::currentDate(), QLocale::LongFormat), panel);
  ReleaseDate = new QLabel(
      locale.toString(ParseReleaseDate(QString::fromLatin1(kReleaseDateText)), QLocale::LongFormat), panel);
  dates->addWidget(new QLabel(QStringLiteral("Today's Date:"), panel), 0, 0);
  dates->addWidget(TodayDate, 0, 1);
  dates->addWidget(new QLabel(QStringLiteral("Current Release Date:"), panel), 1, 0);
  dates->addWidget(ReleaseDate, 1, 1);
  inner->addWidget(ProductName);
  inner->addWidget(Version);
  inner->addWidget(Comments);
  inner->addLayout(dates);
  outer->addWidget(panel);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  row->addStretch(1);
  outer->addLayout(row);
  setMinimumWidth(420);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace vx::app::ui
