// Shared helpers of numeric entry: the entry error class, the user's decimal separator and the
// number formats used by the project file, table cells, messages and the expression evaluator;
// also the Windows-1252 coding of the program's text files.
//
// Every formatter and parser here is locale-free: the decimal separator is always passed in or
// taken from LocaleInfo, never from the C library's LC_NUMERIC.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class QByteArray;
class QString;

namespace vx::entry {

// A rejected entry (evaluator errors, table cells that do not accept a text). The message is
// shown to the user as it is; line breaks inside it are single carriage returns.
class EAssignError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The user's decimal separator. It is taken from QLocale() the first time it is asked for (or
// when initFromSystem() is called at program start) and can be overridden for a run (".") or a
// test. A separator that is not a single ASCII character falls back to ".".
class LocaleInfo {
 public:
  static char decimalSeparator();       // the override when set, else the system separator
  static char systemSeparator();        // the separator taken from QLocale
  static void initFromSystem();         // (re)reads QLocale().decimalPoint()
  static void override(char separator); // from now on decimalSeparator() returns `separator`
  static void clearOverride();
  static bool hasOverride();
};

// Overrides the decimal separator for the lifetime of the object and restores the previous
// state (override or none) afterwards, also when an exception leaves the scope.
class DecimalSeparatorScope {
 public:
  explicit DecimalSeparatorScope(char separator);
  ~DecimalSeparatorScope();
  DecimalSeparatorScope(const DecimalSeparatorScope&) = delete;
  DecimalSeparatorScope& operator=(const DecimalSeparatorScope&) = delete;

 private:
  bool hadOverride_;
  char previous_;
};

// ---- Formats -------------------------------------------------------------------------------

// General format with at most `precision` significant digits (1..18): trailing zeros and a
// trailing separator removed; fixed notation when -3 <= e <= precision, where e is the number of
// digits before the point in the normalised form 0.d1d2... x 10^e; otherwise scientific: one
// digit, the separator and further digits only when needed, "E", "-" for negative exponents only
// and the exponent without leading zeros (1E-5, 1.2345679E8). Zero (also -0) is "0". NaN and
// infinities are written "NAN", "INF" and "-INF" (no parser here accepts them back).
std::string FormatGeneral(long double x, int precision, char separator);

// The general 8-digit format of the project data file: always ".".
std::string FormatFileFloat(long double x);
// The general 8-digit format with the user's separator: table cells, entry boxes, messages.
std::string FormatUserFloat(long double x);
// The general 15-digit format with the user's separator used in the data-check messages.
std::string FormatMessageFloat(long double x);
// The 23-character scientific format of layer depths in the project file: a blank (or "-"),
// one digit, ".", 14 digits, "E", the exponent's sign and 4 exponent digits, always ".":
// 15 gives " 1.50000000000000E+0001", -2.5 gives "-2.50000000000000E+0000".
std::string FormatLayerDepth(long double x);

// Convenience for Qt callers.
QString FormatUserFloatQ(long double x);

// ---- Parsing -------------------------------------------------------------------------------

// Reads a decimal number written with `separator`: optional "+" or "-", digits with an optional
// separator and fraction (at least one digit in all), optional exponent "E"/"e" with an optional
// sign and at least one digit; leading and trailing blanks are allowed. Anything else (another
// separator, hexadecimal, "INF", "NAN", thousands separators) fails. A value beyond the range of
// long double fails; a value too small for it reads as 0. Returns false and leaves `out`
// unchanged on failure.
bool TryParseFloat(std::string_view text, char separator, long double& out);

// The same with the reason of a failure: the text is not a number, or it is a number beyond the
// range of long double.
enum class ParseStatus { Ok, Invalid, Overflow };
ParseStatus ParseFloat(std::string_view text, char separator, long double& out);

// The project file's form: "." only, a comma is an error whatever the locale.
std::optional<long double> ParseFileFloat(std::string_view text);
// The user's form (LocaleInfo::decimalSeparator()).
std::optional<long double> ParseUserFloat(std::string_view text);
std::optional<long double> ParseUserFloat(const QString& text);
inline std::optional<long double> ParseUserFloat(const char* text) { return ParseUserFloat(std::string_view(text)); }

// ---- Windows-1252 ---------------------------------------------------------------------------

// The code page of the project, plot data and graph settings files. Bytes 0x80..0x9F decode
// through the code page's table; its five unassigned positions (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// keep their Latin-1 control codes, so every byte string decodes and encodes back unchanged.
// Characters the code page cannot hold are encoded as "?".
QByteArray EncodeCp1252(const QString& text);
QString DecodeCp1252(const QByteArray& bytes);

}  // namespace vx::entry
