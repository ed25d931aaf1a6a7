// Text-style operations over the text-style parameters: lookups by exact
// name, adding and removing, visiting with write-back, and the text files
// holding one style.
#include "opengine/opengine/TxtStyleOps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XPara.h"
#include "opengine/opengine/test/OpTestSupport.h"

// The text style of the display as far as the tests need it.
class TstTxtStyle : public XObject {
  XCLASS_DECLARE(TstTxtStyle, XObject)
 public:
  TstTxtStyle() : XObject(ClassObj()) { ++s_iLive; }
  TstTxtStyle(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
    ++s_iLive;
    rStream.ReadQuoted(sName);
    rStream >> dHeight;
  }
  TstTxtStyle(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
    ++s_iLive;
    rStream >> sName >> dHeight;
  }
  ~TstTxtStyle() override { --s_iLive; }
  // Styles alive: the operations free every style they make or read.
  static inline int s_iLive = 0;
  void StoreObjData(XAStream& rStream) override {
    XObject::StoreObjData(rStream);
    rStream.WriteQuoted(sName.pcStr()) << NewLine << dHeight << NewLine;
  }
  void StoreObjData(XBStream& rStream) override {
    XObject::StoreObjData(rStream);
    rStream << sName << dHeight;
  }
  Strg sName;
  double dHeight = 3.5;
};
XCLASS_DEFINE_STORED(TstTxtStyle, "XTxtStyle", XObject, 1);

// The text-style parameter.
class TstParaTxtStyle : public XPara {
  XCLASS_DECLARE(TstParaTxtStyle, XPara)
 public:
  TstParaTxtStyle(const char* pcName, XParaType* pType) : XPara(pcName, pType, ClassObj()) {}
  double dHeight = 3.5;
};
XCLASS_DEFINE(TstParaTxtStyle, "XParaTxtStyle", XPara, 1);

namespace {

class TxtHooks : public RecordingHooks {
 public:
  XObject* pTxtStyleParaNew(XObject* pStyle) override {
    auto* pS = static_cast<TstTxtStyle*>(pStyle);
    auto* p = new TstParaTxtStyle(pS->sName, XParaType::pTypeOfClass(TstParaTxtStyle::ClassObj()));
    p->dHeight = pS->dHeight;
    return p;
  }
  XObject* pTxtStyleNew() override { return new TstTxtStyle(); }
  void TxtStyleFill(XObject* pPara, XObject* pStyle) override {
    auto* pS = static_cast<TstTxtStyle*>(pStyle);
    pS->sName = static_cast<XPara*>(pPara)->sName();
    pS->dHeight = static_cast<TstParaTxtStyle*>(pPara)->dHeight;
  }
  void TxtStyleTake(XObject* pPara, XObject* pStyle) override {
    static_cast<TstParaTxtStyle*>(pPara)->dHeight = static_cast<TstTxtStyle*>(pStyle)->dHeight;
  }
};

class TxtStyleOpsTest : public OpTest {
 protected:
  void SetUp() override {
    OpTest::SetUp();
    OpHooksSet(&txt);
    pType = XParaType::pTypeOfClass(TstParaTxtStyle::ClassObj());
    if (!pType) pType = new XParaType(TstParaTxtStyle::ClassObj());
    pType->UserParasDelete();
    if (!pType->pDefault()) new TstParaTxtStyle("", pType);
  }
  static void Add(const char* pcName, double dHeight) {
    TstTxtStyle s;
    s.sName = pcName;
    s.dHeight = dHeight;
    TxtStyleAdd(&s);
  }
  static double dHeightOf(const char* pcName) {
    auto* p = dynamic_cast<TstParaTxtStyle*>(TxtStyleFind(pcName));
    return p ? p->dHeight : -1.0;
  }
  TxtHooks txt;
  XParaType* pType = nullptr;
};

TEST_F(TxtStyleOpsTest, StylesAreFoundByTheirExactName) {
  Add("Norm", 3.5);
  Add("norm", 5.0);
  EXPECT_EQ(dHeightOf("Norm"), 3.5);
  EXPECT_EQ(dHeightOf("norm"), 5.0);
  EXPECT_EQ(TxtStyleFind("NORM"), nullptr);
  EXPECT_EQ(std::string(pType->pCurrent()->sName().pcStr()), "norm");
  EXPECT_EQ(TxtStyleCurrentSet("Norm"), 0);
  EXPECT_EQ(std::string(pType->pCurrent()->sName().pcStr()), "Norm");
  EXPECT_EQ(TxtStyleCurrentSet("Other"), 1);
  EXPECT_EQ(TxtStyleRemove("Other"), 1);
  EXPECT_EQ(TxtStyleRemove("norm"), 0);
  EXPECT_EQ(TxtStyleFind("norm"), nullptr);
  // A second style of an existing name gets a name of its own.
  Add("Norm", 7.0);
  EXPECT_EQ(pType->iParaCount(), 3);
  EXPECT_EQ(dHeightOf("Norm"), 3.5);
}

TEST_F(TxtStyleOpsTest, VisitingWritesChangesBack) {
  Add("A", 1.0);
  Add("B", 2.0);
  TxtStyleForEach(
      [](XObject* pStyle, void*) {
        auto* p = static_cast<TstTxtStyle*>(pStyle);
        if (p->sName == "B") p->dHeight = 9.0;
      },
      nullptr);
  EXPECT_EQ(dHeightOf("A"), 1.0);
  EXPECT_EQ(dHeightOf("B"), 9.0);
  TxtStyleForEach(nullptr, nullptr);
}

TEST_F(TxtStyleOpsTest, CurrentStyleWrittenAndReadBack) {
  Add("Title", 7.0);
  const char* pcTmp = std::getenv("TMPDIR");
  const std::string sFile = std::string(pcTmp ? pcTmp : "/tmp") + "/title.TXT";
  EXPECT_EQ(TxtStyleWrite(sFile.c_str()), 0);
  EXPECT_EQ(TxtStyleRemove("Title"), 0);
  EXPECT_EQ(TxtStyleRead(sFile.c_str()), 0);
  EXPECT_EQ(dHeightOf("Title"), 7.0);
  EXPECT_EQ(std::string(pType->pCurrent()->sName().pcStr()), "Title");
  EXPECT_EQ(TstTxtStyle::s_iLive, 0);
}

}  // namespace
