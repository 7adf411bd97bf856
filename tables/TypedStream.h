#pragma once
// Typed-value stream used for the `Col` property of grid tables and for the table declarations
// compiled into the program. One value per line:
//   L            list start           E            list end
//   I -12        32-bit integer       B 0 / B 1    Boolean
//   S "text"     C-escaped string     X 0x1.8p+1   extended float (hexadecimal, exact)
// Lines starting with '#' and blank lines are comments for the reader.

#include <QString>
#include <QByteArray>
#include <QList>

#include <stdexcept>
#include <string>
#include <vector>

namespace vx::tables {

// Value kinds, numbered as the component stream's kinds.
enum class TValueKind : int {
  Null = 0,      // list end
  List = 1,
  Int32 = 4,
  Extended = 5,
  String = 6,
  False = 8,
  True = 9,
  EndOfStream = -1,
};

// Error while reading a typed stream (bad syntax, wrong value kind, end of data).
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TTypedWriter {
 public:
  void WriteListBegin();
  void WriteListEnd();
  void WriteInteger(int value);
  void WriteBoolean(bool value);
  void WriteString(const QString& value);
  void WriteFloat(long double value);
  // A comment line (ignored by the reader); must not contain a line break.
  void WriteComment(const QString& text);

  const QByteArray& Data() const { return fData; }

 private:
  void Line(const QByteArray& line);
  QByteArray fData;
};

class TTypedReader {
 public:
  explicit TTypedReader(const QByteArray& data);

  // Kind of the next value without consuming it (EndOfStream at the end).
  TValueKind NextValue();
  bool EndOfList();  // next value is a list end
  bool AtEnd();

  void ReadListBegin();
  void ReadListEnd();
  int ReadInteger();
  bool ReadBoolean();
  QString ReadString();
  long double ReadFloat();

  // 1-based line number of the next value (for messages).
  int LineNumber();

 private:
  struct Token {
    TValueKind kind = TValueKind::EndOfStream;
    QByteArray payload;
    int line = 0;
  };
  const Token& Peek();
  Token Take(TValueKind expected, const char* what);
  [[noreturn]] void Fail(const Token& t, const QString& message) const;

  std::vector<QByteArray> fLines;
  size_t fNext = 0;
  bool fHavePeek = false;
  Token fPeek;
};

// C-style escaping used for string values.
QByteArray EscapeString(const QString& s);
QString UnescapeString(const QByteArray& quoted, bool* ok);
// Exact text form of an 80-bit value and back.
QByteArray FormatHexFloat(long double v);
bool ParseHexFloat(const QByteArray& text, long double* v);

}  // namespace vx::tables
