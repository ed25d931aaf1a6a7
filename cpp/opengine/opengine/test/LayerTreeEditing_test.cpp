// Layer tree editing: adding, inserting, renaming and deleting layers,
// default layers, dimension sub-layers, display records and the elements
// that follow their layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/syskernel/xobject/XLink.h"
#include "opengine/opengine/OpParentChange.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpLayerHandle.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpSkB3.h"
#include "opengine/opengine/test/CtxTestSupport.h"

namespace {

class CountingDependent : public XObject {
 public:
  CountingDependent() : XObject(XObject::ClassObj()) {}
  void Update(XObject*, XUpdatePara*) override { ++iCount; }
  int iCount = 0;
};

std::string SubNames(XLayer* p) {
  std::string s;
  for (const XLink* pL = p->rChildren().pFirst(); pL && pL != XNILLINK; pL = pL->pLinkNext())
    s += (s.empty() ? "" : "|") + std::string(dynamic_cast<const XLayer*>(pL)->sName().pcStr());
  return s;
}

std::string NameOf(const XLayer* p) { return p ? p->sName().pcStr() : "-"; }

class LayerTreeTest : public CtxTest {
 protected:
  void SetUp() override {
    CtxTest::SetUp();
    pModel = new XOpModel("/m/l.MOD");
    optest::ModelDefaultsCreate(pModel);
    pMan = new XOpMan(pModel);
    pH = pModel->pLayerHandle();
    ASSERT_NE(pH, nullptr);
    XOpMan::pTarget(OpTarget::LAYER_HANDLE)->AddDependent(&listener);
    auto* pSpace = dynamic_cast<XOpParent*>(pModel->pDraftAct()->pNextSibling());
    ASSERT_NE(pSpace, nullptr);
    pBoard = dynamic_cast<XOpSkB3*>(pSpace->pChildListLast());
    ASSERT_NE(pBoard, nullptr);
  }
  void TearDown() override {
    XOpMan::pTarget(OpTarget::LAYER_HANDLE)->RemoveDependent(&listener);
    DeleteIfAllowed(pMan);
    CtxTest::TearDown();
  }
  CtxTstElem* Elem(const char* pc, const char* pcLayer, XOpObject* pParent = nullptr) {
    auto* p = new CtxTstElem(pc);
    (pParent ? pParent : pBoard)->AddChild(p);
    p->LayerSet(pH->pLayerByName(pcLayer));
    return p;
  }
  XOpModel* pModel;
  XOpMan* pMan;
  XOpLayerHandle* pH;
  XOpSkB3* pBoard;
  CountingDependent listener;
};

TEST_F(LayerTreeTest, AddInsertAndRenameRefuseNamesInUse) {
  const DisplayModes dm;
  EXPECT_EQ(pH->bLayerAdd("NEW", dm), 1);
  EXPECT_EQ(pH->bLayerAdd("DIM TEXTS", dm), 0);  // used deep in the tree
  EXPECT_EQ(pH->bLayerAddUnder("MISSING", "X", dm), 0);
  EXPECT_EQ(pH->bLayerAddUnder("NEW", "A", dm), 1);
  EXPECT_EQ(pH->bLayerAddUnder("NEW", "C", dm), 1);
  EXPECT_EQ(pH->bLayerInsert("NEW", "C", "B", dm), 1);      // before a child
  EXPECT_EQ(pH->bLayerInsert("NEW", "A", "FIRST", dm), 1);  // before the first child
  EXPECT_EQ(pH->bLayerInsert("NEW", "TEXT", "LAST", dm), 1);  // not a child: last
  EXPECT_EQ(SubNames(pH->pLayerByName("NEW")), "FIRST|A|B|C|LAST");
  EXPECT_EQ(listener.iCount, 0);  // adding tells only the parent layer

  EXPECT_EQ(pH->bLayerRename("A", "B"), 0);
  EXPECT_EQ(pH->bLayerRename("NOPE", "Z"), 0);
  EXPECT_EQ(pH->bLayerRename("A", "Z"), 1);
  EXPECT_EQ(SubNames(pH->pLayerByName("NEW")), "FIRST|Z|B|C|LAST");
  EXPECT_EQ(listener.iCount, 1);
}

TEST_F(LayerTreeTest, DefaultLayers) {
  struct Case {
    const char* pcName;
    uint32_t iType;
    int iResult;
  } aCases[] = {{"HELP", 4, 0}, {"HELP", 5, 0}, {"HELP", 13, 0}, {"HELP", 15, 0}, {"NO SUCH", 1, 0},
                {"HELP", 2, 1}, {"", 0, 0}};
  for (const Case& c : aCases) EXPECT_EQ(pH->bDefaultLayerSet(c.pcName, c.iType), c.iResult) << c.iType;
  EXPECT_EQ(NameOf(pH->pLayerForType(2)), "HELP");
  // Clearing the text default: the lookup falls back to the help layer.
  EXPECT_EQ(pH->bDefaultLayerSet("", 1), 1);
  EXPECT_EQ(pH->pSlot(XOpLayerHandle::SLOT_TEXT), nullptr);
  EXPECT_EQ(NameOf(pH->pLayerForType(1)), "HELP");
  // Up to the parent, but never above the root.
  EXPECT_EQ(pH->bDefaultLayerSet("DIM TEXTS", 9), 1);
  EXPECT_EQ(pH->bDefaultLayerUp(9), 1);
  EXPECT_EQ(NameOf(pH->pSlot(XOpLayerHandle::SLOT_CENTRE)), "DIMENSION");
  EXPECT_EQ(pH->bDefaultLayerUp(9), 1);
  EXPECT_EQ(pH->bDefaultLayerUp(9), 0);
  EXPECT_EQ(pH->bDefaultLayerUp(1), 0);  // empty slot
  EXPECT_EQ(pH->bDefaultLayerUp(5), 0);
}

TEST_F(LayerTreeTest, DeletingALayerMovesItsDefaultsAndElementsToTheParent) {
  const DisplayModes dm;
  ASSERT_EQ(pH->bLayerAddUnder("HELP", "PARTS", dm), 1);
  ASSERT_EQ(pH->bLayerAddUnder("PARTS", "SCREWS", dm), 1);
  ASSERT_EQ(pH->bDefaultLayerSet("PARTS", 0), 1);
  ASSERT_EQ(pH->bDefaultLayerSet("PARTS", 9), 1);
  ASSERT_EQ(pH->bDefaultLayerSet("SCREWS", 10), 1);
  auto* pGroup = new XOpGroup("g");
  pBoard->AddChild(pGroup);
  CtxTstElem* pOnParts = Elem("p", "PARTS");
  CtxTstElem* pOnScrews = Elem("s", "SCREWS", pGroup);
  CtxTstElem* pOnText = Elem("t", "TEXT");
  OpTstGrf* pGrf = optest::Grf(pOnParts, "gp");
  (void)pGrf;
  hooks.vCalls.clear();
  listener.iCount = 0;

  EXPECT_EQ(pH->bLayerDelete("DEFAULT"), 0);
  EXPECT_EQ(pH->bLayerDelete("NONE"), 0);
  EXPECT_EQ(pH->bLayerDelete("PARTS"), 1);
  EXPECT_EQ(pH->pLayerByName("PARTS"), nullptr);
  EXPECT_EQ(pH->pLayerByName("SCREWS"), nullptr);
  for (uint32_t iType : {0u, 9u, 10u}) EXPECT_EQ(NameOf(pH->pLayerForType(iType)), "HELP") << iType;
  EXPECT_EQ(NameOf(pOnParts->pLayer()), "HELP");
  EXPECT_EQ(NameOf(pOnScrews->pLayer()), "HELP");
  EXPECT_EQ(NameOf(pOnText->pLayer()), "TEXT");
  EXPECT_NE(std::find(hooks.vCalls.begin(), hooks.vCalls.end(), "update gp 1"), hooks.vCalls.end());
  EXPECT_EQ(listener.iCount, 1);  // once, at the end
  EXPECT_EQ(SubNames(pH->pLayerByName("HELP")), "");
}

TEST_F(LayerTreeTest, DisplayRecordRefreshesTheElementsOfTheLayer) {
  CtxTstElem* pOn = Elem("on", "HATCH");
  CtxTstElem* pOff = Elem("off", "TEXT");
  optest::Grf(pOn, "on");
  optest::Grf(pOff, "off");
  hooks.vCalls.clear();
  DisplayModes dm = pH->pLayerByName("HATCH")->rDisplayModes();
  dm._w1Visible = 0;
  EXPECT_EQ(pH->bDisplayRecordSet("NOPE", dm), 0);
  EXPECT_EQ(pH->bDisplayRecordSet("HATCH", dm), 1);
  EXPECT_EQ(pH->pLayerByName("HATCH")->rDisplayModes()._w1Visible, 0);
  EXPECT_NE(std::find(hooks.vCalls.begin(), hooks.vCalls.end(), "update on 1"), hooks.vCalls.end());
  EXPECT_EQ(std::find(hooks.vCalls.begin(), hooks.vCalls.end(), "update off 1"), hooks.vCalls.end());
  EXPECT_EQ(edit.Take(), std::vector<std::string>{"redraw view"});
  EXPECT_EQ(pH->bElementsRefresh(nullptr), 0);
}

TEST_F(LayerTreeTest, DimensionSubLayersGetFreeNames) {
  const DisplayModes dm;
  ASSERT_EQ(pH->bLayerAdd("MEASURES", dm), 1);
  EXPECT_EQ(pH->bDimSubLayersCreate("MEASURES"), 1);
  EXPECT_EQ(SubNames(pH->pLayerByName("MEASURES")), "DIM TEXTS0|DIM LINES0|DIM BOUNDS0|DIM TOLERANCE0");
  XLayer* pMeasures = pH->pLayerByName("MEASURES");
  EXPECT_EQ(std::string(pMeasures->sKey().pcStr()), "DIMENSION");
  EXPECT_EQ(std::string(pH->pLayerByName("DIM LINES0")->sKey().pcStr()), "DIM LINES");
  EXPECT_EQ(pH->pLayerByName("DIM TEXTS0")->rDisplayModes()._cColor, Color(5));
  EXPECT_EQ(pH->pLayerByName("DIM LINES0")->rDisplayModes()._cColor, Color(4));
  EXPECT_EQ(pH->bDimSubLayersCreate("MEASURES"), 0);  // has a key now
  EXPECT_EQ(pH->bDimSubLayersCreate("NOPE"), 0);
}

TEST_F(LayerTreeTest, SubtreeWalkMovesEveryElementToTheLayer) {
  auto* pGroup = new XOpGroup("g");
  pBoard->AddChild(pGroup);
  CtxTstElem* pIn = Elem("in", "TEXT", pGroup);
  CtxTstElem* pDeep = Elem("deep", "HATCH", pGroup);
  CtxTstElem* pOut = Elem("out", "TEXT");
  XLayer* pHelp = pH->pLayerByName("HELP");
  EXPECT_EQ(LayerSetAll(pGroup, pHelp), 0);
  EXPECT_EQ(pIn->pLayer(), pHelp);
  EXPECT_EQ(pDeep->pLayer(), pHelp);
  EXPECT_EQ(NameOf(pOut->pLayer()), "TEXT");
}

TEST_F(LayerTreeTest, ReplacingTheHandleRebindsTheElementsByLayerName) {
  const DisplayModes dm;
  ASSERT_EQ(pH->bLayerAdd("ONLY HERE", dm), 1);
  CtxTstElem* pText = Elem("t", "TEXT");
  CtxTstElem* pOnly = Elem("o", "ONLY HERE");
  XOpLayerHandle* pNew = XOpModel::pDefaultLayerHandle();
  pModel->LayerHandleSet(pNew, 1);
  EXPECT_EQ(pText->pLayer(), pNew->pLayerByName("TEXT"));
  EXPECT_EQ(pOnly->pLayer(), pNew->pSlot(XOpLayerHandle::SLOT_GEOMETRY));
}

}  // namespace

namespace {

class LayerUndoTest : public OpUndoTest {};

// A deleted layer, its defaults and the layers of its elements come back
// with undo.
TEST_F(LayerUndoTest, DeletingALayerIsUndone) {
  auto* pModel = new XOpModel("/m/u.MOD");
  optest::ModelDefaultsCreate(pModel);
  auto* pMan = new XOpMan(pModel);
  XOpLayerHandle* pH = pModel->pLayerHandle();
  auto* pSpace = dynamic_cast<XOpParent*>(pModel->pDraftAct()->pNextSibling());
  auto* pBoard = dynamic_cast<XOpSkB3*>(pSpace->pChildListLast());
  auto* pElem = new CtxTstElem("e");
  pBoard->AddChild(pElem);
  const DisplayModes dm;
  auto fnPicture = [&] {
    return SubNames(pH->pLayerByName("HELP")) + " / " + NameOf(pElem->pLayer()) + " / " +
           NameOf(pH->pLayerForType(9));
  };
  std::vector<StateId> vStates{Next()};
  std::vector<std::string> vPictures{fnPicture()};
  pH->bLayerAddUnder("HELP", "PARTS", dm);
  pH->bLayerAddUnder("PARTS", "SCREWS", dm);
  pH->bDefaultLayerSet("SCREWS", 9);
  pElem->LayerSet(pH->pLayerByName("SCREWS"));
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  pH->bLayerDelete("PARTS");
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  ASSERT_EQ(vPictures[1], "PARTS / SCREWS / SCREWS");
  ASSERT_EQ(vPictures[2], " / HELP / HELP");
  UndoRedoCompare(vStates, vPictures, fnPicture);
  DeleteIfAllowed(pMan);
}

}  // namespace
