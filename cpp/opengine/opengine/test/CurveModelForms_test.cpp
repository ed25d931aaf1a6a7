// A model holding every kind of curve element (points, straight segments,
// straights, circular and elliptic arcs, splines, polylines) is stored and
// read back equal, in the compound file form and as one binary object
// stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/system/File.h"
#include "opengine/opengine/XLayer.h"
#include "opengine/opengine/XOpCirSeg2.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpEllSeg2.h"
#include "opengine/opengine/XOpLayerHandle.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpPoint2.h"
#include "opengine/opengine/XOpPolyLine2.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpSplSeg2.h"
#include "opengine/opengine/XOpStraSeg2.h"
#include "opengine/opengine/XOpStraight2.h"
#include "opengine/opengine/XStgModel.h"
#include "opengine/opengine/test/OpTestSupport.h"

namespace {

// The compound files of this test (the model-file layer registers the real
// model files).
FileType g_CurveModelType(".KCM", 0, "Model", "25.0", nullptr);

// The workspace layer as far as the layer table goes: into "ENV" when the
// model is stored, back to the model when it is loaded.
class EnvHooks : public RecordingHooks {
 public:
  void StructStg(StgStep e, XObject* pStg) override {
    auto* p = static_cast<XStgModel*>(pStg);
    if (e == STG_STORE_LAYER_ENV) p->EnvStore(p->pModel()->pLayerHandle(), 0);
    if (e == STG_POST_LOAD_ENV && p->pModel()) {
      auto* pHandle = dynamic_cast<XOpLayerHandle*>(p->pEnvRead());
      p->pModel()->LayerHandleSet(pHandle, 1);
    }
  }
};

std::string Num(double d) {
  char ac[40];
  std::snprintf(ac, sizeof ac, "%.17g", d == 0.0 ? 0.0 : d);
  return ac;
}

// One line per element of the board: class, layer, display modes and
// switch, and what makes up its geometry.
std::vector<std::string> Picture(XOpSkB2* pBoard, std::vector<XOpElement2*>* pvElements = nullptr) {
  std::vector<std::string> v;
  for (XOpObject* p = pBoard->pChildListFirst(); p; p = p->pNextSibling()) {
    auto* pEl = dynamic_cast<XOpElement2*>(p);
    if (!pEl) continue;
    if (pvElements) pvElements->push_back(pEl);
    const DisplayModes& dm = pEl->rDisplayModes();
    std::string s = std::string(pEl->pcClassName()) + " layer " +
                    (pEl->pLayer() ? pEl->pLayer()->sName().pcStr() : "-") + " sw " +
                    std::to_string(pEl->wDisplaySwitch()) + " style " + std::to_string(dm._w1Style) + " rank " +
                    std::to_string(dm._w1Rank) + " width " + Num(dm._fWidth);
    Position2 sPos;
    if (pEl->bPointPositionGet(sPos)) s += " at " + Num(sPos.x) + "," + Num(sPos.y);
    if (auto* pC = dynamic_cast<XOpCurveSeg2*>(pEl)) {
      const XGeoCurveSeg2* pArc = pC->pArc2();
      s += std::string(" ") + ArcTypeName(pArc->eArcType()) + " " + Num(pArc->dParStart()) + ".." +
           Num(pArc->dParEnd()) + " from " + Num(pArc->sPos2Start().x) + "," + Num(pArc->sPos2Start().y) +
           " to " + Num(pArc->sPos2End().x) + "," + Num(pArc->sPos2End().y) + " length " + Num(pC->dLength());
    }
    if (auto* pP = dynamic_cast<XOpPolyLine2*>(pEl)) s += " flags " + std::to_string(pP->w4Flags());
    v.push_back(s);
  }
  return v;
}

class CurveModelFormsTest : public OpTest {
 protected:
  void SetUp() override {
    OpTest::SetUp();
    OpHooksSet(&env);
    const char* pcTmp = std::getenv("TMPDIR");
    sPath = std::string(pcTmp ? pcTmp : "/tmp") + "/curves.KCM";
    pModel = new XOpModel(sPath.c_str());
    optest::ModelDefaultsCreate(pModel);
    new XOpMan(pModel);
    pBoard = dynamic_cast<XOpSkB2*>(pModel->pDraftAct()->pChildListFirst());
    ASSERT_NE(pBoard, nullptr);
  }
  void TearDown() override {
    for (XObject* p : vRead) DeleteIfAllowed(p);
    if (XOpMan* p = XOpMan::pInstance()) DeleteIfAllowed(p);
    OpTest::TearDown();
  }
  // One element of every kind (and the closed forms of the curves that have
  // them), some with display modes of their own.
  void EveryCurveElementAdd() {
    const Position2 aSpl[5] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {6, 1}};
    const Position2 aPoly[5] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
    std::vector<XOpElement2*> v = {
        new XOpPoint2(pBoard, Position2(1.5, -2.25), nullptr),
        new XOpStraSeg2(pBoard, Position2(0, 0), Position2(3, 4), nullptr),
        new XOpStraight2(pBoard, Position2(1, 1), Vector2(1, 2), nullptr),
        new XOpCirSeg2(pBoard, Position2(5, 5), 2.5, Angle(30.0), AngleRel(200.0), nullptr, nullptr),
        new XOpCirSeg2(pBoard, Position2(-5, 5), 1.0, nullptr),
        new XOpEllSeg2(pBoard, Position2(8, 0), 3.0, 1.5, Angle(20.0), Angle(10.0), AngleRel(250.0), nullptr),
        new XOpEllSeg2(pBoard, Position2(8, 8), 2.0, 1.0, Angle(0.0), nullptr),
        new XOpSplSeg2(pBoard, aSpl, nullptr, 5, 4, 0, 1, nullptr),
        new XOpSplSeg2(pBoard, aSpl, 4, 3, 1, 1, nullptr),
        new XOpPolyLine2(pBoard, aPoly, 5, 1, nullptr),
        new XOpPolyLine2(pBoard, aPoly, 4, 0, nullptr),
    };
    for (XOpElement2* p : v) pBoard->AddChild(p);
    v[1]->ColorSet(Color(3));
    v[3]->iStyleSet(uint8_t{4});
    v[7]->fWidthSet(0.5f);
    dynamic_cast<XOpPolyLine2*>(v[9])->FilledSet(1);
  }
  // The first drawing board of a model read back.
  static XOpSkB2* BoardOf(XOpModel* p) {
    return p && p->pDraftAct() ? dynamic_cast<XOpSkB2*>(p->pDraftAct()->pChildListFirst()) : nullptr;
  }
  EnvHooks env;
  std::string sPath;
  XOpModel* pModel = nullptr;
  XOpSkB2* pBoard = nullptr;
  std::vector<XObject*> vRead;
};

TEST_F(CurveModelFormsTest, EveryCurveElementReadsBackEqualInBothForms) {
  EveryCurveElementAdd();
  std::vector<XOpElement2*> vWritten;
  const std::vector<std::string> vWant = Picture(pBoard, &vWritten);
  ASSERT_EQ(vWant.size(), 11u);
  // The compound file.
  {
    XStgModel stg(pModel, sPath.c_str());
    stg.Store();
    stg.Erase();
  }
  XOpModel* pLoaded = nullptr;
  {
    XStgModel stg(sPath.c_str());
    pLoaded = stg.pLoad();
    stg.Erase();
  }
  ASSERT_NE(pLoaded, nullptr);
  vRead.push_back(pLoaded);
  // The binary object stream.
  auto* pRead = dynamic_cast<XOpModel*>(optest::FromBinary(optest::BinaryOf(pModel)));
  ASSERT_NE(pRead, nullptr);
  vRead.push_back(pRead);
  for (XOpModel* p : {pLoaded, pRead}) {
    XOpSkB2* pB = BoardOf(p);
    ASSERT_NE(pB, nullptr);
    std::vector<XOpElement2*> vGot;
    EXPECT_EQ(Picture(pB, &vGot), vWant) << (p == pLoaded ? "compound" : "binary");
    // The curve geometry to the last bit, carriers included.
    ASSERT_EQ(vGot.size(), vWritten.size());
    for (size_t i = 0; i < vGot.size(); ++i) {
      auto* pA = dynamic_cast<XOpCurveSeg2*>(vWritten[i]);
      auto* pB2 = dynamic_cast<XOpCurveSeg2*>(vGot[i]);
      if (!pA) continue;
      ASSERT_NE(pB2, nullptr);
      EXPECT_TRUE(pB2->pArc2()->IsEqual(pA->pArc2())) << vWant[i];
      EXPECT_EQ(pB2->pPlaneGet() != nullptr, pA->pPlaneGet() != nullptr);
    }
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
