// Math function wrappers: the program's numeric code calls these instead of
// the standard library. Each forwards to the standard function of the same
// meaning; none checks its arguments, so domain errors give what the standard
// library gives (NaN, infinities, errno).
#pragma once

// pi = 4 * atan(1), the one value of pi of the whole program.
inline constexpr double dPI = 3.14159265358979323846;

double XAcos(double x);
double XAsin(double x);
double XAtan(double x);
double XAtan2(double y, double x);
double XCeil(double x);
double XCos(double dRadians);
double XCosh(double x);
double XExp(double x);
double XFabs(double x);
double XFloor(double x);
double XFmod(double a, double b);
double XHypot(double a, double b);
int XIsNan(double x);
double XLog(double x);
double XLog10(double x);
double XModf(double x, double* pdIntegral);
double XPow(double dBase, double dExponent);
double XSin(double dRadians);
double XSinh(double x);
double XSqrt(double x);
double XTan(double dRadians);
double XTanh(double x);
