#include "opengine/opengine/XOpPoint2.h"

#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XPoint2.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/OpCurveTools.h"
#include "opengine/opengine/XOpCurveSeg2.h"
#include "opengine/opengine/XOpSkB2.h"

XCLASS_DEFINE_STORED(XOpPoint2, "XOpPoint2", XOpElement2, 1);

namespace {

XPoint2* pNewPoint(XOpSkB2* pSkB, const Position2& sPos2) {
  return pSkB ? new XPoint2(pSkB->rPlane(), sPos2) : new XPoint2(*XPlane::PlaneXYDefault(), sPos2);
}

}  // namespace

XOpPoint2::AutomationHooks& XOpPoint2::rAutomationHooks() {
  static AutomationHooks s_hooks;
  return s_hooks;
}

// ---------------------------------------------------------------- construction

XOpPoint2::XOpPoint2(XOpSkB2* pSkB, const Position2& sPos2, XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON), XOpElement2(pLayer, pCls) {
  _stPt.pPoint2 = pNewPoint(pSkB, sPos2);
}

XOpPoint2::XOpPoint2(const XOpPoint2& rOther, GeoCopyTag) : Loggable(LOG_ON), XOpElement2(nullptr, rOther.pClassOf()) {
  if (rOther._stPt.pPoint2) _stPt.pPoint2 = new XPoint2(*rOther._stPt.pPoint2);
}

XOpPoint2::XOpPoint2(const XOpPoint2& rOther, ShallowTag) : Loggable(LOG_ON), XOpElement2(rOther, ShallowTag()) {
  if (rOther._stPt.pPoint2) _stPt.pPoint2 = new XPoint2(*rOther._stPt.pPoint2);
}

template <class Stream>
void XOpPoint2::ReadPoint(Stream& rStream) {
  AttRead(rStream);
  // The element is the only owner of its point object.
  XObject* pRead = rStream.ReadOwnedObj(XPoint2::ClassObj());
  _stPt.pPoint2 = pRead && pRead->bIsKindOf(XPoint2::ClassObj()) ? static_cast<XPoint2*>(pRead) : nullptr;
  // A point element always has its point object.
  if (!_stPt.pPoint2) _stPt.pPoint2 = new XPoint2(*XPlane::PlaneXYDefault(), Position2());
}

XOpPoint2::XOpPoint2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpElement2(rStream, w2Version, pCls) {
  ReadPoint(rStream);
}

XOpPoint2::XOpPoint2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpElement2(rStream, w2Version, pCls) {
  ReadPoint(rStream);
}

// The point object logs itself: it is released by the element's erase (and
// by the undo history for elements the history frees), never here.
XOpPoint2::~XOpPoint2() = default;

// ---------------------------------------------------------------- XObject and Loggable

void XOpPoint2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  if (_stPt.pPoint2) _stPt.pPoint2->Print("*_pPoint2");
  PrintTail(pcHeading);
}

XObject* XOpPoint2::ShallowCopy() const { return new XOpPoint2(*this, ShallowTag()); }

void XOpPoint2::StoreObjData(XBStream& rStream) {
  XOpElement2::StoreObjData(rStream);
  AttStore(rStream);
  rStream.StoreObject(_stPt.pPoint2 ? static_cast<XObject*>(_stPt.pPoint2) : pXNil());
}

void XOpPoint2::StoreObjData(XAStream& rStream) {
  XOpElement2::StoreObjData(rStream);
  AttStore(rStream);
  rStream.StoreObject(_stPt.pPoint2 ? static_cast<XObject*>(_stPt.pPoint2) : pXNil());
}

void XOpPoint2::PointDrop() {
  if (XPoint2* pPoint = _stPt.pPoint2) {
    LogChange();
    _stPt.pPoint2 = nullptr;
    DeleteIfAllowed(pPoint);
  }
}

int XOpPoint2::Erase() {
  PointDrop();
  BackupDrop(_pBackup);
  return XOpElement2::Erase();
}

// ---------------------------------------------------------------- dynamic phase

XOpElement2* XOpPoint2::SingleInitDynamic(int32_t iOperationType) {
  XOpElement2::SingleInitDynamic(iOperationType);
  return BackupInit(_pBackup, PC_MODULE, 1, ">>> XOpPoint2::SingleInitDynamic:\tERROR - backup exists\n");
}

void XOpPoint2::SingleExitDynamic() {
  BackupExit(_pBackup, PC_MODULE, 2, ">>> XOpPoint2::SingleExitDynamic: \tERROR - no backup exists\n");
  XOpElement2::SingleExitDynamic();
}

void XOpPoint2::SingleAbortDynamic() {
  BackupAbort(_pBackup, PC_MODULE, 3, ">>> XOpPoint2::SingleAbortDynamic:\tno backup exists\n",
              [this](XOpElement2* pBackup) { *this = *static_cast<XOpPoint2*>(pBackup); });
  XOpElement2::SingleAbortDynamic();
}

// ---------------------------------------------------------------- element protocol

XOpElement2* XOpPoint2::pOpCopy(XOpSkB2* pTarget) {
  if (!pTarget || !_stPt.pPoint2) return nullptr;
  auto* pNew = new XOpPoint2(pTarget, _stPt.pPoint2->sPos2(), nullptr, ClassObj());
  pTarget->AddChild(pNew);
  pTarget->AddToGroupAct(pNew);
  AttCopyOwner(pNew);
  return pNew;
}

XOpElement2* XOpPoint2::pCopy() const { return new XOpPoint2(*this, GeoCopyTag()); }

void XOpPoint2::PlaneSet(const XPlane& rPlane) {
  if (_stPt.pPoint2) _stPt.pPoint2->PlaneSet(rPlane);
}

void XOpPoint2::Modify(const XTransform2& rTransform) {
  LogChange();
  if (_stPt.pPoint2) _stPt.pPoint2->Modify(rTransform);
  OpAttTransform2(*this, pPlaneGet(), &rTransform);
}

void XOpPoint2::DynamicModify(const XTransform2& rTransform) {
  bDynamicCheck(PC_MODULE, 4, ">>> XOpPoint2::DynamicModify: \tERROR - is not dynamic\n");
  Modify(rTransform);
}

XPlane* XOpPoint2::pPlaneGet() const { return _stPt.pPoint2 ? _stPt.pPoint2->pPlane() : nullptr; }

Position2 XOpPoint2::sPos2() const { return _stPt.pPoint2 ? _stPt.pPoint2->sPos2() : Position2(); }

double XOpPoint2::dDistanceCurve(const XOpCurveSeg2* pCurve) const {
  if (!pCurve) return 0.0;
  bPlanesCheck(pCurve, PC_MODULE, 5, ">>> XOpPoint2::dDistance: \tERROR - different Planes\n");
  const Position2 sPos2 = this->sPos2();
  return dDistanceResult((pCurve->sClosestTo2(sPos2) - sPos2).dLength());
}

double XOpPoint2::dDistancePoint(const XOpElement2* pPoint) const {
  Position2 sOther;
  if (!pPoint || !pPoint->bPointPositionGet(sOther)) return 0.0;
  bPlanesCheck(pPoint, PC_MODULE, 6, ">>> XOpPoint2::dDistance: \tERROR - different Planes\n");
  return dDistanceResult((sOther - sPos2()).dLength());
}

Box2 XOpPoint2::sBox2() const {
  const Position2 s = sPos2();
  return Box2(s, s);
}

bool XOpPoint2::bPointPositionGet(Position2& rOut) const {
  rOut = sPos2();
  return _stPt.pPoint2 != nullptr;
}

XOpPoint2& XOpPoint2::operator=(const XOpPoint2& rOther) {
  if (&rOther == this) return *this;
  LogChange();
  PointDrop();
  if (rOther._stPt.pPoint2) _stPt.pPoint2 = new XPoint2(*rOther._stPt.pPoint2);
  return *this;
}

void XOpPoint2::Modify(const Position2& sPos2) {
  if (!_stPt.pPoint2 || _stPt.pPoint2->bSamePosition(sPos2)) return;
  // A transformation for this one use: not logged.
  XTransform2 move(XTransform2::ClassObj(), LOG_OFF);
  move.TranslateFromTo(_stPt.pPoint2->sPos2(), sPos2);
  Modify(move);
}
