// Parameter sets and their types: unique names, the current and the default
// set, notification through the type (deferred and suppressed), merging of
// sets read from streams, the binary block of one type, parameter files,
// update hints and the projection-settings record.
#include "kernel/syskernel/xobject/XPara.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/test/XCollectionTestSupport.h"
#include "kernel/syskernel/xobject/test/XStreamTestSupport.h"
#include "tests/support/TestApplic.h"

// A settings class with one value.
class XParaTstA : public XPara {
  XCLASS_DECLARE(XParaTstA, XPara)
 public:
  XParaTstA(const char* pcName, XParaType* pType, bool bCurrent = false, int32_t iValue = 0)
      : XPara(pcName, pType, ClassObj(), bCurrent), _iValue(iValue) {}
  XParaTstA(const XParaTstA& r, bool bCurrent = false) : Loggable(r), XPara(r, bCurrent), _iValue(r._iValue) {}
  XParaTstA(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XPara(rStream, w2Version, pCls) {
    rStream >> _iValue;
  }
  XParaTstA(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XPara(rStream, w2Version, pCls) {
    rStream >> _iValue;
  }
  XPara& Assign(const XPara& rOther) override {
    XPara::Assign(rOther);
    if (rOther.pType() == pType()) {
      _iValue = static_cast<const XParaTstA&>(rOther)._iValue;
      NotifyChange(nullptr);
    }
    return const_cast<XPara&>(rOther);
  }
  bool bValuesEqual(const XPara& rOther) const override {
    return XPara::bValuesEqual(rOther) && static_cast<const XParaTstA&>(rOther)._iValue == _iValue;
  }
  void StoreObjData(XAStream& rStream) override {
    XPara::StoreObjData(rStream);
    rStream << _iValue << NewLine;
  }
  void StoreObjData(XBStream& rStream) override {
    XPara::StoreObjData(rStream);
    rStream << _iValue;
  }
  void ValueSet(int32_t iValue) {
    _iValue = iValue;
    NotifyChange(XUpdatePara::pShared(2));
  }
  int32_t _iValue;
};
XCLASS_DEFINE_STORED(XParaTstA, "XParaTstA", XPara, 1);

// A second settings class (same form) for files with several types.
class XParaTstB : public XParaTstA {
  XCLASS_DECLARE(XParaTstB, XParaTstA)
 public:
  XParaTstB(const char* pcName, XParaType* pType, bool bCurrent = false, int32_t iValue = 0)
      : XParaTstA(pcName, pType, bCurrent, iValue) {}
  XParaTstB(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XParaTstA(rStream, w2Version, pCls) {}
  XParaTstB(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XParaTstA(rStream, w2Version, pCls) {}
};
XCLASS_DEFINE_STORED(XParaTstB, "XParaTstB", XParaTstA, 1);

namespace {

using kalvtest::KalvTest;
using xcolltest::ReportsWith;

// Records every Update it receives.
class Recorder : public XObject {
 public:
  Recorder() : XObject(XObject::ClassObj()) {}
  void Update(XObject* pSender, XUpdatePara* pHint) override { v.push_back({pSender, pHint}); }
  struct Call {
    XObject* pSender;
    XUpdatePara* pHint;
  };
  std::vector<Call> v;
};

// A type of each test class with its default set, as a settings module
// makes them at load; a recorder observes type A.
class XParaTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
    _pTypeA = std::make_unique<XParaType>(XParaTstA::ClassObj());
    _pDefaultA = std::make_unique<XParaTstA>("", _pTypeA.get(), true, 0);
    _pTypeB = std::make_unique<XParaType>(XParaTstB::ClassObj());
    _pDefaultB = std::make_unique<XParaTstB>("", _pTypeB.get(), true, 0);
    _pTypeA->AddDependent(&_Rec);
  }
  void TearDown() override {
    if (_pTypeA) _pTypeA->RemoveDependent(&_Rec);
    _pTypeA.reset();
    _pTypeB.reset();
    _pDefaultA.reset();
    _pDefaultB.reset();
    KalvTest::TearDown();
  }

  XParaTstA* New(const char* pcName, int32_t iValue = 0, bool bCurrent = false) {
    return new XParaTstA(pcName, _pTypeA.get(), bCurrent, iValue);
  }
  std::vector<std::string> Names(XParaType* pType = nullptr) const {
    std::vector<std::string> v;
    const XLinkList& r = (pType ? pType : _pTypeA.get())->rParas();
    for (XLink* p = r.pFirst(); p && p != XNILLINK; p = p->pLinkNext()) v.push_back(static_cast<XPara*>(p)->pcName());
    return v;
  }
  XParaTstA* Find(const char* pcName, XParaType* pType = nullptr) const {
    return static_cast<XParaTstA*>((pType ? pType : _pTypeA.get())->pParaFind(pcName, false));
  }

  std::unique_ptr<XParaType> _pTypeA;
  std::unique_ptr<XParaTstA> _pDefaultA;
  std::unique_ptr<XParaType> _pTypeB;
  std::unique_ptr<XParaTstB> _pDefaultB;
  Recorder _Rec;
};

// ---------------------------------------------------------------- unique names

struct UniqueCase {
  std::vector<const char*> vExisting;
  const char* pcAsked;
  const char* pcExpected;
};

TEST_F(XParaTest, NewSetsGetUniqueNames) {
  const UniqueCase aCases[] = {
      {{}, "Standard", "Standard"},
      {{"Standard"}, "Standard", "Standard.1"},
      {{"Standard", "Standard.1"}, "Standard", "Standard.2"},
      {{"Standard", "Standard.1"}, "Standard.1", "Standard.2"},
      {{"Standard", "Standard.2"}, "Standard.2", "Standard.1"},
      {{"Ab3"}, "Ab3", "Ab.1"},
      {{"42"}, "42", ".1"},
      {{"42", ".1"}, "42", ".2"},
  };
  for (const UniqueCase& c : aCases) {
    _pTypeA->UserParasDelete();
    for (const char* pc : c.vExisting) New(pc);
    XParaTstA* p = New(c.pcAsked);
    EXPECT_STREQ(p->pcName(), c.pcExpected) << "asked " << c.pcAsked;
  }
}

TEST_F(XParaTest, RenamingTakesAFreeNameAndKeepsAUniqueOne) {
  New("Standard");
  XParaTstA* p = New("Standard.7");
  p->NameSet("Standard");
  EXPECT_STREQ(p->pcName(), "Standard.1");
  // A name that clashes with nothing but the set itself stays.
  p->NameMakeUnique();
  EXPECT_STREQ(p->pcName(), "Standard.1");
  p->NameSet("Other");
  EXPECT_STREQ(p->pcName(), "Other");
}

// ---------------------------------------------------------------- current and default set

TEST_F(XParaTest, RemovingTheCurrentSetChoosesItsSuccessor) {
  XParaTstA* p1 = New("One");
  XParaTstA* p2 = New("Two");
  XParaTstA* p3 = New("Three", 0, true);
  EXPECT_EQ(XParaType::pCurrentOfClass(XParaTstA::ClassObj()), p3);
  delete p3;  // last in the list: the first set becomes current
  EXPECT_EQ(_pTypeA->pCurrent(), _pDefaultA.get());
  ASSERT_EQ(_pTypeA->ParaCurrentSet(p1), p1);
  delete p1;  // its successor
  EXPECT_EQ(_pTypeA->pCurrent(), p2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "Two"}));
}

TEST_F(XParaTest, DefaultSetIsNotRemovableWhileOtherSetsExist) {
  XParaTstA* p = New("User", 0, true);
  _pTypeA->ParaRemove(_pDefaultA.get());
  EXPECT_EQ(ReportsWith("default parameter not removable").size(), 1u);
  EXPECT_EQ(_pTypeA->pDefault(), _pDefaultA.get());
  EXPECT_EQ(_pTypeA->pCurrent(), p);
  EXPECT_EQ(_pTypeA->iParaCount(), 2);

  // Alone it may go: the type then has neither default nor current set.
  delete p;
  _pTypeA->ParaRemove(_pDefaultA.get());
  EXPECT_EQ(_pTypeA->pDefault(), nullptr);
  EXPECT_EQ(_pTypeA->pCurrent(), nullptr);
  EXPECT_EQ(_pTypeA->iParaCount(), 0);
}

// A set taken out of its type no longer names it, so that it can outlive
// the type: its destructor then touches nothing of the type.
TEST_F(XParaTest, SetTakenOutOfItsTypeOutlivesTheType) {
  XParaTstA* p = New("Loose");
  EXPECT_EQ(p->pType(), _pTypeA.get());
  _pTypeA->ParaRemove(p);
  EXPECT_EQ(p->pType(), nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{""}));
  _pTypeA.reset();
  delete p;
  // The default set of the fixture, taken out by the type's destructor.
  EXPECT_EQ(_pDefaultA->pType(), nullptr);
}

TEST_F(XParaTest, CurrentSetOfAnotherTypeIsRefused) {
  XParaTstA* p = New("Mine", 0, true);
  EXPECT_EQ(_pTypeA->ParaCurrentSet(_pDefaultB.get()), nullptr);
  EXPECT_EQ(_pTypeA->pCurrent(), p);
  EXPECT_EQ(_pTypeA->ParaCurrentSetByName("absent"), nullptr);
  EXPECT_EQ(_pTypeA->ParaCurrentSetByName(""), _pDefaultA.get());
}

TEST_F(XParaTest, LookupsReportUnknownNames) {
  EXPECT_EQ(XParaType::pFind("XParaTstA", true), _pTypeA.get());
  EXPECT_EQ(XParaType::pParaOf("XParaTstB", "", true), _pDefaultB.get());
  EXPECT_EQ(XParaType::pDefaultOf("XParaTstA"), _pDefaultA.get());
  EXPECT_TRUE(rApp().vErrors.empty());
  EXPECT_EQ(XParaType::pFind("XParaNone", false), nullptr);
  EXPECT_TRUE(rApp().vErrors.empty());
  EXPECT_EQ(XParaType::pFind("XParaNone", true), nullptr);
  EXPECT_EQ(ReportsWith("illegal parameter type 'XParaNone'").size(), 1u);
  EXPECT_EQ(_pTypeA->pParaFind("nope", true), nullptr);
  EXPECT_EQ(ReportsWith("illegal parameter name 'nope'").size(), 1u);

  std::unique_ptr<XLinkList> pList(XParaType::pTypeList());
  EXPECT_TRUE(pList->bObjIncludes(_pTypeA.get()));
  EXPECT_TRUE(pList->bObjIncludes(_pTypeB.get()));
  pList->DeleteAll();  // the wrappers only; the types stay
}

TEST_F(XParaTest, AssignAcrossTypesIsReportedAndCopiesNothing) {
  XParaTstA* p = New("A", 5);
  XParaTstB b("B", _pTypeB.get(), false, 9);
  p->Assign(b);
  EXPECT_EQ(ReportsWith("illegal assignement").size(), 1u);
  EXPECT_EQ(p->_iValue, 5);
}

// ---------------------------------------------------------------- notification

TEST_F(XParaTest, ChangesReachTheTypesObserversWithTheSetsHint) {
  XParaTstA* p = New("A");
  _Rec.v.clear();
  p->ValueSet(3);
  ASSERT_EQ(_Rec.v.size(), 1u);
  EXPECT_EQ(_Rec.v[0].pSender, _pTypeA.get());
  // The hint is an object, passed on unchanged.
  ASSERT_NE(_Rec.v[0].pHint, nullptr);
  EXPECT_EQ(_Rec.v[0].pHint, XUpdatePara::pShared(2));
  EXPECT_EQ(_Rec.v[0].pHint->iKind(), 2);
}

TEST_F(XParaTest, CopyNotifiesNobodyWhileItIsBuilt) {
  XParaTstA* p = New("Standard", 4);
  _Rec.v.clear();
  auto* pCopy = new XParaTstA(*p);
  EXPECT_TRUE(_Rec.v.empty());
  EXPECT_STREQ(pCopy->pcName(), "Standard.1");
  EXPECT_EQ(pCopy->_iValue, 4);
  EXPECT_EQ(XParaType::iCopyCount(), 0);
  pCopy->ValueSet(5);
  EXPECT_EQ(_Rec.v.size(), 1u);
}

TEST_F(XParaTest, UserSetsDeletedWithOneDeferredNotice) {
  New("@internal");
  New("user1");
  New("#transient");
  New("user2", 0, true);
  _Rec.v.clear();
  _pTypeA->UserParasDelete();
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "@internal"}));
  ASSERT_EQ(_Rec.v.size(), 1u);
  EXPECT_EQ(_Rec.v[0].pHint, XUpdatePara::pShared(0));
  EXPECT_TRUE(_pTypeA->pCurrent() == _pDefaultA.get() || _pTypeA->pCurrent() == Find("@internal"));
}

TEST_F(XParaTest, ObserverGuardHidesOwnChangesAndNotifiesAtEnd) {
  XParaTstA* p = New("A");
  Recorder other;
  _pTypeA->AddDependent(&other);
  _Rec.v.clear();
  {
    XParaTypeObserverGuard guard(XParaTstA::ClassObj(), &_Rec, true, XUpdatePara::pShared(1));
    p->ValueSet(8);
    EXPECT_TRUE(_Rec.v.empty());
    EXPECT_EQ(other.v.size(), 1u);
  }
  EXPECT_TRUE(_Rec.bIsDependentOf(_pTypeA.get()));
  ASSERT_EQ(_Rec.v.size(), 1u);
  EXPECT_EQ(_Rec.v[0].pHint, XUpdatePara::pShared(1));
  _pTypeA->RemoveDependent(&other);
}

// ---------------------------------------------------------------- merging and streams

// Writes the sets of type A into a binary memory stream and gives the bytes.
std::string StoreBinary(XParaType& rType) {
  XBMStream out;
  rType.ParasStore(out);
  return std::string(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
}

void ReadBinary(XParaType& rType, const std::string& sBytes) {
  XBMStream in;
  in.SetData(sBytes.data(), static_cast<uint32_t>(sBytes.size()));
  rType.ParasRead(in);
}

TEST_F(XParaTest, BinaryBlockHasHeaderAndLeavesTransientSetsOut) {
  New("Std", 1, true);
  New("#tmp", 2);
  const std::string s = StoreBinary(*_pTypeA);
  const std::string sHead = Bytes().W(0x80000002u).W(1).Name("Std").W(2).s;
  ASSERT_GE(s.size(), sHead.size());
  EXPECT_EQ(Hex(s.substr(0, sHead.size())), Hex(sHead));
}

TEST_F(XParaTest, ReadingMergesEqualSetsAndRenamesDifferentOnes) {
  New("@int", 1);
  New("Same", 2);
  New("Diff", 3, true);
  _pDefaultA->ValueSet(4);
  const std::string s = StoreBinary(*_pTypeA);

  // Change the live sets: the default and "@" sets take the values read,
  // an equal user set collapses, a differing one stays beside as Diff.1.
  _pDefaultA->ValueSet(40);
  Find("@int")->ValueSet(10);
  Find("Diff")->ValueSet(30);
  _pTypeA->ParaCurrentSet(_pDefaultA.get());
  _Rec.v.clear();
  ReadBinary(*_pTypeA, s);

  EXPECT_EQ(Names(), (std::vector<std::string>{"", "@int", "Same", "Diff", "Diff.1"}));
  EXPECT_EQ(_pDefaultA->_iValue, 4);
  EXPECT_EQ(Find("@int")->_iValue, 1);
  EXPECT_EQ(Find("Diff")->_iValue, 30);
  EXPECT_EQ(Find("Diff.1")->_iValue, 3);
  // The current name was Diff: the set of that name becomes current, not
  // the renamed one.
  EXPECT_EQ(_pTypeA->pCurrent(), Find("Diff"));
  EXPECT_FALSE(_Rec.v.empty());
}

TEST_F(XParaTest, OlderBinaryBlockWithoutHeaderIsRead) {
  // Count 1, one record of class XParaTstA: name "Old", type, value 7.
  const std::string s = Bytes()
                            .W(1)
                            .W(OBJ_CLASS)
                            .W(3)
                            .Cls("XLink", 1)
                            .Cls("XPara", 1)
                            .Cls("XParaTstA", 1)
                            .Name("Old")
                            .Name("XParaTstA")
                            .W(7)
                            .s;
  ReadBinary(*_pTypeA, s);
  ASSERT_NE(Find("Old"), nullptr);
  EXPECT_EQ(Find("Old")->_iValue, 7);
  EXPECT_EQ(_pTypeA->pCurrent(), _pDefaultA.get());
}

TEST_F(XParaTest, ReadSetsSelectsTheNamedCurrentSetOnlyWhenFlagged) {
  New("Std", 5, true);
  const std::string s = StoreBinary(*_pTypeA);
  _pTypeA->ParaCurrentSet(_pDefaultA.get());
  {
    XBMStream in;
    in.SetData(s.data(), static_cast<uint32_t>(s.size()));
    _pTypeA->ReadSets(in);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "Std"}));
  EXPECT_EQ(_pTypeA->pCurrent(), Find("Std"));

  // Flag 0: the stored name selects nothing.
  const std::string sUnflagged = Bytes().W(0x80000002u).W(0).Name("Std").W(0).s;
  _pTypeA->ParaCurrentSet(_pDefaultA.get());
  XBMStream in;
  in.SetData(sUnflagged.data(), static_cast<uint32_t>(sUnflagged.size()));
  _pTypeA->ReadSets(in);
  EXPECT_EQ(_pTypeA->pCurrent(), _pDefaultA.get());
}

struct BadBlockCase {
  const char* pcName;
  std::string sBytes;
};

TEST_F(XParaTest, ReadSetsRaisesTheFileErrorForCountsTheStreamCannotHold) {
  const BadBlockCase aCases[] = {
      {"count without header", Bytes().W(0x7FFFFFFFu).s},
      {"count after header", Bytes().W(0x80000002u).W(1).Name("Std").W(1000000).s},
      {"negative count after header", Bytes().W(0x80000002u).W(1).Name("Std").W(0x80000001u).s},
      {"header cut short", Bytes().W(0x80000002u).W(1).s},
  };
  for (const BadBlockCase& c : aCases) {
    SCOPED_TRACE(c.pcName);
    const std::string sPath = this->sPath("block.bin");
    kalvtest::FileWrite(sPath, c.sBytes);
    XBFStream in(sPath.c_str(), FStream::FS_READ);
    kalvtest::ExpectFileError([&] { _pTypeA->ReadSets(in); }, FILE_ERR_READ);
    EXPECT_EQ(Names(), (std::vector<std::string>{""})) << c.pcName;
    EXPECT_EQ(_pTypeA->pCurrent(), _pDefaultA.get()) << c.pcName;
  }
}

TEST_F(XParaTest, RecordOfUnknownTypeJoinsNoType) {
  const std::string s =
      Bytes().W(1).W(OBJ_CLASS).W(3).Cls("XLink", 1).Cls("XPara", 1).Cls("XParaTstA", 1).Name("Lost").Name("XNoType").W(7).s;
  const int32_t iBefore = XParaTstA::ClassObj()->i4Instances();
  ReadBinary(*_pTypeA, s);
  EXPECT_EQ(ReportsWith("illegal parameter type 'XNoType'").size(), 1u);
  EXPECT_EQ(Find("Lost"), nullptr);
  EXPECT_EQ(XParaTstA::ClassObj()->i4Instances(), iBefore);
}

TEST_F(XParaTest, ParameterFileRoundTrip) {
  New("Std", 1, true);
  New("#tmp", 2);
  new XParaTstB("Bee", _pTypeB.get(), false, 5);
  const std::string sFile = sPath("default.PAR");
  ASSERT_TRUE(XParaType::FileStore(sFile.c_str()));
  const std::string sText = kalvtest::FileRead(sFile);
  EXPECT_EQ(sText.find("#tmp"), std::string::npos);
  EXPECT_NE(sText.find("\"Std\""), std::string::npos);

  XParaType::AllUserParasDelete();
  EXPECT_EQ(Names(), (std::vector<std::string>{""}));
  EXPECT_EQ(Names(_pTypeB.get()), (std::vector<std::string>{""}));

  ASSERT_TRUE(XParaType::FileRead(sFile.c_str()));
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "Std"}));
  EXPECT_EQ(Find("Std")->_iValue, 1);
  EXPECT_EQ(Names(_pTypeB.get()), (std::vector<std::string>{"", "Bee"}));
  EXPECT_EQ(Find("Bee", _pTypeB.get())->_iValue, 5);

  // Reading the same file once more changes nothing: every set is equal.
  ASSERT_TRUE(XParaType::FileRead(sFile.c_str()));
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "Std"}));
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(XParaTest, ParameterFileWithUnknownTypeStopsWithMessage) {
  New("Std", 1);
  const std::string sFile = sPath("bad.PAR");
  ASSERT_TRUE(XParaType::FileStore(sFile.c_str()));
  std::string sText = kalvtest::FileRead(sFile);
  // The second type block names a type that does not exist.
  const size_t nAt = sText.find("XParaTstB");
  ASSERT_NE(nAt, std::string::npos);
  sText.replace(nAt, 9, "XParaZzzz");
  XParaType::AllUserParasDelete();
  kalvtest::FileWrite(sFile, sText);

  EXPECT_FALSE(XParaType::FileRead(sFile.c_str()));
  const auto v = rApp().Texts(kalvtest::ShownMessage::ERROR);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0], "Illegal parameter type XParaZzzz in file " + sFile);
  // The type read before stays merged.
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "Std"}));
}

TEST_F(XParaTest, FailedParameterFileWriteKeepsTheOldFile) {
  const std::string sFile = sPath("keep.PAR");
  kalvtest::FileWrite(sFile, "old");
  // A directory in place of the temporary file makes the write fail.
  const std::string sTemp = sFile + ".tmp";
  ASSERT_EQ(::mkdir(sTemp.c_str(), 0700), 0);
  EXPECT_NE(kalvtest::pRaisedBy([&] { XParaType::FileStore(sFile.c_str()); }), nullptr);
  EXPECT_EQ(kalvtest::FileRead(sFile), "old");
}

// ---------------------------------------------------------------- update hints

struct Payload : XUpdateParaObject {
  static inline int s_iLive = 0;
  explicit Payload(int i) : iValue(i) { ++s_iLive; }
  ~Payload() override { --s_iLive; }
  XUpdateParaObject* pClone() const override { return new Payload(iValue); }
  int iValue;
};

TEST(XUpdateParaTest, SharedHintsAndGenericHintOwnsItsObject) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(XUpdatePara::pShared(i), nullptr);
    EXPECT_EQ(XUpdatePara::pShared(i)->iKind(), i);
  }
  EXPECT_EQ(XUpdatePara::pShared(3), nullptr);
  EXPECT_EQ(XUpdateCmdPara::pShared()->iKind(), 1);
  EXPECT_EQ(XUpdatePara().iKind(), 1);

  {
    XUpdateParaGeneric hint;
    EXPECT_EQ(hint.iCode(), 0);
    EXPECT_EQ(hint.pObject(), nullptr);
    Payload p(3);
    EXPECT_EQ(hint.Set(4, 9, &p), &hint);
    ASSERT_NE(hint.pObject(), nullptr);
    EXPECT_NE(hint.pObject(), &p);
    EXPECT_EQ(static_cast<Payload*>(hint.pObject())->iValue, 3);
    EXPECT_EQ(Payload::s_iLive, 2);
    hint.Set(5, 1, nullptr);  // the previous clone is deleted
    EXPECT_EQ(Payload::s_iLive, 1);
    hint.Set(6, 2, &p);
    EXPECT_EQ(hint.w4Value(), 2u);
  }
  EXPECT_EQ(Payload::s_iLive, 0);
}

// ---------------------------------------------------------------- projection settings

TEST(ProjectionSettingsTest, DefaultsEqualityAndGroups) {
  ProjectionSettings a;
  EXPECT_EQ(a.i4Mode, 1);
  EXPECT_EQ(a.ai4Flags[1], 1);
  EXPECT_EQ(a.adValues[2], 0.04);
  EXPECT_EQ(a.dLast, 25.0);
  EXPECT_FALSE(a.bGroupsSet());
  ProjectionSettings b = a;
  EXPECT_EQ(a, b);
  b.ai4GroupB[1] = 2;
  EXPECT_NE(a, b);
  EXPECT_TRUE(b.bGroupsSet());
  b.ai4GroupB[1] = 0;
  b.ai4GroupA[2] = 5;  // only the first two of a group count
  EXPECT_FALSE(b.bGroupsSet());
}

ProjectionSettings Sample() {
  ProjectionSettings s;
  s.i4Mode = 3;
  s.i4Second = 4;
  for (int i = 0; i < 11; ++i) s.ai4Flags[i] = 10 + i;
  s.adValues[0] = 1.5;
  s.adValues[1] = -2.25;
  s.adValues[2] = 0.125;
  for (int i = 0; i < 4; ++i) {
    s.ai4GroupA[i] = 20 + i;
    s.ai4GroupB[i] = 30 + i;
  }
  s.dLast = 12.5;
  return s;
}

TEST(ProjectionSettingsTest, BinaryFormRoundTripAndOlderVersion) {
  const ProjectionSettings s = Sample();
  XBMStream out;
  s.Store(out);
  const std::string sBytes(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
  // Version, first integer, the eleven, three doubles, group A, last double,
  // group B, second integer.
  EXPECT_EQ(sBytes.size(), 4u * (1 + 1 + 11 + 4 + 4 + 1) + 8u * 4);
  XBMStream in;
  in.SetData(sBytes.data(), static_cast<uint32_t>(sBytes.size()));
  ProjectionSettings r;
  r.Read(in);
  EXPECT_EQ(r, s);

  // Version 1: no sixth flag (read as 1), no groups, last double 25, second 0.
  XBMStream old;
  old << int32_t(1) << int32_t(3);
  for (int i = 0; i < 10; ++i) old << int32_t(10 + i);
  old << 1.5 << -2.25 << 0.125;
  XBMStream in1;
  in1.SetData(old.pbData(), old.w4Size());
  ProjectionSettings r1 = Sample();
  r1.Read(in1);
  EXPECT_EQ(r1.ai4Flags[4], 14);
  EXPECT_EQ(r1.ai4Flags[5], 1);
  EXPECT_EQ(r1.ai4Flags[6], 15);
  EXPECT_EQ(r1.ai4GroupA[0], 0);
  EXPECT_EQ(r1.ai4GroupB[3], 0);
  EXPECT_EQ(r1.dLast, 25.0);
  EXPECT_EQ(r1.i4Second, 0);
  EXPECT_EQ(r1.adValues[1], -2.25);
}

TEST(ProjectionSettingsTest, TextFormRoundTrip) {
  const ProjectionSettings s = Sample();
  ASStream out;
  s.Store(out);
  ASStream in(out.pcText());
  ProjectionSettings r;
  r.Read(in);
  EXPECT_EQ(r, s);
}

}  // namespace
