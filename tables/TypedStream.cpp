/*
 * Turns typed values into one-line text records and reads them back. The writer appends a tag
 * letter and a payload per value to a byte buffer. The reader splits its input into lines once.
 * Peek then skips blank and '#' lines and classifies the next line as a token, which stays cached
 * until Take consumes it. Each Read call goes through Take, which checks the kind and throws
 * EReadError with the line number. The payload is then decoded by the same escaping and hex-float
 * helpers the writer used, so strings and floats round-trip exactly.
 */
#include "tables/TypedStream.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vx::tables {

namespace {

// Gives the noun used in "expected but found" messages; False and True both read "Boolean",
// because ReadBoolean accepts either.
const char* KindName(TValueKind k) {
  switch (k) {
    case TValueKind::Null: return "list end";
    case TValueKind::List: return "list start";
    case TValueKind::Int32: return "integer";
    case TValueKind::Extended: return "float";
    case TValueKind::String: return "string";
    case TValueKind::False:
    case TValueKind::True: return "Boolean";
    case TValueKind::EndOfStream: return "end of data";
  }
  // Reached only for a kind value outside the enumerators.
  return "value";
}

}  // namespace

// ---- escaping and float text -----------------------------------------------------------------

QByteArray EscapeString(const QString& s) {
  // Escaping works on UTF-8 bytes, so bytes of non-ASCII characters (0x80 and above) pass through
  // unchanged.
  const QByteArray u = s.toUtf8();
  QByteArray out = "\"";
  for (const char ch : u) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        // Any other control byte and 0x7f become a four-character escape, e.g. byte 0x01 is
        // written as \x01, so a record never contains a raw line break or control byte.
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

QString UnescapeString(const QByteArray& q, bool* ok) {
  *ok = false;
  // Both the opening and the closing quote must be present; otherwise *ok stays false.
  if (q.size() < 2 || q.front() != '"' || q.back() != '"') return {};
  QByteArray out;
  for (qsizetype i = 1; i < q.size() - 1; ++i) {
    const char c = q[i];
    if (c == '"') return {};  // unescaped quote inside
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash directly before the closing quote has nothing to escape and is rejected.
    if (++i >= q.size() - 1) return {};
    switch (q[i]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Two hex digits must fit before the closing quote: for the text "\x41" (six bytes) i is
        // 2, i + 2 is 4 and size - 2 is 4, so it passes.
        if (i + 2 > q.size() - 2) return {};
        bool hexOk = false;
        const int v = q.mid(i + 1, 2).toInt(&hexOk, 16);
        if (!hexOk) return {};
        // The byte is stored raw; the collected bytes are decoded as UTF-8 only at the end, so
        // escaped bytes may form part of a multi-byte character.
        out += static_cast<char>(v);
        i += 2;
        break;
      }
      default: return {};
    }
  }
  *ok = true;
  return QString::fromUtf8(out);
}

QByteArray FormatHexFloat(long double v) {
  char buf[64];
  // %La writes the long double in hexadecimal, so no decimal rounding is involved.
  std::snprintf(buf, sizeof buf, "%La", v);
  return QByteArray(buf);
}

bool ParseHexFloat(const QByteArray& text, long double* v) {
  const QByteArray t = text.trimmed();
  if (t.isEmpty()) return false;
  const std::string s = t.toStdString();
  char* end = nullptr;
  errno = 0;
  const long double r = std::strtold(s.c_str(), &end);
  // The whole trimmed payload must be consumed, so trailing text fails. strtold also accepts
  // decimal and "inf" text.
  if (end == s.c_str() || *end != '\0') return false;
  // NaN is rejected; infinities are accepted.
  if (std::isnan(r)) return false;
  *v = r;
  return true;
}

// ---- writer ----------------------------------------------------------------------------------

void TTypedWriter::Line(const QByteArray& line) {
  // Every record ends in a line break, so the data is a sequence of complete lines.
  fData += line;
  fData += '\n';
}

void TTypedWriter::WriteListBegin() { Line("L"); }
void TTypedWriter::WriteListEnd() { Line("E"); }
void TTypedWriter::WriteInteger(int value) { Line("I " + QByteArray::number(value)); }
void TTypedWriter::WriteBoolean(bool value) { Line(value ? "B 1" : "B 0"); }
void TTypedWriter::WriteString(const QString& value) { Line("S " + EscapeString(value)); }
void TTypedWriter::WriteFloat(long double value) { Line("X " + FormatHexFloat(value)); }
void TTypedWriter::WriteComment(const QString& text) {
  QString t = text;
  // Line breaks become spaces; otherwise the text after a break would be read as a separate value
  // line.
  t.replace('\n', ' ').replace('\r', ' ');
  Line("# " + t.toUtf8());
}

// ---- reader ----------------------------------------------------------------------------------

TTypedReader::TTypedReader(const QByteArray& data) {
  for (QByteArray line : data.split('\n')) {
    // Chopping the carriage return lets data with CRLF line ends read the same as LF data.
    if (line.endsWith('\r')) line.chop(1);
    fLines.push_back(line);
  }
  // A final line break leaves an empty last element; dropping it keeps the line count used for
  // end-of-data messages exact.
  if (!fLines.empty() && fLines.back().isEmpty()) fLines.pop_back();  // after the last line break
}

const TTypedReader::Token& TTypedReader::Peek() {
  if (fHavePeek) return fPeek;
  fPeek = Token{};
  // The loop ends at the first value line. If it runs out of lines, fPeek keeps the default
  // EndOfStream kind.
  while (fNext < fLines.size()) {
    const QByteArray raw = fLines[fNext];
    const int lineNo = static_cast<int>(fNext) + 1;
    ++fNext;
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    fPeek.line = lineNo;
    const char tag = line[0];
    const QByteArray payload = line.size() > 1 ? line.mid(1).trimmed() : QByteArray();
    // The tag must be followed by whitespace, so "I5" fails as an unknown value rather than
    // reading as integer 5.
    if (line.size() > 1 && line[1] != ' ' && line[1] != '\t') {
      Fail(fPeek, QStringLiteral("unknown value \"%1\"").arg(QString::fromUtf8(line)));
    }
    switch (tag) {
      case 'L': fPeek.kind = TValueKind::List; break;
      case 'E': fPeek.kind = TValueKind::Null; break;
      case 'I': fPeek.kind = TValueKind::Int32; break;
      case 'X': fPeek.kind = TValueKind::Extended; break;
      case 'S': fPeek.kind = TValueKind::String; break;
      case 'B':
        if (payload == "1") fPeek.kind = TValueKind::True;
        else if (payload == "0") fPeek.kind = TValueKind::False;
        else Fail(fPeek, QStringLiteral("invalid Boolean \"%1\"").arg(QString::fromUtf8(payload)));
        break;
      default: Fail(fPeek, QStringLiteral("unknown value \"%1\"").arg(QString::fromUtf8(line)));
    }
    // List markers carry no payload; "L 3" is an error.
    if ((fPeek.kind == TValueKind::List || fPeek.kind == TValueKind::Null) && !payload.isEmpty())
      Fail(fPeek, QStringLiteral("unexpected text after list marker"));
    fPeek.payload = payload;
    break;
  }
  // At the end of data, errors point at the last line (0 for empty input).
  if (fPeek.line == 0) fPeek.line = static_cast<int>(fLines.size());
  fHavePeek = true;
  return fPeek;
}

void TTypedReader::Fail(const Token& t, const QString& message) const {
  throw EReadError(QStringLiteral("Line %1: %2").arg(t.line).arg(message).toStdString());
}

TValueKind TTypedReader::NextValue() { return Peek().kind; }
bool TTypedReader::EndOfList() { return Peek().kind == TValueKind::Null; }
bool TTypedReader::AtEnd() { return Peek().kind == TValueKind::EndOfStream; }
int TTypedReader::LineNumber() { return Peek().line; }

TTypedReader::Token TTypedReader::Take(TValueKind expected, const char* what) {
  Token t = Peek();
  // ReadBoolean passes True as the expected kind; this lets either Boolean kind satisfy it.
  const bool boolOk =
      expected == TValueKind::True && (t.kind == TValueKind::True || t.kind == TValueKind::False);
  if (t.kind != expected && !boolOk)
    Fail(t, QStringLiteral("%1 expected but %2 found").arg(what, KindName(t.kind)));
  // Only a matching token is consumed; on a mismatch Fail throws first, so the cached token stays.
  fHavePeek = false;
  return t;
}

void TTypedReader::ReadListBegin() { Take(TValueKind::List, "list start"); }
void TTypedReader::ReadListEnd() { Take(TValueKind::Null, "list end"); }

int TTypedReader::ReadInteger() {
  const Token t = Take(TValueKind::Int32, "integer");
  bool ok = false;
  // Base-10 toInt also fails for text outside the int range, which is then reported as an invalid
  // integer.
  const int v = t.payload.toInt(&ok, 10);
  if (!ok) Fail(t, QStringLiteral("invalid integer \"%1\"").arg(QString::fromUtf8(t.payload)));
  return v;
}

// True only for "B 1"; "B 0" yields false.
bool TTypedReader::ReadBoolean() { return Take(TValueKind::True, "Boolean").kind == TValueKind::True; }

QString TTypedReader::ReadString() {
  const Token t = Take(TValueKind::String, "string");
  bool ok = false;
  QString s = UnescapeString(t.payload, &ok);
  if (!ok) Fail(t, QStringLiteral("invalid string %1").arg(QString::fromUtf8(t.payload)));
  return s;
}

long double TTypedReader::ReadFloat() {
  const Token t = Take(TValueKind::Extended, "float");
  long double v = 0;
  if (!ParseHexFloat(t.payload, &v))
    Fail(t, QStringLiteral("invalid float \"%1\"").arg(QString::fromUtf8(t.payload)));
  return v;
}

}  // namespace vx::tables
