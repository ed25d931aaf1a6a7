// The text object stream: its records, the text file medium, and damaged
// text streams.
#include "kernel/syskernel/xobject/XAStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/test/XStreamTestSupport.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::KalvTest;
using kalvtest::StackEntry;

class XAStreamTest : public KalvTest {
 protected:
  // The text written by fn into a fresh text object stream.
  std::string Written(const std::function<void(XAStream&)>& fn) {
    const std::string sFile = sPath("w.txt");
    {
      XAFStream s(sFile.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
      fn(s);
    }
    return kalvtest::FileRead(sFile);
  }
  // A text object stream reading the text.
  std::unique_ptr<XAFStream> Reader(const std::string& sText) {
    const std::string sFile = sPath("r.txt");
    kalvtest::FileWrite(sFile, sText);
    return std::make_unique<XAFStream>(sFile.c_str(), FStream::FS_READ);
  }
};

TEST_F(XAStreamTest, RecordsOfTheFormatExample) {
  XTstC c1(11), c2(12);
  XTstB b1(13);
  XTstD d1(14);
  const std::string sText = Written([&](XAStream& s) {
    s.StoreObject(&c1);
    s.StoreObject(&c2);
    s.StoreObject(&b1);
    s.StoreObject(&d1);
  });
  EXPECT_EQ(sText,
            "OBJ_CLASS 3\nXTstB 1\nXObject 1\nXTstC 1\n11\n"
            "OBJ_CLASS_REF 3\n12\n"
            "OBJ_CLASS_REF 1\n13\n"
            "OBJ_CLASS 1\nXTstD 1\n14\n");

  auto r = Reader(sText);
  const std::vector<std::pair<XClass*, int32_t>> vExpected = {
      {XTstC::ClassObj(), 11}, {XTstC::ClassObj(), 12}, {XTstB::ClassObj(), 13}, {XTstD::ClassObj(), 14}};
  for (const auto& e : vExpected) {
    XObject* p = r->ReadObj(XTstB::ClassObj());
    ASSERT_EQ(p->pClassOf(), e.first);
    EXPECT_EQ(static_cast<XTstB*>(p)->_iValue, e.second);
    delete p;
  }
}

TEST_F(XAStreamTest, BackReferencesAndNil) {
  XTstNode n("self", 2);
  n._vRefs = {&n, pXNil()};
  const std::string sText = Written([&](XAStream& s) { s.StoreObject(&n); });
  EXPECT_EQ(sText, "OBJ_CLASS 2\nXObject 1\nXTstNode 2\n\"self\"\n2\n2\nOBJ_REF 1\nOBJ_REF 0\n");
  auto r = Reader(sText);
  XTstNode* p = XTstNode::CastDown(r->ReadObj(XTstNode::ClassObj()));
  ASSERT_EQ(p->_vRefs.size(), 2u);
  EXPECT_EQ(p->_vRefs[0], p);
  EXPECT_EQ(p->_vRefs[1], pXNil());
  EXPECT_EQ(p->_sName, "self");
  delete p;
}

TEST_F(XAStreamTest, OlderVersionReadFromText) {
  auto r = Reader("OBJ_CLASS 2\r\nXObject 1\r\nXTstNode 1\r\n\"old\"\r\n0\r\n");
  XTstNode* p = XTstNode::CastDown(r->ReadObj(XTstNode::ClassObj()));
  EXPECT_EQ(p->_w2ReadVersion, 1);
  EXPECT_EQ(p->_iWeight, -1);
  EXPECT_EQ(p->_sName, "old");
  delete p;
}

TEST_F(XAStreamTest, EndOfFileReadsAsCharacter26) {
  auto r = Reader("a");
  EXPECT_EQ(r->GetChar(), 'a');
  EXPECT_EQ(r->GetChar(), 26);
  EXPECT_EQ(r->GetChar(), 26);
}

TEST_F(XAStreamTest, NullObjectIsRefused) {
  const std::string sFile = sPath("n.txt");
  XAFStream s(sFile.c_str(), FStream::FS_WRITE);
  const StackEntry e = kalvtest::ExpectFileError([&] { s.StoreObject(nullptr); }, FILE_ERR_WRITE);
  EXPECT_NE(e.sText.find("nothing to store"), std::string::npos);
  XTstNoReader n;
  const StackEntry e2 = kalvtest::ExpectFileError([&] { s.StoreObject(&n); }, FILE_ERR_WRITE);
  EXPECT_NE(e2.sText.find("XTstNoReader()->AReader() missing"), std::string::npos);
}

// Damaged text streams are reported, none crashes.
struct TextDamage {
  const char* pcName;
  const char* pcText;
  const char* pcExpected;  // part of the newest message
  int iDetail;             // file exception detail
};

class XAStreamDamage : public XAStreamTest, public ::testing::WithParamInterface<TextDamage> {};

TEST_P(XAStreamDamage, IsReported) {
  const TextDamage& c = GetParam();
  rApp().bErrorContinue = true;  // internal reports go on
  auto r = Reader(c.pcText);
  const StackEntry e = kalvtest::ExpectFileError([&] { r->ReadObj(XTstNode::ClassObj()); }, c.iDetail);
  EXPECT_NE(e.sText.find(c.pcExpected), std::string::npos) << e.sText;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XAStreamDamage,
    ::testing::Values(
        TextDamage{"UnknownRecord", "OBJ_THING 1\n", "illegal case in Object Stream", FILE_ERR_READ},
        TextDamage{"CountZero", "OBJ_CLASS 0\n", "class description missing", FILE_ERR_READ},
        TextDamage{"CountOutOfRange", "OBJ_CLASS 70000\n", "", FILE_ERR_FORMAT},
        TextDamage{"UnknownClass", "OBJ_CLASS 1\nXNoSuch 1\n", "class 'XNoSuch' not found", FILE_ERR_READ},
        TextDamage{"ObjectIndexBeyondRead", "OBJ_REF 3\n", "object index 3 out of range", FILE_ERR_READ},
        TextDamage{"ClassIndexOfNoClass", "OBJ_CLASS_REF 0\n1\n", "class index 0 out of range", FILE_ERR_READ},
        TextDamage{"NewerVersion", "OBJ_CLASS 2\nXObject 1\nXTstNode 9\n", "can't import version 9 of class 'XTstNode'",
                   FILE_ERR_READ},
        TextDamage{"ReferenceCountBeyondFile", "OBJ_CLASS 2\nXObject 1\nXTstNode 2\n\"n\"\n1\n4000000\n",
                   "count of references (4000000) exceeds the stream", FILE_ERR_READ},
        TextDamage{"OverlongToken", "OBJ_CLASS_REFERENCE_THAT_GOES_ON_AND_ON 1\n", "", FILE_ERR_FORMAT},
        TextDamage{"EmptyFile", "", "illegal case in Object Stream", FILE_ERR_READ}),
    [](const ::testing::TestParamInfo<TextDamage>& i) { return std::string(i.param.pcName); });

TEST_F(XAStreamTest, IllegalRecordDumpsTheRestToTheReadJournal) {
  rApp().bErrorContinue = true;
  kalvtest::JournalCapture capture;
  LogStreams::pInstance();
  Logger::rGetLogger("LogStreams.Read").eSetLevel(LOG_FINE);
  auto r = Reader("BAD AZ");
  kalvtest::ExpectFileError([&] { r->ReadObj(XTstNode::ClassObj()); }, FILE_ERR_READ);
  std::vector<std::string> v = capture.Lines();
  ASSERT_GE(v.size(), 3u);
  EXPECT_NE(v[0].find("R: SYNCH AReadObj(illegal case in object stream : BAD)"), std::string::npos) << v[0];
  EXPECT_NE(v[1].find("R: pos 0  byte "), std::string::npos) << v[1];
  EXPECT_NE(v.back().find("  byte 90"), std::string::npos) << v.back();  // 'Z', the last character
}

}  // namespace
