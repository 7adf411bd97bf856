// Rows of a table as text, without widgets: splitting a pasted line into fields, the line
// breaks of clipboard text, and the comma-separated text that "Copy values to Clipboard" makes.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace vx::tables::ui {

// Fields of pasted and copied rows are separated by ";" when the decimal separator is ",",
// else by ",".
QChar ListSeparator(QChar decimalSeparator);

// The fields of one line (at most 15): leading blanks and tabs are skipped before each field;
// a blank, tab, carriage return or the list separator ends it. Two list separators in a row
// give an empty field; a separator at the end of the line gives none; a line feed is no
// separator.
QStringList SplitFields(const QString& line, QChar listSeparator);

// CR LF, a lone CR and a lone LF all become CR LF (text from Linux programs ends its rows with
// a line feed alone).
QString NormaliseBreaks(QString text);

// The rows of clipboard text after NormaliseBreaks: each line up to and including its carriage
// return; text after the last line break is not taken.
QStringList ClipboardLines(const QString& text);

}  // namespace vx::tables::ui
