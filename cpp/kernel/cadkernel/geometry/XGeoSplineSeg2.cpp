#include "kernel/cadkernel/geometry/XGeoSplineSeg2.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/SISLInterface.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

XCLASS_DEFINE_STORED(XGeoSplineSeg2, "XGeoSplineSeg2", XGeoCurveSeg2, 1);

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\geometry\\src\\XGeoSplineSeg2";
constexpr int I_LINE_MODIFY_ADD = 201;
constexpr int I_LINE_APPROX = 88;

// Arc type and range of a segment over the whole carrier.
int32_t eWholeType(const XLSpline2* p) { return p ? p->eArcType() : unknown_Arc; }

double dWholeStart(const XLSpline2* p) {
  double d0 = 0.0, d1 = 0.0;
  if (p) p->ParRange(d0, d1);
  return d0;
}

double dWholeEnd(const XLSpline2* p) {
  if (!p) return 0.0;
  double d0 = 0.0, d1 = 0.0;
  p->ParRange(d0, d1);
  switch (p->eArcType()) {
    case null_Arc:
      return d0;
    case periodic_Arc:
      return d0 + p->dPeriod();
    default:
      return d1;
  }
}

double dEps(const XLSpline2* p) {
  double d0 = 0.0, d1 = 0.0;
  if (p) p->ParRange(d0, d1);
  return 1e-9 * std::max(1.0, std::fabs(d1 - d0));
}

}  // namespace

// ---------------------------------------------------------------- construction

XGeoSplineSeg2::XGeoSplineSeg2(NewCarrierTag, XLSpline2* pCurve, XClass* pCls, int32_t eLog)
    : Loggable(eLog), XGeoCurveSeg2(pCurve, eWholeType(pCurve), dWholeStart(pCurve), dWholeEnd(pCurve), pCls) {}

XGeoSplineSeg2::XGeoSplineSeg2(const XPlane* pPlane, const Position2* pPoints, const int32_t* piTypes,
                               int32_t iCount, int32_t iOrder, int32_t bClosed, int32_t iParam, XClass* pCls,
                               int32_t eLog)
    : XGeoSplineSeg2(NewCarrierTag{}, new XLSpline2(pPlane, pPoints, piTypes, iCount, iOrder, bClosed, iParam), pCls,
                     eLog) {}

XGeoSplineSeg2::XGeoSplineSeg2(const XPlane* pPlane, const ArrPos2& rPoints, int32_t iOrder, int32_t bClosed,
                               XClass* pCls)
    : XGeoSplineSeg2(NewCarrierTag{}, new XLSpline2(pPlane, rPoints, iOrder, bClosed), pCls, LOG_ON) {}

XGeoSplineSeg2::XGeoSplineSeg2(const XPlane* pPlane, const XGeoCurveSeg2* pSource, int bFromStart,
                               double dTolerance, XClass* pCls, int32_t eLog)
    : XGeoSplineSeg2(NewCarrierTag{}, pApproximation(pPlane, pSource, bFromStart, dTolerance), pCls, eLog) {}

XGeoSplineSeg2::XGeoSplineSeg2(const XPlane* pPlane, const SISLCurve* pCurve, XClass* pCls)
    : XGeoSplineSeg2(NewCarrierTag{}, new XLSpline2(pPlane, pCurve), pCls, LOG_ON) {}

XGeoSplineSeg2::XGeoSplineSeg2(XLSpline2* pCurve, int32_t eType, double dParStart, double dParEnd, XClass* pCls)
    : Loggable(LOG_ON), XGeoCurveSeg2(pCurve, eType, dParStart, dParEnd, pCls) {}

XGeoSplineSeg2::XGeoSplineSeg2(const XGeoSplineSeg2& r) : Loggable(LOG_ON), XGeoCurveSeg2(r) {}

XGeoSplineSeg2::XGeoSplineSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XGeoCurveSeg2(rStream, w2Version, pCls) {
  SegCarrierCheck(*this, XLSpline2::ClassObj(), "XGeoSplineSeg2");
}

XGeoSplineSeg2::XGeoSplineSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XGeoCurveSeg2(rStream, w2Version, pCls) {
  SegCarrierCheck(*this, XLSpline2::ClassObj(), "XGeoSplineSeg2");
}

XGeoSplineSeg2& XGeoSplineSeg2::operator=(const XGeoSplineSeg2& r) {
  XGeoCurveSeg2::operator=(r);
  return *this;
}

XLSpline2* XGeoSplineSeg2::pApproximation(const XPlane* pPlane, const XGeoCurveSeg2* pSource, int bFromStart,
                                          double dTolerance) {
  if (!(dTolerance > 0.0) || !std::isfinite(dTolerance)) dTolerance = 1e-4;
  SISLCurvePtr pCurve(pSource ? SISLInterface::pCurveOf(pSource) : nullptr);
  XLSpline2* pSpline = nullptr;
  if (pCurve && (pCurve->ikind == 2 || pCurve->ikind == 4)) {
    // A conic: a cubic through points that lie within a tenth of the
    // tolerance of it.
    std::vector<Position2> vPoints;
    if (SISLInterface::iPolyline(pCurve.get(), 0.1 * dTolerance, vPoints) >= 0 && vPoints.size() >= 2) {
      const double dMin = Resolution::rSystem().dMinDistance();
      std::vector<Position2> v;
      for (const Position2& s : vPoints) {
        if (v.empty() || (s - v.back()).dLength() >= dMin) v.push_back(s);
      }
      const bool bClosed = v.size() >= 4 && (v.front() - v.back()).dLength() < dMin;
      if (bClosed) v.pop_back();
      std::vector<int32_t> viTypes(v.size(), XLSpline2::POINT_POSITION);
      pSpline = new XLSpline2(pPlane, v.data(), viTypes.data(), static_cast<int32_t>(v.size()),
                              XLSpline2::I_ORDER_DEFAULT, bClosed ? 1 : 0, 1);
    }
  } else if (pCurve) {
    pSpline = new XLSpline2(pPlane, pCurve.get());
  }
  if (!pSpline) {
    XERROR(PC_MODULE, I_LINE_APPROX, ErrInternalPreCondition, "XGeoSplineSeg2: segment without a spline form");
    const Position2 s = pSource ? pSource->sPos2Start() : Position2();
    pSpline = new XLSpline2(pPlane, &s, nullptr, 1, XLSpline2::I_ORDER_DEFAULT, 0, 1);
  }
  if (!bFromStart) pSpline->Reverse();
  return pSpline;
}

void XGeoSplineSeg2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XGeoSplineSeg2::StoreObjData(XBStream& rStream) { XGeoCurveSeg2::StoreObjData(rStream); }
void XGeoSplineSeg2::StoreObjData(XAStream& rStream) { XGeoCurveSeg2::StoreObjData(rStream); }

XLSpline2* XGeoSplineSeg2::pSpline() const {
  return XObject::pIsKindOf(_pCurve, XLSpline2::ClassObj()) ? static_cast<XLSpline2*>(_pCurve) : nullptr;
}

XGeoCurveSeg2* XGeoSplineSeg2::pClone() const { return new XGeoSplineSeg2(*this); }

bool XGeoSplineSeg2::bCoversCarrier() const {
  const XLSpline2* p = pSpline();
  if (!p) return false;
  const double dE = dEps(p);
  switch (p->eArcType()) {
    case null_Arc:
      return true;
    case periodic_Arc:
      return bClosed();
    case limited_Arc:
      return _eType == limited_Arc && std::fabs(_dParStart - dWholeStart(p)) <= dE &&
             std::fabs(_dParEnd - dWholeEnd(p)) <= dE;
    default:
      return false;
  }
}

void XGeoSplineSeg2::WholeRangeSet() {
  const XLSpline2* p = pSpline();
  if (!p) return;
  int32_t eType = eWholeType(p);
  // A closed curve opened at its start stays opened there.
  if (eType == periodic_Arc && _eType == closed_Arc) eType = closed_Arc;
  RangeSet(eType, dWholeStart(p), dWholeEnd(p));
}

// ---------------------------------------------------------------- SISL forms

SISLCurve* XGeoSplineSeg2::pSislCurveGet() const {
  const XLSpline2* p = pSpline();
  if (!p) return nullptr;
  switch (_eType) {
    case full_Arc:
    case periodic_Arc:
      return p->pSislCurveGet();
    case closed_Arc:
      return p->pSislCut(_dParStart, _dParStart);
    case limited_Arc: {
      if (bCoversCarrier()) return p->pSislCurveGet();
      return p->pSislCut(_dParStart, _dParEnd);
    }
    default:
      return nullptr;
  }
}

XGeoSplineSeg2* XGeoSplineSeg2::pOpenedCopy() const {
  XGeoSplineSeg2* pCopy = new XGeoSplineSeg2(*this);
  if (_eType == periodic_Arc || _eType == full_Arc) {
    const CvPt2 pt(pCurve(), _dParStart);
    pCopy->Split(pt, within_ArcRes, SPLIT_KEEP_START);
  }
  return pCopy;
}

// ---------------------------------------------------------------- point edits

int XGeoSplineSeg2::ModifyAdd(const Position2& sPos2, int bAtStart) {
  if (!pSpline() || !bCoversCarrier()) {
    XERROR(PC_MODULE, I_LINE_MODIFY_ADD, ErrInternalInconsistent,
           "XGeoSplineSeg2::ModifyAdd: \tERROR - arc and curve do not coincide\n");
    return 1;
  }
  const XLSpline2* p = pSpline();
  const int32_t n = p->iPointCount();
  if (n > 0 && (p->sPointGet(bAtStart ? 0 : n - 1) - sPos2).dLength() < XLSpline2::dPointTolerance()) return 1;
  UnshareCarrier();
  const int iResult = pSpline()->ModifyAdd(sPos2, bAtStart);
  if (iResult == 0) WholeRangeSet();
  return iResult;
}

int XGeoSplineSeg2::ModifyPoint(const Position2& sPos2, int32_t iIndex, int32_t iKind, int bMoveWhole) {
  const XLSpline2* p = pSpline();
  if (!p || iIndex < 0 || iIndex >= p->iPointCount()) return 1;
  const bool bWhole = bCoversCarrier();
  double dA0 = 0.0, dB0 = 0.0;
  p->ParRange(dA0, dB0);
  UnshareCarrier();
  XLSpline2* pOwn = pSpline();
  const int iResult = pOwn->ModifyPoint(sPos2, iIndex, iKind, bMoveWhole);
  if (iResult != 0) return iResult;
  if (bWhole || !(dB0 > dA0)) {
    WholeRangeSet();
  } else {
    // A part keeps its relative place on the changed carrier.
    double dA1 = 0.0, dB1 = 0.0;
    pOwn->ParRange(dA1, dB1);
    const double dF = (dB1 - dA1) / (dB0 - dA0);
    RangeSet(_eType, dA1 + (_dParStart - dA0) * dF, dA1 + (_dParEnd - dA0) * dF);
  }
  return 0;
}

int32_t XGeoSplineSeg2::eJoinSpline(const XGeoSplineSeg2* pOther, double dParThis, double dParOther,
                                    int32_t& riError) {
  riError = JOIN_DONE;
  if (!pOther || pOther == this || !pSpline() || !pOther->pSpline()) {
    riError = JOIN_NO_OTHER;
  } else if (bClosed() || pOther->bClosed()) {
    riError = JOIN_CLOSED;
  } else if (pPlaneGet() && pOther->pPlaneGet() && !pPlaneGet()->IsEqual(pOther->pPlaneGet())) {
    riError = JOIN_PLANE;
  }
  if (riError != JOIN_DONE) return riError;
  SISLCurvePtr p1(pSislCurveGet());
  SISLCurvePtr p2(pOther->pSislCurveGet());
  const bool bEnd1 = dRelParOf(dParThis) >= 0.5;
  const bool bEnd2 = pOther->dRelParOf(dParOther) >= 0.5;
  SISLCurvePtr pJoined(p1 && p2 ? SISLInterface::pJoin(p1.get(), bEnd1, p2.get(), bEnd2) : nullptr);
  if (!pJoined) {
    riError = JOIN_FAILED;
    return riError;
  }
  XLSpline2* pNew = new XLSpline2(pPlaneGet(), pJoined.get());
  CurveTake(pNew);
  RangeSet(eWholeType(pNew), dWholeStart(pNew), dWholeEnd(pNew));
  return riError;
}

// ---------------------------------------------------------------- carrier queries

bool XGeoSplineSeg2::eByIpn() const { return pSpline() && pSpline()->eByIpn(); }
int32_t XGeoSplineSeg2::iNum() const { return pSpline() ? pSpline()->iNum() : 0; }
Position2 XGeoSplineSeg2::sPos2Ctl(int32_t i) const { return pSpline() ? pSpline()->sPos2Ctl(i) : Position2(); }
Position2 XGeoSplineSeg2::sPos2Ipn(int32_t i) const { return pSpline() ? pSpline()->sPos2Ipn(i) : Position2(); }

int32_t XGeoSplineSeg2::iClosestVertex(const Position2& sPos2) const {
  return pSpline() ? pSpline()->iClosestVertex(sPos2) : 0;
}

int32_t XGeoSplineSeg2::iClosestSpan(const Position2& sPos2) const {
  return pSpline() ? pSpline()->iClosestSpan(sPos2) : 0;
}
