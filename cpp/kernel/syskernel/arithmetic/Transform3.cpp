#include "kernel/syskernel/arithmetic/Transform3.h"

#include <cmath>
#include <new>
#include <utility>

#include "kernel/syskernel/arithmetic/Plane3.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"

namespace {

const char* const PC_MODULE = "Transform3";
enum { LINE_INIT_DEFAULTS = 231, LINE_EXIT_DEFAULTS = 241 };

Transform3* s_pDefault = nullptr;

double dEps() { return Resolution::rSystem()._dMinDistance; }

XBOOL bOf(bool b) { return b ? TRUE : FALSE; }

XBOOL eToggled(XBOOL e) { return e ? FALSE : TRUE; }

Vector3 vOf(const UnitVec3& u) { return Vector3(u.x, u.y, u.z); }

// F(P): plane (frame) coordinates to world.
Matrix3 mFrameOf(const Plane3& p) {
  return Matrix3::mFrame(p.pGetOrigin(), p.uGetNormal(), p.uGetXDir(), p.uGetYDir());
}

// G(P): world to plane (frame) coordinates.
Matrix3 mFrameInverseOf(const Plane3& p) {
  return Matrix3::mFrameInverse(p.pGetOrigin(), p.uGetNormal(), p.uGetXDir(), p.uGetYDir());
}

// The matrix whose columns 0, 1, 2 are a, b, c (row and column 3 those of
// the identity).
Matrix3 mColumns(const UnitVec3& a, const UnitVec3& b, const UnitVec3& c) {
  Matrix3 m(1);
  const UnitVec3* ap[3] = {&a, &b, &c};
  for (int j = 0; j < 3; ++j) {
    m._adCoeff[0][j] = ap[j]->x;
    m._adCoeff[1][j] = ap[j]->y;
    m._adCoeff[2][j] = ap[j]->z;
  }
  return m;
}

// The matrix with rows (a1 − a0, 0), (a2 − a0, 0), (a3 − a0, 0), (a0, 1).
Matrix3 mTetrahedron(const Position3& a0, const Position3& a1, const Position3& a2, const Position3& a3) {
  Matrix3 m(1);
  const Vector3 av[3] = {a1 - a0, a2 - a0, a3 - a0};
  for (int i = 0; i < 3; ++i) {
    m._adCoeff[i][0] = av[i].x;
    m._adCoeff[i][1] = av[i].y;
    m._adCoeff[i][2] = av[i].z;
  }
  m._adCoeff[3][0] = a0.x;
  m._adCoeff[3][1] = a0.y;
  m._adCoeff[3][2] = a0.z;
  return m;
}

}  // namespace

Transform3::Transform3()
    : _pMat3(1), _pMat3Inverse(1), _eIsSimilarity(TRUE), _ePreservesOrientation(TRUE) {}

Transform3::Transform3(const Transform3& t)
    : _pMat3(t._pMat3),
      _pMat3Inverse(t._pMat3Inverse),
      _eIsSimilarity(t._eIsSimilarity),
      _ePreservesOrientation(t._ePreservesOrientation) {}

Transform3::Transform3(const Plane3& from, const Plane3& to) : Transform3() {
  Append(mFrameInverseOf(from), mFrameOf(from));
  Append(mFrameOf(to), mFrameInverseOf(to));
}

Transform3::Transform3(const Plane3& p, const Transform2& t) : Transform3() {
  _eIsSimilarity = t._eIsSimilarity;
  _ePreservesOrientation = t._ePreservesOrientation;
  AppendInPlane(p, t);
}

Transform3::Transform3(const Transform3& a, const Transform3& b) : Transform3(a) { Multiply(b); }

Transform3& Transform3::operator=(const Transform3& t) {
  _eIsSimilarity = t._eIsSimilarity;
  _ePreservesOrientation = t._ePreservesOrientation;
  if (&_pMat3 != &t._pMat3) _pMat3 = t._pMat3;
  if (&_pMat3Inverse != &t._pMat3Inverse) _pMat3Inverse = t._pMat3Inverse;
  return *this;
}

Transform3::~Transform3() = default;

Transform3& Transform3::Invert() {
  std::swap(_pMat3, _pMat3Inverse);
  return *this;
}

void Transform3::Append(const Matrix3& s, const Matrix3& sInverse) {
  _pMat3 = _pMat3 * s;
  _pMat3Inverse = sInverse * _pMat3Inverse;
}

void Transform3::AppendInPlane(const Plane3& p, const Transform2& t) {
  const Matrix3 mE(t._pMat2);
  // The inverse of E(A): the planar part from the inverse of A, and z scaled
  // back by the reciprocal of E(A)'s z factor (E(A⁻¹) alone would scale z by
  // the length of A⁻¹'s first row, which differs for non-similarities).
  Matrix3 mEInverse(t._pMat2Inverse);
  if (mE._adCoeff[2][2] != 0.0) mEInverse._adCoeff[2][2] = 1.0 / mE._adCoeff[2][2];
  const Matrix3 mF = mFrameOf(p), mG = mFrameInverseOf(p);
  Append(mG * mE * mF, mG * mEInverse * mF);
}

void Transform3::TestSimilarity() {
  const auto& m = _pMat3._adCoeff;
  const Vector3 r0(m[0][0], m[0][1], m[0][2]);
  const Vector3 r1(m[1][0], m[1][1], m[1][2]);
  const Vector3 r2(m[2][0], m[2][1], m[2][2]);
  const double a = r0.dLength(), b = r1.dLength(), c = r2.dLength();
  const double e = dEps();
  if (a == 0.0 || b == 0.0 || c == 0.0) {
    _eIsSimilarity = FALSE;
    return;
  }
  const bool bLengths = std::fabs(b - a) < e && std::fabs(c - a) < e && std::fabs(c - b) < e;
  const bool bAngles = std::fabs(r0 * r1 / (b * a)) < e && std::fabs(r0 * r2 / (c * a)) < e &&
                       std::fabs(r1 * r2 / (c * b)) < e;
  _eIsSimilarity = bOf(bLengths && bAngles);
}

void Transform3::NonUniformStep(bool bNeutral) {
  if (bNeutral) return;
  if (_eIsSimilarity)
    _eIsSimilarity = FALSE;
  else
    TestSimilarity();
}

void Transform3::FlagsFromMatrix() {
  TestSimilarity();
  _ePreservesOrientation = bOf(_pMat3.dDet() >= 0.0);
}

Transform3& Transform3::Multiply(const Transform3& t) {
  const Matrix3 mForward = t._pMat3, mInverse = t._pMat3Inverse;
  const XBOOL eSim = t._eIsSimilarity, eOri = t._ePreservesOrientation;
  Append(mForward, mInverse);
  if (_eIsSimilarity && eSim)
    _eIsSimilarity = TRUE;
  else if (_eIsSimilarity || eSim)
    _eIsSimilarity = FALSE;
  else
    TestSimilarity();
  _ePreservesOrientation = bOf(_ePreservesOrientation == eOri);
  return *this;
}

Transform3& Transform3::Multiply(const Matrix3& a) {
  const double d = a.dDet();
  // A determinant below the minimum angle counts as zero: the matrix has no
  // inverse and nothing is appended.
  if (!(std::fabs(d) >= Resolution::rSystem()._dMinAngle)) return *this;
  Append(a, Matrix3::mInverse(a, d));
  TestSimilarity();
  if (d < 0.0) _ePreservesOrientation = eToggled(_ePreservesOrientation);
  return *this;
}

Transform3& Transform3::Translate(const Vector3& v) {
  Append(Matrix3::mTranslation(v), Matrix3::mTranslation(-v));
  return *this;
}

Transform3& Transform3::TranslateFromTo(const Position3& p, const Position3& q) {
  Append(Matrix3::mTranslation(q - p), Matrix3::mTranslation(p - q));
  return *this;
}

Transform3& Transform3::RotateX(const Angle& a) {
  Append(Matrix3::mRotation(0, a), Matrix3::mRotation(0, -a));
  return *this;
}

Transform3& Transform3::RotateY(const Angle& a) {
  Append(Matrix3::mRotation(1, a), Matrix3::mRotation(1, -a));
  return *this;
}

Transform3& Transform3::RotateZ(const Angle& a) {
  Append(Matrix3::mRotation(2, a), Matrix3::mRotation(2, -a));
  return *this;
}

Transform3& Transform3::RotateX(double dDegrees) {
  Append(Matrix3::mRotation(0, Angle(dDegrees)), Matrix3::mRotation(0, Angle(-dDegrees)));
  return *this;
}

Transform3& Transform3::RotateY(double dDegrees) {
  Append(Matrix3::mRotation(1, Angle(dDegrees)), Matrix3::mRotation(1, Angle(-dDegrees)));
  return *this;
}

Transform3& Transform3::RotateZ(double dDegrees) {
  Append(Matrix3::mRotation(2, Angle(dDegrees)), Matrix3::mRotation(2, Angle(-dDegrees)));
  return *this;
}

Transform3& Transform3::RotateOnto(const UnitVec3& from, const UnitVec3& to) {
  const Vector3 vDiff = to - from;
  const double e = dEps();
  if (vDiff * vDiff < e * e) return *this;
  const Vector3 vFrom = vOf(from);
  const Vector3 n = Cross(vFrom, vOf(to));
  Matrix3 b;
  Angle theta;
  if (n.dLength() == 0.0) {
    // Opposite directions: a half turn about an axis perpendicular to them.
    Vector3 k = Cross(vFrom, Vector3(0.0, 0.0, 1.0));
    if (k.dLength() == 0.0) k = Cross(vFrom, Vector3(1.0, 0.0, 0.0));
    const UnitVec3 uK(k);
    b = mColumns(from, UnitVec3(Cross(vFrom, vOf(uK))), uK);
    theta = Angle(180.0);
  } else {
    const UnitVec3 uN(n);
    b = mColumns(from, UnitVec3(Cross(vFrom, vOf(uN))), uN);
    // The direction angle of from in the plane with normal n and x direction
    // to: minus the angle between the two directions.
    const Plane3 plane(Position3(0.0, 0.0, 0.0), uN, to);
    const Position2 c = plane.p2ToPlane(Position3(from.x, from.y, from.z));
    theta = Angle::aFromXY(c.x, c.y);
  }
  const Matrix3 bt = Matrix3::mTranspose(b);
  Append(b, bt);
  Append(Matrix3::mRotation(2, theta), Matrix3::mRotation(2, -theta));
  Append(bt, b);
  return *this;
}

Transform3& Transform3::RotateAboutAxis(const UnitVec3& axis, const Angle& a) {
  const UnitVec3 z;  // (0, 0, 1)
  RotateOnto(axis, z);
  Append(Matrix3::mRotation(2, a), Matrix3::mRotation(2, -a));
  RotateOnto(z, axis);
  return *this;
}

Transform3& Transform3::Scale(double s) {
  // A zero factor has no inverse.
  if (s == 0.0) return *this;
  Append(Matrix3::mScale(s, s, s), Matrix3::mScale(1.0 / s, 1.0 / s, 1.0 / s));
  if (s < 0.0) _ePreservesOrientation = eToggled(_ePreservesOrientation);
  return *this;
}

Transform3& Transform3::ScaleX(double s) {
  if (!(s > 0.0)) return *this;
  Append(Matrix3::mScale(s, 1.0, 1.0), Matrix3::mScale(1.0 / s, 1.0, 1.0));
  NonUniformStep(std::fabs(1.0 - s) < dEps());
  return *this;
}

Transform3& Transform3::ScaleY(double s) {
  if (!(s > 0.0)) return *this;
  Append(Matrix3::mScale(1.0, s, 1.0), Matrix3::mScale(1.0, 1.0 / s, 1.0));
  NonUniformStep(std::fabs(1.0 - s) < dEps());
  return *this;
}

Transform3& Transform3::ScaleZ(double s) {
  if (!(s > 0.0)) return *this;
  Append(Matrix3::mScale(1.0, 1.0, s), Matrix3::mScale(1.0, 1.0, 1.0 / s));
  NonUniformStep(std::fabs(1.0 - s) < dEps());
  return *this;
}

Transform3& Transform3::MirrorAtOrigin() {
  const Matrix3 s = Matrix3::mScale(-1.0, -1.0, -1.0);
  Append(s, s);
  _ePreservesOrientation = eToggled(_ePreservesOrientation);
  return *this;
}

Transform3& Transform3::MirrorAtXYPlane() {
  const Matrix3 s = Matrix3::mScale(1.0, 1.0, -1.0);
  Append(s, s);
  _ePreservesOrientation = eToggled(_ePreservesOrientation);
  return *this;
}

Transform3& Transform3::MirrorAtXZPlane() {
  const Matrix3 s = Matrix3::mScale(1.0, -1.0, 1.0);
  Append(s, s);
  _ePreservesOrientation = eToggled(_ePreservesOrientation);
  return *this;
}

Transform3& Transform3::MirrorAtYZPlane() {
  const Matrix3 s = Matrix3::mScale(-1.0, 1.0, 1.0);
  Append(s, s);
  _ePreservesOrientation = eToggled(_ePreservesOrientation);
  return *this;
}

Transform3& Transform3::WorldToPlane(const Plane3& p) {
  Append(mFrameInverseOf(p), mFrameOf(p));
  return *this;
}

Transform3& Transform3::PlaneToWorld(const Plane3& p) {
  Append(mFrameOf(p), mFrameInverseOf(p));
  FlagsFromMatrix();
  return *this;
}

Transform3& Transform3::WorldToFrame(const Position3& o, const UnitVec3& x, const UnitVec3& y) {
  const UnitVec3 n(Cross(vOf(x), vOf(y)));
  Append(Matrix3::mFrameInverse(o, n, x, y), Matrix3::mFrame(o, n, x, y));
  return *this;
}

Transform3& Transform3::FrameToWorld(const Position3& o, const UnitVec3& x, const UnitVec3& y) {
  const UnitVec3 n(Cross(vOf(x), vOf(y)));
  Append(Matrix3::mFrame(o, n, x, y), Matrix3::mFrameInverse(o, n, x, y));
  return *this;
}

Transform3& Transform3::TransformInPlane(const Plane3& p, const Transform2& t) {
  AppendInPlane(p, t);
  if (!t._eIsSimilarity) NonUniformStep(false);
  if (!t._ePreservesOrientation) _ePreservesOrientation = eToggled(_ePreservesOrientation);
  return *this;
}

Transform3& Transform3::MapSegment(const Position3& p0, const Position3& p1, const Position3& q0,
                                   const Position3& q1) {
  const double e = dEps();
  if ((p1 - p0).dLength() < e || (q1 - q0).dLength() < e) return *this;
  double l1 = 0.0, l2 = 0.0;
  const UnitVec3 u = (p1 - p0).uGetUnit(l1);
  const UnitVec3 w = (q1 - q0).uGetUnit(l2);
  Append(Matrix3::mTranslation(-p0.vGet()), Matrix3::mTranslation(p0.vGet()));
  Scale(1.0 / l1);
  RotateOnto(u, w);
  Scale(l2);
  Append(Matrix3::mTranslation(q0.vGet()), Matrix3::mTranslation(-q0.vGet()));
  return *this;
}

Transform3& Transform3::MapTetrahedron(const Position3& a0, const Position3& a1, const Position3& a2,
                                       const Position3& a3, const Position3& b0, const Position3& b1,
                                       const Position3& b2, const Position3& b3) {
  const Matrix3 p = mTetrahedron(a0, a1, a2, a3);
  const Matrix3 q = mTetrahedron(b0, b1, b2, b3);
  const double dDetP = p.dDet(), dDetQ = q.dDet();
  const double e = dEps();
  if (!(std::fabs(dDetP) < e) && !(std::fabs(dDetQ) < e)) {
    // P⁻¹ carries a0..a3 to the origin and the unit points, Q carries those
    // to b0..b3: P⁻¹ first, then Q.
    Multiply(Matrix3::mInverse(p, dDetP));
    Multiply(q);
  }
  TestSimilarity();
  return *this;
}

XBOOL Transform3::bIsIsometry() const {
  if (!_eIsSimilarity) return FALSE;
  const auto& m = _pMat3._adCoeff;
  return bOf(std::fabs(1.0 - Vector3(m[0][0], m[0][1], m[0][2]).dLength()) < dEps());
}

XBOOL Transform3::bIsTranslation() const {
  const auto& m = _pMat3._adCoeff;
  const double e = dEps();
  for (int i = 0; i < 3; ++i) {
    Vector3 d(m[i][0], m[i][1], m[i][2]);
    if (i == 0) d.x -= 1.0;
    if (i == 1) d.y -= 1.0;
    if (i == 2) d.z -= 1.0;
    if (!(d * d < e * e)) return FALSE;
  }
  return TRUE;
}

XBOOL Transform3::bIsIdentity() const {
  if (!bIsTranslation()) return FALSE;
  const auto& m = _pMat3._adCoeff;
  const Vector3 t(m[3][0], m[3][1], m[3][2]);
  const double e = dEps();
  return bOf(t * t < e * e);
}

Transform3* Transform3::pGetDefault() { return s_pDefault; }

void Transform3::InitDefaults() {
  if (s_pDefault)
    XERRORFATAL(PC_MODULE, LINE_INIT_DEFAULTS, ErrInternalIllegal,
                "Transform3::InitDefaults: \tFATAL - bad pre-initialization values\n");
  // An instance left from before stays allocated: holders of its address
  // keep a valid object.
  s_pDefault = new (std::nothrow) Transform3();
}

void Transform3::ExitDefaults() {
  if (!s_pDefault) {
    XERRORFATAL(PC_MODULE, LINE_EXIT_DEFAULTS, ErrInternalIllegal,
                "XTransform3::InitDefaults: \tFATAL - bad post-initialization values\n");
    return;
  }
  delete s_pDefault;
  s_pDefault = nullptr;
}

AStream& operator<<(AStream& s, const Transform3& t) {
  s << t._pMat3 << NewLine;
  s << t._pMat3Inverse << NewLine;
  s << t._eIsSimilarity << NewLine;
  s << t._ePreservesOrientation << NewLine;
  return s;
}

AStream& operator>>(AStream& s, Transform3& t) {
  Transform3 r;
  s >> r._pMat3 >> r._pMat3Inverse >> r._eIsSimilarity >> r._ePreservesOrientation;
  r.FlagsFromMatrix();
  t = r;
  return s;
}

BStream& operator<<(BStream& s, const Transform3& t) {
  s << t._pMat3 << t._pMat3Inverse;
  s << static_cast<int32_t>(t._eIsSimilarity) << static_cast<int32_t>(t._ePreservesOrientation);
  return s;
}

BStream& operator>>(BStream& s, Transform3& t) {
  Transform3 r;
  int32_t iSim = 0, iOri = 0;
  s >> r._pMat3 >> r._pMat3Inverse >> iSim >> iOri;
  r.FlagsFromMatrix();
  t = r;
  return s;
}
