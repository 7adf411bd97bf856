// The numeric boxes of the pile-properties and Q-w factors dialogs as data: for each box the
// project field it edits, its caption, units pattern, limits, integer rule and initial value.
// The dialogs build their entry boxes from this table, and the command-line program checks a
// project against it before a run, so both accept exactly the same values.
#pragma once

#include <QString>

#include <span>

namespace vx::project {
class TProgramData;
}

namespace vx::app {

// The largest magnitude an entry box accepts when it states no limit of its own.
inline constexpr long double kEntryUnlimited = 1.18973149535723176e100L;

enum class TInputDialog { PileProperties, QwFactors };

struct TInputLimit {
  TInputDialog dialog;
  const char* control;   // name of the box in its dialog ("DataPL")
  const char* field;     // project field ("PLength"); empty for the computed tip coordinate
  const char* caption;   // caption shown in the label ("Total Pile Length")
  const char* units;     // units pattern of unit codes, UTF-8 ("L", "L²"); empty: none
  long double minVal;
  long double maxVal;
  bool integerOnly;
  long double initial;
  // Reads and writes the project field; null for a box without a field.
  long double (*get)(const project::TProgramData&);
  void (*set)(project::TProgramData&, long double);
};

// Every box of both dialogs, top to bottom (pile properties first).
std::span<const TInputLimit> InputLimits();
// The box of that control name; nullptr when there is none.
const TInputLimit* FindInputLimit(const char* control);

// The first box whose project value breaks its limits or integer rule (a value that is not a
// finite number included), as a message that names the dialog, the box, the value and the
// limit; empty when every value is acceptable.
QString CheckInputLimits(const project::TProgramData& data);

// The dialog's caption ("Pile Properties").
QString InputDialogCaption(TInputDialog dialog);

}  // namespace vx::app
