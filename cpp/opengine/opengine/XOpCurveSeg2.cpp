#include "opengine/opengine/XOpCurveSeg2.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "kernel/cadkernel/geometry/CurveMinDistance.h"
#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/cadkernel/topology/TopSheet2.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/ElementHooks.h"
#include "opengine/opengine/XLayer.h"
#include "opengine/opengine/XOpSkB2.h"

XCLASS_DEFINE(XOpCurveSeg2, "XOpCurveSeg2", XOpElement2, 2);

namespace {

// The elements copied into a target within the running deep-copy pass
// (source -> copy). It belongs to one pass: a new pass starts it afresh.
struct ElementDict {
  uint64_t w8Pass = 0;
  std::unordered_map<const XOpCurveSeg2*, XOpCurveSeg2*> map;
};
ElementDict& rElementDict() {
  static ElementDict* s_p = new ElementDict;  // used while the process ends
  return *s_p;
}
// The dictionary of the running pass (emptied when a new pass runs).
ElementDict& rElementDictOfPass() {
  ElementDict& r = rElementDict();
  const uint64_t w8Pass = XObject::w8DeepCopyPass();
  if (r.w8Pass != w8Pass) {
    r.map.clear();
    r.w8Pass = w8Pass;
  }
  return r;
}

// The straight element class lives beside this one: found by name.
const XClass* pStraightClass() {
  XObject* p = XClass::pClassByName("XOpStraight2");
  return p ? dynamic_cast<const XClass*>(p) : nullptr;
}

double dDist(const Position2& a, const Position2& b) { return (a - b).dLength(); }

}  // namespace

// ---------------------------------------------------------------- construction

XOpCurveSeg2::XOpCurveSeg2(XObject*, XGeoCurveSeg2* pArc2, XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON), XOpElement2(pLayer, pCls) {
  _stCurve.pArc2 = pArc2;
}

XOpCurveSeg2::XOpCurveSeg2(XGeoCurveSeg2* pArc2, XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON), XOpElement2(pLayer, pCls) {
  _stCurve.pArc2 = pArc2;
}

XOpCurveSeg2::XOpCurveSeg2(const XOpCurveSeg2& rOther, GeoCopyTag)
    : Loggable(LOG_ON), XOpElement2(static_cast<XLayer*>(nullptr), rOther.pClassOf()) {
  _stCurve.pArc2 = rOther._stCurve.pArc2 ? rOther._stCurve.pArc2->pClone() : nullptr;
}

XOpCurveSeg2::XOpCurveSeg2(const XOpCurveSeg2& rOther, ShallowTag)
    : Loggable(rOther), XOpElement2(rOther, ShallowTag{}) {
  _stCurve.pArc2 = rOther._stCurve.pArc2;
}

XOpCurveSeg2::XOpCurveSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpElement2(rStream, w2Version, pCls) {
  ReadCurve(rStream, rStream.w2VersionOf(ClassObj()));
}

XOpCurveSeg2::XOpCurveSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpElement2(rStream, w2Version, pCls) {
  ReadCurve(rStream, rStream.w2VersionOf(ClassObj()));
}

XOpCurveSeg2::~XOpCurveSeg2() = default;

template <class Stream>
void XOpCurveSeg2::ReadCurve(Stream& rStream, uint16_t w2Version) {
  if (w2Version <= 1) {
    XERROR(PC_MODULE_CS, 40, ErrInternalIllegal, "cannot read old file version");
    return;
  }
  XObject* pRead = rStream.ReadObj(XGeoCurveSeg2::ClassObj());
  _stCurve.pArc2 = bIsNone(pRead) ? nullptr : dynamic_cast<XGeoCurveSeg2*>(pRead);
}

void XOpCurveSeg2::StoreObjData(XBStream& rStream) {
  XOpElement2::StoreObjData(rStream);
  rStream.StoreObject(_stCurve.pArc2 ? static_cast<XObject*>(_stCurve.pArc2) : pXNil());
}

void XOpCurveSeg2::StoreObjData(XAStream& rStream) {
  XOpElement2::StoreObjData(rStream);
  rStream.StoreObject(_stCurve.pArc2 ? static_cast<XObject*>(_stCurve.pArc2) : pXNil());
}

// ---------------------------------------------------------------- XObject / Loggable

void XOpCurveSeg2::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XOpElement2::Print(nullptr);
  DebugPrintf("# XOpCurveSeg2");
  if (_stCurve.pArc2)
    _stCurve.pArc2->Print("_pArc2");
  else
    DebugPrintf("_pArc2 : NULL");
  DebugDumpEnd(pcHeading);
}

void XOpCurveSeg2::DeepenShallowCopy() {
  XOpElement2::DeepenShallowCopy();
  if (!_stCurve.pArc2) return;
  XObject* pCopy = XObject::pDeepCopyOf(_stCurve.pArc2);
  _stCurve.pArc2 = bIsNone(pCopy) ? nullptr : dynamic_cast<XGeoCurveSeg2*>(pCopy);
}

void XOpCurveSeg2::BackupClear() {
  XOpCurveSeg2* p = _stCurve.pBackup;
  _stCurve.pBackup = nullptr;
  DeleteIfAllowed(p);
}

int XOpCurveSeg2::Erase() {
  ElementDict& rDict = rElementDict();
  if (!rDict.map.empty()) {
    rDict.map.erase(this);
    for (auto it = rDict.map.begin(); it != rDict.map.end();) {
      if (it->second == this)
        it = rDict.map.erase(it);
      else
        ++it;
    }
  }
  AttDeleteAll();
  if (_stCurve.pArc2 || _stCurve.pBackup) {
    LogChange();
    XGeoCurveSeg2* pArc2 = _stCurve.pArc2;
    _stCurve.pArc2 = nullptr;
    DeleteIfAllowed(pArc2);
    BackupClear();
  }
  return XOpElement2::Erase();
}

// ---------------------------------------------------------------- geometry

void XOpCurveSeg2::ArcSet(const XGeoCurveSeg2* pArc2) {
  LogChange();
  XGeoCurveSeg2* pOld = _stCurve.pArc2;
  _stCurve.pArc2 = pArc2 ? pArc2->pClone() : nullptr;
  DeleteIfAllowed(pOld);
}

XOpCurveSeg2& XOpCurveSeg2::operator=(const XOpCurveSeg2&) {
  XERROR(PC_MODULE_CS, 60, ErrInternalIllegal,
         "XOpCurveSeg2::operator =: \tERROR - virtual must be reimplemented in derived class\n");
  return *this;
}

void XOpCurveSeg2::PlaneSet(const XPlane& rPlane) {
  if (_stCurve.pArc2) _stCurve.pArc2->PlaneSet(rPlane);
}

void XOpCurveSeg2::ModifyScale() {}

XPlane* XOpCurveSeg2::pPlaneGet() const { return _stCurve.pArc2 ? _stCurve.pArc2->pPlaneGet() : nullptr; }

Box2 XOpCurveSeg2::sBox2() const { return _stCurve.pArc2 ? _stCurve.pArc2->sBox2() : Box2(); }

Box2 XOpCurveSeg2::sBox2Get() const { return _stCurve.pArc2 ? _stCurve.pArc2->sBox2Get() : Box2(); }

double XOpCurveSeg2::dLength() const { return _stCurve.pArc2 ? _stCurve.pArc2->dLength() : 0.0; }

int XOpCurveSeg2::eIsSpline() const { return 0; }

// ---------------------------------------------------------------- distances

double XOpCurveSeg2::dDistance(const XOpCurveSeg2* pOther, Position2& rOnThis, Position2& rOnOther) const {
  bPlanesCheck(pOther, PC_MODULE_CS, 70, "XOpCurveSeg2::dDistance: different planes");
  if (!pOther || !_stCurve.pArc2 || !pOther->_stCurve.pArc2) return 0.0;
  const XGeoCurveSeg2& rMine = *_stCurve.pArc2;
  const XGeoCurveSeg2& rTheirs = *pOther->_stCurve.pArc2;
  const XClass* pStraight = pStraightClass();
  const auto* pLine = dynamic_cast<const XLStraight2*>(rTheirs.pCarrier());
  if (pStraight && pLine && pOther->bIsKindOf(pStraight)) return CurveLineDistance(rMine, *pLine, rOnThis, rOnOther);
  return CurveCurveDistance(rMine, rTheirs, rOnThis, rOnOther);
}

double XOpCurveSeg2::dDistanceCurve(const XOpCurveSeg2* pCurve) const {
  Position2 a;
  Position2 b;
  return dDistanceResult(dDistance(pCurve, a, b));
}

double XOpCurveSeg2::dDistancePoint(const XOpElement2* pPoint) const {
  bPlanesCheck(pPoint, PC_MODULE_CS, 71, "XOpCurveSeg2::dDistance: different planes");
  Position2 sPos;
  if (!pPoint || !_stCurve.pArc2 || !pPoint->bPointPositionGet(sPos)) return 0.0;
  return dDistanceResult(dDist(sPos, sClosestTo2(sPos)));
}

// ---------------------------------------------------------------- copies

XOpElement2* XOpCurveSeg2::pOpCopy(XOpSkB2* pTarget) {
  if (!pTarget) return nullptr;
  const bool bPass = XObject::bDeepCopyRunning();
  if (bPass) {
    ElementDict& rDict = rElementDictOfPass();
    auto it = rDict.map.find(this);
    if (it != rDict.map.end()) return it->second;
  }
  auto* pCopy = dynamic_cast<XOpCurveSeg2*>(this->pCopy());
  if (!pCopy) return nullptr;
  pTarget->AddChild(pCopy);
  pTarget->AddToGroupAct(pCopy);
  if (bPass) rElementDictOfPass().map[this] = pCopy;

  // Carriers shared in the source stay shared among the copies of one pass.
  XGeoCurveSeg2* pArc = pCopy->_stCurve.pArc2;
  XLCurve2* pCarrier = _stCurve.pArc2 ? _stCurve.pArc2->pCarrier() : nullptr;
  if (pArc && pCarrier) {
    auto* pShared = bPass ? dynamic_cast<XLCurve2*>(XObject::pDeepCopyFound(pCarrier)) : nullptr;
    if (pShared) {
      if (pArc->pCarrier() != pShared) pArc->CarrierSet(pShared);
    } else {
      pArc->UnshareCarrier();
      if (bPass) XObject::DeepCopyRecord(pCarrier, pArc->pCarrier());
      pCopy->PlaneSet(pTarget->rPlane());
    }
  }
  AttCopyOwner(pCopy);
  return pCopy;
}

XOpCurveSeg2* XOpCurveSeg2::pOpProjection(XOpSkB2* pTarget, XLayer* pLayer) {
  XOpCurveSeg2* pNew = pProjection(pTarget, pLayer);
  if (!pNew) return nullptr;
  if (pTarget) {
    pTarget->AddChild(pNew);
    pTarget->AddToGroupAct(pNew);
  }
  AttCopyOwner(pNew);
  return pNew;
}

// ---------------------------------------------------------------- dynamic phase

XOpElement2* XOpCurveSeg2::SingleInitDynamic(int32_t iOperationType) {
  XOpElement2::SingleInitDynamic(iOperationType);
  if (!bOutermostDynamic()) return nullptr;
  _InitUnshare();
  return _stCurve.pBackup;
}

void XOpCurveSeg2::SingleExitDynamic() {
  if (bOutermostDynamic()) {
    TopologyUpdate();
    _ExitUnshare();
  }
  XOpElement2::SingleExitDynamic();
}

void XOpCurveSeg2::SingleAbortDynamic() {
  if (bOutermostDynamic()) _AbortUnshare();
  XOpElement2::SingleAbortDynamic();
}

void XOpCurveSeg2::_InitUnshare() {
  if (i4OperationType() == 0)
    XERROR(PC_MODULE_CS, 80, ErrInternalInconsistent, ">>> XOpCurveSeg2::_InitUnshare:\tERROR - is not dynamic\n");
  if (_stCurve.pBackup) {
    XERROR(PC_MODULE_CS, 81, ErrInternalInconsistent, ">>> XOpCurveSeg2::_InitUnshare:\tERROR - backup exists\n");
  }
  LogChange();
  // A second outermost init replaces the earlier backup.
  BackupClear();
  _stCurve.pBackup = dynamic_cast<XOpCurveSeg2*>(pCopy());
  if (_stCurve.pArc2) _stCurve.pArc2->UnshareCarrier();
}

void XOpCurveSeg2::_ExitUnshare() {
  if (i4OperationType() == 0)
    XERROR(PC_MODULE_CS, 82, ErrInternalInconsistent, ">>> XOpCurveSeg2::_ExitUnshare:\tERROR - is not dynamic\n");
  if (!_stCurve.pBackup)
    XERROR(PC_MODULE_CS, 83, ErrInternalInconsistent, ">>> XOpCurveSeg2::_ExitUnshare:\tERROR - no backup exists\n");
  LogChange();
  BackupClear();
}

void XOpCurveSeg2::_AbortUnshare() {
  if (i4OperationType() == 0)
    XERROR(PC_MODULE_CS, 84, ErrInternalInconsistent, ">>> XOpCurveSeg2::_AbortUnshare:\tERROR - is not dynamic\n");
  if (!_stCurve.pBackup) {
    XERROR(PC_MODULE_CS, 85, ErrInternalInconsistent, ">>> XOpCurveSeg2::_AbortUnshare:\tERROR - no backup exists\n");
    return;
  }
  LogChange();
  operator=(*_stCurve.pBackup);
  BackupClear();
}

// ---------------------------------------------------------------- edits by a position

void XOpCurveSeg2::_ModifyTransform(XTransform2* pTransform, const Position2& sPos2, int bMoveStart) const {
  if (!pTransform) {
    XERROR(PC_MODULE_CS, 90, ErrInternalIllegal, ">>> XOpCurveSeg2::_ModifyTransform: pTransform2 == NULL");
    return;
  }
  const XGeoCurveSeg2* pArc = _stCurve.pArc2;
  if (!pArc) return;
  switch (pArc->eArcType()) {
    case null_Arc:
    case closed_Arc:
      pTransform->TranslateFromTo(pArc->sPos2Start(), sPos2);
      break;
    case limited_Arc: {
      // The other end stays where it is.
      const Position2 sFixed = bMoveStart ? pArc->sPos2End() : pArc->sPos2Start();
      const Position2 sMoved = bMoveStart ? pArc->sPos2Start() : pArc->sPos2End();
      pTransform->SimilarityFromTo(sFixed, sMoved, sPos2);
      break;
    }
    case periodic_Arc:
      pTransform->TranslateFromTo(pArc->sClosestTo2(sPos2), sPos2);
      break;
    default:
      break;
  }
}

// The transformation is a temporary of this call: it is not logged.
void XOpCurveSeg2::Modify(const Position2& sPos2, int bMoveStart) {
  XTransform2 t(XTransform2::ClassObj(), LOG_OFF);
  _ModifyTransform(&t, sPos2, bMoveStart);
  Modify(t);
}

void XOpCurveSeg2::DynamicModify(const Position2& sPos2, int bMoveStart) {
  bDynamicCheck(PC_MODULE_CS, 91, ">>> XOpCurveSeg2::DynamicModify: \tERROR - is not dynamic\n");
  XTransform2 t(XTransform2::ClassObj(), LOG_OFF);
  _ModifyTransform(&t, sPos2, bMoveStart);
  DynamicModify(t);
}

// ---------------------------------------------------------------- closest points, split, limits

Position2 XOpCurveSeg2::sClosestTo2(const Position2& sPos2) const {
  double dPar = 0.0;
  return sClosestTo2(sPos2, dPar);
}

Position2 XOpCurveSeg2::sClosestTo2(const Position2& sPos2, double& rdPar) const {
  rdPar = 0.0;
  if (!_stCurve.pArc2) return sPos2;
  Position2 sOut;
  if (!_stCurve.pArc2->bClosestTo2(sPos2, sOut, rdPar))
    XERROR(PC_MODULE_CS, 100, ErrInternalIllegal, ">>> XOpCurveSeg2::sClosestTo2: \tERROR - relaxation failed\n");
  return sOut;
}

XOpCurveSeg2* XOpCurveSeg2::pSplit(const Position2& sPos2) {
  if (!_stCurve.pArc2) return nullptr;
  int32_t eContmnt = 0;
  CvPt2* pPoint = _stCurve.pArc2->ClosestTo2(sPos2, eContmnt);
  if (!pPoint) return nullptr;
  XOpCurveSeg2* pResult = pSplit(pPoint, eContmnt);
  DeleteIfAllowed(pPoint);
  return pResult;
}

XOpCurveSeg2* XOpCurveSeg2::pSplit(CvPt2* pPoint, int32_t eContmnt) {
  XOpCurveSeg2* pResult = _Split(pPoint, eContmnt);
  if (!pResult) return nullptr;
  if (pResult != this) {
    if (XOpObject* pParent = pXOpParent(); !bIsNone(pParent)) pParent->AddChild(pResult);
    pResult->LayerSet(pLayer() ? static_cast<XObject*>(pLayer()) : pXNil());
    pResult->DisplayModesCopy(*this);
  }
  AttSplitOwner(pResult);
  return pResult;
}

int32_t XOpCurveSeg2::eModifyBetween(const Position2& sPos2From, const Position2& sPos2To) {
  if (!_stCurve.pArc2) return MODIFY_REFUSED;
  int32_t eFrom = 0;
  int32_t eTo = 0;
  CvPt2* pFrom = _stCurve.pArc2->ClosestTo2(sPos2From, eFrom);
  CvPt2* pTo = _stCurve.pArc2->ClosestTo2(sPos2To, eTo);
  if (!pFrom || !pTo) {
    DeleteIfAllowed(pFrom);
    DeleteIfAllowed(pTo);
    return MODIFY_REFUSED;
  }
  const int32_t eResult = _stCurve.pArc2->eModify(limited_Arc, pFrom, pTo);
  DeleteIfAllowed(pFrom);
  DeleteIfAllowed(pTo);
  iAttTransform(nullptr);
  return eResult;
}

// ---------------------------------------------------------------- links to the planar topology

XTopS2Edge* XOpCurveSeg2::pLinkedEdgeAt(const Position2& sPos2, int32_t& reContmnt) {
  reContmnt = 0;
  std::vector<CurveEdgeLink> vLinks;
  rOpElementHooks().CurveEdgeLinksGet(this, vLinks);
  for (const CurveEdgeLink& rLink : vLinks) {
    if (!rLink.pEdge) continue;
    int32_t eEdge = 0;
    CvPt2* pOnEdge = rLink.pEdge->ClosestTo2(sPos2, eEdge);
    if (!pOnEdge) continue;
    bool bHit = eEdge == within_ArcRes;
    if (!bHit && _stCurve.pArc2) {
      int32_t eMine = 0;
      CvPt2* pMine = _stCurve.pArc2->ClosestTo2(sPos2, eMine);
      bHit = pMine && eMine == eEdge && dDist(pMine->sPos2(), pOnEdge->sPos2()) < D_DIST_ZERO;
      DeleteIfAllowed(pMine);
    }
    DeleteIfAllowed(pOnEdge);
    if (bHit) {
      reContmnt = eEdge;
      return rLink.pEdge;
    }
  }
  return nullptr;
}

void XOpCurveSeg2::tfTagEdge(XTopS2Edge* pEdge, XOpCurveSeg2* pCurve) {
  TopS2CoEdge* pCoEdge = pEdge ? pEdge->pCoEdgeSame() : nullptr;
  XTopS2Loop* pLoop = pCoEdge ? pCoEdge->pLoop() : nullptr;
  const TopS2CoLoop* pCoLoop = pLoop ? pLoop->pCoLoop() : nullptr;
  XTopS2Face* pFace = pCoLoop ? pCoLoop->pFace() : nullptr;
  if (!pCoEdge)
    XERROR(PC_MODULE_CS, 110, ErrInternalPreCondition, "XOpCurveSeg2::tfTagEdge: CoEdge missing");
  else if (!pLoop)
    XERROR(PC_MODULE_CS, 111, ErrInternalPreCondition, "XOpCurveSeg2::tfTagEdge: Loop missing");
  else if (!pCoLoop)
    XERROR(PC_MODULE_CS, 112, ErrInternalPreCondition, "XOpCurveSeg2::tfTagEdge: CoLoop missing");
  else if (!pFace)
    XERROR(PC_MODULE_CS, 113, ErrInternalPreCondition, "XOpCurveSeg2::tfTagEdge: Face missing");
  if (pEdge) rOpElementHooks().EdgeTagMake(pEdge, pCurve, pFace);
}

void XOpCurveSeg2::TopologyUpdate() {
  if (!_stCurve.pArc2) return;
  OpElementHooks& rHooks = rOpElementHooks();
  std::vector<CurveEdgeLink> vLinks;
  rHooks.CurveEdgeLinksGet(this, vLinks);
  std::vector<TopSheet2*> vSheets;
  for (const CurveEdgeLink& r : vLinks)
    if (r.pSheet && std::find(vSheets.begin(), vSheets.end(), r.pSheet) == vSheets.end()) vSheets.push_back(r.pSheet);

  for (TopSheet2* pSheet : vSheets) {
    std::vector<XTopS2Edge*> vOld;
    for (const CurveEdgeLink& r : vLinks)
      if (r.pSheet == pSheet && r.pEdge) vOld.push_back(r.pEdge);
    // The edges the imprint runs along that were not linked before are new.
    struct Ctx {
      std::vector<XTopS2Edge*>* pOld;
      std::vector<XTopS2Edge*> vNew;
    } ctx{&vOld, {}};
    int32_t eFailed = 0;
    int32_t eAborted = 0;
    pSheet->AddEdge(
        *_stCurve.pArc2, eFailed,
        [](XTopS2Edge* pEdge, void* pData) {
          auto* c = static_cast<Ctx*>(pData);
          if (std::find(c->pOld->begin(), c->pOld->end(), pEdge) == c->pOld->end() &&
              std::find(c->vNew.begin(), c->vNew.end(), pEdge) == c->vNew.end())
            c->vNew.push_back(pEdge);
        },
        &ctx, nullptr, &eAborted);
    if (eAborted) XERROR(PC_MODULE_CS, 120, ErrInternalInconsistent, "self intersection test aborted\n");
    for (XTopS2Edge* pNew : ctx.vNew) {
      for (XTopS2Edge* pOld : vOld) {
        pNew->AttMergeOwner(pOld, 1);
        pSheet->Subtract(pOld, 1);
      }
      vOld.clear();
      TopS2CoEdge* pCoEdge = pNew->pCoEdgeSame();
      rHooks.CurveEdgeLinkMake(this, pNew, pCoEdge ? pCoEdge->pFace() : nullptr);
    }
  }
}
