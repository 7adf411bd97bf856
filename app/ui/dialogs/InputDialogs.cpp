#include "app/ui/dialogs/InputDialogs.h"
#include "tables/ui/TableEditors.h"

#include "app/InputLimits.h"
#include "app/ProjectSession.h"
#include "entry/Misc.h"
#include "entry/MiscMath.h"
#include "project/DataUnit.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cmath>

namespace vx::app::ui {

using vx::ui::TDataEdit;

// ---- pile properties --------------------------------------------------------------------------

TfrmMaterial::TfrmMaterial(TProjectSession& session, QWidget* parent) : TChildDialog(session, parent) {
  // Numeric boxes come from AddLimitBox by object name. StoreValues passes each field's current
  // value to ValueOr as the fallback.
  setObjectName(QStringLiteral("frmMaterial"));
  setWindowTitle(QStringLiteral("Pile Properties"));
  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  outer->addLayout(grid);
  DataPL = AddLimitBox(grid, 0, "DataPL");
  DataHC = AddLimitBox(grid, 1, "DataHC");
  DataTC = AddLimitBox(grid, 2, "DataTC");
  // Tip coordinate is display-only: ComputeTipCoord fills it and StoreValues never reads it.
  DataTC->setEnabled(false);
  DataNI = AddLimitBox(grid, 3, "DataNI");
  DataOD = AddLimitBox(grid, 4, "DataOD");
  DataArea = AddLimitBox(grid, 5, "DataArea");
  DataTol = AddLimitBox(grid, 6, "DataTol");

  EditDepths = new QPushButton(QStringLiteral("Edit AE vs. Depth Data"), this);
  EditDepths->setObjectName(QStringLiteral("EditDepths"));
  EditDepths->setToolTip(QStringLiteral("Enter pile stiffness versus depth"));
  outer->addWidget(EditDepths);

  auto* notesHead = new QLabel(QStringLiteral("* Notes for Pile Head Coordinate:"), this);
  QFont underlined = notesHead->font();
  underlined.setUnderline(true);
  notesHead->setFont(underlined);
  outer->addWidget(notesHead);
  for (const char* note : {"- Enter (-) if pile head above ground", "- Enter (0) if pile head on ground",
                           "- Enter (+) if pile head below ground"})
    outer->addWidget(new QLabel(QString::fromLatin1(note), this));
  outer->addStretch(1);

  connect(DataPL, &QLineEdit::textChanged, this, [this] { ComputeTipCoord(); });
  // Head coordinate edits pass through HeadCoordChanged, which skips incomplete negative entries.
  connect(DataHC, &QLineEdit::textChanged, this, [this](const QString& t) { HeadCoordChanged(t); });
  // Only the user's edits of the tolerance mark the project changed, not loading it.
  connect(DataTol, &QLineEdit::textEdited, this, [this] { Session().SetDataChanged(true); });
  connect(EditDepths, &QPushButton::clicked, this,
          [this] { vx::ui::guard([this] { Session().Tables().TblAE2().Show(); }); });
}

void TfrmMaterial::ComputeTipCoord() {
  // An intermediate text ("12+", an emptied box) leaves the tip coordinate as it was; the
  // box's own check reports the entry when the user leaves it.
  try {
    // Tip = head + length; head −2 and length 40 give 38.
    DataTC->SetNumber(DataHC->Number() + DataPL->Number());
  } catch (const entry::EAssignError&) {
  }
}

void TfrmMaterial::HeadCoordChanged(const QString& text) {
  // An empty box or a text ending in '-' is skipped, so typing "-5" does not recompute at the lone
  // minus sign.
  if (text.isEmpty() || text.endsWith(QLatin1Char('-'))) return;
  ComputeTipCoord();
}

void TfrmMaterial::LoadValues() {
  const project::TProgramData& p = Session().Project();
  // Units are set before the numbers so SetNumber shows them in the project's unit system. The
  // increment count DataNI has no units and is left out.
  for (TDataEdit* box : {DataPL, DataHC, DataTC, DataOD, DataArea, DataTol}) box->SetUnits(p.Units());
  DataPL->SetNumber(p.PLength);
  DataHC->SetNumber(p.HeadCoord);
  DataOD->SetNumber(p.OD);
  DataArea->SetNumber(p.Tiparea);
  DataTol->SetNumber(p.Tolerance);
  DataNI->SetNumber(p.NINC);
  // The textChanged signals during loading already recomputed the tip with partly loaded values;
  // this final call uses both loaded values.
  ComputeTipCoord();
}

void TfrmMaterial::StoreValues() {
  project::TProgramData& p = Session().Project();
  p.PLength = ValueOr(DataPL, p.PLength);
  p.HeadCoord = ValueOr(DataHC, p.HeadCoord);
  p.OD = ValueOr(DataOD, p.OD);
  p.Tiparea = ValueOr(DataArea, p.Tiparea);
  p.Tolerance = ValueOr(DataTol, p.Tolerance);
  // The increment count is rounded to the nearest integer: 10.6 becomes 11 and 10.4 becomes 10.
  p.NINC = static_cast<int>(std::lround(static_cast<double>(ValueOr(DataNI, p.NINC))));
}

// ---- Q-w factors ------------------------------------------------------------------------------

TfrmQwFactors::TfrmQwFactors(TProjectSession& session, QWidget* parent) : TChildDialog(session, parent) {
  setObjectName(QStringLiteral("frmQwFactors"));
  setWindowTitle(QStringLiteral("Enter Modifications Factors for Tip Resistance"));
  setAutoFillBackground(true);
  // A white window background, with autofill so the dialog paints it.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  outer->addLayout(grid);
  setMinimumWidth(400);  // the caption is long
  DataQfactor = AddLimitBox(grid, 0, "DataQfactor");
  Datawfactor = AddLimitBox(grid, 1, "Datawfactor");
  outer->addStretch(1);
}

void TfrmQwFactors::LoadValues() {
  const project::TProgramData& p = Session().Project();
  // Unlike the pile properties, these boxes get no units.
  DataQfactor->SetNumber(p.QFactor);
  Datawfactor->SetNumber(p.wFactor);
}

void TfrmQwFactors::StoreValues() {
  project::TProgramData& p = Session().Project();
  p.QFactor = ValueOr(DataQfactor, p.QFactor);
  p.wFactor = ValueOr(Datawfactor, p.wFactor);
}

// ---- title ------------------------------------------------------------------------------------

TdlgTitle::TdlgTitle(TProjectSession& session, QWidget* parent) : TChildDialog(session, parent) {
  setObjectName(QStringLiteral("dlgTitle"));
  setWindowTitle(QStringLiteral("Project Title"));
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(new QLabel(QStringLiteral("Enter line of text for project description:"), this));
  TitleMemo = new QLineEdit(this);
  TitleMemo->setObjectName(QStringLiteral("TitleMemo"));
  TitleMemo->setMaxLength(80);
  TitleMemo->setMinimumWidth(420);
  outer->addWidget(TitleMemo);
  auto* grid = new QGridLayout;
  DataEdit1 = new QLineEdit(this);
  DataEdit1->setObjectName(QStringLiteral("DataEdit1"));
  DataEdit2 = new QLineEdit(this);
  DataEdit2->setObjectName(QStringLiteral("DataEdit2"));
  grid->addWidget(new QLabel(QStringLiteral("Name of the Designer : "), this), 0, 0);
  grid->addWidget(DataEdit1, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Date : "), this), 1, 0);
  grid->addWidget(DataEdit2, 1, 1);
  outer->addLayout(grid);
  outer->addStretch(1);
}

void TdlgTitle::LoadValues() {
  const project::TProgramData& p = Session().Project();
  TitleMemo->setText(p.Title);
  DataEdit1->setText(p.Name1);
  // An empty stored date leaves the box's current text as it is.
  if (!p.Date1.isEmpty()) DataEdit2->setText(p.Date1);
}

void TdlgTitle::StoreValues() {
  project::TProgramData& p = Session().Project();
  // Only a changed title marks the project changed; the designer's name and the date are stored
  // without marking it.
  if (TitleMemo->text() != p.Title) {
    p.Title = TitleMemo->text();
    Session().SetDataChanged(true);
  }
  p.Name1 = DataEdit1->text();
  p.Date1 = DataEdit2->text();
}

// ---- options ----------------------------------------------------------------------------------

TDlgOptions::TDlgOptions(TProjectSession& session, QWidget* parent) : TChildDialog(session, parent) {
  setObjectName(QStringLiteral("DlgOptions"));
  setWindowTitle(QStringLiteral("Control Options"));
  auto* outer = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("&Text Editor:"), this);
  EdtWord = new QLineEdit(this);
  EdtWord->setObjectName(QStringLiteral("EdtWord"));
  EdtWord->setMinimumWidth(360);
  // The buddy makes Alt+T move focus to the editor box.
  label->setBuddy(EdtWord);
  Browse = new QPushButton(QStringLiteral("&Browse..."), this);
  Browse->setObjectName(QStringLiteral("Browse"));
  outer->addWidget(label);
  auto* row = new QHBoxLayout;
  row->addWidget(EdtWord, 1);
  row->addWidget(Browse);
  outer->addLayout(row);
  outer->addStretch(1);
  connect(Browse, &QPushButton::clicked, this, [this] { vx::ui::guard([this] { BrowseClick(); }); });
}

void TDlgOptions::BrowseClick() {
  vx::ui::FileDialogRequest request;
  request.title = QStringLiteral("Select Text Editor");
  request.filter = QStringLiteral("Programs|*.exe;*.com|All Files (*.*)|*.*");
  // Programs on this system have no extension: the dialog starts with all files listed.
  request.filterIndex = 2;
  request.mustExist = true;
  // The command is split so a command with arguments or quotes starts browsing at its program:
  // "edit -n" starts at "edit".
  const QStringList words = QProcess::splitCommand(EdtWord->text());
  request.initialPath = words.isEmpty() ? QString() : words.first();
  const vx::ui::FileDialogResult result = vx::ui::FileDialogs().Run(request, this);
  if (result.accepted) EdtWord->setText(result.path);
}

// A program given with a '/' must be an existing executable file; a bare name is searched on the
// executable path. An empty command fails.
bool TDlgOptions::EditorCommandExists(const QString& command) {
  const QStringList words = QProcess::splitCommand(command);
  if (words.isEmpty()) return false;
  const QString program = words.first();
  if (program.contains(QLatin1Char('/'))) {
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
  }
  return !QStandardPaths::findExecutable(program).isEmpty();
}

void TDlgOptions::LoadValues() { EdtWord->setText(Session().WordProcessor); }

bool TDlgOptions::ValidateBeforeStore() {
  const QString text = EdtWord->text();
  // Unchanged text is always accepted, so a kept command is not rejected again when the dialog
  // stores.
  if (text == Session().WordProcessor || EditorCommandExists(text)) return true;
  vx::ui::Messages().Show(vx::ui::MessageKind::Information,
                          QStringLiteral("The text editor cannot be found:\r") + text +
                              QStringLiteral("\rThe previous text editor is kept."),
                          this);
  // The box reverts to the session's command and takes focus; false refuses this store.
  EdtWord->setText(Session().WordProcessor);
  EdtWord->setFocus(Qt::OtherFocusReason);
  return false;
}

void TDlgOptions::StoreValues() {
  Session().WordProcessor = EdtWord->text();
  // The table editors get the same command the session keeps.
  vx::tables::ui::SetTableEditorTextEditor(Session().WordProcessor);  // "View/Edit File" of the tables
}

// ---- user information -------------------------------------------------------------------------

TfrmNewUser::TfrmNewUser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  // The custom hint with only a title hint gives a title bar without a close button, so the dialog
  // ends through OK.
  setObjectName(QStringLiteral("frmNewUser"));
  setWindowTitle(QStringLiteral("User Information"));
  setModal(true);
  auto* outer = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("Please enter information to personalize this software installation"), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->setAlignment(Qt::AlignCenter);
  heading->setWordWrap(true);
  outer->addWidget(heading);
  auto* label = new QLabel(QStringLiteral("&Name to display on output report files:"), this);
  edtName = new QLineEdit(this);
  edtName->setObjectName(QStringLiteral("edtName"));
  edtName->setMaxLength(128);
  label->setBuddy(edtName);
  outer->addWidget(label);
  outer->addWidget(edtName);
  Hint = new QLabel(QStringLiteral("(To change, access \"Help->User Information\")"), this);
  outer->addWidget(Hint);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  // OK stays disabled until the name has a non-blank character; the textChanged connection below
  // keeps it in step.
  OKButton->setEnabled(false);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(OKButton);
  row->addStretch(1);
  outer->addLayout(row);
  setMinimumWidth(380);
  connect(edtName, &QLineEdit::textChanged, this,
          [this](const QString& t) { OKButton->setEnabled(!t.trimmed().isEmpty()); });
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmNewUser::SetHintVisible(bool visible) { Hint->setVisible(visible); }

}  // namespace vx::app::ui
