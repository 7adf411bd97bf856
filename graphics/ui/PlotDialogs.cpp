/*
 * Several small modal dialogs for the results graphs, plus a replaceable way to run dialogs.
 * RunDialog uses a process-wide runner when one is installed; ScopedDialogRunner installs one for
 * a scope. The legend dialog edits names in the list and copies them back into the caller's list
 * when it closes. The active-curves dialog flips yes/no state strings directly in the caller's
 * list. The caption dialog holds a caption and a top/bottom choice. The save-attributes dialog
 * validates height, width and pixels per inch, computes a pixel size and can allocate a white
 * bitmap. The two resizable dialogs lay out their controls by hand on every resize and enforce a
 * minimum size.
 */
#include "graphics/ui/PlotDialogs.h"

#include "entry/Misc.h"
#include "entry/MiscMath.h"
#include "entry/ui/UiServices.h"
#include "graphics/PaintPlot.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>

namespace vx::graphics::ui {

namespace {

TDialogRunner& Runner()
{
    // A function-local static, so one runner is shared by all callers and is created on first use.
    // It stays empty until a ScopedDialogRunner installs one.
    static TDialogRunner runner;
    return runner;
}

QFont DialogFont(int pixels)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(pixels);
    return f;
}

void SetTextColour(QLineEdit* edit, const QColor& c)
{
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, c);
    // The base is forced to white so the palette colour chosen for the text stays readable.
    pal.setColor(QPalette::Base, Qt::white);
    edit->setPalette(pal);
}

// Height of a list that shows whole items only (13 pixels each), at most `height`.
int WholeItems(const QListWidget* list, int height)
{
    const int frame = 2 * list->frameWidth();
    // Rounds the height down to whole 13-pixel rows, keeping at least one. With a frame width of 1
    // and a height of 100: (100-2)/13 = 7 rows, giving 2 + 91 = 93.
    return frame + std::max(1, (height - frame) / 13) * 13;
}

}  // namespace

int RunDialog(QDialog& dialog)
{
    // An installed runner replaces exec() and its return value is passed through as the dialog
    // result.
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

// Keeps the previous runner and puts it back in the destructor, so nested scopes unwind in reverse
// order.
ScopedDialogRunner::ScopedDialogRunner(TDialogRunner runner) : saved_(Runner())
{
    Runner() = std::move(runner);
}

ScopedDialogRunner::~ScopedDialogRunner()
{
    Runner() = std::move(saved_);
}

// ---- Edit Legend ------------------------------------------------------------------------------

TfrmLineNames::TfrmLineNames(QStringList& names, QWidget* parent) : QDialog(parent), names_(names)
{
    setWindowTitle(QStringLiteral("Legend"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont(10));
    resize(240, 200);
    Label1 = new QLabel(QStringLiteral("Select line to modify:"), this);
    Label1->setWordWrap(true);
    lbLines = new QListWidget(this);
    lbLines->setUniformItemSizes(true);
    Label2 = new QLabel(QStringLiteral("Type new legend below:"), this);
    Label2->setWordWrap(true);
    edLine = new QLineEdit(this);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    // The buttons take focus only by click and are not auto-default, so Enter in edLine never
    // presses one. The event filter also consumes Enter.
    btnOK->setFocusPolicy(Qt::ClickFocus);
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setFocusPolicy(Qt::ClickFocus);
    btnCancel->setAutoDefault(false);
    for (QPushButton* b : {btnOK, btnCancel})
        b->setFixedSize(75, 25);
    Label1->setFixedHeight(16);
    Label2->setFixedHeight(16);
    edLine->setFixedHeight(21);

    lbLines->addItems(names_);
    for (int i = 0; i < lbLines->count(); ++i)
        lbLines->item(i)->setSizeHint(QSize(0, 13));
    connect(lbLines, &QListWidget::currentRowChanged, this, [this](int row) { vx::ui::guard([&] { SelectLine(row); }); });
    connect(lbLines, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* it) { vx::ui::guard([&] { SelectLine(lbLines->row(it)); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        vx::ui::guard([&] {
            // Stores the pending edit before accepting, so the text still in edLine reaches the
            // list before done copies it out.
            edLineExit();
            accept();
        });
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edLine->installEventFilter(this);
    lbLines->installEventFilter(this);
    if (lbLines->count() > 0) {
        // selected_ is set before setCurrentRow so that the currentRowChanged call to
        // SelectLine(0) sees no change of row. It then skips edLineExit, which would reject the
        // still-empty edit.
        selected_ = 0;
        lbLines->setCurrentRow(0);
        ShowSelected();
    }
    FormResize();
}

void TfrmLineNames::FormResize()
{
    // The minimum is 195 by 167. Enlarging raises a resize event that calls FormResize again at
    // the new size.
    if (width() < 195 || height() < 167) {
        resize(std::max(width(), 195), std::max(height(), 167));
        return;  // the resize event lays the controls out
    }
    const int cw = width();
    const int ch = height();
    const int w = cw - 20;
    Label1->setGeometry(10, 5, w, Label1->height());
    // The list gets the height left after the labels, the edit, the button row and 40 pixels of
    // gaps. WholeItems then trims that height to whole rows.
    const int listH = ch - Label1->height() - Label2->height() - edLine->height() - btnOK->height() - 40;
    lbLines->setGeometry(10, Label1->geometry().bottom() + 1 + 5, w, WholeItems(lbLines, listH));
    Label2->setGeometry(10, lbLines->geometry().bottom() + 1 + 5, w, Label2->height());
    edLine->setGeometry(10, Label2->geometry().bottom() + 1 + 5, w, edLine->height());
    const int by = edLine->geometry().bottom() + 1 + 5;
    btnOK->move(20, by);
    btnCancel->move(cw - 20 - btnCancel->width(), by);
}

void TfrmLineNames::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    FormResize();
}

void TfrmLineNames::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormResize();
}

void TfrmLineNames::ShowSelected()
{
    if (selected_ < 0 || selected_ >= lbLines->count())
        return;
    // The edit text takes the palette colour for this line's index modulo kPaletteSize.
    SetTextColour(edLine, PaletteColor(selected_ % kPaletteSize));
    edLine->setText(lbLines->item(selected_)->text());
}

void TfrmLineNames::SelectLine(int row)
{
    if (row < 0 || row >= lbLines->count())
        return;
    // A pending edit belongs to the entry selected so far.
    if (row != selected_)
        edLineExit();
    selected_ = row;
    if (lbLines->currentRow() != row) {
        // Blocked so that moving the current row here does not call SelectLine again through
        // currentRowChanged.
        const QSignalBlocker block(lbLines);
        lbLines->setCurrentRow(row);
    }
    ShowSelected();
}

void TfrmLineNames::edLineExit()
{
    // storing_ makes a nested call, such as one from a focus-out while the message box is shown,
    // return at once. Calls without a valid selection also do nothing.
    if (storing_ || selected_ < 0 || selected_ >= lbLines->count())
        return;
    storing_ = true;
    QListWidgetItem* item = lbLines->item(selected_);
    // An empty name is refused and the entry's stored text is restored. A name that has not
    // changed leaves the item untouched.
    if (edLine->text().isEmpty()) {
        vx::ui::Messages().Show(vx::ui::MessageKind::Information, QStringLiteral("The line must have a name!"), this);
        edLine->setText(item->text());
    } else if (edLine->text() != item->text()) {
        item->setText(edLine->text());
    }
    storing_ = false;
}

bool TfrmLineNames::eventFilter(QObject* o, QEvent* e)
{
    if (o == edLine) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                vx::ui::guard([&] { edLineExit(); });
                return true;  // Enter stores the name; it does not close the dialog
            }
        } else if (e->type() == QEvent::FocusOut) {
            vx::ui::guard([&] { edLineExit(); });
        }
    } else if (o == lbLines && e->type() == QEvent::KeyPress) {
        // A character key in the list selects (the list moves first, then the edit follows).
        QTimer::singleShot(0, this, [this] { vx::ui::guard([&] { SelectLine(lbLines->currentRow()); }); });
    }
    // Key events still go to the list after the deferred SelectLine is queued, so the list moves
    // before the edit follows.
    return QDialog::eventFilter(o, e);
}

void TfrmLineNames::done(int r)
{
    // Every entry goes back into the names list, whatever the result.
    for (int i = 0; i < lbLines->count() && i < names_.size(); ++i)
        names_[i] = lbLines->item(i)->text();
    QDialog::done(r);
}

// ---- Active Curves ----------------------------------------------------------------------------

const QString TfrmActiveLines::kYes = QStringLiteral(" yes : ");
// Item text is a state string followed by three spaces and the name, so kYes and kNo pad to the
// same width and the names line up.
const QString TfrmActiveLines::kNo = QStringLiteral(" no  : ");

// states_ refers to the caller's list and each toggle changes it at once. Neither OK nor Cancel
// changes it further.
TfrmActiveLines::TfrmActiveLines(const QStringList& names, QStringList& states, QWidget* parent)
    : QDialog(parent), names_(names), states_(states)
{
    setWindowTitle(QStringLiteral("Active Curves"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont(11));
    resize(182, 262);
    Label1 = new QLabel(QStringLiteral("Select Curve to Active/Desactive"), this);
    Label3 = new QLabel(QStringLiteral("Active :"), this);
    Label2 = new QLabel(QStringLiteral("Curve"), this);
    lbLines = new QListWidget(this);
    lbLines->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbLines->setUniformItemSizes(true);
    ActivateDesactivateButton = new QPushButton(QStringLiteral("Activate/Deactivate Selected"), this);
    ActivateButton = new QPushButton(QStringLiteral("Activate All"), this);
    DesactivateButton = new QPushButton(QStringLiteral("Deactivate All"), this);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    for (QPushButton* b : {btnOK, btnCancel}) {
        b->setFocusPolicy(Qt::ClickFocus);
        b->setAutoDefault(false);
        b->setFixedSize(70, 25);
    }
    ActivateDesactivateButton->setFixedSize(160, 25);
    ActivateButton->setFixedSize(80, 25);
    DesactivateButton->setFixedSize(80, 25);
    for (QLabel* l : {Label1, Label2, Label3})
        l->setFixedHeight(15);

    // Creates one item per name. SetLineNames leaves an item blank when states_ has no entry at
    // that index.
    for (int i = 0; i < names_.size(); ++i) {
        auto* it = new QListWidgetItem(lbLines);
        it->setSizeHint(QSize(0, 13));
        SetLineNames(i);
    }
    if (lbLines->count() > 0) {
        lbLines->setCurrentRow(0);
    }
    connect(lbLines, &QListWidget::itemDoubleClicked, this, [this] { vx::ui::guard([&] { lbLinesDblClick(); }); });
    connect(ActivateDesactivateButton, &QPushButton::clicked, this,
            [this] { vx::ui::guard([&] { ActivateDesactivateButtonClick(); }); });
    connect(ActivateButton, &QPushButton::clicked, this, [this] { vx::ui::guard([&] { ActivateButtonClick(); }); });
    connect(DesactivateButton, &QPushButton::clicked, this,
            [this] { vx::ui::guard([&] { DesactivateButtonClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    Resizes();
}

void TfrmActiveLines::Resizes()
{
    // The minimum is 190 by 234. As in the legend dialog, growing the window triggers another
    // layout pass.
    if (width() < 190 || height() < 234) {
        resize(std::max(width(), 190), std::max(height(), 234));
        return;
    }
    const int cw = width();
    const int ch = height();
    Label1->setGeometry(10, 8, cw - 20, Label1->height());
    const int l1b = Label1->geometry().bottom() + 1;
    Label3->setGeometry(12, l1b + 5, 50, Label3->height());
    Label2->setGeometry(62, l1b + 5, 80, Label2->height());
    const int listTop = l1b + 10 + Label2->height();
    // The list gets the space left after the labels, the three rows of buttons and 50 pixels of
    // margins.
    const int listH = ch - Label1->y() - Label1->height() - Label2->height() - ActivateButton->height() -
                      ActivateDesactivateButton->height() - btnOK->height() - 50;
    lbLines->setGeometry(10, listTop, cw - 20, WholeItems(lbLines, listH));
    const int adY = lbLines->geometry().bottom() + 1 + 10;
    ActivateDesactivateButton->move(15, adY);
    const int aY = adY + ActivateDesactivateButton->height() + 10;
    ActivateButton->move(10, aY);
    DesactivateButton->move(cw - 10 - DesactivateButton->width(), aY);
    const int okY = aY + ActivateButton->height() + 10;
    btnOK->move(20, okY);
    btnCancel->move(cw - 20 - btnCancel->width(), okY);
}

void TfrmActiveLines::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Resizes();
}

void TfrmActiveLines::SetLineNames(int i)
{
    // Each index is checked against the list and both string lists, so lists of different lengths
    // never index out of range.
    if (i < 0 || i >= lbLines->count() || i >= states_.size() || i >= names_.size())
        return;
    lbLines->item(i)->setText(states_.at(i) + QStringLiteral("   ") + names_.at(i));
}

void TfrmActiveLines::SetKodeLines(int i)
{
    if (i < 0 || i >= states_.size())
        return;
    // Any state other than kYes becomes kYes, so an unexpected string turns active on the first
    // toggle.
    states_[i] = states_.at(i) == kYes ? kNo : kYes;
    SetLineNames(i);
}

void TfrmActiveLines::lbLinesDblClick()
{
    SetKodeLines(lbLines->currentRow());
}

void TfrmActiveLines::ActivateDesactivateButtonClick()
{
    const QList<QListWidgetItem*> sel = lbLines->selectedItems();
    // Each selected line is flipped on its own, so a mixed selection swaps: yes lines become no
    // and no lines become yes.
    if (sel.size() == 1) {
        SetKodeLines(lbLines->row(sel.front()));
        return;
    }
    for (int i = 0; i < lbLines->count(); ++i)
        if (lbLines->item(i)->isSelected())
            SetKodeLines(i);
}

void TfrmActiveLines::SetAll(const QString& state)
{
    // Walks states_, not the list. Indices beyond the list are still set and only their text
    // update is skipped.
    for (int i = 0; i < states_.size(); ++i) {
        states_[i] = state;
        SetLineNames(i);
    }
}

void TfrmActiveLines::ActivateButtonClick()
{
    SetAll(kYes);
}

void TfrmActiveLines::DesactivateButtonClick()
{
    SetAll(kNo);
}

// ---- Graph Title ------------------------------------------------------------------------------

TfrmGraphCaption::TfrmGraphCaption(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Graph Caption"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(DialogFont(10));
    // Fixed size with Bottom chosen first. There is no Cancel button, so only the title-bar close
    // rejects.
    setFixedSize(365, 127);
    Label1 = new QLabel(QStringLiteral("Enter Graph Caption"), this);
    Label1->setGeometry(10, 8, 345, 16);
    edtCaption = new QLineEdit(this);
    edtCaption->setGeometry(10, 26, 345, 21);
    GroupBox1 = new QGroupBox(QStringLiteral("Caption Location"), this);
    GroupBox1->setGeometry(10, 56, 200, 60);
    rbTop = new QRadioButton(QStringLiteral("Top"), GroupBox1);
    rbTop->setGeometry(12, 24, 70, 20);
    rbBottom = new QRadioButton(QStringLiteral("Bottom"), GroupBox1);
    rbBottom->setGeometry(100, 24, 80, 20);
    rbBottom->setChecked(true);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setGeometry(270, 84, 75, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// ---- Save Attributes --------------------------------------------------------------------------

bool TNumberField::Value(double& v, QString& message) const
{
    long double x = 0;
    try {
        // The text is evaluated as an expression, not just parsed. For integer fields any
        // evaluation error is reported as an invalid integer.
        x = vx::entry::EvaluateExpression(edit->text());
    } catch (const vx::entry::EAssignError& e) {
        message = integer ? QStringLiteral("Entry must be a valid integer.") : QString::fromUtf8(e.what());
        return false;
    }
    const auto fmt = [](long double n) { return vx::entry::FormatUserFloatQ(n); };
    // For an integer field "3.5" fails here, while "7.0" passes and is shown again through the
    // formatter.
    if (integer && x != std::trunc(x)) {
        message = QStringLiteral("Entry must be an integer.");
        return false;
    }
    // Written as a negation so a NaN result also fails. The edit is reset to the bound: Height "1"
    // becomes "2".
    if (!(x >= minimum)) {
        message = QStringLiteral("Entry must be greater than or equal to ") + fmt(minimum);
        edit->setText(fmt(minimum));
        return false;
    }
    // A maximum of 0 or less means no upper limit, so only dePPI, whose limit is the largest int,
    // is capped.
    if (maximum > 0 && !(x <= maximum)) {
        message = QStringLiteral("Entry must be less than or equal to ") + fmt(maximum);
        edit->setText(fmt(maximum));
        return false;
    }
    // On success the edit shows the evaluated value in the shared number format.
    edit->setText(fmt(x));
    v = static_cast<double>(x);
    return true;
}

TdlgFormat::TdlgFormat(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Save Attributes"));
    // The title hint with the customize hint gives a title bar without a system menu or close
    // button, so the dialog closes through OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFont(DialogFont(13));
    setFixedSize(302, 234);
    auto makeField = [this](TNumberField& f, const QString& caption, const QString& units, const QString& value,
                            int y) {
        f.label = new QLabel(caption, this);
        f.label->setGeometry(16, y + 3, 120, 18);
        f.edit = new QLineEdit(value, this);
        f.edit->setGeometry(140, y, 90, 23);
        f.label->setBuddy(f.edit);
        f.units = new QLabel(units, this);
        f.units->setGeometry(236, y + 3, 40, 18);
    };
    makeField(deHeight, QStringLiteral("&Height (in)"), QStringLiteral("in"), QStringLiteral("4"), 14);
    deHeight.minimum = 2;
    makeField(deWidth, QStringLiteral("&Width (in)"), QStringLiteral("in"), QStringLiteral("6"), 44);
    deWidth.minimum = 2;
    makeField(dePPI, QStringLiteral("&Pixels Per Inch"), QString(), QStringLiteral("72"), 74);
    dePPI.minimum = 10;
    dePPI.maximum = 2147483647.0;
    dePPI.integer = true;
    GroupBox1 = new QGroupBox(QStringLiteral("Colors"), this);
    GroupBox1->setGeometry(16, 106, 270, 84);
    rbBW = new QRadioButton(QStringLiteral("Black and White"), GroupBox1);
    rb16 = new QRadioButton(QStringLiteral("16 Colors"), GroupBox1);
    rb256 = new QRadioButton(QStringLiteral("256 Colors"), GroupBox1);
    rbHigh = new QRadioButton(QStringLiteral("High Color (16 bit)"), GroupBox1);
    rbTrue = new QRadioButton(QStringLiteral("True Color (24 bit)"), GroupBox1);
    rbBW->setGeometry(8, 18, 130, 20);
    rb16->setGeometry(8, 38, 130, 20);
    rb256->setGeometry(8, 58, 130, 20);
    rbHigh->setGeometry(138, 18, 130, 20);
    rbTrue->setGeometry(138, 38, 130, 20);
    rb16->setChecked(true);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setGeometry(118, 200, 80, 25);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setGeometry(206, 200, 80, 25);
    connect(btnOK, &QPushButton::clicked, this, [this] { vx::ui::guard([&] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TColorDepth TdlgFormat::Depth() const
{
    if (rbBW->isChecked())
        return TColorDepth::BlackAndWhite;
    if (rb16->isChecked())
        return TColorDepth::Colors16;
    if (rb256->isChecked())
        return TColorDepth::Colors256;
    if (rbHigh->isChecked())
        return TColorDepth::HighColor;
    return TColorDepth::TrueColor;
}

void TdlgFormat::btnOKClick()
{
    double h = 0, w = 0, ppiValue = 0;
    QString message;
    // Checks height, then width, then pixels per inch. The first failure reports, focuses and
    // selects that field, and stops.
    for (auto [field, value] : {std::pair{&deHeight, &h}, std::pair{&deWidth, &w}, std::pair{&dePPI, &ppiValue}}) {
        if (!field->Value(*value, message)) {
            vx::ui::Messages().Show(vx::ui::MessageKind::Information, message, this);
            field->edit->setFocus();
            field->edit->selectAll();
            return;
        }
    }
    // dePPI accepts only integers within int range, so rounding to int keeps the value.
    const int ppi = static_cast<int>(std::lround(ppiValue));
    PixelsPerInch = {ppi, ppi};
    PictureSizePx = PictureSize(w, h, ppi);
    // A caller that needs no bitmap is accepted at once if the size is non-empty. An empty size
    // falls through and ends in done(kDialogAbort).
    if (!NeedBitmap && !PictureSizePx.isEmpty()) {
        accept();
        return;
    }
    Bitmap = PictureSizePx.isEmpty() ? QImage() : QImage(PictureSizePx, QImage::Format_RGB32);
    // QImage is null when the size is empty or the memory cannot be allocated, and either case
    // ends the dialog with kDialogAbort.
    if (Bitmap.isNull()) {
        done(kDialogAbort);
        return;
    }
    // Filled white so the picture starts on a white background rather than uninitialised pixels.
    Bitmap.fill(Qt::white);
    accept();
}

}  // namespace vx::graphics::ui
