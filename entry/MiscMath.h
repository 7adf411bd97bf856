// The expression evaluator of the numeric entry fields: a text such as 2*12+6 or sqrt(2)/2
// becomes an extended (long double) value. It works by text rewriting: parenthesised groups
// are evaluated first and replaced by their values as text, then the operands are reduced in
// four precedence passes ("^"; "*", "/", "%", "&"; "+", "-", "|"; "="), every intermediate
// result written back as text with 18 significant digits and the user's decimal separator.
//
// Every failure is an EAssignError with a message for the user, arithmetic faults (division by
// zero, logarithm of 0, square root of a negative number, overflow, ...) included: the result is
// never an infinity or NaN.
#pragma once

#include "entry/Misc.h"

#include <string>

class QString;

namespace vx::entry {

// Messages of the evaluator ("\r" is a line break).
inline constexpr const char* kEvalBlankEntry = "Entry could not be evaluated:\rentry cannot be blank";
inline constexpr const char* kEvalParentheses = "Entry could not be evaluated:\r() (parentheses) do not match";
inline constexpr const char* kEvalInvalidExpression = "Entry could not be evaluated:\rinvalid expression";
inline constexpr const char* kEvalInvalidCharacter =
    "Entry could not be evaluated:\rinvalid character(s) in expression";
inline constexpr const char* kEvalHex = "Entry could not be evaluated:\rinvalid use of $ (hex function)";
inline constexpr const char* kEvalFactorial =
    "Entry could not be evaluated:\r! (factoral) applicable to integers only";
// Arithmetic faults.
inline constexpr const char* kEvalDivisionByZero = "Entry could not be evaluated:\rdivision by zero";
inline constexpr const char* kEvalOverflow = "Entry could not be evaluated:\rresult too large (overflow)";
// Followed by the function or operator name, e.g. "...invalid argument of sqrt".
inline constexpr const char* kEvalInvalidArgument = "Entry could not be evaluated:\rinvalid argument of ";
// Followed by the function or operator name, e.g. "...value out of integer range for ceil".
inline constexpr const char* kEvalIntegerRange = "Entry could not be evaluated:\rvalue out of integer range for ";

long double EvaluateExpression(const std::string& Text);
long double EvaluateExpression(const QString& Text);

// One operand: constants, function terms, factorial, "$" hexadecimal, or a decimal number with
// the user's separator.
long double EvaluateTerm(const std::string& Text);

// True when the lower-cased text is exactly a function name, "!" or "$".
bool IsFunctionName(const std::string& Text);

}  // namespace vx::entry
