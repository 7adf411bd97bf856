// TDataEdit: the single-line entry box for every scalar number of the dialogs. The user types a
// number or an expression; when the box is left or Enter is pressed the text is evaluated,
// checked against the box's limits and integer rule, and replaced by the value in a standard
// form. A label beside the box shows the caption and the units of the current unit system.
// The box holds no value of its own: the value is always the evaluation of its text.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>


namespace vx::ui {

class TDataEdit : public QLineEdit {
  Q_OBJECT

 public:
  // The limits of a new box.
  static constexpr long double kDefaultMax = 1.18973149535723176e100L;
  static constexpr long double kDefaultMin = -kDefaultMax;

  explicit TDataEdit(QWidget* parent = nullptr);

  bool IntegerOnly() const { return fIntegerOnly; }
  void SetIntegerOnly(bool value);
  const QString& Caption() const { return fCaption; }
  void SetCaption(const QString& value);
  QLabel* EditLabel() const { return fEditLabel.data(); }
  void SetEditLabel(QLabel* label);  // the label gets this box as its buddy (access key)
  bool Hex() const { return fHex; }
  void SetHex(bool value);
  long double MaxVal() const { return fMaxVal; }
  void SetMaxVal(long double x);
  long double MinVal() const { return fMinVal; }
  void SetMinVal(long double x);
  // The evaluation of the text; raises the evaluator's EAssignError.
  long double Number() const;
  // Clamps x to the limits (NaN becomes MinVal) and shows it in the standard form.
  void SetNumber(long double x);
  const QString& UnitsString() const { return fUnitsString; }
  void SetUnitsString(const QString& value);
  int Units() const { return fUnits; }
  void SetUnits(int value);  // 1 English, 2 SI, 3 codes as written; clamped to 1..3

  // While loading, the setters store their values without clamping (a stored set-up).
  void SetLoading(bool loading) { fLoading = loading; }
  bool Loading() const { return fLoading; }

  // The result of the last validation.
  bool OK() const { return fOK; }
  // Validates now (evaluates, checks, reformats; shows the message on failure).
  void Evaluate();
  // Validates now and returns OK; dialogs call it before they close or lose activation.
  bool CloseQuery();

  // The text of a value: "$" and at least 4 upper-case hexadecimal digits of the value taken
  // to the nearest integer (halves to even) with Hex; otherwise the general format with 8
  // significant digits and the user's decimal separator.
  static QString FormatNumber(bool hex, long double x);
  // The units pattern with its unit codes replaced by unit words (units 1 and 2); units 3 and
  // above show the pattern as written.
  static QString UnitsText(const QString& pattern, int units);
  // The label's text: caption, and " (units)" when there is a units pattern.
  QString LabelText() const;

 signals:
  // The box is being left (before its text is checked).
  void Exited();
  // The box received the input focus.
  void Entered();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ExitStep();
  void UpdateLabel();
  void Refocus();

  QString fCaption;
  bool fIntegerOnly = false;
  QPointer<QLabel> fEditLabel;
  bool fHex = false;
  long double fMinVal = kDefaultMin;
  long double fMaxVal = kDefaultMax;
  QString fUnitsString;
  int fUnits = 1;
  bool fOK = false;
  bool fLoading = false;
  bool fInExit = false;
};

}  // namespace vx::ui
