// TWordReader: reads a whole text file into memory as lines of words (runs of characters other
// than blank and tab) and hands them out one at a time as text, numbers or integers. Used by the
// project file readers and the plot data reader. Lines may end in CR LF or LF alone; the bytes
// are decoded as Windows-1252 (the system code page of the files).
#pragma once

#include "entry/Misc.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vx::project {

// Input/output error: the file cannot be read, the words ran out, or a word is not the number
// that was expected. The readers catch it and show its message.
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A word was requested from a line that has no words. Not an input/output error: it reaches the
// application's general error display.
class EListIndexError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// Decodes Windows-1252 bytes (Latin-1 plus the 0x80-0x9F table).
using entry::DecodeCp1252;

// One line of the file: its words and the line exactly as read (without the line end).
struct TWordContainer {
  QStringList Words;
  QString OrigString;
};

class TWordReader {
 public:
  // Reads the whole file; throws EInOutError when it cannot be opened or read.
  explicit TWordReader(const QString& fileName);
  // Reads from bytes already in memory (the same splitting as a file).
  static TWordReader FromBytes(const QByteArray& content);

  bool Eof() const { return Line == LineCount(); }
  int LineCount() const { return static_cast<int>(fLines.size()); }
  int NumberLines() const { return LineCount(); }
  int CurrentLine() const { return Line; }
  int CurrentLineWordCount() const;  // 0 at the end of the file
  bool AtStartOfLine() const { return Item == 0; }
  int GetWordCount(int i) const;     // 0 for an index outside the file

  // The next word; moves to the next line first when the current one is used up (only once:
  // a following line without words is not skipped, it raises EListIndexError). At the end of
  // the file: EInOutError "This file either invalid or incomplete.".
  QString ReadWord();
  // The next word as a number written with "." whatever the user's separator.
  long double ReadFloat();
  // The next word as a number with the user's separator that must be a 32-bit integer.
  int32_t ReadInteger();
  // The current line as read, then moves to the next line.
  QString ReadLine();
  // The current line as read; its words can be read again from the first.
  QString PeekLine();
  // The number of words of the current line; moves to the next line.
  int CountWordsLine();
  // The words from the next one up to (not including) the first word that reads as a number
  // with the user's separator, joined by single blanks; the number is not consumed. Stops at
  // the end of the file or at a line without words.
  QString ReadWords();

  static const char* const kIncompleteMessage;

 private:
  TWordReader() = default;
  void Split(const QByteArray& content);
  [[noreturn]] void RaiseNumberError(const char* what) const;
  void RequireLine() const;

  std::vector<TWordContainer> fLines;
  int Line = 0;  // 0-based current line
  int Item = 0;  // words already taken from the current line
};

}  // namespace vx::project
