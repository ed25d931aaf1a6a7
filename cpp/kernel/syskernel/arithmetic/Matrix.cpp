#include "kernel/syskernel/arithmetic/Matrix.h"

#include <cmath>
#include <cstring>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Logger.h"

namespace {

// Householder vectors shorter than this are taken as no reflection.
constexpr double D_HOUSEHOLDER_EPS = 1e-10;

// diag(1, 1, 1, 0): the 3x3 part of a 4x4 matrix.
Matrix3 mDiag3() {
  Matrix3 m(1);
  m._adCoeff[3][3] = 0.0;
  return m;
}

// I − 2·u·uᵀ in the 3x3 part, row and column 3 those of the identity.
Matrix3 mReflection(const double (&u)[3]) {
  Matrix3 m(1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m._adCoeff[i][j] -= 2.0 * u[i] * u[j];
  return m;
}

// Determinant of the 3x3 minor of m without row r and column c.
double dMinor(const Matrix3& m, int r, int c) {
  int aiRow[3], aiCol[3];
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != r) aiRow[k++] = i;
  for (int j = 0, k = 0; j < 4; ++j)
    if (j != c) aiCol[k++] = j;
  auto a = [&](int i, int j) { return m._adCoeff[aiRow[i]][aiCol[j]]; };
  return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) - a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
         a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
}

template <int N>
void WriteText(AStream& s, const double (&ad)[N][N]) {
  s.SetWidth(10);
  s.SetAlignFlags(AStream::ALIGN_RIGHT);
  for (int r = 0; r < N; ++r) {
    s.SetSeparator(',');
    for (int c = 0; c < N - 1; ++c) s << ad[r][c];
    if (r == N - 1) s.SetSeparator(0);
    s << ad[r][N - 1];
    s.ResetFormat();
    if (r < N - 1) s << NewLine;
  }
}

template <int N>
void ReadText(AStream& s, double (&ad)[N][N]) {
  for (int r = 0; r < N; ++r) {
    s.SetSeparator(',');
    for (int c = 0; c < N - 1; ++c) s >> ad[r][c];
    if (r == N - 1) s.SetSeparator(0);
    s >> ad[r][N - 1];
    s.ResetFormat();
  }
}

}  // namespace

// ================================================================ Matrix2

Matrix2::Matrix2(int iInit) {
  std::memset(_adCoeff, 0, sizeof _adCoeff);
  if (iInit == 1)
    for (int i = 0; i < 3; ++i) _adCoeff[i][i] = 1.0;
}

Matrix2::Matrix2(const Matrix3& m) : Matrix2(1) {
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) _adCoeff[i][j] = m._adCoeff[i][j];
  _adCoeff[2][0] = m._adCoeff[3][0];
  _adCoeff[2][1] = m._adCoeff[3][1];
}

void Matrix2::GetCoeffs(double (&ad)[3][3]) const { std::memcpy(ad, _adCoeff, sizeof _adCoeff); }
void Matrix2::GetCoeffs(double* pd) const { std::memcpy(pd, _adCoeff, sizeof _adCoeff); }
void Matrix2::SetCoeffs(const double (&ad)[3][3]) { std::memcpy(_adCoeff, ad, sizeof _adCoeff); }
void Matrix2::SetCoeffs(const double* pd) { std::memcpy(_adCoeff, pd, sizeof _adCoeff); }

bool Matrix2::operator==(const Matrix2& m) const {
  if (this == &m) return true;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (_adCoeff[i][j] != m._adCoeff[i][j]) return false;
  return true;
}

Matrix2 Matrix2::mRotation(const Angle& a) {
  Matrix2 m(1);
  const double c = a.dCos(), s = a.dSin();
  m._adCoeff[0][0] = c;
  m._adCoeff[0][1] = s;
  m._adCoeff[1][0] = -s;
  m._adCoeff[1][1] = c;
  return m;
}

Matrix2 Matrix2::mRotation(const AngleRel& a) { return mRotation(Angle(a.dGet())); }
Matrix2 Matrix2::mRotation(double dDegrees) { return mRotation(Angle(dDegrees)); }

Matrix2 Matrix2::mScale(double dSx, double dSy) {
  Matrix2 m(1);
  m._adCoeff[0][0] = dSx;
  m._adCoeff[1][1] = dSy;
  return m;
}

Matrix2 Matrix2::mShear(double dK) {
  Matrix2 m(1);
  m._adCoeff[1][0] = dK;
  return m;
}

Matrix2 Matrix2::mTranslation(const Vector2& v) { return mTranslation(v.x, v.y); }

Matrix2 Matrix2::mTranslation(double dDx, double dDy) {
  Matrix2 m(1);
  m._adCoeff[2][0] = dDx;
  m._adCoeff[2][1] = dDy;
  return m;
}

Matrix2 Matrix2::mTranspose(const Matrix2& m) {
  Matrix2 t(0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t._adCoeff[i][j] = m._adCoeff[j][i];
  return t;
}

Matrix2 Matrix2::mInverse(const Matrix2& m, double d) {
  const auto& a = m._adCoeff;
  Matrix2 r(1);
  r._adCoeff[0][0] = a[1][1] / d;
  r._adCoeff[0][1] = -a[0][1] / d;
  r._adCoeff[1][0] = -a[1][0] / d;
  r._adCoeff[1][1] = a[0][0] / d;
  r._adCoeff[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / d;
  r._adCoeff[2][1] = (a[2][0] * a[0][1] - a[2][1] * a[0][0]) / d;
  return r;
}

Matrix2& Matrix2::operator*=(const Matrix2& b) {
  *this = *this * b;
  return *this;
}

double Matrix2::dDet() const { return _adCoeff[0][0] * _adCoeff[1][1] - _adCoeff[1][0] * _adCoeff[0][1]; }

void Matrix2::Log(Logger& rLogger, LogLevel eLevel, const char* pcTitle) const {
  if (pcTitle) rLogger.Log(eLevel, "#s#", pcTitle);
  for (int i = 0; i < 3; ++i)
    rLogger.Log(eLevel, "  #i#:  #d# #d# #d#", i, _adCoeff[i][0], _adCoeff[i][1], _adCoeff[i][2]);
  if (pcTitle) rLogger.Log(eLevel, "");
}

void Matrix2::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# Matrix2");
  for (int i = 0; i < 3; ++i)
    DebugPrintf("adCoeff[%d] = (%8.4f, %8.4f, %8.4f)", i, _adCoeff[i][0], _adCoeff[i][1], _adCoeff[i][2]);
  DebugDumpEnd(pcTitle);
}

Matrix2 operator*(const Matrix2& a, const Matrix2& b) {
  Matrix2 r(0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double d = 0.0;
      for (int k = 0; k < 3; ++k) d += a._adCoeff[i][k] * b._adCoeff[k][j];
      r._adCoeff[i][j] = d;
    }
  return r;
}

Matrix2 operator+(const Matrix2& a, const Matrix2& b) {
  Matrix2 r(0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r._adCoeff[i][j] = a._adCoeff[i][j] + b._adCoeff[i][j];
  return r;
}

Matrix2 operator*(const Matrix2& m, double d) {
  Matrix2 r(0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r._adCoeff[i][j] = m._adCoeff[i][j] * d;
  return r;
}

Position2 operator*(const Position2& p, const Matrix2& m) {
  const auto& a = m._adCoeff;
  return Position2(p.x * a[0][0] + p.y * a[1][0] + a[2][0], p.x * a[0][1] + p.y * a[1][1] + a[2][1]);
}

Position2 operator*(const Matrix2& m, const Position2& p) {
  const auto& a = m._adCoeff;
  return Position2(a[0][0] * p.x + a[0][1] * p.y + a[0][2], a[1][0] * p.x + a[1][1] * p.y + a[1][2]);
}

Vector2 operator*(const Vector2& v, const Matrix2& m) {
  const auto& a = m._adCoeff;
  return Vector2(v.x * a[0][0] + v.y * a[1][0], v.x * a[0][1] + v.y * a[1][1]);
}

Vector2 operator*(const Matrix2& m, const Vector2& v) {
  const auto& a = m._adCoeff;
  return Vector2(a[0][0] * v.x + a[0][1] * v.y, a[1][0] * v.x + a[1][1] * v.y);
}

Position2& Position2::operator*=(const Matrix2& m) {
  *this = *this * m;
  return *this;
}

Vector2& Vector2::operator*=(const Matrix2& m) {
  *this = *this * m;
  return *this;
}

AStream& operator<<(AStream& s, const Matrix2& m) {
  WriteText(s, m._adCoeff);
  return s;
}

AStream& operator>>(AStream& s, Matrix2& m) {
  ReadText(s, m._adCoeff);
  return s;
}

BStream& operator<<(BStream& s, const Matrix2& m) {
  for (const auto& row : m._adCoeff)
    for (double d : row) s << d;
  return s;
}

BStream& operator>>(BStream& s, Matrix2& m) {
  for (auto& row : m._adCoeff)
    for (double& d : row) s >> d;
  return s;
}

// ================================================================ Matrix3

Matrix3::Matrix3(int iInit) {
  std::memset(_adCoeff, 0, sizeof _adCoeff);
  if (iInit == 1)
    for (int i = 0; i < 4; ++i) _adCoeff[i][i] = 1.0;
}

Matrix3::Matrix3(const Matrix2& m) : Matrix3(0) {
  const auto& a = m._adCoeff;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) _adCoeff[i][j] = a[i][j];
  _adCoeff[2][2] = std::sqrt(a[0][0] * a[0][0] + a[0][1] * a[0][1]);
  _adCoeff[3][0] = a[2][0];
  _adCoeff[3][1] = a[2][1];
  _adCoeff[3][3] = 1.0;
}

int Matrix3::GetCoeffs(double (&ad)[4][4]) const {
  std::memcpy(ad, _adCoeff, sizeof _adCoeff);
  return 0;
}

int Matrix3::GetCoeffs(double* pd) const {
  std::memcpy(pd, _adCoeff, sizeof _adCoeff);
  return 0;
}

void Matrix3::SetCoeffs(const double (&ad)[4][4]) { std::memcpy(_adCoeff, ad, sizeof _adCoeff); }
void Matrix3::SetCoeffs(const double* pd) { std::memcpy(_adCoeff, pd, sizeof _adCoeff); }

int Matrix3::GetCoeff(uint16_t wRow, uint16_t wCol, double& rdValue) const {
  if (wRow > 3 || wCol > 3) return 1;
  rdValue = _adCoeff[wRow][wCol];
  return 0;
}

int Matrix3::SetCoeff(uint16_t wRow, uint16_t wCol, double dValue) {
  if (wRow > 3 || wCol > 3) return 1;
  _adCoeff[wRow][wCol] = dValue;
  return 0;
}

bool Matrix3::operator==(const Matrix3& m) const {
  if (this == &m) return true;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (_adCoeff[i][j] != m._adCoeff[i][j]) return false;
  return true;
}

Matrix3 Matrix3::mRotation(short iAxis, const Angle& a) {
  Matrix3 m(1);
  const double c = a.dCos(), s = a.dSin();
  auto& r = m._adCoeff;
  if (iAxis == 0 || iAxis == 'x') {
    r[1][1] = c;
    r[1][2] = s;
    r[2][1] = -s;
    r[2][2] = c;
  } else if (iAxis == 1 || iAxis == 'y') {
    r[2][2] = c;
    r[2][0] = s;
    r[0][2] = -s;
    r[0][0] = c;
  } else {
    r[0][0] = c;
    r[0][1] = s;
    r[1][0] = -s;
    r[1][1] = c;
  }
  return m;
}

Matrix3 Matrix3::mRotation(short iAxis, double dDegrees) { return mRotation(iAxis, Angle(dDegrees)); }

Matrix3 Matrix3::mRotation(const Angle& ax, const Angle& ay, const Angle& az) {
  return mRotation(0, ax) * mRotation(1, ay) * mRotation(2, az);
}

Matrix3 Matrix3::mEulerZXZ(double dE1, double dE2, double dE3) {
  return mRotation(2, dE3) * mRotation(0, dE2) * mRotation(2, dE1);
}

Matrix3 Matrix3::mEulerZYZ(double dE1, double dE2, double dE3) {
  return mRotation(2, dE3) * mRotation(1, dE2) * mRotation(2, dE1);
}

Matrix3 Matrix3::mScale(double dSx, double dSy, double dSz) {
  Matrix3 m(1);
  m._adCoeff[0][0] = dSx;
  m._adCoeff[1][1] = dSy;
  m._adCoeff[2][2] = dSz;
  return m;
}

Matrix3 Matrix3::mTranslation(const Vector3& v) { return mTranslation(v.x, v.y, v.z); }

Matrix3 Matrix3::mTranslation(double dDx, double dDy, double dDz) {
  Matrix3 m(1);
  m._adCoeff[3][0] = dDx;
  m._adCoeff[3][1] = dDy;
  m._adCoeff[3][2] = dDz;
  return m;
}

Matrix3 Matrix3::mTranspose(const Matrix3& m) {
  Matrix3 t(0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) t._adCoeff[i][j] = m._adCoeff[j][i];
  return t;
}

Matrix3 Matrix3::mFrame(const Position3& o, const UnitVec3& z, const UnitVec3& x, const UnitVec3& y) {
  Matrix3 f(1);
  const UnitVec3* apAxis[3] = {&x, &y, &z};
  for (int i = 0; i < 3; ++i) {
    f._adCoeff[i][0] = apAxis[i]->x;
    f._adCoeff[i][1] = apAxis[i]->y;
    f._adCoeff[i][2] = apAxis[i]->z;
  }
  return f * mTranslation(o.x, o.y, o.z);
}

Matrix3 Matrix3::mFrameInverse(const Position3& o, const UnitVec3& z, const UnitVec3& x, const UnitVec3& y) {
  Matrix3 ft(1);
  const UnitVec3* apAxis[3] = {&x, &y, &z};
  for (int j = 0; j < 3; ++j) {
    ft._adCoeff[0][j] = apAxis[j]->x;
    ft._adCoeff[1][j] = apAxis[j]->y;
    ft._adCoeff[2][j] = apAxis[j]->z;
  }
  return mTranslation(-o.x, -o.y, -o.z) * ft;
}

Matrix3 Matrix3::mInverse(const Matrix3& m, double dDet) {
  Matrix3 adj(0);
  m.dAdjoint(adj);
  for (auto& row : adj._adCoeff)
    for (double& d : row) d /= dDet;
  return adj;
}

Matrix3& Matrix3::operator*=(const Matrix3& b) {
  *this = *this * b;
  return *this;
}

Matrix3& Matrix3::operator+=(const Matrix3& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) _adCoeff[i][j] += b._adCoeff[i][j];
  return *this;
}

double Matrix3::dAdjoint(Matrix3& rAdj) const {
  Matrix3 adj(0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const double dCofactor = ((i + j) % 2 ? -1.0 : 1.0) * dMinor(*this, i, j);
      adj._adCoeff[j][i] = dCofactor;  // transposed
    }
  double dDet = 0.0;
  for (int j = 0; j < 4; ++j) dDet += _adCoeff[3][j] * adj._adCoeff[j][3];
  rAdj = adj;
  return dDet;
}

double Matrix3::dDet() const {
  Matrix3 adj(0);
  return dAdjoint(adj);
}

void Matrix3::QRDecompose(const Matrix3& b, Matrix3& rQ, Matrix3& rR) {
  const auto& B = b._adCoeff;
  const double n = std::sqrt(B[0][0] * B[0][0] + B[1][0] * B[1][0] + B[2][0] * B[2][0]);
  const double dAlpha = B[0][0] > 0.0 ? -n : n;
  double u[3] = {0.0, 0.0, 0.0};
  if (dAlpha < -D_HOUSEHOLDER_EPS || dAlpha > D_HOUSEHOLDER_EPS) {
    const double g = std::sqrt((1.0 - B[0][0] / dAlpha) * 0.5);
    const double h = -1.0 / (2.0 * g * dAlpha);
    u[0] = g;
    u[1] = h * B[1][0];
    u[2] = h * B[2][0];
  }
  const Matrix3 h1 = mReflection(u);
  const Matrix3 s = h1 * b;
  const auto& S = s._adCoeff;
  const double t = std::sqrt(S[2][1] * S[2][1] + S[1][1] * S[1][1]);
  const double dBeta = S[1][1] > 0.0 ? -t : t;
  double u2[3] = {0.0, 0.0, 0.0};
  if (dBeta < -D_HOUSEHOLDER_EPS || dBeta > D_HOUSEHOLDER_EPS) {
    const double g2 = std::sqrt((1.0 - S[1][1] / dBeta) * 0.5);
    u2[1] = g2;
    u2[2] = -S[2][1] / (2.0 * g2 * dBeta);
  }
  const Matrix3 h2 = mReflection(u2);
  rR = h2 * s;
  rQ = h1 * h2;
}

double Matrix3::dQRStep(Matrix3& rW, double dTol, Matrix3& rV, int iK) {
  const Matrix3 p = rW;
  if (iK > 3) iK = 3;
  if (iK < 0) iK = 0;
  const double s = rW._adCoeff[iK][iK];
  const Matrix3 d = mDiag3();
  Matrix3 q(0), r(0);
  QRDecompose(rW - s * d, q, r);
  rW = r * q + s * d;
  double m = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j) {
      double v;
      if (j > i) {
        v = std::fabs(rW._adCoeff[j][i]);
      } else {
        const double w = std::fabs(rW._adCoeff[i][i]);
        v = w < dTol ? w : std::fabs(p._adCoeff[i][i] - rW._adCoeff[i][i]) / w;
      }
      if (v > m) m = v;
    }
  rV = rV * q;
  return m;
}

double Matrix3::dQRIterate(Matrix3& rW, double dTol, Matrix3& rV, int iK, int iMax) {
  double m = dQRStep(rW, dTol, rV, iK);
  int n = iMax - 1;
  double dLimit = m + 1.0;
  if (m <= dTol) return m;
  while (n > 0) {
    m = dQRStep(rW, dTol, rV, iK);
    --n;
    double c = m;
    int i = 0;
    while (c > dLimit && i < 10) {
      c = dQRStep(rW, dTol, rV, iK);
      ++i;
      --n;
    }
    if (i == 10) return m;
    dLimit = c;
    if (m <= dTol) return m;
  }
  return m;
}

double Matrix3::dEigen(const Matrix3& m, double dTol, double& rdL1, double& rdL2, double& rdL3, UnitVec3& rU1,
                       UnitVec3& rU2, UnitVec3& rU3) {
  Matrix3 w = m, v = mDiag3();
  const double r1 = dQRIterate(w, dTol, v, 1, 100);
  w = m;
  v = mDiag3();
  const double r2 = dQRIterate(w, dTol, v, 2, 100);
  w = m;
  v = mDiag3();
  const double r = dQRIterate(w, dTol, v, r2 <= r1 ? 2 : 1, 100000);
  rdL1 = w._adCoeff[0][0];
  rdL2 = w._adCoeff[1][1];
  rdL3 = w._adCoeff[2][2];
  UnitVec3* apU[3] = {&rU1, &rU2, &rU3};
  for (int j = 0; j < 3; ++j)
    apU[j]->_CoordSet(Vector3(v._adCoeff[0][j], v._adCoeff[1][j], v._adCoeff[2][j]));
  return r;
}

void Matrix3::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# Matrix3");
  for (int i = 0; i < 4; ++i)
    DebugPrintf("adCoeff[%d] = (%8.4f, %8.4f, %8.4f, %8.4f)", i, _adCoeff[i][0], _adCoeff[i][1], _adCoeff[i][2],
                _adCoeff[i][3]);
  DebugDumpEnd(pcTitle);
}

Matrix3 operator*(const Matrix3& a, const Matrix3& b) {
  Matrix3 r(0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double d = 0.0;
      for (int k = 0; k < 4; ++k) d += a._adCoeff[i][k] * b._adCoeff[k][j];
      r._adCoeff[i][j] = d;
    }
  return r;
}

Matrix3 operator+(const Matrix3& a, const Matrix3& b) {
  Matrix3 r = a;
  return r += b;
}

Matrix3 operator-(const Matrix3& a, const Matrix3& b) {
  Matrix3 r(0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r._adCoeff[i][j] = a._adCoeff[i][j] - b._adCoeff[i][j];
  return r;
}

Matrix3 operator*(const Matrix3& m, double d) {
  Matrix3 r(0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r._adCoeff[i][j] = m._adCoeff[i][j] * d;
  return r;
}

Matrix3 operator*(double d, const Matrix3& m) { return m * d; }

Position3 operator*(const Position3& p, const Matrix3& m) {
  const auto& a = m._adCoeff;
  double ad[3];
  for (int i = 0; i < 3; ++i) ad[i] = p.x * a[0][i] + p.y * a[1][i] + p.z * a[2][i] + a[3][i];
  return Position3(ad[0], ad[1], ad[2]);
}

Position3 operator*(const Matrix3& m, const Position3& p) {
  const auto& a = m._adCoeff;
  double ad[3];
  for (int i = 0; i < 3; ++i) ad[i] = a[i][0] * p.x + a[i][1] * p.y + a[i][2] * p.z + a[i][3];
  return Position3(ad[0], ad[1], ad[2]);
}

Vector3 operator*(const Vector3& v, const Matrix3& m) {
  const auto& a = m._adCoeff;
  double ad[3];
  for (int i = 0; i < 3; ++i) ad[i] = v.x * a[0][i] + v.y * a[1][i] + v.z * a[2][i];
  return Vector3(ad[0], ad[1], ad[2]);
}

Vector3 operator*(const Matrix3& m, const Vector3& v) {
  const auto& a = m._adCoeff;
  double ad[3];
  for (int i = 0; i < 3; ++i) ad[i] = a[i][0] * v.x + a[i][1] * v.y + a[i][2] * v.z;
  return Vector3(ad[0], ad[1], ad[2]);
}

Position3& Position3::operator*=(const Matrix3& m) {
  *this = *this * m;
  return *this;
}

Vector3& Vector3::operator*=(const Matrix3& m) {
  *this = *this * m;
  return *this;
}

AStream& operator<<(AStream& s, const Matrix3& m) {
  WriteText(s, m._adCoeff);
  return s;
}

AStream& operator>>(AStream& s, Matrix3& m) {
  ReadText(s, m._adCoeff);
  return s;
}

BStream& operator<<(BStream& s, const Matrix3& m) {
  for (const auto& row : m._adCoeff)
    for (double d : row) s << d;
  return s;
}

BStream& operator>>(BStream& s, Matrix3& m) {
  for (auto& row : m._adCoeff)
    for (double& d : row) s >> d;
  return s;
}
