// The media of the object streams (file, memory, packed file, storage
// stream) and the round trip of object graphs through every medium and form:
// each persistent class, shared objects, cycles, back references and an
// older class version read by its reader.
#include "kernel/syskernel/xobject/XBStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/File.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Storage.h"
#include "kernel/syskernel/xobject/XArray.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "kernel/syskernel/xobject/XObjInfo.h"
#include "kernel/syskernel/xobject/XPropertyBag.h"
#include "kernel/syskernel/xobject/XSet.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/ZFStream.h"
#include "kernel/syskernel/xobject/test/XStreamTestSupport.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::KalvTest;
using kalvtest::StackEntry;

// Compound files of the tests.
FileType g_TestStorageType(".KTS", 0, "Object Stream Test", "1.0", nullptr);

constexpr uint32_t STG_CREATE_RW = 4114;
constexpr uint32_t STG_CREATE_W = 4113;
constexpr uint32_t STG_READ = 16;

class XBStreamTest : public KalvTest {};

// ---------------------------------------------------------------- media

// One medium of the object streams: writing through its object stream,
// reading through it, and putting given bytes (or text) in as its content.
struct Medium {
  const char* pcName;
  bool bText;
  std::function<void(const std::string& sDir, const std::function<void(XStream&)>& fn)> fnWrite;
  std::function<void(const std::string& sDir, const std::function<void(XStream&)>& fn)> fnRead;
  std::function<void(const std::string& sDir, const std::string& sContent)> fnPut;
};

std::string& rMemoryContent() {
  static std::string s;
  return s;
}

std::vector<Medium> Media() {
  return {
      {"TextFile", true,
       [](const std::string& d, const std::function<void(XStream&)>& fn) {
         XAFStream s((d + "/t.txt").c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
         fn(s);
       },
       [](const std::string& d, const std::function<void(XStream&)>& fn) {
         XAFStream s((d + "/t.txt").c_str(), FStream::FS_READ);
         fn(s);
       },
       [](const std::string& d, const std::string& c) { kalvtest::FileWrite(d + "/t.txt", c); }},
      {"BinaryFile", false,
       [](const std::string& d, const std::function<void(XStream&)>& fn) {
         XBFStream s((d + "/b.bin").c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
         fn(s);
       },
       [](const std::string& d, const std::function<void(XStream&)>& fn) {
         XBFStream s((d + "/b.bin").c_str(), FStream::FS_READ);
         fn(s);
       },
       [](const std::string& d, const std::string& c) { kalvtest::FileWrite(d + "/b.bin", c); }},
      {"Memory", false,
       [](const std::string&, const std::function<void(XStream&)>& fn) {
         XBMStream s;
         fn(s);
         rMemoryContent().assign(reinterpret_cast<const char*>(s.pbData()), s.w4Size());
       },
       [](const std::string&, const std::function<void(XStream&)>& fn) {
         XBMStream s;
         s.SetData(rMemoryContent().data(), static_cast<uint32_t>(rMemoryContent().size()));
         fn(s);
       },
       [](const std::string&, const std::string& c) { rMemoryContent() = c; }},
      {"Packed", false,
       [](const std::string& d, const std::function<void(XStream&)>& fn) {
         XBZFStream s((d + "/p.pak").c_str(), ZFStream::ZF_WRITE);
         fn(s);
       },
       [](const std::string& d, const std::function<void(XStream&)>& fn) {
         XBZFStream s((d + "/p.pak").c_str(), ZFStream::ZF_READ);
         fn(s);
       },
       [](const std::string& d, const std::string& c) {
         ZFStream z((d + "/p.pak").c_str(), ZFStream::ZF_WRITE);
         z.Write(c.data(), static_cast<uint32_t>(c.size()));
       }},
      {"Storage", false,
       [](const std::string& d, const std::function<void(XStream&)>& fn) {
         Storage st((d + "/s.kts").c_str(), STG_CREATE_RW, 1);
         XBStgStream s(st, "data", STG_CREATE_W, 1);
         fn(s);
       },
       [](const std::string& d, const std::function<void(XStream&)>& fn) {
         Storage st((d + "/s.kts").c_str(), STG_READ, 0);
         XBStgStream s(st, "data", STG_READ, 0);
         fn(s);
       },
       [](const std::string& d, const std::string& c) {
         Storage st((d + "/s.kts").c_str(), STG_CREATE_RW, 1);
         XBStgStream s(st, "data", STG_CREATE_W, 1);
         s.WriteRaw(c.data(), static_cast<uint32_t>(c.size()));
       }},
  };
}

const Medium& MediumNamed(const std::string& sName) {
  static const std::vector<Medium> v = Media();
  for (const Medium& m : v)
    if (sName == m.pcName) return m;
  return v.front();
}

// ---------------------------------------------------------------- persistent classes

// One persistent class of the round trip: a sample object and the check
// that the object read back equals it.
struct ClassCase {
  const char* pcName;
  bool bTextToo;  // the class has a text form
  std::function<XObject*()> fnMake;
  std::function<void(const XObject* pWritten, const XObject* pRead)> fnCheck;
};

void CheckEqual(const XObject* pWritten, const XObject* pRead) {
  ASSERT_EQ(pRead->pClassOf(), pWritten->pClassOf());
  EXPECT_EQ(pWritten->IsEqual(pRead), 1);
}

void CheckBag(const XObject* pWritten, const XObject* pRead) {
  ASSERT_EQ(pRead->pClassOf(), XPropertyBag::ClassObj());
  EXPECT_TRUE(static_cast<const XPropertyBag*>(pWritten)->rValues() == static_cast<const XPropertyBag*>(pRead)->rValues());
}

std::vector<ClassCase> ClassCases() {
  return {
      {"XInteger", true, [] { return new XInteger(-42); }, CheckEqual},
      {"XReal", true, [] { return new XReal(2.5, 1); },
       [](const XObject* w, const XObject* r) {
         CheckEqual(w, r);
         EXPECT_EQ(XReal::CastDown(r)->w2Tag(), 1);
       }},
      {"XString", true, [] { return new XString("two words"); }, CheckEqual},
      {"XBoolean", true, [] { return new XBoolean(TRUE); }, CheckEqual},
      {"XTstC", true, [] { return new XTstC(77); },
       [](const XObject* w, const XObject* r) {
         ASSERT_EQ(r->pClassOf(), XTstC::ClassObj());
         EXPECT_EQ(static_cast<const XTstB*>(r)->_iValue, static_cast<const XTstB*>(w)->_iValue);
       }},
      {"XPropertyBag", true,
       [] {
         XPropertyBag* p = new XPropertyBag();
         p->i_set("count", 3);
         p->d_set("scale", 0.125);
         p->e_set("flag", TRUE);
         p->s_set("name", "a text");
         return p;
       },
       CheckBag},
      {"XPropertyBags", true,
       [] {
         XPropertyBags* p = new XPropertyBags();
         XPropertyBag* a = new XPropertyBag();
         a->i_set("x", 1);
         XPropertyBag* b = new XPropertyBag();
         b->s_set("y", "z");
         p->_mapBags.emplace("first", a);
         p->_mapBags.emplace("second", b);
         return p;
       },
       [](const XObject* w, const XObject* r) {
         ASSERT_EQ(r->pClassOf(), XPropertyBags::ClassObj());
         const auto& mw = static_cast<const XPropertyBags*>(w)->_mapBags;
         const auto& mr = static_cast<const XPropertyBags*>(r)->_mapBags;
         ASSERT_EQ(mr.size(), mw.size());
         for (auto itw = mw.begin(), itr = mr.begin(); itw != mw.end(); ++itw, ++itr) {
           EXPECT_EQ(itw->first, itr->first);
           CheckBag(itw->second, itr->second);
         }
       }},
      {"XArray", true,
       [] {
         XArray* p = new XArray(3);
         XInteger* pShared = new XInteger(9);
         p->AtPutRaw(0, pShared);
         p->AtPutRaw(2, pShared);  // the same object twice; cell 1 stays nil
         return p;
       },
       [](const XObject* w, const XObject* r) {
         ASSERT_EQ(r->pClassOf(), XArray::ClassObj());
         const XArray& aw = *static_cast<const XArray*>(w);
         const XArray& ar = *static_cast<const XArray*>(r);
         ASSERT_EQ(ar.w4Size(), aw.w4Size());
         EXPECT_EQ(aw[0]->IsEqual(ar[0]), 1);
         EXPECT_EQ(ar[1], pXNil());
         EXPECT_EQ(ar[2], ar[0]);
       }},
      {"XLinkList", true,
       [] {
         XLinkList* p = new XLinkList();
         p->ObjAdd(new XInteger(1));
         p->ObjAdd(new XString("b"));
         return p;
       },
       [](const XObject* w, const XObject* r) {
         ASSERT_EQ(r->pClassOf(), XLinkList::ClassObj());
         const XLinkList& lw = *static_cast<const XLinkList*>(w);
         const XLinkList& lr = *static_cast<const XLinkList*>(r);
         ASSERT_EQ(lr.Size(), lw.Size());
         for (int32_t i = 0; i < lw.Size(); ++i) EXPECT_EQ(lw.ObjAt(i)->IsEqual(lr.ObjAt(i)), 1) << i;
       }},
      {"XLinkListLogged", true,
       [] {
         XLinkListLogged* p = new XLinkListLogged();
         p->ObjAdd(new XInteger(7));
         return p;
       },
       [](const XObject* w, const XObject* r) {
         ASSERT_EQ(r->pClassOf(), XLinkListLogged::ClassObj());
         const XLinkList& lr = *static_cast<const XLinkList*>(r);
         ASSERT_EQ(lr.Size(), 1);
         EXPECT_EQ(lr.pFirst()->pClassOf(), XLinkObjLogged::ClassObj());
         EXPECT_EQ(static_cast<const XLinkList*>(w)->ObjAt(0)->IsEqual(lr.ObjAt(0)), 1);
       }},
      {"XLink", true, [] { return new XLink(); },
       [](const XObject*, const XObject* r) {
         EXPECT_EQ(r->pClassOf(), XLink::ClassObj());
         EXPECT_FALSE(static_cast<const XLink*>(r)->bIsChained());
       }},
      {"XLinkObj", true, [] { return new XLinkObj(new XString("wrapped")); },
       [](const XObject* w, const XObject* r) {
         ASSERT_EQ(r->pClassOf(), XLinkObj::ClassObj());
         EXPECT_EQ(static_cast<const XLinkObj*>(w)->pObj()->IsEqual(static_cast<const XLinkObj*>(r)->pObj()), 1);
       }},
      {"XLinkObjLogged", true, [] { return new XLinkObjLogged(new XReal(-1.25, 1)); },
       [](const XObject* w, const XObject* r) {
         ASSERT_EQ(r->pClassOf(), XLinkObjLogged::ClassObj());
         EXPECT_EQ(static_cast<const XLinkObjLogged*>(w)->pObj()->IsEqual(static_cast<const XLinkObjLogged*>(r)->pObj()),
                   1);
       }},
      {"XAssoc", true, [] { return new XAssoc(new XString("key"), new XInteger(3)); },
       [](const XObject* w, const XObject* r) {
         ASSERT_EQ(r->pClassOf(), XAssoc::ClassObj());
         const XAssoc& aw = *static_cast<const XAssoc*>(w);
         const XAssoc& ar = *static_cast<const XAssoc*>(r);
         EXPECT_EQ(aw.pObjKey()->IsEqual(ar.pObjKey()), 1);
         EXPECT_EQ(aw.ObjValueGet()->IsEqual(ar.ObjValueGet()), 1);
       }},
      {"XSet", true,
       [] {
         XSet* p = new XSet(4);
         for (int i = 1; i <= 5; ++i) p->Add(new XInteger(i * 10));
         return p;
       },
       [](const XObject* w, const XObject* r) {
         ASSERT_EQ(r->pClassOf(), XSet::ClassObj());
         const XSet& sw = *static_cast<const XSet*>(w);
         const XSet& sr = *static_cast<const XSet*>(r);
         EXPECT_EQ(sr.Size(), sw.Size());
         EXPECT_EQ(sr.Capacity(), sw.Capacity());
         for (int i = 1; i <= 5; ++i) {
           XInteger probe(i * 10);
           EXPECT_FALSE(sr.pFind(&probe)->bIsNil()) << i;
         }
       }},
      {"XDictionary", true,
       [] {
         XDictionary* p = new XDictionary(4);
         p->AddAssoc(new XString("k1"), new XInteger(1));
         p->AddAssoc(new XString("k2"), new XReal(0.5, 1));
         return p;
       },
       [](const XObject* w, const XObject* r) {
         ASSERT_EQ(r->pClassOf(), XDictionary::ClassObj());
         const XDictionary& dr = *static_cast<const XDictionary*>(r);
         EXPECT_EQ(dr.Size(), static_cast<const XDictionary*>(w)->Size());
         XString k1("k1"), k2("k2");
         XInteger v1(1);
         XReal v2(0.5, 1);
         EXPECT_EQ(v1.IsEqual(dr.ValueAt(XLookupKey(&k1))), 1);
         EXPECT_EQ(v2.IsEqual(dr.ValueAt(XLookupKey(&k2))), 1);
       }},
      {"XObjInfo", false,
       [] {
         XTstNode n("described", 0);
         return new XObjInfo(&n);
       },
       [](const XObject* w, const XObject* r) {
         ASSERT_EQ(r->pClassOf(), XObjInfo::ClassObj());
         EXPECT_EQ(static_cast<const XObjInfo*>(r)->ObjClsName, static_cast<const XObjInfo*>(w)->ObjClsName);
         EXPECT_EQ(static_cast<const XObjInfo*>(r)->ObjName, static_cast<const XObjInfo*>(w)->ObjName);
       }},
  };
}

// Frees an object graph of the round trip (each object once; the nil object
// and objects already in rDone stay): read-back objects belong to the test.
void FreeGraph(XObject* p, std::set<XObject*>& rDone) {
  if (!p || p == pXNil() || !rDone.insert(p).second) return;
  if (p->pClassOf() == XTstNode::ClassObj()) {
    for (XObject* pRef : static_cast<XTstNode*>(p)->_vRefs) FreeGraph(pRef, rDone);
  } else if (p->pClassOf() == XArray::ClassObj()) {
    XArray* pArray = static_cast<XArray*>(p);
    for (uint32_t i = 0; i < pArray->w4Size(); ++i) FreeGraph((*pArray)[i], rDone);
  } else if (p->bIsKindOf(XLinkList::ClassObj())) {
    static_cast<XLinkList*>(p)->ObjDeleteAll();
  } else if (p->bIsKindOf(XLinkObj::ClassObj())) {
    FreeGraph(static_cast<XLinkObj*>(p)->pObj(), rDone);
  } else if (p->bIsKindOf(XLinkObjLogged::ClassObj())) {
    FreeGraph(static_cast<XLinkObjLogged*>(p)->pObj(), rDone);
  } else if (p->bIsKindOf(XAssoc::ClassObj())) {
    FreeGraph(static_cast<XAssoc*>(p)->pObjKey(), rDone);
    FreeGraph(static_cast<XAssoc*>(p)->ObjValueGet(), rDone);
  } else if (p->bIsKindOf(XSet::ClassObj())) {
    XSet* pSet = static_cast<XSet*>(p);
    std::vector<XObject*> v;
    XIterator it(*pSet);
    while (XObject* pElement = pSet->pNext(it)) v.push_back(pElement);
    for (XObject* pElement : v) FreeGraph(pElement, rDone);
  }
  delete p;
}

// ---------------------------------------------------------------- round trip

struct RoundTripCase {
  std::string sMedium;
  size_t wClass;
};

class XStreamRoundTrip : public XBStreamTest, public ::testing::WithParamInterface<RoundTripCase> {};

// The graph: root refers to K twice (shared), to itself (cycle), to a child
// that refers back to root and to K (back references), and to nil.
TEST_P(XStreamRoundTrip, GraphSurvives) {
  const Medium& m = MediumNamed(GetParam().sMedium);
  const ClassCase c = ClassCases()[GetParam().wClass];
  XObject* pK = c.fnMake();
  XTstNode root("root", 1), child("child", 2);
  root._vRefs = {pK, pK, &root, &child, pXNil()};
  child._vRefs = {&root, pK};
  XTstC after(5);  // a second record behind the graph
  m.fnWrite(sTempDir(), [&](XStream& s) {
    s.StoreObject(&root);
    s.StoreObject(&after);
  });

  XTstNode* pRoot = nullptr;
  XObject* pAfter = nullptr;
  m.fnRead(sTempDir(), [&](XStream& s) {
    pRoot = XTstNode::CastDown(s.ReadObj(XTstNode::ClassObj()));
    pAfter = s.ReadObj(XTstB::ClassObj());
  });
  ASSERT_NE(pRoot, nullptr);
  EXPECT_EQ(pRoot->_sName, "root");
  EXPECT_EQ(pRoot->_iWeight, 1);
  ASSERT_EQ(pRoot->_vRefs.size(), 5u);
  XObject* pKRead = pRoot->_vRefs[0];
  c.fnCheck(pK, pKRead);
  EXPECT_EQ(pRoot->_vRefs[1], pKRead);
  EXPECT_EQ(pRoot->_vRefs[2], pRoot);
  ASSERT_EQ(pRoot->_vRefs[3]->pClassOf(), XTstNode::ClassObj());
  const XTstNode* pChild = static_cast<const XTstNode*>(pRoot->_vRefs[3]);
  EXPECT_EQ(pChild->_sName, "child");
  ASSERT_EQ(pChild->_vRefs.size(), 2u);
  EXPECT_EQ(pChild->_vRefs[0], pRoot);
  EXPECT_EQ(pChild->_vRefs[1], pKRead);
  EXPECT_EQ(pRoot->_vRefs[4], pXNil());
  ASSERT_EQ(pAfter->pClassOf(), XTstC::ClassObj());
  EXPECT_EQ(static_cast<XTstB*>(pAfter)->_iValue, 5);

  std::set<XObject*> setDone;
  FreeGraph(pRoot, setDone);
  FreeGraph(pAfter, setDone);
  setDone = {&root, &child};
  FreeGraph(pK, setDone);
}

std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> v;
  const std::vector<ClassCase> vClasses = ClassCases();
  for (const Medium& m : Media()) {
    for (size_t i = 0; i < vClasses.size(); ++i) {
      if (!m.bText || vClasses[i].bTextToo) v.push_back({m.pcName, i});  // classes without a text form
    }
  }
  return v;
}

INSTANTIATE_TEST_SUITE_P(Table, XStreamRoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const ::testing::TestParamInfo<RoundTripCase>& i) {
                           return i.param.sMedium + "_" + ClassCases()[i.param.wClass].pcName;
                         });

// An older version of a class, read by its reader on every medium.
class XStreamOlderVersion : public XBStreamTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(XStreamOlderVersion, IsReadWithDefaults) {
  const Medium& m = MediumNamed(GetParam());
  if (m.bText) {
    m.fnPut(sTempDir(), "OBJ_CLASS 2\nXObject 1\nXTstNode 1\n\"v1\"\n1\nOBJ_CLASS 1\nXTstB 1\n4\n");
  } else {
    m.fnPut(sTempDir(), Bytes()
                            .W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XTstNode", 1)
                            .Name("v1").W(1)
                            .W(OBJ_CLASS).W(1).Cls("XTstB", 1).W(4)
                            .s);
  }
  m.fnRead(sTempDir(), [&](XStream& s) {
    XTstNode* p = XTstNode::CastDown(s.ReadObj(XTstNode::ClassObj()));
    EXPECT_EQ(p->_w2ReadVersion, 1);
    EXPECT_EQ(p->_iWeight, -1);
    EXPECT_EQ(p->_sName, "v1");
    ASSERT_EQ(p->_vRefs.size(), 1u);
    EXPECT_EQ(p->_vRefs[0]->pClassOf(), XTstB::ClassObj());
    EXPECT_EQ(s.w2VersionOf(XTstNode::ClassObj()), 1);
    EXPECT_EQ(s.w2VersionOf(XTstB::ClassObj()), 1);
    std::set<XObject*> setDone;
    FreeGraph(p, setDone);
  });
}

INSTANTIATE_TEST_SUITE_P(Media, XStreamOlderVersion,
                         ::testing::Values("TextFile", "BinaryFile", "Memory", "Packed", "Storage"));

// A damaged stream on every binary medium: reported, not read past.
class XStreamDamagedMedium : public XBStreamTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(XStreamDamagedMedium, TruncatedAndBadIndexAreReported) {
  const Medium& m = MediumNamed(GetParam());
  const std::vector<std::string> vDamaged = {
      Bytes().W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XTstNode", 2).Name("n").W(1).W(3).W(OBJ_REF).W(1).s,
      Bytes().W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XTstNode", 2).Name("n").W(1).W(1).W(OBJ_REF).W(7).s,
      Bytes().W(OBJ_CLASS).W(1).Cls("XNoSuchClass", 1).s,
  };
  for (const std::string& s : vDamaged) {
    m.fnPut(sTempDir(), s);
    Exception* p = kalvtest::pRaisedBy([&] { m.fnRead(sTempDir(), [&](XStream& r) { r.ReadObj(XTstNode::ClassObj()); }); });
    ASSERT_NE(p, nullptr) << Hex(s);
    EXPECT_TRUE(p->bIsKind(EXC_FILE | EXC_MEMORY));
    rMsgStack().Clear();
  }
}

// A count beyond what the medium still holds is refused before anything is
// read or allocated for it, on every binary medium (packed and storage
// streams included).
TEST_P(XStreamDamagedMedium, CountBeyondTheMediumIsRefused) {
  const Medium& m = MediumNamed(GetParam());
  const std::string s =
      Bytes().W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XTstNode", 2).Name("n").W(1).W(0x10000000).W(OBJ_REF).W(0).s;
  m.fnPut(sTempDir(), s);
  const StackEntry e = kalvtest::ExpectFileError(
      [&] { m.fnRead(sTempDir(), [&](XStream& r) { r.ReadObj(XTstNode::ClassObj()); }); }, FILE_ERR_READ);
  EXPECT_NE(e.sText.find("count of references (268435456) exceeds the stream"), std::string::npos) << e.sText;
}

INSTANTIATE_TEST_SUITE_P(Media, XStreamDamagedMedium, ::testing::Values("BinaryFile", "Memory", "Packed", "Storage"));

// ---------------------------------------------------------------- medium operations

TEST_F(XBStreamTest, PeekReturnsTheNextWordWithoutConsumingIt) {
  for (const char* pcMedium : {"BinaryFile", "Packed", "Storage"}) {
    SCOPED_TRACE(pcMedium);
    const Medium& m = MediumNamed(pcMedium);
    m.fnPut(sTempDir(), Bytes().W(0x01020304).W(0x05060708).s);
    m.fnRead(sTempDir(), [&](XStream& r) {
      XBStream& s = dynamic_cast<XBStream&>(r);
      EXPECT_EQ(s.w4Peek(), 0x01020304u);
      uint32_t w = 0;
      s >> w;
      EXPECT_EQ(w, 0x01020304u);
      EXPECT_EQ(s.w4Peek(), 0x05060708u);
      s >> w;
      EXPECT_EQ(w, 0x05060708u);
    });
  }
}

TEST_F(XBStreamTest, MemoryStreamHasNoPeekAndEndsWithAnError) {
  XBMStream s;
  s.WriteRaw("abcdefgh", 8);
  const StackEntry e = kalvtest::ExpectFileError([&] { s.w4Peek(); }, FILE_ERR_READ);
  EXPECT_NE(e.sText.find("w4Peek not supported"), std::string::npos);
  char ac[9] = {};
  s.ReadRaw(ac, 8);
  EXPECT_STREQ(ac, "abcdefgh");
  const StackEntry e2 = kalvtest::ExpectMemoryError([&] { s.ReadRaw(ac, 1); });
  EXPECT_EQ(e2.iLine, 93);
  EXPECT_EQ(e2.sModule, "MStream");
}

TEST_F(XBStreamTest, StorageAnswers) {
  XBZFStream z(sPath("a.pak").c_str(), ZFStream::ZF_WRITE);
  EXPECT_TRUE(z.bPacked());
  EXPECT_FALSE(z.bInStorage());
  Storage st(sPath("a.kts").c_str(), STG_CREATE_RW, 1);
  XBStgStream g(st, "s", STG_CREATE_W, 1);
  EXPECT_TRUE(g.bInStorage());
  EXPECT_FALSE(g.bPacked());
  z.StgStreamSet(&g);
  EXPECT_TRUE(z.bInStorage());
  EXPECT_EQ(z.pStgStream(), &g);
  XBMStream mem;
  EXPECT_FALSE(mem.bInStorage());
  EXPECT_FALSE(mem.bPacked());
}

TEST_F(XBStreamTest, MissingPackedFileIsReported) {
  const StackEntry e = kalvtest::ExpectFileError(
      [&] { XBZFStream z(sPath("missing.pak").c_str(), ZFStream::ZF_READ); }, FILE_ERR_OPEN);
  EXPECT_NE(e.sText.find("missing.pak"), std::string::npos);
}

// A text longer than the packed file's buffer is read back in parts of the
// one block its write formed.
TEST_F(XBStreamTest, LongTextThroughPackedFile) {
  std::string sLong(3 * 1024 * 1024 + 5, 'x');
  for (size_t i = 0; i < sLong.size(); i += 997) sLong[i] = static_cast<char>('a' + i % 26);
  XTstNode n(sLong.c_str(), 3);
  {
    XBZFStream s(sPath("l.pak").c_str(), ZFStream::ZF_WRITE);
    s.StoreObject(&n);
  }
  XBZFStream s(sPath("l.pak").c_str(), ZFStream::ZF_READ);
  XTstNode* p = XTstNode::CastDown(s.ReadObj(XTstNode::ClassObj()));
  EXPECT_TRUE(p->_sName == n._sName);
  EXPECT_EQ(p->_iWeight, 3);
  delete p;
}

TEST_F(XBStreamTest, StorageStreamIsReleasedAndReopened) {
  Storage st(sPath("r.kts").c_str(), STG_CREATE_RW, 1);
  XTstB b(8);
  {
    XBStgStream s(st, "obj", STG_CREATE_W, 1);
    s.StoreObject(&b);
    s.Commit();
    s.Release();
    EXPECT_FALSE(s.bIsOpen());
    s.Open(st, "obj", STG_READ, 0);
    EXPECT_TRUE(s.bIsOpen());
    XObject* p = s.ReadObj(XTstB::ClassObj());
    EXPECT_EQ(static_cast<XTstB*>(p)->_iValue, 8);
    delete p;
  }
}

TEST_F(XBStreamTest, FileStreamWritesBinary) {
  XTstB b(0x0A0D0A0D);
  {
    XBFStream s(sPath("f.bin").c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    s.StoreObject(&b);
  }
  const std::string sFile = kalvtest::FileRead(sPath("f.bin"));
  EXPECT_EQ(sFile.substr(sFile.size() - 4), std::string("\x0A\x0D\x0A\x0D", 4));
}

}  // namespace

namespace {

// Two storage streams written value by value in turn and read back in
// turn: each value goes to its own stream whatever the other did, however
// the buffers are lent to the operators.
TEST_F(XBStreamTest, StorageStreamsWrittenAndReadInTurnKeepTheirValues) {
  const std::string sFile = sPath("turns.kts");
  {
    Storage st(sFile.c_str(), STG_CREATE_RW, 1);
    XBStgStream a(st, "a", STG_CREATE_W, 1);
    XBStgStream b(st, "b", STG_CREATE_W, 1);
    for (uint32_t i = 0; i < 5000; ++i) {
      a << i;
      b << (i * 3u) << static_cast<double>(i) / 7.0;
    }
    a.Flush();
  }
  Storage st(sFile.c_str(), STG_READ, 0);
  XBStgStream a(st, "a", STG_READ, 0);
  XBStgStream b(st, "b", STG_READ, 0);
  EXPECT_EQ(a.w8Remaining(), 5000u * 4u);
  for (uint32_t i = 0; i < 5000; ++i) {
    uint32_t wa = 0, wb = 0;
    double d = 0;
    a >> wa;
    b >> wb >> d;
    ASSERT_EQ(wa, i);
    ASSERT_EQ(wb, i * 3u);
    ASSERT_EQ(d, static_cast<double>(i) / 7.0);
  }
  EXPECT_EQ(a.w8Remaining(), 0u);
  EXPECT_EQ(b.w8Remaining(), 0u);
}

}  // namespace
