#include "kernel/cadkernel/geometry/Double2.h"

#include <cmath>

#include "kernel/syskernel/arithmetic/StreamForm.h"
#include "kernel/syskernel/system/BStream.h"

bool bDouble2Differ(const Double2& a, const Double2& b, double dTolerance) {
  return std::fabs(a.d[0] - b.d[0]) >= dTolerance || std::fabs(a.d[1] - b.d[1]) >= dTolerance;
}

AStream& operator<<(AStream& s, const Double2& r) {
  ExactDoubleText exact(s);
  CoordSeparator sep(s, ',');
  s << r.d[0];
  sep.Restore();
  s << r.d[1];
  return s;
}

AStream& operator>>(AStream& s, Double2& r) {
  CoordSeparator sep(s, ',');
  s >> r.d[0];
  sep.Restore();
  s >> r.d[1];
  return s;
}

BStream& operator<<(BStream& s, const Double2& r) { return s << r.d[0] << r.d[1]; }
BStream& operator>>(BStream& s, Double2& r) { return s >> r.d[0] >> r.d[1]; }

void WriteMatrixTextExact(AStream& s, const double* pdCoeffs, int iOrder) {
  for (int r = 0; r < iOrder; ++r) {
    ExactDoubleText exact(s);
    const int32_t iWidth = s.SetWidth(10);
    const int32_t iAlign = s.SetAlignFlags(AStream::ALIGN_RIGHT);
    const char cSeparator = s.SetSeparator(',');
    for (int c = 0; c < iOrder - 1; ++c) s << pdCoeffs[r * iOrder + c];
    if (r == iOrder - 1) s.SetSeparator(0);
    s << pdCoeffs[r * iOrder + iOrder - 1];
    s.SetSeparator(cSeparator);
    s.SetAlignFlags(iAlign);
    s.SetWidth(iWidth);
    if (r < iOrder - 1) s << NewLine;
  }
}
