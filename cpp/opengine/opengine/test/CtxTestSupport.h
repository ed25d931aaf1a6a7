// What the tests of context changes, selection lists, moves and drawings
// share: an element that records its change phases, a dependency attribute
// that stands for conditions and constraints, and recording edit hooks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "kernel/cadkernel/attribute/XAttribute.h"
#include "opengine/opengine/OpEditHooks.h"
#include "opengine/opengine/XOpElement.h"
#include "opengine/opengine/test/OpTestSupport.h"

// The record of every phase call, "init e1 7", "exit e1", ...
std::vector<std::string>& rPhaseLog();

// An element that records its change phases (a 3D element: its base is the
// plain one).
class CtxTstElem : public XOpElement3 {
  XCLASS_DECLARE(CtxTstElem, XOpElement3)
 public:
  explicit CtxTstElem(const char* pcName) : Loggable(LOG_ON), XOpElement3(ClassObj()), sName(pcName) {}
  void InitDynamic(int32_t iType) override {
    rPhaseLog().push_back("init " + sName + " " + std::to_string(iType));
    XOpElement3::InitDynamic(iType);
  }
  void ExitDynamic() override {
    rPhaseLog().push_back("exit " + sName);
    XOpElement3::ExitDynamic();
  }
  void AbortDynamic() override {
    rPhaseLog().push_back("abort " + sName);
    XOpElement3::AbortDynamic();
  }
  void InitInstant() override {
    rPhaseLog().push_back("iinit " + sName);
    XOpElement3::InitInstant();
  }
  void ExitInstant() override {
    rPhaseLog().push_back("iexit " + sName);
    XOpElement3::ExitInstant();
  }
  void ChangeContext(XContextChg* p) override {
    ++iAsked;
    XOpElement3::ChangeContext(p);
  }
  std::string sName;
  int iAsked = 0;
};

// A 2D element that records the planes it is put onto.
class CtxTstElem2 : public XOpElement2 {
  XCLASS_DECLARE(CtxTstElem2, XOpElement2)
 public:
  explicit CtxTstElem2(const char* pcName) : Loggable(LOG_ON), XOpElement2(ClassObj()), sName(pcName) {}
  void PlaneSet(const XPlane& rPlane) override { vPlanes.push_back(&rPlane); }
  void Modify(const XTransform2&) override {}
  void DynamicModify(const XTransform2&) override {}
  void InitInstant() override {
    rPhaseLog().push_back("iinit " + sName);
    XOpElement2::InitInstant();
  }
  void ExitInstant() override {
    rPhaseLog().push_back("iexit " + sName);
    XOpElement2::ExitInstant();
  }
  std::string sName;
  std::vector<const XPlane*> vPlanes;
};

// A condition or constraint: tells a context-change message that its other
// objects are affected, with the value it was given (0: they come after the
// owner).
class CtxTstDep : public XAttribute {
  XCLASS_DECLARE(CtxTstDep, XAttribute)
 public:
  CtxTstDep(XObject* pOther, int32_t iValue)
      : Loggable(LOG_ON), XAttribute(nullptr, ClassObj()), pOther(pOther), iValue(iValue) {}
  XAttribute* pCopy() const override { return new CtxTstDep(pOther, iValue); }
  void AddDependents(XContextChg* pEvent) override;
  XObject* pOther;
  int32_t iValue;
};

// Hangs a dependency on the owner.
CtxTstDep* Depend(XOpObject* pOwner, XObject* pOther, int32_t iValue);

// A drawing attribute of the fake display: its drawing is an object of its
// own (null when made without one).
class CtxTstDrawingAtt : public XAttribute {
  XCLASS_DECLARE(CtxTstDrawingAtt, XAttribute)
 public:
  CtxTstDrawingAtt(XObject* pDrawing, const std::string& sTag)
      : Loggable(LOG_ON), XAttribute(nullptr, ClassObj()), pDrawing(pDrawing), sTag(sTag) {}
  XAttribute* pCopy() const override { return new CtxTstDrawingAtt(pDrawing, sTag); }
  XObject* pDrawing;
  std::string sTag;
};

// Edit hooks that record what was asked of the display.
class RecordingEditHooks : public OpEditHooks {
 public:
  std::vector<std::string> vCalls;
  std::map<const XObject*, std::string> mNames;
  std::map<const XObject*, std::vector<XObject*>> mViews;  // drawing or space -> views
  bool bDrawingsMade = true;                               // new attributes get a drawing
  std::vector<XObject*> vMadeDrawings;

  std::string Name(const XObject* p) const;
  void DynTransparencySet(int32_t i) override {
    vCalls.push_back("transparency " + std::to_string(i));
    OpEditHooks::DynTransparencySet(i);
  }
  void SelectionMark(XObject* p, int b) override { vCalls.push_back((b ? "mark " : "unmark ") + Name(p)); }
  void DisplayUpdateBegin() override { vCalls.push_back("begin"); }
  void DisplayUpdateEnd() override { vCalls.push_back("end"); }
  void DrawingUpdateLock(int b) override { vCalls.push_back(b ? "lock" : "unlock"); }
  const XClass* pDrawingAttClass() override { return CtxTstDrawingAtt::ClassObj(); }
  XObject* pAttDrawing(XAttribute* p) override { return static_cast<CtxTstDrawingAtt*>(p)->pDrawing; }
  XAttribute* pDrawingAttNew(XOpObject* pObject, XObject* pView, int b3D, const double* pdCorners) override;
  void ViewDrawingAdd(XObject* pView, XObject* pDrawing) override {
    vCalls.push_back("show " + Name(pDrawing) + " in " + Name(pView));
  }
  void ViewDrawingRemove(XObject* pView, XObject* pDrawing) override {
    vCalls.push_back("hide " + Name(pDrawing) + " in " + Name(pView));
  }
  std::vector<XObject*> vViewsOf(XOpObject* p) override {
    auto it = mViews.find(p);
    return it == mViews.end() ? std::vector<XObject*>{} : it->second;
  }
  void GrfSubtreeTakeOut(XOpObject* p, XObject* pDrawing) override {
    vCalls.push_back("take out " + Name(p) + " from " + Name(pDrawing));
  }
  void GrfSubtreePutIn(XOpObject* p, XObject* pDrawing, XOpObject*) override {
    vCalls.push_back("put in " + Name(p) + " to " + Name(pDrawing));
  }
  std::map<const XAttribute*, XObject*> mGrfDrawings;  // graphic attribute -> its drawing
  XObject* pGrfDrawing(XAttribute* p) override {
    auto it = mGrfDrawings.find(p);
    return it == mGrfDrawings.end() ? nullptr : it->second;
  }
  void GrfOwnerDetach(XAttribute* p) override { vCalls.push_back("detach " + static_cast<OpTstGrf*>(p)->sTag); }
  int iSceneBuild(XObject* pObject, XObject* pDrawing, XOpObject* pSkB2, XObject*) override {
    vCalls.push_back("scene " + Name(pObject) + " in " + Name(pDrawing) + (pSkB2 ? " on plane" : ""));
    return 0;
  }
  bool bGrf = false;
  bool bPlane3D = false;
  XObject* pSpaceDrw = nullptr;
  bool bGrfCurrent() override { return bGrf; }
  void FrameShow(XOpObject* p) override { vCalls.push_back("frame " + Name(p)); }
  const XClass* pCPlaneGrfClass() override { return OpTstGrf::ClassObj(); }
  XAttribute* pCPlaneGrfNew(XOpObject* p, int iKind) override {
    auto* pAtt = new OpTstGrf(iKind ? "coord" : "plane");
    pAtt->OwnerSet(p);
    return pAtt;
  }
  XObject* pGrfDisplayObject(XAttribute* p) override { return p; }
  void DrawingObjectAdd(XObject* pDrawing, XObject* pObj) override {
    vCalls.push_back("add " + static_cast<OpTstGrf*>(pObj)->sTag + " to " + Name(pDrawing));
  }
  int iDrawingRedraw(XObject* pDrawing) override {
    vCalls.push_back("redraw " + Name(pDrawing));
    return 7;
  }
  bool bCPlane3DShown(XOpObject*) override { return bPlane3D; }
  XObject* pSpaceDrawing() override { return pSpaceDrw; }
  void CurrentViewRedraw() override { vCalls.push_back("redraw view"); }
  std::vector<std::string> Take() {
    std::vector<std::string> v;
    v.swap(vCalls);
    return v;
  }
};

// The model-engine fixture with recording edit hooks installed.
class CtxTest : public OpTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  RecordingEditHooks edit;
  // Objects to erase at the end (roots of trees and free objects).
  std::vector<XObject*> vKeep;
  template <class T>
  T* Keep(T* p) {
    vKeep.push_back(p);
    return p;
  }
};
