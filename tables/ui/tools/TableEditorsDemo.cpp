// Opens tables of a project in their editor windows inside an MDI area, without the main
// window: for looking at the editors and taking pictures of them.
//
//   vx_table_editors PROJECT.vx4d [--shot FILE.png] [--size WxH] TABLE...
//
// TABLE is a table name ("D2", "TblAE2", "TblTipMove") or a nested table given by the owning
// table, its column and its row ("D2/2/0": the layer data of the first soil layer). A nested
// table opens after its owner. With --shot the screen is saved to FILE.png once the windows
// have settled, and the program ends. A TABLE ending in "!" opens its editors modally.
#include "entry/ui/UiServices.h"
#include "project/DataUnit.h"
#include "project/HeadlessHost.h"
#include "tables/ui/TableEditors.h"

#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace vx;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QStringList args = QApplication::arguments().mid(1);
  QString shot;
  QSize size(1200, 900);
  QStringList tableArgs;
  QString projectFile;
  for (int k = 0; k < args.size(); ++k) {
    if (args[k] == QLatin1String("--shot") && k + 1 < args.size()) shot = args[++k];
    else if (args[k] == QLatin1String("--size") && k + 1 < args.size()) {
      const QStringList wh = args[++k].split(QLatin1Char('x'));
      if (wh.size() == 2) size = QSize(wh[0].toInt(), wh[1].toInt());
    } else if (projectFile.isEmpty()) projectFile = args[k];
    else tableArgs << args[k];
  }
  if (projectFile.isEmpty()) {
    std::fprintf(stderr, "usage: vx_table_editors PROJECT.vx4d [--shot FILE.png] [--size WxH] TABLE...\n");
    return 2;
  }

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("VORNEX 2021 - table editors"));
  auto* area = new QMdiArea(&window);
  area->setBackground(QColor(0x80, 0x80, 0x80));
  window.setCentralWidget(area);
  window.resize(size);
  window.move(0, 0);
  window.show();
  ui::Services().mdiArea = area;
  tables::ui::InstallTableEditors();

  project::THeadlessProjectHost host;
  host.OnInformation = [](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); };
  std::unique_ptr<project::TProgramData> data;
  try {
    data = project::TProgramData::CreateFromFile(host, projectFile, 1);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  if (tableArgs.isEmpty()) tableArgs = host.Tables().Names();

  // The picture is taken from a timer, so that it also works while a modal editor runs.
  bool done = false;
  int rc = 0;
  if (!shot.isEmpty()) {
    QTimer::singleShot(1500, &app, [&] {
      QScreen* screen = window.screen();
      QRect region = window.frameGeometry();
      if (QWidget* modal = QApplication::activeModalWidget()) region = region.united(modal->frameGeometry());
      const QPixmap pix = screen->grabWindow(0).copy(region);
      const bool ok = pix.save(shot);
      std::fprintf(stderr, "%s %s\n", ok ? "saved" : "could not save", qPrintable(shot));
      rc = ok ? 0 : 1;
      done = true;
      app.exit(rc);  // also ends a modal editor's loop
    });
  }

  int offset = 0;
  for (const QString& tableArg : tableArgs) {
    if (done) break;
    // A trailing "!" opens the editors modally (the call returns when they are closed).
    const bool modal = tableArg.endsWith(QLatin1Char('!'));
    const QStringList parts = QString(tableArg).remove(QLatin1Char('!')).split(QLatin1Char('/'));
    tables::TGridTableBase* t = host.Tables().Table(parts[0]);
    if (!t) {
      std::fprintf(stderr, "no table %s\n", qPrintable(parts[0]));
      continue;
    }
    ui::guard([&] {
      auto show = [modal](tables::TGridTableBase* table) {
        if (auto* c = dynamic_cast<tables::TGridTableChart*>(table)) modal ? c->ShowModal() : c->Show();
        else if (auto* p = dynamic_cast<tables::TGridTable*>(table)) modal ? p->ShowModal() : p->Show();
      };
      tables::TGridTableBase* nested = nullptr;
      if (parts.size() == 3) {
        nested = t->GetNestedTable(parts[1].toInt(), parts[2].toInt());
        if (!nested) throw std::runtime_error("no nested table at " + tableArg.toStdString());
      }
      if (modal && nested) {
        // The nested editor opens modally over its modal owner, as a click on its button does.
        QTimer::singleShot(300, [show, nested] { ui::guard([&] { show(nested); }); });
        show(t);
      } else {
        show(t);
        if (nested) show(nested);
      }
    });
    // Cascade the windows a little so that each one shows.
    const auto subs = area->subWindowList(QMdiArea::CreationOrder);
    for (int k = offset; k < subs.size(); ++k) subs[k]->move(20 + 30 * k, 10 + 30 * k);
    offset = static_cast<int>(subs.size());
  }

  if (done) return rc;
  return app.exec();
}
