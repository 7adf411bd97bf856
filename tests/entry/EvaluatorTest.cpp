// The expression evaluator: a table of value cases and a table of error cases.
#include "entry/MiscMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace vx::entry;

struct ValueCase {
  const char* text;
  long double expected;
};

// Values compared to 1e-15 relative (intermediate results carry 18 digits).
const ValueCase kValues[] = {
    {"2+3*4", 14},
    {"(2+3)*4", 20},
    {"2^3^2", 64},          // left to right
    {"-2^2", 4},            // the sign belongs to the operand
    {"2^-1", 0.5},
    {"10%3", 1},
    {"-7%2", -1},           // sign follows the left operand
    {"7.9%2", 1},           // truncated first
    {"2-(3-5)", 4},         // the group's -2 follows a subtraction sign and is read as a sign
    {"2--3", 5},
    {"1 000", 1000},
    {"\t1\t+ 2 ", 3},
    {"1e-3", 0.001},
    {"1E-3*1000", 1},
    {"5!", 120},
    {"0!", 1},
    {"-3!", -6},            // the sign carries over
    {"sqrt4!", std::sqrt(24.0L)},
    {"$FF", 255},
    {"$ff+1", 256},
    {"$FFFFFFFF", -1},      // 32-bit integer conversion
    {"3=3", 1},
    {"3=4", 0},
    {"0|0", 0},
    {"0|2", 1},
    {"2|0", 1},
    {"0&5", 0},
    {"2&5", 1},
    {"1+2=3", 1},           // "=" binds last
    {"cos(0)", 1},
    {"cosec(0.5)", 1 / std::sin(0.5L)},
    {"csc(0.5)", 1 / std::sin(0.5L)},
    {"sec(0.5)", 1 / std::cos(0.5L)},
    {"cotan(0.5)", 1 / std::tan(0.5L)},
    {"sin(-30)", std::sin(-30.0L)}, // a sign after a function name that starts the expression
    {"SIN(PI/2)", 1},
    {"pi", 3.1415926535897932385L},
    {"-pi", -3.1415926535897932385L},
    {"e", std::exp(1.0L)},
    {"-e", -std::exp(1.0L)},
    {"ln(e)", 1},
    {"log(1000)", 3},
    {"arctan(1)*4", 3.1415926535897932385L},
    {"arcsin(1)", 3.1415926535897932385L / 2},
    {"arccos(1)", 0},
    {"arcsinh(0)", 0},
    {"arccosh(1)", 0},
    {"arctanh(0.5)", std::atanh(0.5L)},
    {"tanh(0.5)", std::tanh(0.5L)},
    {"sinh(1)", std::sinh(1.0L)},
    {"cosh(1)", std::cosh(1.0L)},
    {"tan(1)", std::tan(1.0L)},
    {"abs(-2.5)", 2.5},
    {"frac(-2.75)", -0.75},
    {"round(2.5)", 2},
    {"round(3.5)", 4},
    {"round(-2.5)", -2},
    {"int(-2.7)", -2},
    {"floor(-2.5)", -3},
    {"ceil(-2.5)", -2},
    {"ceil(2.1)", 3},
    {"(1+2)(3)", 33},       // adjacent groups join as text
    {"2*12+6", 30},
    {"sqrt(2)/2", std::sqrt(2.0L) / 2},
};

TEST(Evaluator, Values) {
  DecimalSeparatorScope dot('.');
  for (const auto& c : kValues) {
    SCOPED_TRACE(c.text);
    long double v = 0;
    ASSERT_NO_THROW(v = EvaluateExpression(std::string(c.text)));
    EXPECT_NEAR(static_cast<double>(v), static_cast<double>(c.expected),
                1e-15 * std::max(1.0, std::fabs(static_cast<double>(c.expected))));
  }
}

TEST(Evaluator, IntermediateResultsCarryEighteenDigits) {
  DecimalSeparatorScope dot('.');
  // 1/3 is reduced to 0.333333333333333333 before it is multiplied.
  EXPECT_EQ(EvaluateExpression(std::string("1/3*3")), 0.999999999999999999L);
  // A plain term is not reduced.
  EXPECT_EQ(EvaluateExpression(std::string("pi")), 3.1415926535897932385L);
}

struct ErrorCase {
  const char* text;
  std::string message;
};

TEST(Evaluator, Errors) {
  DecimalSeparatorScope dot('.');
  const std::string arg = kEvalInvalidArgument, range = kEvalIntegerRange;
  const ErrorCase cases[] = {
      {"", kEvalBlankEntry},
      {" ", kEvalInvalidExpression},
      {"()", kEvalBlankEntry},
      {"1+2)", kEvalParentheses},
      {")(", kEvalParentheses},
      {"(1+2", kEvalInvalidCharacter},
      {"2+", kEvalInvalidExpression},
      {"2++3", kEvalInvalidCharacter},   // empty operand
      {"+2", kEvalInvalidCharacter},
      {"1e+3", kEvalInvalidCharacter},   // the "+" splits it
      {"e-1", kEvalInvalidCharacter},    // the "-" after "e" is a sign
      {"--5", kEvalInvalidCharacter},    // the second "-" is a subtraction with an empty left side
      {"abc", kEvalInvalidCharacter},
      {"1,5", kEvalInvalidCharacter},    // not the user's separator
      {"1+sin(-30)", kEvalInvalidCharacter},
      {"2.5!", kEvalFactorial},
      {"$G1", kEvalHex},
      {"$", kEvalHex},
      {"$100000000", kEvalHex},
      // Arithmetic faults are evaluator errors, never infinities or NaN.
      {"1/0", kEvalDivisionByZero},
      {"0/0", kEvalDivisionByZero},
      {"5%0", kEvalDivisionByZero},
      {"5%0.5", kEvalDivisionByZero},    // truncated to 0 first
      {"cotan(0)", kEvalDivisionByZero},
      {"cosec(0)", kEvalDivisionByZero},
      {"0^-1", kEvalDivisionByZero},
      {"ln(0)", arg + "ln"},
      {"ln(-1)", arg + "ln"},
      {"log(0)", arg + "log"},
      {"sqrt(-1)", arg + "sqrt"},
      {"arcsin(2)", arg + "arcsin"},
      {"arccos(-1.5)", arg + "arccos"},
      {"arccosh(0.5)", arg + "arccosh"},
      {"arctanh(1)", arg + "arctanh"},
      {"(-8)^(1/3)", arg + "^"},
      {"10^5000", kEvalOverflow},
      {"1e4000*1e4000", kEvalOverflow},
      {"1e5000", kEvalOverflow},
      {"2000!", kEvalOverflow},
      {"1755!", kEvalOverflow},
      {"sinh(20000)", kEvalOverflow},
      {"ceil(3e9)", range + "ceil"},
      {"floor(-3e9)", range + "floor"},
      {"round(1e19)", range + "round"},
      {"1e30%7", range + "%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      const long double v = EvaluateExpression(std::string(c.text));
      ADD_FAILURE() << "no error, value " << static_cast<double>(v);
    } catch (const EAssignError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(Evaluator, LargestValuesStayFinite) {
  DecimalSeparatorScope dot('.');
  EXPECT_NEAR(static_cast<double>(EvaluateExpression(std::string("170!")) / 7.257415615307998967e306L), 1.0, 1e-15);
  EXPECT_EQ(EvaluateExpression(std::string("-9223372036854775807%-1")), 0);  // no INT64_MIN/-1 trap
}

TEST(Evaluator, UsesTheUsersDecimalSeparator) {
  DecimalSeparatorScope comma(',');
  EXPECT_EQ(EvaluateExpression(std::string("1,5*2")), 3);
  // Intermediate results are written back with ",": 2-(3,5-5) reads -1,5 after the subtraction.
  EXPECT_EQ(EvaluateExpression(std::string("2-(3,5-5)")), 3.5L);
  EXPECT_NEAR(static_cast<double>(EvaluateExpression(std::string("1/4+0,25"))), 0.5, 1e-18);
  EXPECT_THROW(EvaluateExpression(std::string("1.5")), EAssignError);
}

TEST(Evaluator, IsFunctionName) {
  for (const char* n : {"arctanh", "arctan", "cotan", "tanh", "tan", "arccosh", "arccos", "cosh", "cos", "sec",
                        "arcsinh", "arcsin", "sinh", "sin", "cosec", "csc", "abs", "frac", "int", "ln", "round",
                        "ceil", "floor", "log", "sqrt", "!", "$", "SQRT", "Sin"})
    EXPECT_TRUE(IsFunctionName(n)) << n;
  for (const char* n : {"", "pi", "e", "si", "sinx", "exp", "sqrt2"}) EXPECT_FALSE(IsFunctionName(n)) << n;
}

TEST(Evaluator, EvaluateTermMatchesInTableOrder) {
  DecimalSeparatorScope dot('.');
  EXPECT_EQ(EvaluateTerm("abs--2"), 2);  // "--" deleted first
  EXPECT_NEAR(static_cast<double>(EvaluateTerm("sinh1")), std::sinh(1.0), 1e-15);  // not sin(h1)
  EXPECT_NEAR(static_cast<double>(EvaluateTerm("cosec1")), 1 / std::sin(1.0), 1e-15);  // not cos(ec1)
  EXPECT_EQ(EvaluateTerm("sqrtsqrt16"), 2);
  EXPECT_EQ(EvaluateTerm("3!!"), 720);
}

}  // namespace
