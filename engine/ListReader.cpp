/*
 * Reads list-directed input. The text is split into records, and each statement reads values from
 * its first record onward, across record ends, until the caller begins the next one. NextToken
 * turns record characters into value, null and end tokens, handling blanks, commas, record ends,
 * '/', quotes and repeat counts. ReadInt, ReadFloat and ReadWord convert one token each, leaving
 * the target unchanged on a null. next_ holds the record where the next statement starts, one past
 * the last record a token came from. A failed read stores its message in error_ and returns false.
 */
#include "engine/ListReader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace vx::engine {
namespace {

// CR counts as a blank, so one left inside a record after splitting separates values.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// Characters that end an unquoted value. A quote is not among them, so inside an unquoted value it
// is part of the text.
bool Ends(char c) { return Blank(c) || c == ',' || c == '/'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The offending text as it goes into a message: control bytes escaped, long texts cut.
std::string Shown(const std::string& s) {
  // At most 40 characters are shown, followed by "..." when cut. Control bytes and DEL appear as
  // \x and two hex digits, e.g. a tab as \x09.
  constexpr size_t kMax = 40;
  std::string out = "\"";
  for (size_t i = 0; i < s.size() && i < kMax; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f) {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (s.size() > kMax) out += "...";
  return out + "\"";
}

// Parses a Fortran real constant; false when `s` is not one. Sets `outOfRange` for a magnitude
// beyond float.
bool ParseReal(const std::string& s, float& value, bool& outOfRange) {
  outOfRange = false;
  size_t i = 0;
  std::string norm;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') norm += '-';
    ++i;
  }
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) norm += s[i++], ++digits;
  if (i < s.size() && s[i] == '.') {
    norm += s[i++];
    while (i < s.size() && IsDigit(s[i])) norm += s[i++], ++digits;
  }
  // At least one mantissa digit is needed, so "." or "-" alone is refused.
  if (digits == 0) return false;
  bool negativeExponent = false;
  if (i < s.size()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    if (c == 'E' || c == 'D' || c == 'Q') ++i;
    else if (s[i] != '+' && s[i] != '-') return false;  // "1.5-3" is 1.5E-3 in Fortran
    norm += 'e';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      negativeExponent = s[i] == '-';
      norm += s[i++];
    }
    size_t expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) norm += s[i++], ++expDigits;
    // The exponent needs digits and must end the text, so "1E" and "1E5x" are refused.
    if (expDigits == 0 || i != s.size()) return false;
  }
  const char* b = norm.data();
  const char* e = b + norm.size();
  float f = 0;
  const auto r = std::from_chars(b, e, f, std::chars_format::general);
  if (r.ec == std::errc() && r.ptr == e) {
    value = f;
    return true;
  }
  // When from_chars reports out of range, the text is parsed again as a double to tell underflow
  // from overflow. E.g. "1E-50" parses as a double below 1 and becomes 0, while "1E50" is an
  // error. "1E-400" is beyond double too, so the exponent sign decides and it becomes 0.
  if (r.ec != std::errc::result_out_of_range) return false;
  // Out of float range: a tiny magnitude underflows to zero, a huge one is an error.
  double d = 0;
  const auto rd = std::from_chars(b, e, d, std::chars_format::general);
  const bool tiny = rd.ec == std::errc() ? std::fabs(d) < 1.0 : negativeExponent;
  if (!tiny) {
    outOfRange = true;
    return false;
  }
  value = static_cast<float>(rd.ec == std::errc() ? d : 0.0);
  // Keeps the sign of a negative value that underflowed, which the 0.0 fallback would lose.
  if (norm[0] == '-' && value == 0) value = -0.0f;
  return true;
}

}  // namespace

// Splits at LF and removes one CR before it. A last record without LF is kept, a final LF adds no
// empty record, and empty text gives no records. E.g. a, CR LF, b gives the records a and b.
ListReader::ListReader(std::string text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    size_t end = nl;
    if (end > start && text[end - 1] == '\r') --end;
    records_.emplace_back(text, start, end - start);
    start = nl + 1;
  }
}

bool ListReader::Open(const std::string& path) {
  // Binary mode passes every CR through to the constructor, which strips only the one before each
  // LF.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  *this = ListReader(std::move(text));
  return true;
}

void ListReader::BeginStatement() {
  record_ = next_;
  pos_ = 0;
  next_ = record_ + 1;  // a statement uses its first record even when it reads nothing
  started_ = true;
  statementEnded_ = false;
  commaPending_ = true;  // a comma before the first value gives a null value
  repeatLeft_ = 0;
}

std::string ListReader::Leftover() const {
  // Only the current record is examined; values on later records are not reported. E.g. on the
  // record "3 4 5", after two reads the leftover is "5".
  if (!started_ || statementEnded_ || record_ >= records_.size()) return {};
  const std::string& r = records_[record_];
  size_t p = pos_;
  while (p < r.size() && Blank(r[p])) ++p;
  if (p < r.size() && r[p] == ',' && !commaPending_) ++p;  // the separator after the last value
  while (p < r.size() && Blank(r[p])) ++p;
  std::string rest = p < r.size() ? r.substr(p) : std::string();
  while (!rest.empty() && Blank(rest.back())) rest.pop_back();
  // Pending repeated values count as leftovers even when the record holds nothing more: "3*7" read
  // once gives "2 more repeated value(s)".
  if (repeatLeft_ > 0) rest = std::to_string(repeatLeft_) + " more repeated value(s)" + (rest.empty() ? "" : " and " + rest);
  // A '/' still to come would end the statement, so what follows it is not a leftover.
  if (!rest.empty() && rest[0] == '/') return {};
  return rest;
}

void ListReader::EnsureStatement() {
  // A read with no statement begun starts one at next_.
  if (!started_) BeginStatement();
}

// Records are 0-based inside the reader and 1-based in messages.
std::string ListReader::Where(size_t record) const { return "record " + std::to_string(record + 1) + ": "; }

bool ListReader::Fail(const std::string& message) {
  error_ = message;
  return false;
}

// Scans one value starting at pos_ (not a separator). Handles "r*c" and "r*".
bool ListReader::ScanValue(Token& t) {
  const std::string& r = records_[record_];
  t.record = record_;
  t.kind = Tok::Value;
  // Repeat count: digits followed by '*'.
  size_t p = pos_;
  while (p < r.size() && IsDigit(r[p])) ++p;
  int64_t repeat = 1;
  if (p > pos_ && p < r.size() && r[p] == '*') {
    repeat = 0;
    for (size_t k = pos_; k < p && repeat < 1000000000; ++k) repeat = repeat * 10 + (r[k] - '0');
    if (repeat == 0) {  // "0*" is not a repeat count
      repeat = 1;
    } else {
      pos_ = p + 1;
      if (pos_ >= r.size() || Ends(r[pos_])) {  // "r*": r null values
        t.kind = Tok::Null;
        repeat_ = t;
        repeatLeft_ = repeat - 1;
        return true;
      }
    }
  }
  // A quoted text may continue on later records, with nothing inserted at the record end. record_
  // moves on with it, so the statement continues from there. An unclosed quote fails at the end of
  // the file.
  if (r[pos_] == '\'' || r[pos_] == '"') {
    // Quoted text; doubled quotes stand for one; it may go on over the record end.
    const char q = r[pos_++];
    t.quoted = true;
    for (;;) {
      const std::string& cur = records_[record_];
      if (pos_ >= cur.size()) {
        if (record_ + 1 >= records_.size()) return Fail(Where(record_ + 1) + "end of file while reading a value");
        ++record_;
        pos_ = 0;
        continue;
      }
      const char c = cur[pos_++];
      if (c == q) {
        if (pos_ < cur.size() && cur[pos_] == q) {
          t.text += q;
          ++pos_;
          continue;
        }
        break;
      }
      t.text += c;
    }
  } else {
    const size_t b = pos_;
    while (pos_ < r.size() && !Ends(r[pos_])) ++pos_;
    t.text.assign(r, b, pos_ - b);
  }
  if (repeat > 1) {
    repeat_ = t;
    repeatLeft_ = repeat - 1;
  }
  return true;
}

ListReader::Token ListReader::NextToken() {
  Token t;
  // After '/' every further read in the statement gets a null, so the remaining targets keep their
  // values.
  if (statementEnded_) {
    t.kind = Tok::Null;
    t.record = record_;
    return t;
  }
  // Pending repeats are served before any more characters are scanned.
  if (repeatLeft_ > 0) {
    --repeatLeft_;
    return repeat_;
  }
  for (;;) {
    // Past the last record the token is End, and next_ is moved so that AtEnd reports true.
    if (record_ >= records_.size()) {
      t.kind = Tok::End;
      t.record = records_.size();
      next_ = records_.size();
      return t;
    }
    const std::string& r = records_[record_];
    while (pos_ < r.size() && Blank(r[pos_])) ++pos_;
    if (pos_ >= r.size()) {  // the record end separates like a blank
      ++record_;
      pos_ = 0;
      continue;
    }
    const char c = r[pos_];
    // commaPending_ is true at the statement start and right after a comma, and a comma at that
    // point gives a null. E.g. "1,,3" yields 1, null, 3, and ",5" yields null, 5.
    if (c == ',') {
      ++pos_;
      if (commaPending_) {
        t.kind = Tok::Null;
        t.record = record_;
        next_ = record_ + 1;
        return t;
      }
      commaPending_ = true;
      continue;
    }
    if (c == '/') {  // ends the statement; this and the remaining values stay unchanged
      ++pos_;
      statementEnded_ = true;
      t.kind = Tok::Null;
      t.record = record_;
      next_ = record_ + 1;
      return t;
    }
    // A scan failure sends next_ to the end, so every later statement reads End.
    if (!ScanValue(t)) {
      t.kind = Tok::Error;
      next_ = records_.size();
      return t;
    }
    commaPending_ = false;
    // A value ends at the following separator; a comma right after it belongs to it.
    const std::string& cur = records_[record_];
    size_t p = pos_;
    while (p < cur.size() && Blank(cur[p])) ++p;
    if (p < cur.size() && cur[p] == ',') {
      pos_ = p + 1;
      commaPending_ = true;
    }
    // next_ follows the record the token ended on, which for a quoted text may be later than where
    // it began.
    next_ = record_ + 1;
    return t;
  }
}

// A null leaves value unchanged and succeeds. Quoted text and a bare sign are refused. The digit
// loop stops once the magnitude passes 2^31, which keeps the int64 from overflowing. 2^31 itself
// is let through so "-2147483648" fits, while "2147483648" is refused by the range check after the
// sign.
bool ListReader::ReadInt(int32_t& value) {
  EnsureStatement();
  const Token t = NextToken();
  if (t.kind == Tok::Error) return false;
  if (t.kind == Tok::End) return Fail(Where(records_.size()) + "end of file while reading a value");
  if (t.kind == Tok::Null) return true;
  const std::string& s = t.text;
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size() || t.quoted) return Fail(Where(t.record) + Shown(s) + " is not an integer");
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return Fail(Where(t.record) + Shown(s) + " is not an integer");
    v = v * 10 + (s[i] - '0');
    if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
      return Fail(Where(t.record) + Shown(s) + " is out of range for an integer");
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
    return Fail(Where(t.record) + Shown(s) + " is out of range for an integer");
  value = static_cast<int32_t>(v);
  return true;
}

// Same null rule as ReadInt. Quoted text is refused as not a number, and the message tells an
// out-of-range magnitude from malformed text.
bool ListReader::ReadFloat(float& value) {
  EnsureStatement();
  const Token t = NextToken();
  if (t.kind == Tok::Error) return false;
  if (t.kind == Tok::End) return Fail(Where(records_.size()) + "end of file while reading a value");
  if (t.kind == Tok::Null) return true;
  bool outOfRange = false;
  float f = 0;
  if (t.quoted || !ParseReal(t.text, f, outOfRange))
    return Fail(Where(t.record) + Shown(t.text) + (outOfRange ? " is out of range for a real" : " is not a number"));
  value = f;
  return true;
}

// Quoted or unquoted text is returned as scanned, with the quotes removed and doubled quotes made
// single.
bool ListReader::ReadWord(std::string& value) {
  EnsureStatement();
  const Token t = NextToken();
  if (t.kind == Tok::Error) return false;
  if (t.kind == Tok::End) return Fail(Where(records_.size()) + "end of file while reading a value");
  if (t.kind == Tok::Null) return true;
  value = t.text;
  return true;
}

// Takes the whole record at next_, whatever the statement had read. Clearing started_ makes the
// next read begin a fresh statement and makes Leftover report nothing. width pads with blanks or
// cuts the text; npos keeps the record as it is.
bool ListReader::ReadRecordText(std::string& value, size_t width) {
  started_ = false;  // the text read is a statement of its own
  repeatLeft_ = 0;
  if (next_ >= records_.size()) {
    record_ = records_.size();
    return Fail(Where(records_.size()) + "end of file while reading a text");
  }
  record_ = next_;
  pos_ = 0;
  next_ = record_ + 1;
  value = records_[record_];
  if (width != std::string::npos) value.resize(width, ' ');
  return true;
}

int32_t ListReader::RecordNumber() const {
  const size_t n = record_ + 1;
  // The 1-based number is clamped to the int32 maximum.
  return n > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                      : static_cast<int32_t>(n);
}

// True once no record remains to start a statement, including after End or a scan failure.
bool ListReader::AtEnd() const { return next_ >= records_.size(); }

}  // namespace vx::engine
