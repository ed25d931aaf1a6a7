#include "kernel/syskernel/arithmetic/Transform2.h"

#include <cmath>
#include <new>
#include <utility>

#include "kernel/syskernel/arithmetic/MathFunc.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"

namespace {

const char* const PC_MODULE = "Transform2";
enum { LINE_INIT_DEFAULTS = 117, LINE_EXIT_DEFAULTS = 127 };

Transform2* s_pDefault = nullptr;

double dEps() { return Resolution::rSystem()._dMinDistance; }

XBOOL bOf(bool b) { return b ? TRUE : FALSE; }

XBOOL eToggled(XBOOL e) { return e ? FALSE : TRUE; }

double dSinDeg(double dDegrees) { return XSin(dDegrees / 180.0 * dPI); }
double dCosDeg(double dDegrees) { return XCos(dDegrees / 180.0 * dPI); }

}  // namespace

Transform2::Transform2()
    : _pMat2(1), _pMat2Inverse(1), _eIsSimilarity(TRUE), _ePreservesOrientation(TRUE) {}

Transform2::Transform2(const Transform2& t)
    : _pMat2(t._pMat2),
      _pMat2Inverse(t._pMat2Inverse),
      _eIsSimilarity(t._eIsSimilarity),
      _ePreservesOrientation(t._ePreservesOrientation) {}

Transform2& Transform2::operator=(const Transform2& t) {
  _eIsSimilarity = t._eIsSimilarity;
  _ePreservesOrientation = t._ePreservesOrientation;
  if (&_pMat2 != &t._pMat2) _pMat2 = t._pMat2;
  if (&_pMat2Inverse != &t._pMat2Inverse) _pMat2Inverse = t._pMat2Inverse;
  return *this;
}

Transform2::~Transform2() = default;

Transform2& Transform2::Invert() {
  std::swap(_pMat2, _pMat2Inverse);
  return *this;
}

void Transform2::Append(const Matrix2& s, const Matrix2& sInverse) {
  _pMat2 = _pMat2 * s;
  _pMat2Inverse = sInverse * _pMat2Inverse;
}

void Transform2::TestSimilarity() {
  const auto& m = _pMat2._adCoeff;
  const Vector2 r0(m[0][0], m[0][1]);
  const Vector2 r1(m[1][0], m[1][1]);
  const double a = r0.dLength(), b = r1.dLength();
  const double e = dEps();
  if (a == 0.0 || b == 0.0 || !(std::fabs(b - a) < e)) {
    _eIsSimilarity = FALSE;
    return;
  }
  const double d = (r0 / a) * (r1 / b);
  _eIsSimilarity = bOf(std::fabs(d) < e);
}

void Transform2::NonUniformStep(bool bNeutral) {
  if (bNeutral) return;
  if (_eIsSimilarity)
    _eIsSimilarity = FALSE;
  else
    TestSimilarity();
}

void Transform2::FlagsFromMatrix() {
  TestSimilarity();
  _ePreservesOrientation = bOf(_pMat2.dDet() >= 0.0);
}

Transform2& Transform2::Multiply(const Transform2& t) {
  const Matrix2 mForward = t._pMat2, mInverse = t._pMat2Inverse;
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

Transform2& Transform2::Multiply(const Matrix2& a) {
  const double d = a.dDet();
  // A determinant below the minimum angle counts as zero: the matrix has no
  // inverse and nothing is appended.
  if (!(std::fabs(d) >= Resolution::rSystem()._dMinAngle)) return *this;
  Append(a, Matrix2::mInverse(a, d));
  TestSimilarity();
  if (d < 0.0) _ePreservesOrientation = eToggled(_ePreservesOrientation);
  return *this;
}

Transform2& Transform2::Translate(const Vector2& v) {
  Append(Matrix2::mTranslation(v), Matrix2::mTranslation(-v));
  return *this;
}

Transform2& Transform2::TranslateFromTo(const Position2& p, const Position2& q) {
  Append(Matrix2::mTranslation(q - p), Matrix2::mTranslation(p - q));
  return *this;
}

Transform2& Transform2::Rotate(const Angle& a) {
  Append(Matrix2::mRotation(a), Matrix2::mRotation(-a));
  return *this;
}

Transform2& Transform2::Rotate(const AngleRel& a) {
  Append(Matrix2::mRotation(Angle(a.dGet())), Matrix2::mRotation(Angle(-a.dGet())));
  return *this;
}

Transform2& Transform2::Rotate(double dDegrees) {
  Append(Matrix2::mRotation(Angle(dDegrees)), Matrix2::mRotation(Angle(-dDegrees)));
  return *this;
}

Transform2& Transform2::Scale(double s) {
  if (!(s > 0.0)) return *this;
  Append(Matrix2::mScale(s, s), Matrix2::mScale(1.0 / s, 1.0 / s));
  return *this;
}

Transform2& Transform2::ScaleX(double s) {
  if (!(s > 0.0)) return *this;
  Append(Matrix2::mScale(s, 1.0), Matrix2::mScale(1.0 / s, 1.0));
  NonUniformStep(std::fabs(1.0 - s) < dEps());
  return *this;
}

Transform2& Transform2::ScaleY(double s) {
  if (!(s > 0.0)) return *this;
  Append(Matrix2::mScale(1.0, s), Matrix2::mScale(1.0, 1.0 / s));
  NonUniformStep(std::fabs(1.0 - s) < dEps());
  return *this;
}

Transform2& Transform2::Shear(double k) {
  Append(Matrix2::mShear(k), Matrix2::mShear(-k));
  NonUniformStep(std::fabs(k) < dEps());
  return *this;
}

Transform2& Transform2::MirrorAtXAxis() {
  const Matrix2 s = Matrix2::mScale(1.0, -1.0);
  Append(s, s);
  _ePreservesOrientation = eToggled(_ePreservesOrientation);
  return *this;
}

Transform2& Transform2::MirrorAtYAxis() {
  const Matrix2 s = Matrix2::mScale(-1.0, 1.0);
  Append(s, s);
  _ePreservesOrientation = eToggled(_ePreservesOrientation);
  return *this;
}

Transform2& Transform2::MirrorPoint(const Position2& m) {
  const Vector2 v = m.vGet();
  Append(Matrix2::mTranslation(-v), Matrix2::mTranslation(v));
  const Matrix2 s = Matrix2::mScale(-1.0, -1.0);
  Append(s, s);
  Append(Matrix2::mTranslation(v), Matrix2::mTranslation(-v));
  return *this;
}

Transform2& Transform2::MapSegment(const Position2& p0, const Position2& p1, const Position2& q0,
                                   const Position2& q1) {
  const double dLenP = (p1 - p0).dLength(), dLenQ = (q1 - q0).dLength();
  // A segment without length has no direction: nothing is appended.
  if (dLenP < dEps() || dLenQ < dEps()) return *this;
  Append(Matrix2::mTranslation(-p0.vGet()), Matrix2::mTranslation(p0.vGet()));
  const AngleRel e(Angle(q1 - q0).dGet() - Angle(p1 - p0).dGet());
  Append(Matrix2::mRotation(Angle(e.dGet())), Matrix2::mRotation(Angle(-e.dGet())));
  const double l = dLenQ / dLenP;
  if (l > 0.0) Append(Matrix2::mScale(l, l), Matrix2::mScale(1.0 / l, 1.0 / l));
  Append(Matrix2::mTranslation(q0.vGet()), Matrix2::mTranslation(-q0.vGet()));
  return *this;
}

Transform2& Transform2::RotateScale(const Position2& m, const Position2& p, const Position2& q) {
  return MapSegment(m, p, m, q);
}

Transform2& Transform2::MapTriangle(const Position2& p0, const Position2& p1, const Position2& p2,
                                    const Position2& q0, const Position2& q1, const Position2& q2) {
  const double h = Cross(p1 - p0, p2 - p0);
  const double g = Cross(q1 - q0, q2 - q0);
  if (h * g > 0.0) return MapSegment(p0, p1, q0, q1);
  if ((p1 - p0).dLength() < dEps() || (q1 - q0).dLength() < dEps()) return *this;
  // Opposite senses (or a flat triangle): mirror at the line through p0 and
  // p1 so that p0 lies at the origin, then map that segment onto q0 q1.
  const Angle a(p1 - p0);
  Transform2 tMirror;
  tMirror.Append(Matrix2::mTranslation(-p0.vGet()), Matrix2::mTranslation(p0.vGet()));
  tMirror.Append(Matrix2::mRotation(-a), Matrix2::mRotation(a));
  const Matrix2 s = Matrix2::mScale(1.0, -1.0);
  tMirror.Append(s, s);
  tMirror.Append(Matrix2::mRotation(a), Matrix2::mRotation(-a));
  Append(tMirror._pMat2, tMirror._pMat2Inverse);
  _ePreservesOrientation = eToggled(_ePreservesOrientation);
  // The image of p1 under the mirror steps alone: the steps act on the
  // points as the transformation has left them, as every appended step does.
  const Position2 p1Image = p1 * tMirror._pMat2;
  return MapSegment(Position2(0.0, 0.0), p1Image, q0, q1);
}

Transform2& Transform2::MapFrame(const Position2& p0, const Position2& p1, const Position2& p2,
                                 const Position2& q0, const Position2& q1, const Position2& q2) {
  const Vector2 u1 = p1 - p0, u2 = p2 - p0, w1 = q1 - q0, w2 = q2 - q0;
  const double e = dEps();
  for (const Vector2* pv : {&u1, &u2, &w1, &w2})
    if (*pv * *pv < e * e) return *this;
  const Resolution& r = Resolution::rSystem();
  if (r.eParallel(u1, u2) != 0 || r.eParallel(w1, w2) != 0) return *this;

  const AngleRel alpha(u1, u2), beta(w1, w2);
  const Angle a(u1), b(w1);
  const double sAlpha = dSinDeg(alpha.dGet()), sBeta = dSinDeg(beta.dGet());
  const double cotAlpha = dCosDeg(alpha.dGet()) / sAlpha;
  const double cotBeta = dCosDeg(beta.dGet()) / sBeta;

  Translate(-p0.vGet());
  Rotate(-a);
  Shear(-cotAlpha);
  if (sAlpha < 0.0) {
    ScaleY(1.0 / (u2.dLength() * -sAlpha));
    MirrorAtXAxis();
  } else {
    ScaleY(1.0 / (u2.dLength() * sAlpha));
  }
  ScaleX(1.0 / u1.dLength());
  ScaleX(w1.dLength());
  if (sBeta < 0.0) {
    ScaleY(w2.dLength() * -sBeta);
    MirrorAtXAxis();
  } else {
    ScaleY(w2.dLength() * sBeta);
  }
  Shear(cotBeta);
  Rotate(b);
  Translate(q0.vGet());
  return *this;
}

AngleRel Transform2::RotationAngle() const {
  if (!_eIsSimilarity || !_ePreservesOrientation) return AngleRel(0.0);
  const Position2 o = Position2(0.0, 0.0) * _pMat2;
  const Position2 e = Position2(0.0, 1.0) * _pMat2;
  const Angle aNow(o - e);
  const Angle aBefore(Position2(0.0, 0.0) - Position2(0.0, 1.0));
  return AngleRel((aNow - aBefore).dGet());
}

XBOOL Transform2::bIsIsometry() const {
  if (!_eIsSimilarity) return FALSE;
  const auto& m = _pMat2._adCoeff;
  return bOf(std::fabs(1.0 - Vector2(m[0][0], m[0][1]).dLength()) < dEps());
}

XBOOL Transform2::bIsTranslation() const {
  if (!_eIsSimilarity || !_ePreservesOrientation) return FALSE;
  const auto& m = _pMat2._adCoeff;
  const Vector2 d = Vector2(m[1][0], m[1][1]) - Vector2(0.0, 1.0);
  const double e = dEps();
  return bOf(d * d < e * e);
}

XBOOL Transform2::bIsIdentity() const {
  if (!bIsTranslation()) return FALSE;
  const auto& m = _pMat2._adCoeff;
  const Vector2 t(m[2][0], m[2][1]);
  const double e = dEps();
  return bOf(t * t < e * e);
}

Transform2* Transform2::pGetDefault() { return s_pDefault; }

void Transform2::InitDefaults() {
  if (s_pDefault)
    XERRORFATAL(PC_MODULE, LINE_INIT_DEFAULTS, ErrInternalIllegal,
                "Transform2::InitDefaults: \tFATAL - bad pre-initialization values\n");
  // An instance left from before stays allocated: holders of its address
  // keep a valid object.
  s_pDefault = new (std::nothrow) Transform2();
}

void Transform2::ExitDefaults() {
  if (!s_pDefault) {
    XERRORFATAL(PC_MODULE, LINE_EXIT_DEFAULTS, ErrInternalIllegal,
                "Transform2::InitDefaults: \tFATAL - bad post-initialization values\n");
    return;
  }
  delete s_pDefault;
  s_pDefault = nullptr;
}

AStream& operator<<(AStream& s, const Transform2& t) {
  s << t._pMat2 << NewLine;
  s << t._pMat2Inverse << NewLine;
  s << t._eIsSimilarity << NewLine;
  s << t._ePreservesOrientation << NewLine;
  return s;
}

AStream& operator>>(AStream& s, Transform2& t) {
  Transform2 r;
  s >> r._pMat2 >> r._pMat2Inverse >> r._eIsSimilarity >> r._ePreservesOrientation;
  r.FlagsFromMatrix();
  t = r;
  return s;
}

BStream& operator<<(BStream& s, const Transform2& t) {
  s << t._pMat2 << t._pMat2Inverse;
  s << static_cast<int32_t>(t._eIsSimilarity) << static_cast<int32_t>(t._ePreservesOrientation);
  return s;
}

BStream& operator>>(BStream& s, Transform2& t) {
  Transform2 r;
  int32_t iSim = 0, iOri = 0;
  s >> r._pMat2 >> r._pMat2Inverse >> iSim >> iOri;
  r.FlagsFromMatrix();
  t = r;
  return s;
}
