#include "app/ProjectSession.h"

namespace vx::app {

TProjectSession::TProjectSession() : fProject(std::make_unique<project::TProgramData>(*this)) {}

TProjectSession::~TProjectSession() {
  // The callbacks may reach windows that are already gone while the owner is destroyed.
  OnHideAll = nullptr;
  OnRefreshDialogs = nullptr;
  OnInformation = nullptr;
  fProject.reset();
}

void TProjectSession::NewProject() {
  fProject.reset();
  fProject = std::make_unique<project::TProgramData>(*this);
}

void TProjectSession::OpenProject(const QString& fileName, int version) {
  fProject.reset();
  fProject = project::TProgramData::CreateFromFile(*this, fileName, version);
}

void TProjectSession::SetDataChanged(bool value) {
  fChanged = value;
  if (!value) fTables.ResetChanged();
}

bool TProjectSession::DataChanged() const { return fChanged || fTables.AnyChanged(); }

void TProjectSession::HideAll() {
  if (OnHideAll) OnHideAll();
  fTables.HideAll();
  fPlots.HideAll();
}

void TProjectSession::RefreshOpenDialogs() {
  if (OnRefreshDialogs) OnRefreshDialogs();
}

void TProjectSession::ShowInformation(const QString& message) {
  if (OnInformation) OnInformation(message);
}

}  // namespace vx::app
