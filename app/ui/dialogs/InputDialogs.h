// The input dialogs of a project and of the user's settings: pile properties, modification
// factors of the Q-w curve, project title and text-editor choice (modeless child windows) and
// user information (modal).
#pragma once

#include "app/ui/dialogs/ChildDialog.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vx::app::ui {

class TfrmMaterial : public TChildDialog {
  Q_OBJECT

 public:
  explicit TfrmMaterial(TProjectSession& session, QWidget* parent = nullptr);

  vx::ui::TDataEdit* DataPL = nullptr;
  vx::ui::TDataEdit* DataHC = nullptr;
  vx::ui::TDataEdit* DataTC = nullptr;
  vx::ui::TDataEdit* DataNI = nullptr;
  vx::ui::TDataEdit* DataOD = nullptr;
  vx::ui::TDataEdit* DataArea = nullptr;
  vx::ui::TDataEdit* DataTol = nullptr;
  QPushButton* EditDepths = nullptr;

 protected:
  void LoadValues() override;
  void StoreValues() override;

 private:
  void ComputeTipCoord();
  void HeadCoordChanged(const QString& text);
};

class TfrmQwFactors : public TChildDialog {
  Q_OBJECT

 public:
  explicit TfrmQwFactors(TProjectSession& session, QWidget* parent = nullptr);

  vx::ui::TDataEdit* DataQfactor = nullptr;
  vx::ui::TDataEdit* Datawfactor = nullptr;

 protected:
  void LoadValues() override;
  void StoreValues() override;
};

class TdlgTitle : public TChildDialog {
  Q_OBJECT

 public:
  explicit TdlgTitle(TProjectSession& session, QWidget* parent = nullptr);

  QLineEdit* TitleMemo = nullptr;  // one line, at most 80 characters
  QLineEdit* DataEdit1 = nullptr;  // name of the designer
  QLineEdit* DataEdit2 = nullptr;  // date

 protected:
  void LoadValues() override;
  void StoreValues() override;
};

class TDlgOptions : public TChildDialog {
  Q_OBJECT

 public:
  explicit TDlgOptions(TProjectSession& session, QWidget* parent = nullptr);

  QLineEdit* EdtWord = nullptr;
  QPushButton* Browse = nullptr;

  // The program of an editor command line can be started: its first word names an executable
  // file (a path) or a program found on PATH.
  static bool EditorCommandExists(const QString& command);

 protected:
  void LoadValues() override;
  void StoreValues() override;
  bool ValidateBeforeStore() override;

 private:
  void BrowseClick();
};

class TfrmNewUser : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmNewUser(QWidget* parent = nullptr);

  void SetHintVisible(bool visible);

  QLineEdit* edtName = nullptr;
  QPushButton* OKButton = nullptr;
  QLabel* Hint = nullptr;
};

}  // namespace vx::app::ui
