// A project host without a window: it owns the project's grid tables, keeps the changed mark
// and collects the messages the project would show. Used by the command-line front end, the
// fuzz target and tests.
#pragma once

#include "project/DataUnit.h"
#include "project/TProjectTables.h"

#include <QStringList>

#include <functional>

namespace vx::project {

class THeadlessProjectHost : public TProjectHost {
 public:
  THeadlessProjectHost() = default;

  TProjectTables& Tables() override { return fTables; }
  void SetDataChanged(bool value) override;
  void HideAll() override;
  void RefreshOpenDialogs() override { ++RefreshCount; }
  void ShowInformation(const QString& message) override;

  // The changed mark as the main window reads it: its own flag or any changed table.
  bool DataChanged() const { return fChanged || fTables.AnyChanged(); }

  QStringList Messages;  // every message shown, in order
  int HideAllCount = 0;
  int RefreshCount = 0;
  // Called for every message (the command line prints it).
  std::function<void(const QString&)> OnInformation;

 private:
  TProjectTables fTables;
  bool fChanged = false;
};

}  // namespace vx::project
