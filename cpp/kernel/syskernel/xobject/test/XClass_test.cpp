// Class objects, meta-classes and the class registry.
#include "kernel/syskernel/xobject/XClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/syskernel/arithmetic/AutoValue.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XArray.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "platform/com/Variant.h"
#include "tests/support/TestApplic.h"

namespace com = platform::com;

// A class declared with the macros as every persistent class is.
class XObjATestThing : public XObject {
  XCLASS_DECLARE(XObjATestThing, XObject)
 public:
  explicit XObjATestThing(int32_t i = 0, XClass* pCls = ClassObj()) : XObject(pCls), _i4Value(i) {}
  XObjATestThing(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
    rStream >> _i4Value;
  }
  XObjATestThing(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
    rStream >> _i4Value;
  }
  void StoreObjData(XBStream& rStream) override { rStream << _i4Value; }
  int32_t _i4Value;
  double _dMember = 0.0;
};
XCLASS_DEFINE_STORED(XObjATestThing, "XObjATestThing", XObject, 3);

class XObjATestSubThing : public XObjATestThing {
  XCLASS_DECLARE(XObjATestSubThing, XObjATestThing)
 public:
  XObjATestSubThing() : XObjATestThing(0, ClassObj()) {}
};
XCLASS_DEFINE(XObjATestSubThing, "XObjATestSubThing", XObjATestThing, 1);

namespace {

using kalvtest::KalvTest;

class XClassTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
};

XClass* pByName(const char* pcName) {
  XObject* p = XClass::pClassByName(pcName);
  return p->bIsNil() ? nullptr : XClass::CastDown(p);
}

void CollectTree(XClass* pCls, std::vector<XClass*>& rv) {
  rv.push_back(pCls);
  for (XClass* p : pCls->rSubClasses()) CollectTree(p, rv);
}

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream is(s);
  std::string sLine;
  while (std::getline(is, sLine)) v.push_back(sLine);
  return v;
}

// ---------------------------------------------------------------- registry table

struct ClassRow {
  const char* pcName;
  const char* pcBase;  // null: none
  uint16_t w2Version;
  bool bReaders;
};

const ClassRow g_aRows[] = {
    {"XObject", nullptr, 1, false},        {"XClass", "XObject", 2, false},
    {"XSimpleValue", "XObject", 1, false}, {"XReal", "XSimpleValue", 2, true},
    {"XInteger", "XSimpleValue", 1, true}, {"XString", "XSimpleValue", 1, true},
    {"XBoolean", "XSimpleValue", 1, true}, {"XDate", "XObject", 1, false},
    {"XNil", "XObject", 1, false},         {"XTime", "XObject", 1, false},
    {"XObjInfo", "XObject", 2, true},      {"XTargetObject", "XObject", 1, false},
    {"XObjATestThing", "XObject", 3, true},
};

TEST_F(XClassTest, RegistryHoldsEachClassWithBaseVersionAndReaders) {
  for (const ClassRow& r : g_aRows) {
    SCOPED_TRACE(r.pcName);
    XClass* pCls = pByName(r.pcName);
    ASSERT_NE(pCls, nullptr);
    EXPECT_STREQ(pCls->pcName(), r.pcName);
    EXPECT_EQ(pCls->w2Version(), r.w2Version);
    if (r.pcBase) {
      ASSERT_NE(pCls->pBase(), nullptr);
      EXPECT_STREQ(pCls->pBase()->pcName(), r.pcBase);
    } else {
      EXPECT_EQ(pCls->pBase(), nullptr);
    }
    EXPECT_EQ(pCls->AReader() != nullptr, r.bReaders);
    EXPECT_EQ(pCls->BReader() != nullptr, r.bReaders);
    EXPECT_EQ(pCls->bOwnStorageFlag(), 0);
  }
  EXPECT_EQ(XReal::ClassObj()->w4Size(), sizeof(XReal));
  EXPECT_EQ(XClass::ClassObj()->w4Size(), sizeof(XClass));
}

// Readers where the classes of this subsystem are stored, none where they are
// never stored (classes not built yet are skipped).
TEST_F(XClassTest, StoredClassesOfTheSubsystemHaveBothReadersAndOthersNone) {
  const char* apcStored[] = {"XArray", "XAssoc", "XBoolean", "XDAttLink", "XDAttList", "XDictionary", "XInteger",
                             "XLMemento", "XLink", "XLinkList", "XLinkListLogged", "XLinkObj", "XLinkObjLogged",
                             "XMemento", "XMenCheck", "XMenCommand", "XMenLabel", "XMenLink", "XMenPane",
                             "XMenSeparator", "XMenu", "XObjInfo", "XPara", "XPropertyBag", "XPropertyBags",
                             "XReal", "XSet", "XStgNode", "XStgNodeRoot", "XStgProxy", "XString"};
  const char* apcNotStored[] = {
      "XAttrEvent", "XAttrEventConstraintStatus", "XAttrEventMoveConstraint", "XAttribute", "XClass", "XCollection",
      "XCommand", "XCommandPool", "XContextChg", "XDate", "XDependLogHandler", "XGauge", "XIdentDict", "XIterator",
      "XLookupKey", "XMenAction", "XMenEntry", "XMenItem", "XMenuDep", "XNil", "XNode", "XObject", "XParaType",
      "XPrompt", "XRecentCommands", "XRegister", "XSeqCltn", "XSignaler", "XSimpleValue",
      "XTargetObject", "XTime", "XTypeSet", "XUndoRedoNotice", "XUpdateCmdPara", "XUpdatePara",
      "XUpdateParaGeneric"};
  for (const char* pc : apcStored) {
    XClass* p = pByName(pc);
    if (!p) continue;
    EXPECT_TRUE(p->AReader() && p->BReader()) << pc;
  }
  for (const char* pc : apcNotStored) {
    XClass* p = pByName(pc);
    if (!p) continue;
    EXPECT_TRUE(!p->AReader() && !p->BReader()) << pc;
  }
}

// Every class in the tree: a unique name, both readers or none, and (unless
// it is a meta-class) its meta-class "*<name>" as its own class.
TEST_F(XClassTest, WholeTreeHasUniqueNamesPairedReadersAndMetaClasses) {
  std::vector<XClass*> v;
  CollectTree(XObject::ClassObj(), v);
  std::set<std::string> setNames;
  for (XClass* p : v) {
    SCOPED_TRACE(p->pcName());
    EXPECT_TRUE(setNames.insert(p->pcName()).second) << "duplicate class name";
    EXPECT_EQ(p->AReader() == nullptr, p->BReader() == nullptr);
    if (p->bIsMeta()) {
      EXPECT_EQ(p->pcName()[0], '*');
      EXPECT_EQ(p->pClassOf(), XClass::ClassObj());
      EXPECT_EQ(p->pBase(), XClass::ClassObj());
      EXPECT_TRUE(p->rSubClasses().empty());
      EXPECT_EQ(p->pMsgFriendly(), nullptr);
    } else {
      ASSERT_NE(p->pClassOf(), nullptr);
      EXPECT_EQ(std::string(p->pClassOf()->pcName()), std::string("*") + p->pcName());
      EXPECT_EQ(p->pClassOf()->i4Instances(), 1);  // the class object itself
      EXPECT_TRUE(p->bIsKindOf(XClass::ClassObj()));
    }
  }
  EXPECT_GT(v.size(), 20u);
}

TEST_F(XClassTest, LookupByNameAnswersClassMetaClassRootOrNil) {
  EXPECT_EQ(XClass::pClassByName("XObject"), XObject::ClassObj());
  EXPECT_EQ(XClass::pClassByName("XReal"), XReal::ClassObj());
  EXPECT_EQ(XClass::pClassByName("*XReal"), XReal::ClassObj()->pClassOf());
  EXPECT_EQ(XClass::pClassByName("XClass"), XClass::ClassObj());
  EXPECT_TRUE(XClass::pClassByName("NoSuchClass")->bIsNil());
  EXPECT_TRUE(XClass::pClassByName("xreal")->bIsNil());  // exact, case-sensitive
  EXPECT_TRUE(XClass::pClassByName("")->bIsNil());
  EXPECT_TRUE(XClass::pClassByName(nullptr)->bIsNil());
}

TEST_F(XClassTest, ClassRegisteredAfterFirstLookupIsFoundThroughTheTree) {
  ASSERT_NE(pByName("XReal"), nullptr);  // the name map exists now
  XClass* pLate = new XClass("XObjATestLateClass", XReal::ClassObj(), 1, 8, nullptr, nullptr);  // lives on
  EXPECT_EQ(XClass::pClassByName("XObjATestLateClass"), pLate);
  EXPECT_EQ(XClass::pClassByName("*XObjATestLateClass"), pLate->pClassOf());
  const auto& vSubs = XReal::ClassObj()->rSubClasses();
  EXPECT_NE(std::find(vSubs.begin(), vSubs.end(), pLate), vSubs.end());
}

TEST_F(XClassTest, OverlongNameIsReportedOnceAndStillRegistered) {
  const std::string sName(1023, 'L');
  XClass* pCls = new XClass(sName.c_str(), XObject::ClassObj(), 1, 8, nullptr, nullptr);  // lives on
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_NE(rApp().vErrors[0].sText.find("length of class name exceeds buffer size"), std::string::npos);
  EXPECT_NE(rApp().vErrors[0].sText.find(ErrInternalIllegal.pcMsg()), std::string::npos);
  EXPECT_EQ(std::string(pCls->pcName()), sName);
  EXPECT_EQ(XClass::pClassByName(sName.c_str()), pCls);
  // The meta-class name stays within its 1024-byte buffer.
  EXPECT_EQ(std::strlen(pCls->pClassOf()->pcName()), 1023u);
}

// ---------------------------------------------------------------- class test and casts

TEST_F(XClassTest, ClassTestWalksTheBaseChainAndVersionZeroPassesAll) {
  XReal r(1.0, 1);
  EXPECT_TRUE(r.bIsKindOf(XReal::ClassObj()));
  EXPECT_TRUE(r.bIsKindOf(XSimpleValue::ClassObj()));
  EXPECT_TRUE(r.bIsKindOf(XObject::ClassObj()));
  EXPECT_FALSE(r.bIsKindOf(XInteger::ClassObj()));
  EXPECT_FALSE(r.bIsKindOf(XClass::ClassObj()));

  static XClass* s_pZero = new XClass("XObjATestVersionZero", XObject::ClassObj(), 0, sizeof(XObjATestThing), nullptr, nullptr);
  XObjATestThing zero(0, s_pZero);
  EXPECT_TRUE(zero.bIsKindOf(XInteger::ClassObj()));
  EXPECT_TRUE(zero.bIsKindOf(XClass::ClassObj()));
  EXPECT_EQ(XInteger::CastDown(&zero), reinterpret_cast<XInteger*>(static_cast<XObject*>(&zero)));
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(XClassTest, FailedCastIsReportedWithBothClassNames) {
  XInteger i(5);
  XObject* p = &i;
  EXPECT_EQ(XReal::CastDown(p), static_cast<XReal*>(p));  // handed back unchanged
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_NE(rApp().vErrors[0].sText.find("XReal::CastDown(...) called with XInteger"), std::string::npos);
  EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XObject");
  EXPECT_EQ(XReal::CastDown(static_cast<XObject*>(nullptr)), nullptr);
  EXPECT_EQ(rApp().vErrors.size(), 1u);
}

// ---------------------------------------------------------------- class operations

TEST_F(XClassTest, EqualityNeedsNameAndVersionAndOrderFollowsNames) {
  XClass* pA = XReal::ClassObj();
  EXPECT_EQ(pA->IsEqual(pA), 1);
  EXPECT_EQ(pA->IsEqual(XInteger::ClassObj()), 0);
  XReal r(1.0, 1);
  EXPECT_EQ(pA->IsEqual(&r), 0);  // not a class object
  static XClass* s_pOther = new XClass("XObjATestOtherVersion", XObject::ClassObj(), 1, 8, nullptr, nullptr);
  static XClass* s_pOther2 = new XClass("XObjATestOtherVersion2", XObject::ClassObj(), 2, 8, nullptr, nullptr);
  EXPECT_EQ(s_pOther->IsEqual(s_pOther2), 0);
  EXPECT_EQ(XReal::ClassObj()->Compare(XInteger::ClassObj()), 1);
  EXPECT_EQ(XInteger::ClassObj()->Compare(XReal::ClassObj()), -1);
  EXPECT_EQ(XInteger::ClassObj()->Compare(XInteger::ClassObj()), 0);
}

TEST_F(XClassTest, BaseClassesNearestFirstAndSubClassesInRegistrationOrder) {
  std::unique_ptr<XLinkList> pNone(XObject::ClassObj()->pBaseClasses(false));
  EXPECT_EQ(pNone->Size(), 0);
  std::unique_ptr<XLinkList> pAll(XReal::ClassObj()->pBaseClasses(false));
  ASSERT_EQ(pAll->Size(), 2);
  EXPECT_EQ(pAll->ObjAt(0), XSimpleValue::ClassObj());
  EXPECT_EQ(pAll->ObjAt(1), XObject::ClassObj());
  std::unique_ptr<XLinkList> pDirect(XReal::ClassObj()->pBaseClasses(true));
  ASSERT_EQ(pDirect->Size(), 1);
  EXPECT_EQ(pDirect->ObjAt(0), XSimpleValue::ClassObj());
  // The wrappers go; the class objects stay.
  pAll->DeleteAll();
  pDirect->DeleteAll();
}

TEST_F(XClassTest, SubClassListsAndCollections) {
  std::unique_ptr<XCollection> pSubs(XSimpleValue::ClassObj()->pSubClasses());
  ASSERT_TRUE(pSubs->bIsKindOf(XArray::ClassObj()));
  const XArray& rArray = *XArray::CastDown(pSubs.get());
  ASSERT_GE(rArray.Size(), 4);
  // Registration order: the order of definition in the source of the values.
  EXPECT_EQ(rArray[0], XReal::ClassObj());
  EXPECT_EQ(rArray[1], XInteger::ClassObj());
  EXPECT_EQ(rArray[2], XString::ClassObj());
  EXPECT_EQ(rArray[3], XBoolean::ClassObj());

  std::unique_ptr<XCollection> pLeaf(XObjATestSubThing::ClassObj()->pSubClasses());
  EXPECT_TRUE(pLeaf->bIsKindOf(XLinkList::ClassObj()));
  EXPECT_EQ(pLeaf->Size(), 0);

  std::vector<XClass*> vDirect, vDeep;
  XObjATestThing::ClassObj()->CollectSubClasses(vDirect, false);
  EXPECT_EQ(vDirect, std::vector<XClass*>{XObjATestSubThing::ClassObj()});
  XObject::ClassObj()->CollectSubClasses(vDeep, true);
  auto itThing = std::find(vDeep.begin(), vDeep.end(), XObjATestThing::ClassObj());
  ASSERT_NE(itThing, vDeep.end());
  EXPECT_EQ(*(itThing + 1), XObjATestSubThing::ClassObj());  // depth first
}

TEST_F(XClassTest, InstancesAreCountedByTheirClass) {
  const int32_t iBefore = XInteger::ClassObj()->i4Instances();
  {
    XInteger a(1), b(2);
    XInteger c(a);
    EXPECT_EQ(XInteger::ClassObj()->i4Instances(), iBefore + 3);
    EXPECT_EQ(XSimpleValue::ClassObj()->i4Instances(), 0);  // only the exact class counts
  }
  EXPECT_EQ(XInteger::ClassObj()->i4Instances(), iBefore);
  EXPECT_EQ(XNil::ClassObj()->i4Instances(), 1);
}

TEST_F(XClassTest, FriendlyNameComesFromThePoolXObjName) {
  EXPECT_STREQ(XReal::ClassObj()->pcFriendlyName(), "XReal");
  MsgConstPool* pPool = pMsgConstPoolFind("XObjName", false);
  ASSERT_NE(pPool, nullptr);
  MsgConst* pMsg = pMsgConstFind(pPool, "XObjATestSubThing");
  ASSERT_NE(pMsg, nullptr);
  EXPECT_EQ(pMsg, XObjATestSubThing::ClassObj()->pMsgFriendly());
  ASSERT_TRUE(pMsg->SetMsg("Sub thing"));
  XObjATestSubThing obj;
  EXPECT_STREQ(obj.pcFriendlyName(), "Sub thing");
  EXPECT_EQ(pMsgConstFind(pPool, "*XObjATestSubThing"), nullptr);  // meta-classes have none
  EXPECT_STREQ(XObjATestSubThing::ClassObj()->pClassOf()->pcFriendlyName(), "*XObjATestSubThing");
  pMsg->SetMsg("XObjATestSubThing");
}

// ---------------------------------------------------------------- dumps

TEST_F(XClassTest, ClassTreeListsSubclassesByNameWithSizesAndCounts) {
  XReal r(1.0, 1);
  const std::string s = kalvtest::DebugPrintCapture([] { XClass::PrintClassTree(); });
  const std::vector<std::string> v = Lines(s);
  ASSERT_GE(v.size(), 3u);
  EXPECT_EQ(v[0], XClass::PC_CLASS_TREE_HEADING);
  EXPECT_EQ(v[1].rfind("XObject [" + std::to_string(sizeof(XObject)) + "]", 0), 0u);
  EXPECT_EQ(v.back(), "");
  for (const std::string& sLine : v) EXPECT_EQ(sLine.find('*'), std::string::npos) << sLine;
  const std::string sIndent = "           `--- ";  // depth 2
  auto pos = [&](const std::string& sWanted) {
    return std::find(v.begin(), v.end(), sWanted) - v.begin();
  };
  const auto iBool = pos(sIndent + "XBoolean [" + std::to_string(sizeof(XBoolean)) + "]");
  const auto iInt = pos(sIndent + "XInteger [" + std::to_string(sizeof(XInteger)) + "]");
  const auto iReal = pos(sIndent + "XReal [" + std::to_string(sizeof(XReal)) + "] (1)");
  const auto iStrg = pos(sIndent + "XString [" + std::to_string(sizeof(XString)) + "]");
  ASSERT_LT(iStrg, static_cast<std::ptrdiff_t>(v.size()));
  EXPECT_LT(iBool, iInt);
  EXPECT_LT(iInt, iReal);
  EXPECT_LT(iReal, iStrg);
  EXPECT_NE(pos("   `--- XNil [" + std::to_string(sizeof(XNil)) + "] (1)"), static_cast<std::ptrdiff_t>(v.size()));
}

TEST_F(XClassTest, InstanceListShowsLiveClassesOnly) {
  XObjATestSubThing a, b;
  const std::vector<std::string> v = Lines(kalvtest::DebugPrintCapture([] { XClass::PrintInstances("Inst"); }));
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v[0], "Inst");
  EXPECT_NE(std::find(v.begin(), v.end(), "XObjATestSubThing\t2"), v.end());
  EXPECT_NE(std::find(v.begin(), v.end(), "XNil\t1"), v.end());
  for (const std::string& sLine : v) EXPECT_EQ(sLine.find('*'), std::string::npos);
  EXPECT_EQ(std::count_if(v.begin(), v.end(), [](const std::string& s) { return s.rfind("XTime\t", 0) == 0; }), 0);
}

TEST_F(XClassTest, ClassObjectDump) {
  const std::vector<std::string> v =
      Lines(kalvtest::DebugPrintCapture([] { XObjATestThing::ClassObj()->Print("Head"); }));
  const std::vector<std::string> vWanted = {
      "Head",
      "\t# XObject",
      "\t_pClsOwner=\"*XObjATestThing\"",
      "\t# XClass",
      "\t_pcName=\"XObjATestThing\"",
      "\t_w2Version=3",
      "\t_psMsgFriendly=\"XObjATestThing\"",
      "\t_pClsBase=\"XObject\" ",
      "\t_ppClsSubs=\"XObjATestSubThing\" ",
      "\t( # of instances = 0)",
      "",
  };
  EXPECT_EQ(v, vWanted);
}

// ---------------------------------------------------------------- stream side

TEST_F(XClassTest, ClassRecordAndCreationByName) {
  XBMStream out;
  XObjATestThing::ClassObj()->StoreObjData(out);
  XObjATestThing thing(42);
  out.StoreObject(&thing);

  XBMStream in;
  in.WriteRaw(out.pbData(), out.w4Size());
  XClass desc(static_cast<XBStream&>(in));
  EXPECT_STREQ(desc.pcName(), "XObjATestThing");
  EXPECT_EQ(desc.w2Version(), 3);
  EXPECT_EQ(desc.pBase(), nullptr);
  EXPECT_EQ(desc.pClassOf(), XClass::ClassObj());
  EXPECT_EQ(desc.IsEqual(XObjATestThing::ClassObj()), 1);

  // The class found by name reads the object.
  XClass* pCls = pByName(desc.pcName());
  ASSERT_EQ(pCls, XObjATestThing::ClassObj());
  XObject* pRead = in.ReadObj(XObject::ClassObj());
  ASSERT_TRUE(pRead->bIsKindOf(pCls));
  EXPECT_EQ(XObjATestThing::CastDown(pRead)->_i4Value, 42);
  DeleteIfAllowed(pRead);
}

// ---------------------------------------------------------------- properties

TEST_F(XClassTest, PropertiesAreFoundThroughTheBaseChainAndConverted) {
  XObjATestSubThing sample;
  XPropertyRecord rec;
  rec.iType = PROP_INT;
  rec.iPlace = XClass::iMemberPlace(&sample, &sample._i4Value);
  rec.sDescription = "the value";
  XObjATestThing::ClassObj()->PropertyAdd("Value", rec);
  XPropertyRecord recD;
  recD.iType = PROP_DOUBLE;
  recD.iPlace = XClass::iMemberPlace(&sample, &sample._dMember);
  recD.iWord2 = 7;
  XObjATestThing::ClassObj()->PropertyAdd("Another", recD);

  sample._i4Value = 17;
  com::Variant v;
  ASSERT_EQ(sample.PropertyGet("Value", &v), com::S_OK);
  EXPECT_EQ(v.vt, PropValueVarType(PROP_INT));
  EXPECT_EQ(v.lVal, 17);

  com::Variant vIn;
  vIn.vt = com::VT_I4;
  vIn.lVal = -3;
  EXPECT_EQ(sample.PropertySet("Value", vIn), com::S_OK);
  EXPECT_EQ(sample._i4Value, -3);
  EXPECT_EQ(sample.PropertyGet("Missing", &v), com::E_INVALIDARG);

  uint32_t w4Count = 0;
  XPropertyListEntry* p = XObjATestThing::ClassObj()->pPropertyList(w4Count);
  ASSERT_EQ(w4Count, 2u);
  EXPECT_STREQ(p[0].sName.pcStr(), "Another");
  EXPECT_EQ(p[0].iWord2, 7);
  EXPECT_STREQ(p[1].sName.pcStr(), "Value");
  EXPECT_STREQ(p[1].sDescription.pcStr(), "the value");
  delete[] p;
  EXPECT_EQ(XObjATestSubThing::ClassObj()->pPropertyList(w4Count), nullptr);  // own table empty

  static int32_t s_iClassWide = 5;
  XPropertyRecord recC;
  recC.iType = PROP_INT;
  recC.iPlace = reinterpret_cast<intptr_t>(&s_iClassWide);
  XObjATestThing::ClassObj()->ClassPropertyAdd("Wide", recC);
  com::Variant vc;
  EXPECT_EQ(XObjATestSubThing::ClassObj()->ClassPropertyGet("Wide", &vc), com::S_OK);
  EXPECT_EQ(vc.lVal, 5);
  EXPECT_EQ(XReal::ClassObj()->ClassPropertyGet("Wide", &vc), com::E_INVALIDARG);
}

}  // namespace
