#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"

#include <cmath>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/GeoStreamGuard.h"
#include "kernel/cadkernel/geometry/ReleaseOnDestroy.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"

XCLASS_DEFINE(XEdge, "XEdge", XObject, 1);
XCLASS_DEFINE(XGeoCurveSeg, "XGeoCurveSeg", XEdge, 1);
XCLASS_DEFINE(XGeoCurveSeg2, "XGeoCurveSeg2", XGeoCurveSeg, 1);

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\geometry\\src\\XGeoCurveSeg2";
constexpr int I_LINE_BAD_TYPE = 212;
constexpr int I_LINE_CONTMNT = 274;
constexpr int I_LINE_CLAMP = 318;

double dTol() { return Resolution::rSystem()._dMinDistance; }

double dDist(const Position2& a, const Position2& b) { return (a - b).dLength(); }

// The stored arc type and range (text and binary alike), checked.
template <class S>
void ReadRange(S& rStream, int32_t& reType, double& rdStart, double& rdEnd) {
  int32_t eType = 0;
  double d0 = 0.0, d1 = 0.0;
  rStream >> eType >> d0 >> d1;
  if (eType < unknown_Arc || eType > periodic_Arc) XStream::FatalError("XGeoCurveSeg: bad arc type");
  reType = eType;
  rdStart = dFormCheckFinite(d0, "XGeoCurveSeg");
  rdEnd = dFormCheckFinite(d1, "XGeoCurveSeg");
}

}  // namespace

const char* ArcTypeName(int32_t eType) {
  static const char* const s_apcNames[] = {"unknown_Arc",  "null_Arc",   "limited_Arc", "full_Arc",
                                           "infinite_Arc", "closed_Arc", "periodic_Arc"};
  if (eType < 0 || eType > periodic_Arc) return "ERROR";
  return s_apcNames[eType];
}

// ---------------------------------------------------------------- XEdge

XEdge::XEdge(XClass* pCls) : Loggable(LOG_ON), XObject(pCls) {}
XEdge::XEdge(const XEdge& r) : Loggable(r), XObject(r) {}
XEdge::XEdge(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {}
XEdge::XEdge(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {}

void XEdge::StoreObjData(XBStream& rStream) { XObject::StoreObjData(rStream); }
void XEdge::StoreObjData(XAStream& rStream) { XObject::StoreObjData(rStream); }

// ---------------------------------------------------------------- XGeoCurveSeg

XGeoCurveSeg::XGeoCurveSeg(XClass* pCls) : Loggable(LOG_ON), XEdge(pCls) {}

XGeoCurveSeg::XGeoCurveSeg(XLCurve* pCurve, int32_t eType, double dParStart, double dParEnd, XClass* pCls)
    : Loggable(LOG_ON), XEdge(pCls), _pCurve(pCurve), _eType(eType), _dParStart(dParStart), _dParEnd(dParEnd) {
  if (_pCurve) _pCurve->AddRef();
}

XGeoCurveSeg::XGeoCurveSeg(const XGeoCurveSeg& r)
    : Loggable(r), XEdge(r), _pCurve(r._pCurve), _eType(r._eType), _dParStart(r._dParStart), _dParEnd(r._dParEnd) {
  if (_pCurve) _pCurve->AddRef();
}

XGeoCurveSeg::XGeoCurveSeg(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XEdge(rStream, w2Version, pCls) {
  GeoStreamRead(
      "XGeoCurveSeg",
      [&] {
        ReadRange(rStream, _eType, _dParStart, _dParEnd);
        CurveRead(rStream.ReadObj(XLCurve::ClassObj()));
      },
      [] {});
}

XGeoCurveSeg::XGeoCurveSeg(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XEdge(rStream, w2Version, pCls) {
  GeoStreamRead(
      "XGeoCurveSeg",
      [&] {
        ReadRange(rStream, _eType, _dParStart, _dParEnd);
        CurveRead(rStream.ReadObj(XLCurve::ClassObj()));
      },
      [] {});
}

void XGeoCurveSeg::CurveRead(XObject* pRead) {
  if (!pRead || pRead->bIsNil()) return;
  if (!pRead->bIsKindOf(XLCurve::ClassObj())) XStream::FatalError("XGeoCurveSeg: carrier of a wrong class");
  _pCurve = static_cast<XLCurve*>(pRead);
  _pCurve->AddRef();
}

XGeoCurveSeg::~XGeoCurveSeg() {
  // Outside the undo system's control the segment lets go of its carrier
  // here; under it, Erase let go of it already, and a segment the history
  // frees leaves the carrier and its count to the history.
  if (!bReleaseOnDestroy(*this)) return;
  XLCurve* pCurve = _pCurve;
  _pCurve = nullptr;
  if (pCurve) pCurve->Release();
}

XGeoCurveSeg& XGeoCurveSeg::operator=(const XGeoCurveSeg& r) {
  if (this == &r) return *this;
  CurveTake(r._pCurve);
  RangeSet(r._eType, r._dParStart, r._dParEnd);
  return *this;
}

void XGeoCurveSeg::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_eType = %d (%s)", _eType, ArcTypeName(_eType));
  DebugPrintf("_dParStart = %.17g", _dParStart);
  DebugPrintf("_dParEnd = %.17g", _dParEnd);
  if (_pCurve) {
    _pCurve->Print("_pCurve");
  } else {
    DebugPrintf("_pCurve = NULL");
  }
  PrintTail(pcHeading);
}

void XGeoCurveSeg::StoreObjData(XBStream& rStream) {
  XEdge::StoreObjData(rStream);
  rStream << _eType << _dParStart << _dParEnd;
  rStream.StoreObject(_pCurve ? static_cast<XObject*>(_pCurve) : pXNil());
}

void XGeoCurveSeg::StoreObjData(XAStream& rStream) {
  XEdge::StoreObjData(rStream);
  rStream << _eType << NewLine;
  {
    ExactDoubleFormat format(rStream);
    rStream << _dParStart << NewLine;
    rStream << _dParEnd << NewLine;
  }
  rStream.StoreObject(_pCurve ? static_cast<XObject*>(_pCurve) : pXNil());
}

int XGeoCurveSeg::Erase() {
  if (_pCurve) {
    LogChange();
    XLCurve* pCurve = _pCurve;
    _pCurve = nullptr;
    pCurve->Release();
  }
  return XEdge::Erase();
}

void XGeoCurveSeg::DeepenShallowCopy() {
  XEdge::DeepenShallowCopy();
  if (!_pCurve) return;
  XObject* pCopy = XObject::pDeepCopyOf(_pCurve);
  if (pCopy && pCopy != _pCurve && pCopy->bIsKindOf(XLCurve::ClassObj())) CurveTake(static_cast<XLCurve*>(pCopy));
}

double XGeoCurveSeg::dRelPar(const CvPt2& rPt) const { return dRelParOf(rPt.dPar()); }

double XGeoCurveSeg::dRelParOf(double dPar) const {
  const double dPeriod = _pCurve ? _pCurve->dPeriod() : 0.0;
  switch (_eType) {
    case null_Arc:
      return 0.0;
    case limited_Arc:
    case infinite_Arc: {
      const double dRange = _dParEnd - _dParStart;
      if (dRange == 0.0) return 0.0;
      if (dPeriod > 0.0 && _eType == limited_Arc) {
        // Into the period that has the range in it and the gap split between
        // before the start and after the end.
        const double dGap = dPeriod - dRange;
        const double dIn = _pCurve->dParInPeriod(dPar, _dParStart - 0.5 * (dGap > 0.0 ? dGap : 0.0));
        return (dIn - _dParStart) / dRange;
      }
      return (dPar - _dParStart) / dRange;
    }
    case full_Arc:
    case closed_Arc:
    case periodic_Arc: {
      const double dP = dPeriod > 0.0 ? dPeriod : _dParEnd - _dParStart;
      if (!(dP > 0.0)) return 0.0;
      const double dIn = _pCurve ? _pCurve->dParInPeriod(dPar, _dParStart) : dPar;
      return (dIn - _dParStart) / dP;
    }
    default:
      XERROR(PC_MODULE, I_LINE_BAD_TYPE, ErrInternalIllegal, "XGeoCurveSeg::dRelPar:\tbad segment type");
      return 0.0;
  }
}

double XGeoCurveSeg::dParAt(double dRel) const {
  if (_eType == null_Arc) return _dParStart;
  return _dParStart + dRel * (_dParEnd - _dParStart);
}

bool XGeoCurveSeg::bCarrierShared() const { return _pCurve && _pCurve->w4RefCount() > 1; }

void XGeoCurveSeg::UnshareCarrier() {
  if (!bCarrierShared()) return;
  XLCurve* pCopy = _pCurve->pCloneCurve();
  if (pCopy) CurveTake(pCopy);
}

void XGeoCurveSeg::CurveTake(XLCurve* pCurve) {
  if (pCurve == _pCurve) return;
  LogChange();
  if (pCurve) pCurve->AddRef();
  XLCurve* pOld = _pCurve;
  _pCurve = pCurve;
  if (pOld) pOld->Release();
  RangeChanged();
}

void XGeoCurveSeg::RangeSet(int32_t eType, double dParStart, double dParEnd) {
  LogChange();
  _eType = eType;
  _dParStart = dParStart;
  _dParEnd = dParEnd;
  RangeChanged();
}

// ---------------------------------------------------------------- XGeoCurveSeg2

XGeoCurveSeg2::XGeoCurveSeg2(XClass* pCls) : Loggable(LOG_ON), XGeoCurveSeg(pCls) {}

XGeoCurveSeg2::XGeoCurveSeg2(XLCurve2* pCurve, int32_t eType, double dParStart, double dParEnd, XClass* pCls)
    : Loggable(LOG_ON), XGeoCurveSeg(pCurve, eType, dParStart, dParEnd, pCls) {
  RangeChanged();
}

XGeoCurveSeg2::XGeoCurveSeg2(const XGeoCurveSeg2& r)
    : Loggable(r), XGeoCurveSeg(r), _sBox(r._sBox), _w8BoxStamp(r._w8BoxStamp) {}

XGeoCurveSeg2::XGeoCurveSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XGeoCurveSeg(rStream, w2Version, pCls) {
  if (_pCurve && !_pCurve->bIsKindOf(XLCurve2::ClassObj())) XStream::FatalError("XGeoCurveSeg2: carrier not 2D");
  RangeChanged();
}

XGeoCurveSeg2::XGeoCurveSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XGeoCurveSeg(rStream, w2Version, pCls) {
  if (_pCurve && !_pCurve->bIsKindOf(XLCurve2::ClassObj())) XStream::FatalError("XGeoCurveSeg2: carrier not 2D");
  RangeChanged();
}

XGeoCurveSeg2& XGeoCurveSeg2::operator=(const XGeoCurveSeg2& r) {
  XGeoCurveSeg::operator=(r);
  return *this;
}

void XGeoCurveSeg2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  const Box2& box = sBox2();
  if (box.bIsEmpty()) {
    DebugPrintf("_sBox = empty");
  } else {
    DebugPrintf("_sBox = (%.6f, %.6f) - (%.6f, %.6f)", box.rInterval(0).dMin(), box.rInterval(1).dMin(),
                box.rInterval(0).dMax(), box.rInterval(1).dMax());
  }
  PrintTail(pcHeading);
}

void XGeoCurveSeg2::StoreObjData(XBStream& rStream) { XGeoCurveSeg::StoreObjData(rStream); }
void XGeoCurveSeg2::StoreObjData(XAStream& rStream) { XGeoCurveSeg::StoreObjData(rStream); }

int XGeoCurveSeg2::IsEqual(const XObject* pOther) const {
  if (pOther == this) return 1;
  if (!pOther || pOther->pClassOf() != pClassOf()) return 0;
  const XGeoCurveSeg2* p = static_cast<const XGeoCurveSeg2*>(pOther);
  if (p->_eType != _eType || p->_dParStart != _dParStart || p->_dParEnd != _dParEnd) return 0;
  if (p->_pCurve == _pCurve) return 1;
  if (!p->_pCurve || !_pCurve) return 0;
  return _pCurve->IsEqual(p->_pCurve);
}

XObject* XGeoCurveSeg2::ShallowCopy() const { return pClone(); }

XPlane* XGeoCurveSeg2::pPlaneGet() const { return pCurve() ? pCurve()->pPlaneGet() : nullptr; }

void XGeoCurveSeg2::CarrierSet(XLCurve2* pNew) { CurveTake(pNew); }

void XGeoCurveSeg2::PlaneSet(const XPlane& rPlane) {
  if (pCurve()) pCurve()->PlaneSet(rPlane);
}

// The box is computed when it is first asked for after a change: reading a
// file or building many segments computes no box that nobody asks for (a
// spline's box costs far more than its stored form takes to read).
void XGeoCurveSeg2::RangeChanged() {
  _sBox = Box2();
  _w8BoxStamp = W8_BOX_STALE;
}

const Box2& XGeoCurveSeg2::sBox2() const {
  if (_pCurve && _pCurve->w8Stamp() != _w8BoxStamp) {
    // Changed since the box was computed, or the shared carrier changed
    // under the segment: the box follows it.
    _sBox = sBox2Get();
    _w8BoxStamp = _pCurve->w8Stamp();
  }
  return _sBox;
}

Box2 XGeoCurveSeg2::sBox2Get() const {
  const XLCurve2* p = pCurve();
  if (!p) return Box2();
  switch (_eType) {
    case infinite_Arc:
      return Box2::Unbounded();
    case null_Arc: {
      const Position2 s = p->sPos2At(_dParStart);
      return Box2(s, s);
    }
    case full_Arc:
    case closed_Arc:
    case periodic_Arc: {
      const double dP = p->dPeriod() > 0.0 ? p->dPeriod() : _dParEnd - _dParStart;
      return p->sBox2(_dParStart, _dParStart + dP);
    }
    case limited_Arc:
      return p->sBox2(_dParStart, _dParEnd);
    default:
      return Box2();
  }
}

Position2 XGeoCurveSeg2::sPos2Start() const { return pCurve() ? pCurve()->sPos2At(_dParStart) : Position2(); }

Position2 XGeoCurveSeg2::sPos2End() const {
  if (!pCurve()) return Position2();
  // The end of a whole closed curve is its start, to the bit.
  if (bClosed() || _eType == null_Arc) return pCurve()->sPos2At(_dParStart);
  return pCurve()->sPos2At(_dParEnd);
}

Position2 XGeoCurveSeg2::sPos2Mid() const { return sPos2At(0.5); }

Position2 XGeoCurveSeg2::sPos2At(double dRel) const {
  if (!pCurve()) return Position2();
  if (dRel == 0.0) return sPos2Start();
  if (dRel == 1.0) return sPos2End();
  return pCurve()->sPos2At(dParAt(dRel));
}

Position3 XGeoCurveSeg2::sPos3Start() const {
  return pCurve() ? pCurve()->sPos3Of(sPos2Start()) : Position3();
}

Position3 XGeoCurveSeg2::sPos3End() const { return pCurve() ? pCurve()->sPos3Of(sPos2End()) : Position3(); }

UnitVec3 XGeoCurveSeg2::uTangent3At(const CvPt2& rPt) const {
  const XLCurve2* p = pCurve();
  if (!p || !p->pPlaneGet()) return UnitVec3();
  UnitVec2 uTan;
  double dScale = 0.0;
  p->TangentAt(rPt.dPar(), uTan, dScale);
  Vector3 v = p->pPlaneGet()->vVec3(Vector2(uTan.x, uTan.y));
  // A segment that runs against its carrier runs against its tangent too.
  if (_dParEnd < _dParStart) v = Vector3(-v.x, -v.y, -v.z);
  if (v.dLength() == 0.0) return UnitVec3();
  return v.uGetUnit();
}

Vector2 XGeoCurveSeg2::sDeriv1At(double dRel) const {
  if (!pCurve()) return Vector2();
  const double dF = _eType == null_Arc ? 0.0 : _dParEnd - _dParStart;
  return pCurve()->sVec2Deriv1At(dParAt(dRel)) * dF;
}

Vector2 XGeoCurveSeg2::sDeriv2At(double dRel) const {
  if (!pCurve()) return Vector2();
  const double dF = _eType == null_Arc ? 0.0 : _dParEnd - _dParStart;
  return pCurve()->sVec2Deriv2At(dParAt(dRel)) * (dF * dF);
}

CvPt2* XGeoCurveSeg2::pPtStart() const { return pCurve() ? new CvPt2(pCurve(), _dParStart) : nullptr; }

CvPt2* XGeoCurveSeg2::pPtEnd() const {
  if (!pCurve()) return nullptr;
  if (_eType == null_Arc) return new CvPt2(pCurve(), _dParStart);
  return new CvPt2(pCurve(), _dParEnd, sPos2End());
}

CvPt2* XGeoCurveSeg2::pPtMid() const { return pCvPt2At(0.5); }

CvPt2* XGeoCurveSeg2::pCvPt2At(double dRel) const {
  if (!pCurve()) return nullptr;
  return new CvPt2(pCurve(), dParAt(dRel), sPos2At(dRel));
}

double XGeoCurveSeg2::dLength() const {
  const XLCurve2* p = pCurve();
  if (!p) return 0.0;
  switch (_eType) {
    case null_Arc:
      return 0.0;
    case full_Arc:
    case closed_Arc:
    case periodic_Arc: {
      const double dP = p->dPeriod() > 0.0 ? p->dPeriod() : _dParEnd - _dParStart;
      return p->dLength(_dParStart, _dParStart + dP);
    }
    case limited_Arc:
    case infinite_Arc:
      return p->dLength(_dParStart, _dParEnd);
    default:
      return 0.0;
  }
}

Angle XGeoCurveSeg2::sAngleStartArc() const { return Angle(); }
AngleRel XGeoCurveSeg2::sAngleRelSweep() const { return AngleRel(); }
Angle XGeoCurveSeg2::sAngleAxis() const { return Angle(); }
Angle XGeoCurveSeg2::sAngleStart() const { return Angle(); }
AngleRel XGeoCurveSeg2::sAngleRelArc() const { return AngleRel(); }

// ---- containment

namespace {

// Containment of a carrier point (parameter and position) in an open segment.
int32_t eContmntOpen(const XGeoCurveSeg2& rSeg, double dRel, const Position2& sPos2) {
  const double dTolerance = dTol();
  if (dDist(sPos2, rSeg.sPos2Start()) < dTolerance) return eq_ArcResStart;
  if (dDist(sPos2, rSeg.sPos2End()) < dTolerance) return eq_ArcResEnd;
  if (dRel < 0.0) return lt_ArcResStart;
  if (dRel > 1.0) return gt_ArcResEnd;
  return within_ArcRes;
}

}  // namespace

int32_t XGeoCurveSeg2::eResContmnt(const CvPt2& rPt) const {
  if (!pCurve()) {
    XERROR(PC_MODULE, I_LINE_CONTMNT, ErrInternalIllegal, "unknown_ArcContmnt shouldn't occur");
    return unknown_ArcContmnt;
  }
  switch (_eType) {
    case full_Arc:
    case closed_Arc:
    case periodic_Arc:
    case infinite_Arc:
      return within_ArcRes;
    case null_Arc: {
      if (dDist(rPt.sPos2(), sPos2Start()) < dTol()) return eq_ArcResStart;
      // Before or after the point by the parameter (on a periodic carrier the
      // half period on either side).
      const double dPeriod = pCurve()->dPeriod();
      const double dPar = dPeriod > 0.0 ? pCurve()->dParInPeriod(rPt.dPar(), _dParStart - 0.5 * dPeriod) : rPt.dPar();
      return dPar < _dParStart ? lt_ArcResStart : gt_ArcResEnd;
    }
    case limited_Arc:
      return eContmntOpen(*this, dRelParOf(rPt.dPar()), rPt.sPos2());
    default:
      XERROR(PC_MODULE, I_LINE_CONTMNT, ErrInternalIllegal, "unknown_ArcContmnt shouldn't occur");
      return unknown_ArcContmnt;
  }
}

int32_t XGeoCurveSeg2::eResContmntPar(double dPar) const {
  if (!pCurve()) return eResContmnt(CvPt2(nullptr, dPar));
  const CvPt2 pt(pCurve(), dPar);
  return eResContmnt(pt);
}

bool XGeoCurveSeg2::bContains(const CvPt2& rPt) const {
  const int32_t e = eResContmnt(rPt);
  return e == eq_ArcResStart || e == within_ArcRes || e == eq_ArcResEnd;
}

CvPt2* XGeoCurveSeg2::ClosestTo2(const Position2& sPos2, int32_t& reContmnt) const {
  reContmnt = unknown_ArcContmnt;
  if (!pCurve()) return nullptr;
  CvPt2* pPt = pCurve()->pCvPt2ClosestTo(sPos2);
  if (!pPt) return nullptr;
  reContmnt = eResContmnt(*pPt);
  return pPt;
}

CvPt2* XGeoCurveSeg2::ClosestTo2Clamped(const Position2& sPos2, int32_t& reContmnt) const {
  CvPt2* pPt = ClosestTo2(sPos2, reContmnt);
  if (!pPt) return nullptr;
  switch (reContmnt) {
    case lt_ArcResStart:
    case eq_ArcResStart:
      *pPt = CvPt2(pCurve(), _dParStart, sPos2Start());
      reContmnt = eq_ArcResStart;
      break;
    case gt_ArcResEnd:
    case eq_ArcResEnd:
      *pPt = CvPt2(pCurve(), _eType == null_Arc ? _dParStart : _dParEnd, sPos2End());
      reContmnt = eq_ArcResEnd;
      break;
    case within_ArcRes:
      break;
    default:
      XERROR(PC_MODULE, I_LINE_CLAMP, ErrInternalIllegal, "XEdge::ClosestTo2:\tunrecognized containment");
      break;
  }
  return pPt;
}

bool XGeoCurveSeg2::bClosestTo2(const Position2& sPos2, Position2& rOut, double& rdPar) const {
  rOut = sPos2Start();
  rdPar = _dParStart;
  if (!pCurve()) return false;
  if (_eType == null_Arc) return true;
  if (_eType == limited_Arc) {
    if (const XLEllipse2* pEllipse = dynamic_cast<const XLEllipse2*>(pCurve())) {
      // An elliptic arc may have its nearest point inside although the
      // nearest point of the whole ellipse lies outside: every foot of a
      // normal through the position inside the range competes with the ends.
      const double dRange = _dParEnd - _dParStart;
      const Position2 sStart = sPos2Start();
      const Position2 sEnd = sPos2End();
      double dBest = dDist(sPos2, sStart);
      rOut = sStart;
      rdPar = _dParStart;
      if (dDist(sPos2, sEnd) < dBest) {
        dBest = dDist(sPos2, sEnd);
        rOut = sEnd;
        rdPar = _dParEnd;
      }
      double aPars[4];
      const int n = pEllipse->iStationaryPars(sPos2, aPars);
      for (int i = 0; i < n; ++i) {
        const double dRel = dRelParOf(aPars[i]);
        if (!(dRel > 0.0 && dRel < 1.0)) continue;
        const double dPar = _dParStart + dRel * dRange;
        const Position2 q = pEllipse->sPos2At(dPar);
        if (dDist(sPos2, q) < dBest) {
          dBest = dDist(sPos2, q);
          rOut = q;
          rdPar = dPar;
        }
      }
      return true;
    }
  }
  int32_t eContmnt = 0;
  CvPt2* pPt = ClosestTo2(sPos2, eContmnt);
  if (!pPt) return false;
  if (eContmnt == lt_ArcResStart || eContmnt == gt_ArcResEnd) {
    // Outside: the nearer end of the segment.
    const Position2 sStart = sPos2Start();
    const Position2 sEnd = sPos2End();
    if (dDist(sPos2, sEnd) < dDist(sPos2, sStart)) {
      rOut = sEnd;
      rdPar = _dParEnd;
    } else {
      rOut = sStart;
      rdPar = _dParStart;
    }
  } else {
    rOut = pPt->sPos2();
    rdPar = pPt->dPar();
  }
  DeleteIfAllowed(pPt);
  return true;
}

Position2 XGeoCurveSeg2::sClosestTo2(const Position2& sPos2) const {
  Position2 s;
  double d = 0.0;
  bClosestTo2(sPos2, s, d);
  return s;
}

// ---- changes

int32_t XGeoCurveSeg2::eModify(int32_t eType, const CvPt2* pFrom, const CvPt2* pTo) {
  const XLCurve2* p = pCurve();
  if (!p || !pFrom) return MODIFY_REFUSED;
  if (pFrom->pCurve() && pFrom->pCurve() != p) return MODIFY_REFUSED;
  if (pTo && pTo->pCurve() && pTo->pCurve() != p) return MODIFY_REFUSED;
  const double dPeriod = p->dPeriod();
  const double dFrom = pFrom->dPar();
  switch (eType) {
    case limited_Arc: {
      if (!pTo) return MODIFY_REFUSED;
      if (dDist(pFrom->sPos2(), pTo->sPos2()) < dTol()) {
        RangeSet(null_Arc, dFrom, dFrom);
        return MODIFY_DONE;
      }
      double dTo = pTo->dPar();
      if (dPeriod > 0.0) dTo = p->dParInPeriod(dTo, dFrom);
      RangeSet(limited_Arc, dFrom, dTo);
      return MODIFY_DONE;
    }
    case null_Arc:
      RangeSet(null_Arc, dFrom, dFrom);
      return MODIFY_DONE;
    case full_Arc:
    case closed_Arc:
    case periodic_Arc:
      if (!(dPeriod > 0.0)) return MODIFY_REFUSED;
      RangeSet(eType, dFrom, dFrom + dPeriod);
      return MODIFY_DONE;
    case infinite_Arc: {
      if (p->eArcType() != infinite_Arc) return MODIFY_REFUSED;
      double d0 = 0.0, d1 = 0.0;
      p->ParRange(d0, d1);
      RangeSet(infinite_Arc, d0, d1);
      return MODIFY_DONE;
    }
    default:
      return MODIFY_REFUSED;
  }
}

XGeoCurveSeg2* XGeoCurveSeg2::Split(const CvPt2& rPt, int32_t eContmnt, int32_t eMode) {
  const XLCurve2* p = pCurve();
  if (!p) return nullptr;
  const double dPeriod = p->dPeriod();
  if (_eType == full_Arc || _eType == periodic_Arc) {
    // A curve without end points is opened at the point.
    const double dAt = dPeriod > 0.0 ? p->dParInPeriod(rPt.dPar(), _dParStart) : rPt.dPar();
    RangeSet(closed_Arc, dAt, dAt + (dPeriod > 0.0 ? dPeriod : _dParEnd - _dParStart));
    return this;
  }
  double dAt = 0.0;
  if (_eType == closed_Arc) {
    if (dDist(rPt.sPos2(), sPos2Start()) < dTol()) return nullptr;
    dAt = dPeriod > 0.0 ? p->dParInPeriod(rPt.dPar(), _dParStart) : rPt.dPar();
  } else if (_eType == limited_Arc) {
    if (eContmnt != within_ArcRes || eResContmnt(rPt) != within_ArcRes) return nullptr;
    dAt = _dParStart + dRelParOf(rPt.dPar()) * (_dParEnd - _dParStart);
  } else {
    return nullptr;
  }
  XGeoCurveSeg2* pRest = pClone();
  if (!pRest) return nullptr;
  if (eMode == SPLIT_KEEP_END) {
    pRest->RangeSet(limited_Arc, _dParStart, dAt);
    RangeSet(limited_Arc, dAt, _dParEnd);
  } else {
    pRest->RangeSet(limited_Arc, dAt, _dParEnd);
    RangeSet(limited_Arc, _dParStart, dAt);
  }
  return pRest;
}

int XGeoCurveSeg2::eTransform(const Transform2& rTransform) {
  XLCurve2* p = pCurve();
  if (!p) return 1;
  double dShift = 0.0;
  if (bCarrierShared()) {
    // Try the map on a copy, so that a refused map leaves the sharing alone.
    XLCurve2* pCopy = p->pClone();
    if (!pCopy) return 1;
    if (pCopy->eTransform(rTransform, dShift) != 0) {
      DeleteIfAllowed(pCopy);
      return 1;
    }
    CurveTake(pCopy);
  } else if (p->eTransform(rTransform, dShift) != 0) {
    return 1;
  }
  if (dShift != 0.0) {
    RangeSet(_eType, _dParStart + dShift, _dParEnd + dShift);
  } else {
    LogChange();
    RangeChanged();
  }
  return 0;
}

int XGeoCurveSeg2::eTransform(const XTransform2& rTransform) { return eTransform(rTransform.rTransform2()); }

XGeoCurveSeg2* XGeoCurveSeg2::pTransformed(const Transform2& rTransform) const {
  XGeoCurveSeg2* pCopy = pClone();
  if (!pCopy) return nullptr;
  if (pCopy->eTransform(rTransform) != 0) {
    DeleteIfAllowed(pCopy);
    return nullptr;
  }
  return pCopy;
}

bool XGeoCurveSeg2::bProjectionMap(const XPlane& rTarget, Position2& rOrigin, Vector2& rX, Vector2& rY) const {
  const XLCurve2* p = pCurve();
  const Position3 a0 = p->sPos3Of(Position2(0.0, 0.0));
  const Position3 a1 = p->sPos3Of(Position2(1.0, 0.0));
  const Position3 a2 = p->sPos3Of(Position2(0.0, 1.0));
  rOrigin = rTarget.sPos2(a0);
  rX = rTarget.sPos2(a1) - rOrigin;
  rY = rTarget.sPos2(a2) - rOrigin;
  const double dLenX = rX.dLength();
  const double dLenY = rY.dLength();
  if (dLenX == 0.0 || dLenY == 0.0) return false;
  // The sine between the images of the axes: near 0 when the plane is seen
  // edge-on.
  return std::fabs(Cross(rX, rY)) / (dLenX * dLenY) > dTol();
}

namespace {

// The position of plane coordinates under the projection map.
Position2 sMapped(const Position2& s, const Position2& o, const Vector2& vX, const Vector2& vY) {
  return o + vX * s.x + vY * s.y;
}

}  // namespace

XGeoCurveSeg2* XGeoCurveSeg2::pProjectionEdgeOn(const XPlane& rTarget, const Position2& sOrigin,
                                                const Vector2& vX, const Vector2& vY) const {
  if (_eType == infinite_Arc || _eType == unknown_Arc) return nullptr;
  // The image lies on the line through the origin's image along the longer
  // axis image.
  const Vector2 vLine = vX.dLength() >= vY.dLength() ? vX : vY;
  const double dLen = vLine.dLength();
  if (dLen < dTol()) return nullptr;
  const Vector2 vDir = vLine / dLen;
  auto dAlong = [&](double dRel) { return (sMapped(sPos2At(dRel), sOrigin, vX, vY) - sOrigin) * vDir; };
  // The extremes along the line: the best of a sampling, refined by a golden
  // section search around it.
  constexpr int I_SAMPLES = 128;
  double dMin = dAlong(0.0), dMax = dMin;
  int iMin = 0, iMax = 0;
  for (int i = 1; i <= I_SAMPLES; ++i) {
    const double d = dAlong(static_cast<double>(i) / I_SAMPLES);
    if (d < dMin) {
      dMin = d;
      iMin = i;
    }
    if (d > dMax) {
      dMax = d;
      iMax = i;
    }
  }
  auto refine = [&](int iBest, double dSign) {
    double a = std::max(0.0, static_cast<double>(iBest - 1) / I_SAMPLES);
    double b = std::min(1.0, static_cast<double>(iBest + 1) / I_SAMPLES);
    const double dG = 0.5 * (std::sqrt(5.0) - 1.0);
    double c = b - dG * (b - a), d = a + dG * (b - a);
    double fc = dSign * dAlong(c), fd = dSign * dAlong(d);
    for (int k = 0; k < 80; ++k) {
      if (fc > fd) {
        b = d;
        d = c;
        fd = fc;
        c = b - dG * (b - a);
        fc = dSign * dAlong(c);
      } else {
        a = c;
        c = d;
        fc = fd;
        d = a + dG * (b - a);
        fd = dSign * dAlong(d);
      }
    }
    return dSign * std::max(fc, fd);
  };
  dMax = std::max(dMax, refine(iMax, 1.0));
  dMin = std::min(dMin, refine(iMin, -1.0));
  if (dMax - dMin < dTol()) return nullptr;
  const double dStart = dAlong(0.0), dEnd = dAlong(1.0);
  const Position2 sLow = sOrigin + vDir * dMin;
  const Position2 sHigh = sOrigin + vDir * dMax;
  const bool bForward = bClosed() || dStart <= dEnd;
  return new XGeoStraightSeg2(&rTarget, bForward ? sLow : sHigh, bForward ? sHigh : sLow);
}

XGeoCurveSeg2* XGeoCurveSeg2::pProjection(const XPlane& rTarget) const {
  if (!pCurve()) return nullptr;
  Position2 sOrigin;
  Vector2 vX, vY;
  if (!bProjectionMap(rTarget, sOrigin, vX, vY)) return pProjectionEdgeOn(rTarget, sOrigin, vX, vY);
  Transform2 map;
  map.MapFrame(Position2(0.0, 0.0), Position2(1.0, 0.0), Position2(0.0, 1.0), sOrigin, sOrigin + vX, sOrigin + vY);
  XGeoCurveSeg2* pOut = pTransformed(map);
  if (!pOut) return nullptr;
  pOut->UnshareCarrier();
  pOut->PlaneSet(rTarget);
  return pOut;
}

void SegCarrierCheck(const XGeoCurveSeg2& rSeg, const XClass* pCarrierClass, const char* pcWhat) {
  if (!rSeg.pCurve() || !rSeg.pCurve()->bIsKindOf(pCarrierClass)) {
    XStream::FatalError(Strg(pcWhat) + ": carrier missing or of a wrong class");
  }
}
