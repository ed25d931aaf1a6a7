#include "opengine/opengine/test/OpTestSupport.h"

#include <gtest/gtest.h>

#include "kernel/cadkernel/geometry/GeometryInit.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpSkB3.h"
#include "kernel/syskernel/xobject/XLink.h"

XCLASS_DEFINE_STORED(OpTstLeaf, "OpTstLeaf", XOpObject, 2);
XCLASS_DEFINE_STORED(OpTstBox, "OpTstBox", XOpParent, 1);
XCLASS_DEFINE_FULL(OpTstNodeBox, "OpTstNodeBox", OpTstBox, 1, XCLASS_READERS(OpTstNodeBox), 1);
XCLASS_DEFINE(OpTstGrf, "OpTstGrf", XAttribute, 1);

OpTstLeaf::OpTstLeaf(const char* pcName, int32_t iValue) : Loggable(LOG_ON), XOpObject(ClassObj()) {
  _st.sName = pcName;
  _st.iValue = iValue;
}

OpTstLeaf::OpTstLeaf(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpObject(rStream, w2Version, pCls) {
  rStream.ReadQuoted(_st.sName);
  _st.iValue = -1;
  if (rStream.w2VersionOf(ClassObj()) >= 2) rStream >> _st.iValue;
}

OpTstLeaf::OpTstLeaf(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpObject(rStream, w2Version, pCls) {
  rStream >> _st.sName;
  _st.iValue = -1;
  if (rStream.w2VersionOf(ClassObj()) >= 2) rStream >> _st.iValue;
}

void OpTstLeaf::StoreObjData(XBStream& rStream) {
  XOpObject::StoreObjData(rStream);
  rStream << _st.sName << _st.iValue;
}

void OpTstLeaf::StoreObjData(XAStream& rStream) {
  XOpObject::StoreObjData(rStream);
  rStream.WriteQuoted(_st.sName.pcStr()) << NewLine << _st.iValue << NewLine;
}

OpTstBox::OpTstBox(const char* pcName, XClass* pCls) : Loggable(LOG_ON), XOpParent(pCls) { _st.sName = pcName; }

OpTstBox::OpTstBox(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpParent(rStream, w2Version, pCls) {
  rStream.ReadQuoted(_st.sName);
}

OpTstBox::OpTstBox(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpParent(rStream, w2Version, pCls) {
  rStream >> _st.sName;
}

void OpTstBox::StoreObjData(XBStream& rStream) {
  XOpParent::StoreObjData(rStream);
  rStream << _st.sName;
}

void OpTstBox::StoreObjData(XAStream& rStream) {
  XOpParent::StoreObjData(rStream);
  rStream.WriteQuoted(_st.sName.pcStr()) << NewLine;
}

namespace {

// A text object stream over a string.
class XAStrStream : public XAStream {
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

}  // namespace

std::string RecordingHooks::Name(XOpObject* p) { return optest::NameOf(p); }

void RecordingHooks::ModelHook(XOpModel* pModel) {
  ++iModelHooks;
  optest::ModelDefaultsCreate(pModel);
}

namespace optest {

void ModelDefaultsCreate(XOpModel* pModel) {
  auto* pDraft = new XOpDraft("WORKING_DRAFT");
  auto* pSpace = new XOpSpace("WORKING_SPACE");
  pModel->AddChild(pDraft);
  pModel->AddChild(pSpace);
  pModel->AddChild(new XOpSkB2Draft("DRAFT_PLANE", XOpSkB2Draft::KIND_PLANE, 0), pDraft);
  pModel->AddChild(new XOpSkB2Draft("STANDARD_SHEET", XOpSkB2Draft::KIND_SHEET, 0), pDraft);
  const char* apcPlanes[3] = {"WORKINGPLANE", "WORKINGPLANE_YZ", "WORKINGPLANE_ZX"};
  for (int i = 0; i < 3; ++i)
    pModel->AddChild(new XOpSkB2Constr(apcPlanes[i], *XPlane::pStandard(i), Color(5), 0, 0), pSpace);
  pModel->AddChild(new XOpSkB3Solids("WORKSPACE"), pSpace);
}

OpTstGrf* Grf(XOpObject* p, const char* pcTag) {
  auto* pAtt = new OpTstGrf(pcTag);
  pAtt->OwnerSet(p);
  p->AddAtt(pAtt);
  return pAtt;
}

std::string NameOf(XOpObject* p) {
  if (auto* pL = dynamic_cast<OpTstLeaf*>(p)) return pL->sName().pcStr();
  if (auto* pB = dynamic_cast<OpTstBox*>(p)) return pB->sName().pcStr();
  if (auto* pS = dynamic_cast<XOpSketchBoard*>(p)) return pS->sName().pcStr();
  if (auto* pG = dynamic_cast<XOpGroup*>(p)) return pG->sName().pcStr();
  if (auto* pD = dynamic_cast<XOpDraft*>(p)) return pD->sName().pcStr();
  if (auto* pS = dynamic_cast<XOpSpace*>(p)) return pS->sName().pcStr();
  if (auto* pM = dynamic_cast<XOpModel*>(p)) return pM->sName().pcStr();
  return p ? p->pcClassName() : "null";
}

std::string Tree(XOpObject* p) {
  std::string s = NameOf(p);
  const uint32_t w4Depth = p->pXOpParent() ? p->pXOpParent()->w4Depth() + 1 : 0;
  EXPECT_EQ(p->w4Depth(), w4Depth) << s;
  if (p->iChildCount() == 0) return s;
  s += "(";
  int32_t iCount = 0;
  XOpObject* pPrev = nullptr;
  for (XOpObject* c = p->pChildListFirst(); c; c = c->pNextSibling()) {
    EXPECT_EQ(c->pXOpParent(), p) << NameOf(c);
    EXPECT_EQ(c->pPrevSibling(), pPrev) << NameOf(c);
    if (iCount++) s += " ";
    s += Tree(c);
    pPrev = c;
  }
  EXPECT_EQ(iCount, p->iChildCount());
  EXPECT_EQ(p->pChildListLast(), pPrev);
  return s + ")";
}

std::string TextOf(XObject* p) {
  XAStrStream st;
  st.StoreObject(p);
  return st.s;
}

XObject* FromText(const std::string& s) {
  XAStrStream st;
  st.s = s;
  return st.ReadObj(nullptr);
}

std::string BinaryOf(XObject* p) {
  XBMStream st;
  st.StoreObject(p);
  return std::string(reinterpret_cast<const char*>(st.pbData()), st.w4Size());
}

XObject* FromBinary(const std::string& s) {
  XBMStream st;
  st.SetData(s.data(), static_cast<uint32_t>(s.size()));
  return st.ReadObj(nullptr);
}

}  // namespace optest

void OpTest::SetUp() {
  KalvTest::SetUp();
  if (!bGeometryStarted()) GeometryInit();
  rApp().bErrorContinue = true;
  OpHooksSet(&hooks);
}

void OpTest::TearDown() {
  OpHooksSet(nullptr);
  KalvTest::TearDown();
}

std::vector<std::string> OpTest::Reports() {
  std::vector<std::string> v;
  for (const kalvtest::ErrorReport& r : rApp().vErrors) v.push_back(r.sText);
  return v;
}

void OpUndoTest::SetUp() {
  OpTest::SetUp();
  ASSERT_EQ(Rollback::EstablishStateHandler(50), 1);
}

void OpUndoTest::TearDown() {
  if (Rollback::pStateHandler()) {
    Next();
    Rollback::KillStateHandler();
  }
  OpTest::TearDown();
}

StateId OpUndoTest::Next() {
  const StateId sClosed = Rollback::pStateHandler()->sOpenStateId();
  iCount = 0;
  Rollback::pStateHandler()->NextState(aIds, iCount, "");
  return sClosed;
}

StateId OpUndoTest::Change(StateId sId) {
  iCount = 0;
  return Rollback::pStateHandler()->ChangeState(sId, aIds, iCount, "");
}

void OpUndoTest::UndoRedoCompare(const std::vector<StateId>& vStates, const std::vector<std::string>& vPictures,
                                 const std::function<std::string()>& fnPicture) {
  for (size_t i = vStates.size(); i-- > 0;) {
    ASSERT_GT(Change(vStates[i]), 0);
    EXPECT_EQ(fnPicture(), vPictures[i]) << "undo to step " << i;
  }
  for (size_t i = 0; i < vStates.size(); ++i) {
    ASSERT_GT(Change(vStates[i]), 0);
    EXPECT_EQ(fnPicture(), vPictures[i]) << "redo to step " << i;
  }
}
