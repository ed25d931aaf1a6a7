// The model with its default contents, the op manager and its targets,
// switching and removing sketchboards, construction-plane names, the stored
// model and the conversion of old models.
#include "opengine/opengine/XOpModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/xobject/XPara.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpLayerHandle.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpSkB3.h"
#include "opengine/opengine/test/OpTestSupport.h"

// The grid settings of the tests.
class TstParaGrid2 : public XPara {
  XCLASS_DECLARE(TstParaGrid2, XPara)
 public:
  TstParaGrid2(const char* pcName, XParaType* pType) : XPara(pcName, pType, ClassObj()) {}
};
XCLASS_DEFINE(TstParaGrid2, "XParaGrid2", XPara, 1);

namespace {

using optest::NameOf;

class GridHooks : public RecordingHooks {
 public:
  bool bGridShown(XOpObject*) override { return bShown; }
  int iEraseModelClear(XOpModel*) override {
    vCalls.push_back("erase clear");
    return iErased;
  }
  void GrfDynamicBegin(XAttribute* p) override { vCalls.push_back("dyn " + static_cast<OpTstGrf*>(p)->sTag); }
  bool bShown = false;
  int iErased = 0;
};

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
  return s;
}

// A listener that writes its name into a shared log when its target tells.
class TargetListener : public XObject {
 public:
  TargetListener(const char* pcName, std::vector<std::string>& rLog)
      : XObject(XObject::ClassObj()), _sName(pcName), _rLog(rLog) {}
  void Update(XObject*, XUpdatePara*) override { _rLog.push_back(_sName); }

 private:
  std::string _sName;
  std::vector<std::string>& _rLog;
};

// The names of a model's tree with classes and the model's active objects.
std::string Picture(XOpModel* pModel) {
  std::string s;
  pModel->ForSubtree(
      [](XOpObject* p, void* pU) {
        auto* ps = static_cast<std::string*>(pU);
        *ps += std::to_string(p->w4Depth()) + ":" + p->pcClassName() + ":" + NameOf(p) + " ";
        return 2;
      },
      &s, 1, XOpObject::ORDER_PRE);
  s += "| act " + NameOf(pModel->pSkBAct()) + " " + NameOf(pModel->pDraftAct()) + " " + NameOf(pModel->pSpaceAct());
  if (XOpDraft* p = pModel->pDraftAct()) s += " draftboard " + NameOf(p->pSkBAct());
  if (XOpSpace* p = pModel->pSpaceAct()) s += " plane " + NameOf(p->pCPlaneAct()) + " solids " + NameOf(p->pSkB3Act());
  return s;
}

class XOpModelTest : public OpTest {
 protected:
  void TearDown() override {
    if (XOpMan* p = XOpMan::pInstance()) DeleteIfAllowed(p);
    OpTest::TearDown();
  }
  // A model with the default contents under a new op manager.
  XOpModel* Start() {
    auto* pModel = new XOpModel("/home/u/part.MOD");
    optest::ModelDefaultsCreate(pModel);
    new XOpMan(pModel);
    return pModel;
  }
  template <class T>
  T* Find(XOpModel* pModel, const char* pcName) {
    struct Ctx {
      const char* pc;
      T* pFound;
    } ctx{pcName, nullptr};
    pModel->ForSubtreeOfClass(
        T::ClassObj(),
        [](XOpObject* p, void* pU) {
          auto* c = static_cast<Ctx*>(pU);
          if (NameOf(p) != c->pc) return 2;
          c->pFound = dynamic_cast<T*>(p);
          return 3;
        },
        &ctx, 1, XOpObject::ORDER_POST);
    return ctx.pFound;
  }
};

TEST_F(XOpModelTest, DefaultContentsOfANewModel) {
  hooks.bRecordBoards = true;
  XOpModel* pModel = Start();
  EXPECT_EQ(Picture(pModel),
            "0:XOpModel:/home/u/part.MOD 1:XOpDraft:WORKING_DRAFT 2:XOpSkB2Draft:DRAFT_PLANE "
            "2:XOpSkB2Draft:STANDARD_SHEET 1:XOpSpace:WORKING_SPACE 2:XOpSkB2Constr:WORKINGPLANE "
            "2:XOpSkB2Constr:WORKINGPLANE_YZ 2:XOpSkB2Constr:WORKINGPLANE_ZX 2:XOpSkB3Solids:WORKSPACE "
            "| act DRAFT_PLANE WORKING_DRAFT WORKING_SPACE draftboard DRAFT_PLANE plane WORKINGPLANE solids WORKSPACE");
  // The first drawing board added to a model without an active board shows
  // its grid; construction planes do not.
  EXPECT_EQ(Join(hooks.vCalls), "grid on DRAFT_PLANE 1, engine start");
  EXPECT_EQ(XOpMan::pModelAct(), pModel);
  EXPECT_EQ(XOpMan::pSkB2Act(), Find<XOpSkB2>(pModel, "DRAFT_PLANE"));
  EXPECT_EQ(XOpMan::pDraftAct(), pModel->pDraftAct());
  EXPECT_EQ(std::string(XOpMan::pLayerHandle()->pRoot()->sName().pcStr()), "DEFAULT");
  EXPECT_EQ(XOpMan::pGroupAct(), nullptr);
  EXPECT_EQ(XOpMan::pSkB3Act(), static_cast<XObject*>(Find<XOpObject>(pModel, "WORKSPACE")));
  EXPECT_EQ(std::string(pModel->sStgName().pcStr()), "PART");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(XOpModelTest, ChildrenOfTheWrongKindAreRefused) {
  XOpModel* pModel = Start();
  auto* pLeaf = new OpTstLeaf("x");
  EXPECT_EQ(pModel->AddChild(pLeaf), 1);
  auto* pBoard = new XOpSkB2Draft("B", 1, 0);
  EXPECT_EQ(pModel->AddChild(pBoard, pModel->pSpaceAct()), 1);  // stays under the space
  EXPECT_EQ(pBoard->pXOpParent(), pModel->pSpaceAct());
  EXPECT_EQ(pModel->RemoveChild(pModel->pDraftAct()), 1);
  EXPECT_EQ(pModel->RemoveChild(pModel->pSkBAct(), pModel->pDraftAct()), 1);
  auto* pSecond = new XOpSpace("second");
  EXPECT_EQ(pModel->AddChild(pSecond), 0);
  EXPECT_EQ(NameOf(pModel->pSpaceAct()), "WORKING_SPACE");
  EXPECT_EQ(pModel->RemoveChild(pSecond), 0);
  const std::vector<std::string> v = Reports();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NE(v[0].find("XOpModel::AddChild: Can only add XOpSpace or XOpDraft"), std::string::npos);
  EXPECT_NE(v[1].find("trying to add XOpSkB2Draft under non-XOpDraft"), std::string::npos);
  DeleteIfAllowed(pLeaf);
  DeleteIfAllowed(pSecond);
}

TEST_F(XOpModelTest, TargetsNotifyInTheOrderOfTheirDependencies) {
  XOpModel* pModel = Start();
  std::vector<std::string> vLog;
  const OpTarget ae[] = {OpTarget::MODEL, OpTarget::LAYER_HANDLE, OpTarget::DRAFT,  OpTarget::SPACE,
                         OpTarget::SKB2,  OpTarget::SKB3,         OpTarget::GROUP2, OpTarget::GROUP3};
  const char* apc[] = {"model", "layer", "draft", "space", "skb2", "skb3", "group2", "group3"};
  std::vector<std::unique_ptr<TargetListener>> vListeners;
  for (int i = 0; i < 8; ++i) {
    vListeners.push_back(std::make_unique<TargetListener>(apc[i], vLog));
    XOpMan::pTarget(ae[i])->AddDependent(vListeners.back().get());
  }
  auto* pSheet = Find<XOpSkB2Draft>(pModel, "STANDARD_SHEET");
  pModel->SkBActSet(pSheet, 0);
  EXPECT_EQ(Join(vLog), "group2, skb2, draft, group3, skb3, group2, skb2, space, layer, model");
  EXPECT_EQ(XOpMan::pSkB2Act(), pSheet);
  // A 2D group target tells its dependents also when the new board has no
  // active group; with a group it names it.
  auto* pGroup = new XOpGroup("G");
  pSheet->AddChild(pGroup);
  vLog.clear();
  pSheet->pGroupActSet(pGroup);
  EXPECT_EQ(Join(vLog), "group2");
  EXPECT_EQ(XOpMan::pGroupAct(), pGroup);
  for (int i = 0; i < 8; ++i) XOpMan::pTarget(ae[i])->RemoveDependent(vListeners[i].get());
}

TEST_F(XOpModelTest, SwitchingSketchBoardsQuickAndFull) {
  XOpModel* pModel = Start();
  hooks.bRecordBoards = true;
  hooks.vCalls.clear();
  EXPECT_EQ(eSkB2ActSet(pModel, Find<XOpSkB2>(pModel, "STANDARD_SHEET")), 0);
  EXPECT_EQ(Join(hooks.vCalls),
            "event DRAFT_PLANE > STANDARD_SHEET, grf begin, show inactive DRAFT_PLANE, grid off DRAFT_PLANE, "
            "grid on STANDARD_SHEET 0, pick STANDARD_SHEET 0, show active STANDARD_SHEET 1, "
            "grid redraw STANDARD_SHEET, grf end");
  hooks.vCalls.clear();
  auto* pPlane = Find<XOpSkB2Constr>(pModel, "WORKINGPLANE_YZ");
  EXPECT_EQ(eSkB2ActSet(pModel, pPlane), 0);
  EXPECT_EQ(Join(hooks.vCalls),
            "event STANDARD_SHEET > WORKINGPLANE_YZ, grid off STANDARD_SHEET, pick STANDARD_SHEET 2, "
            "grid off STANDARD_SHEET, grid on WORKINGPLANE_YZ 0, pick WORKINGPLANE_YZ 0, grid redraw WORKINGPLANE_YZ");
  EXPECT_EQ(NameOf(pModel->pSpaceAct()), "WORKING_SPACE");
  EXPECT_EQ(NameOf(pModel->pDraftAct()), "WORKING_DRAFT");
  EXPECT_EQ(eSkB2ActSet(pModel, pPlane), 0);  // already active
  EXPECT_EQ(eSkB2ActSet(pModel, nullptr), 1);
  EXPECT_EQ(eSkB3ActSet(pModel, Find<XOpSkB3>(pModel, "WORKSPACE")), 1);  // the active board is 2D
}

TEST_F(XOpModelTest, RemovingSketchBoardsKeepsTheLastOfItsKind) {
  XOpModel* pModel = Start();
  auto* pPlane = Find<XOpSkB2>(pModel, "DRAFT_PLANE");
  EXPECT_EQ(eSkB2Remove(pModel, pPlane), 0);
  EXPECT_EQ(NameOf(pModel->pSkBAct()), "STANDARD_SHEET");
  EXPECT_EQ(Find<XOpSkB2>(pModel, "DRAFT_PLANE"), nullptr);
  EXPECT_EQ(eSkB2Remove(pModel, Find<XOpSkB2>(pModel, "STANDARD_SHEET")), 1);
  EXPECT_EQ(NameOf(pModel->pSkBAct()), "STANDARD_SHEET");
  const std::vector<std::string> v = rApp().Texts(kalvtest::ShownMessage::ERROR);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0], "Can't delete last sketchboard !");
}

TEST_F(XOpModelTest, ConstructionPlaneNames) {
  XOpModel* pModel = Start();
  EXPECT_EQ(std::string(XOpMan::sUniqueName("", 1).pcStr()), "CPLANE");
  pModel->AddChild(new XOpSkB2Constr("CPLANE", *XPlane::PlaneXYDefault(), Color(1), 0, 0), pModel->pSpaceAct());
  EXPECT_EQ(std::string(XOpMan::sUniqueName("", 1).pcStr()), "CPLANE1");
  pModel->AddChild(new XOpSkB2Constr("CPLANE1", *XPlane::PlaneXYDefault(), Color(1), 0, 0), pModel->pSpaceAct());
  EXPECT_EQ(std::string(XOpMan::sUniqueName(nullptr, 1).pcStr()), "CPLANE2");
  EXPECT_EQ(XOpMan::bCPlaneNameOk(" lead", 1), 0);
  EXPECT_TRUE(rApp().vShown.empty());
  EXPECT_EQ(XOpMan::bCPlaneNameOk("WORKINGPLANE", 0), 0);
  const std::vector<std::string> v = rApp().Texts(kalvtest::ShownMessage::INFO);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0], "There is a name specified, which is already in use.\nPlease enter a different name.");
  EXPECT_EQ(XOpMan::bCPlaneNameOk("FREE", 0), 1);
}

TEST_F(XOpModelTest, ModelsOfTheOpManager) {
  Start();
  XOpMan* pMan = XOpMan::pInstance();
  EXPECT_EQ(pMan->eModelNew("/home/u/part.MOD"), 1);
  EXPECT_EQ(pMan->eModelNew("/home/u/other.MOD"), 0);
  EXPECT_EQ(pMan->eModelRemove("/home/u/part.MOD", 1), 1);  // the current model
  EXPECT_EQ(pMan->eModelActSet("/home/u/nosuch.MOD"), 1);
  EXPECT_EQ(pMan->eModelActSet("/home/u/other.MOD"), 0);
  EXPECT_EQ(std::string(XOpMan::pModelAct()->sName().pcStr()), "/home/u/other.MOD");
  // A bare model has no drawing: a target that does not take null keeps its
  // object; the layer table target follows the model.
  EXPECT_EQ(XOpMan::pLayerHandle(), XOpMan::pModelAct()->pLayerHandle());
  EXPECT_EQ(pMan->eModelRemove("/home/u/part.MOD", 1), 0);
  EXPECT_EQ(pMan->pModelByName("/home/u/part.MOD"), nullptr);
}

TEST_F(XOpModelTest, WorkingOnAnotherModelForAWhile) {
  Start();
  XOpMan* pMan = XOpMan::pInstance();
  pMan->eModelNew("/home/u/aux.MOD");
  {
    OpModelSwitchGuard guard("/home/u/aux.MOD", true);
    EXPECT_EQ(std::string(XOpMan::pModelAct()->sName().pcStr()), "/home/u/aux.MOD");
    EXPECT_EQ(pMan->bModelSwitched(), 1);
    EXPECT_EQ(XOpMan::pLayerHandle(), XOpMan::pModelAct()->pLayerHandle());
  }
  EXPECT_EQ(std::string(XOpMan::pModelAct()->sName().pcStr()), "/home/u/part.MOD");
  EXPECT_EQ(pMan->bModelSwitched(), 0);
  { OpModelSwitchGuard guard("/home/u/none.MOD"); }
  EXPECT_EQ(std::string(XOpMan::pModelAct()->sName().pcStr()), "/home/u/part.MOD");
}

TEST_F(XOpModelTest, GridSettingsReachTheActiveBoard) {
  GridHooks grid;
  OpHooksSet(&grid);
  XParaType* pType = XParaType::pTypeOfClass(TstParaGrid2::ClassObj());
  if (!pType) pType = new XParaType(TstParaGrid2::ClassObj());
  XOpModel* pModel = Start();
  grid.bRecordBoards = true;
  grid.vCalls.clear();
  pType->NotifyDependents(nullptr);
  EXPECT_EQ(Join(grid.vCalls), "grid on DRAFT_PLANE 1");
  grid.bShown = true;
  grid.vCalls.clear();
  XUpdateParaGeneric hint;
  hint.Set(0, 1);
  pType->NotifyDependents(&hint);
  EXPECT_TRUE(grid.vCalls.empty());
  hint.Set(0, 0);
  pType->NotifyDependents(&hint);
  EXPECT_EQ(Join(grid.vCalls), "grid redraw DRAFT_PLANE");
  // Clearing: the graphics of every board go dynamic, then the erase
  // interface clears; 1 when nothing was removed.
  auto* pGroup = new XOpGroup("G");
  pModel->pDraftAct()->pChildListFirst()->AddChild(pGroup);
  optest::Grf(pGroup, "group");
  optest::Grf(pModel->pDraftAct()->pChildListFirst(), "board");  // the board's own: not below it
  grid.bRecordBoards = false;
  grid.vCalls.clear();
  EXPECT_EQ(XOpMan::pInstance()->bModelsClear(), 1);
  EXPECT_EQ(Join(grid.vCalls), "dyn group, erase clear");
  grid.iErased = 1;
  EXPECT_EQ(pModel->Clear(), 0);
  DeleteIfAllowed(XOpMan::pInstance());
  EXPECT_FALSE(pType->bIsDependentOf(pModel));
  OpHooksSet(&hooks);
}

TEST_F(XOpModelTest, DebugDumpsOfLayersAndTrees) {
  XOpModel* pModel = Start();
  const char* pcTmp = std::getenv("TMPDIR");
  const std::string sFile = std::string(pcTmp ? pcTmp : "/tmp") + "/print.txt";
  setenv("PRINT", sFile.c_str(), 1);
  DebugPrintReset();
  XOpMan::LayerPrint(pModel->pLayerHandle()->pSlot(XOpLayerHandle::SLOT_HELP), 1);
  EXPECT_EQ(XOpMan::pInstance()->ModelTreePrint("/home/u/nosuch.MOD"), 1);
  EXPECT_EQ(XOpMan::pInstance()->ModelTreePrint(""), 0);
  DebugPrintReset();
  unsetenv("PRINT");
  std::ifstream in(sFile);
  std::vector<std::string> v;
  for (std::string s; std::getline(in, s);) v.push_back(s);
  ASSERT_GE(v.size(), 4u);
  EXPECT_EQ(v[0], "Name [R,G,B] Rank Style Width Visible Pickable");
  EXPECT_EQ(v[1], "HELP [" + std::to_string(Color(2).w1Red()).insert(0, 3 - std::to_string(Color(2).w1Red()).size(), ' ') +
                      "," + std::string(3 - std::to_string(Color(2).w1Green()).size(), ' ') +
                      std::to_string(Color(2).w1Green()) + "," +
                      std::string(3 - std::to_string(Color(2).w1Blue()).size(), ' ') + std::to_string(Color(2).w1Blue()) +
                      "] -40 0 0.000000 true true");
  EXPECT_EQ(v[2], "1: XOpDraft : <WORKING_DRAFT>");
  bool bSheet = false;
  for (const std::string& s : v) bSheet = bSheet || s == "\t2: XOpSkB2Draft : <STANDARD_SHEET>";
  EXPECT_TRUE(bSheet);
}

TEST_F(XOpModelTest, AccessorsWithoutCurrentModelRaiseKindFive) {
  new XOpMan(nullptr);
  try {
    XOpMan::pSkB2ActDirect();
    FAIL() << "no exception";
  } catch (Exception* pExc) {
    EXPECT_TRUE(pExc->bIsKind(EXC_OPENGINE));
  }
}

TEST_F(XOpModelTest, StoredModelRoundTripsInBothForms) {
  XOpModel* pModel = Start();
  auto* pSheet = Find<XOpSkB2Draft>(pModel, "STANDARD_SHEET");
  pSheet->ScaleSet(1.0, 2.0);
  pSheet->eLimitsSet(Position2(10, 20), Position2(300, 200));
  auto* pGroup = new XOpGroup("Frame");
  pSheet->AddChild(pGroup);
  pSheet->pGroupActSet(pGroup);
  pModel->pDraftAct()->AddWindowID(4);
  const std::string sPicture = Picture(pModel);
  for (bool bBinary : {false, true}) {
    XObject* p = bBinary ? optest::FromBinary(optest::BinaryOf(pModel)) : optest::FromText(optest::TextOf(pModel));
    auto* pRead = dynamic_cast<XOpModel*>(p);
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(Picture(pRead), sPicture) << bBinary;
    EXPECT_EQ(pRead->i4BuildNo(), XOpModel::I4_BUILD_NO);
    auto* pSheetRead = Find<XOpSkB2Draft>(pRead, "STANDARD_SHEET");
    ASSERT_NE(pSheetRead, nullptr);
    EXPECT_EQ(pSheetRead->dScaleModel(), 2.0);
    EXPECT_EQ(pSheetRead->sPos2LimitHigh(), Position2(300, 200));
    EXPECT_EQ(NameOf(pSheetRead->pGroupAct()), "Frame");
    EXPECT_EQ(pSheetRead->eKind(), XOpSkB2Draft::KIND_SHEET);
    EXPECT_EQ(std::string(pRead->pLayerHandle()->pLayerForType(2)->sName().pcStr()), "HATCH");
    // The windows come back as views to reopen, without their ids.
    WindowViewRec view;
    EXPECT_EQ(pRead->pDraftAct()->iWindowRestoreNext(view), 2);
    EXPECT_EQ(pRead->pDraftAct()->iWindowRestoreNext(view), 0);
    EXPECT_FALSE(pRead->pDraftAct()->bWindowIDExists(4));
    DeleteIfAllowed(pRead);
  }
  EXPECT_TRUE(Reports().empty());
}

// A model of class version 2 holds an old 2D sketchboard directly: the
// application's defaults are made, the drawing board takes over the old
// board's name, limits, group and elements, and the old board goes.
TEST_F(XOpModelTest, OldSketchBoardsOfVersionTwoModelsAreConverted) {
  auto* pOldModel = new XOpModel("/home/u/old.MOD");
  auto* pOld = new XOpSkB2("OLDBOARD", *XPlane::PlaneXYDefault(), XOpSkB2::ClassObj());
  pOld->LimitsOnSet(1, 0);
  pOld->eLimitsSet(Position2(0, 0), Position2(420, 297));
  auto* pGroup = new XOpGroup("G");
  pOld->AddChild(pGroup);
  pOld->pGroupActSet(pGroup);
  pOldModel->XOpParent::AddChild(pOld);
  pOldModel->SkBActSet(pOld, 1);
  std::string s = optest::TextOf(pOldModel);
  auto fnErase = [&s](const std::string& sWhat, bool bLast) {
    const size_t n = bLast ? s.rfind(sWhat) : s.find(sWhat);
    ASSERT_NE(n, std::string::npos) << sWhat;
    s.erase(n, sWhat.size());
  };
  s.replace(s.find("XOpModel 4"), 10, "XOpModel 2");
  fnErase("7830\n205\n", false);
  fnErase("OBJ_REF 0\n", true);  // active space
  fnErase("OBJ_REF 0\n", true);  // active drawing
  DeleteIfAllowed(pOldModel);
  auto* pRead = dynamic_cast<XOpModel*>(optest::FromText(s));
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(hooks.iModelHooks, 1);
  EXPECT_EQ(Picture(pRead),
            "0:XOpModel:/home/u/old.MOD 1:XOpDraft:WORKING_DRAFT 2:XOpSkB2Draft:OLDBOARD 3:XOpGroup:G "
            "2:XOpSkB2Draft:STANDARD_SHEET 1:XOpSpace:WORKING_SPACE 2:XOpSkB2Constr:WORKINGPLANE "
            "2:XOpSkB2Constr:WORKINGPLANE_YZ 2:XOpSkB2Constr:WORKINGPLANE_ZX 2:XOpSkB3Solids:WORKSPACE "
            "| act OLDBOARD WORKING_DRAFT WORKING_SPACE draftboard OLDBOARD plane WORKINGPLANE solids WORKSPACE");
  auto* pBoard = dynamic_cast<XOpSkB2Draft*>(pRead->pSkBAct());
  ASSERT_NE(pBoard, nullptr);
  EXPECT_EQ(pBoard->bLimitsOn(), 1);
  EXPECT_EQ(pBoard->sPos2LimitHigh(), Position2(420, 297));
  EXPECT_EQ(NameOf(pBoard->pGroupAct()), "G");
  EXPECT_TRUE(Reports().empty());
  DeleteIfAllowed(pRead);
}

// ---------------------------------------------------------------- undo

class XOpModelUndoTest : public OpUndoTest {
 protected:
  void TearDown() override {
    if (XOpMan* p = XOpMan::pInstance()) DeleteIfAllowed(p);
    OpUndoTest::TearDown();
  }
};

TEST_F(XOpModelUndoTest, ActivationAndBoardEditsComeBackOnUndo) {
  auto* pModel = new XOpModel("/home/u/u.MOD");
  optest::ModelDefaultsCreate(pModel);
  new XOpMan(pModel);
  auto fnPicture = [&] {
    auto* pSheet = dynamic_cast<XOpSkB2Draft*>(pModel->pDraftAct()->pChildListLast());
    return Picture(pModel) + " scale " + std::to_string(pSheet->dScaleModel()) + " " + NameOf(XOpMan::pSkB2Act()) +
           " group " + NameOf(pSheet->pGroupAct());
  };
  std::vector<StateId> vStates{Next()};
  std::vector<std::string> vPictures{fnPicture()};
  XOpSkB2Draft* pSheet = pModel->pDraftAct()->pSkBFind("STANDARD_SHEET", 0, 1.0, 1.0);
  ASSERT_NE(pSheet, nullptr);
  eSkB2ActSet(pModel, pSheet);
  pSheet->ScaleSet(1.0, 5.0);
  pSheet->NameSet("RENAMED SHEET WITH A LONGER NAME");
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  eSkB2ActSet(pModel, pModel->pSpaceAct()->pCPlaneAct());
  auto* pGroup = new XOpGroup("G");
  pSheet->AddChild(pGroup);
  pSheet->pGroupActSet(pGroup);
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  ASSERT_NE(vPictures[0], vPictures[1]);
  ASSERT_NE(vPictures[1], vPictures[2]);
  for (size_t i = vStates.size(); i-- > 0;) {
    ASSERT_GT(Change(vStates[i]), 0);
    OpTargetUpdate(OpTarget::MODEL);
    EXPECT_EQ(fnPicture(), vPictures[i]) << "undo to step " << i;
  }
  for (size_t i = 0; i < vStates.size(); ++i) {
    ASSERT_GT(Change(vStates[i]), 0);
    OpTargetUpdate(OpTarget::MODEL);
    EXPECT_EQ(fnPicture(), vPictures[i]) << "redo to step " << i;
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
