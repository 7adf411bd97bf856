/*
 * Turns table rows into text and back. ListSeparator picks the field separator from the decimal
 * separator, and SplitFields cuts one line into at most 15 fields. NormaliseBreaks followed by
 * ClipboardLines turns clipboard text into lines, each ending in a carriage return, ready to be
 * passed one at a time to SplitFields.
 */
#include "tables/ui/RowText.h"

namespace vx::tables::ui {

QChar ListSeparator(QChar decimalSeparator) {
  return decimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
}

QStringList SplitFields(const QString& line, QChar sep) {
  QStringList fields;
  qsizetype pos = 0;
  const qsizetype n = line.size();
  // With ';' as the separator, "1;;2;" gives "1", "" and "2": the final separator ends "2", and
  // the loop stops because nothing follows it. A blank also ends a field, so "1 ;2" gives "1", ""
  // and "2".
  while (fields.size() < 15) {
    while (pos < n && (line[pos] == QLatin1Char(' ') || line[pos] == QLatin1Char('\t'))) ++pos;
    qsizetype end = pos;
    while (end < n && line[end] != QLatin1Char(' ') && line[end] != QLatin1Char('\t') &&
           line[end] != QLatin1Char('\r') && line[end] != sep)
      ++end;
    if (end < n) {
      fields << line.mid(pos, end - pos);
      pos = end + 1;
    } else {
      if (pos < n) fields << line.mid(pos);
      break;
    }
  }
  return fields;
}

QString NormaliseBreaks(QString text) {
  // CR LF must become LF first; otherwise the lone-CR step would turn each CR LF into two line
  // breaks.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  return text;
}

QStringList ClipboardLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  qsizetype p = text.indexOf(QLatin1Char('\r'), start);
  // A carriage return that is the text's last character ends no taken line.
  while (p >= 0 && p < n - 1) {
    lines << text.mid(start, p - start + 1);
    start = p + 1;
    if (text[start] == QLatin1Char('\n')) ++start;
    p = text.indexOf(QLatin1Char('\r'), start);
  }
  return lines;
}

}  // namespace vx::tables::ui
