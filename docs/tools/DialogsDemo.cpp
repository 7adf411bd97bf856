// Opens one window of the dialogs layer over an example project, inside a plain main window
// with a multiple-document area, so that it can be looked at (screenshots):
//   vx_dialogs_demo WHAT [PROJECT.vx4d]
// WHAT: title, pile, qw, options, user, about, elevation, elevation-omit.
#include "app/ProjectSession.h"
#include "app/ui/dialogs/Dialogs.h"
#include "entry/ui/UiServices.h"
#include "project/DataUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  const QStringList args = QCoreApplication::arguments();
  // args[1] chooses the window; the project path is optional, and without it the dialogs show the
  // session as constructed.
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: vx_dialogs_demo WHAT [PROJECT.vx4d]\n");
    return 1;
  }
  const QString what = args[1];
  vx::app::TProjectSession session;
  session.OnInformation = [](const QString& m) { vx::ui::Messages().Show(vx::ui::MessageKind::Information, m); };
  session.WordProcessor = vx::ui::DefaultTextEditor();
  if (args.size() > 2) session.OpenProject(args[2], vx::project::kFormatCurrent);

  QMainWindow window;
  auto* area = new QMdiArea;
  window.setCentralWidget(area);
  window.setWindowTitle(QStringLiteral("VORNEX 2021.4.5 - dialogs"));
  window.resize(1000, 760);
  window.move(0, 0);
  // The area is registered before the timer fires, ahead of any view being opened.
  vx::ui::Services().mdiArea = area;
  // The lambda holds session by reference; both live in main until exec returns.
  session.OnRefreshDialogs = [&session] { vx::app::ui::RefreshOpenDialogs(session); };
  window.show();

  // Runs 100 ms into the event loop, so the main window is already shown when the chosen window
  // opens; the by-reference captures stay valid because exec runs in this scope.
  QTimer::singleShot(100, [&] {
    using namespace vx::app::ui;
    if (what == QLatin1String("title")) ShowTitleDialog(session);
    else if (what == QLatin1String("pile")) ShowPilePropertiesDialog(session);
    else if (what == QLatin1String("qw")) ShowQwFactorsDialog(session);
    else if (what == QLatin1String("options")) ShowOptionsDialog(session);
    else if (what == QLatin1String("user")) ShowUserInformationDialog(session, QStringLiteral("engineer"), true, &window);
    else if (what == QLatin1String("about")) ShowAboutBox(&window);
    else if (what.startsWith(QLatin1String("elevation"))) {
      ShowElevationView(session);
      if (QMdiSubWindow* sub = area->activeSubWindow()) {
        sub->resize(620, 700);
        // findChild returns the first QCheckBox under the view's widget, and that is the box
        // ticked.
        if (what.endsWith(QLatin1String("-omit")))
          if (auto* omit = sub->widget()->findChild<QCheckBox*>()) omit->setChecked(true);
      }
    } else {
      std::fprintf(stderr, "vx_dialogs_demo: unknown window %s\n", qPrintable(what));
      // exit(1) makes the exec call below return 1.
      QCoreApplication::exit(1);
    }
  });
  return QApplication::exec();
}
