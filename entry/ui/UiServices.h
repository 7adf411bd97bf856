// The platform effects of the windows behind small interfaces, so that every window is tested
// with recording fakes: message boxes, file dialogs, starting programs and opening documents,
// printers, and the multiple-document area that child windows open in. The program installs
// the Qt implementations at start (they are also the defaults); tests install fakes.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <functional>
#include <utility>

class QWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;

namespace vx::ui {

// ---- message boxes ------------------------------------------------------------------------
// The four kinds of the program: plain (caption "VORNEX 2021"), information, warning, and
// confirmation with Yes, No and Cancel. Texts may break lines with "\r" (shown as new lines).
enum class MessageKind { Plain, Information, Warning, Error };
enum class Answer { Yes, No, Cancel };

class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual void Show(MessageKind kind, const QString& text, QWidget* parent = nullptr) = 0;
  virtual Answer Confirm(const QString& text, QWidget* parent = nullptr) = 0;
};

// ---- file dialogs -------------------------------------------------------------------------
struct FileDialogRequest {
  bool save = false;           // save dialog (asks before overwriting), else open dialog
  QString title;               // empty: "Open" / "Save As"
  QString filter;              // pipe-separated pairs: "VORNEX 2021 (*.vx4d)|*.vx4d|..."
  int filterIndex = 1;         // selected pair, counted from 1
  QString defaultSuffix;       // without dot: "vx4d"
  QString initialPath;         // file name or folder to start in
  bool mustExist = true;       // open dialog: the file must exist
};
struct FileDialogResult {
  bool accepted = false;
  QString path;
  int filterIndex = 1;  // the pair chosen, counted from 1
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  virtual FileDialogResult Run(const FileDialogRequest& request, QWidget* parent = nullptr) = 0;
};

// ---- programs and documents ---------------------------------------------------------------
class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Starts a command line (program path and quoted arguments) detached; false when it fails.
  virtual bool StartDetached(const QString& commandLine) = 0;
  // Opens a document or web address with the desktop's default program; false when it fails.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

// ---- printers -----------------------------------------------------------------------------
class PrinterService {
 public:
  virtual ~PrinterService() = default;
  // A printer is available (Qt's PDF output counts as one).
  virtual bool HasPrinter() = 0;
  // Shows the print dialog for `printer`; false when cancelled.
  virtual bool PrintDialog(QPrinter& printer, QWidget* parent = nullptr) = 0;
  // Shows the page set-up dialog for `printer`; false when cancelled.
  virtual bool PageSetupDialog(QPrinter& printer, QWidget* parent = nullptr) = 0;
};

// ---- child windows ------------------------------------------------------------------------
// Implemented by the content widget of every child window of the main window. The main
// window calls FormDeactivate on the child that loses activation (and from
// CommitActiveChild), so that typed values are stored into the project or table.
class TChildForm {
 public:
  virtual ~TChildForm() = default;
  virtual void FormActivate() {}
  virtual void FormDeactivate() {}
  // A menu merged into the main menu bar before "&Window" while this child is active.
  virtual QMenu* ChildMenu() { return nullptr; }
};

// The process-wide services. Every pointer is set (Qt implementations by default).
struct UiServices {
  MessageService* messages = nullptr;
  FileDialogService* files = nullptr;
  ProcessLauncher* launcher = nullptr;
  PrinterService* printers = nullptr;
  // The area child windows open in; none: they open as top-level windows.
  QPointer<QMdiArea> mdiArea;
};
UiServices& Services();
MessageService& Messages();
FileDialogService& FileDialogs();
ProcessLauncher& Launcher();
PrinterService& Printers();

// Installs fakes (or others) for the lifetime of the object and restores the previous ones.
class ScopedServices {
 public:
  explicit ScopedServices(const UiServices& replacement);
  ~ScopedServices();
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  UiServices saved_;
};

// Opens `form` as a child window: an MDI child of Services().mdiArea (deleted on close), or a
// top-level window when there is no area. Returns the sub-window (null for a top-level one).
QMdiSubWindow* AddChildWindow(QWidget* form);
// Moves a child window back inside its area's visible part where it fits (a window larger than
// the area keeps its top-left corner in view). Windows that open beside others otherwise run off
// the right or bottom edge.
void KeepInsideArea(QMdiSubWindow* sub);

// ---- helpers ------------------------------------------------------------------------------
// "\r\n" and "\r" line breaks of the program's texts become "\n" for Qt.
QString ToQtMessage(QString text);
// "A (*.a)|*.a|B|*.b" -> "A (*.a);;B (*.b)": pairs of description and pattern; the pattern is
// appended in parentheses only when the description does not already show it.
QString ToQtFilter(const QString& pipeFilter);
// The first text editor found on PATH (gnome-text-editor, gedit, kate, mousepad, xed, pluma,
// featherpad), else "xdg-open".
QString DefaultTextEditor();

// Runs `fn` and shows any exception's message through the message service instead of letting
// it cross the event loop (the program's general error display).
void ShowUnhandled(const std::exception_ptr& error);
template <class F>
void guard(F&& fn) {
  try {
    std::forward<F>(fn)();
  } catch (...) {
    ShowUnhandled(std::current_exception());
  }
}

}  // namespace vx::ui
