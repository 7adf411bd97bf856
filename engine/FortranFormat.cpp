/*
 * Turns edit-descriptor lists such as "(1X,I5,3F10.2)" plus a vector of typed values into
 * CRLF-terminated text records, and gathers those records into output files. A Parser builds a
 * tree of Items from the list text, which ParsedFormat memoizes per thread. A Writer walks the
 * tree, and each data descriptor takes the next value in order. A scale factor set by P stays in
 * force for the rest of the call, and the list restarts on a new record while values remain.
 * Numeric fields go first to the fast writers and otherwise to exact decimal formatting built on
 * Exact and Round. RecordFile checks on Open that the path can be opened, truncates the file at
 * the first record, writes through its own buffer, and keeps a sticky failure flag.
 */
#include "engine/FortranFormat.h"

#include "engine/FastFields.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace vx::engine {
namespace {

// ---------------------------------------------------------------------------------------------
// Descriptor lists

struct Item {
  // Only Group uses the nested group vector, and only Text uses text.
  enum Kind { Blank, Text, Slash, A, I, F, E, Scale, Group } kind = Blank;
  int repeat = 1;
  int w = -1;  // field width (-1: A without width); blank count for Blank; factor for Scale
  int d = 0;   // decimals (F, E) or minimum digits (I, -1 when not given)
  std::string text;
  std::vector<Item> group;
};

class Parser {
 public:
  // Holds a view, so the list text must outlive the parser; ParsedFormat parses inside a single
  // expression.
  explicit Parser(std::string_view s) : s_(s) {}

  std::vector<Item> Parse() {
    SkipBlanks();
    bool outer = false;
    // The outer parentheses are optional: "(I5,F8.2)" and "I5,F8.2" give the same items. When they
    // are present, List must find the matching ")", and any text after it fails.
    if (Peek() == '(') {
      ++p_;
      outer = true;
    }
    std::vector<Item> items = List(outer);
    SkipBlanks();
    if (p_ != s_.size()) Fail("unexpected text");
    return items;
  }

 private:
  // The message quotes the whole list and a 1-based position, so a bad list can be located in the
  // calling code.
  [[noreturn]] void Fail(const char* what) const {
    throw std::invalid_argument(std::string("edit descriptors \"") + std::string(s_) + "\": " + what +
                                " at position " + std::to_string(p_ + 1));
  }
  char Peek() const { return p_ < s_.size() ? s_[p_] : '\0'; }
  void SkipBlanks() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t')) ++p_;
  }
  bool Digit() const { return std::isdigit(static_cast<unsigned char>(Peek())) != 0; }
  int Number() {
    SkipBlanks();
    if (!Digit()) Fail("number expected");
    long n = 0;
    while (Digit()) {
      n = n * 10 + (s_[p_++] - '0');
      // The cap keeps widths and counts well inside int and stops a stray digit run from producing
      // an enormous field.
      if (n > 100000) Fail("number too large");
    }
    return static_cast<int>(n);
  }
  // Reads ".d" when present; returns -1 otherwise.
  int OptionalDecimals() {
    SkipBlanks();
    if (Peek() != '.') return -1;
    ++p_;
    return Number();
  }

  // Items up to the closing parenthesis (closed = true) or the end of the text.
  std::vector<Item> List(bool closed) {
    std::vector<Item> items;
    for (;;) {
      SkipBlanks();
      if (p_ >= s_.size()) {
        if (closed) Fail("missing \")\"");
        return items;
      }
      const char c = Peek();
      if (c == ')') {
        if (!closed) Fail("unbalanced \")\"");
        ++p_;
        return items;
      }
      if (c == ',') {
        ++p_;
        continue;
      }
      ParseItem(items);
    }
  }

  void ParseItem(std::vector<Item>& items) {
    int count = -1;
    bool negative = false;
    // "-2P" yields a Scale item with w = -2, and "+1P" yields w = 1. A sign before any other
    // letter fails just below.
    if (Peek() == '-' || Peek() == '+') {  // only meaningful before P
      negative = Peek() == '-';
      ++p_;
      count = Number();
    } else if (Digit()) {
      count = Number();
    }
    SkipBlanks();
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(Peek())));
    if (negative && c != 'P') Fail("sign only allowed before P");
    Item it;
    // "3'ab'" is rejected, because text never repeats.
    if (c == '\'' || c == '"') {
      if (count >= 0) Fail("repeat count before text");
      it.kind = Item::Text;
      it.text = Quoted(s_[p_]);
      items.push_back(std::move(it));
      return;
    }
    // A count with nothing after it, such as a trailing "3", ends here.
    if (c == '\0') Fail("descriptor expected");
    ++p_;
    switch (c) {
      case '(':
        it.kind = Item::Group;
        // "2(I3,1X)" runs the group twice. A count of 0 is accepted and the group is then never
        // run.
        it.repeat = count >= 0 ? count : 1;
        it.group = List(true);
        break;
      case 'X':
        it.kind = Item::Blank;
        // For X the count is the blank width and repeat stays 1, so "5X" writes five blanks once.
        it.w = count >= 0 ? count : 1;
        break;
      case '/':
        it.kind = Item::Slash;
        it.repeat = count >= 0 ? count : 1;
        break;
      case 'P':
        if (count < 0) Fail("scale factor expected before P");
        it.kind = Item::Scale;
        it.w = negative ? -count : count;
        break;
      case 'A': {
        it.kind = Item::A;
        it.repeat = count >= 0 ? count : 1;
        SkipBlanks();
        // Without digits, w stays -1 and the whole string is written.
        if (Digit()) it.w = Number();
        break;
      }
      case 'I':
        it.kind = Item::I;
        it.repeat = count >= 0 ? count : 1;
        it.w = Number();
        // "I5.3" sets a minimum of 3 digits; plain "I5" leaves d at -1, which means no minimum.
        it.d = OptionalDecimals();
        break;
      case 'F':
      case 'E':
        it.kind = c == 'F' ? Item::F : Item::E;
        it.repeat = count >= 0 ? count : 1;
        it.w = Number();
        it.d = OptionalDecimals();
        // F and E need decimals: "F8" fails, "F8.0" is accepted.
        if (it.d < 0) Fail("decimals expected");
        break;
      default:
        // Steps back so the reported position points at the unknown letter itself.
        --p_;
        Fail("unknown descriptor");
    }
    // A zero width is refused only for data descriptors; "0X" and "0/" pass.
    if ((it.kind == Item::I || it.kind == Item::F || it.kind == Item::E || it.kind == Item::A) &&
        it.w == 0)
      Fail("zero field width");
    items.push_back(std::move(it));
  }

  std::string Quoted(char quote) {
    ++p_;
    std::string text;
    for (;;) {
      if (p_ >= s_.size()) Fail("unterminated text");
      const char c = s_[p_++];
      if (c == quote) {
        // 'it''s' gives the text it's.
        if (Peek() == quote) {  // a doubled quote stands for one
          text += quote;
          ++p_;
          continue;
        }
        return text;
      }
      text += c;
    }
  }

  std::string_view s_;
  size_t p_ = 0;
};

// Recurses into groups, but a group with repeat 0 does not count because it never runs.
// FormatRecords relies on this to refuse values that nothing would consume, which would otherwise
// restart the list forever.
bool HasDataDescriptor(const std::vector<Item>& items) {
  for (const Item& it : items) {
    if (it.kind == Item::A || it.kind == Item::I || it.kind == Item::F || it.kind == Item::E) return true;
    if (it.kind == Item::Group && it.repeat > 0 && HasDataDescriptor(it.group)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Numbers

std::string Stars(int w) { return std::string(static_cast<size_t>(w), '*'); }

// Text wider than the field becomes a field of asterisks, as Fortran output does.
std::string RightJustify(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return Stars(w);
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

// A float's exact decimal value: 0.digits x 10^exp, digits without leading or trailing zeros;
// zero has no digits.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exp = 0;
  bool Zero() const { return digits.empty(); }
  char Digit(int k) const { return k < 0 || k >= static_cast<int>(digits.size()) ? '0' : digits[k]; }
};

// Worked case: 12.5 prints as "1.2500…e+01", which gives digits "125" and exp 2, that is 0.125 x
// 10^2. The float-to-double widening is exact, so these digits are the float's true value.
Decimal Exact(float v) {
  Decimal r;
  r.negative = std::signbit(v);
  const double a = std::fabs(static_cast<double>(v));  // exact
  if (a == 0) return r;
  // 130 significant digits hold every float exactly (at most 112 are needed).
  char buf[200];
  const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 130);
  const std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e = s.find('e');
  r.digits += s[0];
  r.digits += s.substr(2, e - 2);
  int x = 0;
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), x);
  r.exp = x + 1;
  while (!r.digits.empty() && r.digits.back() == '0') r.digits.pop_back();
  return r;
}

// Rounds to n significant digits, halves away from zero (the digits are exact, so a 5 followed
// by nothing is a true tie).
void Round(Decimal& x, int n) {
  // When n is at least the digit count nothing is dropped. A negative n means the rounding place
  // lies left of the first digit, so the value is below half a unit there and becomes zero. For
  // example, 0.004 rounded to one decimal has exp -2 and n = -1.
  if (x.Zero() || static_cast<int>(x.digits.size()) <= n) return;
  if (n < 0) {
    x.digits.clear();
    return;
  }
  // Digits "1995" with n = 3 round up to "200", trimmed to "2". Digits "9995" carry past the front
  // to "1" with exp + 1.
  const bool up = x.digits[static_cast<size_t>(n)] >= '5';
  x.digits.resize(static_cast<size_t>(n));
  if (up) {
    int i = n - 1;
    while (i >= 0 && x.digits[static_cast<size_t>(i)] == '9') x.digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {  // carried into a new leading digit
      x.digits = "1";
      x.exp += 1;
    } else {
      ++x.digits[static_cast<size_t>(i)];
    }
  }
  while (!x.digits.empty() && x.digits.back() == '0') x.digits.pop_back();
}

std::string NonFinite(float v, int w) {
  if (std::isnan(v)) return RightJustify("NaN", w);
  const std::string sign = v < 0 ? "-" : "";
  // "Infinity" is used only when the field can hold it; otherwise "Inf", which still turns to
  // asterisks in fields narrower than that.
  if (w >= static_cast<int>(sign.size()) + 8) return RightJustify(sign + "Infinity", w);
  return RightJustify(sign + "Inf", w);
}

std::string FormatF(float v, int w, int d) {
  if (!std::isfinite(v)) return NonFinite(v, w);
  Decimal x = Exact(v);
  // Keeps d decimals. For 3.14159 in F6.2, exp is 1, so it rounds to 3 digits "314" and yields "
  // 3.14".
  Round(x, x.exp + d);
  std::string ip;
  for (int k = 0; k < x.exp; ++k) ip += x.Digit(k);
  if (ip.empty()) ip = "0";
  std::string fp;
  for (int k = 0; k < d; ++k) fp += x.Digit(x.exp + k);
  // A negative value that rounds to zero loses its sign.
  const std::string sign = x.negative && !x.Zero() ? "-" : "";  // no "-0.0"
  std::string s = sign + ip + "." + fp;
  // The zero before the point is dropped only when the full text does not fit: -0.5 in F3.1 gives
  // "-.5".
  if (static_cast<int>(s.size()) > w && ip == "0" && d > 0) s = sign + "." + fp;  // optional zero
  return RightJustify(s, w);
}

std::string FormatE(float v, int w, int d, int scale) {
  if (!std::isfinite(v)) return NonFinite(v, w);
  // Scale k must satisfy -d < k < d + 2; with E10.3 that allows -2 through 4.
  if (scale <= -d || scale >= d + 2)
    throw std::invalid_argument("scale factor " + std::to_string(scale) + "P does not suit E" +
                                std::to_string(w) + "." + std::to_string(d));
  Decimal x = Exact(v);
  // For 1PE10.3 of 1234.5 there are 4 significant digits, and the exact tie "12345" rounds up to
  // "1235". The exponent is 4 - 1 = 3, so the field is " 1.235E+03".
  const int significant = scale > 0 ? d + 1 : d + scale;
  Round(x, significant);
  const int exponent = x.Zero() ? 0 : x.exp - scale;
  std::string mantissa;
  bool leadingZero = false;
  if (scale > 0) {
    for (int k = 0; k < scale; ++k) mantissa += x.Digit(k);
    mantissa += '.';
    for (int k = scale; k < significant; ++k) mantissa += x.Digit(k);
  } else {
    mantissa = "0.";
    leadingZero = true;
    mantissa.append(static_cast<size_t>(-scale), '0');
    for (int k = 0; k < significant; ++k) mantissa += x.Digit(k);
  }
  const int ae = exponent < 0 ? -exponent : exponent;
  std::string ex = exponent < 0 ? "-" : "+";
  if (ae <= 99) {
    ex = "E" + ex + (ae < 10 ? "0" : "") + std::to_string(ae);
  } else {
    ex += std::to_string(ae);  // three digits: the letter gives way, as Fortran does
  }
  const std::string sign = x.negative && !x.Zero() ? "-" : "";
  std::string s = sign + mantissa + ex;
  // As in FormatF, the leading "0" goes only when the field is otherwise too narrow.
  if (static_cast<int>(s.size()) > w && leadingZero) s = sign + mantissa.substr(1) + ex;
  return RightJustify(s, w);
}

std::string FormatI(int32_t v, int w, int m) {
  // With Iw.0 a zero prints as blanks. The default m of -1 keeps "0".
  if (m == 0 && v == 0) return std::string(static_cast<size_t>(w), ' ');
  // Widening first lets INT32_MIN be negated without overflow.
  const long long a = v < 0 ? -static_cast<long long>(v) : v;
  std::string digits = std::to_string(a);
  if (m > 0 && static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<size_t>(m) - digits.size(), '0');
  return RightJustify((v < 0 ? "-" : "") + digits, w);
}

// ---------------------------------------------------------------------------------------------
// Execution of a descriptor list

class Writer {
 public:
  explicit Writer(const FValues& values) : values_(values) {}

  // Runs the list once; false when a data descriptor found no value left.
  bool Run(const std::vector<Item>& items) {
    for (const Item& it : items) {
      for (int r = 0; r < it.repeat; ++r) {
        if (!RunOne(it)) return false;
      }
    }
    return true;
  }
  bool ValuesLeft() const { return next_ < values_.size(); }
  void EndRecord() {
    out_ += record_;
    out_ += "\r\n";
    record_.clear();
  }
  std::string Take() { return std::move(out_); }

 private:
  [[noreturn]] void WrongKind(const char* descriptor) const {
    throw std::invalid_argument("value " + std::to_string(next_ + 1) + " does not suit descriptor " + descriptor);
  }

  bool RunOne(const Item& it) {
    switch (it.kind) {
      case Item::Blank:
        record_.append(static_cast<size_t>(it.w), ' ');
        return true;
      case Item::Text:
        record_ += it.text;
        return true;
      case Item::Slash:
        EndRecord();
        return true;
      case Item::Scale:
        // scale_ changes only here, so a P setting carries across groups and list restarts until
        // the next P item.
        scale_ = it.w;
        return true;
      case Item::Group:
        return Run(it.group);
      default:
        break;
    }
    // When values run out, the pass stops at the first data descriptor. Text and blanks after the
    // last consumed value are not written, and the false result unwinds through enclosing groups.
    if (!ValuesLeft()) return false;
    const FValue& v = values_[next_];
    switch (it.kind) {
      case Item::A: {
        const auto* s = std::get_if<std::string>(&v);
        if (!s) WrongKind("A");
        if (it.w < 0) {
          record_ += *s;
        } else {
          // A fixed-width A field truncates long text and pads short text on the right.
          std::string f = s->substr(0, static_cast<size_t>(it.w));
          f.resize(static_cast<size_t>(it.w), ' ');
          record_ += f;
        }
        break;
      }
      case Item::I: {
        const auto* i = std::get_if<int32_t>(&v);
        if (!i) WrongKind("I");
        record_ += FormatI(*i, it.w, it.d);
        break;
      }
      case Item::F:
      case Item::E: {
        const auto* f = std::get_if<float>(&v);
        if (!f) WrongKind(it.kind == Item::F ? "F" : "E");
        // The scale factor shifts E fields only; F fields always show the value itself. The
        // fast field writers give the same text for the common fields and leave the rest here.
        if (it.kind == Item::F) {
          if (!AppendFixed(record_, *f, it.w, it.d)) record_ += FormatF(*f, it.w, it.d);
        } else if (!((scale_ == 0 || scale_ == 1) && AppendExp(record_, *f, it.w, it.d, scale_ == 1))) {
          record_ += FormatE(*f, it.w, it.d, scale_);
        }
        break;
      }
      default:
        break;
    }
    // The value index advances only after the field was written, so WrongKind reports the 1-based
    // number of the offending value.
    ++next_;
    return true;
  }

  const FValues& values_;
  size_t next_ = 0;
  int scale_ = 0;
  std::string record_;
  std::string out_;
};

std::string ListValue(const FValue& v) {
  if (const auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  const float f = std::get<float>(v);
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  // Without a precision, to_chars gives the shortest text that reads back to the same float.
  const auto res = std::to_chars(buf, buf + sizeof buf, f);  // shortest exact round trip
  std::string s(buf, static_cast<size_t>(res.ptr - buf));
  for (char& c : s) c = c == 'e' ? 'E' : c;
  return s;
}


// The parsed form of an edit-descriptor list. The engine writes the same few dozen lists over
// and over, so each is parsed once per thread; the cache is only a memo of a pure function.
const std::vector<Item>& ParsedFormat(std::string_view format) {
  // When the cache is full it is emptied as a whole rather than trimmed, which invalidates
  // references returned earlier on this thread.
  constexpr size_t kMaxCached = 512;
  thread_local std::unordered_map<std::string, std::vector<Item>> cache;
  const std::string key(format);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  std::vector<Item> items = Parser(format).Parse();  // may throw: nothing is cached then
  if (cache.size() >= kMaxCached) cache.clear();
  return cache.emplace(key, std::move(items)).first->second;
}

}  // namespace

std::string FormatRecords(std::string_view format, const FValues& values) {
  const std::vector<Item>& items = ParsedFormat(format);
  // A list with no runnable data descriptor could never consume values, so giving it values is an
  // error rather than an endless restart.
  if (!values.empty() && !HasDataDescriptor(items))
    throw std::invalid_argument("edit descriptors \"" + std::string(format) + "\" take no values");
  Writer w(values);
  // With "(3F8.2)" and 7 values the records hold 3, 3 and 1 values. The loop stops when a
  // descriptor finds no value left or the values are used up exactly.
  for (;;) {
    if (!w.Run(items)) break;
    if (!w.ValuesLeft()) break;
    w.EndRecord();  // values remain: the list restarts on a new record
  }
  // Closes the last record, so a list with no values still produces one CRLF-ended line.
  w.EndRecord();
  return w.Take();
}

std::string FormatList(const FValues& values) {
  // Each value is preceded by one blank, and an empty vector gives an empty line.
  if (values.empty()) return "\r\n";
  std::string s;
  for (const FValue& v : values) {
    s += ' ';
    s += ListValue(v);
  }
  s += "\r\n";
  return s;
}

// ---------------------------------------------------------------------------------------------
// RecordFile

RecordFile::~RecordFile() { Close(); }

// Closing first writes out any previous file, and the failure flag starts over for the new path.
bool RecordFile::Open(const std::string& path) {
  Close();
  failed_ = false;
  // Append mode creates a missing file and leaves an existing one untouched until the first
  // record replaces its content.
  std::FILE* probe = std::fopen(path.c_str(), "ab");
  if (!probe) return false;
  std::fclose(probe);
  path_ = path;
  open_ = true;
  return true;
}

bool RecordFile::IsOpen() const { return open_; }

void RecordFile::Write(std::string_view format, const FValues& values) { Emit(FormatRecords(format, values)); }

void RecordFile::List(const FValues& values) { Emit(FormatList(values)); }

void RecordFile::Raw(std::string_view text) { Emit(text); }

void RecordFile::Emit(std::string_view text) {
  // Writing to a file that is not open only marks failure; the text is dropped.
  if (!open_) {
    failed_ = true;
    return;
  }
  if (!file_) {
    // "wb" truncates only at the first record, so a file opened but never written keeps its old
    // content.
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) {
      failed_ = true;
      open_ = false;
      return;
    }
    // The records are collected here and written in large blocks.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    buffer_.reserve(kBufferSize);
  }
  buffer_.append(text);
  if (buffer_.size() >= kBufferSize) Flush();
}

void RecordFile::Flush() {
  if (!file_ || buffer_.empty()) return;
  // A short write sets the sticky flag, and the buffer is cleared either way.
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  buffer_.clear();
}

void RecordFile::Close() {
  if (file_) {
    Flush();
    // Close keeps failed_, so Failed() can still be checked after closing; only Open resets it.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
  }
  buffer_.clear();
  open_ = false;
}

bool RecordFile::Failed() const { return failed_; }

}  // namespace vx::engine
