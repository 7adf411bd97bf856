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

// The new project is built while the old one still exists: its constructor closes the child
// windows, and a closing dialog stores its values into the project it shows.
void TProjectSession::NewProject() {
  auto next = std::make_unique<project::TProgramData>(*this);
  fProject = std::move(next);
  RefreshOpenDialogs();
}

void TProjectSession::OpenProject(const QString& fileName, int version) {
  auto next = project::TProgramData::CreateFromFile(*this, fileName, version);
  fProject = std::move(next);
  RefreshOpenDialogs();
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
