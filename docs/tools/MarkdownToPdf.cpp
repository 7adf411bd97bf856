// Renders a Markdown manual to PDF with Qt's own text document and PDF writer:
//   vx_md2pdf INPUT.md OUTPUT.pdf "Document title"
// Relative image paths resolve against the Markdown file's folder. Exit status 0 on success,
// 1 on a usage or file error (with a message on standard error).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: vx_md2pdf INPUT.md OUTPUT.pdf TITLE\n");
    return 1;
  }
  QFile in(args[1]);
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "vx_md2pdf: cannot read %s\n", qPrintable(args[1]));
    return 1;
  }
  const QString markdown = QString::fromUtf8(in.readAll());

  QTextDocument doc;
  doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(args[1]).absolutePath() + QLatin1Char('/')));
  doc.setMetaInformation(QTextDocument::DocumentTitle, args[3]);
  QFont body(QStringLiteral("Liberation Serif"));
  body.setPointSizeF(10.5);
  doc.setDefaultFont(body);
  doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
  // Pictures are added after the text (setting the text clears the resources) and loaded here,
  // so that a missing one is an error rather than a blank space.
  static const QRegularExpression image(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
  const QDir folder = QFileInfo(args[1]).absoluteDir();
  for (auto it = image.globalMatch(markdown); it.hasNext();) {
    const QString name = it.next().captured(1);
    const QImage picture(folder.filePath(name));
    if (picture.isNull()) {
      std::fprintf(stderr, "vx_md2pdf: cannot read the picture %s\n", qPrintable(folder.filePath(name)));
      return 1;
    }
    doc.addResource(QTextDocument::ImageResource, QUrl(name), picture);
  }

  const QString tmp = args[2] + QStringLiteral(".part");
  {
    QPdfWriter writer(tmp);
    writer.setTitle(args[3]);
    writer.setCreator(QStringLiteral("VORNEX documentation"));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
    doc.print(&writer);
  }
  QFile::remove(args[2]);
  if (!QFile::rename(tmp, args[2])) {
    std::fprintf(stderr, "vx_md2pdf: cannot write %s\n", qPrintable(args[2]));
    return 1;
  }
  return 0;
}
