#include "kernel/syskernel/arithmetic/MathFunc.h"

#include <cmath>

double XAcos(double x) { return std::acos(x); }
double XAsin(double x) { return std::asin(x); }
double XAtan(double x) { return std::atan(x); }
double XAtan2(double y, double x) { return std::atan2(y, x); }
double XCeil(double x) { return std::ceil(x); }
double XCos(double dRadians) { return std::cos(dRadians); }
double XCosh(double x) { return std::cosh(x); }
double XExp(double x) { return std::exp(x); }
double XFabs(double x) { return std::fabs(x); }
double XFloor(double x) { return std::floor(x); }
double XFmod(double a, double b) { return std::fmod(a, b); }
double XHypot(double a, double b) { return std::hypot(a, b); }
int XIsNan(double x) { return std::isnan(x) ? 1 : 0; }
double XLog(double x) { return std::log(x); }
double XLog10(double x) { return std::log10(x); }
double XModf(double x, double* pdIntegral) { return std::modf(x, pdIntegral); }
double XPow(double dBase, double dExponent) { return std::pow(dBase, dExponent); }
double XSin(double dRadians) { return std::sin(dRadians); }
double XSinh(double x) { return std::sinh(x); }
double XSqrt(double x) { return std::sqrt(x); }
double XTan(double dRadians) { return std::tan(dRadians); }
double XTanh(double x) { return std::tanh(x); }
