#include "opengine/opengine/test/CurveTestSupport.h"

#include <cstdio>

#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XPoint2.h"
#include "opengine/opengine/XOpCirSeg2.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpEllSeg2.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpPoint2.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpStraSeg2.h"
#include "opengine/opengine/XOpStraight2.h"

namespace optest {

namespace {

std::string D(double d) {
  char ac[40];
  std::snprintf(ac, sizeof ac, "%.17g", d);
  return ac;
}
std::string P(const Position2& p) { return "(" + D(p.x) + "," + D(p.y) + ")"; }
std::string V(const Vector2& v) { return "(" + D(v.x) + "," + D(v.y) + ")"; }
std::string U(const UnitVec2& u) { return "(" + D(u.x) + "," + D(u.y) + ")"; }
std::string P3(const Position3& p) { return "(" + D(p.x) + "," + D(p.y) + "," + D(p.z) + ")"; }

std::string PlanePicture(const XPlane* p) {
  if (!p) return "no plane";
  return "plane " + P3(p->sAnchor()) + " n " + P3(Position3(p->vNormal().x, p->vNormal().y, p->vNormal().z)) +
         " h " + P3(Position3(p->vHorizontal().x, p->vHorizontal().y, p->vHorizontal().z));
}

}  // namespace

std::string GeometryPicture(const XGeoCurveSeg2* g) {
  if (!g) return "no geometry";
  std::string s = std::string(g->pcClassName()) + " " + ArcTypeName(g->eArcType()) + " [" + D(g->dParStart()) + "," +
                  D(g->dParEnd()) + "]";
  const XLCurve2* c = g->pCarrier();
  if (!c) return s + " no carrier";
  s += " " + std::string(c->pcClassName());
  if (auto* pL = dynamic_cast<const XLStraight2*>(c))
    s += " base " + P(pL->sPos2Base()) + " dir " + U(pL->uDirection()) + " scale " + D(pL->dScale());
  if (auto* pC = dynamic_cast<const XLCircle2*>(c))
    s += " centre " + P(pC->sPos2Center()) + " r " + D(pC->dRadius()) + " ref " + U(pC->uRef()) + " ccw " +
         std::to_string(pC->bCounterClockwise());
  if (auto* pE = dynamic_cast<const XLEllipse2*>(c))
    s += " centre " + P(pE->sPos2Center()) + " a " + D(pE->dRadAxis()) + " b " + D(pE->dRadCross()) + " axis " +
         U(pE->uAxis()) + " ccw " + std::to_string(pE->bCounterClockwise());
  return s + " " + PlanePicture(c->pPlaneGet());
}

std::string CurvePicture(const XOpElement2* p) {
  if (!p) return "null";
  std::string s = p->pcClassName();
  if (auto* q = dynamic_cast<const XOpPoint2*>(p))
    return s + " at " + P(q->sPos2()) + " " + PlanePicture(q->pPlaneGet());
  if (auto* q = dynamic_cast<const XOpStraSeg2*>(p)) s += " " + P(q->sPos2Start()) + " " + P(q->sPos2End());
  if (auto* q = dynamic_cast<const XOpStraight2*>(p)) s += " " + P(q->sPos2Point()) + " " + V(q->sVec2Dir());
  if (auto* q = dynamic_cast<const XOpCirSeg2*>(p))
    s += " " + P(q->sPos2Center()) + " r " + D(q->dRadius()) + " h " + D(q->sAngleHoriz().dGet()) + " s " +
         D(q->sAngleStart().dGet()) + " w " + D(q->sAngleWidth().dGet());
  if (auto* q = dynamic_cast<const XOpEllSeg2*>(p))
    s += " " + P(q->sPos2Center()) + " a " + D(q->dRadHoriz()) + " b " + D(q->dRadVert()) + " h " +
         D(q->sAngleHoriz().dGet()) + " s " + D(q->sAngleStart().dGet()) + " w " + D(q->sAngleWidth().dGet());
  if (auto* q = dynamic_cast<const XOpCurveSeg2*>(p)) s += " | " + GeometryPicture(q->pArc2());
  return s;
}

const std::vector<CurveSample>& CurveSamples() {
  static const std::vector<CurveSample> s_v = {
      {"point", [](XOpSkB2* b) -> XOpElement2* { return new XOpPoint2(b, Position2(3.0, 4.0), nullptr); }},
      {"segment",
       [](XOpSkB2* b) -> XOpElement2* {
         return new XOpStraSeg2(b, Position2(1.0, 2.0), Position2(7.0, 5.0), nullptr);
       }},
      {"straight",
       [](XOpSkB2* b) -> XOpElement2* { return new XOpStraight2(b, Position2(2.0, 1.0), Vector2(3.0, 4.0), nullptr); }},
      {"arc",
       [](XOpSkB2* b) -> XOpElement2* {
         return new XOpCirSeg2(b, Position2(10.0, 5.0), 4.0, Angle(30.0), AngleRel(120.0), nullptr, nullptr);
       }},
      {"elliptic arc",
       [](XOpSkB2* b) -> XOpElement2* {
         return new XOpEllSeg2(b, Position2(-5.0, 2.0), 6.0, 2.5, Angle(20.0), Angle(40.0), AngleRel(200.0),
                               nullptr);
       }},
  };
  return s_v;
}

}  // namespace optest

void CurveModelTest::SetUp() {
  OpUndoTest::SetUp();
  pModel = new XOpModel("/m/curves.MOD");
  optest::ModelDefaultsCreate(pModel);
  new XOpMan(pModel);
  pSkB = pModel->pDraftAct()->pSkBAct();
  ASSERT_NE(pSkB, nullptr);
}

void CurveModelTest::TearDown() {
  for (XOpSkB2* p : vBoards) DeleteIfAllowed(p);
  if (XOpMan* p = XOpMan::pInstance()) DeleteIfAllowed(p);
  OpUndoTest::TearDown();
}

XOpSkB2* CurveModelTest::Board(const XPlane& rPlane, const char* pcName) {
  auto* p = new XOpSkB2Constr(pcName, rPlane, Color(1), 0, 0);
  vBoards.push_back(p);
  return p;
}
