// TDataEdit driven with keys: the exit step (limits, integer rule, expressions, hex), Enter and
// operator keys, focus-out inside and outside its window, the user's decimal separator, the
// property setters and the label.
#include "entry/Misc.h"
#include "entry/MiscMath.h"
#include "entry/ui/DataEdit.h"
#include "entry/ui/UiServicesFake.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <climits>

namespace vx::ui {
namespace {

// Each test installs a FakeMessageService for its whole run, so message boxes are recorded in
// messages.log instead of being shown. The other services are null.
class DataEditTest : public ::testing::Test {
 protected:
  FakeMessageService messages;
  // messages is declared first so that it is destroyed after services. The scope is therefore
  // restored before the fake it points to goes away.
  ScopedServices services{UiServices{&messages, nullptr, nullptr, nullptr, {}}};

  // Replaces the text as a user would (select all, type) and presses Enter.
  static void TypeAndEnter(TDataEdit& box, const QString& text) {
    box.selectAll();
    // Deleting first matters because an operator key pressed on a selected whole text extends the
    // value instead of replacing it, as the operator test shows.
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClicks(&box, text);
    QTest::keyClick(&box, Qt::Key_Return);
  }
};

struct ExitCase {
  const char* typed;
  long double minVal, maxVal;
  bool integerOnly, hex;
  const char* textAfter;
  const char* message;  // empty: accepted
};

// Each row types a text, presses Enter and checks the shown text and the message. A value above or
// below the limits is replaced by the limit, e.g. 600 becomes 500. An integer-only box keeps
// "12.5" and reports it. Hex boxes round half to even (255.5 gives $0100, 254.5 gives $00FE) and
// show at least four digits. -1 appears as $FFFFFFFF, while 2^40 is shown in decimal form.
TEST_F(DataEditTest, ExitStepChecksLimitsIntegerRuleExpressionsAndHex) {
  const ExitCase cases[] = {
      {"600", 10, 500, true, false, "500", "Entry must be less than or equal to 500"},
      {"12.5", 10, 500, true, false, "12.5", "Entry must be an integer."},
      {"2*6", 10, 500, true, false, "12", ""},
      {"9", 10, 500, true, false, "10", "Entry must be greater than or equal to 10"},
      {"abc", 10, 500, true, false, "abc", "Entry must be a valid integer."},
      {"1/3", TDataEdit::kDefaultMin, TDataEdit::kDefaultMax, false, false, "0.33333333", ""},
      {"2", 1e-9L, 1.0L, false, false, "1", "Entry must be less than or equal to 1"},
      {"1e-12", 1e-9L, 1.0L, false, false, "1E-9", "Entry must be greater than or equal to 1E-9"},
      {"abc", TDataEdit::kDefaultMin, TDataEdit::kDefaultMax, false, false, "abc", entry::kEvalInvalidCharacter},
      {"1/0", TDataEdit::kDefaultMin, TDataEdit::kDefaultMax, false, false, "1/0", entry::kEvalDivisionByZero},
      {"2+", TDataEdit::kDefaultMin, TDataEdit::kDefaultMax, false, false, "2+", entry::kEvalInvalidExpression},
      {"255", TDataEdit::kDefaultMin, TDataEdit::kDefaultMax, false, true, "$00FF", ""},
      {"255.5", TDataEdit::kDefaultMin, TDataEdit::kDefaultMax, false, true, "$0100", ""},
      {"254.5", TDataEdit::kDefaultMin, TDataEdit::kDefaultMax, false, true, "$00FE", ""},
      {"$1F+1", TDataEdit::kDefaultMin, TDataEdit::kDefaultMax, false, true, "$0020", ""},
      {"-1", TDataEdit::kDefaultMin, TDataEdit::kDefaultMax, false, true, "$FFFFFFFF", ""},
      {"2^40", TDataEdit::kDefaultMin, TDataEdit::kDefaultMax, false, true, "1.0995116E12", ""},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // Clearing the log per case makes the size check below count only this case's message.
    messages.log.clear();
    TDataEdit box;
    box.SetIntegerOnly(c.integerOnly);
    box.SetHex(c.hex);
    // The maximum is set before the minimum because a minimum above the current maximum is cut
    // down to it, as the limit test shows.
    box.SetMaxVal(c.maxVal);
    box.SetMinVal(c.minVal);
    TypeAndEnter(box, QString::fromLatin1(c.typed));
    EXPECT_EQ(box.text(), QString::fromLatin1(c.textAfter));
    // An empty expected message marks an accepted entry.
    if (*c.message == 0) {
      EXPECT_TRUE(box.OK());
      EXPECT_TRUE(messages.log.isEmpty());
    } else {
      EXPECT_FALSE(box.OK());
      ASSERT_EQ(messages.log.size(), 1);
      EXPECT_EQ(messages.log[0].kind, MessageKind::Information);
      EXPECT_EQ(messages.log[0].text, QString::fromUtf8(c.message));
    }
    // The shown text evaluates back to the value it stands for.
    if (box.OK()) {
      // FormatNumber applied to the stored value with the same hex flag must reproduce the shown
      // text, e.g. 31+1 gives $0020.
      EXPECT_EQ(TDataEdit::FormatNumber(c.hex, box.Number()), box.text());
    }
  }
}

// Pressing '*' with "0.5" selected appends, giving "0.5*". Typing 2 and pressing Enter then
// evaluates the expression to 1.
TEST_F(DataEditTest, OperatorKeyOnSelectedTextExtendsTheValue) {
  TDataEdit box;
  box.SetNumber(0.5L);
  box.selectAll();
  QTest::keyClick(&box, '*');
  EXPECT_EQ(box.text(), QStringLiteral("0.5*"));
  QTest::keyClicks(&box, QStringLiteral("2"));
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_EQ(box.text(), QStringLiteral("1"));
  EXPECT_EQ(box.selectedText(), box.text());  // Enter selects the whole text
  // A digit replaces the selected text as usual.
  QTest::keyClick(&box, '7');
  EXPECT_EQ(box.text(), QStringLiteral("7"));
}

// The box sits in a real dialog whose default button would accept it. The check that the button
// was never clicked and the dialog is still visible shows that Enter was used only to evaluate
// "3*4".
TEST_F(DataEditTest, EnterIsSwallowedAndDoesNotPressTheDefaultButton) {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* box = new TDataEdit(&dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setDefault(true);
  layout->addWidget(box);
  layout->addWidget(ok);
  QSignalSpy clicked(ok, &QPushButton::clicked);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  dialog.show();
  // Keys and focus only reach widgets in an active window, so the test waits for activation before
  // typing.
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("3*4"));
  QTest::keyClick(box, Qt::Key_Enter);
  EXPECT_EQ(box->text(), QStringLiteral("12"));
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_TRUE(dialog.isVisible());
}

// Moving the focus to a sibling box runs the exit check on the box being left. "600" becomes 500
// with one message, and the focus returns to that box later, which is why QTRY_VERIFY polls.
TEST_F(DataEditTest, LeavingForABoxOfTheSameWindowChecksAndReturnsTheFocus) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* a = new TDataEdit(&form);
  auto* b = new TDataEdit(&form);
  a->SetMinVal(10);
  a->SetMaxVal(500);
  layout->addWidget(a);
  layout->addWidget(b);
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  a->setFocus();
  a->selectAll();
  QTest::keyClicks(a, QStringLiteral("600"));
  b->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(a->text(), QStringLiteral("500"));
  ASSERT_EQ(messages.log.size(), 1);
  EXPECT_EQ(messages.log[0].text, QStringLiteral("Entry must be less than or equal to 500"));
  QTRY_VERIFY(a->hasFocus());  // the failed box takes the focus back

  // A valid entry moves on without a message.
  messages.log.clear();
  a->selectAll();
  QTest::keyClicks(a, QStringLiteral("100/4"));
  b->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(a->text(), QStringLiteral("25"));
  EXPECT_TRUE(messages.log.isEmpty());
  // The short wait lets any queued focus return run, so the next line can prove that a valid entry
  // does not pull the focus back.
  QTest::qWait(10);
  EXPECT_TRUE(b->hasFocus());
}

// Moving to a box in another window shows no message and keeps the invalid text. The check runs
// only when the window asks through CloseQuery, which returns false and reports once.
TEST_F(DataEditTest, LeavingForAnotherWindowLeavesTheCheckToThatWindowsDeactivation) {
  QWidget form, other;
  auto* a = new TDataEdit(&form);
  auto* elsewhere = new TDataEdit(&other);
  form.show();
  other.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  a->setFocus();
  a->selectAll();
  QTest::keyClicks(a, QStringLiteral("abc"));
  QApplication::setActiveWindow(&other);
  elsewhere->setFocus();
  QTest::qWait(10);
  EXPECT_TRUE(messages.log.isEmpty());
  // The window's deactivation asks the box, which then reports.
  EXPECT_FALSE(a->CloseQuery());
  ASSERT_EQ(messages.log.size(), 1);
  EXPECT_EQ(a->text(), QStringLiteral("abc"));
}

// With ',' as the separator, typed input is read with ',' and results are written with ','.
// Raising the minimum above 0.25 lifts the value to 0,5, and the limit message also uses ','.
TEST_F(DataEditTest, UserDecimalSeparatorIsReadAndWritten) {
  entry::DecimalSeparatorScope comma(',');
  TDataEdit box;
  TypeAndEnter(box, QStringLiteral("1,5*2"));
  EXPECT_EQ(box.text(), QStringLiteral("3"));
  TypeAndEnter(box, QStringLiteral("1/4"));
  EXPECT_EQ(box.text(), QStringLiteral("0,25"));
  EXPECT_DOUBLE_EQ(static_cast<double>(box.Number()), 0.25);
  box.SetMinVal(0.5L);
  EXPECT_EQ(box.text(), QStringLiteral("0,5"));  // raising the minimum above the value
  TypeAndEnter(box, QStringLiteral("0,1"));
  ASSERT_EQ(messages.log.size(), 1);
  EXPECT_EQ(messages.log[0].text, QStringLiteral("Entry must be greater than or equal to 0,5"));
}

// A new box shows "0". Lowering the maximum and setting out-of-range or NaN values clamp the value
// into the limits. An integer-only box takes the int range as its limits, while a loading box
// keeps a stored value beyond its maximum.
TEST_F(DataEditTest, LimitSettersKeepTheValueInsideAndClampIntegerBoxes) {
  TDataEdit box;
  EXPECT_EQ(box.text(), QStringLiteral("0"));
  box.SetNumber(300);
  box.SetMaxVal(200);
  EXPECT_EQ(box.text(), QStringLiteral("200"));  // lowered to the new maximum
  box.SetMinVal(250);
  EXPECT_EQ(box.MinVal(), 200);  // a minimum above the maximum becomes the maximum
  box.SetNumber(1e6L);
  EXPECT_EQ(box.text(), QStringLiteral("200"));
  box.SetNumber(std::numeric_limits<long double>::quiet_NaN());
  EXPECT_EQ(box.text(), QStringLiteral("200"));  // NaN becomes MinVal

  TDataEdit whole;
  whole.SetIntegerOnly(true);
  EXPECT_EQ(whole.MinVal(), static_cast<long double>(INT_MIN));
  EXPECT_EQ(whole.MaxVal(), static_cast<long double>(INT_MAX));

  TDataEdit loading;
  loading.SetLoading(true);
  loading.SetMaxVal(5);
  loading.SetNumber(9);  // a stored set-up is taken as it is
  EXPECT_EQ(loading.text(), QStringLiteral("9"));
}

// UnitsText swaps unit tokens for unit system 1 or 2. Tokens it does not resolve stay as written,
// e.g. "F4" in system 1 and "L3" in system 2. A system outside these leaves the pattern unchanged.
TEST_F(DataEditTest, LabelShowsCaptionAndUnitsAndFollowsEnabled) {
  struct UnitsCase {
    const char* pattern;
    int units;
    const char* text;
  };
  const UnitsCase cases[] = {
      {"F/L^3", 1, "lbs/in^3"},     {"F/L^3", 2, "kN/m^3"},         {"F1/L2^2", 1, "kips/ft^2"},
      {"F1/L2^2", 2, "kN/m^2"},     {"F1 F", 1, "kips F"},          {"L\u00b2", 1, "in\u00b2"},
      {"L\u00b2", 2, "m\u00b2"},    {"F/L^3", 3, "F/L^3"},          {"F6-F4", 1, "slug-F4"},
      {"L1/L3", 2, "mm/L3"},        {"F5", 2, "sec"},
  };
  for (const UnitsCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(TDataEdit::UnitsText(QString::fromUtf8(c.pattern), c.units), QString::fromUtf8(c.text));
  }
  QWidget form;
  auto* label = new QLabel(&form);
  auto* box = new TDataEdit(&form);
  box->SetCaption(QStringLiteral("Total Pile Length"));
  box->SetEditLabel(label);
  EXPECT_EQ(label->text(), QStringLiteral("Total Pile Length"));
  EXPECT_EQ(label->buddy(), box);
  box->SetUnitsString(QStringLiteral("L"));
  EXPECT_EQ(label->text(), QStringLiteral("Total Pile Length (in)"));
  box->SetUnits(2);
  EXPECT_EQ(label->text(), QStringLiteral("Total Pile Length (m)"));
  // An out-of-range units value is stored as 3, and the label falls back to the raw pattern.
  box->SetUnits(7);
  EXPECT_EQ(box->Units(), 3);
  EXPECT_EQ(label->text(), QStringLiteral("Total Pile Length (L)"));
  box->setEnabled(false);
  EXPECT_FALSE(label->isEnabled());
  box->setEnabled(true);
  EXPECT_TRUE(label->isEnabled());
}

}  // namespace
}  // namespace vx::ui
