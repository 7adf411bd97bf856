// The small modal dialogs of the plot window: Edit Legend (TfrmLineNames), Active Curves
// (TfrmActiveLines), Graph Title (TfrmGraphCaption) and Save Attributes (TdlgFormat), and the
// runner that shows them modally (replaced in tests to drive them without an event loop).
#pragma once

#include "graphics/PlotRender.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QCheckBox;

namespace vx::graphics::ui {

// Runs a dialog modally and returns its result (QDialog::exec by default).
using TDialogRunner = std::function<int(QDialog&)>;
int RunDialog(QDialog& dialog);
// Installs a runner for the lifetime of the object (tests), restoring the previous one.
class ScopedDialogRunner {
public:
    explicit ScopedDialogRunner(TDialogRunner runner);
    ~ScopedDialogRunner();
    ScopedDialogRunner(const ScopedDialogRunner&) = delete;
    ScopedDialogRunner& operator=(const ScopedDialogRunner&) = delete;

private:
    TDialogRunner saved_;
};

// Result of the Save Attributes dialog when the bitmap cannot be allocated.
constexpr int kDialogAbort = 3;

// Edit Legend: renames curves. Edits `names` in place; the entries are written back when the
// dialog closes, whatever the result; the caller applies them on OK only.
class TfrmLineNames : public QDialog {
    Q_OBJECT
public:
    TfrmLineNames(QStringList& names, QWidget* parent = nullptr);

    QLabel* Label1;
    QListWidget* lbLines;
    QLabel* Label2;
    QLineEdit* edLine;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Selects entry `row` (as a click does): the edit shows it in its line colour.
    void SelectLine(int row);
    // Enter in the edit and leaving it: stores the edit into the selected entry; an empty edit
    // is refused with "The line must have a name!" and the entry's text is put back.
    void edLineExit();
    int Selected() const { return selected_; }

    void done(int r) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormResize();
    void ShowSelected();

    QStringList& names_;
    int selected_ = -1;
    bool storing_ = false;
};

// Active Curves: chooses the listed and drawn curves. Edits `states` (" yes : " / " no  : ")
// in place.
class TfrmActiveLines : public QDialog {
    Q_OBJECT
public:
    static const QString kYes;
    static const QString kNo;

    TfrmActiveLines(const QStringList& names, QStringList& states, QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label2;
    QListWidget* lbLines;
    QPushButton* ActivateDesactivateButton;
    QPushButton* ActivateButton;
    QPushButton* DesactivateButton;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void SetLineNames(int i);
    void SetKodeLines(int i);
    void ActivateDesactivateButtonClick();
    void ActivateButtonClick();
    void DesactivateButtonClick();
    void lbLinesDblClick();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Resizes();
    void SetAll(const QString& state);

    const QStringList& names_;
    QStringList& states_;
};

// Graph Title: the caller fills and reads the controls.
class TfrmGraphCaption : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGraphCaption(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* edtCaption;
    QGroupBox* GroupBox1;
    QRadioButton* rbTop;
    QRadioButton* rbBottom;
    QPushButton* btnOK;
};

// A number box of the Save Attributes dialog: label with access key, value, units text and
// limits; the value is checked when the dialog's OK is pressed.
struct TNumberField {
    QLabel* label = nullptr;
    QLineEdit* edit = nullptr;
    QLabel* units = nullptr;
    double minimum = 0;
    double maximum = 0;  // 0: no upper limit
    bool integer = false;
    // Value of the box; false with a message when it is not a number or outside the limits.
    bool Value(double& v, QString& message) const;
};

// Save Attributes: size and resolution of a saved picture, and its colours.
class TdlgFormat : public QDialog {
    Q_OBJECT
public:
    explicit TdlgFormat(QWidget* parent = nullptr);

    TNumberField deHeight;
    TNumberField deWidth;
    TNumberField dePPI;
    QGroupBox* GroupBox1;
    QRadioButton* rbBW;
    QRadioButton* rb16;
    QRadioButton* rb256;
    QRadioButton* rbHigh;
    QRadioButton* rbTrue;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // After OK: the bitmap (white, of the chosen size), its size and the chosen resolution.
    // A drawing (SVG) needs no bitmap: with NeedBitmap false only the size is computed.
    bool NeedBitmap = true;
    QImage Bitmap;
    QSize PictureSizePx;
    TPixelsPerInch PixelsPerInch;
    TColorDepth Depth() const;

    // OK: checks the three values, sizes the bitmap; ends with OK, or with kDialogAbort when the
    // bitmap cannot be allocated. A bad value shows its message and keeps the dialog open.
    void btnOKClick();
};

}  // namespace vx::graphics::ui
