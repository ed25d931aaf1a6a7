// Stored forms of the 2D point and curve elements: every class read back
// equal from the text and the binary object stream, with its storable
// attributes and without the others; the straight's older record.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "opengine/opengine/XAttStoreProps.h"
#include "opengine/opengine/XOpCirSeg2.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpEllSeg2.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpPoint2.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpStraSeg2.h"
#include "opengine/opengine/XOpStraight2.h"
#include "opengine/opengine/test/CurveTestSupport.h"

namespace {

using optest::CurvePicture;

// A text object stream over a string.
class TextStream : public XAStream {
 public:
  std::string s;
  size_t nPos = 0;
  void Flush() override {}
  void PutChar(char c) override { s += c; }
  void Write(const void* p, uint32_t n) override { s.append(static_cast<const char*>(p), n); }
  char GetChar() override { return nPos < s.size() ? s[nPos++] : char(26); }
  uint64_t w8RemainingInput() override { return s.size() - nPos; }
  using XAStream::Write;
};
using optest::CurveSamples;

class CurveStoredTest : public CurveModelTest {
 protected:
  void TearDown() override {
    for (XObject* p : vKeep) DeleteIfAllowed(p);
    CurveModelTest::TearDown();
  }
  template <class T>
  T* Keep(T* p) {
    vKeep.push_back(p);
    return p;
  }
  std::vector<XObject*> vKeep;
};

// The attributes of exactly that class.
int AttCount(XOpObject* p, const XClass* pCls) {
  int i = 0;
  for (XAttribute* a = p->pAttFirst(); a; a = a->pNext()) i += a->pClassOf() == pCls;
  return i;
}

TEST_F(CurveStoredTest, EveryElementReadsBackEqualFromBothForms) {
  for (const optest::CurveSample& s : CurveSamples()) {
    SCOPED_TRACE(s.pcName);
    // A free element with one storable attribute and one that has no
    // readers (left out of the count).
    XOpElement2* p = Keep(s.fnMake(pSkB));
    auto* pMarker = new XAttStoreProps(7);
    pMarker->OwnerSet(p);
    p->AddAtt(pMarker);
    optest::Grf(p, "display");
    p->iStyleSet(3);
    const std::string sPicture = CurvePicture(p);

    const std::string sText = optest::TextOf(p);
    auto* pText = Keep(dynamic_cast<XOpElement2*>(optest::FromText(sText)));
    ASSERT_NE(pText, nullptr);
    auto* pBinary = Keep(dynamic_cast<XOpElement2*>(optest::FromBinary(optest::BinaryOf(p))));
    ASSERT_NE(pBinary, nullptr);
    for (XOpElement2* q : {pText, pBinary}) {
      EXPECT_EQ(q->pClassOf(), p->pClassOf());
      EXPECT_EQ(CurvePicture(q), sPicture);
      EXPECT_EQ(q->iStyleGet(), 3);
      ASSERT_EQ(AttCount(q, XAttStoreProps::ClassObj()), 1);
      EXPECT_EQ(AttCount(q, OpTstGrf::ClassObj()), 0);
      for (XAttribute* a = q->pAttFirst(); a; a = a->pNext()) {
        if (a->pClassOf() == XAttStoreProps::ClassObj()) {
          EXPECT_EQ(a->pOwner(), q);
        }
      }
    }
    // Written again, the element read gives the same text.
    EXPECT_EQ(optest::TextOf(pText), sText);
  }
  EXPECT_TRUE(Reports().empty());
}

// Version 1 of the straight kept one more integer after the direction; the
// reader drops it and the next record reads as it should.
TEST_F(CurveStoredTest, OlderStraightRecordIsRead) {
  auto* pLine = Keep(new XOpStraight2(pSkB, Position2(1.5, -2.0), Vector2(0.0, 3.0), nullptr));
  auto* pPoint = Keep(new XOpPoint2(pSkB, Position2(8.0, 9.0), nullptr));
  TextStream st;
  st.StoreObject(pLine);
  const size_t wLineEnd = st.s.size();
  st.StoreObject(pPoint);
  std::string s = st.s;
  // The record's class line, then the direction as the last line of it.
  const size_t wClass = s.find("XOpStraight2 2\n");
  ASSERT_NE(wClass, std::string::npos);
  s.replace(wClass, 15, "XOpStraight2 1\n");
  s.insert(wLineEnd, "17\n");
  TextStream in;
  in.s = s;
  auto* pOld = Keep(dynamic_cast<XOpStraight2*>(in.ReadObj(nullptr)));
  auto* pNext = Keep(dynamic_cast<XOpPoint2*>(in.ReadObj(nullptr)));
  ASSERT_NE(pOld, nullptr);
  ASSERT_NE(pNext, nullptr);
  EXPECT_EQ(CurvePicture(pOld), CurvePicture(pLine));
  EXPECT_EQ(CurvePicture(pNext), CurvePicture(pPoint));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CurveStoredTest, ClassesAreRegisteredWithTheirVersionsReadersAndHooks) {
  struct Case {
    const char* pcName;
    const char* pcBase;
    int iVersion;
  } aCases[] = {{"XOpPoint2", "XOpElement2", 1},
                {"XOpStraSeg2", "XOpCurveSeg2", 1},
                {"XOpStraight2", "XOpCurveSeg2", 2},
                {"XOpCirSeg2", "XOpCurveSeg2", 1},
                {"XOpEllSeg2", "XOpCurveSeg2", 1}};
  for (const Case& c : aCases) {
    auto* pCls = dynamic_cast<XClass*>(XClass::pClassByName(c.pcName));
    ASSERT_NE(pCls, nullptr) << c.pcName;
    EXPECT_EQ(pCls->w2Version(), c.iVersion) << c.pcName;
    EXPECT_EQ(std::string(pCls->pBase()->pcName()), c.pcBase) << c.pcName;
    EXPECT_FALSE(pCls->bOwnStorageFlag()) << c.pcName;
    EXPECT_TRUE(pCls->AReader() != nullptr && pCls->BReader() != nullptr) << c.pcName;
  }
  // Each class has an automation hook pair of its own.
  static int s_iCalls = 0;
  XOpCirSeg2::rAutomationHooks().pfnGet = [](XObject*, const void*, int32_t iFlag, void**) -> int32_t {
    s_iCalls += iFlag ? 10 : 1;
    return 0;
  };
  std::vector<XOpElement2*> v;
  for (const optest::CurveSample& s : CurveSamples()) v.push_back(Keep(s.fnMake(pSkB)));
  void* pOut = nullptr;
  for (XOpElement2* p : v) {
    p->AutomationObjectGet(nullptr, &pOut);
    p->AutomationObjectQuery(nullptr, &pOut);
  }
  XOpCirSeg2::rAutomationHooks().pfnGet = nullptr;
  EXPECT_EQ(s_iCalls, 11);
}

TEST_F(CurveStoredTest, OlderStraightRecordIsReadFromTheBinaryForm) {
  auto* pLine = Keep(new XOpStraight2(pSkB, Position2(1.5, -2.0), Vector2(0.0, 3.0), nullptr));
  auto* pPoint = Keep(new XOpPoint2(pSkB, Position2(8.0, 9.0), nullptr));
  XBMStream out;
  out.StoreObject(pLine);
  const uint32_t w4LineEnd = out.w4Size();
  out.StoreObject(pPoint);
  std::string s(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
  // The class name (12 bytes, no padding) is followed by its version as a
  // 4-byte number, most significant byte first.
  const size_t wName = s.find("XOpStraight2");
  ASSERT_NE(wName, std::string::npos);
  ASSERT_EQ(s.substr(wName + 12, 4), std::string("\0\0\0\x02", 4));
  s[wName + 15] = 1;
  s.insert(w4LineEnd, std::string("\0\0\0\x11", 4));
  XBMStream in;
  in.SetData(s.data(), static_cast<uint32_t>(s.size()));
  auto* pOld = Keep(dynamic_cast<XOpStraight2*>(in.ReadObj(nullptr)));
  auto* pNext = Keep(dynamic_cast<XOpPoint2*>(in.ReadObj(nullptr)));
  ASSERT_NE(pOld, nullptr);
  ASSERT_NE(pNext, nullptr);
  EXPECT_EQ(CurvePicture(pOld), CurvePicture(pLine));
  EXPECT_EQ(CurvePicture(pNext), CurvePicture(pPoint));
  EXPECT_TRUE(Reports().empty());
}

// A record whose geometry is of another class than the element builds is a
// damaged file: refused with the fatal stream error, never used.
TEST_F(CurveStoredTest, RecordWithGeometryOfAnotherClassIsRefused) {
  auto* pArc = Keep(new XOpCirSeg2(pSkB, Position2(1.0, 1.0), 2.0, nullptr));
  std::string s = optest::TextOf(pArc);
  const size_t w = s.find("XOpCirSeg2 1\n");
  ASSERT_NE(w, std::string::npos);
  s.replace(w, 12, "XOpStraSeg2 1");
  bool bRaised = false;
  try {
    Keep(optest::FromText(s));
  } catch (Exception* pExc) {
    bRaised = true;
    EXPECT_EQ(pExc->iKind(), EXC_FILE);
  }
  EXPECT_TRUE(bRaised);
  const char* pcModule = nullptr;
  const char* pcText = nullptr;
  uint16_t w2Line = 0;
  ASSERT_EQ(rMsgStack().First(pcModule, w2Line, pcText), 1);
  EXPECT_NE(std::string(pcText).find("XOpStraSeg2: geometry of a wrong class"), std::string::npos) << pcText;
  rMsgStack().Clear();
}

// Elements inside a model: the whole model written and read back holds them
// unchanged on its drawing's board.
TEST_F(CurveStoredTest, ElementsOfAModelReadBackInPlace) {
  std::vector<std::string> vPictures;
  for (const optest::CurveSample& r : CurveSamples()) {
    XOpElement2* p = r.fnMake(pSkB);
    pSkB->AddChild(p);
    vPictures.push_back(CurvePicture(p));
  }
  for (bool bBinary : {false, true}) {
    SCOPED_TRACE(bBinary ? "binary" : "text");
    XObject* pRead =
        Keep(bBinary ? optest::FromBinary(optest::BinaryOf(pModel)) : optest::FromText(optest::TextOf(pModel)));
    auto* pModelRead = dynamic_cast<XOpModel*>(pRead);
    ASSERT_NE(pModelRead, nullptr);
    ASSERT_NE(pModelRead->pDraftAct(), nullptr);
    XOpSkB2* pBoard = pModelRead->pDraftAct()->pSkBAct();
    ASSERT_NE(pBoard, nullptr);
    std::vector<std::string> v;
    for (XOpObject* p = pBoard->pChildListFirst(); p; p = p->pNextSibling()) {
      if (auto* q = dynamic_cast<XOpElement2*>(p)) {
        v.push_back(CurvePicture(q));
        EXPECT_EQ(q->pXOpParent(), pBoard);
      }
    }
    EXPECT_EQ(v, vPictures);
  }
  EXPECT_TRUE(Reports().empty()) << ::testing::PrintToString(Reports());
}

}  // namespace
