#include "kernel/cadkernel/geometry/CvPt2.h"

#include "kernel/cadkernel/geometry/XLCurve2.h"
#include "kernel/syskernel/system/DebugPrint.h"

XCLASS_DEFINE(CvPt2, "CvPt2", XObject, 1);

CvPt2::CvPt2(const XLCurve2* pCurve, double dPar, XClass* pCls)
    : XObject(pCls), _pCurve(pCurve), _dPar(dPar), _sPos2(pCurve ? pCurve->sPos2At(dPar) : Position2()) {}

CvPt2::CvPt2(const XLCurve2* pCurve, double dPar, const Position2& sPos2, XClass* pCls)
    : XObject(pCls), _pCurve(pCurve), _dPar(dPar), _sPos2(sPos2) {}

CvPt2::CvPt2(const CvPt2& r) : Loggable(r), XObject(r), _pCurve(r._pCurve), _dPar(r._dPar), _sPos2(r._sPos2) {}

CvPt2& CvPt2::operator=(const CvPt2& r) {
  _pCurve = r._pCurve;
  _dPar = r._dPar;
  _sPos2 = r._sPos2;
  return *this;
}

void CvPt2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_dPar = %.17g", _dPar);
  DebugPrintf("_sPos2 = (%.17g, %.17g)", _sPos2.x, _sPos2.y);
  PrintTail(pcHeading);
}

int CvPt2::IsEqual(const XObject* pOther) const {
  if (pOther == this) return 1;
  if (!pOther || !pOther->bIsKindOf(ClassObj())) return 0;
  const CvPt2* p = static_cast<const CvPt2*>(pOther);
  return p->_pCurve == _pCurve && p->_dPar == _dPar;
}

int CvPt2::Compare(const XObject* pOther) const {
  if (!pOther || !pOther->bIsKindOf(ClassObj())) return 0;
  const double d = static_cast<const CvPt2*>(pOther)->_dPar;
  return _dPar < d ? -1 : (_dPar > d ? 1 : 0);
}

Position3 CvPt2::sPos3() const {
  return _pCurve ? _pCurve->sPos3Of(_sPos2) : Position3(_sPos2.x, _sPos2.y, 0.0);
}

void CvPt2::sVec2Tan(UnitVec2& ruTangent, double& rdScale) const {
  if (!_pCurve) {
    ruTangent = UnitVec2();
    rdScale = 0.0;
    return;
  }
  _pCurve->TangentAt(_dPar, ruTangent, rdScale);
}

UnitVec2 CvPt2::sVec2Tan() const {
  UnitVec2 u;
  double d = 0.0;
  sVec2Tan(u, d);
  return u;
}

void CvPt2::sVec2Normal(UnitVec2& ruNormal, double& rdCurvature) const {
  if (!_pCurve) {
    ruNormal = UnitVec2(0.0, 1.0);
    rdCurvature = 0.0;
    return;
  }
  _pCurve->NormalAt(_dPar, ruNormal, rdCurvature);
}

UnitVec2 CvPt2::sVec2Normal() const {
  UnitVec2 u;
  double d = 0.0;
  sVec2Normal(u, d);
  return u;
}

void CvPt2::ParSet(double dPar) {
  _dPar = dPar;
  if (_pCurve) _sPos2 = _pCurve->sPos2At(dPar);
}
