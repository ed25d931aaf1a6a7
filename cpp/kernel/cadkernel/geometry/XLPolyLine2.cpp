#include "kernel/cadkernel/geometry/XLPolyLine2.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

XCLASS_DEFINE_STORED(XLPolyLine2, "XLPolyLine2", XLCurve2, 1);

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\geometry\\src\\XLPolyLine2";

double dMinDist() { return Resolution::rSystem().dMinDistance(); }

// The stored flags and vertices (text and binary alike; w4MinBytes: the
// least a vertex takes in the stream, to refuse a count the stream cannot
// hold), every vertex checked.
template <class S>
void ReadForm(S& rStream, uint32_t w4MinBytes, uint32_t& rw4Flags, GeoHeapArray<Position2>& raVertices) {
  uint32_t n = 0;
  rStream >> rw4Flags >> n;
  rStream.CountCheck(n, w4MinBytes, "XLPolyLine2 vertices");
  // One block for all vertices (the count is bounded by the stream above).
  const uint32_t w4First = raVertices.w4Count();
  if (!raVertices.bResize(w4First + n)) XStream::FatalError("XLPolyLine2: no memory for the vertices");
  for (uint32_t i = 0; i < n; ++i) {
    Position2 s;
    rStream >> s;
    raVertices[w4First + i] = sFormCheckFinite(s, "XLPolyLine2");
  }
}

}  // namespace

// ---------------------------------------------------------------- construction

XLPolyLine2::XLPolyLine2(const XPlane* pPlane, const Position2* pVertices, uint32_t n, XClass* pCls)
    : Loggable(LOG_ON), XLCurve2(pPlane, 1, pCls) {
  if (pVertices && n && !_aVertices.bAssign(pVertices, n)) {
    XERROR(PC_MODULE, 40, ErrInternalPreCondition, "XLPolyLine2: no memory for the vertices");
  }
}

XLPolyLine2::XLPolyLine2(const XPlane* pPlane, const ArrPos2& rVertices, uint32_t n, XClass* pCls)
    : Loggable(LOG_ON), XLCurve2(pPlane, 1, pCls) {
  n = std::min(n, rVertices.Size());
  for (uint32_t i = 0; i < n; ++i) {
    if (!_aVertices.bAppend(rVertices.At(i))) {
      XERROR(PC_MODULE, 49, ErrInternalPreCondition, "XLPolyLine2: no memory for the vertices");
      break;
    }
  }
}

XLPolyLine2::XLPolyLine2(const XLPolyLine2& r)
    : Loggable(LOG_ON), XLCurve2(r), _w4Flags(r._w4Flags), _aVertices(r._aVertices) {}

XLPolyLine2::XLPolyLine2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLCurve2(rStream, w2Version, pCls) {
  // At least two numbers of one digit and their separators per vertex.
  ReadForm(rStream, 4, _w4Flags, _aVertices);
}

XLPolyLine2::XLPolyLine2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLCurve2(rStream, w2Version, pCls) {
  ReadForm(rStream, 16, _w4Flags, _aVertices);
}

XLPolyLine2::~XLPolyLine2() = default;

XLPolyLine2& XLPolyLine2::operator=(const XLPolyLine2& r) {
  if (this == &r) return *this;
  ChangeBegin();
  XLCurve2::operator=(r);
  _w4Flags = r._w4Flags;
  _aVertices = r._aVertices;
  return *this;
}

void XLPolyLine2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_w4Flags=%u _w4Count=%u", _w4Flags, _aVertices.w4Count());
  for (uint32_t i = 0; i < _aVertices.w4Count(); ++i) {
    DebugPrintf("  [%u] %.17g,%.17g", i, _aVertices[i].x, _aVertices[i].y);
  }
  PrintTail(pcHeading);
}

void XLPolyLine2::StoreObjData(XBStream& rStream) {
  XLCurve2::StoreObjData(rStream);
  rStream << _w4Flags << _aVertices.w4Count();
  for (uint32_t i = 0; i < _aVertices.w4Count(); ++i) rStream << _aVertices[i];
}

void XLPolyLine2::StoreObjData(XAStream& rStream) {
  XLCurve2::StoreObjData(rStream);
  ExactDoubleFormat format(rStream);
  rStream << _w4Flags << NewLine << _aVertices.w4Count() << NewLine;
  for (uint32_t i = 0; i < _aVertices.w4Count(); ++i) rStream << _aVertices[i] << NewLine;
}

int XLPolyLine2::IsEqual(const XObject* pOther) const {
  if (!pOther || pOther->pClassOf() != pClassOf()) return 0;
  const XLPolyLine2* p = static_cast<const XLPolyLine2*>(pOther);
  if (p == this) return 1;
  if (!XLCurve2::IsEqual(pOther)) return 0;
  return _aVertices == p->_aVertices ? 1 : 0;
}

// ---------------------------------------------------------------- owned content

uint32_t XLPolyLine2::w4ImageOwnedSize() const { return XLCurve2::w4ImageOwnedSize() + _aVertices.w4ImageSize(); }

void XLPolyLine2::ImageOwnedSave(LogImageWriter& rWriter) const {
  XLCurve2::ImageOwnedSave(rWriter);
  _aVertices.ImageSave(rWriter);
}

void XLPolyLine2::ImageOwnedRelease() {
  XLCurve2::ImageOwnedRelease();
  _aVertices.ImageRelease();
}

void XLPolyLine2::ImageOwnedRestore(LogImageReader& rReader) {
  XLCurve2::ImageOwnedRestore(rReader);
  _aVertices.ImageRestore(rReader);
}

// ---------------------------------------------------------------- the chain

Position2 XLPolyLine2::sVertexGet(int32_t i) const {
  if (i < 0 || static_cast<uint32_t>(i) >= _aVertices.w4Count()) return Position2();
  return _aVertices[static_cast<uint32_t>(i)];
}

void XLPolyLine2::VerticesGet(ArrPos2& rOut) const {
  rOut.ReSize(0);
  for (uint32_t i = 0; i < _aVertices.w4Count(); ++i) rOut.Add(_aVertices[i]);
}

double XLPolyLine2::dParOfVertex(int32_t i) const {
  const uint32_t n = _aVertices.w4Count();
  if (n == 0 || i <= 0) return 0.0;
  const uint32_t iLast = std::min(static_cast<uint32_t>(i), n - 1);
  double d = 0.0;
  for (uint32_t k = 0; k < iLast; ++k) d += (_aVertices[k + 1] - _aVertices[k]).dLength();
  return d;
}

double XLPolyLine2::dTotalLength() const {
  return _aVertices.w4Count() ? dParOfVertex(static_cast<int32_t>(_aVertices.w4Count()) - 1) : 0.0;
}

bool XLPolyLine2::bEndsMeet() const {
  const uint32_t n = _aVertices.w4Count();
  if (n < 2 || !(dTotalLength() >= dMinDist())) return false;
  return (_aVertices[n - 1] - _aVertices[0]).dLength() < dMinDist();
}

int32_t XLPolyLine2::eArcTypeSettle(int32_t eRequested) const {
  if (!(dTotalLength() >= dMinDist())) return null_Arc;
  if (bEndsMeet()) return eRequested == periodic_Arc ? periodic_Arc : closed_Arc;
  return limited_Arc;
}

void XLPolyLine2::FlagsSet(uint32_t w4Flags) {
  if (w4Flags == _w4Flags) return;
  ChangeBegin();
  _w4Flags = w4Flags;
}

bool XLPolyLine2::bEndPieces(uint32_t& rw4First, uint32_t& rw4Last) const {
  const uint32_t n = _aVertices.w4Count();
  bool bFound = false;
  for (uint32_t k = 0; k + 1 < n; ++k) {
    if ((_aVertices[k + 1] - _aVertices[k]).dLength() > 0.0) {
      if (!bFound) rw4First = k;
      rw4Last = k;
      bFound = true;
    }
  }
  return bFound;
}

uint32_t XLPolyLine2::w4PieceAt(double dPar) const {
  const uint32_t n = _aVertices.w4Count();
  if (n < 2) return 0;
  double dAt = 0.0;
  uint32_t iPiece = 0;
  for (uint32_t k = 0; k + 1 < n; ++k) {
    const double dLen = (_aVertices[k + 1] - _aVertices[k]).dLength();
    if (dLen > 0.0) {
      iPiece = k;
      if (dPar < dAt + dLen) return k;
    }
    dAt += dLen;
  }
  return iPiece;
}

// ---------------------------------------------------------------- XLCurve2

Position2 XLPolyLine2::sPos2At(double dPar) const {
  const uint32_t n = _aVertices.w4Count();
  if (n == 0) return Position2();
  uint32_t iFirst = 0;
  uint32_t iLast = 0;
  if (!bEndPieces(iFirst, iLast)) return _aVertices[0];
  if (bEndsMeet()) dPar = dParInPeriod(dPar, 0.0);
  // Walk to the piece of the parameter; outside the range the first or last
  // piece goes on.
  double dAt = 0.0;
  for (uint32_t k = 0; k + 1 < n; ++k) {
    const Vector2 v = _aVertices[k + 1] - _aVertices[k];
    const double dLen = v.dLength();
    if (dLen > 0.0 && (dPar < dAt + dLen || k == iLast)) {
      return _aVertices[k] + v * ((dPar - dAt) / dLen);
    }
    dAt += dLen;
  }
  return _aVertices[n - 1];
}

Vector2 XLPolyLine2::sVec2Deriv1At(double dPar) const {
  const uint32_t n = _aVertices.w4Count();
  if (n < 2) return Vector2();
  if (bEndsMeet()) dPar = dParInPeriod(dPar, 0.0);
  const uint32_t k = w4PieceAt(dPar);
  const Vector2 v = _aVertices[k + 1] - _aVertices[k];
  const double dLen = v.dLength();
  return dLen > 0.0 ? v / dLen : Vector2();
}

Vector2 XLPolyLine2::sVec2Deriv2At(double) const { return Vector2(); }

void XLPolyLine2::ParRange(double& rdStart, double& rdEnd) const {
  rdStart = 0.0;
  rdEnd = dTotalLength();
}

double XLPolyLine2::dPeriod() const { return bEndsMeet() ? dTotalLength() : 0.0; }

int32_t XLPolyLine2::eArcType() const {
  if (!(dTotalLength() >= dMinDist())) return null_Arc;
  return bEndsMeet() ? periodic_Arc : limited_Arc;
}

bool XLPolyLine2::bClosestPar(const Position2& sPos2, double& rdPar) const {
  const uint32_t n = _aVertices.w4Count();
  if (n == 0) return false;
  double dBest = -1.0;
  double dAt = 0.0;
  rdPar = 0.0;
  if (n == 1) return true;
  for (uint32_t k = 0; k + 1 < n; ++k) {
    const Vector2 v = _aVertices[k + 1] - _aVertices[k];
    const double dLen = v.dLength();
    double dT = 0.0;
    if (dLen > 0.0) dT = std::min(std::max(((sPos2 - _aVertices[k]) * v) / dLen, 0.0), dLen);
    const Position2 sOn = dLen > 0.0 ? _aVertices[k] + v * (dT / dLen) : _aVertices[k];
    const double dDist = (sPos2 - sOn).dLength();
    if (dBest < 0.0 || dDist < dBest) {
      dBest = dDist;
      rdPar = dAt + dT;
    }
    dAt += dLen;
  }
  return true;
}

double XLPolyLine2::dLength(double dPar0, double dPar1) const { return std::fabs(dPar1 - dPar0); }

Box2 XLPolyLine2::sBox2(double dPar0, double dPar1) const {
  Box2 sBox(sPos2At(dPar0), sPos2At(dPar1));
  const double dLow = std::min(dPar0, dPar1);
  const double dHigh = std::max(dPar0, dPar1);
  const double dPeriodLen = dPeriod();
  double dAt = 0.0;
  for (uint32_t k = 0; k < _aVertices.w4Count(); ++k) {
    if (k > 0) dAt += (_aVertices[k] - _aVertices[k - 1]).dLength();
    bool bInside = dAt > dLow && dAt < dHigh;
    if (!bInside && dPeriodLen > 0.0) {
      // A range across the seam of a closed chain.
      bInside = (dAt + dPeriodLen > dLow && dAt + dPeriodLen < dHigh) ||
                (dAt - dPeriodLen > dLow && dAt - dPeriodLen < dHigh) || dHigh - dLow >= dPeriodLen;
    }
    if (bInside) sBox |= _aVertices[k];
  }
  return sBox;
}

int XLPolyLine2::eTransform(const Transform2& rTransform, double& rdParShift) {
  rdParShift = 0.0;
  ChangeBegin();
  const Matrix2& m = rTransform.rGetMatrix();
  for (uint32_t k = 0; k < _aVertices.w4Count(); ++k) _aVertices[k] = _aVertices[k] * m;
  return 0;
}

XLCurve2* XLPolyLine2::pClone() const { return new XLPolyLine2(*this); }

// ---------------------------------------------------------------- vertex operations

int XLPolyLine2::PointsSet(const XPlane* pPlane, const Position2* pVertices, uint32_t n) {
  if (!pVertices) n = 0;
  bool bSame = n == _aVertices.w4Count();
  for (uint32_t i = 0; bSame && i < n; ++i) bSame = pVertices[i] == _aVertices[i];
  const bool bPlaneSame = !pPlane || !_pPlane || pPlane == _pPlane || _pPlane->IsEqual(pPlane);
  if (bSame && bPlaneSame) return 1;
  ChangeBegin();
  if (pPlane && !bPlaneSame) PlaneSet(*pPlane);
  if (!bSame && !_aVertices.bAssign(pVertices, n)) {
    XERROR(PC_MODULE, 279, ErrInternalPreCondition, "XLPolyLine2::PointsSet: no memory for the vertices");
    return 1;
  }
  return 0;
}

int XLPolyLine2::PointsSet(const XPlane* pPlane, const ArrPos2& rVertices, uint32_t n) {
  n = std::min(n, rVertices.Size());
  GeoHeapArray<Position2> a;
  for (uint32_t i = 0; i < n; ++i) {
    if (!a.bAppend(rVertices.At(i))) return 1;
  }
  return PointsSet(pPlane, a.pData(), n);
}

int XLPolyLine2::VertexMove(const Position2& sPos2, int32_t iIndex) {
  if (iIndex < 0 || static_cast<uint32_t>(iIndex) >= _aVertices.w4Count()) return 1;
  if (_aVertices[static_cast<uint32_t>(iIndex)] == sPos2) return 1;
  ChangeBegin();
  _aVertices[static_cast<uint32_t>(iIndex)] = sPos2;
  return 0;
}

int XLPolyLine2::VertexInsert(const Position2& sPos2, int32_t iIndex) {
  if (iIndex < 0 || static_cast<uint32_t>(iIndex) > _aVertices.w4Count()) return 1;
  GeoHeapArray<Position2> a(_aVertices);
  if (!a.bInsert(static_cast<uint32_t>(iIndex), sPos2)) return 1;
  ChangeBegin();
  _aVertices = a;
  return 0;
}

int XLPolyLine2::VertexAppend(const Position2& sPos2) {
  return VertexInsert(sPos2, static_cast<int32_t>(_aVertices.w4Count()));
}

int XLPolyLine2::VertexRemove(int32_t iIndex) {
  if (iIndex < 0 || static_cast<uint32_t>(iIndex) >= _aVertices.w4Count()) return 1;
  ChangeBegin();
  _aVertices.bRemove(static_cast<uint32_t>(iIndex));
  return 0;
}

int XLPolyLine2::VertexTransform(int32_t iIndex, const Transform2& rTransform) {
  if (iIndex < 0 || static_cast<uint32_t>(iIndex) >= _aVertices.w4Count()) return 1;
  ChangeBegin();
  Position2& r = _aVertices[static_cast<uint32_t>(iIndex)];
  r = r * rTransform.rGetMatrix();
  return 0;
}

int XLPolyLine2::VertexTransform(int32_t iIndex, const XTransform2& rTransform) {
  return VertexTransform(iIndex, rTransform.rTransform2());
}

int XLPolyLine2::SegmentTransform(int32_t iIndex, const Transform2& rTransform) {
  const uint32_t n = _aVertices.w4Count();
  if (n == 0 || iIndex < 0 || static_cast<uint32_t>(iIndex) >= n - 1) return 1;
  ChangeBegin();
  const Matrix2& m = rTransform.rGetMatrix();
  _aVertices[static_cast<uint32_t>(iIndex)] = _aVertices[static_cast<uint32_t>(iIndex)] * m;
  _aVertices[static_cast<uint32_t>(iIndex) + 1] = _aVertices[static_cast<uint32_t>(iIndex) + 1] * m;
  return 0;
}

int XLPolyLine2::SegmentTransform(int32_t iIndex, const XTransform2& rTransform) {
  return SegmentTransform(iIndex, rTransform.rTransform2());
}

// ---------------------------------------------------------------- queries

int32_t XLPolyLine2::iVertexNearest(const Position2& sPos2) const {
  int32_t iBest = 0;
  double dBest = -1.0;
  for (uint32_t k = 0; k < _aVertices.w4Count(); ++k) {
    const double d = (_aVertices[k] - sPos2).dLength();
    if (dBest < 0.0 || d < dBest) {
      dBest = d;
      iBest = static_cast<int32_t>(k);
    }
  }
  return iBest;
}

int32_t XLPolyLine2::iSegmentAt(const Position2& sPos2) const {
  const uint32_t n = _aVertices.w4Count();
  if (n <= 1) return 0;
  double dPar = 0.0;
  if (!bClosestPar(sPos2, dPar)) return 0;
  // Accumulate the piece lengths up to the closest point's parameter; a
  // point within the resolution of a vertex counts to the piece after it.
  const double dRes = dMinDist();
  double dAt = 0.0;
  for (uint32_t k = 0; k + 1 < n; ++k) {
    const double dNext = dAt + (_aVertices[k + 1] - _aVertices[k]).dLength();
    if (dPar < dNext - dRes) return static_cast<int32_t>(k);
    dAt = dNext;
  }
  return static_cast<int32_t>(n - 1);
}

void XLPolyLine2::PointsBetween(double dPar0, double dPar1, ArrPos2& rOut) const {
  rOut.ReSize(0);
  rOut.Add(sPos2At(dPar0));
  const uint32_t n = _aVertices.w4Count();
  const double dRes = dMinDist();
  const double dPeriodLen = dPeriod();
  // Parameters of the vertices, repeated one period on for closed chains.
  std::vector<double> vdAt(n, 0.0);
  for (uint32_t k = 1; k < n; ++k) vdAt[k] = vdAt[k - 1] + (_aVertices[k] - _aVertices[k - 1]).dLength();
  const int iRounds = dPeriodLen > 0.0 ? 3 : 1;
  std::vector<std::pair<double, Position2>> vInner;
  for (int iRound = 0; iRound < iRounds; ++iRound) {
    const double dOff = dPeriodLen > 0.0 ? (iRound - 1) * dPeriodLen : 0.0;
    for (uint32_t k = 0; k < n; ++k) {
      const double t = vdAt[k] + dOff;
      const bool bInside = dPar0 < dPar1 ? (t > dPar0 + dRes && t < dPar1 - dRes)
                                         : (t < dPar0 - dRes && t > dPar1 + dRes);
      if (bInside) vInner.emplace_back(t, _aVertices[k]);
    }
  }
  std::sort(vInner.begin(), vInner.end(), [dPar0, dPar1](const auto& a, const auto& b) {
    return dPar0 < dPar1 ? a.first < b.first : a.first > b.first;
  });
  for (size_t i = 0; i < vInner.size(); ++i) {
    // Vertices repeated at the seam of a closed chain appear once.
    if (i > 0 && std::fabs(vInner[i].first - vInner[i - 1].first) <= dRes) continue;
    rOut.Add(vInner[i].second);
  }
  rOut.Add(sPos2At(dPar1));
}
