// Storage nodes: the sub-storage name table, trees written into node files
// and read back lazily (packed and unpacked, older node versions), damaged
// node files reported without half-made state, the walks, the proxy's
// loading, the extra and root streams, and the undo images of the nodes.
#include "kernel/syskernel/xobject/StgNode.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/File.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Storage.h"
#include "kernel/syskernel/xobject/LogMem.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XObjInfo.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "platform/storage/CompoundFile.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TestApplic.h"

// A model object of the tests: a name (its storage name), a value, and
// storage children it owns. Its class has the storage-node flag.
class XStgTestPart : public XObject {
  XCLASS_DECLARE(XStgTestPart, XObject)
 public:
  XStgTestPart(const char* pcName, int32_t iValue, XClass* pCls = ClassObj())
      : XObject(pCls), _sName(pcName), _iValue(iValue) {}
  XStgTestPart(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
    uint32_t w = 0;
    rStream.ReadQuoted(_sName);
    rStream >> w;
    _iValue = static_cast<int32_t>(w);
  }
  XStgTestPart(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
    rStream >> _sName >> _iValue;
  }
  ~XStgTestPart() override {
    for (XStgTestPart* p : _vChildren) delete p;
  }

  void StoreObjData(XBStream& rStream) override {
    XObject::StoreObjData(rStream);
    rStream << _sName << _iValue;
  }
  void StoreObjData(XAStream& rStream) override {
    XObject::StoreObjData(rStream);
    rStream.WriteQuoted(_sName.pcStr());
    rStream << static_cast<uint32_t>(_iValue) << NewLine;
  }
  const Strg& sStgName() const override { return _sName; }
  void StoreObjInfo(XBStream& rStream) override {
    XObjInfo info(this);
    rStream.StoreObject(&info);
  }
  XObject* pStgFirstChild() override { return _vChildren.empty() ? nullptr : _vChildren.front(); }
  XObject* pStgNextSibling() override {
    if (!_pParent) return nullptr;
    auto& v = _pParent->_vChildren;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() || it + 1 == v.end() ? nullptr : *(it + 1);
  }
  XObject* pAddStgChildAfter(XObject* pChild, XObject* pAfter) override {
    XStgTestPart* p = dynamic_cast<XStgTestPart*>(pChild);
    if (!p) return nullptr;
    auto it = std::find(_vChildren.begin(), _vChildren.end(), pAfter);
    _vChildren.insert(it == _vChildren.end() ? _vChildren.begin() : it + 1, p);
    p->_pParent = this;
    return p;
  }

  XStgTestPart* Add(XStgTestPart* pChild) {
    _vChildren.push_back(pChild);
    pChild->_pParent = this;
    return pChild;
  }
  const Strg& rName() const { return _sName; }
  int32_t iValue() const { return _iValue; }
  const std::vector<XStgTestPart*>& rChildren() const { return _vChildren; }

 private:
  Strg _sName;
  int32_t _iValue;
  XStgTestPart* _pParent = nullptr;
  std::vector<XStgTestPart*> _vChildren;
};
XCLASS_DEFINE_FULL(XStgTestPart, "XStgTestPart", XObject, 2, XCLASS_READERS(XStgTestPart), 1);

// A storage child that its parent keeps inline: no node of its own.
class XStgTestInline : public XStgTestPart {
  XCLASS_DECLARE(XStgTestInline, XStgTestPart)
 public:
  XStgTestInline(const char* pcName, int32_t iValue) : XStgTestPart(pcName, iValue, ClassObj()) {}
};
XCLASS_DEFINE_FULL(XStgTestInline, "XStgTestInline", XStgTestPart, 1, XCLASS_NO_READERS, 0);

namespace {

using kalvtest::KalvTest;

FileType g_StgNodeTestType(".KSN", 0, "Storage Node Test", "1.0", nullptr);

constexpr uint32_t MODE_READ = 16;
constexpr uint32_t MODE_CREATE_STORAGE = 4114;
constexpr uint32_t MODE_CREATE_STREAM = 4113;
constexpr uint32_t MODE_OPEN_READWRITE = 18;

// "name=value(child,child)" of a tree of test parts.
std::string TreeText(const XObject* p) {
  const XStgTestPart* pPart = dynamic_cast<const XStgTestPart*>(p);
  if (!pPart) return p ? "?" : "null";
  std::string s = std::string(pPart->rName().pcStr()) + "=" + std::to_string(pPart->iValue());
  if (pPart->rChildren().empty()) return s;
  s += "(";
  for (size_t i = 0; i < pPart->rChildren().size(); ++i) s += (i ? "," : "") + TreeText(pPart->rChildren()[i]);
  return s + ")";
}

// Model(Door(Hinge, Handle), Note [inline], Front Wall.2, Roof).
std::unique_ptr<XStgTestPart> MakeModel() {
  auto pModel = std::make_unique<XStgTestPart>("Model", 1);
  XStgTestPart* pDoor = pModel->Add(new XStgTestPart("Door", 10));
  pDoor->Add(new XStgTestPart("Hinge", 11));
  pDoor->Add(new XStgTestPart("Handle", 12));
  pModel->Add(new XStgTestInline("Note", 15));
  pModel->Add(new XStgTestPart("Front Wall.2", 20));
  pModel->Add(new XStgTestPart("Roof", 30));
  return pModel;
}
const char* const PC_MODEL_STORED = "Model=1(Door=10(Hinge=11,Handle=12),Front Wall.2=20,Roof=30)";

// The whole content of a stream of a sub-storage (empty sub-storage name:
// a stream of the root storage).
std::string StreamBytes(const std::string& sPath, const char* pcSub, const char* pcStream) {
  Storage root(sPath.c_str(), MODE_READ, 0);
  std::unique_ptr<Storage> pSub;
  Storage* pIn = &root;
  if (pcSub && *pcSub) {
    pSub = std::make_unique<Storage>(root, pcSub, MODE_READ, 0, "", nullptr);
    pIn = pSub.get();
  }
  namespace stg = platform::storage;
  std::unique_ptr<stg::CompoundStream> pStream;
  std::u16string sName(pcStream, pcStream + std::char_traits<char>::length(pcStream));
  if (pIn->pCompound()->OpenStream(sName, MODE_READ, pStream) != stg::STG_OK) return "<missing>";
  stg::ElementStat st;
  pStream->Stat(st);
  std::string s(st.w8Size, '\0');
  uint32_t w4Read = 0;
  pStream->Read(s.data(), static_cast<uint32_t>(s.size()), &w4Read);
  s.resize(w4Read);
  return s;
}

// Replaces a stream of a sub-storage by the bytes.
void StreamReplace(const std::string& sPath, const char* pcSub, const char* pcStream, const std::string& sBytes) {
  Storage root(sPath.c_str(), MODE_OPEN_READWRITE, 0);
  Storage sub(root, pcSub, MODE_OPEN_READWRITE, 0, "", nullptr);
  StgStream stream(sub, pcStream, MODE_CREATE_STREAM, 1);
  stream.Write(sBytes.data(), static_cast<uint32_t>(sBytes.size()));
  stream.Close();
}

// The elements of a storage: "name/" for storages, "name" for streams, in
// the storage's order.
std::vector<std::string> Elements(Storage& rStorage) {
  std::vector<std::string> v;
  for (StorageIterator it(rStorage); !it.bAtEnd(); it.Next())
    v.push_back(std::string(it.rName().pcStr()) + (it.eKind() == StorageIterator::KIND_STORAGE ? "/" : ""));
  std::sort(v.begin(), v.end());
  return v;
}

// Files in a directory whose names end with the extension.
int iFilesEndingWith(const std::string& sDir, const std::string& sExt) {
  int n = 0;
  if (DIR* p = opendir(sDir.c_str())) {
    while (dirent* e = readdir(p)) {
      const std::string s = e->d_name;
      if (s.size() > sExt.size() && s.compare(s.size() - sExt.size(), sExt.size(), sExt) == 0) ++n;
    }
    closedir(p);
  }
  return n;
}

class StgNodeTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
    XStgNode::PackSwitchSet(0);
    XStgNode::PackParamsSet(-1, 0);
  }
  void TearDown() override {
    XStgNode::PackSwitchSet(0);
    XStgNode::PackParamsSet(-1, 0);
    KalvTest::TearDown();
  }

  std::string sFile() const { return sPath("model.ksn"); }

  // Writes the tree into the file through a proxy with all four root streams.
  void Write(XStgTestPart* pModel, const std::string& sFileName = "model.ksn") {
    XStgProxy proxy(pModel, sPath(sFileName).c_str(), "Info", "Data", "Extra", "Root");
    proxy.Store();
    EXPECT_EQ(proxy.Erase(), 1);
  }

  std::unique_ptr<XStgProxy> pOpen(const std::string& sFileName = "model.ksn") {
    return std::make_unique<XStgProxy>(sPath(sFileName).c_str(), "Info", "Data", "Extra", "Root");
  }

  static void Close(std::unique_ptr<XStgProxy>& rp) {
    if (rp && rp->Erase()) rp.reset();
  }

  std::vector<std::string> Errors() {
    std::vector<std::string> v;
    for (const auto& r : rApp().vErrors) v.push_back(r.sText);
    return v;
  }
};

// ---------------------------------------------------------------- name table

struct NameCase {
  const char* pcStgName;
  int32_t iPosition;
  const char* pcExpected;
};

TEST_F(StgNodeTest, SubStorageNames) {
  const std::string s38(38, 'A');
  const std::string s27(27, 'B');
  const std::string sCut = std::string(28, 'A') + "_7";
  const std::string sExact = s27 + "_12";  // exactly 30: kept
  const NameCase aCases[] = {
      {"Door", 12, "Door_12"},
      {"Front Door.v2", 3, "Front?Door?v2_3"},           // blanks and dots
      {"Base_Plate", 0, "Base_Plate_0"},                 // an underscore of the name stays
      {"", 5, "_5"},
      {"\xE9tage-1", 1, "?tage?1_1"},                    // no letters beyond a-z, A-Z
      {s38.c_str(), 7, sCut.c_str()},                    // 40 characters cut to 30
      {s27.c_str(), 12, sExact.c_str()},
      {"Long_Name_With_Underscores_Everywhere", 123, "Long_Name_With_Underscores_123"},
      {"Door", 1234567890, "Door_1234567890"},
  };
  for (const NameCase& c : aCases) {
    const Strg s = XStgNode::sSubStorageName(c.pcStgName, c.iPosition);
    EXPECT_STREQ(s.pcStr(), c.pcExpected) << c.pcStgName << " at " << c.iPosition;
    EXPECT_LE(s.wLength(), XStgNode::W4_NAME_MAX);
  }
}

TEST_F(StgNodeTest, SplitHoldNests) {
  ASSERT_EQ(iStgNodeSplitHoldLevel(), 0);
  StgNodeSplitHold(false);
  StgNodeSplitHold(false);
  EXPECT_EQ(iStgNodeSplitHoldLevel(), 2);
  for (int32_t iExpected : {1, 0, 0}) {  // never below 0
    StgNodeSplitHold(true);
    EXPECT_EQ(iStgNodeSplitHoldLevel(), iExpected);
  }
}

// ---------------------------------------------------------------- writing and reading

class StgNodePackTest : public StgNodeTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(StgNodePackTest, TreeIsWrittenIntoNodeFilesAndReadBack) {
  XStgNode::PackSwitchSet(GetParam());
  XStgNode::PackParamsSet(9, 0);
  std::unique_ptr<XStgTestPart> pModel = MakeModel();
  Write(pModel.get());

  // The layout: the root's streams, a sub-storage per child with the flag
  // (the inline child at position 1 counts, but gets none).
  {
    Storage root(sFile().c_str(), MODE_READ, 0);
    EXPECT_EQ(root.w2ClipFormat(), 2);  // the root data object's class version
    EXPECT_EQ(Elements(root), (std::vector<std::string>{"Data", "Door_0/", "Extra", "Front?Wall?2_2/", "Info",
                                                        "Roof_3/", "Root"}));
    Storage door(root, "Door_0", MODE_READ, 0, "", nullptr);
    EXPECT_STREQ(door.rTypeName().pcStr(), XStgNode::pcTypeText());
    EXPECT_STREQ(door.rVersion().pcStr(), "3.0");
    EXPECT_EQ(door.w2ClipFormat(), 2);
    EXPECT_EQ(Elements(door), (std::vector<std::string>{"Door_0d", "Door_0i", "Handle_1/", "Hinge_0/"}));
  }
  const std::string sData = StreamBytes(sFile(), "Door_0", "Door_0d");
  ASSERT_GE(sData.size(), 8u);
  if (GetParam() == 0) {
    EXPECT_EQ(sData.substr(0, 4), std::string(4, '\0'));
    EXPECT_EQ(sData.substr(4, 4), kalvtest::Bytes().U32(OBJ_CLASS).s());
  } else {
    EXPECT_EQ(sData.substr(0, 4), kalvtest::Bytes().U32(static_cast<uint32_t>(GetParam())).s());
    EXPECT_EQ(sData.substr(4, 4), kalvtest::Bytes().U32(static_cast<uint32_t>(sData.size() - 8)).s());
    EXPECT_EQ(sData.substr(8, 2), "\x1f\x8b");  // the packed file
  }
  // The root's data stream holds the record alone, whatever the switch.
  EXPECT_EQ(StreamBytes(sFile(), "", "Data").substr(0, 4), kalvtest::Bytes().U32(OBJ_CLASS).s());

  std::unique_ptr<XStgProxy> pProxy = pOpen();
  std::unique_ptr<XObject> pRead(pProxy->pLoadAll());
  EXPECT_EQ(TreeText(pRead.get()), PC_MODEL_STORED);
  const XObjInfo* pInfo = XObjInfo::CastDown(pProxy->pRoot()->pInfo());
  ASSERT_NE(pInfo, nullptr);
  EXPECT_STREQ(pInfo->ObjClsName.pcStr(), "XStgTestPart");
  EXPECT_STREQ(pInfo->ObjName.pcStr(), "Model");
  Close(pProxy);
  EXPECT_EQ(iFilesEndingWith(sTempDir(), ".bin"), 0);  // the temporary packed files are gone
  EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(PackSwitch, StgNodePackTest, ::testing::Values(0, 1, 7));

TEST_F(StgNodeTest, ChildrenComeBackInTheOrderTheyWereWritten) {
  // The storage lists short names first: "A_1" before "Base_0", "P_9"
  // before "P_10".
  XStgTestPart model("Model", 1);
  model.Add(new XStgTestPart("Base", 100));
  model.Add(new XStgTestPart("A", 101));
  for (int i = 2; i < 12; ++i) model.Add(new XStgTestPart("P", i));
  Write(&model);
  std::unique_ptr<XStgProxy> pProxy = pOpen();
  std::unique_ptr<XObject> pRead(pProxy->pLoadAll());
  EXPECT_EQ(TreeText(pRead.get()), TreeText(&model));
  Close(pProxy);
}

TEST_F(StgNodeTest, ReadingIsLazy) {
  std::unique_ptr<XStgTestPart> pModel = MakeModel();
  Write(pModel.get());
  std::unique_ptr<XStgProxy> pProxy = pOpen();
  XStgNodeRoot* pRoot = pProxy->pRoot();
  EXPECT_FALSE(pRoot->bInfoRead());
  EXPECT_FALSE(pRoot->bDataRead());
  EXPECT_FALSE(pRoot->bChildrenEnumerated());
  EXPECT_EQ(pRoot->iChildCount(), 0);

  // The first child enumerates the sub-storages once.
  XStgNode* pDoor = pRoot->pFirstChildNode();
  ASSERT_NE(pDoor, nullptr);
  EXPECT_EQ(pRoot->iChildCount(), 3);
  EXPECT_EQ(pRoot->pFirstChildNode(), pDoor);
  EXPECT_EQ(pRoot->iChildCount(), 3);
  EXPECT_STREQ(pDoor->rStgName().pcStr(), "Door_0");
  EXPECT_STREQ(pDoor->rDataName().pcStr(), "Door_0d");
  EXPECT_FALSE(pDoor->bDataRead());
  EXPECT_EQ(pDoor->iChildCount(), 0);

  // Loading one node reads it, its ancestors and its subtree only.
  XStgNode* pHinge = pDoor->pFirstChildNode();
  ASSERT_NE(pHinge, nullptr);
  XStgNode* pHandle = pHinge->pNextChildNode();
  ASSERT_NE(pHandle, nullptr);
  XObject* pHingeData = pProxy->pLoadNode(pHinge);
  EXPECT_EQ(TreeText(pHingeData), "Hinge=11");
  EXPECT_EQ(TreeText(pRoot->pObject()), "Model=1(Door=10(Hinge=11))");
  EXPECT_FALSE(pHandle->bDataRead());
  EXPECT_FALSE(pDoor->pNextChildNode()->bDataRead());
  EXPECT_TRUE(pRoot->bInfoRead());

  // Loading the rest attaches every object once, in child order.
  std::unique_ptr<XObject> pRead(pProxy->pLoadAll());
  EXPECT_EQ(pRead.get(), pRoot->pObject());
  EXPECT_EQ(TreeText(pRead.get()), PC_MODEL_STORED);
  EXPECT_EQ(pProxy->pLoadNode(pHinge), pHingeData);
  EXPECT_EQ(TreeText(pRead.get()), PC_MODEL_STORED);
  EXPECT_TRUE(Errors().empty());
  Close(pProxy);
}

// Older node versions (no pack flag), foreign sub-storages and sub-storages
// without a type text, in a file built here storage by storage.
class StgNodeVersionTest : public StgNodeTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(StgNodeVersionTest, HandBuiltFileIsRead) {
  const uint16_t w2Version = GetParam();
  XStgTestPart model("Model", 1);
  XStgTestPart door("Door", 10);
  XStgTestPart plain("Plain", 12);
  {
    Storage root(sFile().c_str(), MODE_CREATE_STORAGE, 1);
    {
      XBStgStream info(root, "Info", MODE_CREATE_STREAM, 1);
      model.StoreObjInfo(info);
      XBStgStream data(root, "Data", MODE_CREATE_STREAM, 1);
      data.StoreObject(&model);
    }
    auto fnNode = [&](const char* pcName, const char* pcType, XStgTestPart& rPart) {
      const ApplicVersion version(w2Version, 0);
      Storage sub(root, pcName, MODE_CREATE_STORAGE, 1, pcType, &version, 2);
      const std::string sName = pcName;
      XBStgStream info(sub, (sName + "i").c_str(), MODE_CREATE_STREAM, 1);
      rPart.StoreObjInfo(info);
      XBStgStream data(sub, (sName + "d").c_str(), MODE_CREATE_STREAM, 1);
      if (w2Version >= 3) data << static_cast<uint32_t>(0);
      data.StoreObject(&rPart);
    };
    fnNode("Door_0", XStgNode::pcTypeText(), door);
    fnNode("Other_1", "Something Else", door);  // not a node
    fnNode("Plain_2", "", plain);               // a node without type text
  }
  XStgNodeRoot* pRoot = new XStgNodeRoot(sFile().c_str(), "Info", "Data", nullptr, nullptr);
  pRoot->LoadSubtree();
  std::unique_ptr<XObject> pRead(pRoot->pObject());
  EXPECT_EQ(TreeText(pRead.get()), "Model=1(Door=10,Plain=12)");
  EXPECT_EQ(pRoot->iChildCount(), 2);
  EXPECT_EQ(pRoot->Erase(), 1);
  delete pRoot;
  EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(NodeVersions, StgNodeVersionTest, ::testing::Values(1, 2, 3));

// ---------------------------------------------------------------- damaged files

struct DamageCase {
  const char* pcName;
  int32_t iPack;                             // pack switch of the writing
  const char* pcStream;                      // stream of "Door_0" replaced, or null: removed
  std::string (*pfnBytes)(const std::string& sOld);
};

void PrintTo(const DamageCase& c, std::ostream* pOut) { *pOut << c.pcName; }

std::string CutShort(const std::string& s) { return s.substr(0, 10); }
std::string PackedGarbage(const std::string&) {
  return kalvtest::Bytes().U32(1).U32(16).U32(0x1f8b0800).U32(0xDEADBEEF).U32(0).U32(7).s();
}
std::string LengthBeyondStream(const std::string&) { return kalvtest::Bytes().U32(1).U32(0x7FFFFFF0).U32(0).s(); }
std::string UnknownClass(const std::string&) {
  return kalvtest::Bytes().U32(0).U32(OBJ_CLASS).U32(1).Str("XNoSuchClass").U32(1).s();
}

class StgNodeDamageTest : public StgNodeTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StgNodeDamageTest, DamagedDataStreamIsReportedAndNothingIsHalfMade) {
  const DamageCase& c = GetParam();
  XStgNode::PackSwitchSet(c.iPack);
  std::unique_ptr<XStgTestPart> pModel = MakeModel();
  Write(pModel.get());
  StreamReplace(sFile(), "Door_0", c.pcStream, c.pfnBytes(StreamBytes(sFile(), "Door_0", c.pcStream)));

  std::unique_ptr<XStgProxy> pProxy = pOpen();
  XStgNode* pDoor = pProxy->pRoot()->pFirstChildNode();
  ASSERT_NE(pDoor, nullptr);
  for (int iTry = 0; iTry < 2; ++iTry) {
    Exception* p = kalvtest::pRaisedBy([&] { pDoor->pObject(); });
    ASSERT_NE(p, nullptr) << c.pcName;
    EXPECT_EQ(p->iKind(), EXC_FILE) << c.pcName;
    EXPECT_FALSE(kalvtest::StackEntries().empty()) << c.pcName;
    rMsgStack().Clear();
    EXPECT_FALSE(pDoor->bDataRead());
  }
  EXPECT_EQ(iFilesEndingWith(sTempDir(), ".bin"), 0) << c.pcName;
  // The rest of the file is still read.
  XStgNode* pRoof = pDoor->pNextChildNode()->pNextChildNode();
  EXPECT_EQ(TreeText(pRoof->pObject()), "Roof=30");
  delete pRoof->pObject();
  Close(pProxy);
}

INSTANTIATE_TEST_SUITE_P(Damage, StgNodeDamageTest,
                         ::testing::Values(DamageCase{"CutShort", 0, "Door_0d", &CutShort},
                                           DamageCase{"PackedGarbage", 1, "Door_0d", &PackedGarbage},
                                           DamageCase{"LengthBeyondStream", 1, "Door_0d", &LengthBeyondStream},
                                           DamageCase{"UnknownClass", 0, "Door_0d", &UnknownClass}),
                         [](const auto& info) { return std::string(info.param.pcName); });

TEST_F(StgNodeTest, SubStorageWithoutItsStreamsIsReportedWhenEnumerated) {
  std::unique_ptr<XStgTestPart> pModel = MakeModel();
  Write(pModel.get());
  {
    Storage root(sFile().c_str(), MODE_OPEN_READWRITE, 0);
    const ApplicVersion version(3, 0);
    Storage empty(root, "Empty_9", MODE_CREATE_STORAGE, 1, XStgNode::pcTypeText(), &version, 1);
  }
  std::unique_ptr<XStgProxy> pProxy = pOpen();
  for (int iTry = 0; iTry < 2; ++iTry) {
    kalvtest::ExpectFileError([&] { pProxy->pRoot()->pFirstChildNode(); }, FILE_ERR_OPEN);
    EXPECT_EQ(pProxy->pRoot()->iChildCount(), 0);
    EXPECT_FALSE(pProxy->pRoot()->bChildrenEnumerated());
  }
  // The file's other streams are free again: the root reads.
  std::unique_ptr<XObject> pData(pProxy->pRoot()->pObject());
  EXPECT_EQ(TreeText(pData.get()), "Model=1");
  Close(pProxy);
}

TEST_F(StgNodeTest, FileThatIsNoStorageIsReported) {
  kalvtest::FileWrite(sFile(), "this is no compound file");
  std::unique_ptr<XStgProxy> pProxy;
  kalvtest::ExpectFileError([&] { pProxy = pOpen(); }, FILE_ERR_OPEN);
  EXPECT_EQ(pProxy, nullptr);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"bad precondition : not a structured storage file"}));
}

// ---------------------------------------------------------------- walks

struct Visits {
  std::vector<std::string> vNames;
  int iStopAt = 0;  // the visit that returns iStopResult (1-based), 0: never
  int iStopResult = 1;
};

int Visit(XStgNode* pNode, void* pData) {
  Visits& r = *static_cast<Visits*>(pData);
  r.vNames.push_back(pNode->bIsRoot() ? "root" : pNode->rStgName().pcStr());
  return static_cast<int>(r.vNames.size()) == r.iStopAt ? r.iStopResult : 2;
}

TEST_F(StgNodeTest, Walks) {
  std::unique_ptr<XStgTestPart> pModel = MakeModel();
  Write(pModel.get());
  std::unique_ptr<XStgProxy> pProxy = pOpen();
  XStgNodeRoot* pRoot = pProxy->pRoot();
  {
    Visits v;
    EXPECT_EQ(pRoot->ForStgSubtree(&Visit, &v, 1), 2);
    EXPECT_EQ(v.vNames, (std::vector<std::string>{"root", "Door_0", "Front?Wall?2_2", "Roof_3", "Hinge_0",
                                                  "Handle_1"}));
  }
  {
    Visits v;
    EXPECT_EQ(pRoot->ForStgSubtree(&Visit, &v, 0), 2);
    EXPECT_EQ(v.vNames.size(), 5u);
  }
  {
    Visits v;
    v.iStopAt = 3;
    EXPECT_EQ(pRoot->ForStgSubtree(&Visit, &v, 1), 1);
    EXPECT_EQ(v.vNames.size(), 3u);
  }
  XStgNode* pHinge = pRoot->pFirstChildNode()->pFirstChildNode();
  {
    Visits v;
    EXPECT_EQ(pHinge->ForStgAncestors(&Visit, &v, 1), 2);
    EXPECT_EQ(v.vNames, (std::vector<std::string>{"Hinge_0", "Door_0", "root"}));
  }
  {
    Visits v;
    v.iStopAt = 1;
    v.iStopResult = 5;
    EXPECT_EQ(pHinge->ForStgAncestors(&Visit, &v, 0), 5);
    EXPECT_EQ(v.vNames, (std::vector<std::string>{"Door_0"}));
  }
  {
    Visits v;
    EXPECT_EQ(pRoot->ForStgChildren(&Visit, &v), 2);
    EXPECT_EQ(v.vNames, (std::vector<std::string>{"Door_0", "Front?Wall?2_2", "Roof_3"}));
  }
  {
    Visits v;
    v.iStopAt = 2;
    EXPECT_EQ(pRoot->ScanTree(&Visit, &v, 0), 1);
    EXPECT_EQ(v.vNames, (std::vector<std::string>{"Door_0", "Front?Wall?2_2"}));
  }
  EXPECT_EQ(pRoot->ForStgChildren(nullptr, nullptr), 2);
  EXPECT_EQ(pRoot->ForStgSubtree(nullptr, nullptr, 1), 2);
  EXPECT_EQ(pRoot->ForStgAncestors(nullptr, nullptr, 1), 2);
  EXPECT_FALSE(pRoot->bDataRead());  // walks read no objects
  Close(pProxy);
}

// ---------------------------------------------------------------- the proxy

TEST_F(StgNodeTest, LoadNodeReportsNodesOutsideItsTreeAndLoadsThemAllTheSame) {
  std::unique_ptr<XStgTestPart> pModel = MakeModel();
  Write(pModel.get());
  Write(pModel.get(), "other.ksn");
  std::unique_ptr<XStgProxy> pProxy = pOpen();
  std::unique_ptr<XStgProxy> pOther = pOpen("other.ksn");

  // The root is not among its own ancestors.
  std::unique_ptr<XObject> pRead(pProxy->pLoadNode(pProxy->pRoot()));
  EXPECT_EQ(TreeText(pRead.get()), PC_MODEL_STORED);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sText, "bad precondition : unknown node");
  EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XStgProxy");
  EXPECT_EQ(rApp().vErrors[0].iLine, 205);

  XStgNode* pForeign = pOther->pRoot()->pFirstChildNode()->pNextChildNode();
  XObject* pForeignData = pProxy->pLoadNode(pForeign);
  EXPECT_EQ(TreeText(pForeignData), "Front Wall.2=20");
  EXPECT_EQ(rApp().vErrors.size(), 2u);
  delete pOther->pRoot()->pObject();

  // A node of its own tree loads without a report.
  rApp().vErrors.clear();
  EXPECT_EQ(TreeText(pProxy->pLoadNode(pProxy->pRoot()->pFirstChildNode())), "Door=10(Hinge=11,Handle=12)");
  EXPECT_TRUE(Errors().empty());
  Close(pProxy);
  Close(pOther);
}

TEST_F(StgNodeTest, ExtraAndRootStreams) {
  XStgTestPart model("Model", 1);
  model.Add(new XStgTestPart("Door", 10));
  XStgTestPart a("A", 1);
  XStgTestPart b("B", 2);
  {
    XStgProxy proxy(&model, sFile().c_str(), "Info", "Data", "Extra", "Root");
    proxy.Store();
    XStgNodeRoot* pRoot = proxy.pRoot();
    pRoot->StoreExtra(&a, 0);
    pRoot->StoreExtra(&a, 0);      // a back reference
    pRoot->StoreRootExtra(&b, 1);  // forgotten: written whole again
    pRoot->StoreRootExtra(&b, 1);
    // A child node has no extra stream.
    XStgNode* pDoor = pRoot->pFirstChildNode();
    ASSERT_NE(pDoor, nullptr);
    pDoor->StoreExtra(&a, 0);
    EXPECT_EQ(pDoor->pReadExtra(), nullptr);
    EXPECT_EQ(proxy.Erase(), 1);
  }
  std::unique_ptr<XStgProxy> pProxy = pOpen();
  XStgNodeRoot* pRoot = pProxy->pRoot();
  std::unique_ptr<XObject> pA1(pRoot->pReadExtra());
  XObject* pA2 = pRoot->pReadExtra();
  EXPECT_EQ(pA2, pA1.get());
  EXPECT_EQ(TreeText(pA1.get()), "A=1");
  std::unique_ptr<XObject> pB1(pRoot->pReadRootExtra());
  std::unique_ptr<XObject> pB2(pRoot->pReadRootExtra());
  EXPECT_NE(pB1.get(), pB2.get());
  EXPECT_EQ(TreeText(pB2.get()), "B=2");
  Close(pProxy);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(StgNodeTest, NodesAreNeverStoredAndMustBeErased) {
  std::unique_ptr<XStgTestPart> pModel = MakeModel();
  Write(pModel.get());
  XStgNodeRoot* pRoot = new XStgNodeRoot(sFile().c_str(), "Info", "Data", nullptr, nullptr);
  XBMStream out;
  pRoot->StoreObjData(out);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sText, "should never occur : filing not implemented");
  EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XStgNodeRoot");

  // Destroyed without Erase: reported, and the file is given up all the same.
  delete pRoot;
  ASSERT_EQ(rApp().vErrors.size(), 2u);
  EXPECT_EQ(rApp().vErrors[1].sText, "bad precondition : Erase not called");
  EXPECT_EQ(rApp().vErrors[1].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XStgNode");
  std::unique_ptr<XStgProxy> pProxy = pOpen();  // the file can be opened again
  Close(pProxy);

  // A stream that names the proxy class gets the report and an empty proxy,
  // which holds no file and goes without a report.
  const std::string sRecord = kalvtest::Bytes().U32(OBJ_CLASS).U32(1).Str("XStgProxy").U32(1).s();
  {
    XBMStream in;
    in.SetData(sRecord.data(), static_cast<uint32_t>(sRecord.size()));
    std::unique_ptr<XObject> pRead(in.ReadObj(nullptr));
    ASSERT_NE(dynamic_cast<XStgProxy*>(pRead.get()), nullptr);
    EXPECT_EQ(static_cast<XStgProxy*>(pRead.get())->pRoot(), nullptr);
    ASSERT_EQ(rApp().vErrors.size(), 3u);
    EXPECT_EQ(rApp().vErrors[2].sText, "should never occur : filing not implemented");
    EXPECT_EQ(rApp().vErrors[2].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XStgProxy");
    pRead.reset();
    EXPECT_EQ(rApp().vErrors.size(), 3u);
  }
  rApp().vErrors.clear();

  // Read inside an array whose next cell names an unknown class: the read
  // fails and the proxy it made is freed with the array.
  {
    const std::string sArray = kalvtest::Bytes()
                                   .U32(OBJ_CLASS).U32(3)
                                   .Str("XCollection").U32(1).Str("XObject").U32(1).Str("XArray").U32(1)
                                   .U32(2).s() +
                               sRecord + kalvtest::Bytes().U32(OBJ_CLASS).U32(1).Str("XNoSuchClass").U32(1).s();
    XBMStream in;
    in.SetData(sArray.data(), static_cast<uint32_t>(sArray.size()));
    const int32_t iProxies = XStgProxy::ClassObj()->i4Instances();
    kalvtest::ExpectFileError([&] { in.ReadObj(nullptr); }, FILE_ERR_READ);
    EXPECT_EQ(XStgProxy::ClassObj()->i4Instances(), iProxies);
    ASSERT_GE(rApp().vErrors.size(), 1u);
    EXPECT_EQ(rApp().vErrors[0].sText, "should never occur : filing not implemented");
  }
  rApp().vErrors.clear();

  XStgProxy* pLeft = pOpen().release();
  delete pLeft;
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sText, "bad precondition : Erase not called");
  EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XStgProxy");
}

TEST_F(StgNodeTest, DumpsNameTheirClassesAfterTheBaseDump) {
  std::unique_ptr<XStgTestPart> pModel = MakeModel();
  Write(pModel.get());
  std::unique_ptr<XStgProxy> pProxy = pOpen();
  const std::string sProxy = kalvtest::DebugPrintCapture([&] { pProxy->Print(); });
  EXPECT_NE(sProxy.find("# XStgProxy"), std::string::npos);
  const std::string sRoot = kalvtest::DebugPrintCapture([&] { pProxy->pRoot()->Print(); });
  const size_t iNode = sRoot.find("# XNode");
  const size_t iStgNode = sRoot.find("# XStgNode\n");
  const size_t iRoot = sRoot.find("# XStgNodeRoot");
  ASSERT_NE(iNode, std::string::npos);
  ASSERT_NE(iStgNode, std::string::npos);
  ASSERT_NE(iRoot, std::string::npos);
  EXPECT_LT(iNode, iStgNode);
  EXPECT_LT(iStgNode, iRoot);
  EXPECT_NE(sRoot.find("_sDataName : Data"), std::string::npos);
  Close(pProxy);
}

// ---------------------------------------------------------------- undo images

TEST_F(StgNodeTest, ImageRestoreKeepsNamesAndNeverRevivesTheStorage) {
  std::unique_ptr<XStgTestPart> pModel = MakeModel();
  Write(pModel.get());
  XStgNodeRoot* pRoot = new XStgNodeRoot(sFile().c_str(), "Info", "Data", "Extra", "Root");
  Storage* pStorage = pRoot->pStorage();
  LogMemHandle h;
  pRoot->SaveImage(h);
  ASSERT_FALSE(h.bIsNull());

  // Read after the image was taken: the object read stays with the node.
  XObject* pInfo = pRoot->pInfo();
  ASSERT_NE(pInfo, nullptr);
  pRoot->RestoreImage(h);
  EXPECT_STREQ(pRoot->rInfoName().pcStr(), "Info");
  EXPECT_STREQ(pRoot->rRootName().pcStr(), "Root");
  EXPECT_STREQ(pRoot->rStgName().pcStr(), sFile().c_str());
  EXPECT_EQ(pRoot->pStorage(), pStorage);
  EXPECT_EQ(pRoot->pInfo(), pInfo);
  std::unique_ptr<XObject> pData(pRoot->pObject());
  EXPECT_EQ(TreeText(pData.get()), "Model=1");

  // Erased: the image of the open node does not bring the storage back.
  EXPECT_EQ(pRoot->Erase(), 1);
  pRoot->RestoreImage(h);
  EXPECT_EQ(pRoot->pStorage(), nullptr);
  EXPECT_STREQ(pRoot->rDataName().pcStr(), "Data");
  EXPECT_EQ(pRoot->pReadRootExtra(), nullptr);
  h.Free();
  delete pRoot;
  EXPECT_TRUE(Errors().empty());

  // The proxy keeps its root node and path the same way.
  std::unique_ptr<XStgProxy> pProxy = pOpen();
  XStgNodeRoot* pProxyRoot = pProxy->pRoot();
  LogMemHandle hp;
  pProxy->SaveImage(hp);
  pProxy->RestoreImage(hp);
  hp.Free();
  EXPECT_EQ(pProxy->pRoot(), pProxyRoot);
  EXPECT_EQ(std::string(pProxy->pcPath()), sFile());
  Close(pProxy);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
