// The element base: display modes by element or by layer and their codes,
// the effective modes under containers, the layer of an element, the
// defaults of new elements, stored forms and undo.
#include "opengine/opengine/XOpElement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/XLayer.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpLayerHandle.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/test/ElementTestSupport.h"

namespace {

XLayer* LayerOfType(uint32_t iType) { return XOpMan::pLayerHandle()->pLayerForType(iType); }

ElTstSeg2* NewSeg(XLayer* pLayer) { return new ElTstSeg2(nullptr, Position2(0, 0), Position2(10, 0), pLayer); }

// One display mode as seen through its setter and getter, with its codes.
struct ModeCase {
  const char* pcName;
  uint32_t w4Bit;
  std::function<double(XOpElement&, double)> fnSet;  // answers the previous state
  std::function<double(const XOpElement&)> fnGet;
  double dAsk;
  double dByLayer;
  double dValue;        // a value that makes the mode the element's own
  double dGotByElement;  // what the getter answers then
  double dGotByLayer;    // what the getter answers while the layer decides
};

const ModeCase g_aModes[] = {
    {"style", XOpElement::STYLE_SET, [](XOpElement& e, double d) { return double(e.iStyleSet(int32_t(d))); },
     [](const XOpElement& e) { return double(e.iStyleGet()); }, -2, -1, 7, 7, -1},
    {"style 8-bit", XOpElement::STYLE_SET,
     [](XOpElement& e, double d) { return double(e.iStyleSet(uint8_t(d))); },
     [](const XOpElement& e) { return double(e.i1StyleGet()); }, 254, 255, 9, 9, 255},
    {"width", XOpElement::WIDTH_SET, [](XOpElement& e, double d) { return double(e.fWidthSet(float(d))); },
     [](const XOpElement& e) { return double(e.fWidthGet()); }, -2, -1, 0.5, 0.5, -1},
    // The rank swaps the codes: 255 asks, 254 goes back to the layer.
    {"rank", XOpElement::RANK_SET, [](XOpElement& e, double d) { return double(e.iRankSet(uint8_t(d))); },
     [](const XOpElement& e) { return double(e.i1RankGet()); }, 255, 254, 12, 12, 254},
    {"colour", XOpElement::COLOR_SET,
     [](XOpElement& e, double d) { return double(e.eColorByElementSet(int32_t(d))); },
     [](const XOpElement& e) { return double(e.iColorSwitchGet()); }, -2, -1, 4, 0, -1},
    // Visibility and pickability: 3 by layer, 5 on, 6 off; other codes ask.
    {"visible", XOpElement::VISIBLE_SET, [](XOpElement& e, double d) { return double(e.eVisibleSet(int32_t(d))); },
     [](const XOpElement& e) { return double(e.eVisibleGet()); }, 4, 3, 6, 6, 3},
    {"pickable", XOpElement::PICKABLE_SET,
     [](XOpElement& e, double d) { return double(e.ePickableSet(int32_t(d))); },
     [](const XOpElement& e) { return double(e.ePickableGet()); }, 0, 3, 6, 6, 3},
};

TEST_F(ElementTest, ModeCodesAskSetAndGoBackToTheLayer) {
  for (const ModeCase& m : g_aModes) {
    SCOPED_TRACE(m.pcName);
    std::vector<std::string> vLog;
    ElTstSeg2* p = Keep(NewSeg(LayerOfType(0)));
    p->wDisplaySwitchSet(0);
    auto* pAtt = new ElTstAtt("a", &vLog);
    pAtt->OwnerSet(p);
    p->AddAtt(pAtt);
    const DisplayModes own = p->rDisplayModes();

    EXPECT_EQ(m.fnSet(*p, m.dAsk), m.dGotByLayer);  // asking changes nothing
    EXPECT_EQ(p->wDisplaySwitch(), 0u);
    EXPECT_EQ(p->rDisplayModes(), own);
    EXPECT_EQ(m.fnSet(*p, m.dValue), m.dGotByLayer);
    EXPECT_EQ(p->wDisplaySwitch(), m.w4Bit);
    EXPECT_EQ(m.fnGet(*p), m.dGotByElement);
    EXPECT_EQ(m.fnSet(*p, m.dAsk), m.dGotByElement);
    EXPECT_EQ(p->wDisplaySwitch(), m.w4Bit);
    EXPECT_EQ(m.fnSet(*p, m.dByLayer), m.dGotByElement);
    EXPECT_EQ(p->wDisplaySwitch(), 0u);
    EXPECT_EQ(m.fnGet(*p), m.dGotByLayer);
    // Every call told the attributes, the asking ones too.
    EXPECT_EQ(vLog.size(), 4u);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ElementTest, StyleSequenceKeepsTheValueWhenGoingBackToTheLayer) {
  ElTstSeg2* p = Keep(NewSeg(LayerOfType(0)));
  p->wDisplaySwitchSet(0);
  EXPECT_EQ(p->iStyleSet(-2), -1);
  EXPECT_EQ(p->iStyleSet(7), -1);
  EXPECT_EQ(p->wDisplaySwitch() & XOpElement::STYLE_SET, XOpElement::STYLE_SET);
  EXPECT_EQ(p->iStyleSet(-1), 7);
  EXPECT_EQ(p->wDisplaySwitch() & XOpElement::STYLE_SET, 0u);
  EXPECT_EQ(p->rDisplayModes()._w1Style, 7);
  // Unknown visibility codes change nothing and still answer the state.
  EXPECT_EQ(p->eVisibleSet(6), 3);
  EXPECT_EQ(p->eVisibleSet(1), 6);
  EXPECT_EQ(p->eVisibleGet(), 6);
  // ColorSet makes the colour the element's own; ColorGet follows the switch.
  Color c;
  EXPECT_EQ(p->ColorGet(c), LayerOfType(0)->rDisplayModes()._cColor);
  p->ColorSet(Color(200, 10, 10));
  EXPECT_EQ(p->iColorSwitchGet(), 0);
  EXPECT_EQ(p->ColorGet(), Color(200, 10, 10));
  EXPECT_EQ(p->eColorByElementSet(-1), 0);
  EXPECT_EQ(p->ColorGet(), LayerOfType(0)->rDisplayModes()._cColor);
}

// A layer, an element on it and two containers above the element.
TEST_F(ElementTest, EffectiveModesComeFromSwitchLayerAndContainers) {
  XLayer* pLayer = LayerOfType(0);
  pLayer->sDisplayModesSet(DisplayModes(Color(1, 2, 3), 4, 0.25f, 1, 1, 9));
  struct Case {
    const char* pcName;
    uint8_t w1OuterVisible, w1OuterPickable, w1InnerVisible, w1InnerPickable;
    int32_t eOwnVisible;  // 3 by layer, 5, 6
    uint8_t w1Visible, w1Pickable;
  } aCases[] = {
      {"all shown", 1, 1, 1, 1, 3, 1, 1},
      {"own invisible", 1, 1, 1, 1, 6, 0, 1},
      {"invisible outer hides an own visible", 0, 1, 1, 1, 5, 0, 1},
      {"unpickable inner", 1, 1, 1, 0, 5, 1, 0},
      {"unpickable above the invisible one counts not", 1, 0, 0, 1, 5, 0, 1},
      {"unpickable below the invisible one counts", 0, 1, 1, 0, 5, 0, 0},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcName);
    auto* pOuter = Keep(new OpTstBox("outer"));
    auto* pInner = new OpTstBox("inner");
    pOuter->AddChild(pInner);
    ElTstSeg2* p = NewSeg(pLayer);
    pInner->AddChild(p);
    p->wDisplaySwitchSet(0);
    p->ColorSet(Color(9, 9, 9));
    p->eVisibleSet(c.eOwnVisible);
    pOuter->eVisibleSet(c.w1OuterVisible, 0);
    pOuter->ePickableSet(c.w1OuterPickable, 0);
    pInner->eVisibleSet(c.w1InnerVisible, 0);
    pInner->ePickableSet(c.w1InnerPickable, 0);
    DisplayModes dm;
    EXPECT_EQ(p->sDisplayModesGet(dm), 1);
    EXPECT_EQ(dm._w1Visible, c.w1Visible);
    EXPECT_EQ(dm._w1Pickable, c.w1Pickable);
    EXPECT_EQ(dm._cColor, Color(9, 9, 9));  // own
    EXPECT_EQ(dm._w1Style, 4);              // the layer's
    EXPECT_EQ(dm._fWidth, 0.25f);
    EXPECT_EQ(dm._w1Rank, 9);
  }
  // The climb can start at a given container: from the outer box only.
  auto* pOuter = Keep(new OpTstBox("outer"));
  auto* pInner = new OpTstBox("inner");
  pOuter->AddChild(pInner);
  ElTstSeg2* p = NewSeg(pLayer);
  pInner->AddChild(p);
  pInner->eVisibleSet(0, 0);
  DisplayModes dm;
  p->sDisplayModesGet(dm, pOuter);
  EXPECT_EQ(dm._w1Visible, 1);
  p->sDisplayModesGet(dm);
  EXPECT_EQ(dm._w1Visible, 0);
}

TEST_F(ElementTest, LeavingTheLayerFreezesWhatCameFromIt) {
  XLayer* pLayer = LayerOfType(0);
  pLayer->sDisplayModesSet(DisplayModes(Color(1, 2, 3), 4, 0.25f, 0, 1, 9));
  ElTstSeg2* p = Keep(NewSeg(pLayer));
  p->wDisplaySwitchSet(0);
  EXPECT_EQ(p->LayerSet(nullptr), 0);
  EXPECT_EQ(p->pLayer(), pLayer);
  EXPECT_EQ(p->LayerSet(pXNil()), 1);
  EXPECT_EQ(p->pLayer(), nullptr);
  EXPECT_EQ(p->wDisplaySwitch(), 95u);
  EXPECT_EQ(p->rDisplayModes(), DisplayModes(Color(1, 2, 3), 4, 0.25f, 0, 1, 9));
  // Back onto a layer: visibility and pickability return to it unless they
  // are switched off on the element.
  EXPECT_EQ(p->LayerSet(LayerOfType(1)), 1);
  EXPECT_EQ(p->pLayer(), LayerOfType(1));
  EXPECT_TRUE(p->bOnLayer(LayerOfType(1)));
  EXPECT_FALSE(p->bOnLayer(pLayer));
  EXPECT_EQ(p->eVisibleGet(), 6);  // it was frozen invisible
  EXPECT_EQ(p->ePickableGet(), 3);
  EXPECT_EQ(p->wDisplaySwitch(), 95u - XOpElement::PICKABLE_SET);
}

TEST_F(ElementTest, NewElementsTakeTheDefaultLayerAndTheGeometrySettings) {
  struct Case {
    const char* pcName;
    bool bSettings;
    GeoAttSettings s;
    uint32_t w4Switch;
  } aCases[] = {
      {"no settings", false, {}, 0},
      {"settings of the layer", true, {-1, Color(), 255, -1.0}, XOpElement::RANK_SET},
      {"asking codes count as the layer's", true, {-2, Color(), 254, -2.0}, XOpElement::RANK_SET},
      {"own settings", true, {3, Color(0, 0, 255), 5, 0.7},
       XOpElement::COLOR_SET | XOpElement::STYLE_SET | XOpElement::WIDTH_SET | XOpElement::RANK_SET},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcName);
    elHooks.bSettings = c.bSettings;
    elHooks.sSettings = c.s;
    ElTstSeg2* p = Keep(NewSeg(nullptr));
    EXPECT_EQ(p->pLayer(), LayerOfType(0));
    EXPECT_EQ(p->wDisplaySwitch(), c.w4Switch);
    if (c.w4Switch & XOpElement::COLOR_SET) {
      EXPECT_EQ(p->ColorGet(), Color(0, 0, 255));
      EXPECT_EQ(p->iStyleGet(), 5);
      EXPECT_FLOAT_EQ(p->fWidthGet(), 0.7f);
    }
    EXPECT_EQ(p->i1RankGet(), c.bSettings ? 0 : 254);
  }
}

TEST_F(ElementTest, PickabilityIsOffWhileDraggedAndAppliedToTheDisplay) {
  ElTstSeg2* p = Keep(NewSeg(LayerOfType(0)));
  p->wDisplaySwitchSet(0);
  optest::Grf(p, "g");
  p->InitDynamic(1);
  EXPECT_EQ(p->ePickableGet(), 6);
  p->ExitDynamic();
  EXPECT_EQ(p->ePickableGet(), 3);
  LayerOfType(0)->ePickableSet(0);
  struct Case {
    int32_t eState;
    const char* pcCall;
  } aCases[] = {{3, "pickable 0"}, {5, "pickable 1"}, {6, "pickable 0"}, {9, "pickable 1"}};
  for (const Case& c : aCases) {
    elHooks.vCalls.clear();
    p->ePickableSetApply(c.eState);
    ASSERT_EQ(elHooks.vCalls.size(), 1u);
    EXPECT_EQ(elHooks.vCalls[0], c.pcCall) << c.eState;
  }
}

TEST_F(ElementTest, MovingBetweenGroupsTellsTheGraphicAttributes) {
  auto* pA = new XOpGroup("A");
  auto* pB = new XOpGroup("B");
  Board()->AddChild(pA);
  Board()->AddChild(pB);
  ElTstSeg2* p = NewSeg(LayerOfType(0));
  pA->AddChild(p);
  optest::Grf(p, "g");
  hooks.vCalls.clear();
  p->ParentChange(pB);
  EXPECT_EQ(p->pXOpParent(), pB);
  ASSERT_EQ(elHooks.vCalls.size(), 1u);
  EXPECT_EQ(elHooks.vCalls[0], "group A > B");
  ASSERT_FALSE(hooks.vCalls.empty());
  EXPECT_EQ(hooks.vCalls.back(), "update g 1");
}

TEST_F(ElementTest, StoredFormsKeepLayerSwitchAndModes) {
  ElTstSeg2* p = Keep(NewSeg(LayerOfType(1)));
  p->wDisplaySwitchSet(XOpElement::COLOR_SET | XOpElement::RANK_SET);
  p->ColorSet(Color(10, 20, 30));
  p->iRankSet(uint8_t(7));
  auto* pNoLayer = Keep(NewSeg(LayerOfType(0)));
  pNoLayer->LayerSet(pXNil());
  for (int bBinary = 0; bBinary < 2; ++bBinary) {
    SCOPED_TRACE(bBinary ? "binary" : "text");
    for (ElTstSeg2* pSrc : {p, pNoLayer}) {
      XObject* pRead = bBinary ? optest::FromBinary(optest::BinaryOf(pSrc)) : optest::FromText(optest::TextOf(pSrc));
      auto* pCopy = dynamic_cast<ElTstSeg2*>(pRead);
      ASSERT_NE(pCopy, nullptr);
      Keep(pCopy);
      EXPECT_EQ(pCopy->pLayer(), pSrc->pLayer());
      EXPECT_EQ(pCopy->wDisplaySwitch(), pSrc->wDisplaySwitch());
      EXPECT_EQ(pCopy->rDisplayModes(), pSrc->rDisplayModes());
      EXPECT_EQ(pCopy->sStart(), pSrc->sStart());
      EXPECT_EQ(pCopy->sEnd(), pSrc->sEnd());
    }
  }
  // An element without a layer writes an empty quoted name.
  EXPECT_NE(optest::TextOf(pNoLayer).find("\"\""), std::string::npos);
  // A name the layer table does not know gives no layer.
  std::string s = optest::TextOf(p);
  const std::string sName = std::string("\"") + LayerOfType(1)->sName().pcStr() + "\"";
  ASSERT_NE(s.find(sName), std::string::npos);
  s.replace(s.find(sName), sName.size(), "\"NO SUCH LAYER\"");
  auto* pUnknown = dynamic_cast<ElTstSeg2*>(optest::FromText(s));
  ASSERT_NE(pUnknown, nullptr);
  Keep(pUnknown);
  EXPECT_EQ(pUnknown->pLayer(), nullptr);
}

TEST_F(ElementTest, NearestPaletteColourLeavesTheLastIndexOut) {
  ElTstSeg2* p = Keep(NewSeg(LayerOfType(0)));
  for (int32_t i = 0; i < 15; ++i) {
    p->ColorSet(Color(i));
    EXPECT_EQ(p->iColorIndexNearest(), Color(i).iNearestIndex()) << i;
  }
  p->ColorSet(Color(15));
  EXPECT_NE(p->iColorIndexNearest(), 15);
}

TEST_F(ElementTest, DumpNamesLayerModesAndSwitches) {
  ElTstSeg2* p = Keep(NewSeg(LayerOfType(0)));
  p->wDisplaySwitchSet(XOpElement::COLOR_SET | XOpElement::RANK_SET);
  p->iRankSet(uint8_t(5));
  const char* pcTmp = std::getenv("TMPDIR");
  const std::string sFile = std::string(pcTmp ? pcTmp : "/tmp") + "/element-print.txt";
  setenv("PRINT", sFile.c_str(), 1);
  DebugPrintReset();
  p->XOpElement::Print();
  DebugPrintReset();
  unsetenv("PRINT");
  std::ifstream in(sFile);
  std::vector<std::string> v;
  for (std::string s; std::getline(in, s);) v.push_back(s);
  const std::vector<std::string> vTail = {
      "# XOpElement",
      std::string("  _rLayer='") + LayerOfType(0)->sName().pcStr() + "'",
      "  _sDisplayModes:",
      "     i1Style     =0",
      "     i1Rank      =5",
      "     fWidth      =0.000000",
      "     eVisible    =true",
      "     ePickable   =true",
      "  _wDisplaySwitch:",
      "     COLOR_SET   =by Element",
      "     STYLE_SET   =by Layer",
      "     WIDTH_SET   =by Layer",
      "     VISIBLE_SET =by Layer",
      "     PICKABLE_SET=by Layer",
      "     RANK_SET    =by Element",
  };
  ASSERT_GE(v.size(), vTail.size());
  EXPECT_EQ(std::vector<std::string>(v.end() - vTail.size(), v.end()), vTail);
}

TEST_F(ElementTest, CastDownReportsOtherObjects) {
  OpTstLeaf leaf("x");
  EXPECT_EQ(XOpElement::CastDown(&leaf), static_cast<XObject*>(&leaf));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("XOpElement"), std::string::npos);
}

TEST_F(ElementUndoTest, SettersAndLayerChangesAreUndone) {
  ElTstSeg2* p = NewSeg(LayerOfType(0));
  Board()->AddChild(p);
  p->wDisplaySwitchSet(0);
  auto fnPicture = [p] {
    const DisplayModes& d = p->rDisplayModes();
    return std::to_string(p->wDisplaySwitch()) + " " + std::to_string(d._w1Style) + " " + std::to_string(d._w1Rank) +
           " " + std::to_string(d._cColor.w1Red()) + " " + std::to_string(d._w1Visible) + " " +
           (p->pLayer() ? p->pLayer()->sName().pcStr() : "-");
  };
  const StateId s0 = Next();
  const std::string p0 = fnPicture();
  p->iStyleSet(7);
  p->ColorSet(Color(100, 0, 0));
  p->iRankSet(uint8_t(3));
  const StateId s1 = Next();
  const std::string p1 = fnPicture();
  p->ColorSet(Color(200, 0, 0));  // the value alone, the bit already set
  p->LayerSet(pXNil());
  const StateId s2 = Next();
  const std::string p2 = fnPicture();
  ASSERT_NE(p1, p0);
  ASSERT_NE(p2, p1);
  ASSERT_GT(Change(s1), 0);
  EXPECT_EQ(fnPicture(), p1);
  ASSERT_GT(Change(s0), 0);
  EXPECT_EQ(fnPicture(), p0);
  ASSERT_GT(Change(s2), 0);
  EXPECT_EQ(fnPicture(), p2);
  for (const std::string& r : Reports()) ADD_FAILURE() << r;
}

}  // namespace
