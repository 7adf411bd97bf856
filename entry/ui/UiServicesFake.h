// Recording fakes of the window services for tests.
#pragma once

#include "entry/ui/UiServices.h"

#include <QList>
#include <QPair>
#include <QPrinter>

#include <deque>

namespace vx::ui {

// Records every message in call order instead of showing it, so a test can assert what the user
// would have seen.
class FakeMessageService : public MessageService {
 public:
  struct Entry {
    MessageKind kind;
    QString text;
  };
  void Show(MessageKind kind, const QString& text, QWidget*) override { log.append({kind, text}); }
  // Records the text, then takes one scripted answer from the front of answers, so several
  // confirmations in one test get their answers in the order they were queued.
  Answer Confirm(const QString& text, QWidget*) override {
    confirms.append(text);
    if (answers.empty()) return Answer::Cancel;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  // Only the texts of shown messages, in call order; the confirmation texts are kept separately in
  // confirms.
  QStringList Texts() const {
    QStringList t;
    for (const Entry& e : log) t << e.text;
    return t;
  }
  QList<Entry> log;
  QStringList confirms;
  std::deque<Answer> answers;  // scripted answers to Confirm; Cancel when empty
};

class FakeFileDialogService : public FileDialogService {
 public:
  // Records each request, then removes and returns the oldest scripted result, so several dialogs
  // in one test get their results in queue order.
  FileDialogResult Run(const FileDialogRequest& request, QWidget*) override {
    requests.append(request);
    if (results.empty()) return {};
    const FileDialogResult r = results.front();
    results.pop_front();
    return r;
  }
  QList<FileDialogRequest> requests;
  std::deque<FileDialogResult> results;  // scripted; cancelled when empty
};

class FakeProcessLauncher : public ProcessLauncher {
 public:
  // Nothing is started; the command line is recorded and the scripted outcome is returned, so
  // clearing startSucceeds simulates a failed launch.
  bool StartDetached(const QString& commandLine) override {
    commands.append(commandLine);
    return startSucceeds;
  }
  bool OpenUrl(const QUrl& url) override {
    urls.append(url);
    return openSucceeds;
  }
  QStringList commands;
  QList<QUrl> urls;
  bool startSucceeds = true;
  bool openSucceeds = true;
};

// Prints to a PDF file without dialogs when `pdfPath` is set.
class FakePrinterService : public PrinterService {
 public:
  bool HasPrinter() override { return hasPrinter; }
  // Counts the call before checking accept, so a refused dialog is still counted.
  bool PrintDialog(QPrinter& printer, QWidget*) override {
    ++printDialogs;
    if (!accept) return false;
    if (!pdfPath.isEmpty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdfPath);
    }
    return true;
  }
  bool PageSetupDialog(QPrinter&, QWidget*) override {
    ++pageSetupDialogs;
    return accept;
  }
  bool hasPrinter = true;
  bool accept = true;
  QString pdfPath;
  int printDialogs = 0;
  int pageSetupDialogs = 0;
};

}  // namespace vx::ui
