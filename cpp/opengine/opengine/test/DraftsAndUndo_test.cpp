// Drawings under the op manager (the dependency log handler, renaming, model
// views) and undo images that carry owned content: the window list of a
// drawing and the names of a layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/syskernel/xobject/Memento.h"
#include "opengine/opengine/XLayer.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/test/OpTestSupport.h"

namespace {

class CountingListener : public XObject {
 public:
  CountingListener() : XObject(XObject::ClassObj()) {}
  void Update(XObject*, XUpdatePara*) override { ++iCount; }
  int iCount = 0;
};

class DraftTest : public OpTest {
 protected:
  void TearDown() override {
    if (XOpMan* p = XOpMan::pInstance()) DeleteIfAllowed(p);
    OpTest::TearDown();
  }
};

TEST_F(DraftTest, DrawingsReportThroughTheHandlerAndRenameUniquely) {
  auto* pModel = new XOpModel("/m/d.MOD");
  optest::ModelDefaultsCreate(pModel);
  new XOpMan(pModel);
  XOpDraft* pDraft = pModel->pDraftAct();
  XDependLogHandler* pHandler = XOpMan::pDependLogHandler();
  ASSERT_NE(pHandler, nullptr);
  EXPECT_TRUE(pHandler->bIsDependentOf(pDraft));
  auto* pSecond = new XOpDraft("SECOND");  // a drawing made while the handler exists registers at once
  EXPECT_TRUE(pHandler->bIsDependentOf(pSecond));
  pModel->AddChild(pSecond);
  CountingListener listener;
  XOpMan::pTarget(OpTarget::DRAFT)->AddDependent(&listener);
  EXPECT_EQ(XOpDraft::bDraftRename(pSecond, "WORKING_DRAFT"), 0);
  EXPECT_EQ(XOpDraft::bDraftRename(pSecond, "SECOND"), 0);  // its own name too
  EXPECT_EQ(XOpDraft::bDraftRename(pSecond, "THIRD"), 1);
  EXPECT_EQ(std::string(pSecond->sName().pcStr()), "THIRD");
  EXPECT_EQ(listener.iCount, 1);
  XOpMan::pTarget(OpTarget::DRAFT)->RemoveDependent(&listener);
  EXPECT_EQ(pSecond->ModelViewCountDec(), 1);
  EXPECT_EQ(pSecond->w2ModelViewCount(), 0);
  pSecond->ModelViewCountInc();
  EXPECT_EQ(pSecond->ModelViewCountDec(), 0);
  // Window ids: unique, removable, iterated in order.
  EXPECT_EQ(pDraft->AddWindowID(3), 0);
  EXPECT_EQ(pDraft->AddWindowID(8), 0);
  EXPECT_EQ(pDraft->AddWindowID(3), 1);
  EXPECT_EQ(pDraft->iWindowIDFirst(), 3);
  EXPECT_EQ(pDraft->iWindowIDNext(), 8);
  EXPECT_EQ(pDraft->iWindowIDNext(), 0);
  EXPECT_EQ(pDraft->pWindowDataGet(5), nullptr);
  const std::vector<std::string> v = Reports();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NE(v[0].find("XOpDraft::AddWindowID:\tWindowID does already exist"), std::string::npos);
  EXPECT_NE(v[1].find("XOpDraft WindowID doesn't exist"), std::string::npos);
}

class DraftUndoTest : public OpUndoTest {};

TEST_F(DraftUndoTest, WindowListsAndLayerNamesComeBackOnUndo) {
  auto* pDraft = new XOpDraft("D");
  DisplayModes dm;
  auto* pLayer = new XLayer("first", dm);
  auto fnPicture = [&] {
    std::string s;
    for (int32_t i = pDraft->iWindowIDFirst(); i; i = pDraft->iWindowIDNext()) {
      WindowViewRec* p = pDraft->pWindowDataGet(i);
      s += std::to_string(i) + "=" + (p ? p->sData.pcStr() : "?") + " ";
    }
    return s + "| " + pLayer->sName().pcStr() + "/" + pLayer->sKey().pcStr();
  };
  std::vector<StateId> vStates{Next()};
  std::vector<std::string> vPictures{fnPicture()};
  pDraft->AddWindowID(1);
  WindowViewRec view;
  view.sData = "camera one";
  pDraft->WindowDataSet(1, view);
  pLayer->NameSet("a rather longer layer name");
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  pDraft->AddWindowID(2);
  view.sData = "second camera, a much longer view record than the first";
  pDraft->WindowDataSet(2, view);
  pDraft->RemoveWindowID(1);
  pLayer->Name2Set("KEY");
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  ASSERT_EQ(vPictures.back(), "2=second camera, a much longer view record than the first | a rather longer layer name/KEY");
  UndoRedoCompare(vStates, vPictures, fnPicture);
  EXPECT_TRUE(Reports().empty());
  DeleteIfAllowed(pDraft);
  DeleteIfAllowed(pLayer);
}

}  // namespace
