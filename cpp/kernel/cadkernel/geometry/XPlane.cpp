#include "kernel/cadkernel/geometry/XPlane.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "kernel/cadkernel/geometry/Double2.h"
#include "kernel/cadkernel/geometry/GeometryInit.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XTransform3.h"
#include "kernel/syskernel/arithmetic/Plane3.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "platform/heap/HeapKeeper.h"

XCLASS_DEFINE_STORED(XPlane, "XPlane", XSurface, 1);
XCLASS_DEFINE_STORED(XPlaneRep, "XPlaneRep", XPlane, 1);

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\geometry\\src\\XPlane";
constexpr int LINE_POOL_FOREIGN = 120;

double dEps() { return Resolution::rSystem().dMinDistance(); }

Vector3 vOf(const UnitVec3& u) { return Vector3(u.x, u.y, u.z); }

// The unit vector of v; v itself (not divided) when it has no length.
Vector3 vUnit(const Vector3& v) {
  const double d = v.dLength();
  return d > 0.0 ? v / d : v;
}

// A unit horizontal direction derived from a unit normal: the world
// horizontal line of the plane, (0,0,1) × n, or +x for planes parallel to XY.
Vector3 vHorizontalOfNormal(const Vector3& vNormal) {
  const Vector3 v = Cross(Vector3(0.0, 0.0, 1.0), vNormal);
  if (v.dLength() < dEps()) return Vector3(1.0, 0.0, 0.0);
  return vUnit(v);
}

// Scales of 0 or below are mended: a negative one is negated, 0 becomes 1.
double dScaleChecked(double dScale, const char* pcWhich) {
  if (dScale > 0.0) return dScale;
  rGeometryLogger().Warning("XPlane: #s# scale #d# not above 0", pcWhich, dScale);
  if (dScale < 0.0) return -dScale;
  return 1.0;
}

// ---------------------------------------------------------------- pool

// A block of the plane pool. Each slot is one word-sized header naming the
// block (padded to keep the object aligned) followed by one XPlane.
struct PoolBlock {
  char* pcMemory = nullptr;
  uint32_t w4Slots = 0;
  uint32_t w4Live = 0;
  void* pFree = nullptr;  // the block's own free list (while it is not current)
  PoolBlock* pNext = nullptr;
  PoolBlock* pPrev = nullptr;
  bool bInList = false;
};

constexpr size_t W_SLOT_HEADER = alignof(std::max_align_t) > sizeof(void*) ? alignof(std::max_align_t) : sizeof(void*);
constexpr size_t W_SLOT_OBJECT = (sizeof(XPlane) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                 alignof(std::max_align_t);
constexpr size_t W_SLOT = W_SLOT_HEADER + W_SLOT_OBJECT;

struct Pool {
  PoolBlock* pCurrent = nullptr;
  void* pFreeList = nullptr;   // the free slots of the current block (object addresses)
  PoolBlock* pListHead = nullptr;  // blocks with free slots
  uint32_t w4Blocks = 0;
  uint32_t w4Live = 0;
};

Pool& rPool() {
  static Pool s_Pool;
  return s_Pool;
}

void*& rNextFree(void* pObject) { return *static_cast<void**>(pObject); }
PoolBlock*& rBlockOf(void* pObject) {
  return *reinterpret_cast<PoolBlock**>(static_cast<char*>(pObject) - W_SLOT_HEADER);
}

void ListAdd(Pool& rP, PoolBlock* pBlock) {
  if (pBlock->bInList) return;
  pBlock->pPrev = nullptr;
  pBlock->pNext = rP.pListHead;
  if (rP.pListHead) rP.pListHead->pPrev = pBlock;
  rP.pListHead = pBlock;
  pBlock->bInList = true;
}

void ListRemove(Pool& rP, PoolBlock* pBlock) {
  if (!pBlock->bInList) return;
  if (pBlock->pPrev) pBlock->pPrev->pNext = pBlock->pNext;
  else rP.pListHead = pBlock->pNext;
  if (pBlock->pNext) pBlock->pNext->pPrev = pBlock->pPrev;
  pBlock->pNext = pBlock->pPrev = nullptr;
  pBlock->bInList = false;
}

// Makes the block current: its own free slots become the process-wide list.
// The previous current block keeps its remaining free slots in its own list
// and stays in the block list only while it has free slots.
void MakeCurrent(Pool& rP, PoolBlock* pBlock) {
  if (rP.pCurrent == pBlock) return;
  if (rP.pCurrent) {
    rP.pCurrent->pFree = rP.pFreeList;
    if (!rP.pCurrent->pFree) ListRemove(rP, rP.pCurrent);
  }
  rP.pCurrent = pBlock;
  rP.pFreeList = pBlock ? pBlock->pFree : nullptr;
  if (pBlock) {
    pBlock->pFree = nullptr;
    ListAdd(rP, pBlock);
  }
}

PoolBlock* NewBlock(Pool& rP) {
  const uint32_t w4Slots = XPlane::w4PoolSlotsPerBlock > 0 ? XPlane::w4PoolSlotsPerBlock : 1;
  PoolBlock* pBlock = static_cast<PoolBlock*>(MemMalloc(sizeof(PoolBlock)));
  if (!pBlock) return nullptr;
  new (pBlock) PoolBlock();
  pBlock->pcMemory = static_cast<char*>(MemMalloc(W_SLOT * w4Slots));
  if (!pBlock->pcMemory) {
    MemFree(pBlock);
    return nullptr;
  }
  pBlock->w4Slots = w4Slots;
  // Chain every slot, first slot first.
  void* pHead = nullptr;
  for (uint32_t i = w4Slots; i-- > 0;) {
    void* pObject = pBlock->pcMemory + i * W_SLOT + W_SLOT_HEADER;
    rBlockOf(pObject) = pBlock;
    rNextFree(pObject) = pHead;
    pHead = pObject;
  }
  pBlock->pFree = pHead;
  ++rP.w4Blocks;
  return pBlock;
}

void FreeBlock(Pool& rP, PoolBlock* pBlock) {
  ListRemove(rP, pBlock);
  MemFree(pBlock->pcMemory);
  MemFree(pBlock);
  --rP.w4Blocks;
}

}  // namespace

uint32_t XPlane::w4PoolSlotsPerBlock = 100;

void* XPlane::operator new(size_t wSize) {
  if (wSize != sizeof(XPlane)) return ::operator new(wSize);
  Pool& rP = rPool();
  if (!rP.pFreeList) {
    // The current block is full: it leaves the list; the next block with
    // free slots becomes current, else a new block.
    if (rP.pCurrent) {
      PoolBlock* pFull = rP.pCurrent;
      ListRemove(rP, pFull);
      pFull->pFree = nullptr;
      rP.pCurrent = nullptr;
    }
    PoolBlock* pNext = rP.pListHead;
    if (!pNext) {
      pNext = NewBlock(rP);
      if (!pNext) throw std::bad_alloc();
    }
    MakeCurrent(rP, pNext);
  }
  void* pObject = rP.pFreeList;
  rP.pFreeList = rNextFree(pObject);
  ++rBlockOf(pObject)->w4Live;
  ++rP.w4Live;
  return pObject;
}

void XPlane::operator delete(void* p, size_t wSize) {
  if (!p) return;
  if (wSize != sizeof(XPlane)) {
    ::operator delete(p);
    return;
  }
  Pool& rP = rPool();
  PoolBlock* pBlock = rBlockOf(p);
  if (!pBlock || pBlock->w4Live == 0) {
    XERROR(PC_MODULE, LINE_POOL_FOREIGN, ErrInternalInconsistent, "XPlane::operator delete:\tno live slot");
    return;
  }
  const bool bWasFull = !pBlock->bInList && pBlock != rP.pCurrent;
  if (pBlock == rP.pCurrent) {
    rNextFree(p) = rP.pFreeList;
    rP.pFreeList = p;
  } else {
    rNextFree(p) = pBlock->pFree;
    pBlock->pFree = p;
  }
  --pBlock->w4Live;
  --rP.w4Live;
  if (pBlock->w4Live == 0) {
    if (pBlock == rP.pCurrent) {
      rP.pCurrent = nullptr;
      rP.pFreeList = nullptr;
      FreeBlock(rP, pBlock);
      if (rP.pListHead) MakeCurrent(rP, rP.pListHead);
    } else {
      FreeBlock(rP, pBlock);
    }
    return;
  }
  if (bWasFull) MakeCurrent(rP, pBlock);
}

XPlane::PoolState XPlane::PoolStateGet() {
  const Pool& rP = rPool();
  PoolState s{rP.w4Blocks, 0, rP.w4Live};
  for (const PoolBlock* p = rP.pListHead; p; p = p->pNext) ++s.w4BlocksWithFree;
  return s;
}

// ---------------------------------------------------------------- frames

int PlaneFrameFromNormal(const Vector3& vNormal, const Vector3* pvHorizontal, Vector3& rvNormal,
                         Vector3& rvHorizontal, Vector3& rvVertical) {
  int iResult = 0;
  Vector3 n = vNormal;
  if (n.dLength() < dEps()) {
    rGeometryLogger().Warning("XPlane: normal of length 0, +z taken");
    n = Vector3(0.0, 0.0, 1.0);
    iResult = 1;
  }
  n = vUnit(n);
  Vector3 h;
  bool bDerive = pvHorizontal == nullptr;
  if (!bDerive) {
    h = *pvHorizontal - n * (*pvHorizontal * n);
    if (h.dLength() < dEps() || pvHorizontal->dLength() < dEps()) {
      rGeometryLogger().Warning("XPlane: horizontal direction parallel to the normal, one derived");
      bDerive = true;
      iResult = 1;
    }
  }
  h = bDerive ? vHorizontalOfNormal(n) : vUnit(h);
  rvNormal = n;
  rvHorizontal = h;
  rvVertical = vUnit(Cross(n, h));
  return iResult;
}

namespace {

// The six values of a plane through three points.
void FrameOfPoints(const Position3& o, const Position3& x, const Position3& t, Vector3& rn, Vector3& rh,
                   Vector3& rv) {
  Vector3 vx = x - o;
  if (vx.dLength() < dEps()) {
    rGeometryLogger().Warning("XPlane: x point on the origin, +x taken");
    vx = Vector3(1.0, 0.0, 0.0);
  }
  const Vector3 n = Cross(vx, t - o);
  if (n.dLength() < dEps() * vx.dLength()) {
    rGeometryLogger().Warning("XPlane: three points on one line, normal derived");
    const UnitVec3 uX(vx);
    const Vector3 vn = vOf(uX.uOrthogonal());
    PlaneFrameFromNormal(vn, &vx, rn, rh, rv);
    return;
  }
  PlaneFrameFromNormal(n, &vx, rn, rh, rv);
}

}  // namespace

// ---------------------------------------------------------------- XPlane

XPlane::XPlane(XClass* pCls) : Loggable(LOG_ON), XSurface(pCls) {}

XPlane::XPlane(const XPlane& r) : Loggable(LOG_ON), XSurface(r) {}

XPlane::XPlane(XPlaneRep* pRep, XClass* pCls) : Loggable(LOG_ON), XSurface(pRep, pCls) {}

XPlane::XPlane(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XSurface(rStream, w2Version, pCls, XPlaneRep::ClassObj()) {}

XPlane::XPlane(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XSurface(rStream, w2Version, pCls, XPlaneRep::ClassObj()) {}

XPlane::XPlane(const Position3& sOrigin, const Position3& sPointX, const Position3& sPointInPlane, double dScaleH,
               double dScaleV, XClass* pCls)
    : Loggable(LOG_ON), XSurface(pCls) {
  Vector3 n, h, v;
  FrameOfPoints(sOrigin, sPointX, sPointInPlane, n, h, v);
  RepInit(new XPlaneRep(sOrigin, n, h, v, dScaleH, dScaleV, XPlaneRep::ClassObj(), eLog()));
}

XPlane::XPlane(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal, const Vector3& vVertical,
               double dScaleH, double dScaleV, XClass* pCls)
    : Loggable(LOG_ON), XSurface(pCls) {
  RepInit(new XPlaneRep(sAnchor, vNormal, vHorizontal, vVertical, dScaleH, dScaleV, XPlaneRep::ClassObj(), eLog()));
}

XPlane::XPlane(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal, double dScaleH,
               double dScaleV, XClass* pCls)
    : Loggable(LOG_ON), XSurface(pCls) {
  Vector3 n, h, v;
  PlaneFrameFromNormal(vNormal, &vHorizontal, n, h, v);
  RepInit(new XPlaneRep(sAnchor, n, h, v, dScaleH, dScaleV, XPlaneRep::ClassObj(), eLog()));
}

XPlane::XPlane(const Position3& sAnchor, const Vector3& vNormal, const Vector3* pvHorizontal, double dScaleH,
               double dScaleV, XClass* pCls, int32_t eLogMode)
    : Loggable(eLogMode), XSurface(pCls) {
  Vector3 n, h, v;
  PlaneFrameFromNormal(vNormal, pvHorizontal, n, h, v);
  RepInit(new XPlaneRep(sAnchor, n, h, v, dScaleH, dScaleV, XPlaneRep::ClassObj(), eLog()));
}

XPlane::XPlane(const Position3& sAnchor, const Vector3& vNormal)
    : XPlane(sAnchor, vNormal, nullptr, 1.0, 1.0, ClassObj(), LOG_ON) {}

XPlane::XPlane(RepTag, XClass* pCls) : XSurface(pCls) {}

XPlane::~XPlane() = default;

XPlane& XPlane::operator=(const XPlane& r) {
  XSurface::operator=(r);
  return *this;
}

void XPlane::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  const Position3 a = sAnchor();
  const Vector3 n = vNormal(), h = vHorizontal(), v = vVertical();
  DebugPrintf("anchor=(%g,%g,%g) normal=(%g,%g,%g) horizontal=(%g,%g,%g) vertical=(%g,%g,%g) scales=%g,%g", a.x,
              a.y, a.z, n.x, n.y, n.z, h.x, h.y, h.z, v.x, v.y, v.z, dScaleH(), dScaleV());
  PrintTail(pcHeading);
}

int XPlane::IsEqual(const XObject* pOther) const {
  if (pOther == this) return 1;
  if (!XObject::pIsKindOf(pOther, XPlane::ClassObj())) return 0;
  const XPlane& r = *static_cast<const XPlane*>(pOther);
  return eCoincidentWith(r) && !bScalesDiffer(r) ? 1 : 0;
}

XObject* XPlane::ShallowCopy() const { return pCopy(); }

XPlaneRep* XPlane::pRepGet() const { return static_cast<XPlaneRep*>(pRep()); }

// The queries of an empty plane answer the world XY plane with scales 1.
Position3 XPlane::sAnchor() const { return pRepGet() ? pRepGet()->sAnchor() : Position3(); }
Vector3 XPlane::vNormal() const { return pRepGet() ? pRepGet()->vNormal() : Vector3(0.0, 0.0, 1.0); }
Vector3 XPlane::vHorizontal() const { return pRepGet() ? pRepGet()->vHorizontal() : Vector3(1.0, 0.0, 0.0); }
Vector3 XPlane::vVertical() const { return pRepGet() ? pRepGet()->vVertical() : Vector3(0.0, 1.0, 0.0); }
double XPlane::dScaleH() const { return pRepGet() ? pRepGet()->dScaleH() : 1.0; }
double XPlane::dScaleV() const { return pRepGet() ? pRepGet()->dScaleV() : 1.0; }

namespace {
// A unit vector without the zero-length report of UnitVec3 (a zero vector
// gives the fallback).
UnitVec3 uQuiet(const Vector3& v, const UnitVec3& uFallback) {
  const double d = v.dLength();
  if (!(d > 0.0)) return uFallback;
  UnitVec3 u = uFallback;
  u.x = v.x / d;
  u.y = v.y / d;
  u.z = v.z / d;
  return u;
}
}  // namespace

UnitVec3 XPlane::uNormal() const { return uQuiet(vNormal(), UnitVec3(0.0, 0.0, 1.0)); }
UnitVec3 XPlane::uHorizontal() const { return uQuiet(vHorizontal(), UnitVec3(1.0, 0.0, 0.0)); }
UnitVec3 XPlane::uVertical() const { return uQuiet(vVertical(), UnitVec3(0.0, 1.0, 0.0)); }

Position3 XPlane::sPos3(const Position2& p) const {
  return sAnchor() + vHorizontal() * (dScaleH() * p.x) + vVertical() * (dScaleV() * p.y);
}

Position2 XPlane::sPos2(const Position3& p) const {
  // The plane coordinates of the perpendicular projection: the least-squares
  // solution of a + u·A + v·B = p with A = scaleH·h, B = scaleV·v. For unit
  // perpendicular axes this is ((p − a)·h / scaleH, (p − a)·v / scaleV).
  const Vector3 A = vHorizontal() * dScaleH();
  const Vector3 B = vVertical() * dScaleV();
  const Vector3 d = p - sAnchor();
  const double aa = A * A, ab = A * B, bb = B * B;
  const double ad = A * d, bd = B * d;
  const double det = aa * bb - ab * ab;
  if (std::fabs(det) > 1e-30 * (aa * bb) && det != 0.0) return Position2((ad * bb - bd * ab) / det, (bd * aa - ad * ab) / det);
  return Position2(aa > 0.0 ? ad / aa : 0.0, bb > 0.0 ? bd / bb : 0.0);
}

UnitVec3 XPlane::uNormalAt(const Position2&) const { return uNormal(); }

Vector2 XPlane::vVec2(const Vector3& v) const {
  const Position2 p = sPos2(sAnchor() + v);
  return Vector2(p.x, p.y);
}

Vector3 XPlane::vVec3(const Vector2& v) const {
  return vHorizontal() * (dScaleH() * v.x) + vVertical() * (dScaleV() * v.y);
}

UnitVec3 XPlane::uDir3(const UnitVec2& u) const { return uQuiet(vVec3(Vector2(u.x, u.y)), uHorizontal()); }

int XPlane::eLineIntersect(const Position3& sPoint, const Vector3& vDir, Position3& rOut) const {
  const UnitVec3 n = uNormal();
  const double dLen = vDir.dLength();
  if (!(dLen > 0.0)) return 1;
  const double nd = n * vDir;
  if (std::fabs(nd) / dLen < dEps()) return 1;
  const double dOffset = n * sAnchor().vGet();
  rOut = sPoint + vDir * ((dOffset - n * sPoint.vGet()) / nd);
  return 0;
}

Matrix3 XPlane::mPlaneToWorld() const {
  const Vector3 h = vHorizontal() * dScaleH();
  const Vector3 v = vVertical() * dScaleV();
  const UnitVec3 n = uNormal();
  const Position3 a = sAnchor();
  Matrix3 m;
  const double ad[4][4] = {{h.x, h.y, h.z, 0.0}, {v.x, v.y, v.z, 0.0}, {n.x, n.y, n.z, 0.0}, {a.x, a.y, a.z, 1.0}};
  m.SetCoeffs(ad);
  return m;
}

Matrix3 XPlane::mWorldToPlane() const {
  const Matrix3 m = mPlaneToWorld();
  const double dDet = m.dDet();
  if (dDet == 0.0 || !std::isfinite(dDet)) return Matrix3();
  return Matrix3::mInverse(m, dDet);
}

Plane3 XPlane::sPlane3() const { return Plane3(sAnchor(), uNormal(), uHorizontal(), uVertical()); }

void XPlane::NormalOffset(UnitVec3& ruNormal, double& rdOffset) const {
  ruNormal = uNormal();
  rdOffset = ruNormal * sAnchor().vGet();
}

XLStraight2* XPlane::pIntersectLine(const XPlane& rOther) const {
  UnitVec3 n1, n2;
  double d1 = 0.0, d2 = 0.0;
  NormalOffset(n1, d1);
  rOther.NormalOffset(n2, d2);
  const Vector3 v1 = vOf(n1), v2 = vOf(n2);
  const Vector3 vDir = Cross(v1, v2);
  if (Resolution::rSystem().eParallel(v1, v2) != 0 || vDir.dLength() < dEps()) return nullptr;
  const double c = v1 * v2;
  const double dDen = 1.0 - c * c;
  const Position3 p = Position3() + (v1 * (d1 - d2 * c) + v2 * (d2 - d1 * c)) / dDen;
  // Based at the point of the line nearest the anchor.
  const Vector3 u = vUnit(vDir);
  const Position3 sBase = p + u * ((sAnchor() - p) * u);
  const Vector2 vDir2 = vVec2(u);
  if (vDir2.dLength() < dEps()) return nullptr;
  return new XLStraight2(this, sPos2(sBase), UnitVec2(vDir2.x, vDir2.y));
}

bool XPlane::bMirrored() const { return Cross(vHorizontal(), vVertical()) * vNormal() < 0.0; }

int XPlane::eCoincidentWith(const XPlane& r) const {
  constexpr double D_TOL = 1e-6;
  if ((sAnchor() - r.sAnchor()).dLength() > D_TOL) return 0;
  if ((uNormal() - r.uNormal()).dLength() > D_TOL) return 0;
  if ((uHorizontal() - r.uHorizontal()).dLength() > D_TOL) return 0;
  if ((uVertical() - r.uVertical()).dLength() > D_TOL) return 0;
  return 1;
}

bool XPlane::bScalesDiffer(const XPlane& r) const {
  return std::fabs(dScaleH() - r.dScaleH()) >= dEps() || std::fabs(dScaleV() - r.dScaleV()) >= dEps();
}

// ---- changes

XPlaneRep& XPlane::rRepForChange() {
  XPlaneRep* pRep = pRepGet();
  if (!pRep) {
    pRep = new XPlaneRep(XPlaneRep::ClassObj());
    RepSet(pRep);
  }
  return *pRep;
}

XPlaneRep& XPlane::rOwnRepForChange() {
  Unshare();
  return rRepForChange();
}

void XPlane::SetFromPoints(const Position3& sOrigin, const Position3& sPointX, const Position3& sPointInPlane,
                           double dScaleH, double dScaleV) {
  Vector3 n, h, v;
  FrameOfPoints(sOrigin, sPointX, sPointInPlane, n, h, v);
  rOwnRepForChange().Modify(sOrigin, n, h, v, dScaleH, dScaleV);
}

void XPlane::Set(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal, double dScaleH,
                 double dScaleV) {
  Vector3 n, h, v;
  PlaneFrameFromNormal(vNormal, &vHorizontal, n, h, v);
  rOwnRepForChange().Modify(sAnchor, n, h, v, dScaleH, dScaleV);
}

void XPlane::Set(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal,
                 const Vector3& vVertical, double dScaleH, double dScaleV) {
  rOwnRepForChange().Modify(sAnchor, vNormal, vHorizontal, vVertical, dScaleH, dScaleV);
}

void XPlane::SetAxes(const Position3& sOrigin, const Vector3& vX, const Vector3& vY, double dScaleH,
                     double dScaleV) {
  Vector3 n, h, v;
  const Vector3 vN = Cross(vX, vY);
  if (vN.dLength() < dEps()) {
    rGeometryLogger().Warning("XPlane: x and y directions parallel, normal derived");
    PlaneFrameFromNormal(vOf(uQuiet(vX, UnitVec3(1.0, 0.0, 0.0)).uOrthogonal()), &vX, n, h, v);
  } else {
    PlaneFrameFromNormal(vN, &vX, n, h, v);
  }
  rOwnRepForChange().Modify(sOrigin, n, h, v, dScaleH, dScaleV);
}

void XPlane::AssignValues(const XPlane& r) {
  if (&r == this) return;
  const Position3 a = r.sAnchor();
  const Vector3 n = r.vNormal(), h = r.vHorizontal(), v = r.vVertical();
  const double sH = r.dScaleH(), sV = r.dScaleV();
  rOwnRepForChange().Modify(a, n, h, v, sH, sV);
}

void XPlane::MoveTo(const Position3& sPos3) {
  const Vector3 n = vNormal(), h = vHorizontal(), v = vVertical();
  const double sH = dScaleH(), sV = dScaleV();
  rOwnRepForChange().Modify(sPos3, n, h, v, sH, sV);
}

void XPlane::Transform(const XTransform3& rTransform) {
  const Matrix3& m = rTransform.rGetMatrix();
  const Matrix3& mInv = rTransform.rGetInverse();
  const Position3 a = sAnchor() * m;
  const Vector3 h0 = vHorizontal(), v0 = vVertical(), n0 = vNormal();
  const Vector3 h1 = h0 * m, v1 = v0 * m;
  // A normal maps by the transposed inverse (it stays perpendicular to the
  // images of the plane's directions).
  const Vector3 n1 = mInv * n0;
  const double lh0 = h0.dLength(), lv0 = v0.dLength(), lh1 = h1.dLength(), lv1 = v1.dLength();
  if (!(lh1 > 0.0) || !(lv1 > 0.0) || !(lh0 > 0.0) || !(lv0 > 0.0) || !(n1.dLength() > 0.0)) {
    rGeometryLogger().Warning("XPlane::Transform: degenerate image of the plane, unchanged");
    return;
  }
  // The stored vectors keep their lengths; the scales take the stretch, so
  // that every point keeps its plane coordinates.
  const Vector3 h = h1 * (lh0 / lh1), v = v1 * (lv0 / lv1);
  const Vector3 n = vUnit(n1) * n0.dLength();
  const double sH = dScaleH() * lh1 / lh0, sV = dScaleV() * lv1 / lv0;
  rOwnRepForChange().Modify(a, n, h, v, sH, sV);
}

void XPlane::ModifyRep(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal, double dScaleH,
                       double dScaleV) {
  Vector3 n, h, v;
  if (std::fabs(vUnit(vNormal) * vUnit(vHorizontal)) >= dEps())
    rGeometryLogger().Warning("XPlane::ModifyRep: horizontal axis not perpendicular to the normal");
  PlaneFrameFromNormal(vNormal, &vHorizontal, n, h, v);
  rRepForChange().Modify(sAnchor, n, h, v, dScaleH, dScaleV);
}

void XPlane::ModifyRep(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal,
                       const Vector3& vVertical, double dScaleH, double dScaleV) {
  rRepForChange().Modify(sAnchor, vNormal, vHorizontal, vVertical, dScaleH, dScaleV);
}

void XPlane::ModifyRep(const Position3& sAnchor, const Vector3& vHorizontal, const Vector3& vVertical) {
  Vector3 n = Cross(vHorizontal, vVertical);
  if (n.dLength() < dEps()) {
    rGeometryLogger().Warning("XPlane::ModifyRep: parallel axes, normal kept");
    n = vNormal();
  }
  const double sH = dScaleH(), sV = dScaleV();
  rRepForChange().Modify(sAnchor, vUnit(n), vHorizontal, vVertical, sH, sV);
}

XPlane* XPlane::pCopy() const {
  if (bIsRep()) return new XPlane(const_cast<XPlaneRep*>(static_cast<const XPlaneRep*>(this)), ClassObj());
  return new XPlane(*this);
}

XSurface* XPlane::pRepCopy() const {
  const XPlaneRep* pRep = pRepGet();
  return pRep ? pRep->pRepCopy() : nullptr;
}

// ---- standard planes

namespace {
XPlane* s_apStandard[XPlane::STANDARD_PLANE_COUNT] = {};
}

void XPlane::InitDefaults() {
  struct Def {
    Vector3 n, h;
  };
  static const Def aDefs[STANDARD_PLANE_COUNT] = {
      {Vector3(0.0, 0.0, 1.0), Vector3(1.0, 0.0, 0.0)},
      {Vector3(1.0, 0.0, 0.0), Vector3(0.0, 1.0, 0.0)},
      {Vector3(0.0, -1.0, 0.0), Vector3(1.0, 0.0, 0.0)},
      {Vector3(0.0, 0.0, 1.0), Vector3(1.0, 0.0, 0.0)},
  };
  for (int32_t i = 0; i < STANDARD_PLANE_COUNT; ++i) {
    if (s_apStandard[i]) continue;
    // Process-wide objects outside the undo history.
    s_apStandard[i] = new XPlane(Position3(), aDefs[i].n, &aDefs[i].h, 1.0, 1.0, ClassObj(), LOG_OFF);
  }
}

void XPlane::ExitDefaults() {
  for (XPlane*& p : s_apStandard) {
    if (!p) continue;
    XPlane* pPlane = p;
    p = nullptr;
    DeleteIfAllowed(pPlane);
  }
}

XPlane* XPlane::pStandard(int32_t iIndex) {
  if (iIndex < 0 || iIndex >= STANDARD_PLANE_COUNT) return nullptr;
  return s_apStandard[iIndex];
}

// ---------------------------------------------------------------- XPlaneRep

XPlaneRep::XPlaneRep(XClass* pCls)
    : Loggable(LOG_ON),
      XPlane(RepTag{}, pCls),
      _sVec3Nor(0.0, 0.0, 1.0),
      _sVec3Hor(1.0, 0.0, 0.0),
      _sVec3Ver(0.0, 1.0, 0.0),
      _dScaleH(1.0),
      _dScaleV(1.0) {
  RefCountMake();
}

XPlaneRep::XPlaneRep(const XPlaneRep& r)
    : Loggable(r.eLog() == LOG_OFF ? LOG_OFF : LOG_ON),
      XPlane(RepTag{}, r.pClassOf()),
      _sPos3Anchor(r._sPos3Anchor),
      _sVec3Nor(r._sVec3Nor),
      _sVec3Hor(r._sVec3Hor),
      _sVec3Ver(r._sVec3Ver),
      _dScaleH(r._dScaleH),
      _dScaleV(r._dScaleV) {
  RefCountMake();
}

XPlaneRep::XPlaneRep(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal,
                     const Vector3& vVertical, double dScaleH, double dScaleV, XClass* pCls, int32_t eLogMode)
    : Loggable(eLogMode == LOG_OFF ? LOG_OFF : LOG_ON),
      XPlane(RepTag{}, pCls),
      _sPos3Anchor(sAnchor),
      _sVec3Nor(vNormal),
      _sVec3Hor(vHorizontal),
      _sVec3Ver(vVertical),
      _dScaleH(dScaleChecked(dScaleH, "horizontal")),
      _dScaleV(dScaleChecked(dScaleV, "vertical")) {
  RefCountMake();
}

namespace {
template <class S>
void ReadRepValues(S& rStream, Position3& a, Vector3& n, Vector3& h, Vector3& v, double& sH, double& sV) {
  rStream >> a >> n >> h >> v >> sH >> sV;
}
}  // namespace

XPlaneRep::XPlaneRep(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XPlane(rStream, w2Version, pCls), _dScaleH(1.0), _dScaleV(1.0) {
  ReadRepValues(rStream, _sPos3Anchor, _sVec3Nor, _sVec3Hor, _sVec3Ver, _dScaleH, _dScaleV);
  _dScaleH = dScaleChecked(_dScaleH, "horizontal");
  _dScaleV = dScaleChecked(_dScaleV, "vertical");
  RefCountMake();
}

XPlaneRep::XPlaneRep(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XPlane(rStream, w2Version, pCls), _dScaleH(1.0), _dScaleV(1.0) {
  ReadRepValues(rStream, _sPos3Anchor, _sVec3Nor, _sVec3Hor, _sVec3Ver, _dScaleH, _dScaleV);
  _dScaleH = dScaleChecked(_dScaleH, "horizontal");
  _dScaleV = dScaleChecked(_dScaleV, "vertical");
  RefCountMake();
}

XPlaneRep::~XPlaneRep() = default;

void XPlaneRep::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XPlaneRep::StoreObjData(XBStream& rStream) {
  XPlane::StoreObjData(rStream);
  rStream << _sPos3Anchor << _sVec3Nor << _sVec3Hor << _sVec3Ver << _dScaleH << _dScaleV;
}

void XPlaneRep::StoreObjData(XAStream& rStream) {
  XPlane::StoreObjData(rStream);
  ExactDoubleText exact(rStream);
  rStream << _sPos3Anchor << NewLine << _sVec3Nor << NewLine << _sVec3Hor << NewLine << _sVec3Ver << NewLine;
  rStream << _dScaleH << NewLine << _dScaleV << NewLine;
}

XObject* XPlaneRep::ShallowCopy() const { return new XPlaneRep(*this); }

XSurface* XPlaneRep::pRepCopy() const { return new XPlaneRep(*this); }

void XPlaneRep::Modify(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal,
                       const Vector3& vVertical, double dScaleH, double dScaleV) {
  const double sH = dScaleChecked(dScaleH, "horizontal");
  const double sV = dScaleChecked(dScaleV, "vertical");
  if (sAnchor == _sPos3Anchor && vNormal == _sVec3Nor && vHorizontal == _sVec3Hor && vVertical == _sVec3Ver &&
      sH == _dScaleH && sV == _dScaleV)
    return;
  LogChange();
  _sPos3Anchor = sAnchor;
  _sVec3Nor = vNormal;
  _sVec3Hor = vHorizontal;
  _sVec3Ver = vVertical;
  _dScaleH = sH;
  _dScaleV = sV;
  NotifyDependents(nullptr);
}
