/*
 * Provides the Qt implementations of the service interfaces, held as function-local statics and
 * wired into one mutable UiServices that Services() returns. Messages(), FileDialogs(), Launcher()
 * and Printers() dereference its current pointers on each call, so ScopedServices can swap
 * implementations in and later copy the saved set back. The remaining functions open child windows
 * in the MDI area when one is set, keep them visible, and convert the program's texts and file
 * filters into Qt's formats. ShowUnhandled turns exceptions into plain message boxes for guard.
 */
#include "entry/ui/UiServices.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <stdexcept>

namespace vx::ui {
namespace {

constexpr const char* kProgramTitle = "VORNEX 2021";

class QtMessageService : public MessageService {
 public:
  void Show(MessageKind kind, const QString& text, QWidget* parent) override {
    QMessageBox box(parent);
    // Plain text, so characters such as "<" in a message are not read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQtMessage(text));
    box.setStandardButtons(QMessageBox::Ok);
    // The kind chooses the icon and title; Plain uses the program title.
    switch (kind) {
      case MessageKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        box.setWindowTitle(kProgramTitle);
        break;
      case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QStringLiteral("Information"));
        break;
      case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(QStringLiteral("Warning"));
        break;
      case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QStringLiteral("Error"));
        break;
    }
    box.exec();
  }
  Answer Confirm(const QString& text, QWidget* parent) override {
    QMessageBox box(parent);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QStringLiteral("Confirm"));
    box.setText(ToQtMessage(text));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape, closing the box, and any other result count as Cancel.
    switch (box.exec()) {
      case QMessageBox::Yes:
        return Answer::Yes;
      case QMessageBox::No:
        return Answer::No;
      default:
        return Answer::Cancel;
    }
  }
};

class QtFileDialogService : public FileDialogService {
 public:
  FileDialogResult Run(const FileDialogRequest& r, QWidget* parent) override {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open dialogs with mustExist false accept new file names, as save dialogs do.
    dialog.setFileMode(r.save ? QFileDialog::AnyFile : (r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    dialog.setWindowTitle(r.title.isEmpty() ? (r.save ? QStringLiteral("Save As") : QStringLiteral("Open")) : r.title);
    const QStringList filters = ToQtFilter(r.filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      // filterIndex counts from 1 and is clamped: with 2 filters, 0 becomes 1 and 9 becomes 2.
      const int index = qBound(1, r.filterIndex, static_cast<int>(filters.size()));
      dialog.selectNameFilter(filters.at(index - 1));
    }
    if (!r.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(r.defaultSuffix);
    if (!r.initialPath.isEmpty()) {
      const QFileInfo info(r.initialPath);
      // A folder path opens in that folder; a file path opens in its folder if that folder exists
      // and preselects the file name.
      if (info.isDir()) {
        dialog.setDirectory(r.initialPath);
      } else {
        if (info.dir().exists()) dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
      }
    }
    FileDialogResult result;
    // Cancelling, or accepting with nothing selected, returns accepted false.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return result;
    result.accepted = true;
    result.path = dialog.selectedFiles().first();
    // indexOf gives -1 for an unknown filter, which becomes 0 and then 1.
    result.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (result.filterIndex < 1) result.filterIndex = 1;
    return result;
  }
};

class QtProcessLauncher : public ProcessLauncher {
 public:
  bool StartDetached(const QString& commandLine) override {
    // splitCommand honours quoting; an empty command returns false without starting anything.
    QStringList args = QProcess::splitCommand(commandLine);
    if (args.isEmpty()) return false;
    const QString program = args.takeFirst();
    return QProcess::startDetached(program, args);
  }
  bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

class QtPrinterService : public PrinterService {
 public:
  // Always true.
  bool HasPrinter() override { return true; }  // the PDF output counts as a printer
  bool PrintDialog(QPrinter& printer, QWidget* parent) override {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }
  bool PageSetupDialog(QPrinter& printer, QWidget* parent) override {
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }
};

UiServices& DefaultServices() {
  static QtMessageService messages;
  static QtFileDialogService files;
  static QtProcessLauncher launcher;
  static QtPrinterService printers;
  // mdiArea starts empty, so child windows open as top-level windows until an area is set.
  static UiServices services{&messages, &files, &launcher, &printers, {}};
  return services;
}

}  // namespace

UiServices& Services() { return DefaultServices(); }
MessageService& Messages() { return *Services().messages; }
FileDialogService& FileDialogs() { return *Services().files; }
ProcessLauncher& Launcher() { return *Services().launcher; }
PrinterService& Printers() { return *Services().printers; }

// The current set is copied before any change; only the non-null fields of the replacement are
// installed, so a partial replacement keeps the rest.
ScopedServices::ScopedServices(const UiServices& replacement) : saved_(Services()) {
  UiServices& s = Services();
  if (replacement.messages) s.messages = replacement.messages;
  if (replacement.files) s.files = replacement.files;
  if (replacement.launcher) s.launcher = replacement.launcher;
  if (replacement.printers) s.printers = replacement.printers;
  if (replacement.mdiArea) s.mdiArea = replacement.mdiArea;
}

// Restores every field, mdiArea included; nested instances must end in reverse order, each
// restoring the set it found.
ScopedServices::~ScopedServices() { Services() = saved_; }

QMdiSubWindow* AddChildWindow(QWidget* form) {
  if (QMdiArea* area = Services().mdiArea.data()) {
    QMdiSubWindow* sub = area->addSubWindow(form);
    // The sub-window owns the form and is deleted on close; without an area, the form itself is
    // deleted on close.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    KeepInsideArea(sub);
    return sub;
  }
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->show();
  return nullptr;
}

void KeepInsideArea(QMdiSubWindow* sub) {
  if (!sub || !sub->mdiArea() || sub->isMaximized() || sub->isMinimized()) return;
  const QSize room = sub->mdiArea()->viewport()->size();
  QRect g = sub->geometry();
  // Example: in 800 pixels of room, a 300-wide window at x 600 moves to 500; a 1000-wide one goes
  // to 0, so its left edge stays in view.
  const int x = std::max(0, std::min(g.x(), room.width() - g.width()));
  const int y = std::max(0, std::min(g.y(), room.height() - g.height()));
  if (x != g.x() || y != g.y()) sub->move(x, y);
}

QString ToQtMessage(QString text) {
  // "\r\n" is replaced first; otherwise it would become two line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

QString ToQtFilter(const QString& pipeFilter) {
  const QStringList parts = pipeFilter.split(QLatin1Char('|'));
  QStringList out;
  // Parts are read in pairs; a trailing unpaired part is ignored.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts.at(i).trimmed();
    const QString pattern = parts.at(i + 1).trimmed();
    QString patterns = pattern;
    // "*.a;*.b" becomes "*.a *.b", the separator Qt's filters use.
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (description.contains(QStringLiteral("(") + patterns + QStringLiteral(")")))
      out << description;
    else
      out << description + QStringLiteral(" (") + patterns + QStringLiteral(")");
  }
  return out.join(QStringLiteral(";;"));
}

QString DefaultTextEditor() {
  // The first editor found, in list order, is returned.
  for (const char* e : {"gnome-text-editor", "gedit", "kate", "mousepad", "xed", "pluma", "featherpad"})
    if (const QString p = QStandardPaths::findExecutable(QString::fromLatin1(e)); !p.isEmpty()) return p;
  return QStringLiteral("xdg-open");
}

void ShowUnhandled(const std::exception_ptr& error) {
  QString text;
  try {
    // Rethrown to read the message; exceptions not derived from std::exception get a generic text.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
    text = QStringLiteral("An unexpected error occurred.");
  }
  // A failure of the message box itself is swallowed, so the error display never throws out of
  // guard.
  try {
    Messages().Show(MessageKind::Plain, text);
  } catch (...) {
  }
}

}  // namespace vx::ui
