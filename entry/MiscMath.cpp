/*
 * Evaluates expressions typed into entry fields to a long double and throws EAssignError with one
 * of the kEval messages on any failure. EvaluateExpression works on text throughout: it drops
 * blanks and tabs, replaces each innermost parenthesised group by its value written back as text,
 * splits the rest into operand texts and operator characters, and reduces them in four precedence
 * passes. Each operator reads both operands with EvaluateTerm and stores its result as text again,
 * so intermediate values carry at most 18 significant digits with the user's separator.
 * EvaluateTerm reads one operand: a constant, prefix function names, a trailing "!", a "$"
 * hexadecimal number or a decimal number.
 */
#include "entry/MiscMath.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vx::entry {

namespace {

constexpr long double kPi = 3.1415926535897932385L;
// Every intermediate result is written as text and read back, so 1/3 is carried as
// 0.333333333333333333.
constexpr int kCarriedDigits = 18;

[[noreturn]] void Fail(const std::string& message) { throw EAssignError(message); }

enum class Fn {
  ArcTanh, ArcTan, Cotan, Tanh, Tan, ArcCosh, ArcCos, Cosh, Cosec, Cos, Sec, ArcSinh, ArcSin,
  Sinh, Sin, Csc, Abs, Frac, Int, Ln, Round, Ceil, Floor, Log, Sqrt, Factorial
};

struct FnName {
  std::string_view name;
  Fn fn;
};

// Matched in this order; the first name that starts the term wins.
constexpr FnName kFunctions[] = {
    {"arctanh", Fn::ArcTanh}, {"arctan", Fn::ArcTan},   {"cotan", Fn::Cotan}, {"tanh", Fn::Tanh},
    {"tan", Fn::Tan},         {"arccosh", Fn::ArcCosh}, {"arccos", Fn::ArcCos}, {"cosh", Fn::Cosh},
    {"cosec", Fn::Cosec},     {"cos", Fn::Cos},         {"sec", Fn::Sec},     {"arcsinh", Fn::ArcSinh},
    {"arcsin", Fn::ArcSin},   {"sinh", Fn::Sinh},       {"sin", Fn::Sin},     {"csc", Fn::Csc},
    {"abs", Fn::Abs},         {"frac", Fn::Frac},       {"int", Fn::Int},     {"ln", Fn::Ln},
    {"round", Fn::Round},     {"ceil", Fn::Ceil},       {"floor", Fn::Floor}, {"log", Fn::Log},
    {"sqrt", Fn::Sqrt},
};

// Only ASCII letters are changed; other bytes pass unchanged.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Deletes every "--" (left to right, non-overlapping): a double sign cancels.
std::string DeleteDoubleDash(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Example "3---2": the first two dashes cancel, leaving "3-2".
    if (s[i] == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}

std::string_view FnText(Fn f) {
  // Factorial is not in kFunctions; this text only names the operation in argument messages.
  if (f == Fn::Factorial) return "!";
  for (const auto& e : kFunctions)
    if (e.fn == f) return e.name;
  return "?";
}

[[noreturn]] void FailArgument(std::string_view what) {
  Fail(std::string(kEvalInvalidArgument) + std::string(what));
}

// A finite result, or the fault that made it infinite or NaN.
long double Checked(long double v, std::string_view what) {
  // NaN becomes an argument error naming the function or operator, infinity an overflow.
  if (std::isnan(v)) FailArgument(what);
  if (std::isinf(v)) Fail(kEvalOverflow);
  return v;
}

long double Reciprocal(long double d) {
  // Serves cotan, sec, cosec and csc; only an exact zero is a division by zero.
  if (d == 0) Fail(kEvalDivisionByZero);
  return Checked(1.0L / d, "/");
}

int64_t TruncToInt64(long double x, std::string_view what) {
  const long double t = std::trunc(x);
  // Both bounds are powers of two and exact in long double; the negated test also rejects NaN, and
  // t below 2^63 keeps the cast defined.
  if (!(t >= -9223372036854775808.0L && t < 9223372036854775808.0L))
    Fail(std::string(kEvalIntegerRange) + std::string(what));
  return static_cast<int64_t>(t);
}

long double Int32Result(long double r, std::string_view what) {
  // ceil and floor are limited to the 32-bit range although their result stays a long double.
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) Fail(std::string(kEvalIntegerRange) + std::string(what));
  return r;
}

long double Factorial(long double x) {
  // The sign is kept apart from the magnitude: -3 gives -(3!) = -6, and 0 or -0 gives 1.
  if (x != std::trunc(x)) Fail(kEvalFactorial);
  const long double s = x >= 0 ? 1.0L : -1.0L;
  long double n = std::fabs(x);
  if (n == 0) return s;
  if (n > 1755) Fail(kEvalOverflow);  // 1755! exceeds the extended range
  long double p = 1;
  for (; n >= 1; n -= 1) {
    p *= n;
    // Where long double has less range than the 1755 limit allows, the product turns infinite
    // earlier and is caught here.
    if (std::isinf(p)) Fail(kEvalOverflow);
  }
  return s * p;
}

long double Apply(Fn f, long double x) {
  const std::string_view name = FnText(f);
  switch (f) {
    case Fn::ArcTanh:
      // Domains are checked before the call so that a bad argument gives an argument message, not
      // a NaN.
      if (!(x > -1 && x < 1)) FailArgument(name);
      return Checked(std::atanh(x), name);
    case Fn::ArcTan: return std::atan(x);
    case Fn::Cotan: return Reciprocal(std::tan(x));
    case Fn::Tanh: return std::tanh(x);
    case Fn::Tan: return Checked(std::tan(x), name);
    case Fn::ArcCosh:
      if (!(x >= 1)) FailArgument(name);
      return Checked(std::acosh(x), name);
    case Fn::ArcCos:
      if (!(x >= -1 && x <= 1)) FailArgument(name);
      return std::acos(x);
    case Fn::Cosh: return Checked(std::cosh(x), name);
    case Fn::Cosec: return Reciprocal(std::sin(x));
    case Fn::Cos: return std::cos(x);
    case Fn::Sec: return Reciprocal(std::cos(x));
    case Fn::ArcSinh: return Checked(std::asinh(x), name);
    case Fn::ArcSin:
      if (!(x >= -1 && x <= 1)) FailArgument(name);
      return std::asin(x);
    case Fn::Sinh: return Checked(std::sinh(x), name);
    case Fn::Sin: return std::sin(x);
    case Fn::Csc: return Reciprocal(std::sin(x));
    case Fn::Abs: return std::fabs(x);
    // The result keeps the sign of x: frac(-2.5) is -0.5.
    case Fn::Frac: return x - std::trunc(x);
    case Fn::Int: return std::trunc(x);
    case Fn::Ln:
      if (!(x > 0)) FailArgument(name);
      return std::log(x);
    case Fn::Round:
      // Nearest integer, halves to the even neighbour (the default rounding mode), 64-bit range.
      return static_cast<long double>(TruncToInt64(std::nearbyint(x), name));
    case Fn::Ceil: return Int32Result(std::ceil(x), name);
    case Fn::Floor: return Int32Result(std::floor(x), name);
    case Fn::Log:
      if (!(x > 0)) FailArgument(name);
      return std::log10(x);
    case Fn::Sqrt:
      if (x < 0) FailArgument(name);
      return std::sqrt(x);
    case Fn::Factorial: return Factorial(x);
  }
  return x;
}

// Digits are read in lower case only, because EvaluateTerm lowers the text first. Example "$ff" is
// 255, "$ffffffff" is -1, and a ninth significant digit exceeds 32 bits and fails.
long double ReadHex(const std::string& t) {
  // "$" followed by hexadecimal digits, at most 32 bits; values from $80000000 read as negative
  // 32-bit integers, as the platform's integer conversion does.
  if (t.size() < 2) Fail(kEvalHex);
  uint64_t v = 0;
  for (size_t i = 1; i < t.size(); ++i) {
    const char c = t[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      Fail(kEvalHex);
    v = v * 16 + static_cast<uint64_t>(d);
    if (v > 0xFFFFFFFFull) Fail(kEvalHex);
  }
  return static_cast<long double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
}

long double ReadDecimal(const std::string& t) {
  long double v = 0;
  switch (ParseFloat(t, LocaleInfo::decimalSeparator(), v)) {
    case ParseStatus::Ok: return v;
    // Overflow and invalid text get different messages; Invalid drops through to the
    // invalid-character failure.
    case ParseStatus::Overflow: Fail(kEvalOverflow);
    case ParseStatus::Invalid: break;
  }
  Fail(kEvalInvalidCharacter);
}

// Intermediate results are carried as text: 18 significant digits, the user's separator.
std::string ValueText(long double v) {
  // Results may come out in exponent form such as "1E-5", which is why PrecedesSign treats "E" and
  // "e" as a place for a sign.
  return FormatGeneral(v, kCarriedDigits, LocaleInfo::decimalSeparator());
}

// '-' is not listed, because the splitter decides for each '-' whether it is a sign or a
// subtraction.
bool IsOperatorChar(char c) { return std::string_view("^*/%&+|=").find(c) != std::string_view::npos; }
bool PrecedesSign(char c) { return std::string_view("%&*+/=^|Ee").find(c) != std::string_view::npos; }

// Passes run from 1 to 4, and each pass works left to right, so 2^3^2 is (2^3)^2 = 64 and 8-3-2 is
// 3.
int PassOf(char op) {
  switch (op) {
    case '^': return 1;
    case '*': case '/': case '%': case '&': return 2;
    case '+': case '-': case '|': return 3;
    default: return 4;  // '='
  }
}

std::string ApplyOperator(char op, const std::string& left, const std::string& right) {
  const long double a = EvaluateTerm(left);
  const long double b = EvaluateTerm(right);
  switch (op) {
    case '^':
      // Zero to a negative power is reported as a division by zero instead of the infinity pow
      // would return.
      if (a == 0 && b < 0) Fail(kEvalDivisionByZero);
      return ValueText(Checked(std::pow(a, b), "^"));
    case '*': return ValueText(Checked(a * b, "*"));
    case '/':
      if (b == 0) Fail(kEvalDivisionByZero);
      return ValueText(Checked(a / b, "/"));
    case '%': {
      const int64_t l = TruncToInt64(a, "%");
      const int64_t r = TruncToInt64(b, "%");
      if (r == 0) Fail(kEvalDivisionByZero);
      // Both sides are truncated to 64-bit integers and the remainder takes the sign of the left
      // side: 7 % -3 is 1 and -7 % 3 is -1. A divisor of -1 always gives 0, which also avoids
      // computing the minimum int64 % -1.
      return std::to_string(r == -1 ? int64_t{0} : l % r);
    }
    // Logical operators treat any non-zero value as true and yield "1" or "0"; "=" compares the
    // values exactly.
    case '&': return (a != 0 && b != 0) ? "1" : "0";
    case '+': return ValueText(Checked(a + b, "+"));
    case '-': return ValueText(Checked(a - b, "-"));
    case '|': return (a != 0 || b != 0) ? "1" : "0";
    default: return a == b ? "1" : "0";  // '='
  }
}

}  // namespace

bool IsFunctionName(const std::string& Text) {
  const std::string t = Lower(Text);
  // The check ignores case and also accepts "!" and "$", so a '-' right after them at the start of
  // the text counts as a sign.
  if (t == "!" || t == "$") return true;
  for (const auto& e : kFunctions)
    if (t == e.name) return true;
  return false;
}

// Example "sqrtabs-4": "sqrt" and "abs" are collected, "-4" reads as -4, then abs gives 4 and sqrt
// gives 2. A trailing "!" is removed after the names, so "sin3!" is sin(6).
long double EvaluateTerm(const std::string& Text) {
  // Function names apply to the rest of the term, which is itself a term: collect them from the
  // left and apply them from the innermost out.
  std::vector<Fn> pending;
  std::string t = Text;
  long double v = 0;
  for (;;) {
    // Repeated on each round so that a double sign left after a name is removed, as in "abs--2".
    t = Lower(DeleteDoubleDash(t));
    // Constants count only as a whole term, after every function name has been removed: "sinpi"
    // works, "2pi" does not.
    if (t == "pi") { v = kPi; break; }
    if (t == "-pi") { v = -kPi; break; }
    if (t == "e") { v = std::exp(1.0L); break; }
    if (t == "-e") { v = -std::exp(1.0L); break; }
    bool matched = false;
    for (const auto& e : kFunctions) {
      if (t.compare(0, e.name.size(), e.name) == 0) {
        pending.push_back(e.fn);
        t.erase(0, e.name.size());
        matched = true;
        break;
      }
    }
    if (matched) continue;
    if (!t.empty() && t.back() == '!') {
      pending.push_back(Fn::Factorial);
      t.pop_back();
      continue;
    }
    if (!t.empty() && t.front() == '$') { v = ReadHex(t); break; }
    v = ReadDecimal(t);
    break;
  }
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) v = Apply(*it, v);
  return v;
}

long double EvaluateExpression(const std::string& Text) {
  if (Text.empty()) Fail(kEvalBlankEntry);
  // A text of only blanks is not caught by the blank check; it leaves no operands and fails the
  // operand count.
  std::string s;
  s.reserve(Text.size());
  for (const char c : Text)
    if (c != ' ' && c != '\t') s += c;

  // Parenthesised groups, innermost first: the last "(" before the first ")".
  for (;;) {
    const size_t close = s.find(')');
    if (close == std::string::npos) break;
    // close == 0 is tested first because close - 1 would otherwise wrap around; the "(" found this
    // way encloses no other parentheses.
    const size_t open = close == 0 ? std::string::npos : s.rfind('(', close - 1);
    if (open == std::string::npos) Fail(kEvalParentheses);
    const long double v = EvaluateExpression(s.substr(open + 1, close - open - 1));
    // Example "2*(3+(4-1))" becomes "2*(3+3)" and then "2*6"; a negative group value such as in
    // "2*(0-3)" leaves "2*-3", where the '-' follows an operator and is read as a sign.
    s.replace(open, close - open + 1, ValueText(v));
  }

  // Split into operands and operators. A "-" is a sign (part of its operand) at the start,
  // after a text that is exactly a function name, or after an operator character, "E", "e" or
  // a subtraction sign; otherwise it is a subtraction sign.
  std::vector<std::string> operands;
  std::vector<char> operators;
  std::string current;
  bool previousWasSubtraction = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    bool isOperator;
    if (c == '-') {
      const bool sign = i == 0 || PrecedesSign(s[i - 1]) || previousWasSubtraction ||
                        (i <= 7 && IsFunctionName(s.substr(0, i)));
      isOperator = !sign;
    } else {
      isOperator = IsOperatorChar(c);
    }
    previousWasSubtraction = c == '-' && isOperator;
    if (isOperator) {
      operands.push_back(std::move(current));
      current.clear();
      operators.push_back(c);
    } else {
      current += c;
    }
  }
  if (!current.empty()) operands.push_back(std::move(current));
  // A trailing operator leaves one operand short; an empty operand such as the one before a
  // leading "*" passes this count and fails later when it is read as a decimal.
  if (operands.size() != operators.size() + 1) Fail(kEvalInvalidExpression);

  for (int pass = 1; pass <= 4; ++pass) {
    size_t i = 0;
    while (i < operators.size()) {
      if (PassOf(operators[i]) != pass) {
        ++i;
        continue;
      }
      // The result replaces the left operand and i does not move, so the next operator of the same
      // pass applies to that result.
      operands[i] = ApplyOperator(operators[i], operands[i], operands[i + 1]);
      operands.erase(operands.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      operators.erase(operators.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // Without operators the whole text is a single term.
  return EvaluateTerm(operands.front());
}

long double EvaluateExpression(const QString& Text) { return EvaluateExpression(Text.toStdString()); }

}  // namespace vx::entry
