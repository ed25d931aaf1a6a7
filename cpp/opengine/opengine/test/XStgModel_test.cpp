// Compound model files: the layout (stamps, root streams, sub-storages per
// storage node, the pack flag), the round trip with the active objects
// restored from their store markers, the replacement of the old file, and
// damaged files reported with their stream and class.
#include "opengine/opengine/XStgModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/File.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Storage.h"
#include "kernel/syskernel/xobject/StgNode.h"
#include "opengine/opengine/XAttStoreProps.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpLayerHandle.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpSkB3.h"
#include "opengine/opengine/test/OpTestSupport.h"
#include "platform/heap/HeapKeeper.h"
#include "platform/storage/CompoundFile.h"

namespace {

namespace ps = platform::storage;

// The model files of the tests (the model-file layer registers the real ones).
FileType g_ModType(".MOD", 0, "Model", "25.0", nullptr);
using optest::NameOf;

// The workspace layer as the tests need it: the layer table goes into "ENV"
// and comes back from there; a step can be made to fail.
class StgHooks : public RecordingHooks {
 public:
  void StructStg(StgStep e, XObject* pStg) override {
    auto* p = static_cast<XStgModel*>(pStg);
    vSteps.push_back(e);
    if (e == eFailAt) {
      rMsgStack().Push("test", 1, "disk full");
      RaiseFileException(FILE_ERR_WRITE);
    }
    if (e == STG_STORE_LAYER_ENV) p->EnvStore(p->pModel()->pLayerHandle(), 0);
    if (e == STG_POST_LOAD_ENV && p->pModel()) {
      auto* pHandle = dynamic_cast<XOpLayerHandle*>(p->pEnvRead());
      p->pModel()->LayerHandleSet(pHandle, 1);
    }
  }
  std::vector<StgStep> vSteps;
  StgStep eFailAt = static_cast<StgStep>(-1);
};

std::string FileBytes(const std::string& sPath) {
  std::ifstream f(sPath, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string StreamBytes(ps::CompoundStorage& rStorage, const std::u16string& sName) {
  std::unique_ptr<ps::CompoundStream> pStream;
  EXPECT_EQ(rStorage.OpenStream(sName, ps::STGM_READ | ps::STGM_SHARE_EXCLUSIVE, pStream), ps::STG_OK);
  if (!pStream) return "";
  std::string s(1 << 16, '\0');
  uint32_t w4Read = 0;
  pStream->Read(s.data(), static_cast<uint32_t>(s.size()), &w4Read);
  s.resize(w4Read);
  return s;
}

void StreamReplace(ps::CompoundStorage& rStorage, const std::u16string& sName, const std::string& sBytes) {
  std::unique_ptr<ps::CompoundStream> pStream;
  ASSERT_EQ(rStorage.OpenStream(sName, ps::STGM_READWRITE | ps::STGM_SHARE_EXCLUSIVE, pStream), ps::STG_OK);
  pStream->SetSize(0);
  uint64_t w8Pos = 0;
  pStream->Seek(0, 0, &w8Pos);
  uint32_t w4Written = 0;
  pStream->Write(sBytes.data(), static_cast<uint32_t>(sBytes.size()), &w4Written);
  pStream->Commit();
}

std::vector<std::string> Elements(ps::CompoundStorage& rStorage) {
  std::vector<std::string> v;
  std::unique_ptr<ps::CompoundEnum> pEnum;
  rStorage.EnumElements(pEnum);
  ps::ElementStat stat;
  while (pEnum && pEnum->Next(stat) == ps::STG_OK) {
    std::string s;
    for (char16_t c : stat.sName) s += c < 32 ? '#' : static_cast<char>(c);
    v.push_back(s + (stat.iType == 1 ? "/" : ""));
  }
  std::sort(v.begin(), v.end());
  return v;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

uint32_t wUsedMemory() {
  MemInfo info{};
  MemGetInfo(&info);
  return info.wUsedMemory;
}

std::string MsgTexts() {
  std::string s;
  const char* pcModule = nullptr;
  const char* pcText = nullptr;
  uint16_t w2Line = 0;
  for (int i = rMsgStack().First(pcModule, w2Line, pcText); i; i = rMsgStack().Next(pcModule, w2Line, pcText))
    s += std::string(pcText) + "\n";
  return s;
}

class XStgModelTest : public OpTest {
 protected:
  void SetUp() override {
    OpTest::SetUp();
    OpHooksSet(&stg);
    const char* pcTmp = std::getenv("TMPDIR");
    sPath = std::string(pcTmp ? pcTmp : "/tmp") + "/part.MOD";
    rMsgStack().Clear();
  }
  void TearDown() override {
    XStgNode::PackSwitchSet(0);
    for (XOpModel* p : vModels) DeleteIfAllowed(p);
    rMsgStack().Clear();
    OpTest::TearDown();
  }
  XOpModel* NewModel() {
    auto* p = new XOpModel(sPath.c_str());
    optest::ModelDefaultsCreate(p);
    auto* pSheet = dynamic_cast<XOpSkB2Draft*>(p->pDraftAct()->pChildListLast());
    auto* pGroup = new XOpGroup("Frame");
    pSheet->AddChild(pGroup);
    pSheet->pGroupActSet(pGroup);
    p->SkBActSet(pSheet, 0);
    p->SkBActSet(p->pSpaceAct()->pCPlaneAct(), 0);  // a construction plane is the active board
    p->pSpaceAct()->CPlaneActSet(dynamic_cast<XOpSkB2Constr*>(p->pSpaceAct()->pChildListFirst()->pNextSibling()));
    vModels.push_back(p);
    return p;
  }
  void Store(XOpModel* p) {
    XStgModel stg(p, sPath.c_str());
    stg.Store();
    stg.Erase();
  }
  XOpModel* Load() {
    XStgModel stg(sPath.c_str());
    XOpModel* p = nullptr;
    try {
      p = stg.pLoad();
    } catch (...) {
      stg.Erase();
      throw;
    }
    stg.Erase();
    if (p) vModels.push_back(p);
    return p;
  }
  std::string Picture(XOpModel* pModel) {
    std::string s;
    pModel->ForSubtree(
        [](XOpObject* p, void* pU) {
          *static_cast<std::string*>(pU) += std::to_string(p->w4Depth()) + ":" + p->pcClassName() + ":" + NameOf(p) + " ";
          return 2;
        },
        &s, 1, XOpObject::ORDER_PRE);
    s += "| " + NameOf(pModel->pSkBAct()) + " " + NameOf(pModel->pDraftAct()) + " " + NameOf(pModel->pSpaceAct());
    s += " " + NameOf(pModel->pDraftAct()->pSkBAct()) + " " + NameOf(pModel->pSpaceAct()->pCPlaneAct()) + " " +
         NameOf(pModel->pSpaceAct()->pSkB3Act());
    auto* pSheet = dynamic_cast<XOpSkB2Draft*>(pModel->pDraftAct()->pChildListLast());
    s += " target " + NameOf(pSheet->pGroupAct());
    return s;
  }
  StgHooks stg;
  std::string sPath;
  std::vector<XOpModel*> vModels;
};

TEST_F(XStgModelTest, LayoutOfTheCompoundFile) {
  Store(NewModel());
  std::unique_ptr<ps::CompoundStorage> pRoot;
  ASSERT_EQ(ps::StgOpenStorage(sPath.c_str(), ps::STGM_READ | ps::STGM_SHARE_EXCLUSIVE, pRoot), ps::STG_OK);
  EXPECT_EQ(Join(Elements(*pRoot)), "#CompObj ENV GLOBAL INFO MODEL PART_0/");
  ps::ClassId cls;
  ASSERT_EQ(ps::ReadClassStg(*pRoot, cls), ps::STG_OK);
  EXPECT_EQ(cls.w4Data1, STORAGE_CLASS_ID.w4Data1);
  std::unique_ptr<ps::CompoundStorage> pModel;
  ASSERT_EQ(pRoot->OpenStorage(u"PART_0", ps::STGM_READ | ps::STGM_SHARE_EXCLUSIVE, pModel), ps::STG_OK);
  EXPECT_EQ(Join(Elements(*pModel)), "#CompObj PART_0d PART_0i WORKING_DRAFT_0/ WORKING_SPACE_1/");
  ASSERT_EQ(ps::ReadClassStg(*pModel, cls), ps::STG_OK);
  EXPECT_EQ(cls.w4Data1, STORAGE_CLASS_ID.w4Data1);
  std::unique_ptr<ps::CompoundStorage> pSpace;
  ASSERT_EQ(pModel->OpenStorage(u"WORKING_SPACE_1", ps::STGM_READ | ps::STGM_SHARE_EXCLUSIVE, pSpace), ps::STG_OK);
  EXPECT_EQ(Join(Elements(*pSpace)),
            "#CompObj WORKINGPLANE_0/ WORKINGPLANE_YZ_1/ WORKINGPLANE_ZX_2/ WORKING_SPACE_1d WORKING_SPACE_1i "
            "WORKSPACE_3/");
  // The data stream of a sub-storage begins with the pack flag word.
  const std::string sData = StreamBytes(*pModel, u"PART_0d");
  ASSERT_GE(sData.size(), 4u);
  EXPECT_EQ(sData.substr(0, 4), std::string(4, '\0'));
}

TEST_F(XStgModelTest, ModelRoundTripsPlainAndPacked) {
  for (int iPack : {0, 1}) {
    XStgNode::PackSwitchSet(iPack);
    XOpModel* pModel = NewModel();
    const std::string sPicture = Picture(pModel);
    Store(pModel);
    XOpModel* pRead = Load();
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(Picture(pRead), sPicture) << iPack;
    ASSERT_NE(pRead->pLayerHandle(), nullptr);
    EXPECT_EQ(std::string(pRead->pLayerHandle()->pLayerForType(1)->sName().pcStr()), "TEXT");
    // No marker stays on the stored model or on the one read.
    for (XOpModel* pM : {pModel, pRead})
      pM->ForSubtree(
          [](XOpObject* p, void*) {
            EXPECT_EQ(XAttStoreProps::Take(p, ~0), -1) << NameOf(p);
            return 2;
          },
          nullptr, 1, XOpObject::ORDER_PRE);
    if (iPack) {
      std::unique_ptr<ps::CompoundStorage> pRoot, pSub;
      ASSERT_EQ(ps::StgOpenStorage(sPath.c_str(), ps::STGM_READ | ps::STGM_SHARE_EXCLUSIVE, pRoot), ps::STG_OK);
      ASSERT_EQ(pRoot->OpenStorage(u"PART_0", ps::STGM_READ | ps::STGM_SHARE_EXCLUSIVE, pSub), ps::STG_OK);
      EXPECT_NE(StreamBytes(*pSub, u"PART_0d").substr(0, 4), std::string(4, '\0'));
    }
  }
  EXPECT_TRUE(Reports().empty()) << (Reports().empty() ? "" : Reports()[0]);
}

TEST_F(XStgModelTest, AFailedStoreLeavesTheOldFileWhole) {
  Store(NewModel());
  const std::string sBefore = FileBytes(sPath);
  XOpModel* pOther = NewModel();
  pOther->pDraftAct()->NameSet("CHANGED");
  stg.eFailAt = OpHooks::STG_STORE_ENV_OBJECTS;
  XStgModel s(pOther, sPath.c_str());
  EXPECT_THROW(s.Store(), Exception*);
  s.Erase();
  EXPECT_EQ(stg.vSteps.back(), OpHooks::STG_ABORT_STORE);
  EXPECT_EQ(FileBytes(sPath), sBefore);
  EXPECT_TRUE(FileBytes(sPath.substr(0, sPath.size() - 4) + "~kv.MOD").empty());
  stg.eFailAt = static_cast<OpHooks::StgStep>(-1);
  Store(pOther);
  EXPECT_NE(FileBytes(sPath), sBefore);
}

// A damaged file is reported with the stream and the class of the node where
// reading failed; the file and the open models stay as they were.
TEST_F(XStgModelTest, DamagedFilesAreReportedWithStreamAndClass) {
  struct Case {
    const char* pcName;
    const char16_t* pcStorage;  // sub-storage below PART_0 (null: PART_0 itself)
    const char16_t* pcStream;
    std::function<std::string(const std::string&)> fnDamage;
    const char* pcPlace;
  };
  const Case aCases[] = {
      {"truncated", nullptr, u"PART_0d", [](const std::string& s) { return s.substr(0, s.size() / 2); },
       "stream 'PART_0/PART_0d', class 'XOpModel'"},
      {"unknown class", u"WORKING_DRAFT_0", u"WORKING_DRAFT_0d",
       [](std::string s) {
         const size_t n = s.find("XOpDraft");
         if (n != std::string::npos) s.replace(n, 8, "XOpDrafx");
         return s;
       },
       "stream 'WORKING_DRAFT_0/WORKING_DRAFT_0d', class 'XOpDraft'"},
      {"bad index", u"WORKING_SPACE_1", u"WORKING_SPACE_1d",
       [](const std::string&) { return std::string("\0\0\0\0\0\3\0\0\0\x63", 10); },
       "stream 'WORKING_SPACE_1/WORKING_SPACE_1d', class 'XOpSpace'"},
  };
  new XOpMan(NewModel());
  for (const Case& c : aCases) {
    Store(vModels.front());
    {
      std::unique_ptr<ps::CompoundStorage> pRoot, pModelStg, pSub;
      ASSERT_EQ(ps::StgOpenStorage(sPath.c_str(), ps::STGM_READWRITE | ps::STGM_SHARE_EXCLUSIVE, pRoot), ps::STG_OK);
      ASSERT_EQ(pRoot->OpenStorage(u"PART_0", ps::STGM_READWRITE | ps::STGM_SHARE_EXCLUSIVE, pModelStg), ps::STG_OK);
      ps::CompoundStorage* pTarget = pModelStg.get();
      if (c.pcStorage) {
        ASSERT_EQ(pModelStg->OpenStorage(c.pcStorage, ps::STGM_READWRITE | ps::STGM_SHARE_EXCLUSIVE, pSub), ps::STG_OK);
        pTarget = pSub.get();
      }
      StreamReplace(*pTarget, c.pcStream, c.fnDamage(StreamBytes(*pTarget, c.pcStream)));
      pSub.reset();
      pModelStg.reset();
      ASSERT_EQ(pRoot->Commit(), ps::STG_OK);
      pRoot->Close();
    }
    const std::string sDamaged = FileBytes(sPath);
    rMsgStack().Clear();
    EXPECT_THROW(Load(), Exception*) << c.pcName;
    const std::string sMessages = MsgTexts();
    EXPECT_NE(sMessages.find("Can't Read Model !"), std::string::npos) << c.pcName << "\n" << sMessages;
    EXPECT_NE(sMessages.find(c.pcPlace), std::string::npos) << c.pcName << "\n" << sMessages;
    EXPECT_EQ(FileBytes(sPath), sDamaged) << c.pcName;
    EXPECT_EQ(XOpMan::pModelAct(), vModels.front());
    EXPECT_EQ(XOpMan::pInstance()->rModelList().Size(), 1);
    // Nothing read before the failure is left behind: a second failed read
    // holds no more memory than the first.
    rMsgStack().Clear();
    const uint32_t wUsed = wUsedMemory();
    EXPECT_THROW(Load(), Exception*) << c.pcName;
    rMsgStack().Clear();
    EXPECT_EQ(wUsedMemory(), wUsed) << c.pcName;
  }
  DeleteIfAllowed(XOpMan::pInstance());
  vModels.clear();
}

TEST_F(XStgModelTest, AFileWithoutItsModelStorageIsReported) {
  Store(NewModel());
  // A copy of the root streams without the model's sub-storage.
  const std::string sCopy = sPath.substr(0, sPath.size() - 4) + "copy.MOD";
  {
    std::unique_ptr<ps::CompoundStorage> pRoot, pNew;
    ASSERT_EQ(ps::StgOpenStorage(sPath.c_str(), ps::STGM_READ | ps::STGM_SHARE_EXCLUSIVE, pRoot), ps::STG_OK);
    ASSERT_EQ(ps::StgCreateDocfile(sCopy.c_str(), ps::STGM_CREATE | ps::STGM_READWRITE | ps::STGM_SHARE_EXCLUSIVE, pNew),
              ps::STG_OK);
    ps::ClassId cls;
    ps::ReadClassStg(*pRoot, cls);
    ps::WriteClassStg(*pNew, cls);
    for (const char16_t* pcName : {u"\001CompObj", u"INFO", u"MODEL", u"ENV", u"GLOBAL"}) {
      const std::string s = StreamBytes(*pRoot, pcName);
      std::unique_ptr<ps::CompoundStream> pStream;
      ASSERT_EQ(pNew->CreateStream(pcName, ps::STGM_CREATE | ps::STGM_WRITE | ps::STGM_SHARE_EXCLUSIVE, pStream),
                ps::STG_OK);
      uint32_t w4 = 0;
      pStream->Write(s.data(), static_cast<uint32_t>(s.size()), &w4);
    }
    ASSERT_EQ(pNew->Commit(), ps::STG_OK);
    pNew->Close();
  }
  sPath = sCopy;
  EXPECT_THROW(Load(), Exception*);
  EXPECT_NE(MsgTexts().find("the file holds no model"), std::string::npos) << MsgTexts();
}

TEST_F(XStgModelTest, OneNodeLoadsWithItsSubtree) {
  Store(NewModel());
  XStgModel stgRead(sPath.c_str());
  XObject* p = stgRead.pLoadNode("PART_0/WORKING_SPACE_1");
  auto* pSpace = dynamic_cast<XOpSpace*>(p);
  ASSERT_NE(pSpace, nullptr);
  EXPECT_EQ(std::string(pSpace->sName().pcStr()), "WORKING_SPACE");
  EXPECT_EQ(pSpace->iChildCount(), 4);
  EXPECT_EQ(NameOf(pSpace->pCPlaneAct()), "WORKINGPLANE_YZ");
  EXPECT_THROW(stgRead.pLoadNode("PART_0/NOSUCH_9"), Exception*);
  EXPECT_NE(MsgTexts().find("no storage node 'PART_0/NOSUCH_9'"), std::string::npos) << MsgTexts();
  stgRead.Erase();
  if (auto* pModel = dynamic_cast<XOpModel*>(pSpace->pXOpParent())) vModels.push_back(pModel);
  // The file's own model record, read on the way to the node, goes with the
  // storage: once the loaded tree is freed, nothing of a load is left.
  rMsgStack().Clear();
  const uint32_t wUsed = wUsedMemory();
  {
    XStgModel stgAgain(sPath.c_str());
    XOpObject* pAgain = XOpObject::pAsOpObject(stgAgain.pLoadNode("PART_0/WORKING_SPACE_1"));
    stgAgain.Erase();
    ASSERT_NE(pAgain, nullptr);
    auto* pModel = dynamic_cast<XOpModel*>(pAgain->pXOpParent());
    ASSERT_NE(pModel, nullptr);
    DeleteIfAllowed(pModel);
  }
  rMsgStack().Clear();
  EXPECT_EQ(wUsedMemory(), wUsed);
}

}  // namespace
