#include "kernel/cadkernel/geometry/XTransform2.h"

#include <cmath>

#include "kernel/cadkernel/geometry/GeometryInit.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

XCLASS_DEFINE_STORED(XTransform2, "XTransform2", XTransform, 1);

namespace {

double dEps() { return Resolution::rSystem().dMinDistance(); }

bool bMatricesClose(const Matrix2& a, const Matrix2& b, double dTol) {
  return bTransformCoeffsClose(&a._adCoeff[0][0], &b._adCoeff[0][0], 3, dTol);
}

// True when the matrix is singular by the resolution (the rule of Transform2).
bool bSingular(const Matrix2& m) { return Resolution::rSystem().eParallelAngle(m.dDet()) != 0; }

XTransform2* s_pIdentity = nullptr;

}  // namespace

XTransform2::XTransform2(XClass* pCls, int32_t eLogMode) : Loggable(eLogMode), XTransform(pCls) {}

XTransform2::XTransform2(const XTransform2& r)
    : Loggable(LOG_ON), XTransform(r), _sTransform2(r._sTransform2) {}

XTransform2::XTransform2(const Transform2& t, XClass* pCls)
    : Loggable(LOG_ON), XTransform(pCls), _sTransform2(t) {}

XTransform2::XTransform2(const Matrix2& mForward, const Matrix2& mInverse, XClass* pCls)
    : Loggable(LOG_ON), XTransform(pCls) {
  // The pair is taken through the forward matrix: the flags follow from it
  // and the inverse is recomputed, so an inconsistent pair cannot enter.
  (void)mInverse;
  if (bSingular(mForward)) {
    rGeometryLogger().Warning("XTransform2: singular matrix, identity taken");
    return;
  }
  _sTransform2.Multiply(mForward);
}

XTransform2::XTransform2(const Matrix2& m, XClass* pCls) : Loggable(LOG_ON), XTransform(pCls) {
  if (bSingular(m)) {
    rGeometryLogger().Warning("XTransform2: singular matrix, identity taken");
    return;
  }
  _sTransform2.Multiply(m);
}

XTransform2::XTransform2(const Position2& p0, const Position2& p1, const Position2& p2, const Position2& q0,
                         const Position2& q1, const Position2& q2, XClass* pCls)
    : Loggable(LOG_ON), XTransform(pCls) {
  SetThreePoints(p0, p1, p2, q0, q1, q2);
}

XTransform2::XTransform2(const Position2& sOld1, const Position2& sOld2, const Position2& sNew1,
                         const Position2& sNew2, XClass* pCls)
    : Loggable(LOG_ON), XTransform(pCls) {
  SetTwoPoints(sOld1, sOld2, sNew1, sNew2);
}

XTransform2::XTransform2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XTransform(rStream, w2Version, pCls) {
  rStream >> _sTransform2;
}

XTransform2::XTransform2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XTransform(rStream, w2Version, pCls) {
  rStream >> _sTransform2;
}

XTransform2& XTransform2::operator=(const XTransform2& r) {
  Assign(r);
  return *this;
}

void XTransform2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  const auto& a = rGetMatrix()._adCoeff;
  DebugPrintf("forward=[%g %g; %g %g; %g %g] similarity=%d orientation=%d", a[0][0], a[0][1], a[1][0], a[1][1],
              a[2][0], a[2][1], eIsSimilarity(), ePreservesOrientation());
  PrintTail(pcHeading);
}

int XTransform2::IsEqual(const XObject* pOther) const {
  if (pOther == this) return 1;
  if (!XObject::pIsKindOf(pOther, XTransform2::ClassObj())) return 0;
  return bMatricesClose(rGetMatrix(), static_cast<const XTransform2*>(pOther)->rGetMatrix(), dEps()) ? 1 : 0;
}

XObject* XTransform2::ShallowCopy() const { return new XTransform2(*this); }

void XTransform2::StoreObjData(XBStream& rStream) {
  XTransform::StoreObjData(rStream);
  StoreInline(rStream);
}

void XTransform2::StoreObjData(XAStream& rStream) {
  XTransform::StoreObjData(rStream);
  StoreInline(rStream);
}

void XTransform2::StoreInline(AStream& rStream) const {
  // The Transform2 text form with exact coefficients.
  WriteTransformText(rStream, &_sTransform2.rGetMatrix()._adCoeff[0][0], &_sTransform2.rGetInverse()._adCoeff[0][0], 3,
                     _sTransform2.eIsSimilarity(), _sTransform2.ePreservesOrientation());
}

void XTransform2::StoreInline(BStream& rStream) const { rStream << _sTransform2; }

void XTransform2::ReadInline(AStream& rStream) {
  Transform2 t;
  rStream >> t;
  Assign(t);
}

void XTransform2::ReadInline(BStream& rStream) {
  Transform2 t;
  rStream >> t;
  Assign(t);
}

void XTransform2::Invert() {
  LogChange();
  _sTransform2.Invert();
}

void XTransform2::Reset() {
  LogChange();
  _sTransform2 = Transform2();
}

void XTransform2::Assign(const XTransform2& r) {
  if (&r == this) return;
  Assign(r._sTransform2);
}

void XTransform2::Assign(const Transform2& t) {
  if (&t == &_sTransform2) return;
  LogChange();
  _sTransform2 = t;
}

void XTransform2::Multiply(const XTransform2& r) {
  // A copy first: the other may be this object.
  const Transform2 t = r._sTransform2;
  Multiply(t);
}

void XTransform2::Multiply(const Transform2& t) {
  LogChange();
  _sTransform2.Multiply(t);
}

void XTransform2::Multiply(const Matrix2& m) {
  if (bSingular(m)) return;
  LogChange();
  _sTransform2.Multiply(m);
}

int XTransform2::SetThreePoints(const Position2& p0, const Position2& p1, const Position2& p2, const Position2& q0,
                                const Position2& q1, const Position2& q2) {
  const Resolution& rRes = Resolution::rSystem();
  const Vector2 a1 = p1 - p0, a2 = p2 - p0, b1 = q1 - q0, b2 = q2 - q0;
  const double e = rRes.dMinDistance();
  if (a1.dLength() < e || a2.dLength() < e || b1.dLength() < e || b2.dLength() < e || rRes.eParallel(a1, a2) != 0 ||
      rRes.eParallel(b1, b2) != 0) {
    rGeometryLogger().Warning("XTransform2: three points on one line, transformation unchanged");
    return 1;
  }
  Transform2 t;
  t.MapFrame(p0, p1, p2, q0, q1, q2);
  Assign(t);
  return 0;
}

int XTransform2::SetTwoPoints(const Position2& sOld1, const Position2& sOld2, const Position2& sNew1,
                              const Position2& sNew2) {
  const double e = dEps();
  Transform2 t;
  int iResult = 0;
  if ((sOld2 - sOld1).dLength() < e || (sNew2 - sNew1).dLength() < e) {
    t.TranslateFromTo(sOld1, sNew1);
    iResult = 1;
  } else {
    t.MapSegment(sOld1, sOld2, sNew1, sNew2);
  }
  Assign(t);
  return iResult;
}

void XTransform2::Translate(const Vector2& v) {
  LogChange();
  _sTransform2.Translate(v);
}

void XTransform2::TranslateFromTo(const Position2& sFrom, const Position2& sTo) {
  LogChange();
  _sTransform2.TranslateFromTo(sFrom, sTo);
}

void XTransform2::Rotate(double dDegrees) {
  LogChange();
  _sTransform2.Rotate(dDegrees);
}

void XTransform2::Rotate(const Angle& a) {
  LogChange();
  _sTransform2.Rotate(a);
}

void XTransform2::RotateRel(const AngleRel& a) {
  LogChange();
  _sTransform2.Rotate(a);
}

void XTransform2::RotateDir(const Vector2& vDir) {
  if (vDir.x == 0.0 && vDir.y == 0.0) return;
  Rotate(Angle(vDir));
}

void XTransform2::Scale(double dFactor) {
  if (!(dFactor > 0.0)) return;
  LogChange();
  _sTransform2.Scale(dFactor);
}

void XTransform2::ScaleX(double dFactor) {
  if (!(dFactor > 0.0)) return;
  LogChange();
  _sTransform2.ScaleX(dFactor);
}

void XTransform2::ScaleY(double dFactor) {
  if (!(dFactor > 0.0)) return;
  LogChange();
  _sTransform2.ScaleY(dFactor);
}

void XTransform2::MirrorAtXAxis() {
  LogChange();
  _sTransform2.MirrorAtXAxis();
}

void XTransform2::MirrorAtYAxis() {
  LogChange();
  _sTransform2.MirrorAtYAxis();
}

void XTransform2::SimilarityFromTo(const Position2& sCentre, const Position2& sFrom, const Position2& sTo) {
  const Vector2 vFrom = sFrom - sCentre, vTo = sTo - sCentre;
  const double dFrom = vFrom.dLength(), dTo = vTo.dLength();
  const double e = dEps();
  // No direction to turn from or to: nothing to do.
  if (dFrom < e || dTo < e) return;
  LogChange();
  _sTransform2.Translate(Vector2(-sCentre.x, -sCentre.y));
  _sTransform2.Rotate(AngleRel(vFrom, vTo));
  const double dRatio = dTo / dFrom;
  if (dRatio > 0.0 && std::fabs(dRatio - 1.0) > 0.0) _sTransform2.Scale(dRatio);
  _sTransform2.Translate(sCentre.vGet());
}

bool XTransform2::bIsTranslation() const {
  if (!_sTransform2.eIsSimilarity() || !_sTransform2.ePreservesOrientation()) return false;
  const Vector2 v = Vector2(0.0, 1.0) * rGetMatrix();
  return (v - Vector2(0.0, 1.0)).dLength() < dEps();
}

bool XTransform2::bIsIdentity() const { return bMatricesClose(rGetMatrix(), Matrix2(), dEps()); }

Position2 XTransform2::sTranslationPoint() const { return Position2(0.0, 0.0) * rGetMatrix(); }

Position2 XTransform2::sMap(const Position2& p) const { return p * rGetMatrix(); }
Vector2 XTransform2::vMap(const Vector2& v) const { return v * rGetMatrix(); }
Position2 XTransform2::sMapInverse(const Position2& p) const { return p * rGetInverse(); }
Vector2 XTransform2::vMapInverse(const Vector2& v) const { return v * rGetInverse(); }

void XTransform2::InitDefaults() {
  if (s_pIdentity) return;
  // A process-wide object outside the undo history.
  s_pIdentity = new XTransform2(ClassObj(), LOG_OFF);
}

void XTransform2::ExitDefaults() {
  XTransform2* p = s_pIdentity;
  s_pIdentity = nullptr;
  if (p) DeleteIfAllowed(p);
}

XTransform2* XTransform2::pIdentity() { return s_pIdentity; }
