/*
 * Records window requests and messages instead of showing anything, and passes clearing the
 * changed mark and hiding on to the owned tables.
 */
#include "project/HeadlessHost.h"

namespace vx::project {

void THeadlessProjectHost::SetDataChanged(bool value) {
  fChanged = value;
  if (!value) fTables.ResetChanged();
}

void THeadlessProjectHost::HideAll() {
  ++HideAllCount;
  fTables.HideAll();
}

void THeadlessProjectHost::ShowInformation(const QString& message) {
  Messages.append(message);
  if (OnInformation) OnInformation(message);
}

}  // namespace vx::project
