// Program entry of the desktop program: the application object with its title, style and
// fonts, the window factories of the tables and plots, and the main window.
#include "app/ui/MainWindow.h"
#include "entry/ui/UiServices.h"
#include "graphics/ui/PlotWindows.h"
#include "tables/ui/TableEditors.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QMdiArea>
#include <QStyle>

#include <exception>

namespace {

// No exception may cross the event loop: anything a handler did not catch is shown by the
// general error display and the program goes on.
class TApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      vx::ui::ShowUnhandled(std::current_exception());
      return false;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VORNEX 2021"));
  QApplication::setOrganizationName(QStringLiteral("Norvane"));
  QGuiApplication::setDesktopFileName(QStringLiteral("VORNEX2021"));
  QApplication::setStyle(QStringLiteral("Fusion"));
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));

  vx::tables::ui::InstallTableEditors();
  vx::graphics::ui::InstallPlotWindows();

  vx::app::ui::TMainForm form;
  vx::ui::Services().mdiArea = form.MdiArea();
  QApplication::setWindowIcon(form.windowIcon());
  form.StartUp(QApplication::arguments().mid(1));
  form.show();
  const int status = app.exec();
  vx::ui::Services().mdiArea = nullptr;
  return status;
}
