// The layer handle: the default layer tree, the lookups with the type
// fallback chain, the layers' stored form and notifications, and handles of
// older class versions.
#include "opengine/opengine/XOpLayerHandle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/syskernel/xobject/XLink.h"
#include "opengine/opengine/test/OpTestSupport.h"

namespace {

std::vector<XLayer*> Children(XLayer* p) {
  std::vector<XLayer*> v;
  for (const XLink* pL = p->rChildren().pFirst(); pL && pL != XNILLINK; pL = pL->pLinkNext())
    v.push_back(dynamic_cast<XLayer*>(const_cast<XLink*>(pL)));
  return v;
}

std::string Names(const std::vector<XLayer*>& v) {
  std::string s;
  for (XLayer* p : v) s += (s.empty() ? "" : "|") + std::string(p->sName().pcStr());
  return s;
}

// Records the change codes a layer sends.
class LayerListener : public XObject {
 public:
  LayerListener() : XObject(XObject::ClassObj()) {}
  void Update(XObject*, XUpdatePara* pHint) override {
    auto* p = dynamic_cast<XUpdateParaLayer*>(pHint);
    vCodes.push_back(p ? p->iCode : -1);
  }
  std::vector<int> vCodes;
};

class XOpLayerHandleTest : public OpTest {
 protected:
  void TearDown() override {
    for (XOpLayerHandle* p : vHandles)
      if (p->Erase()) delete p;
    OpTest::TearDown();
  }
  XOpLayerHandle* New() {
    DisplayModes dm(Color(0, 0, 0), 0, 0.0f, 1, 1, 0);
    vHandles.push_back(new XOpLayerHandle("DEFAULT", dm));
    return vHandles.back();
  }
  XOpLayerHandle* Read(const std::string& s) {
    auto* p = dynamic_cast<XOpLayerHandle*>(optest::FromText(s));
    if (p) vHandles.push_back(p);
    return p;
  }
  // The text of a handle written with the current version, made into a
  // record of class version iVersion with the last iDrop slot references
  // taken away.
  std::string OldText(XOpLayerHandle* p, int iVersion, int iDrop) {
    std::string s = optest::TextOf(p);
    const size_t n = s.find("XOpLayerHandle 8");
    EXPECT_NE(n, std::string::npos);
    s.replace(n, 16, "XOpLayerHandle " + std::to_string(iVersion));
    for (int i = 0; i < iDrop; ++i) {
      const size_t nRef = s.rfind("OBJ_REF");
      s.erase(nRef, s.find('\n', nRef) + 1 - nRef);
    }
    return s;
  }
  std::vector<XOpLayerHandle*> vHandles;
};

TEST_F(XOpLayerHandleTest, NewHandleHasTheDefaultTree) {
  XOpLayerHandle* p = New();
  XLayer* pRoot = p->pRoot();
  ASSERT_NE(pRoot, nullptr);
  EXPECT_EQ(std::string(pRoot->sName().pcStr()), "DEFAULT");
  EXPECT_EQ(Names(Children(pRoot)), "KONTUR|TEXT|HATCH|DIMENSION|HELP|CENTRE|WINDING|HIDDEN|GRF2SOLID3_HIDDEN|TANGENT");
  std::vector<XLayer*> vDim = Children(p->pSlot(XOpLayerHandle::SLOT_DIMENSION));
  ASSERT_EQ(vDim.size(), 4u);
  EXPECT_EQ(Names(vDim), "DIM TEXTS|DIM LINES|DIM BOUNDS|DIM TOLERANCE");
  const int aiColors[4] = {13, 12, 12, 13};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(vDim[i]->rDisplayModes()._cColor == Color(aiColors[i])) << i;
  EXPECT_EQ(std::string(vDim[1]->sKey().pcStr()), "DIM LINES");
  EXPECT_EQ(static_cast<int8_t>(p->pSlot(XOpLayerHandle::SLOT_HELP)->rDisplayModes()._w1Rank), -40);
  EXPECT_TRUE(p->pSlot(XOpLayerHandle::SLOT_HELP)->rDisplayModes()._cColor == Color(2));
  EXPECT_EQ(p->pSlot(XOpLayerHandle::SLOT_CENTRE)->rDisplayModes()._w1Style, 3);
  EXPECT_EQ(p->pSlot(XOpLayerHandle::SLOT_WINDING)->rDisplayModes()._w1Style, 0);
  EXPECT_FLOAT_EQ(p->pSlot(XOpLayerHandle::SLOT_TANGENT)->rDisplayModes()._fWidth, 0.1f);
  EXPECT_EQ(std::string(p->pSlot(XOpLayerHandle::SLOT_DIMENSION)->sKey().pcStr()), "DIMENSION");
}

TEST_F(XOpLayerHandleTest, TypeLookupFallsBackAlongTheChain) {
  XOpLayerHandle* p = New();
  struct Case {
    uint32_t iType;
    const char* pcExpected;
  } aCases[] = {{0, "KONTUR"},      {1, "TEXT"},        {2, "HATCH"},     {3, "DIMENSION"}, {4, "DEFAULT"},
                {5, "DIM TEXTS"},   {6, "DIM BOUNDS"},  {7, "DIM LINES"}, {8, "HELP"},      {9, "CENTRE"},
                {10, "WINDING"},    {11, "HIDDEN"},     {12, "GRF2SOLID3_HIDDEN"},           {13, "DIM TOLERANCE"},
                {14, "TANGENT"}};
  for (const Case& c : aCases) {
    XLayer* pL = p->pLayerForType(c.iType);
    ASSERT_NE(pL, nullptr) << c.iType;
    EXPECT_EQ(std::string(pL->sName().pcStr()), c.pcExpected) << c.iType;
  }
  EXPECT_EQ(p->pLayerForType(15), nullptr);
  EXPECT_EQ(std::string(p->rLayerNameForType(15).pcStr()), "");
  // Empty slots fall through: text -> help -> dimension -> hatch ...
  p->SlotSet(XOpLayerHandle::SLOT_TEXT, nullptr);
  EXPECT_EQ(p->pLayerForType(1), p->pSlot(XOpLayerHandle::SLOT_HELP));
  p->SlotSet(XOpLayerHandle::SLOT_HELP, nullptr);
  EXPECT_EQ(p->pLayerForType(1), p->pSlot(XOpLayerHandle::SLOT_DIMENSION));
  p->SlotSet(XOpLayerHandle::SLOT_TANGENT, nullptr);
  EXPECT_EQ(p->pLayerForType(14), p->pRoot());
  // Without a tolerance child the dimension layer itself answers type 13.
  XLayer* pDim = p->pSlot(XOpLayerHandle::SLOT_DIMENSION);
  XLayer* pTol = Children(pDim).back();
  pDim->SubLayerRemove(pTol);
  EXPECT_EQ(p->pLayerForType(13), pDim);
  XLayer::SubLayerAdd(p->pRoot(), pTol);
  XLayer* pOut = nullptr;
  EXPECT_EQ(p->bDimSubLayerFind("DIMENSION", 2, pOut), 1);
  EXPECT_EQ(std::string(pOut->sName().pcStr()), "DIM LINES");
  EXPECT_EQ(p->bDimSubLayerFind("DIMENSION", 0, pOut), 0);
  EXPECT_EQ(p->iDimRoleByName("DIM BOUNDS"), 3);
  EXPECT_EQ(p->iDimRoleByName("KONTUR"), -1);
}

TEST_F(XOpLayerHandleTest, LayersNotifyWithTheirChangeCodes) {
  XOpLayerHandle* p = New();
  XLayer* pText = p->pSlot(XOpLayerHandle::SLOT_TEXT);
  XLayer* pHatch = p->pSlot(XOpLayerHandle::SLOT_HATCH);
  LayerListener root, text, hatch;
  p->pRoot()->AddDependent(&root);
  pText->AddDependent(&text);
  pHatch->AddDependent(&hatch);
  pText->ColorSet(Color(3));
  pText->ColorSet(Color(3));
  pText->NameSet("TEXTE");
  pHatch->ParentSet(pText);
  XLayer::SubLayerAdd(pText, pHatch);  // already a child: list unchanged, still told
  EXPECT_EQ(text.vCodes, (std::vector<int>{7, 7, 5, 0, 0}));
  EXPECT_EQ(root.vCodes, (std::vector<int>{3}));
  EXPECT_EQ(Children(pText).size(), 1u);
  for (XLayer* pL : {p->pRoot(), pText, pHatch}) pL->RemoveDependent(pL == pText ? &text : pL == pHatch ? &hatch : &root);
}

TEST_F(XOpLayerHandleTest, StoredFormsRoundTripAndTheSecondNameIsChecked) {
  XOpLayerHandle* p = New();
  p->pSlot(XOpLayerHandle::SLOT_TEXT)->Name2Set("bad-name");
  for (bool bBinary : {false, true}) {
    XObject* pRead = bBinary ? optest::FromBinary(optest::BinaryOf(p)) : optest::FromText(optest::TextOf(p));
    auto* pH = dynamic_cast<XOpLayerHandle*>(pRead);
    ASSERT_NE(pH, nullptr);
    vHandles.push_back(pH);
    EXPECT_EQ(Names(Children(pH->pRoot())), Names(Children(p->pRoot())));
    for (int i = 0; i < XOpLayerHandle::SLOT_COUNT; ++i) {
      auto e = static_cast<XOpLayerHandle::Slot>(i);
      EXPECT_EQ(std::string(pH->pSlot(e)->sName().pcStr()), std::string(p->pSlot(e)->sName().pcStr()));
    }
    // A second name with a hyphen does not survive reading.
    EXPECT_EQ(std::string(pH->pSlot(XOpLayerHandle::SLOT_TEXT)->sKey().pcStr()), "");
    EXPECT_EQ(pH->pLayerOfStoredName("HATCH"), pH->pSlot(XOpLayerHandle::SLOT_HATCH));
    EXPECT_EQ(pH->pLayerOfStoredName(""), pH->pRoot());
    EXPECT_EQ(pH->pLayerOfStoredName("NOSUCH"), nullptr);
  }
}

TEST_F(XOpLayerHandleTest, LayerNamedMasslinienLosesItsSecondNameInBinaryOnly) {
  DisplayModes dm;
  XLayer layer("MASSLINIEN---", dm);
  layer.Name2Set("DIM LINES");
  auto* pText = dynamic_cast<XLayer*>(optest::FromText(optest::TextOf(&layer)));
  auto* pBin = dynamic_cast<XLayer*>(optest::FromBinary(optest::BinaryOf(&layer)));
  ASSERT_TRUE(pText && pBin);
  EXPECT_EQ(std::string(pText->sKey().pcStr()), "DIM LINES");
  EXPECT_EQ(std::string(pBin->sKey().pcStr()), "");
  for (XLayer* p : {pText, pBin})
    if (p->Erase()) delete p;
}

TEST_F(XOpLayerHandleTest, OlderHandlesGetTheLayersTheirVersionLacked) {
  XOpLayerHandle* pSrc = New();
  // Version 3: help and centre stored; winding, hidden, solid-view hidden and
  // tangent layers are made anew under the root.
  XOpLayerHandle* p3 = Read(OldText(pSrc, 3, 4));
  ASSERT_NE(p3, nullptr);
  EXPECT_EQ(Children(p3->pRoot()).size(), 14u);
  EXPECT_EQ(p3->pSlot(XOpLayerHandle::SLOT_WINDING), Children(p3->pRoot())[10]);
  EXPECT_EQ(p3->pSlot(XOpLayerHandle::SLOT_TANGENT), Children(p3->pRoot()).back());
  EXPECT_FLOAT_EQ(p3->pSlot(XOpLayerHandle::SLOT_HIDDEN)->rDisplayModes()._fWidth, 0.35f);
  // Version 7: a tangent layer is made and the stored tangent reference then
  // replaces the slot; both stay in the tree.
  XOpLayerHandle* p7 = Read(OldText(pSrc, 7, 0));
  ASSERT_NE(p7, nullptr);
  EXPECT_EQ(Children(p7->pRoot()).size(), 11u);
  EXPECT_EQ(p7->pSlot(XOpLayerHandle::SLOT_TANGENT), Children(p7->pRoot())[9]);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(XOpLayerHandleTest, OldDimensionLayersGetTheirKeysByAlias) {
  XOpLayerHandle* pSrc = New();
  XLayer* pDim = pSrc->pSlot(XOpLayerHandle::SLOT_DIMENSION);
  pDim->NameSet("Cota");
  pDim->Name2Set("");
  std::vector<XLayer*> vSub = Children(pDim);
  vSub[0]->NameSet("TEXTO COTA");
  vSub[0]->Name2Set("");
  vSub[2]->NameSet("L\xCDMITES DE COTA");
  vSub[2]->Name2Set("");
  pDim->SubLayerRemove(vSub[3]);  // no tolerance layer: version 5 makes one
  XLayer::SubLayerAdd(pSrc->pRoot(), vSub[3]);
  vSub[3]->NameSet("OTHER");
  vSub[3]->Name2Set("");
  XOpLayerHandle* p6 = Read(OldText(pSrc, 5, 1));
  ASSERT_NE(p6, nullptr);
  XLayer* pDim6 = p6->pLayerByName("Cota");
  ASSERT_NE(pDim6, nullptr);
  EXPECT_EQ(std::string(pDim6->sKey().pcStr()), "DIMENSION");
  std::vector<XLayer*> v6 = Children(pDim6);
  ASSERT_EQ(v6.size(), 4u);
  EXPECT_EQ(std::string(v6[0]->sKey().pcStr()), "DIM TEXTS");
  EXPECT_EQ(std::string(v6[2]->sKey().pcStr()), "DIM BOUNDS");
  EXPECT_EQ(std::string(v6[3]->sKey().pcStr()), "DIM TOLERANCE");
  EXPECT_EQ(p6->pLayerForType(13), v6[3]);
}

}  // namespace
