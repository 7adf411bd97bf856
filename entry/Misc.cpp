/*
 * Keeps the process-wide decimal separator and implements the number formats, parser and
 * Windows-1252 coding declared in the header. The separator lives in two atomics: a cached system
 * value read from QLocale on first use, and an override that wins while it is not '\0'.
 * DecimalSeparatorScope saves and restores the override around a block. FormatGeneral and
 * FormatLayerDepth both take rounded digits from ScientificDigits and only differ in layout, while
 * ParseFloat checks the grammar itself, rewrites the number with '.', and leaves the conversion to
 * strtold_l under a C locale.
 */
#include "entry/Misc.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace vx::entry {

namespace {

// ReadSystemSeparator only returns printable characters, so '\0' can safely mark the value as not
// yet read.
std::atomic<char> gSystemSeparator{'\0'};  // '\0' until read from QLocale
std::atomic<char> gOverride{'\0'};         // '\0' when not overridden

// Code points of the bytes 0x80..0x9F of Windows-1252; the unassigned positions keep their
// Latin-1 control codes.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char ReadSystemSeparator() {
  const QString p = QLocale().decimalPoint();
  // Only one character in the range 33..126 is accepted; a blank, a control code, a non-ASCII or a
  // multi-character separator falls back to '.'.
  if (p.size() == 1 && p.at(0).unicode() > 32 && p.at(0).unicode() < 127) return p.at(0).toLatin1();
  return '.';
}

}  // namespace

char LocaleInfo::systemSeparator() {
  // The first call reads QLocale and caches the result; later calls return the cached value until
  // initFromSystem() reads it again.
  char c = gSystemSeparator.load();
  if (c == '\0') {
    c = ReadSystemSeparator();
    gSystemSeparator.store(c);
  }
  return c;
}

char LocaleInfo::decimalSeparator() {
  const char o = gOverride.load();
  return o != '\0' ? o : systemSeparator();
}

void LocaleInfo::initFromSystem() { gSystemSeparator.store(ReadSystemSeparator()); }
// A '\0' argument is stored as '.' because '\0' in gOverride means that no override is set.
void LocaleInfo::override(char separator) { gOverride.store(separator == '\0' ? '.' : separator); }
void LocaleInfo::clearOverride() { gOverride.store('\0'); }
bool LocaleInfo::hasOverride() { return gOverride.load() != '\0'; }

// The raw override is captured, so a scope nested inside another restores the outer scope's
// separator, and the outermost scope clears it.
DecimalSeparatorScope::DecimalSeparatorScope(char separator)
    : hadOverride_(LocaleInfo::hasOverride()), previous_(gOverride.load()) {
  LocaleInfo::override(separator);
}

DecimalSeparatorScope::~DecimalSeparatorScope() {
  if (hadOverride_)
    LocaleInfo::override(previous_);
  else
    LocaleInfo::clearOverride();
}

// ---- Formats -------------------------------------------------------------------------------

namespace {

// Scientific digits of |x| rounded to `precision` significant digits: the digit string
// (without point) and the decimal exponent of the first digit.
void ScientificDigits(long double ax, int precision, std::string& digits, int& exp10) {
  // 96 bytes hold 18 significant digits, the point, 'e', its sign and the exponent of any finite
  // long double.
  char buf[96];
  // precision - 1 fraction digits give exactly `precision` significant digits; to_chars rounds,
  // and a carry moves the exponent: 9.9996 at 4 digits gives "1.000e+01", so exp10 is 1.
  const auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, precision - 1);
  const std::string s(buf, r.ptr);
  const auto ePos = s.find('e');
  digits.clear();
  for (size_t i = 0; i < ePos; ++i)
    if (s[i] != '.') digits += s[i];
  // atoi reads the "+" or "-" that to_chars always writes after the 'e'.
  exp10 = std::atoi(s.c_str() + ePos + 1);
}

std::string NonFinite(long double x) {
  if (std::isnan(x)) return "NAN";
  return x < 0 ? "-INF" : "INF";
}

}  // namespace

std::string FormatGeneral(long double x, int precision, char separator) {
  if (!std::isfinite(x)) return NonFinite(x);
  // Zero has no first significant digit for ScientificDigits, so it is returned before the layout.
  if (x == 0) return "0";
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  std::string digits;
  int exp10 = 0;
  ScientificDigits(std::fabs(x), precision, digits, exp10);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = x < 0 ? "-" : "";
  const int e = exp10 + 1;  // digits before the point in 0.d1d2... x 10^e
  if (e >= -3 && e <= precision) {
    // Example 0.00012: digits "12", exp10 -4, e -3, so "0", the separator, three zeros and "12".
    if (e <= 0) {
      out += '0';
      out += separator;
      out.append(static_cast<size_t>(-e), '0');
      out += digits;
    } else if (static_cast<int>(digits.size()) <= e) {
      out += digits;
      out.append(static_cast<size_t>(e) - digits.size(), '0');
    } else {
      out += digits.substr(0, static_cast<size_t>(e));
      out += separator;
      out += digits.substr(static_cast<size_t>(e));
    }
  } else {
    // Example 123456789 at precision 8: digits "12345679", exp10 8, e 9 exceeds 8, so
    // "1.2345679E8".
    out += digits[0];
    if (digits.size() > 1) {
      out += separator;
      out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exp10);
  }
  return out;
}

std::string FormatFileFloat(long double x) { return FormatGeneral(x, 8, '.'); }
std::string FormatUserFloat(long double x) { return FormatGeneral(x, 8, LocaleInfo::decimalSeparator()); }
std::string FormatMessageFloat(long double x) { return FormatGeneral(x, 15, LocaleInfo::decimalSeparator()); }
QString FormatUserFloatQ(long double x) { return QString::fromStdString(FormatUserFloat(x)); }

std::string FormatLayerDepth(long double x) {
  if (!std::isfinite(x)) return NonFinite(x);
  // Non-negative values get a blank in the sign column so that every depth has the same width.
  std::string out = (x < 0) ? "-" : " ";
  std::string digits;
  int exp10 = 0;
  if (x == 0) {
    // Zero gets fifteen zero digits and exponent 0, written " 0.00000000000000E+0000".
    digits.assign(15, '0');
  } else {
    ScientificDigits(std::fabs(x), 15, digits, exp10);
  }
  out += digits[0];
  out += '.';
  out += digits.substr(1);
  out += 'E';
  out += exp10 < 0 ? '-' : '+';
  std::string ex = std::to_string(exp10 < 0 ? -exp10 : exp10);
  if (ex.size() < 4) ex.insert(0, 4 - ex.size(), '0');
  out += ex;
  return out;
}

// ---- Parsing -------------------------------------------------------------------------------

namespace {

locale_t CLocale() {
  // Created on the first call and kept for the whole process; if newlocale fails it stays null and
  // ParseFloat reports Invalid.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool TryParseFloat(std::string_view text, char separator, long double& out) {
  return ParseFloat(text, separator, out) == ParseStatus::Ok;
}

ParseStatus ParseFloat(std::string_view text, char separator, long double& out) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::string s;  // normalised copy with "." for strtold_l
  size_t i = b;
  // Example "  -1,5E3 " with ',' as separator becomes "-1.5e3" for strtold_l.
  if (i < e && (text[i] == '+' || text[i] == '-')) s += text[i++];
  int mantissaDigits = 0;
  while (i < e && IsDigit(text[i])) { s += text[i++]; ++mantissaDigits; }
  // Only the given separator counts: with ',' a '.' ends the scan and the text fails at the end
  // check.
  if (i < e && text[i] == separator) {
    s += '.';
    ++i;
    while (i < e && IsDigit(text[i])) { s += text[i++]; ++mantissaDigits; }
  }
  // Rejects an empty text, a bare sign, a lone separator and forms such as ",e5".
  if (mantissaDigits == 0) return ParseStatus::Invalid;
  if (i < e && (text[i] == 'e' || text[i] == 'E')) {
    s += 'e';
    ++i;
    if (i < e && (text[i] == '+' || text[i] == '-')) s += text[i++];
    int expDigits = 0;
    while (i < e && IsDigit(text[i])) { s += text[i++]; ++expDigits; }
    if (expDigits == 0) return ParseStatus::Invalid;
  }
  // Any character left over (a tab, a thousands separator, a second separator) makes the text
  // invalid.
  if (i != e) return ParseStatus::Invalid;
  if (CLocale() == static_cast<locale_t>(nullptr)) return ParseStatus::Invalid;
  errno = 0;
  char* end = nullptr;
  // The C locale makes strtold_l read '.' whatever LC_NUMERIC says; the normalised text should
  // then be consumed completely, which the next check requires.
  const long double v = strtold_l(s.c_str(), &end, CLocale());
  if (end != s.c_str() + s.size()) return ParseStatus::Invalid;
  // A value beyond the range comes back as infinity and is reported as Overflow without touching
  // `out`.
  if (!std::isfinite(v)) return ParseStatus::Overflow;
  out = v;  // underflow gives 0 or a subnormal: accepted
  return ParseStatus::Ok;
}

std::optional<long double> ParseFileFloat(std::string_view text) {
  long double v;
  if (TryParseFloat(text, '.', v)) return v;
  return std::nullopt;
}

std::optional<long double> ParseUserFloat(std::string_view text) {
  long double v;
  if (TryParseFloat(text, LocaleInfo::decimalSeparator(), v)) return v;
  return std::nullopt;
}

std::optional<long double> ParseUserFloat(const QString& text) {
  // toStdString gives UTF-8, so a non-ASCII character becomes bytes the grammar rejects.
  return ParseUserFloat(std::string_view(text.toStdString()));
}

// ---- Windows-1252 ---------------------------------------------------------------------------

QByteArray EncodeCp1252(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    char byte = '?';
    // These code points coincide with the byte values in both codes, so the code unit is stored as
    // it is.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      byte = static_cast<char>(u);
    } else {
      // Other code units are looked up in the table, where index i stands for byte 0x80 + i;
      // without a match the byte stays '?'.
      for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == u) {
          byte = static_cast<char>(0x80 + i);
          break;
        }
    }
    out.append(byte);
  }
  return out;
}

QString DecodeCp1252(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    // Bytes 0x80..0x9F go through the table at index b - 0x80; every other byte becomes the code
    // point of the same value.
    out.append(b >= 0x80 && b <= 0x9F ? QChar(kCp1252High[b - 0x80]) : QChar(b));
  }
  return out;
}

}  // namespace vx::entry
