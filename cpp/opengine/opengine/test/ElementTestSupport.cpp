#include "opengine/opengine/test/ElementTestSupport.h"

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpSkB2.h"

XCLASS_DEFINE_FULL(ElTstSeg2, "ElTstSeg2", XOpCurveSeg2, 1, XCLASS_READERS(ElTstSeg2), false);
XCLASS_DEFINE(ElTstPoint2, "ElTstPoint2", XOpElement2, 1);
XCLASS_DEFINE(ElTstAtt, "ElTstAtt", XAttribute, 1);

XOpCurveSeg2& ElTstSeg2::operator=(const XOpCurveSeg2& rOther) {
  const auto* p = dynamic_cast<const ElTstSeg2*>(&rOther);
  if (!p) return XOpCurveSeg2::operator=(rOther);
  ArcSet(p->pArc2());
  return *this;
}

void ElTstSeg2::Modify(const XTransform2& rTransform) {
  LogChange();
  pArc2()->eTransform(rTransform);
  iAttTransform(nullptr);
}

void ElTstSeg2::DynamicModify(const XTransform2& rTransform) {
  bDynamicCheck("ElTstSeg2", 1, "ElTstSeg2::DynamicModify: is not dynamic");
  Modify(rTransform);
}

XOpCurveSeg2* ElTstSeg2::pProjection(XOpSkB2* pTarget, XLayer* pLayer) {
  XGeoCurveSeg2* pGeo = pTarget ? pArc2()->pProjection(pTarget->rPlane()) : nullptr;
  return pGeo ? new ElTstSeg2(pGeo, pLayer) : nullptr;
}

XOpCurveSeg2* ElTstSeg2::_Split(CvPt2* pPoint, int32_t eContmnt) {
  XGeoCurveSeg2* pPiece = pArc2()->Split(*pPoint, eContmnt, SPLIT_KEEP_START);
  if (!pPiece) return nullptr;
  if (pPiece == pArc2()) return this;
  return new ElTstSeg2(pPiece, pLayer());
}

ElTstPoint2::ElTstPoint2(const XPlane& rPlane, const Position2& sPos)
    : Loggable(LOG_ON), XOpElement2(ClassObj()), _pPlane(new XPlane(rPlane)), _sPos(sPos) {}

ElTstPoint2::ElTstPoint2(const ElTstPoint2& r)
    : Loggable(LOG_ON), XOpElement2(ClassObj()), _pPlane(new XPlane(*r._pPlane)), _sPos(r._sPos) {}

ElTstPoint2::~ElTstPoint2() { DeleteIfAllowed(_pPlane); }

int ElTstPoint2::Erase() {
  LogChange();
  DeleteIfAllowed(_pPlane);
  _pPlane = nullptr;
  BackupDrop(_pBackup);
  return XOpElement2::Erase();
}

void ElTstPoint2::PlaneSet(const XPlane& rPlane) { _pPlane->AssignValues(rPlane); }

void ElTstPoint2::Modify(const XTransform2& rTransform) {
  LogChange();
  _sPos = rTransform.sMap(_sPos);
}

XOpElement2* ElTstPoint2::SingleInitDynamic(int32_t iOperationType) {
  XOpElement2::SingleInitDynamic(iOperationType);
  return BackupInit(_pBackup, "ElTstPoint2", 1, "ElTstPoint2: backup exists");
}

void ElTstPoint2::SingleExitDynamic() {
  BackupExit(_pBackup, "ElTstPoint2", 2, "ElTstPoint2: no backup exists");
  XOpElement2::SingleExitDynamic();
}

void ElTstPoint2::SingleAbortDynamic() {
  BackupAbort(_pBackup, "ElTstPoint2", 3, "ElTstPoint2: no backup exists", [this](ElTstPoint2* pB) {
    _sPos = pB->_sPos;
    _pPlane->AssignValues(*pB->_pPlane);
  });
  XOpElement2::SingleAbortDynamic();
}

std::string ElTstHooks::Name(XOpObject* p) {
  if (!p) return "-";
  if (auto* pG = dynamic_cast<XOpGroup*>(p)) return pG->sName().pcStr();
  return "?";
}

void ElementTest::SetUp() {
  OpTest::SetUp();
  OpElementHooksSet(&elHooks);
  BeforeModel();
  pModel = new XOpModel("/m/e.MOD");
  optest::ModelDefaultsCreate(pModel);
  new XOpMan(pModel);
}

void ElementTest::EngineEnd() {
  for (XObject* p : vKeep) DeleteIfAllowed(p);
  vKeep.clear();
  if (XOpMan* p = XOpMan::pInstance()) DeleteIfAllowed(p);
}

void ElementTest::TearDown() {
  EngineEnd();
  OpElementHooksSet(nullptr);
  OpTest::TearDown();
}

XOpSkB2* ElementTest::Board() const { return XOpMan::pSkB2Act(); }
