#include "kernel/syskernel/arithmetic/Quaternion.h"

#include <cmath>
#include <cstdio>

#include "kernel/syskernel/arithmetic/MathFunc.h"
#include "kernel/syskernel/arithmetic/Matrix.h"

namespace {

// Vectors and vector parts shorter than this count as zero.
constexpr double D_EPSILON = 1e-10;

double dRadians(double dDegrees) { return dDegrees * dPI / 180.0; }
double dDegrees(double dRadians) { return dRadians * 180.0 / dPI; }
double dClamp1(double d) { return d < -1.0 ? -1.0 : (d > 1.0 ? 1.0 : d); }

// Normalises a 3-vector in place; one shorter than D_EPSILON is left as it
// is, with the message of the quaternion arithmetic on the error stream.
void VecNormalize(double (&ad)[3]) {
  const double dLen = std::sqrt(ad[0] * ad[0] + ad[1] * ad[1] + ad[2] * ad[2]);
  if (dLen < D_EPSILON) {
    std::fputs("quatlib: q_vec_normalize: vector has 0 magnitude.\n", stderr);
    return;
  }
  for (double& d : ad) d /= dLen;
}

// The 3x3 rotation part of the column matrix of q (v' = C·v).
void ColumnMatrix(const Quaternion& q, double (&c)[3][3]) {
  const double dNorm2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  const double s = dNorm2 > 0.0 ? 2.0 / dNorm2 : 0.0;
  const double xs = q.x * s, ys = q.y * s, zs = q.z * s;
  const double wx = q.w * xs, wy = q.w * ys, wz = q.w * zs;
  const double xx = q.x * xs, xy = q.x * ys, xz = q.x * zs;
  const double yy = q.y * ys, yz = q.y * zs, zz = q.z * zs;
  c[0][0] = 1.0 - (yy + zz);
  c[0][1] = xy - wz;
  c[0][2] = xz + wy;
  c[1][0] = xy + wz;
  c[1][1] = 1.0 - (xx + zz);
  c[1][2] = yz - wx;
  c[2][0] = xz - wy;
  c[2][1] = yz + wx;
  c[2][2] = 1.0 - (xx + yy);
}

}  // namespace

Quaternion::Quaternion(const Angle& aYaw, const Angle& aPitch, const Angle& aRoll) {
  const double dHalfYaw = dRadians(aYaw.dGet()) / 2.0;
  const double dHalfPitch = dRadians(aPitch.dGet()) / 2.0;
  const double dHalfRoll = dRadians(aRoll.dGet()) / 2.0;
  const double cy = std::cos(dHalfYaw), sy = std::sin(dHalfYaw);
  const double cp = std::cos(dHalfPitch), sp = std::sin(dHalfPitch);
  const double cr = std::cos(dHalfRoll), sr = std::sin(dHalfRoll);
  // qz(yaw)·qy(pitch)·qx(roll)
  x = sr * cp * cy - cr * sp * sy;
  y = cr * sp * cy + sr * cp * sy;
  z = cr * cp * sy - sr * sp * cy;
  w = cr * cp * cy + sr * sp * sy;
}

Quaternion::Quaternion(const Matrix3& m, XBOOL bColumn) {
  double a[4][4];
  for (uint16_t i = 0; i < 4; ++i)
    for (uint16_t j = 0; j < 4; ++j) m.GetCoeff(i, j, a[i][j]);
  // c: the column form.
  double c[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = bColumn ? a[i][j] : a[j][i];
  const double dTrace = c[0][0] + c[1][1] + c[2][2];
  if (dTrace > 0.0) {
    const double s = 0.5 / std::sqrt(dTrace + 1.0);
    w = 0.25 / s;
    x = (c[2][1] - c[1][2]) * s;
    y = (c[0][2] - c[2][0]) * s;
    z = (c[1][0] - c[0][1]) * s;
  } else if (c[0][0] >= c[1][1] && c[0][0] >= c[2][2]) {
    const double s = 2.0 * std::sqrt(1.0 + c[0][0] - c[1][1] - c[2][2]);
    w = (c[2][1] - c[1][2]) / s;
    x = 0.25 * s;
    y = (c[0][1] + c[1][0]) / s;
    z = (c[0][2] + c[2][0]) / s;
  } else if (c[1][1] >= c[2][2]) {
    const double s = 2.0 * std::sqrt(1.0 + c[1][1] - c[0][0] - c[2][2]);
    w = (c[0][2] - c[2][0]) / s;
    x = (c[0][1] + c[1][0]) / s;
    y = 0.25 * s;
    z = (c[1][2] + c[2][1]) / s;
  } else {
    const double s = 2.0 * std::sqrt(1.0 + c[2][2] - c[0][0] - c[1][1]);
    w = (c[1][0] - c[0][1]) / s;
    x = (c[0][2] + c[2][0]) / s;
    y = (c[1][2] + c[2][1]) / s;
    z = 0.25 * s;
  }
}

Quaternion::Quaternion(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0) {}

Quaternion::Quaternion(const Vector3& vFrom, const Vector3& vTo) : Quaternion() {
  double u1[3] = {vFrom.x, vFrom.y, vFrom.z};
  double u2[3] = {vTo.x, vTo.y, vTo.z};
  VecNormalize(u1);
  VecNormalize(u2);
  const double ax = u1[1] * u2[2] - u1[2] * u2[1];
  const double ay = u1[2] * u2[0] - u1[0] * u2[2];
  const double az = u1[0] * u2[1] - u1[1] * u2[0];
  const double dDot = u1[0] * u2[0] + u1[1] * u2[1] + u1[2] * u2[2];
  if (std::sqrt(ax * ax + ay * ay + az * az) >= D_EPSILON) {
    SetAxisAngle(ax, ay, az, std::acos(dClamp1(dDot)));
    return;
  }
  // Parallel directions: the same way needs no turn; opposite ways need a
  // half turn about any axis perpendicular to them (the one of the
  // smallest component crossed with the direction).
  if (dDot >= 0.0 || std::fabs(dDot) < D_EPSILON) return;
  const double fx = std::fabs(u1[0]), fy = std::fabs(u1[1]), fz = std::fabs(u1[2]);
  double p[3];
  if (fx <= fy && fx <= fz) {
    p[0] = 0.0, p[1] = -u1[2], p[2] = u1[1];  // x × u
  } else if (fy <= fz) {
    p[0] = u1[2], p[1] = 0.0, p[2] = -u1[0];  // y × u
  } else {
    p[0] = -u1[1], p[1] = u1[0], p[2] = 0.0;  // z × u
  }
  SetAxisAngle(p[0], p[1], p[2], dPI);
}

Quaternion::Quaternion(const Vector3& vAxis, const Angle& a) : Quaternion() {
  SetAxisAngle(vAxis.x, vAxis.y, vAxis.z, dRadians(a.dGet()));
}

Quaternion::Quaternion(double dX, double dY, double dZ, const Angle& a) : Quaternion() {
  SetAxisAngle(dX, dY, dZ, dRadians(a.dGet()));
}

void Quaternion::SetAxisAngle(double dX, double dY, double dZ, double dRadians) {
  const double dLen = std::sqrt(dX * dX + dY * dY + dZ * dZ);
  if (dLen < D_EPSILON) {
    *this = Quaternion();
    return;
  }
  const double s = std::sin(dRadians / 2.0) / dLen;
  x = dX * s;
  y = dY * s;
  z = dZ * s;
  w = std::cos(dRadians / 2.0);
}

void Quaternion::SetCoeffs(const double* pd) {
  x = pd[0];
  y = pd[1];
  z = pd[2];
  w = pd[3];
}

void Quaternion::GetCoeffs(double* pd) const {
  pd[0] = x;
  pd[1] = y;
  pd[2] = z;
  pd[3] = w;
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  Quaternion r;
  r.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
  r.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
  r.y = a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z;
  r.z = a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x;
  return r;
}

Quaternion& Quaternion::operator*=(const Quaternion& q) {
  *this = *this * q;
  return *this;
}

void Quaternion::Conjugate() {
  x = -x;
  y = -y;
  z = -z;
}

void Quaternion::Invert() {
  const double dNorm2 = x * x + y * y + z * z + w * w;
  if (dNorm2 == 0.0) return;
  x = -x / dNorm2;
  y = -y / dNorm2;
  z = -z / dNorm2;
  w = w / dNorm2;
}

void Quaternion::Normalize() {
  const double dNorm = std::sqrt(x * x + y * y + z * z + w * w);
  if (dNorm == 0.0) return;
  x /= dNorm;
  y /= dNorm;
  z /= dNorm;
  w /= dNorm;
}

void Quaternion::Exp() {
  const double dTheta = std::sqrt(x * x + y * y + z * z);
  const double dScale = dTheta > D_EPSILON ? std::sin(dTheta) / dTheta : 1.0;
  const double dEw = std::exp(w);
  x *= dEw * dScale;
  y *= dEw * dScale;
  z *= dEw * dScale;
  w = dEw * std::cos(dTheta);
}

void Quaternion::Log() {
  const double dNorm = std::sqrt(x * x + y * y + z * z + w * w);
  if (dNorm == 0.0) return;
  const double dLen = std::sqrt(x * x + y * y + z * z);
  const double dScale = dLen > 0.0 ? std::atan2(dLen, w) / dLen : 0.0;
  x *= dScale;
  y *= dScale;
  z *= dScale;
  w = std::log(dNorm);
}

void Quaternion::vGetEuler(double& rdYaw, double& rdPitch, double& rdRoll) const {
  rdYaw = std::atan2(2.0 * (w * z + x * y), 1.0 - 2.0 * (y * y + z * z));
  rdPitch = std::asin(dClamp1(2.0 * (w * y - z * x)));
  rdRoll = std::atan2(2.0 * (w * x + y * z), 1.0 - 2.0 * (x * x + y * y));
}

void Quaternion::GetMatrix(Matrix3& rM, XBOOL bColumn) const {
  rM = Matrix3(1);
  double c[3][3];
  ColumnMatrix(*this, c);
  for (uint16_t i = 0; i < 3; ++i)
    for (uint16_t j = 0; j < 3; ++j) rM.SetCoeff(i, j, bColumn ? c[i][j] : c[j][i]);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, double t) {
  if (t < 0.0) return a;
  if (t > 1.0) return b;
  double dCos = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  double dSign = 1.0;
  // The shorter way round: q and −q are the same rotation.
  if (dCos < 0.0) {
    dCos = -dCos;
    dSign = -1.0;
  }
  double dScaleA, dScaleB;
  if (1.0 - dCos > D_EPSILON) {
    const double dOmega = std::acos(dClamp1(dCos));
    const double dSin = std::sin(dOmega);
    dScaleA = std::sin((1.0 - t) * dOmega) / dSin;
    dScaleB = std::sin(t * dOmega) / dSin;
  } else {
    dScaleA = 1.0 - t;
    dScaleB = t;
  }
  dScaleB *= dSign;
  Quaternion r;
  r.x = dScaleA * a.x + dScaleB * b.x;
  r.y = dScaleA * a.y + dScaleB * b.y;
  r.z = dScaleA * a.z + dScaleB * b.z;
  r.w = dScaleA * a.w + dScaleB * b.w;
  return r;
}

UnitVec3 Quaternion::uGetAxis() const { return Vector3(x, y, z).uGetUnit(); }

void Quaternion::vGetAxis(double& rdX, double& rdY, double& rdZ) const {
  const double dLen = std::sqrt(x * x + y * y + z * z);
  if (dLen < D_EPSILON) {
    rdX = 0.0;
    rdY = 0.0;
    rdZ = 1.0;
    return;
  }
  rdX = x / dLen;
  rdY = y / dLen;
  rdZ = z / dLen;
}

double Quaternion::dAngleRadians() const {
  const double dLen = std::sqrt(x * x + y * y + z * z);
  if (dLen < D_EPSILON) return 0.0;
  return 2.0 * std::acos(dClamp1(w));
}

Angle Quaternion::aGetAngle() const { return Angle(dDegrees(dAngleRadians())); }

AngleRel Quaternion::arGetAngle() const { return AngleRel(dDegrees(dAngleRadians())); }
