/*
 * Implements TDataEdit, whose text is its only value. Leaving the box for another widget of the
 * same window, or pressing Enter, runs ExitStep through guard. ExitStep evaluates the text with
 * the expression evaluator, then checks the integer rule and the MinVal/MaxVal limits. On success
 * it rewrites the text in standard form; on failure it shows a message and queues the focus back.
 * The setters keep MinVal ≤ MaxVal and pull the text inside the limits, except while fLoading is
 * set. fInExit blocks a second exit step while one is running.
 */
#include "entry/ui/DataEdit.h"

#include "entry/Misc.h"
#include "entry/MiscMath.h"
#include "entry/ui/UiServices.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace vx::ui {
namespace {

// INT_MIN and INT_MAX as long double, so integer-only limits and the hexadecimal range compare
// without mixed conversions; both are exactly representable.
constexpr long double kIntMin = static_cast<long double>(INT_MIN);
constexpr long double kIntMax = static_cast<long double>(INT_MAX);

// The window a box belongs to: its sub-window inside the main window's area, or its top-level
// window. Leaving a box for another window is that window's activation matter, not an exit.
QWidget* FormOf(QWidget* w) {
  // A QMdiSubWindow is not a window in Qt's sense, so it is tested separately; without it, every
  // box in the MDI area would resolve to the main window.
  for (QWidget* p = w; p; p = p->parentWidget())
    if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p)) return p;
  return nullptr;
}

// Sets the flag for its scope and clears it on every way out of ExitStep, an exception leaving it
// included.
struct ExitGuard {
  bool& flag;
  explicit ExitGuard(bool& f) : flag(f) { flag = true; }
  ~ExitGuard() { flag = false; }
};

}  // namespace

// A new box starts with valid text, so Number() succeeds before the user types anything.
TDataEdit::TDataEdit(QWidget* parent) : QLineEdit(parent) { setText(QStringLiteral("0")); }

QString TDataEdit::FormatNumber(bool hex, long double x) {
  if (hex && std::isfinite(x)) {
    const long double r = std::nearbyintl(x);  // halves to even (the default rounding mode)
    // The evaluator reads "$" as a 32-bit integer ($FFFFFFFF is -1), so only values of that
    // range are shown in hexadecimal; others keep the general form, which evaluates back.
    if (r >= kIntMin && r <= kIntMax) {
      // Going through int32_t gives the two's-complement bits: -1 shows as "$FFFFFFFF", 10 as "A",
      // padded below to "$000A"; 2.5 rounds to 2 and 3.5 to 4.
      const auto bits = static_cast<uint32_t>(static_cast<int32_t>(r));
      QString digits = QString::number(bits, 16).toUpper();
      if (digits.size() < 4) digits = QString(4 - digits.size(), QLatin1Char('0')) + digits;
      return QStringLiteral("$") + digits;
    }
  }
  return entry::FormatUserFloatQ(x);
}

QString TDataEdit::UnitsText(const QString& pattern, int units) {
  // Any value other than 1 or 2, such as 3, returns the codes as written.
  if (units != 1 && units != 2) return pattern;
  struct Code {
    const char* code;
    const char* english;
    const char* si;
  };
  // Longer codes come before their one-letter prefix; with "F" first, "F2" would match "F" and
  // become "lbs2". Example with units 2: "F2-L1" matches F2 to give "kN-L1", then L1 to give
  // "kN-mm".
  static const Code kForce[] = {{"F6", "slug", "Mg"}, {"F5", "sec", "sec"}, {"F4", "lb-sec2/in", "Mg"},
                                {"F2", "tons", "kN"}, {"F1", "kips", "kN"},  {"F", "lbs", "kN"}};
  static const Code kLength[] = {{"L2", "ft", "m"}, {"L1", "in", "mm"}, {"L3", "rad", "rad"}, {"L", "in", "m"}};
  QString text = pattern;
  // Only the first code of each kind (in this order) that occurs is replaced, at every place.
  auto replaceFirstKind = [&](const auto& codes) {
    for (const Code& c : codes) {
      const QString code = QString::fromLatin1(c.code);
      if (text.contains(code)) {
        text.replace(code, QString::fromLatin1(units == 1 ? c.english : c.si));
        return;
      }
    }
  };
  replaceFirstKind(kForce);
  replaceFirstKind(kLength);
  return text;
}

QString TDataEdit::LabelText() const {
  if (fUnitsString.isEmpty()) return fCaption;
  return fCaption + QStringLiteral(" (") + UnitsText(fUnitsString, fUnits) + QStringLiteral(")");
}

void TDataEdit::UpdateLabel() {
  if (!fEditLabel) return;
  fEditLabel->setEnabled(isEnabled());
  fEditLabel->setText(LabelText());
}

void TDataEdit::SetIntegerOnly(bool value) {
  fIntegerOnly = value;
  // Switching integer-only on sends the current limits through the setters again, so they are
  // clamped to the int range and the text follows them.
  if (value && !fLoading) {
    SetMaxVal(fMaxVal);
    SetMinVal(fMinVal);
  }
}

void TDataEdit::SetCaption(const QString& value) {
  fCaption = value;
  UpdateLabel();
}

void TDataEdit::SetEditLabel(QLabel* label) {
  fEditLabel = label;
  if (label) label->setBuddy(this);
  UpdateLabel();
}

void TDataEdit::SetHex(bool value) { fHex = value; }

void TDataEdit::SetMinVal(long double x) {
  if (!fLoading) {
    // A NaN or too-large minimum becomes the maximum, so MinVal ≤ MaxVal holds.
    if (std::isnan(x) || x > fMaxVal) x = fMaxVal;
    if (fIntegerOnly) x = std::clamp(x, kIntMin, kIntMax);
  }
  fMinVal = x;
  if (fLoading) return;
  try {
    // Raises the text to the new minimum; Number() throws while the text is not yet a valid
    // expression.
    if (x > Number()) SetNumber(x);
  } catch (const entry::EAssignError&) {
    // The text is not a value yet; the next exit step reports it.
  }
}

void TDataEdit::SetMaxVal(long double x) {
  if (!fLoading) {
    // NaN keeps the current maximum.
    if (std::isnan(x)) x = fMaxVal;
    if (x < fMinVal) x = fMinVal;
    if (fIntegerOnly) x = std::clamp(x, kIntMin, kIntMax);
  }
  fMaxVal = x;
  if (fLoading) return;
  try {
    if (Number() > x) SetNumber(x);
  } catch (const entry::EAssignError&) {
  }
}

// The text is evaluated anew on each call; nothing is cached.
long double TDataEdit::Number() const { return entry::EvaluateExpression(text()); }

void TDataEdit::SetNumber(long double x) {
  if (!fLoading) {
    if (std::isnan(x) || x < fMinVal) x = fMinVal;
    else if (x > fMaxVal) x = fMaxVal;
  }
  const QString t = FormatNumber(fHex, x);
  // Leaves the cursor, selection and undo history untouched when the text is already in standard
  // form.
  if (t != text()) setText(t);
}

void TDataEdit::SetUnitsString(const QString& value) {
  fUnitsString = value;
  UpdateLabel();
}

void TDataEdit::SetUnits(int value) {
  // Example: 0 becomes 1 and 5 becomes 3.
  fUnits = std::clamp(value, 1, 3);
  UpdateLabel();
}

void TDataEdit::Evaluate() { ExitStep(); }

bool TDataEdit::CloseQuery() {
  ExitStep();
  return fOK;
}

void TDataEdit::ExitStep() {
  if (fInExit) return;  // a message box shown below may move the focus again
  ExitGuard guard(fInExit);
  // Cleared first, so every failure path, a throw included, leaves OK() false.
  fOK = false;
  emit Exited();
  QString message;
  long double value = 0;
  try {
    value = Number();
  } catch (const entry::EAssignError& e) {
    // Integer-only boxes replace the evaluator's message with their own.
    message = fIntegerOnly ? QStringLiteral("Entry must be a valid integer.") : QString::fromUtf8(e.what());
  }
  if (message.isEmpty()) {
    // The integer rule is checked before the limits: "2.5" in an integer box gets this message and
    // its text is kept.
    if (fIntegerOnly && value != std::trunc(value)) {
      message = QStringLiteral("Entry must be an integer.");
    } else if (std::isnan(value) || value < fMinVal) {
      message = QStringLiteral("Entry must be greater than or equal to ") + FormatNumber(fHex, fMinVal);
      // Out-of-range values are replaced by the violated limit before the message is shown.
      SetNumber(fMinVal);
    } else if (!(value <= fMaxVal)) {
      message = QStringLiteral("Entry must be less than or equal to ") + FormatNumber(fHex, fMaxVal);
      SetNumber(fMaxVal);
    } else {
      // On success the text is normalised, e.g. "2*12+6" becomes "30".
      const QString t = FormatNumber(fHex, value);
      if (t != text()) setText(t);
      fOK = true;
    }
  }
  if (!fOK) {
    // The modal box can move the focus and trigger focusOutEvent again, which fInExit absorbs.
    Messages().Show(MessageKind::Information, message, this);
    Refocus();
  }
}

void TDataEdit::Refocus() {
  if (!isVisible()) return;
  // Queued: the focus change that started the exit step is still being delivered.
  QTimer::singleShot(0, this, [this] {
    // Checked again because the box may have been hidden or disabled before the queued call runs.
    if (isVisible() && isEnabled()) setFocus(Qt::OtherFocusReason);
  });
}

void TDataEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  emit Entered();
}

void TDataEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Opening a popup or switching windows is not leaving the box; CloseQuery covers activation
  // changes.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
  QWidget* next = QApplication::focusWidget();
  QWidget* form = FormOf(this);
  // Only focus moving to the form itself or to a widget inside it counts as an exit.
  if (!next || !form || !(next == form || form->isAncestorOf(next))) return;
  guard([this] { ExitStep(); });
}

void TDataEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    guard([this] { ExitStep(); });
    // Selecting the text lets the next typed value replace it.
    selectAll();
    event->accept();  // swallowed: no default button
    return;
  }
  static const QString kOperators = QStringLiteral("+-/*^=%!");
  const QString typed = event->text();
  // When the whole text is selected, as after Enter, typing an operator appends to it: selected
  // "30" plus "*" gives "30*" instead of "*".
  if (typed.size() == 1 && kOperators.contains(typed) && !text().isEmpty() && selectedText() == text()) {
    deselect();
    end(false);
  }
  QLineEdit::keyPressEvent(event);
}

void TDataEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  // The label's enabled state follows the box.
  if (event->type() == QEvent::EnabledChange) UpdateLabel();
}

}  // namespace vx::ui
