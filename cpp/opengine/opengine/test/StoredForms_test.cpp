// The stored classes of the model tree: one round-trip table over both
// object-stream forms, records of older class versions (built from current
// records by taking away and adding what the older versions lacked or had)
// read with their documented defaults, and a newer class version refused.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/XAttStoreProps.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpLayerHandle.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpSkB3.h"
#include "opengine/opengine/test/OpTestSupport.h"

namespace {

using optest::NameOf;

// The lines of a text record, to be edited into an older one.
class Lines {
 public:
  explicit Lines(const std::string& s) {
    std::istringstream in(s);
    for (std::string sLine; std::getline(in, sLine);) v.push_back(sLine);
  }
  std::string Text() const {
    std::string s;
    for (const std::string& x : v) s += x + "\n";
    return s;
  }
  void Version(const std::string& sClass, int iVersion) {
    for (std::string& s : v)
      if (s.rfind(sClass + " ", 0) == 0 && s.size() > sClass.size() + 1 &&
          s.find_first_not_of("0123456789", sClass.size() + 1) == std::string::npos) {
        s = sClass + " " + std::to_string(iVersion);
        return;
      }
    ADD_FAILURE() << "no class line " << sClass;
  }
  // The line iFromEnd (1: the last), checked against what it must hold.
  std::string& At(size_t iFromEnd, const std::string& sExpect) {
    std::string& s = v[v.size() - iFromEnd];
    EXPECT_NE(s.find(sExpect), std::string::npos) << "line -" << iFromEnd << " is '" << s << "'";
    return s;
  }
  void Erase(size_t iFromEnd, const std::string& sExpect) {
    At(iFromEnd, sExpect);
    v.erase(v.end() - static_cast<std::ptrdiff_t>(iFromEnd));
  }
  // Inserts lines before the line iFromEnd.
  void Insert(size_t iFromEnd, const std::vector<std::string>& vNew) {
    v.insert(v.end() - static_cast<std::ptrdiff_t>(iFromEnd), vNew.begin(), vNew.end());
  }
  std::vector<std::string> v;
};

class OldSpaceHooks : public RecordingHooks {
 public:
  void OldSpaceHook(XOpObject*) override { ++iOldSpaces; }
  int iOldSpaces = 0;
};

class StoredFormsTest : public OpTest {
 protected:
  void SetUp() override {
    OpTest::SetUp();
    OpHooksSet(&old);
  }
  void TearDown() override {
    for (XObject* p : vKeep) DeleteIfAllowed(p);
    OpTest::TearDown();
  }
  template <class T>
  T* Read(const std::string& s) {
    XObject* p = optest::FromText(s);
    vKeep.push_back(p);
    auto* pT = dynamic_cast<T*>(p);
    EXPECT_NE(pT, nullptr);
    return pT;
  }
  template <class T>
  T* Keep(T* p) {
    vKeep.push_back(p);
    return p;
  }
  OldSpaceHooks old;
  std::vector<XObject*> vKeep;
};

// What the round trip must keep of each stored class.
std::string Signature(XObject* p) {
  std::ostringstream s;
  s << p->pcClassName();
  if (auto* pO = dynamic_cast<XOpObject*>(p)) s << " " << NameOf(pO) << " children " << pO->iChildCount();
  if (auto* pP = dynamic_cast<XOpParent*>(p))
    s << " vis " << int(pP->rDisplayModes()._w1Visible) << " rank " << int(pP->rDisplayModes()._w1Rank);
  if (auto* pG = dynamic_cast<XOpGroup*>(p)) s << " ts " << pG->iTimestamp() << " kind " << pG->iKind() << " st " << pG->bConstraintState();
  if (auto* pB = dynamic_cast<XOpSketchBoard*>(p)) s << " target " << NameOf(pB->pGroupAct());
  if (auto* pB = dynamic_cast<XOpSkB2*>(p))
    s << " limits " << pB->bLimitsOn() << " " << pB->sPos2LimitHigh().x << " plane " << (pB->pSheet() ? 1 : 0);
  if (auto* pB = dynamic_cast<XOpSkB2Draft*>(p))
    s << " scale " << pB->dScalePaper() << ":" << pB->dScaleModel() << " kind " << pB->eKind() << " state "
      << pB->eDisplayState() << " aux " << pB->bAuxiliary();
  if (auto* pB = dynamic_cast<XOpSkB2Constr*>(p))
    s << " style " << pB->iLineStyle() << " mode " << pB->bMode() << " cs " << pB->rCoordSys().dAngle;
  if (auto* pD = dynamic_cast<XOpDraft*>(p))
    s << " act " << NameOf(pD->pSkBAct()) << " ls " << pD->dLineStyleScale() << " mv " << pD->w2ModelViewCount();
  if (auto* pS = dynamic_cast<XOpSpace*>(p))
    s << " plane " << NameOf(pS->pCPlaneAct()) << " solids " << NameOf(pS->pSkB3Act()) << " flag "
      << pS->bConstraintFlag() << " ls " << pS->dLineStyleScale();
  if (auto* pM = dynamic_cast<XOpModel*>(p))
    s << " tpl " << pM->bTemplate() << " act " << NameOf(pM->pSkBAct()) << " " << NameOf(pM->pDraftAct()) << " "
      << NameOf(pM->pSpaceAct());
  if (auto* pL = dynamic_cast<XLayer*>(p)) s << " " << pL->sName().pcStr() << "/" << pL->sKey().pcStr();
  if (auto* pA = dynamic_cast<XAttStoreProps*>(p)) s << " value " << pA->iValue();
  return s.str();
}

TEST_F(StoredFormsTest, EveryStoredClassRoundTripsInBothForms) {
  std::vector<std::function<XObject*()>> vMakers = {
      [] {
        auto* p = new XOpGroup("Bolts");
        p->TimestampSet(77);
        p->KindSet32(6);
        p->ConstraintStateSet(1, 0);
        p->AddChild(new XOpGroup("Inner"));
        return p;
      },
      [] { return new XOpSkB3("Board3"); },
      [] {
        auto* p = new XOpSkB3Solids("Solids");
        auto* pG = new XOpGroup("G3");
        p->AddChild(pG);
        p->pGroupActSet(pG);
        return p;
      },
      [] {
        auto* p = new XOpSkB2Draft("Sheet", XOpSkB2Draft::KIND_SHEET, 1);
        p->ScaleSet(1.0, 20.0);
        p->LimitsOnSet(1, 0);
        p->eLimitsSet(Position2(0, 0), Position2(297, 210));
        p->DisplayStateSet(XOpSkB2Draft::STATE_UNPICKABLE, 0);
        return p;
      },
      [] {
        auto* p = new XOpSkB2Constr("Plane", *XPlane::PlaneXYDefault(), Color(3), 2, 0);
        p->iModeSet(1, 0);
        CoordSys2Rec cs;
        cs.dAngle = 45.0;
        p->CoordSysSet(cs);
        return p;
      },
      [] {
        auto* p = new XOpDraft("Drawing");
        auto* pB = new XOpSkB2Draft("Board", 1, 0);
        p->AddChild(pB);
        p->SkBActSet(pB);
        p->ModelViewCountInc();
        return p;
      },
      [] {
        auto* p = new XOpSpace("Space");
        auto* pC = new XOpSkB2Constr("CP", *XPlane::PlaneXYDefault(), Color(1), 0, 0);
        auto* pS = new XOpSkB3Solids("WS");
        p->AddChild(pC);
        p->AddChild(pS);
        p->CPlaneActSet(pC);
        p->SkB3ActSet(pS);
        p->ConstraintFlagSet(1);
        return p;
      },
      [] {
        auto* p = new XOpModel("/m/x.MOD");
        optest::ModelDefaultsCreate(p);
        p->TemplateSet(1);
        return p;
      },
      [] {
        DisplayModes dm;
        dm._w1Rank = 5;
        auto* p = new XLayer("L1", dm);
        p->Name2Set("DIM TEXTS");
        return p;
      },
      [] { return new XAttStoreProps(3); },
      [] { return new XLightManager(); },
  };
  for (auto& fnMake : vMakers) {
    XObject* p = Keep(fnMake());
    const std::string sSig = Signature(p);
    for (bool bBinary : {false, true}) {
      XObject* pRead = Keep(bBinary ? optest::FromBinary(optest::BinaryOf(p)) : optest::FromText(optest::TextOf(p)));
      ASSERT_NE(pRead, nullptr) << sSig;
      EXPECT_EQ(Signature(pRead), sSig) << (bBinary ? "binary" : "text");
    }
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(StoredFormsTest, OldDrawingBoardsTakeTheirKindFromTheName) {
  struct Case {
    const char* pcName;
    int iVersion;
    int iStoredKind;
    int iExpected;
  } aCases[] = {{"STANDARD_SHEET_A4", 2, -1, 0}, {"DRAFT_PLANE", 2, -1, 1}, {"STANDARD_SHEET", 3, 1, 0},
                {"STANDARD_SHEET", 4, 1, 1}};
  for (const Case& c : aCases) {
    Lines l(optest::TextOf(Keep(new XOpSkB2Draft(c.pcName, 1, 0))));
    l.Version("XOpSkB2Draft", c.iVersion);
    if (c.iVersion < 3) {
      l.Erase(1, "3");  // display state
      l.Erase(1, "1");  // kind
    } else {
      l.At(2, "1") = std::to_string(c.iStoredKind);
    }
    auto* p = Read<XOpSkB2Draft>(l.Text());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->eKind(), c.iExpected) << c.pcName << " v" << c.iVersion;
  }
  // A board stored visible-state 0 whose display modes are not visible
  // reads hidden.
  auto* pB = Keep(new XOpSkB2Draft("B", 1, 0));
  DisplayModes dm;
  dm._w1Visible = 0;
  pB->XOpParent::sDisplayModesSet(dm, 0);
  Lines l(optest::TextOf(pB));
  l.At(1, "3") = "0";
  auto* p = Read<XOpSkB2Draft>(l.Text());
  EXPECT_EQ(p->eDisplayState(), XOpSkB2Draft::STATE_HIDDEN);
  EXPECT_EQ(p->rDisplayModes()._w1Pickable, 0);
}

TEST_F(StoredFormsTest, OldDrawingsOfferOneDefaultWindow) {
  Lines l(optest::TextOf(Keep(new XOpDraft("D"))));
  l.Version("XOpDraft", 2);
  l.Erase(1, "0");         // model views
  l.Erase(1, "0.25");      // line-style scale
  l.Erase(1, "TRUE");      // display option
  l.Erase(1, "0");         // window count
  auto* p = Read<XOpDraft>(l.Text());
  WindowViewRec view;
  EXPECT_EQ(p->iWindowRestoreNext(view), 1);
  EXPECT_EQ(p->iWindowRestoreNext(view), 0);
  EXPECT_EQ(p->iWindowRestoreNext(view), 1);  // asked again: a new default window
  EXPECT_EQ(p->dLineStyleScale(), 0.25);
  EXPECT_EQ(p->w2ModelViewCount(), 0);
  // A stored display option "FALSE" reads as on.
  Lines l7(optest::TextOf(Keep(new XOpDraft("D7"))));
  l7.At(3, "TRUE") = "FALSE";
  EXPECT_EQ(Read<XOpDraft>(l7.Text())->bDisplayOption(), 1);
}

TEST_F(StoredFormsTest, OldSpacesTakeTheirFirstSolidsBoardAndNewLights) {
  auto* pSpace = Keep(new XOpSpace("S"));
  pSpace->AddChild(new XOpSkB3Solids("W1"));
  pSpace->AddChild(new XOpSkB3Solids("W2"));
  pSpace->ConstraintFlagSet(1);
  Lines l(optest::TextOf(pSpace));
  l.Version("XOpSpace", 5);
  l.Erase(1, "XLightManager");
  l.Erase(1, "OBJ_CLASS");
  l.Erase(1, "TRUE");      // constraint flag
  l.Erase(1, "1.0");       // line-style scale
  l.Erase(7, "OBJ_REF 0"); // the current solids board record
  auto* p = Read<XOpSpace>(l.Text());
  EXPECT_EQ(NameOf(p->pSkB3Act()), "W1");
  EXPECT_EQ(p->bConstraintFlag(), 0);
  EXPECT_EQ(p->dLineStyleScale(), 1.0);
  EXPECT_NE(p->pLightManagerGet(), nullptr);
  EXPECT_EQ(old.iOldSpaces, 1);
}

TEST_F(StoredFormsTest, OldGroupsComputeTheirKind) {
  auto* pGroup = Keep(new XOpGroup("G"));
  // Version 2: the old symbol flag, two symbol texts and three positions;
  // no display modes, no kind, no constraint state.
  Lines l2(optest::TextOf(pGroup));
  l2.Version("XOpGroup", 2);
  l2.Erase(1, "FALSE");
  l2.Erase(1, "0");  // kind
  l2.Insert(0, {"  0.000000,  0.000000", "  1.000000,  0.000000", "  0.000000,  1.000000"});
  l2.Insert(4, {"\"lib\"", "\"sym\""});
  l2.Insert(7, {"FALSE"});
  auto* p2 = Read<XOpGroup>(l2.Text());
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(std::string(p2->sName().pcStr()), "G");
  EXPECT_EQ(p2->bConstraintState(), 0);
  EXPECT_EQ(p2->iKind(), 0);  // no elements, no sketchboard above
  EXPECT_EQ(p2->rDisplayModes()._w1Visible, 1);
  // Version 4: a display-mode record given to the group, and the kind.
  Lines l4(optest::TextOf(pGroup));
  l4.Version("XOpGroup", 4);
  l4.Erase(1, "FALSE");
  l4.At(1, "0") = "2";
  l4.Insert(1, {"  0.000000,  0.000000", "  1.000000,  0.000000", "  0.000000,  1.000000", "  1,  2,  3",
                "0.000000", "0", "0", "0", "0"});
  l4.Insert(11, {"\"\"", "\"\""});
  l4.Insert(14, {"FALSE"});
  auto* p4 = Read<XOpGroup>(l4.Text());
  ASSERT_NE(p4, nullptr);
  EXPECT_EQ(p4->rDisplayModes()._w1Visible, 0);
  EXPECT_EQ(p4->iKind(), 2);
}

TEST_F(StoredFormsTest, OldConstructionPlanesAndSolidsBoards) {
  Lines lc(optest::TextOf(Keep(new XOpSkB2Constr("C", *XPlane::PlaneXYDefault(), Color(1), 2, 0))));
  lc.Version("XOpSkB2Constr", 2);
  lc.Erase(1, "FALSE");  // mode
  lc.Erase(7, "0");      // attribute count
  auto* pC = Read<XOpSkB2Constr>(lc.Text());
  ASSERT_NE(pC, nullptr);
  EXPECT_EQ(pC->bMode(), 0);
  EXPECT_EQ(pC->iLineStyle(), 2);
  Lines ls(optest::TextOf(Keep(new XOpSkB3Solids("W"))));
  ls.Version("XOpSkB3Solids", 1);
  ls.Erase(1, "0");  // attribute count
  EXPECT_EQ(NameOf(Read<XOpSkB3Solids>(ls.Text())), "W");
}

TEST_F(StoredFormsTest, NewerClassVersionsAreRefused) {
  for (const char* pcClass : {"XOpDraft", "XOpParent", "XOpGroup"}) {
    XObject* pObj = Keep(std::string(pcClass) == "XOpDraft" ? static_cast<XObject*>(new XOpDraft("D"))
                                                           : static_cast<XObject*>(new XOpGroup("G")));
    Lines l(optest::TextOf(pObj));
    l.Version(pcClass, 99);
    EXPECT_THROW(optest::FromText(l.Text()), Exception*) << pcClass;
  }
}

}  // namespace
