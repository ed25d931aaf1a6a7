#include "opengine/opengine/XOpElement2.h"

#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/topology/TopSheet2.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpSketchBoard.h"

XCLASS_DEFINE(XOpElement2, "XOpElement2", XOpElement, 1);

namespace {

// The component class lives above the element bases: it is found by name
// (null while it is not loaded).
const XClass* pComponentClass() {
  XObject* p = XClass::pClassByName("XOpComponent");
  return p ? dynamic_cast<const XClass*>(p) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- construction

XOpElement2::XOpElement2(XClass* pCls) : Loggable(LOG_ON), XOpElement(pCls) {}

XOpElement2::XOpElement2(XLayer* pLayer, XClass* pCls) : Loggable(LOG_ON), XOpElement(pLayer, pCls) {}

XOpElement2::XOpElement2(const XOpElement2& rOther) : Loggable(rOther), XOpElement(rOther) {}

XOpElement2::XOpElement2(const XOpElement2& rOther, ShallowTag) : Loggable(rOther), XOpElement(rOther, ShallowTag{}) {}

XOpElement2::XOpElement2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpElement(rStream, w2Version, pCls) {}

XOpElement2::XOpElement2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpElement(rStream, w2Version, pCls) {}

// ---------------------------------------------------------------- XObject

void XOpElement2::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XOpElement::Print(nullptr);
  DebugPrintf("# XOpElement2");
  DebugDumpEnd(pcHeading);
}

XOpElement2::AutomationHooks& XOpElement2::rAutomationHooks() {
  static AutomationHooks s_hooks;
  return s_hooks;
}

int32_t XOpElement2::AutomationObjectGet(const void* pIid, void** ppOut) {
  const AutomationHooks& r = rClassAutomationHooks();
  if (r.pfnGet) return r.pfnGet(this, pIid, 1, ppOut);
  return XOpElement::AutomationObjectGet(pIid, ppOut);
}

int32_t XOpElement2::AutomationObjectQuery(const void* pIid, void** ppOut) {
  const AutomationHooks& r = rClassAutomationHooks();
  if (r.pfnGet) return r.pfnGet(this, pIid, 0, ppOut);
  return XOpElement::AutomationObjectQuery(pIid, ppOut);
}

void XOpElement2::AutomationObjectRelease() {
  const AutomationHooks& r = rClassAutomationHooks();
  if (r.pfnRelease) r.pfnRelease(this);
}

// ---------------------------------------------------------------- protocol defaults

XOpElement2* XOpElement2::pOpCopy(XOpSkB2*) { return nullptr; }

XOpElement2* XOpElement2::pCopy() const { return nullptr; }

void XOpElement2::ModifyScale() {}

XPlane* XOpElement2::pPlaneGet() const { return nullptr; }

double XOpElement2::dDistanceCurve(const XOpCurveSeg2*) const {
  XERROR(PC_MODULE_EL2, 101, ErrInternalInconsistent, ">>> XOpElement2::dDistance: \tERROR - not implemented\n");
  return 0.0;
}

double XOpElement2::dDistancePoint(const XOpElement2*) const {
  XERROR(PC_MODULE_EL2, 102, ErrInternalInconsistent, ">>> XOpElement2::dDistance: \tERROR - not implemented\n");
  return 0.0;
}

Box2 XOpElement2::sBox2() const {
  XERROR(PC_MODULE_EL2, 103, ErrInternalInconsistent, ">>> XOpElement2::sBox2: \tERROR - not implemented\n");
  return Box2();
}

Box2 XOpElement2::sBox2Get() const { return sBox2(); }

bool XOpElement2::bPointPositionGet(Position2&) const { return false; }

// ---------------------------------------------------------------- rules shared by the classes

bool XOpElement2::bPlanesCheck(const XOpElement2* pOther, const char* pcModule, int iLine,
                               const char* pcDetail) const {
  const XPlane* pMine = pPlaneGet();
  const XPlane* pTheirs = pOther ? pOther->pPlaneGet() : nullptr;
  if (!pMine || !pTheirs || pMine->IsEqual(pTheirs)) return true;
  XERROR(pcModule, iLine, ErrInternalPreCondition, pcDetail);
  return false;
}

double XOpElement2::dDistanceResult(double d) { return (d < D_DIST_ZERO && d > -D_DIST_ZERO) ? 0.0 : d; }

bool XOpElement2::bDynamicCheck(const char* pcModule, int iLine, const char* pcDetail) const {
  if (i4OperationType() != 0) return true;
  XERROR(pcModule, iLine, ErrInternalInconsistent, pcDetail);
  return false;
}

void XOpElement2::BackupMissingReport(const char* pcModule, int iLine, const char* pcMissing) {
  BackupReport(pcModule, iLine, pcMissing);
}

void XOpElement2::BackupReport(const char* pcModule, int iLine, const char* pcDetail) {
  XERROR(pcModule, iLine, ErrInternalInconsistent, pcDetail);
}

// ---------------------------------------------------------------- dynamic phases

void XOpElement2::InitDynamic(int32_t iOperationType) { SingleInitDynamic(iOperationType); }
void XOpElement2::ExitDynamic() { SingleExitDynamic(); }
void XOpElement2::AbortDynamic() { SingleAbortDynamic(); }

XOpElement2* XOpElement2::SingleInitDynamic(int32_t iOperationType) {
  AttrOwner::InitDynamic(iOperationType);
  return nullptr;
}

void XOpElement2::SingleExitDynamic() { AttrOwner::ExitDynamic(); }

// The outermost abort brings the element back onto its sketchboard's plane
// when the restored element lies elsewhere.
void XOpElement2::SingleAbortDynamic() {
  if (i4DynamicCount() != 0 && eLastExitDynamic()) {
    auto* pSkB = dynamic_cast<XOpSkB2*>(pSkBFind());
    XPlane* pPlane = pPlaneGet();
    if (pSkB && pPlane && pSkB->pSheet() && !pSkB->pSheet()->rPlane().IsEqual(pPlane))
      PlaneSet(pSkB->pSheet()->rPlane());
  }
  AttrOwner::AbortDynamic();
}

// ---------------------------------------------------------------- walks

XOpObject* XOpElement2::pWalkUp(int iMode) const {
  const XClass* pCompCls = pComponentClass();
  XOpObject* pLastComp = nullptr;
  XOpObject* p = pXOpParent();
  while (!bIsNone(p)) {
    if (p->bIsKindOf(XOpSketchBoard::ClassObj())) return iMode == 0 ? p : (iMode == 2 ? pLastComp : nullptr);
    XOpObject* pNext = p->pXOpParent();
    auto* pGroup = pCompCls ? dynamic_cast<XOpGroup*>(p) : nullptr;
    if (pGroup) {
      XOpObject* pOwner = pGroup->pOwner();
      if (pIsKindOf(pOwner, pCompCls)) {
        if (iMode == 1) return pOwner;
        pLastComp = pOwner;
        pNext = pOwner;
      }
    }
    p = pNext;
  }
  return iMode == 2 ? pLastComp : nullptr;
}

XOpSketchBoard* XOpElement2::pSkBFind() const { return dynamic_cast<XOpSketchBoard*>(pWalkUp(0)); }

XOpObject* XOpElement2::pComponentFind() const { return pWalkUp(1); }

XOpObject* XOpElement2::pTopComponentFind() const { return pWalkUp(2); }
