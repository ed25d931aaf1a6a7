// What the element tests share: a model under an op manager, a small
// curve element on a straight segment, a point-like element, an attribute
// that counts the owner events it hears and element hooks that record.
#pragma once

#include <string>
#include <vector>

#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "opengine/opengine/ElementHooks.h"
#include "opengine/opengine/XOpCurveSeg2.h"
#include "opengine/opengine/test/OpTestSupport.h"

class XOpModel;

// A straight segment element: the least a concrete curve class provides.
class ElTstSeg2 : public XOpCurveSeg2 {
  XCLASS_DECLARE(ElTstSeg2, XOpCurveSeg2)
 public:
  using XOpCurveSeg2::DynamicModify;
  using XOpCurveSeg2::Modify;

  ElTstSeg2(XGeoCurveSeg2* pArc2, XLayer* pLayer) : Loggable(LOG_ON), XOpCurveSeg2(pArc2, pLayer, ClassObj()) {}
  // From start to end on the plane (null: world XY).
  ElTstSeg2(const XPlane* pPlane, const Position2& a, const Position2& b, XLayer* pLayer)
      : Loggable(LOG_ON), XOpCurveSeg2(new XGeoStraightSeg2(pPlane, a, b), pLayer, ClassObj()) {}
  ElTstSeg2(const ElTstSeg2& r) : Loggable(LOG_ON), XOpCurveSeg2(r, GeoCopyTag{}) {}
  ElTstSeg2(const ElTstSeg2& r, ShallowTag) : Loggable(r), XOpCurveSeg2(r, ShallowTag{}) {}
  ElTstSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XOpCurveSeg2(rStream, w2Version, pCls) {
    AttRead(rStream);
  }
  ElTstSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XOpCurveSeg2(rStream, w2Version, pCls) {
    AttRead(rStream);
  }

  void StoreObjData(XBStream& rStream) override {
    XOpCurveSeg2::StoreObjData(rStream);
    AttStore(rStream);
  }
  void StoreObjData(XAStream& rStream) override {
    XOpCurveSeg2::StoreObjData(rStream);
    AttStore(rStream);
  }
  XObject* ShallowCopy() const override { return new ElTstSeg2(*this, ShallowTag{}); }
  XOpElement2* pCopy() const override { return new ElTstSeg2(*this); }
  XOpCurveSeg2& operator=(const XOpCurveSeg2& rOther) override;
  void Modify(const XTransform2& rTransform) override;
  void DynamicModify(const XTransform2& rTransform) override;
  XOpCurveSeg2* pProjection(XOpSkB2* pTarget, XLayer* pLayer) override;
  XOpCurveSeg2* _Split(CvPt2* pPoint, int32_t eContmnt) override;

  Position2 sStart() const { return pArc2()->sPos2Start(); }
  Position2 sEnd() const { return pArc2()->sPos2End(); }
};

// An element that is one position on a plane, with the backup of rule 1
// kept through the protocol's helpers.
class ElTstPoint2 : public XOpElement2 {
  XCLASS_DECLARE(ElTstPoint2, XOpElement2)
 public:
  ElTstPoint2(const XPlane& rPlane, const Position2& sPos);
  ElTstPoint2(const ElTstPoint2& r);
  ~ElTstPoint2() override;
  int Erase() override;
  XOpElement2* pCopy() const override { return new ElTstPoint2(*this); }
  void PlaneSet(const XPlane& rPlane) override;
  void Modify(const XTransform2& rTransform) override;
  void DynamicModify(const XTransform2& rTransform) override { Modify(rTransform); }
  XPlane* pPlaneGet() const override { return _pPlane; }
  bool bPointPositionGet(Position2& rOut) const override {
    rOut = _sPos;
    return true;
  }
  XOpElement2* SingleInitDynamic(int32_t iOperationType) override;
  void SingleExitDynamic() override;
  void SingleAbortDynamic() override;
  ElTstPoint2* pBackup() const { return _pBackup; }
  const Position2& sPos() const { return _sPos; }

 private:
  XPlane* _pPlane;
  Position2 _sPos;
  ElTstPoint2* _pBackup = nullptr;
};

// An attribute that writes the owner events it hears into a log.
class ElTstAtt : public XAttribute {
  XCLASS_DECLARE(ElTstAtt, XAttribute)
 public:
  explicit ElTstAtt(const char* pcTag, std::vector<std::string>* pLog = nullptr)
      : Loggable(LOG_ON), XAttribute(nullptr, ClassObj()), sTag(pcTag), pLog(pLog) {}
  XAttribute* pCopy() const override { return new ElTstAtt(sTag.c_str(), pLog); }
  void UpdateOwner() override { Rec("update"); }
  void CopyOwner(AttrOwner*) override { Rec("copy"); }
  void SplitOwner(AttrOwner*) override { Rec("split"); }
  void ModifyOwner(const Transform3*) override { Rec("modify"); }
  std::string sTag;
  std::vector<std::string>* pLog;

 private:
  void Rec(const char* pc) {
    if (pLog) pLog->push_back(sTag + " " + pc);
  }
};

// Element hooks that record and answer set geometry-attribute settings.
class ElTstHooks : public OpElementHooks {
 public:
  bool bGeoAttCurrent(GeoAttSettings& rOut) override {
    if (!bSettings) return false;
    rOut = sSettings;
    return true;
  }
  void GrfPickableSet(XAttribute*, int bPickable) override { vCalls.push_back("pickable " + std::to_string(bPickable)); }
  void GrfGroupChange(XAttribute*, XOpObject* pOld, XOpObject* pNew) override {
    vCalls.push_back("group " + Name(pOld) + " > " + Name(pNew));
  }
  bool bSettings = false;
  GeoAttSettings sSettings;
  std::vector<std::string> vCalls;

 private:
  static std::string Name(XOpObject* p);
};

// A model with the default contents under an op manager, the recording
// element hooks, and the objects a test hands over for release.
class ElementTest : public OpTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  template <class T>
  T* Keep(T* p) {
    vKeep.push_back(p);
    return p;
  }
  // Runs before the model is made.
  virtual void BeforeModel() {}
  // Ends the op manager with its models (TearDown does it when still needed).
  void EngineEnd();
  // The draft board of the model (elements added there are released with it).
  XOpSkB2* Board() const;
  XOpModel* pModel = nullptr;
  ElTstHooks elHooks;
  std::vector<XObject*> vKeep;
};

// The same with the undo history: steps are closed with Next and revisited
// with Change.
class ElementUndoTest : public ElementTest {
 protected:
  // The history exists before the model, so that every object is logged.
  void BeforeModel() override { ASSERT_EQ(Rollback::EstablishStateHandler(50), 1); }
  // The op manager and its models go before the undo history that holds
  // their changes.
  void TearDown() override {
    ElementTest::EngineEnd();
    if (Rollback::pStateHandler()) {
      Next();
      Rollback::KillStateHandler();
    }
    ElementTest::TearDown();
  }
  StateId Next() {
    const StateId sClosed = Rollback::pStateHandler()->sOpenStateId();
    iCount = 0;
    Rollback::pStateHandler()->NextState(aIds, iCount, "");
    return sClosed;
  }
  StateId Change(StateId sId) {
    iCount = 0;
    return Rollback::pStateHandler()->ChangeState(sId, aIds, iCount, "");
  }
  ArrayI4 aIds{0};
  int iCount = 0;
};

