#include "opengine/opengine/test/CtxTestSupport.h"

#include "kernel/cadkernel/attribute/AttrOwner.h"
#include "opengine/opengine/XContextChgPropagateMsg.h"

XCLASS_DEFINE(CtxTstElem, "CtxTstElem", XOpElement3, 1);
XCLASS_DEFINE(CtxTstElem2, "CtxTstElem2", XOpElement2, 1);
XCLASS_DEFINE(CtxTstDep, "CtxTstDep", XAttribute, 1);
XCLASS_DEFINE(CtxTstDrawingAtt, "CtxTstDrawingAtt", XAttribute, 1);

std::vector<std::string>& rPhaseLog() {
  static std::vector<std::string> s_v;
  return s_v;
}

void CtxTstDep::AddDependents(XContextChg* pEvent) {
  if (auto* pMsg = dynamic_cast<XContextChgPropagateMsg*>(pEvent)) pMsg->AddOwner(pOther, iValue);
}

CtxTstDep* Depend(XOpObject* pOwner, XObject* pOther, int32_t iValue) {
  auto* p = new CtxTstDep(pOther, iValue);
  p->OwnerSet(pOwner);
  pOwner->AddAtt(p);
  return p;
}

std::string RecordingEditHooks::Name(const XObject* p) const {
  if (!p) return "-";
  auto it = mNames.find(p);
  if (it != mNames.end()) return it->second;
  if (auto* pE = dynamic_cast<const CtxTstElem*>(p)) return pE->sName;
  if (auto* pE = dynamic_cast<const CtxTstElem2*>(p)) return pE->sName;
  if (auto* pO = dynamic_cast<const XOpObject*>(p)) return std::string(pO->sDescName().pcStr());
  return "?";
}

XAttribute* RecordingEditHooks::pDrawingAttNew(XOpObject* pObject, XObject* pView, int b3D, const double* pd) {
  std::string s = "new drawing of " + Name(pObject) + " view " + Name(pView) + (b3D ? " 3d" : "");
  if (pd) s += " box " + std::to_string(pd[0]) + "," + std::to_string(pd[2]);
  vCalls.push_back(s);
  XObject* pDrawing = nullptr;
  if (bDrawingsMade) {
    pDrawing = new XObject(XObject::ClassObj());
    vMadeDrawings.push_back(pDrawing);
    mNames[pDrawing] = "D(" + Name(pObject) + ")";
  }
  auto* pAtt = new CtxTstDrawingAtt(pDrawing, Name(pObject));
  pAtt->OwnerSet(pObject);
  return pAtt;
}

void CtxTest::SetUp() {
  OpTest::SetUp();
  OpEditHooksSet(&edit);
  rPhaseLog().clear();
}

void CtxTest::TearDown() {
  for (auto it = vKeep.rbegin(); it != vKeep.rend(); ++it)
    if ((*it)->Erase()) delete *it;
  for (XObject* p : edit.vMadeDrawings) delete p;
  OpEditHooksSet(nullptr);
  OpTest::TearDown();
}
