// Two-double values (scale pairs among them) and the exact text form of
// doubles in the geometry's stored records.
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/AStream.h"

// A pair of doubles, first and second.
struct Double2 {
  double d[2] = {0.0, 0.0};
  bool operator==(const Double2& r) const { return d[0] == r.d[0] && d[1] == r.d[1]; }
  bool operator!=(const Double2& r) const { return !(*this == r); }
};

// Copies the pair pdFrom[0..1] into pdTo[0..1].
inline void Double2Copy(double* pdTo, const double* pdFrom) {
  pdTo[0] = pdFrom[0];
  pdTo[1] = pdFrom[1];
}
inline void Double2Copy(Double2& rTo, const Double2& rFrom) { rTo = rFrom; }
// Sets the pair to (1, 1).
inline void Double2SetOnes(double* pd) { pd[0] = pd[1] = 1.0; }
inline void Double2SetOnes(Double2& r) { r.d[0] = r.d[1] = 1.0; }
// Sets the pair to the two values.
inline void Double2Assign(double* pd, double d0, double d1) {
  pd[0] = d0;
  pd[1] = d1;
}
inline void Double2Assign(Double2& r, double d0, double d1) {
  r.d[0] = d0;
  r.d[1] = d1;
}
// True when either component differs by at least the tolerance.
bool bDouble2Differ(const Double2& a, const Double2& b, double dTolerance);

// Stream forms: text "d0,d1" (exact, see ExactDoubleText); binary two
// big-endian doubles.
AStream& operator<<(AStream& s, const Double2& r);
AStream& operator>>(AStream& s, Double2& r);
class BStream;
BStream& operator<<(BStream& s, const Double2& r);
BStream& operator>>(BStream& s, Double2& r);

// While it lives, the text stream writes doubles in the shortest form that
// reads back to the same value (general format, 17 significant digits), so
// that geometry survives a text round trip bit for bit; the previous float
// mode and precision come back afterwards.
class ExactDoubleText;

// The text form of a square matrix (rows of comma-separated coefficients,
// each right-aligned in 10 characters, rows on lines of their own) with the
// coefficients exact; the stream's settings come back afterwards. The
// readers of the matrices read it.
void WriteMatrixTextExact(AStream& s, const double* pdCoeffs, int iOrder);

class ExactDoubleText {
 public:
  explicit ExactDoubleText(AStream& s)
      : _s(s), _iMode(s.SetFloatMode(AStream::FLOAT_GENERAL)), _iPrecision(s.SetPrecision(17)) {}
  ~ExactDoubleText() {
    _s.SetFloatMode(_iMode);
    _s.SetPrecision(_iPrecision);
  }
  ExactDoubleText(const ExactDoubleText&) = delete;
  ExactDoubleText& operator=(const ExactDoubleText&) = delete;

 private:
  AStream& _s;
  int32_t _iMode;
  int32_t _iPrecision;
};
