#include "kernel/cadkernel/geometry/XLSpline2.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/cadkernel/geometry/GeoStreamGuard.h"
#include "kernel/cadkernel/geometry/SISLInterface.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

XCLASS_DEFINE_STORED(XLSpline2, "XLSpline2", XLCurve2, 1);

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\geometry\\src\\XLSpline2";
constexpr int I_LINE_ORDER = 38;
constexpr int I_LINE_CURVE = 39;
constexpr int I_LINE_INDEX = 40;

double dDist(const Position2& a, const Position2& b) { return (a - b).dLength(); }

bool bKindValid(int32_t i) {
  return i == XLSpline2::POINT_POSITION || i == XLSpline2::POINT_TANGENT_START || i == XLSpline2::POINT_TANGENT_END;
}

int32_t iOrderChecked(int32_t iOrder) {
  if (iOrder < 2 || iOrder > SISLInterface::I_ORDER_MAX) {
    XERROR(PC_MODULE, I_LINE_ORDER, ErrInternalPreCondition, "XLSpline2: order out of range, 4 used");
    return XLSpline2::I_ORDER_DEFAULT;
  }
  return iOrder;
}

}  // namespace

double XLSpline2::dPointTolerance() { return Resolution::rSystem().dMinDistance(); }

// ---------------------------------------------------------------- construction

XLSpline2::XLSpline2(const XPlane* pPlane, const Position2* pPoints, const int32_t* piTypes, int32_t iCount,
                     int32_t iOrder, int32_t bClosed, int32_t iParam, XClass* pCls)
    : Loggable(LOG_ON),
      XLCurve2(pPlane, 1, pCls),
      _iOrder(iOrderChecked(iOrder)),
      _bClosed(bClosed ? 1 : 0),
      _iParam(iParam),
      _bByIpn(piTypes ? 1 : 0) {
  if (!pPoints || iCount < 0) iCount = 0;
  _aPoints.bAssign(pPoints, static_cast<uint32_t>(iCount));
  if (piTypes) {
    _aTypes.bResize(static_cast<uint32_t>(iCount), POINT_POSITION);
    for (int32_t i = 0; i < iCount; ++i) _aTypes[static_cast<uint32_t>(i)] = bKindValid(piTypes[i]) ? piTypes[i] : 1;
  }
  Rebuild();
}

XLSpline2::XLSpline2(const XPlane* pPlane, const ArrPos2& rPoints, int32_t iOrder, int32_t bClosed, XClass* pCls)
    : Loggable(LOG_ON), XLCurve2(pPlane, 1, pCls), _iOrder(iOrderChecked(iOrder)), _bClosed(bClosed ? 1 : 0) {
  for (uint32_t i = 0; i < rPoints.Size(); ++i) _aPoints.bAppend(rPoints.At(i));
  _aTypes.bResize(_aPoints.w4Count(), POINT_POSITION);
  Rebuild();
}

XLSpline2::XLSpline2(const XPlane* pPlane, const SISLCurve* pCurve, XClass* pCls)
    : Loggable(LOG_ON), XLCurve2(pPlane, 1, pCls), _bByIpn(0) {
  if (!bTakeCurve(pCurve)) {
    XERROR(PC_MODULE, I_LINE_CURVE, ErrInternalPreCondition, "XLSpline2: unusable spline curve");
    SetPointCurve(Position2());
  }
}

XLSpline2::XLSpline2(const XLSpline2& r)
    : Loggable(LOG_ON),
      XLCurve2(r),
      _iOrder(r._iOrder),
      _bClosed(r._bClosed),
      _iParam(r._iParam),
      _bByIpn(r._bByIpn),
      _bPoint(r._bPoint),
      _aPoints(r._aPoints),
      _aTypes(r._aTypes),
      _iK(r._iK),
      _iN(r._iN),
      _iOpen(r._iOpen),
      _aKnots(r._aKnots),
      _aCoef(r._aCoef) {}

XLSpline2::XLSpline2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLCurve2(rStream, w2Version, pCls) {
  GeoStreamRead("XLSpline2", [&] { ReadBody(&rStream, nullptr); }, [] {});
}

XLSpline2::XLSpline2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLCurve2(rStream, w2Version, pCls) {
  GeoStreamRead("XLSpline2", [&] { ReadBody(nullptr, &rStream); }, [] {});
}

XLSpline2::~XLSpline2() = default;

XLSpline2& XLSpline2::operator=(const XLSpline2& r) {
  if (this == &r) return *this;
  ChangeBegin();
  XLCurve2::operator=(r);
  _iOrder = r._iOrder;
  _bClosed = r._bClosed;
  _iParam = r._iParam;
  _bByIpn = r._bByIpn;
  _bPoint = r._bPoint;
  _aPoints = r._aPoints;
  _aTypes = r._aTypes;
  _iK = r._iK;
  _iN = r._iN;
  _iOpen = r._iOpen;
  _aKnots = r._aKnots;
  _aCoef = r._aCoef;
  return *this;
}

// ---------------------------------------------------------------- stored form

// The body after the XLCurve2 part, in this order: order requested, closed
// switch, parametrisation, defined-by-interpolation flag, point count, the
// points (x, y), the conditions (interpolation splines only), then the
// B-spline: order, vertex count, open flag, the knots, the vertices (x, y).
template <class S>
void XLSpline2::WriteBody(S& rStream) const {
  rStream << _iOrder << _bClosed << _iParam << _bByIpn << _aPoints.w4Count();
  for (uint32_t i = 0; i < _aPoints.w4Count(); ++i) rStream << _aPoints[i];
  if (_bByIpn) {
    for (uint32_t i = 0; i < _aPoints.w4Count(); ++i) rStream << iPointKind(static_cast<int32_t>(i));
  }
  rStream << _iK << _iN << _iOpen;
  for (uint32_t i = 0; i < _aKnots.w4Count(); ++i) rStream << _aKnots[i];
  for (int32_t i = 0; i < _iN; ++i) rStream << Position2(_aCoef[2 * i], _aCoef[2 * i + 1]);
}

void XLSpline2::StoreObjData(XBStream& rStream) {
  XLCurve2::StoreObjData(rStream);
  WriteBody(static_cast<BStream&>(rStream));
}

namespace {

// A text stream that ends every item with a line end.
struct LineWriter {
  AStream& r;
  template <class T>
  LineWriter& operator<<(const T& v) {
    r << v << NewLine;
    return *this;
  }
};

}  // namespace

void XLSpline2::StoreObjData(XAStream& rStream) {
  XLCurve2::StoreObjData(rStream);
  ExactDoubleFormat format(rStream);
  LineWriter w{rStream};
  WriteBody(w);
}

void XLSpline2::ReadBody(XAStream* pA, XBStream* pB) {
  XStream& rX = pA ? static_cast<XStream&>(*pA) : static_cast<XStream&>(*pB);
  auto readI = [&](int32_t& i) {
    if (pA) {
      *pA >> i;
    } else {
      *pB >> i;
    }
  };
  auto readU = [&](uint32_t& w) {
    if (pA) {
      *pA >> w;
    } else {
      *pB >> w;
    }
  };
  auto readD = [&](const char* pcWhat) {
    double d = 0.0;
    if (pA) {
      *pA >> d;
    } else {
      *pB >> d;
    }
    return dFormCheckFinite(d, pcWhat);
  };
  auto readP = [&](const char* pcWhat) {
    Position2 s;
    if (pA) {
      *pA >> s;
    } else {
      *pB >> s;
    }
    return sFormCheckFinite(s, pcWhat);
  };
  const uint32_t w4MinDouble = pA ? 2 : 8;
  uint32_t w4Points = 0;
  readI(_iOrder);
  readI(_bClosed);
  readI(_iParam);
  readI(_bByIpn);
  readU(w4Points);
  if (_iOrder < 2 || _iOrder > SISLInterface::I_ORDER_MAX) XStream::FatalError("XLSpline2: bad order");
  if ((_bClosed != 0 && _bClosed != 1) || (_bByIpn != 0 && _bByIpn != 1)) XStream::FatalError("XLSpline2: bad flag");
  rX.CountCheck(w4Points, 2 * w4MinDouble, "XLSpline2 points");
  if (!_aPoints.bResize(w4Points)) XStream::FatalError("XLSpline2: no memory");
  for (uint32_t i = 0; i < w4Points; ++i) _aPoints[i] = readP("XLSpline2 point");
  if (_bByIpn) {
    if (!_aTypes.bResize(w4Points, POINT_POSITION)) XStream::FatalError("XLSpline2: no memory");
    for (uint32_t i = 0; i < w4Points; ++i) {
      int32_t t = 0;
      readI(t);
      if (!bKindValid(t)) XStream::FatalError("XLSpline2: bad point condition");
      _aTypes[i] = t;
    }
  }
  int32_t iK = 0, iN = 0, iOpen = 1;
  readI(iK);
  readI(iN);
  readI(iOpen);
  if (iK < 1 || iK > SISLInterface::I_ORDER_MAX || iN < iK || iOpen < -1 || iOpen > 1) {
    XStream::FatalError("XLSpline2: bad B-spline");
  }
  const uint32_t w4Knots = static_cast<uint32_t>(iN) + static_cast<uint32_t>(iK);
  rX.CountCheck(w4Knots + 2 * static_cast<uint32_t>(iN), w4MinDouble, "XLSpline2 B-spline");
  std::vector<double> vdKnots(w4Knots), vdCoef(2 * static_cast<size_t>(iN));
  for (double& d : vdKnots) d = readD("XLSpline2 knot");
  for (int32_t i = 0; i < iN; ++i) {
    const Position2 s = readP("XLSpline2 vertex");
    vdCoef[2 * static_cast<size_t>(i)] = s.x;
    vdCoef[2 * static_cast<size_t>(i) + 1] = s.y;
  }
  // The arrays read, seen as a curve: bTakeCurve checks it and keeps its
  // canonical copy (one copy, not a copy of a copy).
  SISLCurve sRead{};
  sRead.ik = iK;
  sRead.in = iN;
  sRead.et = vdKnots.data();
  sRead.ecoef = vdCoef.data();
  sRead.ikind = 1;
  sRead.idim = 2;
  sRead.cuopen = iOpen;
  const bool bByIpn = _bByIpn != 0;
  if (!bTakeCurve(&sRead) || _iN != iN) XStream::FatalError("XLSpline2: damaged B-spline");
  _bByIpn = bByIpn ? 1 : 0;
  // A control-point spline's points are its vertices.
  if (!_bByIpn && static_cast<int32_t>(w4Points) != iControlCount()) {
    XStream::FatalError("XLSpline2: control points do not fit the B-spline");
  }
}

int XLSpline2::IsEqual(const XObject* pOther) const {
  if (pOther == this) return 1;
  if (!pOther || pOther->pClassOf() != pClassOf()) return 0;
  const XLSpline2* p = static_cast<const XLSpline2*>(pOther);
  if (p->_iK != _iK || p->_iN != _iN || p->_iOpen != _iOpen) return 0;
  if (p->_aKnots != _aKnots || p->_aCoef != _aCoef) return 0;
  return XLCurve2::IsEqual(pOther);
}

void XLSpline2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_iOrder=%d _bClosed=%d _iParam=%d _bByIpn=%d _bPoint=%d", _iOrder, _bClosed, _iParam, _bByIpn,
              _bPoint);
  for (uint32_t i = 0; i < _aPoints.w4Count(); ++i) {
    DebugPrintf("  point[%u] %.17g,%.17g kind %d", i, _aPoints[i].x, _aPoints[i].y,
                _bByIpn && i < _aTypes.w4Count() ? _aTypes[i] : 0);
  }
  DebugPrintf("_iK=%d _iN=%d _iOpen=%d", _iK, _iN, _iOpen);
  for (uint32_t i = 0; i < _aKnots.w4Count(); ++i) DebugPrintf("  knot[%u] %.17g", i, _aKnots[i]);
  for (int32_t i = 0; i < _iN; ++i) DebugPrintf("  vertex[%d] %.17g,%.17g", i, _aCoef[2 * i], _aCoef[2 * i + 1]);
  PrintTail(pcHeading);
}

// ---------------------------------------------------------------- owned content

uint32_t XLSpline2::w4ImageOwnedSize() const {
  return XLCurve2::w4ImageOwnedSize() + _aPoints.w4ImageSize() + _aTypes.w4ImageSize() + _aKnots.w4ImageSize() +
         _aCoef.w4ImageSize();
}

void XLSpline2::ImageOwnedSave(LogImageWriter& rWriter) const {
  XLCurve2::ImageOwnedSave(rWriter);
  _aPoints.ImageSave(rWriter);
  _aTypes.ImageSave(rWriter);
  _aKnots.ImageSave(rWriter);
  _aCoef.ImageSave(rWriter);
}

void XLSpline2::ImageOwnedRelease() {
  XLCurve2::ImageOwnedRelease();
  _aPoints.ImageRelease();
  _aTypes.ImageRelease();
  _aKnots.ImageRelease();
  _aCoef.ImageRelease();
}

void XLSpline2::ImageOwnedRestore(LogImageReader& rReader) {
  XLCurve2::ImageOwnedRestore(rReader);
  _aPoints.ImageRestore(rReader);
  _aTypes.ImageRestore(rReader);
  _aKnots.ImageRestore(rReader);
  _aCoef.ImageRestore(rReader);
}

// ---------------------------------------------------------------- the B-spline

SISLCurve* XLSpline2::pView() const {
  if (_iN < _iK || _aKnots.w4Count() != static_cast<uint32_t>(_iN + _iK) ||
      _aCoef.w4Count() != static_cast<uint32_t>(2 * _iN)) {
    return nullptr;
  }
  // The arrays are canonical (bTakeCurve), so the constructor leaves them
  // as they are; with copy flag 0 the library's free leaves them alone.
  SISLCurve* pc = newCurve(_iN, _iK, const_cast<double*>(_aKnots.pData()), const_cast<double*>(_aCoef.pData()), 1,
                           2, 0);
  if (pc) pc->cuopen = _iOpen;
  return pc;
}

bool XLSpline2::bTakeCurve(const SISLCurve* pCurve) {
  if (!SISLInterface::bCurveValid(pCurve) || pCurve->idim != 2 || pCurve->ikind == 2 || pCurve->ikind == 4) {
    return false;
  }
  SISLCurvePtr pCanon(
      SISLInterface::pCurveNew(pCurve->ik, pCurve->in, pCurve->et, pCurve->ecoef, 2, pCurve->cuopen));
  if (!pCanon) return false;
  GeoHeapArray<double> aKnots, aCoef;
  if (!aKnots.bAssign(pCanon->et, static_cast<uint32_t>(pCanon->in + pCanon->ik)) ||
      !aCoef.bAssign(pCanon->ecoef, static_cast<uint32_t>(2 * pCanon->in))) {
    return false;
  }
  _iK = pCanon->ik;
  _iN = pCanon->in;
  _iOpen = pCanon->cuopen;
  _aKnots.Swap(aKnots);
  _aCoef.Swap(aCoef);
  _bPoint = 1;
  const Position2 s0(_aCoef[0], _aCoef[1]);
  for (int32_t i = 1; i < _iN && _bPoint; ++i) {
    if (dDist(Position2(_aCoef[2 * i], _aCoef[2 * i + 1]), s0) >= dPointTolerance()) _bPoint = 0;
  }
  if (!_bByIpn) {
    // The control points are the vertices not repeated at a periodic end.
    const int32_t n = iControlCount();
    _aPoints.bResize(static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) _aPoints[static_cast<uint32_t>(i)] = Position2(_aCoef[2 * i], _aCoef[2 * i + 1]);
    _aTypes.Clear();
    _bClosed = _iOpen == 1 ? 0 : 1;
    _iOrder = _iK < 2 ? 2 : _iK;
  }
  return true;
}

void XLSpline2::SetPointCurve(const Position2& sPos2) {
  const double adKnots[4] = {0.0, 0.0, 1.0, 1.0};
  const double adCoef[4] = {sPos2.x, sPos2.y, sPos2.x, sPos2.y};
  _iK = 2;
  _iN = 2;
  _iOpen = 1;
  _aKnots.bAssign(adKnots, 4);
  _aCoef.bAssign(adCoef, 4);
  _bPoint = 1;
}

void XLSpline2::ControlCurve() {
  const int32_t n = static_cast<int32_t>(_aPoints.w4Count());
  if (n < 2) {
    SetPointCurve(n ? _aPoints[0] : Position2());
    return;
  }
  const bool bPeriodic = _bClosed && n >= 3;
  const int32_t k = std::min(_iOrder, n);
  std::vector<double> vdKnots, vdCoef;
  int32_t iN = n;
  if (bPeriodic) {
    // Uniform periodic knots; the first k − 1 vertices repeated at the end.
    iN = n + k - 1;
    for (int32_t i = 0; i < iN + k; ++i) vdKnots.push_back(static_cast<double>(i - (k - 1)));
    for (int32_t i = 0; i < iN; ++i) {
      const Position2& s = _aPoints[static_cast<uint32_t>(i % n)];
      vdCoef.push_back(s.x);
      vdCoef.push_back(s.y);
    }
  } else {
    // Uniform knots clamped at both ends.
    for (int32_t i = 0; i < k; ++i) vdKnots.push_back(0.0);
    for (int32_t i = 1; i <= n - k; ++i) vdKnots.push_back(static_cast<double>(i));
    for (int32_t i = 0; i < k; ++i) vdKnots.push_back(static_cast<double>(n - k + 1));
    for (int32_t i = 0; i < n; ++i) {
      vdCoef.push_back(_aPoints[static_cast<uint32_t>(i)].x);
      vdCoef.push_back(_aPoints[static_cast<uint32_t>(i)].y);
    }
  }
  SISLCurvePtr pCurve(SISLInterface::pCurveNew(k, iN, vdKnots.data(), vdCoef.data(), 2, bPeriodic ? -1 : 1));
  // bTakeCurve would put the vertices back as control points: keep the
  // points as given (they are the same numbers).
  GeoHeapArray<Position2> aPoints(_aPoints);
  const int32_t bClosed = _bClosed;
  const int32_t iOrder = _iOrder;
  if (!pCurve || !bTakeCurve(pCurve.get())) {
    SetPointCurve(_aPoints[0]);
  }
  _aPoints = aPoints;
  _bClosed = bClosed;
  _iOrder = iOrder;
}

void XLSpline2::Rebuild() {
  if (!_bByIpn) {
    ControlCurve();
    return;
  }
  const int32_t n = static_cast<int32_t>(_aPoints.w4Count());
  if (_aTypes.w4Count() != _aPoints.w4Count()) _aTypes.bResize(_aPoints.w4Count(), POINT_POSITION);
  SISLCurve* pc = nullptr;
  int iStat = SISLInterface::BAD_ARGUMENT;
  if (n >= 2) {
    iStat = SISLInterface::iInterpolate(_aPoints.pData(), _aTypes.pData(), n, _iOrder, _bClosed ? -1 : 1, pc);
  }
  if (iStat < 0 || !pc) {
    // What can still be interpolated: the positions, repeats dropped.
    std::vector<Position2> v;
    for (int32_t i = 0; i < n; ++i) {
      if (_aTypes[static_cast<uint32_t>(i)] != POINT_POSITION) continue;
      const Position2& s = _aPoints[static_cast<uint32_t>(i)];
      if (v.empty() || dDist(v.back(), s) >= dPointTolerance()) v.push_back(s);
    }
    bool bClosed = _bClosed != 0;
    if (bClosed && v.size() >= 2 && dDist(v.front(), v.back()) < dPointTolerance()) v.pop_back();
    if (v.size() < 3) bClosed = false;
    if (v.size() >= 2) {
      iStat = SISLInterface::iInterpolate(v.data(), nullptr, static_cast<int>(v.size()), _iOrder, bClosed ? -1 : 1,
                                          pc);
    }
    if (iStat < 0 || !pc) {
      SetPointCurve(v.empty() ? (n ? _aPoints[0] : Position2()) : v.front());
      return;
    }
  }
  SISLCurvePtr pCurve(pc);
  if (!bTakeCurve(pCurve.get())) SetPointCurve(n ? _aPoints[0] : Position2());
}

// ---------------------------------------------------------------- XLCurve2

Position2 XLSpline2::sPos2At(double dPar) const {
  SISLCurvePtr pc(pView());
  Position2 s;
  if (!pc || SISLInterface::iEvaluate(pc.get(), dPar, s) != SISLInterface::OK) {
    return _aCoef.w4Count() >= 2 ? Position2(_aCoef[0], _aCoef[1]) : Position2();
  }
  return s;
}

Vector2 XLSpline2::sVec2Deriv1At(double dPar) const {
  SISLCurvePtr pc(pView());
  Position2 s;
  Vector2 v1;
  if (!pc || SISLInterface::iEvaluate(pc.get(), dPar, s, &v1) != SISLInterface::OK) return Vector2();
  return v1;
}

Vector2 XLSpline2::sVec2Deriv2At(double dPar) const {
  SISLCurvePtr pc(pView());
  Position2 s;
  Vector2 v1, v2;
  if (!pc || SISLInterface::iEvaluate(pc.get(), dPar, s, &v1, &v2) != SISLInterface::OK) return Vector2();
  return v2;
}

void XLSpline2::ParRange(double& rdStart, double& rdEnd) const {
  if (_aKnots.w4Count() != static_cast<uint32_t>(_iN + _iK) || _iN < 1) {
    rdStart = rdEnd = 0.0;
    return;
  }
  rdStart = _aKnots[static_cast<uint32_t>(_iK - 1)];
  rdEnd = _aKnots[static_cast<uint32_t>(_iN)];
}

double XLSpline2::dPeriod() const {
  if (_iOpen == 1 || _bPoint) return 0.0;
  double d0 = 0.0, d1 = 0.0;
  ParRange(d0, d1);
  return d1 - d0;
}

int32_t XLSpline2::eArcType() const {
  if (_bPoint) return null_Arc;
  return _iOpen == 1 ? limited_Arc : periodic_Arc;
}

bool XLSpline2::bClosestPar(const Position2& sPos2, double& rdPar) const {
  SISLCurvePtr pc(pView());
  double dDistance = 0.0;
  return pc && SISLInterface::iClosestPar(pc.get(), sPos2, rdPar, dDistance) == SISLInterface::OK;
}

double XLSpline2::dLength(double dPar0, double dPar1) const {
  if (_bPoint) return 0.0;
  double dA = 0.0, dB = 0.0;
  ParRange(dA, dB);
  const double dLow = std::min(dPar0, dPar1);
  const double dHigh = std::max(dPar0, dPar1);
  if (dHigh - dLow <= 0.0) return 0.0;
  SISLCurvePtr pc(pView());
  if (!pc) return 0.0;
  double dLen = 0.0;
  const double dEps = 1e-12 * std::max(1.0, std::fabs(dB - dA));
  const double dP = dPeriod();
  if (dP > 0.0 && dHigh - dLow >= dP - dEps) {
    // Whole periods and the rest.
    const double dTurns = std::floor((dHigh - dLow + dEps) / dP);
    double dWhole = 0.0;
    SISLInterface::iLength(pc.get(), dWhole);
    const double dRest = (dHigh - dLow) - dTurns * dP;
    return dTurns * dWhole + (dRest > dEps ? dLength(dLow, dLow + dRest) : 0.0);
  }
  if (dLow <= dA + dEps && dHigh >= dB - dEps && dP == 0.0) {
    SISLInterface::iLength(pc.get(), dLen);
    return dLen;
  }
  SISLCurvePtr pPart(SISLInterface::SISLCut(pc.get(), dLow, dHigh));
  if (!pPart) return (sPos2At(dHigh) - sPos2At(dLow)).dLength();
  SISLInterface::iLength(pPart.get(), dLen);
  return dLen;
}

Box2 XLSpline2::sBox2(double dPar0, double dPar1) const {
  const Position2 s0 = sPos2At(dPar0);
  Box2 sBox(s0, sPos2At(dPar1));
  if (_bPoint || dPar0 == dPar1) return sBox;
  SISLCurvePtr pc(pView());
  if (!pc) return sBox;
  double dA = 0.0, dB = 0.0;
  ParRange(dA, dB);
  const double dP = dPeriod();
  SISLCurvePtr pPart;
  const double dLow = std::min(dPar0, dPar1);
  const double dHigh = std::max(dPar0, dPar1);
  const bool bWhole = (dP > 0.0 && dHigh - dLow >= dP) || (dP == 0.0 && dLow <= dA && dHigh >= dB);
  if (!bWhole) pPart.reset(SISLInterface::SISLCut(pc.get(), dLow, dHigh));
  const SISLCurve* pUse = bWhole ? pc.get() : pPart.get();
  if (!pUse) return sBox;
  // Points on the curve within a small tolerance of its size; the box of
  // the points widened by that tolerance holds the curve.
  Position2 sLow, sHigh;
  if (SISLInterface::iControlBox(pUse, sLow, sHigh) != SISLInterface::OK) return sBox;
  const double dTol = std::max(1e-9, 1e-7 * (sHigh - sLow).dLength());
  std::vector<Position2> vPoints;
  if (SISLInterface::iPolyline(pUse, dTol, vPoints) < 0) {
    // The box of the vertices holds the curve too.
    sBox |= sLow;
    sBox |= sHigh;
    return sBox;
  }
  Position2 sMin = s0, sMax = s0;
  for (const Position2& s : vPoints) {
    sMin = MinCoord(sMin, s);
    sMax = MaxCoord(sMax, s);
  }
  // Widened, but never beyond the box of the vertices.
  sMin = MaxCoord(Position2(sMin.x - dTol, sMin.y - dTol), sLow);
  sMax = MinCoord(Position2(sMax.x + dTol, sMax.y + dTol), sHigh);
  sBox |= sMin;
  sBox |= sMax;
  return sBox;
}

int XLSpline2::eTransform(const Transform2& rTransform, double& rdParShift) {
  rdParShift = 0.0;
  ChangeBegin();
  const Matrix2& m = rTransform.rGetMatrix();
  for (uint32_t i = 0; i < _aPoints.w4Count(); ++i) _aPoints[i] = _aPoints[i] * m;
  for (int32_t i = 0; i < _iN; ++i) {
    const Position2 s = Position2(_aCoef[2 * i], _aCoef[2 * i + 1]) * m;
    _aCoef[2 * i] = s.x;
    _aCoef[2 * i + 1] = s.y;
  }
  return 0;
}

XLCurve2* XLSpline2::pClone() const { return new XLSpline2(*this); }

// ---------------------------------------------------------------- definition

void XLSpline2::sPointGet(Position2& rOut, int32_t i) const { rOut = sPointGet(i); }

Position2 XLSpline2::sPointGet(int32_t i) const {
  if (i < 0 || static_cast<uint32_t>(i) >= _aPoints.w4Count()) return Position2();
  return _aPoints[static_cast<uint32_t>(i)];
}

int32_t XLSpline2::iPointKind(int32_t i) const {
  if (!_bByIpn || i < 0 || static_cast<uint32_t>(i) >= _aTypes.w4Count()) return POINT_POSITION;
  return _aTypes[static_cast<uint32_t>(i)];
}

int32_t XLSpline2::iControlCount() const { return _iOpen == 1 ? _iN : std::max(_iN - (_iK - 1), 0); }

Position2 XLSpline2::sPos2Ctl(int32_t i) const {
  if (i < 0 || i >= iControlCount()) {
    XERROR(PC_MODULE, I_LINE_INDEX, ErrInternalPreCondition, "XLSpline2::sPos2Ctl: index out of range");
    return Position2();
  }
  return Position2(_aCoef[static_cast<uint32_t>(2 * i)], _aCoef[static_cast<uint32_t>(2 * i + 1)]);
}

Position2 XLSpline2::sPos2Ipn(int32_t i) const {
  if (_bByIpn) {
    if (i < 0 || static_cast<uint32_t>(i) >= _aPoints.w4Count()) {
      XERROR(PC_MODULE, I_LINE_INDEX, ErrInternalPreCondition, "XLSpline2::sPos2Ipn: index out of range");
      return Position2();
    }
    return _aPoints[static_cast<uint32_t>(i)];
  }
  if (i < 0 || i >= iControlCount()) {
    XERROR(PC_MODULE, I_LINE_INDEX, ErrInternalPreCondition, "XLSpline2::sPos2Ipn: index out of range");
    return Position2();
  }
  // The Greville parameter of vertex i: the mean of its k − 1 inner knots.
  double dSum = 0.0;
  for (int32_t j = 1; j < _iK; ++j) dSum += _aKnots[static_cast<uint32_t>(i + j)];
  const double dPar = _iK > 1 ? dSum / (_iK - 1) : _aKnots[static_cast<uint32_t>(i)];
  return sPos2At(dPar);
}

SISLCurve* XLSpline2::pSislCurveGet() const {
  SISLCurvePtr pc(pView());
  return pc ? SISLInterface::pCurveCopy(pc.get()) : nullptr;
}

SISLCurve* XLSpline2::pSislCut(double dPar0, double dPar1) const {
  SISLCurvePtr pc(pView());
  return pc ? SISLInterface::SISLCut(pc.get(), dPar0, dPar1) : nullptr;
}

// ---------------------------------------------------------------- changes

int XLSpline2::ModifyPoint(const Position2& sPos2, int32_t iIndex, int32_t iKind, int bMoveWhole) {
  if (iIndex < 0 || static_cast<uint32_t>(iIndex) >= _aPoints.w4Count()) return 1;
  if (iKind != POINT_KEEP && !bKindValid(iKind)) return 1;
  const uint32_t w4I = static_cast<uint32_t>(iIndex);
  if (bMoveWhole) {
    const Vector2 v = sPos2 - _aPoints[w4I];
    if (v.x == 0.0 && v.y == 0.0) return 1;
    Transform2 t;
    t.Translate(v);
    double dShift = 0.0;
    return eTransform(t, dShift);
  }
  const bool bKindChange = _bByIpn && iKind != POINT_KEEP && _aTypes[w4I] != iKind;
  if (_aPoints[w4I] == sPos2 && !bKindChange) return 1;
  ChangeBegin();
  _aPoints[w4I] = sPos2;
  if (bKindChange) _aTypes[w4I] = iKind;
  if (!_bByIpn && !_bPoint && _iN >= 2) {
    // Only the vertex moves (and its repetition at a periodic end); the
    // knots stay, whatever made them.
    for (int32_t i = iIndex; i < _iN; i += std::max(iControlCount(), 1)) {
      _aCoef[static_cast<uint32_t>(2 * i)] = sPos2.x;
      _aCoef[static_cast<uint32_t>(2 * i + 1)] = sPos2.y;
    }
    _bPoint = 1;
    const Position2 s0(_aCoef[0], _aCoef[1]);
    for (int32_t i = 1; i < _iN && _bPoint; ++i) {
      if (dDist(Position2(_aCoef[2 * i], _aCoef[2 * i + 1]), s0) >= dPointTolerance()) _bPoint = 0;
    }
    return 0;
  }
  Rebuild();
  return 0;
}

int XLSpline2::ModifyAdd(const Position2& sPos2, int bAtStart) {
  const uint32_t n = _aPoints.w4Count();
  if (n > 0) {
    const Position2& sEnd = bAtStart ? _aPoints[0] : _aPoints[n - 1];
    if (dDist(sEnd, sPos2) < dPointTolerance()) return 1;
  }
  GeoHeapArray<Position2> aPoints(_aPoints);
  GeoHeapArray<int32_t> aTypes(_aTypes);
  const uint32_t w4At = bAtStart ? 0 : n;
  if (!aPoints.bInsert(w4At, sPos2)) return 1;
  if (_bByIpn && !aTypes.bInsert(w4At, POINT_POSITION)) return 1;
  ChangeBegin();
  _aPoints = aPoints;
  _aTypes = aTypes;
  // A control-point spline gets uniform knots again.
  Rebuild();
  return 0;
}

int XLSpline2::DefinitionSet(const Position2* pPoints, const int32_t* piTypes, int32_t iCount, int32_t iOrder,
                             int32_t bClosed) {
  if (!pPoints || iCount < 0) iCount = 0;
  GeoHeapArray<Position2> aPoints;
  GeoHeapArray<int32_t> aTypes;
  if (!aPoints.bAssign(pPoints, static_cast<uint32_t>(iCount))) return 1;
  if (piTypes) {
    if (!aTypes.bResize(static_cast<uint32_t>(iCount), POINT_POSITION)) return 1;
    for (int32_t i = 0; i < iCount; ++i) aTypes[static_cast<uint32_t>(i)] = bKindValid(piTypes[i]) ? piTypes[i] : 1;
  }
  ChangeBegin();
  _iOrder = iOrderChecked(iOrder);
  _bClosed = bClosed ? 1 : 0;
  _bByIpn = piTypes ? 1 : 0;
  _aPoints = aPoints;
  _aTypes = aTypes;
  Rebuild();
  return 0;
}

int XLSpline2::CurveSet(const SISLCurve* pCurve) {
  if (!SISLInterface::bCurveValid(pCurve) || pCurve->idim != 2 || pCurve->ikind == 2 || pCurve->ikind == 4) return 1;
  ChangeBegin();
  const int32_t bByIpn = _bByIpn;
  _bByIpn = 0;
  if (!bTakeCurve(pCurve)) {
    _bByIpn = bByIpn;
    return 1;
  }
  return 0;
}

int XLSpline2::Join(const XLSpline2& rOther, int bEndThis, int bEndOther) {
  if (&rOther == this || _iOpen != 1 || rOther._iOpen != 1) return 1;
  SISLCurvePtr p1(pView());
  SISLCurvePtr p2(rOther.pView());
  if (!p1 || !p2) return 1;
  SISLCurvePtr pJoined(SISLInterface::pJoin(p1.get(), bEndThis != 0, p2.get(), bEndOther != 0));
  if (!pJoined) return 1;
  return CurveSet(pJoined.get());
}

int XLSpline2::Reverse() {
  if (_bPoint) return 1;
  SISLCurvePtr pc(pView());
  if (!pc) return 1;
  SISLCurvePtr pTurned(SISLInterface::pReversed(pc.get()));
  if (!pTurned) return 1;
  ChangeBegin();
  if (_bByIpn) {
    // The points and conditions in reverse order: a start of a tangent to
    // the next point becomes the end of a tangent from the prior one.
    const uint32_t n = _aPoints.w4Count();
    for (uint32_t i = 0; i < n / 2; ++i) {
      std::swap(_aPoints[i], _aPoints[n - 1 - i]);
      std::swap(_aTypes[i], _aTypes[n - 1 - i]);
    }
    for (uint32_t i = 0; i < n; ++i) {
      if (_aTypes[i] == POINT_TANGENT_START) {
        _aTypes[i] = POINT_TANGENT_END;
      } else if (_aTypes[i] == POINT_TANGENT_END) {
        _aTypes[i] = POINT_TANGENT_START;
      }
    }
  }
  const int32_t bByIpn = _bByIpn;
  GeoHeapArray<Position2> aPoints(_aPoints);
  bTakeCurve(pTurned.get());
  if (bByIpn) _aPoints = aPoints;
  return 0;
}

// ---------------------------------------------------------------- queries

int32_t XLSpline2::iClosestVertex(const Position2& sPos2) const {
  int32_t iBest = 0;
  double dBest = -1.0;
  for (uint32_t i = 0; i < _aPoints.w4Count(); ++i) {
    const double d = dDist(_aPoints[i], sPos2);
    if (dBest < 0.0 || d < dBest) {
      dBest = d;
      iBest = static_cast<int32_t>(i);
    }
  }
  return iBest;
}

int32_t XLSpline2::iClosestSpan(const Position2& sPos2) const {
  SISLCurvePtr pc(pView());
  double dPar = 0.0, dDistance = 0.0;
  if (!pc || SISLInterface::iClosestPar(pc.get(), sPos2, dPar, dDistance) != SISLInterface::OK) return 0;
  return SISLInterface::iSpanAt(pc.get(), dPar);
}
