// The 2D point and curve elements: transformations of every class, the
// values the arcs keep through mirrors, scalings and splits, projections
// onto other planes, carriers shared within one deep-copy pass, distances,
// dynamic phases, and undo of every edit back to the exact geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoEllipseSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XPoint2.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/syskernel/arithmetic/Transform3.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "opengine/opengine/XOpCirSeg2.h"
#include "opengine/opengine/XOpEllSeg2.h"
#include "opengine/opengine/XOpPoint2.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpStraSeg2.h"
#include "opengine/opengine/XOpStraight2.h"
#include "opengine/opengine/test/CurveTestSupport.h"

namespace {

using optest::CurvePicture;
using optest::CurveSamples;

// An attribute that records how its owner told it about changes.
class RecAtt : public XAttribute {
 public:
  RecAtt() : Loggable(LOG_ON), XAttribute(nullptr, XAttribute::ClassObj()) {}
  void ModifyOwner(const Transform3* p) override {
    vCalls.push_back(p ? "transform" : "changed");
    if (p) {
      // Where the transformation takes the world point (1, 0, 0).
      sImage = Position3(1.0, 0.0, 0.0);
      sImage *= p->rGetMatrix();
    }
  }
  Position3 sImage;
  void SplitOwner(AttrOwner*) override { vCalls.push_back("split"); }
  void CopyOwner(AttrOwner*) override { vCalls.push_back("copy"); }
  std::vector<std::string> vCalls;
};

RecAtt* Rec(XOpObject* p) {
  auto* pAtt = new RecAtt;
  pAtt->OwnerSet(p);
  p->AddAtt(pAtt);
  return pAtt;
}

XTransform2* Transform(const std::function<void(XTransform2&)>& fn) {
  auto* p = new XTransform2();
  fn(*p);
  return p;
}

// Points that stand for an element's point set (plane coordinates).
std::vector<Position2> Samples(XOpElement2* p) {
  if (auto* q = dynamic_cast<XOpPoint2*>(p)) return {q->sPos2()};
  if (auto* q = dynamic_cast<XOpStraight2*>(p))
    return {q->sPos2Point(), q->sPos2Point() + q->sVec2Dir(), q->sPos2Point() - q->sVec2Dir() * 3.0};
  auto* q = dynamic_cast<XOpCurveSeg2*>(p);
  std::vector<Position2> v;
  for (double d : {0.0, 0.25, 0.5, 0.75, 1.0}) v.push_back(q->pArc2()->sPos2At(d));
  return v;
}

double Near(XOpElement2* p, const Position2& s) {
  if (auto* q = dynamic_cast<XOpPoint2*>(p)) return (q->sPos2() - s).dLength();
  if (auto* q = dynamic_cast<XOpStraight2*>(p)) {
    const Vector2 d = q->sVec2Dir() * (1.0 / q->sVec2Dir().dLength());
    return std::fabs(Cross(d, s - q->sPos2Point()));
  }
  auto* q = dynamic_cast<XOpCurveSeg2*>(p);
  return (q->sClosestTo2(s) - s).dLength();
}

std::set<std::string> Ends(XOpElement2* p) {
  auto* q = dynamic_cast<XOpCurveSeg2*>(p);
  if (!q || dynamic_cast<XOpStraight2*>(p)) return {};
  auto f = [](const Position2& s) {
    char ac[64];
    std::snprintf(ac, sizeof ac, "%.6f,%.6f", s.x + 0.0, s.y + 0.0);
    return std::string(ac);
  };
  return {f(q->pArc2()->sPos2Start()), f(q->pArc2()->sPos2End())};
}

class CurveElementTest : public CurveModelTest {
 protected:
  XOpElement2* Make(const optest::CurveSample& r) {
    XOpElement2* p = r.fnMake(pSkB);
    pSkB->AddChild(p);
    return p;
  }
};

// ---------------------------------------------------------------- transformations

TEST_F(CurveElementTest, EveryElementFollowsEveryTransformation) {
  struct Case {
    const char* pcName;
    std::function<void(XTransform2&)> fn;
    bool bSimilarity;
  };
  const std::vector<Case> vCases = {
      {"translate", [](XTransform2& t) { t.Translate(Vector2(5.0, -3.0)); }, true},
      {"turn about a point",
       [](XTransform2& t) {
         t.Translate(Vector2(-1.0, -1.0));
         t.Rotate(90.0);
         t.Translate(Vector2(1.0, 1.0));
       },
       true},
      {"scale", [](XTransform2& t) { t.Scale(2.0); }, true},
      {"mirror", [](XTransform2& t) { t.MirrorAtXAxis(); }, true},
      {"turn and mirror",
       [](XTransform2& t) {
         t.Rotate(35.0);
         t.MirrorAtYAxis();
       },
       true},
      {"stretch", [](XTransform2& t) { t.ScaleX(2.0); }, false},
      {"stretch and mirror",
       [](XTransform2& t) {
         t.ScaleY(0.5);
         t.MirrorAtYAxis();
       },
       false},
  };
  for (const optest::CurveSample& s : CurveSamples()) {
    for (const Case& c : vCases) {
      // A circle stays a circle: only similarities map it.
      if (!c.bSimilarity && std::string(s.pcName) == "arc") continue;
      SCOPED_TRACE(std::string(s.pcName) + " / " + c.pcName);
      XOpElement2* p = Make(s);
      RecAtt* pAtt = Rec(p);
      XTransform2* pT = Transform(c.fn);
      const std::vector<Position2> vBefore = Samples(p);
      std::set<std::string> setEnds;
      for (const std::string& e : Ends(p)) setEnds.insert(e);
      auto* pCurve = dynamic_cast<XOpCurveSeg2*>(p);
      const double dLength = pCurve ? pCurve->dLength() : 0.0;
      p->Modify(*pT);
      for (const Position2& s0 : vBefore) EXPECT_LT(Near(p, pT->sMap(s0)), 1e-9);
      if (pCurve && !dynamic_cast<XOpStraight2*>(p)) {
        std::set<std::string> setMapped;
        auto* pSeg = pCurve->pArc2();
        (void)pSeg;
        // The ends go to the images of the ends.
        std::set<std::string> setAfter = Ends(p);
        std::set<std::string> setExpect;
        for (const Position2& s0 : {vBefore.front(), vBefore.back()}) {
          char ac[64];
          const Position2 m = pT->sMap(s0);
          std::snprintf(ac, sizeof ac, "%.6f,%.6f", m.x + 0.0, m.y + 0.0);
          setExpect.insert(ac);
        }
        EXPECT_EQ(setAfter, setExpect);
        if (c.bSimilarity) {
          const double dScale = pT->vMap(Vector2(1.0, 0.0)).dLength();
          EXPECT_NEAR(pCurve->dLength(), dLength * dScale, 1e-9 * dLength);
        }
      }
      ASSERT_EQ(pAtt->vCalls.size(), 1u);
      EXPECT_EQ(pAtt->vCalls[0], "transform");
      DeleteIfAllowed(pT);
    }
  }
  EXPECT_TRUE(Reports().empty());
}

// The values an arc keeps: start, sweep and radii under turns, mirrors and
// scalings, with the geometry rebuilt from them.
TEST_F(CurveElementTest, ArcValuesFollowTheTransformation) {
  struct Case {
    const char* pcName;
    std::function<XOpCurveSeg2*(XOpSkB2*)> fnMake;
    std::function<void(XTransform2&)> fnTransform;
    std::string sExpect;  // centre, radii, horizontal, start, sweep
  };
  auto cir = [](double s, double w) {
    return [s, w](XOpSkB2* b) -> XOpCurveSeg2* {
      return new XOpCirSeg2(b, Position2(2.0, 1.0), 3.0, Angle(s), AngleRel(w), nullptr, nullptr);
    };
  };
  auto ell = [](double h, double a, double b, double s, double w) {
    return [h, a, b, s, w](XOpSkB2* pB) -> XOpCurveSeg2* {
      return new XOpEllSeg2(pB, Position2(2.0, 1.0), a, b, Angle(h), Angle(s), AngleRel(w), nullptr);
    };
  };
  const std::vector<Case> vCases = {
      {"arc mirrored", cir(30.0, 90.0), [](XTransform2& t) { t.MirrorAtXAxis(); }, "2 -1 | 3 | 0 330 -90"},
      {"arc scaled", cir(30.0, 90.0), [](XTransform2& t) { t.Scale(2.0); }, "4 2 | 6 | 0 30 90"},
      {"full circle turned", cir(0.0, 360.0), [](XTransform2& t) { t.Rotate(90.0); }, "-1 2 | 3 | 0 90 360"},
      {"ellipse turned", ell(10.0, 4.0, 2.0, 40.0, 100.0), [](XTransform2& t) { t.Rotate(30.0); },
       "1.2320508 1.8660254 | 4 2 | 40 70 100"},
      {"ellipse scaled", ell(10.0, 4.0, 2.0, 40.0, 100.0), [](XTransform2& t) { t.Scale(2.0); },
       "4 2 | 8 4 | 10 40 100"},
      {"ellipse mirrored", ell(0.0, 4.0, 2.0, 0.0, 90.0), [](XTransform2& t) { t.MirrorAtXAxis(); },
       "2 -1 | 4 2 | 0 0 -90"},
      {"circle-like ellipse stretched", ell(0.0, 2.0, 2.0, 0.0, 90.0), [](XTransform2& t) { t.ScaleX(2.0); },
       "4 1 | 4 2 | 0 0 90"},
      {"clockwise ellipse stretched", ell(0.0, 2.0, 2.0, 90.0, -90.0), [](XTransform2& t) { t.ScaleX(2.0); },
       "4 1 | 4 2 | 0 90 -90"},
      {"full ellipse stretched", ell(0.0, 3.0, 2.0, 0.0, 360.0), [](XTransform2& t) { t.ScaleY(3.0); },
       "2 3 | 6 3 | 90 0 360"},
      {"ellipse stretched and mirrored", ell(0.0, 2.0, 2.0, 0.0, 90.0),
       [](XTransform2& t) {
         t.ScaleX(2.0);
         t.MirrorAtYAxis();
       },
       "-4 1 | 4 2 | 0 180 -90"},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.pcName);
    XOpCurveSeg2* p = c.fnMake(pSkB);
    pSkB->AddChild(p);
    XTransform2* pT = Transform(c.fnTransform);
    const std::vector<Position2> vBefore = Samples(p);
    p->Modify(*pT);
    char ac[200];
    if (auto* q = dynamic_cast<XOpCirSeg2*>(p)) {
      std::snprintf(ac, sizeof ac, "%.8g %.8g | %.8g | %.8g %.8g %.8g", q->sPos2Center().x + 0.0,
                    q->sPos2Center().y + 0.0, q->dRadius(), q->sAngleHoriz().dGet(), q->sAngleStart().dGet(),
                    q->sAngleWidth().dGet());
    } else {
      auto* e = dynamic_cast<XOpEllSeg2*>(p);
      std::snprintf(ac, sizeof ac, "%.8g %.8g | %.8g %.8g | %.8g %.8g %.8g", e->sPos2Center().x + 0.0,
                    e->sPos2Center().y + 0.0, e->dRadHoriz(), e->dRadVert(), std::fmod(e->sAngleHoriz().dGet(), 180.0),
                    e->sAngleStart().dGet(), e->sAngleWidth().dGet());
    }
    EXPECT_EQ(std::string(ac), c.sExpect);
    // The geometry is the image of the old one.
    for (const Position2& s0 : vBefore) EXPECT_LT(Near(p, pT->sMap(s0)), 1e-9);
    DeleteIfAllowed(pT);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CurveElementTest, ChangesByValue) {
  auto* pGeo = new XGeoCircleSeg2(&pSkB->rPlane(), Position2(), 2.0, 0.0, 90.0, UnitVec2(0.0, 1.0), 1);
  auto* pArc = new XOpCirSeg2(pSkB, *pGeo, nullptr);
  DeleteIfAllowed(pGeo);
  pSkB->AddChild(pArc);
  EXPECT_DOUBLE_EQ(pArc->sAngleHoriz().dGet(), 90.0);  // the reference direction of the carrier
  RecAtt* pAtt = Rec(pArc);
  pArc->Modify(Position2(1.0, 1.0), 5.0, Angle(10.0), AngleRel(20.0));
  EXPECT_EQ(pArc->sAngleHoriz().dGet(), 0.0);
  EXPECT_NEAR(pArc->pArc2()->sAngleStartArc().dGet(), 10.0, 1e-9);
  EXPECT_NEAR(pArc->pArc2()->sAngleRelSweep().dGet(), 20.0, 1e-9);
  EXPECT_EQ(pAtt->vCalls, std::vector<std::string>{"changed"});

  auto* pEll = new XOpEllSeg2(pSkB, Position2(), 4.0, 1.0, Angle(0.0), nullptr);
  pSkB->AddChild(pEll);
  EXPECT_EQ(pEll->sAngleWidth().dGet(), 360.0);
  EXPECT_EQ(pEll->pArc2()->eArcType(), periodic_Arc);
  pEll->Modify(Position2(1.0, 0.0), 3.0, 2.0, Angle(45.0), Angle(60.0), AngleRel(-30.0));
  EXPECT_EQ(pEll->sAngleHoriz().dGet(), 45.0);
  EXPECT_NEAR(pEll->pArc2()->sAngleStart().dGet(), 30.0, 1e-9);  // runs from the end of the values
  EXPECT_NEAR(std::fabs(pEll->pArc2()->sAngleRelArc().dGet()), 30.0, 1e-9);

  // A straight turned by 90 degrees about its point.
  auto* pLine = new XOpStraight2(pSkB, Position2(1.0, 2.0), Vector2(2.0, 0.0), nullptr);
  pSkB->AddChild(pLine);
  XTransform2* pT = Transform([](XTransform2& t) {
    t.Translate(Vector2(-1.0, -2.0));
    t.Rotate(90.0);
    t.Translate(Vector2(1.0, 2.0));
  });
  pLine->Modify(*pT);
  DeleteIfAllowed(pT);
  EXPECT_NEAR(pLine->sPos2Point().x, 1.0, 1e-12);
  EXPECT_NEAR(pLine->sPos2Point().y, 2.0, 1e-12);
  EXPECT_NEAR(pLine->sVec2Dir().x, 0.0, 1e-12);
  EXPECT_NEAR(pLine->sVec2Dir().y, 2.0, 1e-12);
  auto* pCarrier = static_cast<XLStraight2*>(pLine->pArc2()->pCarrier());
  EXPECT_LT(std::fabs(pCarrier->dSignedDistance(Position2(1.0, 7.0))), 1e-12);
  EXPECT_EQ(pLine->pArc2()->eArcType(), infinite_Arc);
  EXPECT_EQ(pLine->dLength(), -1.0);

  // Segment ends: the attributes get the similarity, or none for a
  // segment of length 0.
  auto* pSeg = new XOpStraSeg2(pSkB, Position2(0.0, 0.0), Position2(1.0, 0.0), nullptr);
  pSkB->AddChild(pSeg);
  RecAtt* pSegAtt = Rec(pSeg);
  pSeg->Modify(Position2(0.0, 0.0), Position2(2.0, 0.0));
  EXPECT_NEAR(pSegAtt->sImage.x, 2.0, 1e-12);  // doubled about the start
  EXPECT_NEAR(pSegAtt->sImage.y, 0.0, 1e-12);
  pSeg->Modify(Position2(3.0, 3.0), Position2(3.0, 3.0));
  pSeg->Modify(Position2(1.0, 1.0), Position2(4.0, 5.0));
  EXPECT_EQ(pSegAtt->vCalls, (std::vector<std::string>{"transform", "transform", "changed"}));
  EXPECT_DOUBLE_EQ(pSeg->dLength(), 5.0);

  // A point moved onto its own position is not changed at all.
  auto* pPoint = new XOpPoint2(pSkB, Position2(1.0, 1.0), nullptr);
  pSkB->AddChild(pPoint);
  RecAtt* pPtAtt = Rec(pPoint);
  pPoint->Modify(Position2(1.0, 1.0));
  EXPECT_TRUE(pPtAtt->vCalls.empty());
  pPoint->Modify(Position2(2.0, 1.0));
  EXPECT_EQ(pPtAtt->vCalls, std::vector<std::string>{"transform"});
  EXPECT_EQ(pPoint->sPos2().x, 2.0);
  EXPECT_TRUE(Reports().empty()) << ::testing::PrintToString(Reports());
}

// ---------------------------------------------------------------- splits

TEST_F(CurveElementTest, SplitsKeepTheStartAndHandTheRestToANewElement) {
  struct Case {
    const char* pcName;
    std::function<XOpCurveSeg2*(XOpSkB2*)> fnMake;
    Position2 sAt;
    std::string sThis, sNew;
  };
  auto text = [](XOpCurveSeg2* p) {
    char ac[160];
    if (auto* q = dynamic_cast<XOpStraSeg2*>(p))
      std::snprintf(ac, sizeof ac, "%g,%g-%g,%g", q->sPos2Start().x, q->sPos2Start().y, q->sPos2End().x,
                    q->sPos2End().y);
    else if (auto* c = dynamic_cast<XOpCirSeg2*>(p))
      std::snprintf(ac, sizeof ac, "%.6g %.6g", c->sAngleStart().dGet(), c->sAngleWidth().dGet());
    else if (auto* e = dynamic_cast<XOpEllSeg2*>(p))
      std::snprintf(ac, sizeof ac, "%.6g %.6g h%.6g", e->sAngleStart().dGet(), e->sAngleWidth().dGet(),
                    e->sAngleHoriz().dGet());
    return std::string(ac);
  };
  const std::vector<Case> vCases = {
      {"segment",
       [](XOpSkB2* b) -> XOpCurveSeg2* {
         return new XOpStraSeg2(b, Position2(0.0, 0.0), Position2(4.0, 0.0), nullptr);
       },
       Position2(1.0, 0.5), "0,0-1,0", "1,0-4,0"},
      {"arc",
       [](XOpSkB2* b) -> XOpCurveSeg2* {
         return new XOpCirSeg2(b, Position2(), 2.0, Angle(0.0), AngleRel(180.0), nullptr, nullptr);
       },
       Position2(0.0, 3.0), "0 90", "90 90"},
      {"clockwise arc",
       [](XOpSkB2* b) -> XOpCurveSeg2* {
         return new XOpCirSeg2(b, Position2(), 2.0, Angle(180.0), AngleRel(-180.0), nullptr, nullptr);
       },
       Position2(0.0, 3.0), "180 -90", "90 -90"},
      {"arc running against its carrier",
       [](XOpSkB2* b) -> XOpCurveSeg2* {
         auto* p = new XOpCirSeg2(b, Position2(), 2.0, Angle(0.0), AngleRel(90.0), nullptr, nullptr);
         p->Modify(Position2(), 2.0, Angle(180.0), AngleRel(-180.0));
         return p;
       },
       Position2(0.0, 3.0), "90 -90", "180 -90"},
      {"elliptic arc",
       [](XOpSkB2* b) -> XOpCurveSeg2* {
         return new XOpEllSeg2(b, Position2(), 4.0, 2.0, Angle(0.0), Angle(0.0), AngleRel(180.0), nullptr);
       },
       Position2(0.0, 3.0), "0 90 h0", "90 90 h0"},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.pcName);
    XOpCurveSeg2* p = c.fnMake(pSkB);
    pSkB->AddChild(p);
    RecAtt* pAtt = Rec(p);
    const double dLength = p->dLength();
    XOpCurveSeg2* pNew = p->pSplit(c.sAt);
    ASSERT_NE(pNew, nullptr);
    ASSERT_NE(pNew, p);
    EXPECT_EQ(text(p), c.sThis);
    EXPECT_EQ(text(pNew), c.sNew);
    EXPECT_EQ(pNew->pXOpParent(), pSkB);
    EXPECT_EQ(pNew->pClassOf(), p->pClassOf());
    // The pieces meet and make up the whole.
    EXPECT_NEAR(p->dLength() + pNew->dLength(), dLength, 1e-9);
    EXPECT_LT((p->pArc2()->sPos2End() - pNew->pArc2()->sPos2Start()).dLength() *
                  (p->pArc2()->sPos2Start() - pNew->pArc2()->sPos2End()).dLength(),
              1e-9);
    EXPECT_NE(p->pArc2()->pCarrier(), pNew->pArc2()->pCarrier());
    EXPECT_EQ(pAtt->vCalls, std::vector<std::string>{"split"});
    // The values and the geometry agree: rebuilding from the values changes
    // nothing that can be seen.
    const std::string sBefore = optest::GeometryPicture(pNew->pArc2());
    XTransform2* pId = new XTransform2();
    const Position2 sS = pNew->pArc2()->sPos2Start(), sE = pNew->pArc2()->sPos2End();
    pNew->Modify(*pId);
    DeleteIfAllowed(pId);
    EXPECT_LT((pNew->pArc2()->sPos2Start() - sS).dLength(), 1e-9) << sBefore;
    EXPECT_LT((pNew->pArc2()->sPos2End() - sE).dLength(), 1e-9) << sBefore;
  }
  // A whole circle is opened at the point; nothing is cut off.
  auto* pCircle = new XOpCirSeg2(pSkB, Position2(), 2.0, nullptr);
  pSkB->AddChild(pCircle);
  EXPECT_EQ(pCircle->pSplit(Position2(0.0, -5.0)), pCircle);
  EXPECT_DOUBLE_EQ(pCircle->sAngleStart().dGet(), 270.0);
  EXPECT_EQ(pCircle->pArc2()->eArcType(), closed_Arc);
  // Straights are not split.
  auto* pLine = new XOpStraight2(pSkB, Position2(), Vector2(1.0, 1.0), nullptr);
  pSkB->AddChild(pLine);
  EXPECT_EQ(pLine->pSplit(Position2(1.0, 1.0)), nullptr);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- projections

TEST_F(CurveElementTest, ProjectionsOntoOtherPlanes) {
  // A plane turned by 60 degrees about the x axis, and one standing upright
  // along the x axis.
  auto* pTiltedPlane = new XPlane(Position3(0.0, 0.0, 0.0), Vector3(0.0, -std::sin(M_PI / 3), std::cos(M_PI / 3)),
                                  Vector3(1.0, 0.0, 0.0), 1.0, 1.0);
  auto* pUprightPlane = new XPlane(Position3(0.0, 0.0, 0.0), Vector3(0.0, -1.0, 0.0), Vector3(1.0, 0.0, 0.0), 1.0, 1.0);
  XOpSkB2* pTilted = Board(*pTiltedPlane, "tilted");
  XOpSkB2* pUpright = Board(*pUprightPlane, "upright");
  DeleteIfAllowed(pTiltedPlane);
  DeleteIfAllowed(pUprightPlane);
  struct Case {
    const char* pcName;
    std::function<XOpCurveSeg2*(XOpSkB2*)> fnMake;
    XOpSkB2* pTarget;
    const char* pcClass;  // null: no projection
  };
  auto arc = [](XOpSkB2* b) -> XOpCurveSeg2* {
    return new XOpCirSeg2(b, Position2(1.0, 2.0), 2.0, Angle(0.0), AngleRel(90.0), nullptr, nullptr);
  };
  auto ellipse = [](XOpSkB2* b) -> XOpCurveSeg2* {
    return new XOpEllSeg2(b, Position2(1.0, 2.0), 3.0, 1.0, Angle(0.0), Angle(0.0), AngleRel(90.0), nullptr);
  };
  auto segment = [](XOpSkB2* b) -> XOpCurveSeg2* {
    return new XOpStraSeg2(b, Position2(1.0, 2.0), Position2(4.0, 6.0), nullptr);
  };
  auto line = [](XOpSkB2* b) -> XOpCurveSeg2* {
    return new XOpStraight2(b, Position2(1.0, 2.0), Vector2(1.0, 0.0), nullptr);
  };
  const std::vector<Case> vCases = {
      {"arc onto a tilted plane", arc, pTilted, "XOpEllSeg2"},
      {"arc seen edge-on", arc, pUpright, "XOpStraSeg2"},
      {"elliptic arc", ellipse, pTilted, "XOpEllSeg2"},
      {"segment", segment, pTilted, "XOpStraSeg2"},
      {"straight", line, pTilted, nullptr},
      {"own board", segment, nullptr, nullptr},
  };
  XLayer* pLayer = nullptr;
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.pcName);
    XOpCurveSeg2* p = c.fnMake(pSkB);
    pSkB->AddChild(p);
    XOpSkB2* pTarget = c.pTarget ? c.pTarget : pSkB;
    const int32_t iChildren = pTarget->iChildCount();
    XOpCurveSeg2* pNew = p->pOpProjection(pTarget, pLayer);
    if (!c.pcClass) {
      EXPECT_EQ(pNew, nullptr);
      EXPECT_EQ(pTarget->iChildCount(), iChildren);
      continue;
    }
    ASSERT_NE(pNew, nullptr);
    EXPECT_STREQ(pNew->pcClassName(), c.pcClass);
    EXPECT_EQ(pNew->pXOpParent(), pTarget);
    EXPECT_EQ(pNew->pPlaneGet()->IsEqual(&pTarget->rPlane()), 1);
    // Every point of the projection is the projection of a point of the
    // element: seen along the target's normal they coincide.
    for (double d : {0.0, 0.3, 0.7, 1.0}) {
      const Position3 s3 = p->pPlaneGet()->sPos3(p->pArc2()->sPos2At(d));
      const Position2 s2 = pTarget->rPlane().sPos2(s3);
      EXPECT_LT((pNew->sClosestTo2(s2) - s2).dLength(), 1e-7) << d;
    }
  }
  EXPECT_TRUE(Reports().empty()) << ::testing::PrintToString(Reports());
}

// ---------------------------------------------------------------- distances

TEST_F(CurveElementTest, Distances) {
  auto* pA = new XOpPoint2(pSkB, Position2(1.0, 1.0), nullptr);
  auto* pB = new XOpPoint2(pSkB, Position2(1.0, 1.0 + 1e-7), nullptr);
  auto* pC = new XOpPoint2(pSkB, Position2(4.0, 5.0), nullptr);
  for (XOpObject* p : std::initializer_list<XOpObject*>{pA, pB, pC}) pSkB->AddChild(p);
  EXPECT_EQ(pA->dDistancePoint(pB), 0.0);
  EXPECT_DOUBLE_EQ(pA->dDistancePoint(pC), 5.0);
  EXPECT_EQ(pA->sBox2().sPos2Low(), Position2(1.0, 1.0));
  EXPECT_EQ(pA->sBox2().sPos2High(), Position2(1.0, 1.0));

  auto* pLine = new XOpStraight2(pSkB, Position2(0.0, 0.0), Vector2(1.0, 0.0), nullptr);
  auto* pParallel = new XOpStraight2(pSkB, Position2(7.0, 3.0), Vector2(-2.0, 0.0), nullptr);
  auto* pShort = new XOpStraSeg2(pSkB, Position2(-50.0, 2.0), Position2(-49.0, 4.0), nullptr);
  for (XOpObject* p : std::initializer_list<XOpObject*>{pLine, pParallel, pShort}) pSkB->AddChild(p);
  EXPECT_NEAR(pLine->dDistanceCurve(pParallel), 3.0, 1e-12);
  // The segment lies far beyond the straight's point: measured to the line.
  EXPECT_NEAR(pLine->dDistanceCurve(pShort), 2.0, 1e-12);
  EXPECT_NEAR(pShort->dDistanceCurve(pLine), 2.0, 1e-12);
  EXPECT_NEAR(pLine->dDistancePoint(pC), 5.0, 1e-12);
  EXPECT_NEAR(pC->dDistanceCurve(pShort), (Position2(4.0, 5.0) - Position2(-49.0, 4.0)).dLength(),
              1e-9);
  EXPECT_TRUE(Reports().empty());

  // Points on different planes: reported, and measured all the same.
  XOpSkB2* pOther = Board(*XPlane::pStandard(XPlane::PLANE_YZ));
  auto* pFar = new XOpPoint2(pOther, Position2(1.0, 4.0), nullptr);
  pOther->AddChild(pFar);
  EXPECT_DOUBLE_EQ(pA->dDistancePoint(pFar), 3.0);
  const std::vector<std::string> v = Reports();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NE(v[0].find(">>> XOpPoint2::dDistance: \tERROR - different Planes\n"), std::string::npos);
}

// ---------------------------------------------------------------- assignment

TEST_F(CurveElementTest, AssignmentFromAnotherClassCopiesNothing) {
  std::vector<XOpCurveSeg2*> v;
  for (const optest::CurveSample& s : CurveSamples()) {
    XOpElement2* p = Make(s);
    if (auto* q = dynamic_cast<XOpCurveSeg2*>(p)) v.push_back(q);
  }
  ASSERT_EQ(v.size(), 4u);
  for (XOpCurveSeg2* pTo : v) {
    for (XOpCurveSeg2* pFrom : v) {
      if (pTo == pFrom) continue;
      const std::string sBefore = CurvePicture(pTo);
      const size_t wReports = Reports().size();
      *pTo = *pFrom;
      EXPECT_EQ(CurvePicture(pTo), sBefore);
      ASSERT_EQ(Reports().size(), wReports + 1);
      EXPECT_NE(Reports().back().find("right hand side not a " + std::string(pTo->pcClassName())), std::string::npos);
    }
  }
}

// ---------------------------------------------------------------- dynamic phases of the point

TEST_F(CurveElementTest, PointDynamicPhaseKeepsOneBackup) {
  auto* p = new XOpPoint2(pSkB, Position2(1.0, 2.0), nullptr);
  pSkB->AddChild(p);
  XTransform2* pT = Transform([](XTransform2& t) { t.Translate(Vector2(3.0, 0.0)); });
  p->InitDynamic(1);
  XOpPoint2* pBackup = p->pBackup();
  ASSERT_NE(pBackup, nullptr);
  p->InitDynamic(1);
  EXPECT_EQ(p->pBackup(), pBackup);
  p->DynamicModify(*pT);
  p->ExitDynamic();  // inner: nothing
  EXPECT_EQ(p->pBackup(), pBackup);
  p->ExitDynamic();
  EXPECT_EQ(p->pBackup(), nullptr);
  EXPECT_EQ(p->sPos2(), Position2(4.0, 2.0));

  // An abort brings position and plane back.
  p->InitDynamic(1);
  p->DynamicModify(*pT);
  p->PlaneSet(*XPlane::pStandard(XPlane::PLANE_YZ));
  p->AbortDynamic();
  EXPECT_EQ(p->sPos2(), Position2(4.0, 2.0));
  EXPECT_EQ(p->pPlaneGet()->IsEqual(&pSkB->rPlane()), 1);
  EXPECT_EQ(p->pBackup(), nullptr);
  EXPECT_TRUE(Reports().empty());

  // Outside a phase a dynamic change is reported and made.
  p->DynamicModify(*pT);
  EXPECT_EQ(p->sPos2(), Position2(7.0, 2.0));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find(">>> XOpPoint2::DynamicModify: \tERROR - is not dynamic\n"), std::string::npos);
  DeleteIfAllowed(pT);
}

// ---------------------------------------------------------------- undo

TEST_F(CurveElementTest, UndoOfEveryEditRestoresTheExactGeometry) {
  struct Edit {
    const char* pcName;
    size_t iSample;  // index into CurveSamples
    std::function<void(XOpElement2*)> fn;
  };
  auto transform = [](std::function<void(XTransform2&)> fn) {
    return [fn](XOpElement2* p) {
      XTransform2* pT = Transform(fn);
      p->Modify(*pT);
      DeleteIfAllowed(pT);
    };
  };
  auto turn = transform([](XTransform2& t) {
    t.Rotate(33.0);
    t.Translate(Vector2(0.5, -2.0));
  });
  auto mirror = transform([](XTransform2& t) { t.MirrorAtYAxis(); });
  auto stretch = transform([](XTransform2& t) { t.ScaleX(1.5); });
  auto split = [](XOpElement2* p) {
    auto* q = static_cast<XOpCurveSeg2*>(p);
    ASSERT_NE(q->pSplit(q->pArc2()->sPos2At(0.4)), nullptr);
  };
  auto drag = [](XOpElement2* p) {
    XTransform2* pT = Transform([](XTransform2& t) { t.Translate(Vector2(1.0, 1.0)); });
    p->InitDynamic(1);
    p->DynamicModify(*pT);
    p->DynamicModify(*pT);
    p->ExitDynamic();
    DeleteIfAllowed(pT);
  };
  const std::vector<Edit> vEdits = {
      {"point turned", 0, turn},
      {"point moved", 0, [](XOpElement2* p) { static_cast<XOpPoint2*>(p)->Modify(Position2(-1.0, 9.0)); }},
      {"point dragged", 0, drag},
      {"segment turned", 1, turn},
      {"segment ends", 1,
       [](XOpElement2* p) { static_cast<XOpStraSeg2*>(p)->Modify(Position2(0.0, 0.0), Position2(2.0, 9.0)); }},
      {"segment split", 1, split},
      {"segment dragged", 1, drag},
      {"straight mirrored", 2, mirror},
      {"straight values", 2,
       [](XOpElement2* p) { static_cast<XOpStraight2*>(p)->Modify(Position2(5.0, 5.0), Vector2(0.0, -1.0)); }},
      {"arc mirrored", 3, mirror},
      {"arc values", 3,
       [](XOpElement2* p) {
         static_cast<XOpCirSeg2*>(p)->Modify(Position2(1.0, 1.0), 2.0, Angle(300.0), AngleRel(-45.0));
       }},
      {"arc split", 3, split},
      {"arc dragged", 3, drag},
      {"ellipse stretched", 4, stretch},
      {"ellipse values", 4,
       [](XOpElement2* p) {
         static_cast<XOpEllSeg2*>(p)->Modify(Position2(1.0, 1.0), 2.0, 1.0, Angle(15.0), Angle(0.0),
                                            AngleRel(360.0));
       }},
      {"ellipse split", 4, split},
  };
  for (const Edit& e : vEdits) {
    SCOPED_TRACE(e.pcName);
    XOpElement2* p = Make(CurveSamples()[e.iSample]);
    const int32_t iChildren = pSkB->iChildCount();
    const std::string sBefore = CurvePicture(p);
    const StateId sBeforeId = Next();
    e.fn(p);
    const std::string sAfter = CurvePicture(p);
    const int32_t iChildrenAfter = pSkB->iChildCount();
    EXPECT_NE(sAfter, sBefore);
    const StateId sAfterId = Next();
    ASSERT_GT(Change(sBeforeId), 0);
    EXPECT_EQ(CurvePicture(p), sBefore);
    EXPECT_EQ(pSkB->iChildCount(), iChildren);
    ASSERT_GT(Change(sAfterId), 0);
    EXPECT_EQ(CurvePicture(p), sAfter);
    EXPECT_EQ(pSkB->iChildCount(), iChildrenAfter);
  }
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- copies and shared carriers

class CurveCopyTest : public CurveElementTest {
 protected:
  // Two segments on one carrier line, two arcs on one circle and two
  // elliptic arcs on one ellipse, all on the working board.
  void SetUp() override {
    CurveElementTest::SetUp();
    auto* pLine = new XLStraight2(&pSkB->rPlane(), Position2(0.0, 1.0), UnitVec2(1.0, 0.0));
    v.push_back(new XOpStraSeg2(pSkB, pLine, Position2(0.0, 1.0), Position2(1.0, 1.0), nullptr));
    v.push_back(new XOpStraSeg2(pSkB, pLine, Position2(2.0, 1.0), Position2(5.0, 1.0), nullptr));
    auto* pArc = new XOpCirSeg2(pSkB, Position2(3.0, 3.0), 2.0, Angle(0.0), AngleRel(90.0), nullptr, nullptr);
    auto* pCircle = static_cast<XGeoCircleSeg2*>(pArc->pArc2())->pCircle();
    auto* pGeo = new XGeoCircleSeg2(pCircle, limited_Arc, M_PI, 1.5 * M_PI);
    v.push_back(pArc);
    v.push_back(new XOpCirSeg2(pSkB, *pGeo, nullptr));
    DeleteIfAllowed(pGeo);
    auto* pEll = new XOpEllSeg2(pSkB, Position2(-3.0, 0.0), 3.0, 1.0, Angle(30.0), Angle(0.0), AngleRel(60.0), nullptr);
    auto* pEllipse = static_cast<XGeoEllipseSeg2*>(pEll->pArc2())->pEllipse();
    auto* pGeo2 = new XGeoEllipseSeg2(pEllipse, limited_Arc, 2.0, 3.0);
    v.push_back(pEll);
    v.push_back(new XOpEllSeg2(pSkB, *pGeo2, nullptr));
    DeleteIfAllowed(pGeo2);
    for (XOpCurveSeg2* p : v) pSkB->AddChild(p);
    for (size_t i = 0; i < v.size(); i += 2) ASSERT_EQ(v[i]->pArc2()->pCarrier(), v[i + 1]->pArc2()->pCarrier());
    auto* pPlane = new XPlane(Position3(0.0, 0.0, 5.0), Vector3(0.0, 0.0, 1.0), Vector3(0.0, 1.0, 0.0), 1.0, 1.0);
    pTarget = Board(*pPlane, "target");
    DeleteIfAllowed(pPlane);
  }
  // The values of a copy are those of its source; the geometry lies on the
  // target's plane with the same plane coordinates.
  static std::string Values(XOpElement2* p) {
    const std::string s = CurvePicture(p);
    return s.substr(0, s.find(" plane "));
  }
  std::vector<XOpCurveSeg2*> v;
  XOpSkB2* pTarget = nullptr;
};

TEST_F(CurveCopyTest, CopiesWithinOnePassShareOneNewCarrierOnTheTargetPlane) {
  std::vector<XOpCurveSeg2*> vCopies;
  std::vector<RecAtt*> vAtts;
  for (XOpCurveSeg2* p : v) vAtts.push_back(Rec(p));
  {
    XObject::DeepCopyPass pass;
    for (XOpCurveSeg2* p : v) vCopies.push_back(dynamic_cast<XOpCurveSeg2*>(p->pOpCopy(pTarget)));
    // A second copy of one element within the pass is the first one.
    const int32_t iChildren = pTarget->iChildCount();
    EXPECT_EQ(v[0]->pOpCopy(pTarget), vCopies[0]);
    EXPECT_EQ(pTarget->iChildCount(), iChildren);
  }
  for (size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(vCopies[i], nullptr);
    EXPECT_EQ(vCopies[i]->pClassOf(), v[i]->pClassOf());
    EXPECT_EQ(vCopies[i]->pXOpParent(), pTarget);
    EXPECT_EQ(Values(vCopies[i]), Values(v[i]));
    EXPECT_EQ(vCopies[i]->pPlaneGet()->IsEqual(&pTarget->rPlane()), 1);
    EXPECT_NE(vCopies[i]->pArc2()->pCarrier(), v[i]->pArc2()->pCarrier());
    EXPECT_EQ(vAtts[i]->vCalls, std::vector<std::string>{"copy"});
  }
  for (size_t i = 0; i < v.size(); i += 2)
    EXPECT_EQ(vCopies[i]->pArc2()->pCarrier(), vCopies[i + 1]->pArc2()->pCarrier()) << i;
  // The sources stay where they were.
  EXPECT_EQ(v[0]->pPlaneGet()->IsEqual(&pSkB->rPlane()), 1);

  // Outside a pass every copy gets a carrier of its own.
  XOpCurveSeg2* pA = dynamic_cast<XOpCurveSeg2*>(v[2]->pOpCopy(pTarget));
  XOpCurveSeg2* pB = dynamic_cast<XOpCurveSeg2*>(v[3]->pOpCopy(pTarget));
  ASSERT_TRUE(pA && pB);
  EXPECT_NE(pA->pArc2()->pCarrier(), pB->pArc2()->pCarrier());
  EXPECT_EQ(pB->pPlaneGet()->IsEqual(&pTarget->rPlane()), 1);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CurveCopyTest, DeepCopiesWithinOnePassShareTheCopiedCarriers) {
  std::vector<XOpCurveSeg2*> vCopies;
  {
    XObject::DeepCopyPass pass;
    for (XOpCurveSeg2* p : v) vCopies.push_back(dynamic_cast<XOpCurveSeg2*>(XObject::pDeepCopyOf(p)));
  }
  for (size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(vCopies[i], nullptr);
    EXPECT_EQ(CurvePicture(vCopies[i]), CurvePicture(v[i]));
    EXPECT_NE(vCopies[i]->pArc2(), v[i]->pArc2());
    EXPECT_NE(vCopies[i]->pArc2()->pCarrier(), v[i]->pArc2()->pCarrier());
  }
  for (size_t i = 0; i < v.size(); i += 2)
    EXPECT_EQ(vCopies[i]->pArc2()->pCarrier(), vCopies[i + 1]->pArc2()->pCarrier()) << i;
  for (XOpCurveSeg2* p : vCopies) DeleteIfAllowed(p);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CurveCopyTest, DraggingOneOfTwoSegmentsOnACarrierMovesOnlyIt) {
  for (size_t i = 0; i < v.size(); i += 2) {
    SCOPED_TRACE(i);
    XOpCurveSeg2* p = v[i];
    XOpCurveSeg2* pOther = v[i + 1];
    const std::string sThis = CurvePicture(p), sOther = CurvePicture(pOther);
    XTransform2* pT = Transform([](XTransform2& t) { t.Rotate(20.0); });
    // Aborted: the element is its old self again.
    p->InitDynamic(1);
    p->DynamicModify(*pT);
    EXPECT_NE(CurvePicture(p), sThis);
    EXPECT_EQ(CurvePicture(pOther), sOther);
    p->AbortDynamic();
    EXPECT_EQ(CurvePicture(p), sThis);
    EXPECT_EQ(CurvePicture(pOther), sOther);
    // Kept: the element keeps a carrier of its own.
    p->InitDynamic(1);
    p->DynamicModify(*pT);
    p->ExitDynamic();
    EXPECT_EQ(CurvePicture(pOther), sOther);
    EXPECT_NE(p->pArc2()->pCarrier(), pOther->pArc2()->pCarrier());
    EXPECT_EQ(p->pBackup(), nullptr);
    DeleteIfAllowed(pT);
  }
  // Outside a phase a dynamic change is reported and made all the same.
  XTransform2* pT = Transform([](XTransform2& t) { t.Translate(Vector2(1.0, 0.0)); });
  const Position2 sStart = static_cast<XOpStraSeg2*>(v[0])->sPos2Start();
  v[0]->DynamicModify(*pT);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find(">>> XOpStraSeg2::DynamicModify: \tERROR - is not dynamic\n"), std::string::npos);
  EXPECT_EQ(static_cast<XOpStraSeg2*>(v[0])->sPos2Start(), pT->sMap(sStart));
  DeleteIfAllowed(pT);
}

TEST_F(CurveElementTest, PointCopiesTakeTheDefaultsOfANewElement) {
  auto* p = new XOpPoint2(pSkB, Position2(3.0, -2.0), nullptr);
  pSkB->AddChild(p);
  p->iStyleSet(5);
  RecAtt* pAtt = Rec(p);
  auto* pPlane = new XPlane(Position3(1.0, 1.0, 1.0), Vector3(1.0, 0.0, 0.0), Vector3(0.0, 1.0, 0.0), 1.0, 1.0);
  XOpSkB2* pTarget = Board(*pPlane, "target");
  DeleteIfAllowed(pPlane);
  auto* pCopy = dynamic_cast<XOpPoint2*>(p->pOpCopy(pTarget));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->pXOpParent(), pTarget);
  EXPECT_EQ(pCopy->sPos2(), Position2(3.0, -2.0));
  EXPECT_EQ(pCopy->pPlaneGet()->IsEqual(&pTarget->rPlane()), 1);
  EXPECT_EQ(pCopy->iStyleGet(), -1);
  EXPECT_EQ(p->iStyleGet(), 5);
  EXPECT_EQ(pAtt->vCalls, std::vector<std::string>{"copy"});
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CurveElementTest, UndoOfAnEraseBringsEveryElementBack) {
  for (const optest::CurveSample& r : CurveSamples()) {
    SCOPED_TRACE(r.pcName);
    XOpElement2* p = Make(r);
    const int32_t iChildren = pSkB->iChildCount();
    const std::string sBefore = CurvePicture(p);
    const StateId sBeforeId = Next();
    if (p->Erase()) delete p;
    EXPECT_EQ(pSkB->iChildCount(), iChildren - 1);
    const StateId sAfterId = Next();
    ASSERT_GT(Change(sBeforeId), 0);
    EXPECT_EQ(pSkB->iChildCount(), iChildren);
    EXPECT_EQ(p->pXOpParent(), pSkB);
    EXPECT_EQ(CurvePicture(p), sBefore);
    ASSERT_GT(Change(sAfterId), 0);
    EXPECT_EQ(pSkB->iChildCount(), iChildren - 1);
  }
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- refusals and dumps

TEST_F(CurveElementTest, SegmentOnACarrierOfAnotherPlaneIsRefused) {
  auto* pLine = new XLStraight2(XPlane::pStandard(XPlane::PLANE_YZ), Position2(), UnitVec2(1.0, 0.0));
  const int32_t iChildren = pSkB->iChildCount();
  bool bRaised = false;
  try {
    new XOpStraSeg2(pSkB, pLine, 0.0, 2.0, nullptr);
  } catch (Exception* pExc) {
    bRaised = true;
    EXPECT_EQ(pExc->iKind(), EXC_OPENGINE);
  }
  EXPECT_TRUE(bRaised);
  const char* pcModule = nullptr;
  const char* pcText = nullptr;
  uint16_t w2Line = 0;
  ASSERT_EQ(rMsgStack().First(pcModule, w2Line, pcText), 1);
  bool bFound = false;
  do bFound = bFound || std::string(pcText) == "Internal - inconsistent data";
  while (rMsgStack().Next(pcModule, w2Line, pcText));
  EXPECT_TRUE(bFound);
  rMsgStack().Clear();
  EXPECT_EQ(pLine->w4RefCount(), 0u);  // nothing took the carrier
  DeleteIfAllowed(pLine);
  EXPECT_EQ(pSkB->iChildCount(), iChildren);
  // On the board's own plane the segment is the carrier's interval.
  auto* pOwn = new XLStraight2(&pSkB->rPlane(), Position2(1.0, 1.0), UnitVec2(0.0, 1.0));
  auto* pSeg = new XOpStraSeg2(pSkB, pOwn, 1.0, 3.0, nullptr);
  pSkB->AddChild(pSeg);
  EXPECT_EQ(pSeg->sPos2Start(), Position2(1.0, 2.0));
  EXPECT_EQ(pSeg->sPos2End(), Position2(1.0, 4.0));
}

TEST_F(CurveElementTest, DumpsNameEveryValue) {
  const char* pcTmp = std::getenv("TMPDIR");
  const std::string sFile = std::string(pcTmp ? pcTmp : "/tmp") + "/curves.txt";
  setenv("PRINT", sFile.c_str(), 1);
  DebugPrintReset();
  std::vector<XOpElement2*> v;
  for (const optest::CurveSample& s : CurveSamples()) {
    v.push_back(Make(s));
    v.back()->Print();
  }
  DebugPrintReset();
  unsetenv("PRINT");
  std::ifstream in(sFile);
  std::string sAll, sLine;
  while (std::getline(in, sLine)) sAll += sLine + "\n";
  auto at = [&](const std::string& s) {
    const size_t w = sAll.find(s);
    EXPECT_NE(w, std::string::npos) << s;
    return w;
  };
  at("# XOpPoint2");
  at("*_pPoint2");
  EXPECT_LT(at("# XOpCurveSeg2"), at("# XOpStraSeg2"));
  at("_sPos2Start");
  at("_sPos2End");
  // The straight writes its own line before the base dump.
  const size_t wStraight = at("# XOpStraight2");
  EXPECT_LT(wStraight, sAll.find("# XOpCurveSeg2", at("_sPos2End")));
  at("_dRadius = 4.000000 ");
  at("_dRadHoriz = 6.000000 ");
  at("_dRadVert  = 2.500000 ");
  at("_sAngleWidth");
}

}  // namespace
