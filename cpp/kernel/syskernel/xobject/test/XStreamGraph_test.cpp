// Reading object graphs from damaged or hostile streams: hashed containers
// place their elements only once the whole graph is read, a stored capacity
// is bounded by the medium, an owning reader refuses shared objects, library
// exceptions leave a read as the program's exceptions, and the objects a
// failed read made are freed.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "kernel/syskernel/xobject/XSet.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/test/XStreamTestSupport.h"
#include "tests/support/TestApplic.h"

// A class whose reader reads a code and then fails the way the code says:
// 1 a length error, 2 an allocation failure, 0 not at all.
class XTstThrower : public XObject {
  XCLASS_DECLARE(XTstThrower, XObject)
 public:
  explicit XTstThrower(int32_t iCode = 0) : XObject(ClassObj()), _iCode(iCode) {}
  XTstThrower(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
    rStream >> _iCode;
    Fail();
  }
  XTstThrower(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
    rStream >> _iCode;
    Fail();
  }
  void StoreObjData(XBStream& rStream) override {
    XObject::StoreObjData(rStream);
    rStream << _iCode;
  }
  void StoreObjData(XAStream& rStream) override {
    XObject::StoreObjData(rStream);
    rStream << _iCode << NewLine;
  }

 private:
  void Fail() const {
    if (_iCode == 1) throw std::length_error("vector::reserve");
    if (_iCode == 2) throw std::bad_alloc();
  }
  int32_t _iCode = 0;
};

XCLASS_DEFINE_STORED(XTstThrower, "XTstThrower", XObject, 1);

// A class whose reader owns the object it reads.
class XTstOwner : public XObject {
  XCLASS_DECLARE(XTstOwner, XObject)
 public:
  explicit XTstOwner(XObject* pOwned = nullptr) : XObject(ClassObj()), _pOwned(pOwned ? pOwned : pXNil()) {}
  XTstOwner(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : XObject(rStream, w2Version, pCls), _pOwned(rStream.ReadOwnedObj(XObject::ClassObj())) {}
  XTstOwner(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : XObject(rStream, w2Version, pCls), _pOwned(rStream.ReadOwnedObj(XObject::ClassObj())) {}
  ~XTstOwner() override {
    if (_pOwned && !_pOwned->bIsNil()) delete _pOwned;
  }
  void StoreObjData(XBStream& rStream) override {
    XObject::StoreObjData(rStream);
    rStream.StoreObject(_pOwned);
  }
  void StoreObjData(XAStream& rStream) override {
    XObject::StoreObjData(rStream);
    rStream.StoreObject(_pOwned);
  }
  XObject* _pOwned;
};

XCLASS_DEFINE_STORED(XTstOwner, "XTstOwner", XObject, 1);

namespace {

using kalvtest::KalvTest;
using kalvtest::StackEntry;

class XStreamGraphTest : public KalvTest {};

struct MemoryReader {
  explicit MemoryReader(const std::string& s) { stream.SetData(s.data(), static_cast<uint32_t>(s.size())); }
  XBMStream stream;
};

std::string Written(XObject* pRoot) {
  XBMStream out;
  out.StoreObject(pRoot);
  return std::string(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
}

// A link wraps an association whose value is a set holding the link: when
// the set reads the link (by back reference) the link's own data is not
// read yet. The set must place the link by the hash it has once read.
TEST_F(XStreamGraphTest, SetPlacesAnElementReadBeforeItsDataByItsFinalHash) {
  auto* pKey = new XString("key");
  auto* pSet = new XSet(64);
  auto* pAssoc = new XAssoc(pKey, pSet);
  auto* pLink = new XLinkObj(pAssoc);
  pSet->Add(pLink);
  const std::string sBytes = Written(pLink);
  delete pLink;
  delete pAssoc;
  delete pSet;
  delete pKey;

  MemoryReader r(sBytes);
  auto* pReadLink = dynamic_cast<XLinkObj*>(r.stream.ReadObj(XLinkObj::ClassObj()));
  ASSERT_NE(pReadLink, nullptr);
  auto* pReadAssoc = dynamic_cast<XAssoc*>(pReadLink->pObj());
  ASSERT_NE(pReadAssoc, nullptr);
  auto* pReadSet = dynamic_cast<XSet*>(pReadAssoc->ObjValueGet());
  ASSERT_NE(pReadSet, nullptr);
  EXPECT_EQ(pReadSet->Size(), 1);
  EXPECT_EQ(pReadSet->pFind(pReadLink), pReadLink);
  EXPECT_EQ(pReadSet->iHomeOf(pReadLink), pReadSet->iHomeOf(pReadAssoc));
  XObject* pReadKey = pReadAssoc->pObjKey();
  delete pReadLink;
  delete pReadAssoc;
  delete pReadSet;
  delete pReadKey;
}

// A link that wraps itself, directly or through another link, is damaged
// data (hashing it would recurse without end); nothing read stays behind.
TEST_F(XStreamGraphTest, LinkThatWrapsItselfIsRefused) {
  XLinkObj self(nullptr);
  self.ObjSet(&self);
  XLinkObj a(nullptr);
  XLinkObjLogged b(&a);
  a.ObjSet(&b);
  for (XObject* pRoot : {static_cast<XObject*>(&self), static_cast<XObject*>(&a)}) {
    const int32_t iLinks = XLinkObj::ClassObj()->i4Instances();
    MemoryReader r(Written(pRoot));
    const StackEntry e = kalvtest::ExpectFileError([&] { r.stream.ReadObj(XLink::ClassObj()); }, FILE_ERR_READ);
    EXPECT_NE(e.sText.find("the link wraps itself"), std::string::npos) << e.sText;
    EXPECT_EQ(XLinkObj::ClassObj()->i4Instances(), iLinks);
  }
}

// A dictionary read inside a graph still refuses elements that are no keys.
TEST_F(XStreamGraphTest, DictionaryElementsAreCheckedWhenTheGraphIsRead) {
  const int32_t iBefore = XTstB::ClassObj()->i4Instances();
  XTstNode node("n");
  auto* pDict = new XDictionary(4);
  node._vRefs.push_back(pDict);
  // A dictionary that holds a plain object (put in behind its back).
  auto* pPlain = new XTstB(5);
  pDict->BucketPut(0, pPlain);
  const std::string sBytes = [&] {
    XBMStream out;
    out.StoreObject(&node);
    return std::string(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
  }();
  pDict->BucketPut(0, pXNil());
  delete pDict;
  delete pPlain;
  // The stored count says 0 (the element went in behind the set's back):
  // patch it to 1 so that the element is read.
  std::string s = sBytes;
  const std::string sCount = Bytes().W(4).W(0).s;
  const size_t n = s.find(sCount);
  ASSERT_NE(n, std::string::npos);
  s.replace(n, sCount.size(), Bytes().W(4).W(1).s);
  MemoryReader r(s);
  const StackEntry e = kalvtest::ExpectFileError([&] { r.stream.ReadObj(XTstNode::ClassObj()); }, FILE_ERR_READ);
  EXPECT_NE(e.sText.find("is not accepted (XTstB)"), std::string::npos) << e.sText;
  // What the failed read made is freed.
  EXPECT_EQ(XTstB::ClassObj()->i4Instances(), iBefore);
}

// A set's stored capacity beyond a small table must be backed by the bytes
// the medium still holds: a 29-byte stream does not ask for 16 GiB.
TEST_F(XStreamGraphTest, StoredCapacityIsBoundedByTheMedium) {
  const std::string sHead = Bytes().W(OBJ_CLASS).W(3).Cls("XCollection", 1).Cls("XObject", 1).Cls("XSet", 1).s;
  MemoryReader r(sHead + Bytes().W(0x40000000u).W(0).s);
  const StackEntry e = kalvtest::ExpectFileError([&] { r.stream.ReadObj(XSet::ClassObj()); }, FILE_ERR_READ);
  EXPECT_NE(e.sText.find("count of XSet capacity (1073741824) exceeds the stream"), std::string::npos) << e.sText;
  // A large capacity that the stream backs is read as stored.
  MemoryReader ok(sHead + Bytes().W(100000).W(0).s + std::string(100000, '\0'));
  XObject* p = ok.stream.ReadObj(XSet::ClassObj());
  auto* pSet = dynamic_cast<XSet*>(p);
  ASSERT_NE(pSet, nullptr);
  EXPECT_EQ(pSet->w4BucketCount(), 262144u);
  delete p;
}

// A reader that owns what it reads refuses an object read before; nil is
// not shared.
TEST_F(XStreamGraphTest, OwningReaderRefusesABackReference) {
  XTstNode node("n");
  auto* pShared = new XTstB(7);
  auto* pOwner = new XTstOwner(pShared);
  node._vRefs = {pShared, pOwner};
  const std::string sBytes = Written(&node);
  delete pOwner;
  node._vRefs.clear();

  const int32_t iBefore = XTstB::ClassObj()->i4Instances();
  MemoryReader r(sBytes);
  const StackEntry e = kalvtest::ExpectFileError([&] { r.stream.ReadObj(XTstNode::ClassObj()); }, FILE_ERR_READ);
  EXPECT_NE(e.sText.find("is shared where the reader owns its object"), std::string::npos) << e.sText;
  EXPECT_EQ(XTstB::ClassObj()->i4Instances(), iBefore);

  XTstOwner empty;
  MemoryReader rNil(Written(&empty));
  XObject* p = rNil.stream.ReadObj(XTstOwner::ClassObj());
  ASSERT_NE(dynamic_cast<XTstOwner*>(p), nullptr);
  EXPECT_TRUE(static_cast<XTstOwner*>(p)->_pOwned->bIsNil());
  delete p;
}

// Library exceptions leave a read as the program's exceptions, and the
// objects read before are freed.
TEST_F(XStreamGraphTest, LibraryExceptionsBecomeProgramExceptionsAndFreeTheGraph) {
  struct Case {
    int32_t iCode;
    int iKind;
  };
  for (const Case& c : {Case{1, EXC_FILE}, Case{2, EXC_MEMORY}}) {
    XTstNode root("root");
    XTstNode child("child");
    XTstThrower thrower(c.iCode);
    child._vRefs = {new XTstB(1)};
    root._vRefs = {&child, new XTstB(2), &thrower};
    const std::string sBytes = Written(&root);
    for (XObject* p : {child._vRefs[0], root._vRefs[1]}) delete p;

    const int32_t iNodes = XTstNode::ClassObj()->i4Instances();
    const int32_t iBs = XTstB::ClassObj()->i4Instances();
    const int32_t iThrowers = XTstThrower::ClassObj()->i4Instances();
    MemoryReader r(sBytes);
    Exception* pExc = kalvtest::pRaisedBy([&] { r.stream.ReadObj(XTstNode::ClassObj()); });
    ASSERT_NE(pExc, nullptr) << c.iCode;
    EXPECT_TRUE(pExc->bIsKind(c.iKind)) << c.iCode << " " << pExc->iKind();
    if (c.iCode == 1) {
      const std::vector<StackEntry> v = kalvtest::StackEntries();
      ASSERT_FALSE(v.empty());
      EXPECT_NE(v[0].sText.find("vector::reserve"), std::string::npos) << v[0].sText;
    }
    rMsgStack().Clear();
    EXPECT_EQ(XTstNode::ClassObj()->i4Instances(), iNodes);
    EXPECT_EQ(XTstB::ClassObj()->i4Instances(), iBs);
    EXPECT_EQ(XTstThrower::ClassObj()->i4Instances(), iThrowers);
  }
}

// A damaged index after several objects: the read is refused and every
// object it made is freed, also those inside a set waiting for the graph.
TEST_F(XStreamGraphTest, FailedReadFreesWhatItMade) {
  XTstNode root("root");
  auto* pSet = new XSet(8);
  pSet->Add(new XTstB(3));
  pSet->Add(new XTstB(4));
  root._vRefs = {pSet, new XTstNode("leaf")};
  std::string s = Written(&root);
  pSet->DeleteAll();
  delete pSet;
  delete root._vRefs[1];
  // The last record, the leaf's (empty) reference list, gets one reference
  // to an index that was never read.
  s.resize(s.size() - 4);
  s += Bytes().W(1).W(OBJ_REF).W(99).s;

  const int32_t iNodes = XTstNode::ClassObj()->i4Instances();
  const int32_t iBs = XTstB::ClassObj()->i4Instances();
  const int32_t iSets = XSet::ClassObj()->i4Instances();
  MemoryReader r(s);
  const StackEntry e = kalvtest::ExpectFileError([&] { r.stream.ReadObj(XTstNode::ClassObj()); }, FILE_ERR_READ);
  EXPECT_NE(e.sText.find("object index 99 out of range"), std::string::npos) << e.sText;
  EXPECT_EQ(XTstNode::ClassObj()->i4Instances(), iNodes);
  EXPECT_EQ(XTstB::ClassObj()->i4Instances(), iBs);
  EXPECT_EQ(XSet::ClassObj()->i4Instances(), iSets);
}

// An object read earlier and freed since cannot be named by a later record.
TEST_F(XStreamGraphTest, ReferenceToAFreedObjectIsRefused) {
  MemoryReader r(Bytes().W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XTstB", 1).W(9).W(OBJ_REF).W(1).s);
  XObject* p = r.stream.ReadObj(XTstB::ClassObj());
  delete p;
  const StackEntry e = kalvtest::ExpectFileError([&] { r.stream.ReadObj(XTstB::ClassObj()); }, FILE_ERR_READ);
  EXPECT_NE(e.sText.find("names an object that no longer exists"), std::string::npos) << e.sText;
}

}  // namespace
