// A main window with the seams' fakes (messages, file dialogs, launcher, printers, settings),
// its area as the child windows' area, a temporary folder, and the current folder restored
// afterwards. The widget tests of the main window derive from it.
#pragma once

#include "app/SettingsStore.h"
#include "app/ui/MainWindow.h"
#include "entry/ui/UiServicesFake.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vx::app::ui {

class TMainFormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCwd = QDir::currentPath();
    vx::ui::UiServices s;
    s.messages = &messages;
    s.files = &files;
    s.launcher = &launcher;
    s.printers = &printers;
    scoped = std::make_unique<vx::ui::ScopedServices>(s);
    auto store = std::make_unique<FakeSettingsStore>();
    store->keyExists = true;
    store->values["Name"] = "Tester";
    settings = store.get();
    form = std::make_unique<TMainForm>(std::move(store));
    vx::ui::Services().mdiArea = form->MdiArea();
  }
  void TearDown() override {
    form.reset();
    scoped.reset();
    QDir::setCurrent(savedCwd);
  }

  QString savedCwd;
  QTemporaryDir tmp;
  vx::ui::FakeMessageService messages;
  vx::ui::FakeFileDialogService files;
  vx::ui::FakeProcessLauncher launcher;
  vx::ui::FakePrinterService printers;
  std::unique_ptr<vx::ui::ScopedServices> scoped;
  FakeSettingsStore* settings = nullptr;
  std::unique_ptr<TMainForm> form;
};

}  // namespace vx::app::ui
