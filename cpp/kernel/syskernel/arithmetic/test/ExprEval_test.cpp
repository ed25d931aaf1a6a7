// Tests of the expression evaluator: precedence and left-to-right chains,
// unary signs, functions, variables, refused input, and the table limits
// refused instead of overflowing.
#include "kernel/syskernel/arithmetic/ExprEval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "kernel/syskernel/arithmetic/MathFunc.h"
#include "tests/support/TestApplic.h"

namespace {

class ExprEvalTest : public kalvtest::KalvTest {
 protected:
  // The object is large (fixed tables): one per test on the heap.
  std::unique_ptr<ExprCalc> pCalc = std::make_unique<ExprCalc>();
  ExprCalc& calc() { return *pCalc; }
};

struct Case {
  const char* pcText;
  int iReturn;
  double dValue;  // when iReturn is 0
};

void RunCases(ExprCalc& c, const Case* pCases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const Case& k = pCases[i];
    SCOPED_TRACE(std::string("\"") + k.pcText + "\"");
    double d = 42.0;
    EXPECT_EQ(c.iEvaluate(k.pcText, d), k.iReturn);
    if (k.iReturn == 0)
      EXPECT_NEAR(d, k.dValue, 1e-12 * std::max(1.0, std::fabs(k.dValue)));
    else
      EXPECT_EQ(d, 42.0);  // the result is not set
  }
}

TEST_F(ExprEvalTest, PrecedenceSignsAndChains) {
  const Case aCases[] = {
      {"2+3*4", 0, 14},      {"(2+3)*4", 0, 20},    {"-2^2", 0, 4},       {"2*(-3)", 0, -6},
      {"8/2/2", 0, 2},       {"10-2-3", 0, 5},      {"2^3^2", 0, 64},     {"2**3", 0, 8},
      {"0^0", 0, 1},         {"(-8)^3", 0, -512},   {"2^(-1)", 0, 0.5},   {"5!", 0, 120},
      {"3!!", 0, 720},       {"0!", 0, 1},          {"1.5e-3+1", 0, 1.0015}, {"1E3", 0, 1000},
      {".5*4", 0, 2},        {"0e5", 0, 0},         {"-3", 0, -3},        {"+3", 0, 3},
      {"-(-3)", 0, 3},       {"2-(-3)", 0, 5},      {"-2*3+1", 0, -5},    {"-2+3*4", 0, 10},
      {"1+2<4", 0, 1},       {"1<2==1", 0, 1},      {"3!=4", 0, 1},       {"3>=3", 0, 1},
      {"3<=2", 0, 0},        {"3>2", 0, 1},         {"2==2", 0, 1},       {"1&0", 0, 0},
      {"1|0", 0, 1},         {"1|0&0", 0, 1},       {"4>=4&3<2", 0, 0},   {"( 2 + 3 ) * ( 4 )", 0, 20},
      {"((1+2)*(3+4))", 0, 21},
  };
  RunCases(calc(), aCases, std::size(aCases));
}

TEST_F(ExprEvalTest, Functions) {
  const Case aCases[] = {
      {"sin(PI/2)", 0, 1},   {"SIN 0", 0, 0},          {"-SIN(PI/2)", 0, -1},  {"PI", 0, dPI},
      {"2*PI", 0, 2 * dPI},  {"ROUND(2.5)", 0, 3},     {"ROUND(-2.5)", 0, -3}, {"ROUND(0.7)", 0, 1},
      {"ROUND(-0.7)", 0, -1}, {"NOT 0", 0, 1},         {"NOT 1", 0, 0},        {"SQR 3", 0, 9},
      {"SQRT 16", 0, 4},     {"LOG 1000", 0, 3},       {"LN(EXP 2)", 0, 2},    {"ABS(-3)", 0, 3},
      {"SIG(-2.5)", 0, -3},  {"COSH 0", 0, 1},         {"SINH 0", 0, 0},       {"TANH 0", 0, 0},
      {"ASIN 1", 0, dPI / 2}, {"ARCSIN 1", 0, dPI / 2}, {"ACOS 1", 0, 0},      {"ARCCOS(-1)", 0, dPI},
      {"ATAN 1", 0, dPI / 4}, {"ARCTAN 1", 0, dPI / 4}, {"TAN 0", 0, 0},       {"COS(PI)", 0, -1},
      {"cos(0)+Sqrt(4)", 0, 3},
      // A function of a function takes the inner result.
      {"SIN COS 0", 0, std::sin(1.0)}, {"SQRT SQR 3", 0, 3}, {"SQRT(SQR(-3))", 0, 3},
  };
  RunCases(calc(), aCases, std::size(aCases));
}

TEST_F(ExprEvalTest, RefusedInput) {
  const Case aCases[] = {
      {"", 1, 0},         {"2*-3", 1, 0},      {"(-8)^0.5", 1, 0},  {"170!", 1, 0},     {"2.5!", 1, 0},
      {"(-1)!", 1, 0},    {"1/0", 1, 0},       {"1/1e-11", 1, 0},   {"0^(-1)", 1, 0},   {"NOT 2", 1, 0},
      {"2&1", 1, 0},      {"0.5|1", 1, 0},     {"ARCSIN 2", 1, 0},  {"LN 0", 1, 0},     {"LOG(-1)", 1, 0},
      {"SQRT(-1)", 1, 0}, {"SIN 2e10", 1, 0},  {"2+SIN", 1, 0},     {"(", 1, 0},        {"())", 1, 0},
      {"()", 1, 0},       {")(", 1, 0},        {"2 3", 1, 0},       {" -3", 1, 0},      {"*2", 1, 0},
      {"2*", 1, 0},       {"2(3)", 1, 0},      {"(2)3", 1, 0},      {"abc", 1, 0},      {"   ", 1, 0},
      {"1e200*1e200", 1, 0}, {"10^400", 1, 0}, {"SQR 1e200", 1, 0}, {"1e999", 1, 0},    {"--3", 1, 0},
      {"(-)", 1, 0},      {"-", 1, 0},         {".", 1, 0},         {"1.2.3", 1, 0},
      // Overflow to an infinity is refused like every other domain breach.
      {"SINH 1000", 1, 0}, {"EXP 1000", 1, 0},
      // A value followed by another operand is no expression.
      {"5!3", 1, 0},      {"PI 2", 1, 0},      {"PI(2)", 1, 0},     {"(SIN)", 1, 0},
      // A single '=' compares nothing.
      {"2=3", 1, 0},
      // Only decimal numbers.
      {"inf", 1, 0},      {"nan", 1, 0},       {"0x10", 1, 0},
  };
  RunCases(calc(), aCases, std::size(aCases));
  double d = 0;
  EXPECT_EQ(calc().iEvaluate(nullptr, d), 1);
}

TEST_F(ExprEvalTest, Variables) {
  EXPECT_EQ(calc().AddVariable("L", 10), TRUE);
  EXPECT_EQ(calc().AddVariable("SINUS", 1), TRUE);
  EXPECT_EQ(calc().AddVariable("inflow", 4), TRUE);
  EXPECT_EQ(calc().AddVariable("a", 2), TRUE);
  EXPECT_EQ(calc().AddVariable("ab", 3), TRUE);
  EXPECT_EQ(calc().AddVariable("x1", 5), TRUE);
  const Case aCases[] = {
      {"L*2", 0, 20},      {"l*2", 1, 0},        {"SINUS*2", 1, 0},  {"inflow/2", 0, 2},
      {"ab*a", 0, 6},      {"a*ab", 0, 6},       {"x1^2", 0, 25},    {"(L-a)/-1", 1, 0},
      {"(L-a)/(-1)", 0, -8}, {"-L", 0, -10},     {"SQRT(L-1)", 0, 3}, {"L L", 1, 0},
  };
  RunCases(calc(), aCases, std::size(aCases));
  calc().SetVariable("L", 7);
  calc().SetVariable("none", 1);
  double d = 0;
  EXPECT_EQ(calc().bGetVariable("L", d), TRUE);
  EXPECT_EQ(d, 7.0);
  EXPECT_EQ(calc().bGetVariable("l", d), FALSE);
  EXPECT_EQ(calc().iEvaluate("L+1", d), 0);
  EXPECT_EQ(d, 8.0);
}

TEST_F(ExprEvalTest, VariableTableLimitsAreRefused) {
  // Missing, empty, too long and duplicate names.
  EXPECT_EQ(calc().AddVariable(nullptr, 1), FALSE);
  EXPECT_EQ(calc().AddVariable("", 1), FALSE);
  const std::string s31(31, 'v'), s32(32, 'w');
  EXPECT_EQ(calc().AddVariable(s31.c_str(), 31), TRUE);
  EXPECT_EQ(calc().AddVariable(s32.c_str(), 32), FALSE);
  double d = 0;
  EXPECT_EQ(calc().bGetVariable(s32.c_str(), d), FALSE);
  EXPECT_EQ(calc().iEvaluate((s31 + "+1").c_str(), d), 0);
  EXPECT_EQ(d, 32.0);
  EXPECT_EQ(calc().AddVariable(s31.c_str(), 5), FALSE);  // the first one stays in force
  EXPECT_EQ(calc().bGetVariable(s31.c_str(), d), TRUE);
  EXPECT_EQ(d, 31.0);
  // A full table.
  for (int i = 1; i < ExprCalc::I_MAX_VARIABLES; ++i)
    ASSERT_EQ(calc().AddVariable(("n" + std::to_string(i)).c_str(), i), TRUE) << i;
  EXPECT_EQ(calc().AddVariable("extra", 1), FALSE);
  EXPECT_EQ(calc().bGetVariable("extra", d), FALSE);
  EXPECT_EQ(calc().iEvaluate("n499-n1", d), 0);
  EXPECT_EQ(d, 498.0);
}

TEST_F(ExprEvalTest, TextLimitsAreRefused) {
  double d = 0;
  // 300 tokens: 150 numbers and 149 operators fit; one pair more does not.
  std::string s = "1";
  for (int i = 0; i < 149; ++i) s += "+1";
  EXPECT_EQ(calc().iEvaluate(s.c_str(), d), 0);
  EXPECT_EQ(d, 150.0);
  EXPECT_EQ(calc().iEvaluate((s + "+1").c_str(), d), 1);
  // 199 characters between two operators fit, 200 do not.
  const std::string s199 = "1" + std::string(198, ' ');
  EXPECT_EQ(calc().iEvaluate((s199 + "+1").c_str(), d), 0);
  EXPECT_EQ(d, 2.0);
  EXPECT_EQ(calc().iEvaluate((s199 + " +1").c_str(), d), 1);
  EXPECT_EQ(calc().iEvaluate(std::string(5000, 'x').c_str(), d), 1);
  // 50 characters in a number fit, 51 do not.
  const std::string s50 = "1." + std::string(48, '0');
  EXPECT_EQ(calc().iEvaluate(s50.c_str(), d), 0);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(calc().iEvaluate((s50 + "0").c_str(), d), 1);
  // The object stays usable.
  EXPECT_EQ(calc().iEvaluate("2+2", d), 0);
  EXPECT_EQ(d, 4.0);
}

}  // namespace
