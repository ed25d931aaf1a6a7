// Object streams: the record format (class records, class and object
// references, padding), the reading and writing bookkeeping, version skew,
// the journal lines, and damaged streams, which are reported and never read
// past a table or a buffer.
#include "kernel/syskernel/xobject/XStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/test/XStreamTestSupport.h"
#include "tests/support/TestApplic.h"

// ---------------------------------------------------------------- test classes

XCLASS_DEFINE_STORED(XTstB, "XTstB", XObject, 1);
XCLASS_DEFINE_STORED(XTstC, "XTstC", XTstB, 1);
XCLASS_DEFINE_STORED(XTstD, "XTstD", XTstB, 1);
XCLASS_DEFINE_STORED(XTstZero, "XTstZero", XObject, 0);
XCLASS_DEFINE(XTstNoReader, "XTstNoReader", XObject, 1);
XCLASS_DEFINE_STORED(XTstNode, "XTstNode", XObject, 2);

XTstB::XTstB(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls), _iValue(0) {
  rStream >> _iValue;
}

XTstB::XTstB(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls), _iValue(0) {
  rStream >> _iValue;
}

void XTstB::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream << _iValue;
}

void XTstB::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream << _iValue << NewLine;
}

XTstNode::XTstNode(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XObject(rStream, w2Version, pCls), _iWeight(-1) {
  _w2ReadVersion = rStream.w2VersionOf(ClassObj());
  rStream.ReadQuoted(_sName);
  if (_w2ReadVersion >= 2) rStream >> _iWeight;
  uint32_t w4Count = 0;
  rStream >> w4Count;
  rStream.CountCheck(w4Count, 4, "references");
  for (uint32_t i = 0; i < w4Count; ++i) _vRefs.push_back(rStream.ReadObj(XObject::ClassObj()));
}

XTstNode::XTstNode(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XObject(rStream, w2Version, pCls), _iWeight(-1) {
  _w2ReadVersion = rStream.w2VersionOf(ClassObj());
  rStream >> _sName;
  if (_w2ReadVersion >= 2) rStream >> _iWeight;
  uint32_t w4Count = 0;
  rStream >> w4Count;
  rStream.CountCheck(w4Count, 4, "references");
  for (uint32_t i = 0; i < w4Count; ++i) _vRefs.push_back(rStream.ReadObj(XObject::ClassObj()));
}

void XTstNode::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream << _sName << _iWeight << static_cast<uint32_t>(_vRefs.size());
  for (XObject* p : _vRefs) rStream.StoreObject(p);
}

void XTstNode::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream.WriteQuoted(_sName.pcStr()) << NewLine;
  rStream << _iWeight << NewLine << static_cast<uint32_t>(_vRefs.size()) << NewLine;
  for (XObject* p : _vRefs) rStream.StoreObject(p);
}

namespace {

using kalvtest::KalvTest;
using kalvtest::StackEntry;

// The bytes a memory stream holds.
std::string Content(const XBMStream& r) { return std::string(reinterpret_cast<const char*>(r.pbData()), r.w4Size()); }

// A memory stream to read the bytes from.
struct MemoryReader {
  explicit MemoryReader(const std::string& s) { stream.SetData(s.data(), static_cast<uint32_t>(s.size())); }
  XBMStream stream;
};

class XStreamTest : public KalvTest {};

// ---------------------------------------------------------------- record format

// The example of the format: C derived from B derived from XObject; a
// second C; a B; a D derived from B.
TEST_F(XStreamTest, ClassRecordsNameUnwrittenBasesNearestFirst) {
  XTstC c1(11), c2(12);
  XTstB b1(13);
  XTstD d1(14);
  XBMStream s;
  s.StoreObject(&c1);
  s.StoreObject(&c2);
  s.StoreObject(&b1);
  s.StoreObject(&d1);
  const std::string sExpected = Bytes()
                                    .W(OBJ_CLASS).W(3).Cls("XTstB", 1).Cls("XObject", 1).Cls("XTstC", 1).W(11)
                                    .W(OBJ_CLASS_REF).W(3).W(12)
                                    .W(OBJ_CLASS_REF).W(1).W(13)
                                    .W(OBJ_CLASS).W(1).Cls("XTstD", 1).W(14)
                                    .s;
  EXPECT_EQ(Hex(Content(s)), Hex(sExpected));

  MemoryReader r(sExpected);
  const std::vector<std::pair<XClass*, int32_t>> vExpected = {
      {XTstC::ClassObj(), 11}, {XTstC::ClassObj(), 12}, {XTstB::ClassObj(), 13}, {XTstD::ClassObj(), 14}};
  for (const auto& e : vExpected) {
    XObject* p = r.stream.ReadObj(XTstB::ClassObj());
    ASSERT_EQ(p->pClassOf(), e.first);
    EXPECT_EQ(static_cast<XTstB*>(p)->_iValue, e.second);
    delete p;
  }
  EXPECT_EQ(r.stream.iReadClassCount(), 4);
  EXPECT_EQ(r.stream.w2VersionOf(XTstD::ClassObj()), 1);
  EXPECT_EQ(r.stream.w2VersionOf(XTstNode::ClassObj()), 0);  // named by no record
}

TEST_F(XStreamTest, NamesArePaddedToFourBytes) {
  XBMStream s;
  XTstNode n("abc", 7);  // "XTstNode": 8 characters, no padding
  s.StoreObject(&n);
  const std::string sExpected = Bytes()
                                    .W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XTstNode", 2)
                                    .Name("abc").W(7).W(0)
                                    .s;
  EXPECT_EQ(Hex(Content(s)), Hex(sExpected));
  // "XObject": 7 characters and one zero byte; "abc": one zero byte.
  EXPECT_EQ(Content(s).substr(8, 12), std::string("\0\0\0\x07XObject\0", 12));
}

// Shared objects, a reference to the object itself and the nil object.
TEST_F(XStreamTest, SharedObjectsCyclesAndNilAreBackReferences) {
  XTstNode root("root", 1);
  XTstB shared(5);
  root._vRefs = {&shared, &root, &shared, pXNil()};
  XBMStream s;
  s.StoreObject(&root);
  const std::string sExpected = Bytes()
                                    .W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XTstNode", 2)
                                    .Name("root").W(1).W(4)
                                    .W(OBJ_CLASS).W(1).Cls("XTstB", 1).W(5)  // index 2
                                    .W(OBJ_REF).W(1)                          // the root itself
                                    .W(OBJ_REF).W(2)                          // the shared object
                                    .W(OBJ_REF).W(0)                          // nil
                                    .s;
  EXPECT_EQ(Hex(Content(s)), Hex(sExpected));

  MemoryReader r(sExpected);
  XTstNode* p = XTstNode::CastDown(r.stream.ReadObj(XTstNode::ClassObj()));
  ASSERT_EQ(p->_vRefs.size(), 4u);
  EXPECT_EQ(p->_vRefs[0]->pClassOf(), XTstB::ClassObj());
  EXPECT_EQ(p->_vRefs[1], p);
  EXPECT_EQ(p->_vRefs[2], p->_vRefs[0]);
  EXPECT_EQ(p->_vRefs[3], pXNil());
  EXPECT_EQ(r.stream.pObjectAt(1), p);
  EXPECT_EQ(r.stream.pObjectAt(0), pXNil());
  delete p->_vRefs[0];
  delete p;
}

TEST_F(XStreamTest, StoreObjNoRefWritesTheObjectEachTimeAndReadsInline) {
  XTstB b(3);
  XBMStream s;
  s.StoreObjNoRef(&b);
  s.StoreObjNoRef(&b);
  const std::string sExpected =
      Bytes().W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XTstB", 1).W(3).W(OBJ_CLASS_REF).W(2).W(3).s;
  EXPECT_EQ(Hex(Content(s)), Hex(sExpected));
  int32_t i = 0;
  EXPECT_FALSE(s.bObjectWritten(&b, i));

  // The reader calls the stream constructor itself; the object takes no index.
  MemoryReader r(sExpected);
  XTstB b1(r.stream, 0xFFFF, XTstB::ClassObj());
  XTstB b2(r.stream, 0xFFFF, XTstB::ClassObj());
  EXPECT_EQ(b1._iValue, 3);
  EXPECT_EQ(b2._iValue, 3);
  EXPECT_EQ(r.stream.iReadObjectCount(), 0);
}

// ---------------------------------------------------------------- versions

TEST_F(XStreamTest, OlderVersionIsReadByItsReaderWithDefaults) {
  const std::string sOld = Bytes().W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XTstNode", 1).Name("old").W(0).s;
  MemoryReader r(sOld);
  XTstNode* p = XTstNode::CastDown(r.stream.ReadObj(XTstNode::ClassObj()));
  EXPECT_EQ(p->_w2ReadVersion, 1);
  EXPECT_EQ(p->_iWeight, -1);  // the field of version 2 keeps its default
  EXPECT_EQ(p->_sName, "old");
  EXPECT_EQ(r.stream.w2VersionOf(XTstNode::ClassObj()), 1);
  delete p;
}

TEST_F(XStreamTest, NewerVersionIsRefused) {
  const std::string sNew = Bytes().W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XTstNode", 3).Name("new").W(1).W(0).s;
  MemoryReader r(sNew);
  const StackEntry e = kalvtest::ExpectFileError([&] { r.stream.ReadObj(XTstNode::ClassObj()); }, FILE_ERR_READ);
  EXPECT_EQ(e.sText, "can't import version 3 of class 'XTstNode'");
  EXPECT_EQ(e.iLine, 484);
  EXPECT_EQ(e.sModule, XStream::PC_MODULE);
}

TEST_F(XStreamTest, VersionZeroClassPassesTheKindOfCheck) {
  XTstZero z;
  XBMStream s;
  s.StoreObject(&z);
  MemoryReader r(Content(s));
  XObject* p = r.stream.ReadObj(XTstC::ClassObj());  // any expected class
  EXPECT_EQ(p->pClassOf(), XTstZero::ClassObj());
  delete p;
}

// ---------------------------------------------------------------- bookkeeping

TEST_F(XStreamTest, ReplacedReadObjectResolvesLaterReferences) {
  const std::string s = Bytes().W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XTstB", 1).W(1).W(OBJ_REF).W(1).s;
  MemoryReader r(s);
  XObject* pFirst = r.stream.ReadObj(XTstB::ClassObj());
  XTstB other(2);
  r.stream.ReplaceReadObject(pFirst, &other, true);
  EXPECT_EQ(r.stream.ReadObj(XTstB::ClassObj()), &other);
  delete pFirst;

  rApp().bErrorContinue = true;
  XTstB absent(3);
  r.stream.ReplaceReadObject(&absent, &other, true);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_NE(rApp().vErrors[0].sText.find("Object not found"), std::string::npos);
  EXPECT_EQ(rApp().vErrors[0].iLine, 581);
  r.stream.ReplaceReadObject(&absent, &other, false);  // not reported
  EXPECT_EQ(rApp().vErrors.size(), 1u);
  rMsgStack().Clear();
}

// An object erased or destroyed while the stream lives is forgotten, so that
// a new object at the same address is written in full, not as a reference.
TEST_F(XStreamTest, ErasedAndDestroyedObjectsAreForgotten) {
  XBMStream s;
  XTstB* p = new XTstB(1);
  s.StoreObject(p);
  int32_t i = 0;
  ASSERT_TRUE(s.bObjectWritten(p, i));
  EXPECT_EQ(i, 1);
  ASSERT_EQ(p->Erase(), 1);
  EXPECT_FALSE(s.bObjectWritten(p, i));

  XTstB* q = new XTstB(2);
  s.StoreObject(q);
  delete q;  // destroyed without Erase
  EXPECT_FALSE(s.bObjectWritten(q, i));
  XTstB* pNew = new XTstB(3);
  const size_t wBefore = s.w4Size();
  s.StoreObject(pNew);
  EXPECT_EQ(Content(s).substr(wBefore, 12), Bytes().W(OBJ_CLASS_REF).W(2).W(3).s);
  delete pNew;
  delete p;
}

// A stream follows the objects it wrote without joining their dependents
// (ErasedAndDestroyedObjectsAreForgotten shows that it still forgets them).
TEST_F(XStreamTest, StreamLeavesNoListenerBehind) {
  XTstB b(1);
  {
    XBMStream s;
    s.StoreObject(&b);
    EXPECT_EQ(b.w4DependentCount(), 0u);
  }
  EXPECT_EQ(b.w4DependentCount(), 0u);
  EXPECT_EQ(pXNil()->w4DependentCount(), 0u);
}

// ---------------------------------------------------------------- writing errors

TEST_F(XStreamTest, WritingErrorsAreFatal) {
  XBMStream s;
  StackEntry e = kalvtest::ExpectFileError([&] { s.StoreObject(nullptr); }, FILE_ERR_WRITE);
  EXPECT_EQ(e.sText, "fatal error in Vexel++ object stream:\nXBStream::StoreObject : nothing to store");
  EXPECT_EQ(e.iLine, 623);
  XTstNoReader n;
  e = kalvtest::ExpectFileError([&] { s.StoreObject(&n); }, FILE_ERR_WRITE);
  EXPECT_EQ(e.sText, "fatal error in Vexel++ object stream:\nXTstNoReader()->BReader() missing");
  e = kalvtest::ExpectFileError([&] { s.StoreClass(nullptr); }, FILE_ERR_WRITE);
  EXPECT_NE(e.sText.find("XBStream::StoreClass : nothing to store"), std::string::npos);
}

// ---------------------------------------------------------------- journal

TEST_F(XStreamTest, JournalLinesOfWritingAndReading) {
  kalvtest::JournalCapture capture;
  LogStreams::pInstance();
  Logger::rGetLogger("LogStreams.Read").eSetLevel(LOG_FINE);
  Logger::rGetLogger("LogStreams.Write").eSetLevel(LOG_FINE);
  const uint32_t n = LogStreams::ulEntryNoCurrent();
  XTstNode node("n", 1);
  node._vRefs = {&node};
  XBMStream s;
  s.StoreObject(&node);
  MemoryReader r(Content(s));
  delete r.stream.ReadObj(XTstNode::ClassObj());
  const auto N = [&](uint32_t k) { return "(" + std::to_string(n + k) + ") "; };
  const std::vector<std::string> vExpected = {
      N(0) + "W: BStoreObj(XTstNode)",
      N(1) + "W: BStoreObj(XTstNode)",
      N(2) + "W: " + "         (finished " + std::to_string(n + 1) + ")",
      N(3) + "W: " + "         (finished " + std::to_string(n) + ")",
      N(4) + "R: BReadObj(XTstNode, Class, SVers 2)",
      N(5) + "R: BReadObj(XTstNode, Class) : OBJ_REF",
      N(6) + "R: " + "        (finished " + std::to_string(n + 4) + ")",
  };
  EXPECT_EQ(capture.Lines(), vExpected);
}

// ---------------------------------------------------------------- damaged streams

// Each damaged binary stream is reported with the program exception; none
// is read past a table or a buffer, none crashes.
struct DamageCase {
  const char* pcName;
  std::string sBytes;
  const char* pcExpectedText;  // part of the newest message; null: any report
  int iKind;                   // expected exception kind
  bool bAnyClass = false;      // the reader expects any class (else XTstNode)
};

const std::string kHead = Bytes().W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XTstNode", 2).s;

std::vector<DamageCase> DamageCases() {
  return {
      {"ClassCountZero", Bytes().W(OBJ_CLASS).W(0).s, "class description missing", EXC_FILE},
      {"UnknownClass", Bytes().W(OBJ_CLASS).W(1).Cls("XNoSuchClass", 1).s, "class 'XNoSuchClass' not found",
       EXC_FILE},
      {"UnexpectedClass", Bytes().W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XTstB", 1).W(1).s,
       "unexpected class 'XTstB' found\n(class 'XTstNode' was expected!)", EXC_FILE},
      {"IllegalKind", Bytes().W(7).s, "illegal case in Object Stream", EXC_FILE},
      {"ObjectIndexBeyondRead", Bytes().W(OBJ_REF).W(5).s, "object index 5 out of range", EXC_FILE},
      {"NegativeObjectIndex", Bytes().W(OBJ_REF).W(0xFFFFFFFF).s, "object index -1 out of range", EXC_FILE},
      {"NestedIndexBeyondRead", Bytes().Raw(kHead).Name("n").W(1).W(1).W(OBJ_REF).W(2).s,
       "object index 2 out of range", EXC_FILE},
      {"ClassWithoutReader", Bytes().W(OBJ_CLASS).W(1).Cls("XNil", 1).s, "no reader method", EXC_FILE, true},
      {"ClassNameLongerThanBuffer", Bytes().W(OBJ_CLASS).W(1).Name(std::string(1200, 'X')).W(1).s, nullptr, EXC_FILE},
      {"ClassNameLengthBeyondStream", Bytes().W(OBJ_CLASS).W(1).W(0x7FFFFFF0).s, nullptr, EXC_FILE | EXC_MEMORY},
      {"ReferenceCountBeyondStream", Bytes().Raw(kHead).Name("n").W(1).W(0x40000000).s,
       "count of references (1073741824) exceeds the stream", EXC_FILE},
      {"TruncatedInsideData", Bytes().Raw(kHead).Name("n").s, nullptr, EXC_MEMORY},
      {"TruncatedInsideClassRecord", Bytes().W(OBJ_CLASS).W(2).Cls("XObject", 1).s.substr(0, 14), nullptr,
       EXC_FILE | EXC_MEMORY},
      {"EmptyStream", std::string(), nullptr, EXC_MEMORY},
  };
}

class XStreamDamage : public XStreamTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(XStreamDamage, IsReportedNotCrashing) {
  const DamageCase& c = GetParam();
  MemoryReader r(c.sBytes);
  const XClass* pExpected = c.bAnyClass ? XObject::ClassObj() : XTstNode::ClassObj();
  Exception* pExc = kalvtest::pRaisedBy([&] { r.stream.ReadObj(pExpected); });
  ASSERT_NE(pExc, nullptr) << "no report";
  EXPECT_TRUE(pExc->bIsKind(c.iKind)) << pExc->iKind();
  const std::vector<kalvtest::StackEntry> v = kalvtest::StackEntries();
  ASSERT_FALSE(v.empty());
  if (c.pcExpectedText) {
    EXPECT_NE(v[0].sText.find(c.pcExpectedText), std::string::npos) << v[0].sText;
  }
  rMsgStack().Clear();
}

INSTANTIATE_TEST_SUITE_P(Cases, XStreamDamage, ::testing::ValuesIn(DamageCases()),
                         [](const ::testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.pcName); });

// A back reference must name an object of the class the reader expects.
TEST_F(XStreamTest, BackReferenceOfAnotherClassIsRefused) {
  MemoryReader r(Bytes().W(OBJ_CLASS).W(2).Cls("XObject", 1).Cls("XTstB", 1).W(9).W(OBJ_REF).W(1).W(OBJ_REF).W(1).s);
  XObject* p = r.stream.ReadObj(XTstB::ClassObj());
  EXPECT_EQ(r.stream.ReadObj(XObject::ClassObj()), p);
  const StackEntry e = kalvtest::ExpectFileError([&] { r.stream.ReadObj(XTstNode::ClassObj()); }, FILE_ERR_READ);
  EXPECT_NE(e.sText.find("unexpected class 'XTstB' found"), std::string::npos) << e.sText;
  delete p;
}

// A class reference to no class: reported as "Class not found", then the
// record cannot be read on.
TEST_F(XStreamTest, ClassIndexOfNoClassIsReportedAndStops) {
  rApp().bErrorContinue = true;
  MemoryReader r(Bytes().W(OBJ_CLASS_REF).W(9).W(1).s);
  const StackEntry e = kalvtest::ExpectFileError([&] { r.stream.ReadObj(XTstNode::ClassObj()); }, FILE_ERR_READ);
  EXPECT_NE(e.sText.find("class index 9 out of range"), std::string::npos);
  ASSERT_FALSE(rApp().vErrors.empty());
  EXPECT_NE(rApp().vErrors[0].sText.find("Class not found"), std::string::npos);
  EXPECT_EQ(rApp().vErrors[0].iLine, 512);
}

TEST_F(XStreamTest, CountCheckBoundsByTheRemainingInput) {
  MemoryReader r(std::string(40, '\0'));
  r.stream.CountCheck(10, 4, "cells");  // fits exactly
  const StackEntry e = kalvtest::ExpectFileError([&] { r.stream.CountCheck(11, 4, "cells"); }, FILE_ERR_READ);
  EXPECT_NE(e.sText.find("count of cells (11) exceeds the stream"), std::string::npos);
}

}  // namespace
