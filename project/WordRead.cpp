/*
 * Loads a text file as lines split into words and hands them out through a cursor made of Line and
 * Item. Word reads run across line ends, moving on when the current line's words are used up. Line
 * reads return a line's original text and reset Item. Numbers are parsed from single words.
 * Missing input or a bad word raises an exception whose message gives the position.
 */
#include "project/WordRead.h"

#include "entry/Misc.h"

#include <QFile>

#include <cmath>
#include <string>

namespace vx::project {

const char* const TWordReader::kIncompleteMessage = "This file either invalid or incomplete.";

namespace {

bool IsStripped(QChar c) { return c.unicode() <= 32; }

// Words of a line: strip characters up to code 32 at both ends, then cut at the first blank or
// tab and strip the rest's leading characters up to code 32, until nothing is left.
QStringList SplitWords(const QString& line) {
  QStringList words;
  qsizetype b = 0, e = line.size();
  while (b < e && IsStripped(line.at(b))) ++b;
  while (e > b && IsStripped(line.at(e - 1))) --e;
  // Only blank and tab cut words, so other control characters inside a word stay in it. Example: "
  // 1.5\t 2 " gives "1.5" and "2".
  while (b < e) {
    qsizetype cut = b;
    while (cut < e && line.at(cut) != u' ' && line.at(cut) != u'\t') ++cut;
    words.append(line.mid(b, cut - b));
    b = cut;
    while (b < e && IsStripped(line.at(b))) ++b;
  }
  return words;
}

}  // namespace

TWordReader::TWordReader(const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    throw EInOutError("Cannot open file \"" + fileName.toStdString() + "\": " + f.errorString().toStdString());
  const QByteArray content = f.readAll();
  if (f.error() != QFileDevice::NoError)
    throw EInOutError("Cannot read file \"" + fileName.toStdString() + "\": " + f.errorString().toStdString());
  Split(content);
}

TWordReader TWordReader::FromBytes(const QByteArray& content) {
  TWordReader r;
  r.Split(content);
  return r;
}

void TWordReader::Split(const QByteArray& content) {
  fLines.clear();
  qsizetype start = 0;
  // A trailing newline adds no empty last line, but blank lines inside the text do count. Example:
  // "a\r\n\nb" gives "a", "" and "b".
  while (start < content.size()) {
    qsizetype lf = content.indexOf('\n', start);
    const qsizetype next = lf < 0 ? content.size() : lf + 1;
    if (lf < 0) lf = content.size();
    qsizetype end = lf;
    if (end > start && content.at(end - 1) == '\r') --end;
    TWordContainer c;
    c.OrigString = DecodeCp1252(content.mid(start, end - start));
    c.Words = SplitWords(c.OrigString);
    fLines.push_back(std::move(c));
    start = next;
  }
  if (fLines.empty()) fLines.emplace_back();  // an empty file is one line without words
  Line = 0;
  Item = 0;
}

int TWordReader::CurrentLineWordCount() const { return GetWordCount(Line); }

// Indices out of range count as zero words instead of failing.
int TWordReader::GetWordCount(int i) const {
  if (i < 0 || i >= LineCount()) return 0;
  return static_cast<int>(fLines[static_cast<size_t>(i)].Words.size());
}

void TWordReader::RequireLine() const {
  if (Eof()) throw EInOutError(kIncompleteMessage);
}

QString TWordReader::ReadWord() {
  // Only one line is skipped. If that next line has no words, the index check below raises
  // EListIndexError instead of moving on again.
  if (!Eof() && Item == CurrentLineWordCount()) {
    ++Line;
    Item = 0;
  }
  RequireLine();
  const TWordContainer& c = fLines[static_cast<size_t>(Line)];
  if (Item >= c.Words.size())
    throw EListIndexError("List index out of bounds (" + std::to_string(Item) + ") on line " +
                          std::to_string(Line + 1));
  return c.Words.at(Item++);
}

void TWordReader::RaiseNumberError(const char* what) const {
  // Item has already moved past the bad word, so both numbers are one-based positions of that
  // word.
  throw EInOutError("Error on Line " + std::to_string(Line + 1) + " Item " + std::to_string(Item) + "\r" + what);
}

long double TWordReader::ReadFloat() {
  const QString w = ReadWord();
  const auto v = entry::ParseFileFloat(w.toStdString());
  if (!v) RaiseNumberError("A floating point number was expected but not found.");
  return *v;
}

int32_t TWordReader::ReadInteger() {
  const QString w = ReadWord();
  // Integers go through the general float parser and must be whole and inside the 32-bit range.
  // Example: 3.5 fails the trunc test, and 2147483648 fails the upper bound.
  const auto v = entry::ParseUserFloat(w.toStdString());
  if (!v || *v != std::trunc(*v) || *v < -2147483648.0L || *v > 2147483647.0L)
    RaiseNumberError("An integer was expected but not found.");
  return static_cast<int32_t>(*v);
}

QString TWordReader::ReadLine() {
  RequireLine();
  // Returns the whole unsplit text, even when some of its words were already read.
  const QString s = fLines[static_cast<size_t>(Line)].OrigString;
  ++Line;
  Item = 0;
  return s;
}

QString TWordReader::PeekLine() {
  RequireLine();
  // Line stays put, but Item returns to 0, so words already taken from this line are read again.
  Item = 0;
  return fLines[static_cast<size_t>(Line)].OrigString;
}

int TWordReader::CountWordsLine() {
  RequireLine();
  const int n = CurrentLineWordCount();
  ++Line;
  Item = 0;
  return n;
}

// Collects words across lines until one parses as a number or reading fails, then rewinds so that
// word is read next. Words are joined with single blanks, so the original spacing is lost. A
// number in first position gives an empty string.
QString TWordReader::ReadWords() {
  QStringList taken;
  for (;;) {
    const int savedLine = Line, savedItem = Item;
    QString w;
    try {
      w = ReadWord();
    } catch (const std::exception&) {
      Line = savedLine;
      Item = savedItem;
      break;
    }
    if (entry::ParseUserFloat(w.toStdString())) {
      Line = savedLine;
      Item = savedItem;
      break;
    }
    taken.append(w);
  }
  return taken.join(u' ');
}

}  // namespace vx::project
