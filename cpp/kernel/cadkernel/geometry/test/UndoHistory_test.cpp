// Geometry objects under the real undo history: the history frees the objects
// it keeps (erased ones, and ones created in a step that was undone) together
// with their representations, reference counts and planes, in its own order.
// An object freed by it lets go of nothing, so each is freed exactly once and
// the counts of representations that live on stay right.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/XFont.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XPoint2.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/syskernel/xobject/UndoState.h"

namespace {

class UndoHistoryTest : public GeoQuietTest {};

// One kind of geometry object: Make builds it (with whatever it owns), Copy
// makes a handle sharing its representation, iRefs counts the handles of
// that representation, the classes count the live objects.
struct Kind {
  const char* pcName;
  std::function<XObject*()> Make;
  std::function<XObject*(XObject*)> Copy;
  std::function<uint32_t(XObject*)> iRefs;
  std::vector<XClass*> vClasses;
};

std::vector<Kind> Kinds() {
  return {
      {"plane", [] { return new XPlane(Position3(1, 2, 3), Vector3(0, 0, 1)); },
       [](XObject* p) { return new XPlane(*static_cast<XPlane*>(p)); },
       [](XObject* p) { return static_cast<XPlane*>(p)->pRepGet()->w4RefCount(); },
       {XPlane::ClassObj(), XPlaneRep::ClassObj()}},
      {"font", [] { return new XFont("Norm", XFont::KIND_VECTOR); },
       [](XObject* p) { return new XFont(*static_cast<XFont*>(p)); },
       [](XObject* p) { return static_cast<XFont*>(p)->rRep().w4RefCount(); },
       {XFont::ClassObj(), XFontRep::ClassObj()}},
      {"point",
       [] {
         XPlane* pPlane = new XPlane(Position3(0, 0, 5), Vector3(0, 0, 1));
         XPoint2* p = new XPoint2(*pPlane, Position2(3, 4));
         DeleteIfAllowed(pPlane);
         return p;
       },
       [](XObject* p) { return new XPoint2(*static_cast<XPoint2*>(p)); },
       [](XObject* p) { return static_cast<XPoint2*>(p)->pPlane()->pRepGet()->w4RefCount(); },
       {XPoint2::ClassObj(), XPlane::ClassObj(), XPlaneRep::ClassObj()}},
      // A carrier owns its own plane handle; its copy is a new carrier with a
      // plane handle sharing the same representation.
      {"carrier",
       [] {
         XPlane* pPlane = new XPlane(Position3(0, 0, 7), Vector3(0, 0, 1));
         XLStraight2* p = new XLStraight2(pPlane, Position2(1, 2), UnitVec2(1, 0));
         DeleteIfAllowed(pPlane);
         return p;
       },
       [](XObject* p) { return static_cast<XLStraight2*>(p)->pCloneCurve(); },
       [](XObject* p) { return static_cast<XLStraight2*>(p)->pPlaneGet()->pRepGet()->w4RefCount(); },
       {XLStraight2::ClassObj(), XPlane::ClassObj(), XPlaneRep::ClassObj()}},
      // Segments on one shared carrier: the carrier counts them.
      {"segment",
       [] {
         XPlane* pPlane = new XPlane(Position3(0, 0, 9), Vector3(0, 0, 1));
         XLStraight2* pCarrier = new XLStraight2(pPlane, Position2(0, 0), UnitVec2(0, 1));
         DeleteIfAllowed(pPlane);
         return new XGeoStraightSeg2(pCarrier, 0.0, 2.0);
       },
       [](XObject* p) { return new XGeoStraightSeg2(*static_cast<XGeoStraightSeg2*>(p)); },
       [](XObject* p) { return static_cast<XGeoStraightSeg2*>(p)->pCurve()->w4RefCount(); },
       {XGeoStraightSeg2::ClassObj(), XLStraight2::ClassObj(), XPlane::ClassObj(), XPlaneRep::ClassObj()}},
      // Carrier references on one shared carrier: each holds a use of it.
      {"carrier reference",
       [] {
         XPlane* pPlane = new XPlane(Position3(0, 0, 11), Vector3(0, 0, 1));
         XLStraight2* pCarrier = new XLStraight2(pPlane, Position2(0, 1), UnitVec2(1, 0));
         DeleteIfAllowed(pPlane);
         return new XLCurve::ECurve(pCarrier);
       },
       [](XObject* p) { return new XLCurve::ECurve(*static_cast<XLCurve::ECurve*>(p)); },
       [](XObject* p) { return static_cast<XLCurve::ECurve*>(p)->pCurve()->w4RefCount(); },
       {XLCurve::ECurve::ClassObj(), XLStraight2::ClassObj(), XPlane::ClassObj(), XPlaneRep::ClassObj()}},
  };
}

std::vector<int32_t> Instances(const Kind& k) {
  std::vector<int32_t> v;
  for (XClass* p : k.vClasses) v.push_back(p->i4Instances());
  return v;
}

StateId NextState(StateHandler& h) {
  ArrayI4 aIds;
  int iCount = 0;
  return h.NextState(aIds, iCount, "");
}

StateId ChangeState(StateHandler& h, StateId sId) {
  ArrayI4 aIds;
  int iCount = 0;
  return h.ChangeState(sId, aIds, iCount, "");
}

// An object erased, or created in a step that is undone, is freed with the
// history, once, with all it owns.
TEST_F(UndoHistoryTest, DiscardFreesKeptObjectsOnce) {
  for (const Kind& k : Kinds()) {
    for (const bool bUndoCreation : {false, true}) {
      SCOPED_TRACE(std::string(k.pcName) + (bUndoCreation ? ", creation undone" : ", erased"));
      const std::vector<int32_t> vBefore = Instances(k);
      ASSERT_EQ(Rollback::EstablishStateHandler(15), 1);
      StateHandler& h = *Rollback::pStateHandler();
      ASSERT_EQ(NextState(h), 2);
      XObject* p = k.Make();
      XObject* pCopy = k.Copy(p);
      ASSERT_EQ(k.iRefs(p), 2u);
      ASSERT_EQ(NextState(h), 3);
      if (bUndoCreation) {
        ASSERT_EQ(ChangeState(h, 1), 4);
      } else {
        DeleteIfAllowed(pCopy);
        EXPECT_EQ(k.iRefs(p), 1u);
        DeleteIfAllowed(p);
        ASSERT_EQ(NextState(h), 4);
      }
      Rollback::KillStateHandler();
      EXPECT_EQ(Instances(k), vBefore);
    }
  }
}

// A copy made in a step that is undone goes when the redo branch is dropped;
// the representation it shared keeps the count of the handles that live on.
TEST_F(UndoHistoryTest, DroppedBranchLeavesSharedCountsAlone) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.pcName);
    const std::vector<int32_t> vBefore = Instances(k);
    ASSERT_EQ(Rollback::EstablishStateHandler(15), 1);
    StateHandler& h = *Rollback::pStateHandler();
    ASSERT_EQ(NextState(h), 2);
    XObject* p = k.Make();
    ASSERT_EQ(NextState(h), 3);
    k.Copy(p);
    ASSERT_EQ(k.iRefs(p), 2u);
    ASSERT_EQ(NextState(h), 4);
    // Back before the copy, then on: the step that made it is dropped.
    ASSERT_EQ(ChangeState(h, 2), 5);
    EXPECT_EQ(k.iRefs(p), 1u);
    NextState(h);
    EXPECT_EQ(k.iRefs(p), 1u);
    Rollback::KillStateHandler();
    EXPECT_EQ(Instances(k), vBefore);
  }
}

}  // namespace
