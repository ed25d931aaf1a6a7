// Attributes read from damaged streams: an attribute whose reading fails
// after its owner took it into its chain leaves the chain, so that freeing
// the owner never walks freed memory.
#include <gtest/gtest.h>

#include <string>

#include "kernel/cadkernel/attribute/AttrOwner.h"
#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/cadkernel/attribute/test/AttrTestSupport.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "tests/support/TestApplic.h"

// An attribute that stores its owner, then a value of its own: read first,
// it reads its owner, whose chain takes it (by back reference) before the
// attribute has read its value.
class AROwnerNamingAtt : public XAttribute {
  XCLASS_DECLARE(AROwnerNamingAtt, XAttribute)
 public:
  AROwnerNamingAtt() : XAttribute(nullptr, ClassObj()) {}
  AROwnerNamingAtt(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XAttribute(rStream, w2Version, pCls) {
    rStream.ReadObj(UnloggedOwner::ClassObj());
    rStream >> _iValue;
  }
  AROwnerNamingAtt(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XAttribute(rStream, w2Version, pCls) {
    rStream.ReadObj(UnloggedOwner::ClassObj());
    rStream >> _iValue;
  }
  void StoreObjData(XBStream& rStream) override {
    XAttribute::StoreObjData(rStream);
    rStream.StoreObject(_pWriteOwner);
    rStream << _iValue;
  }
  XAttribute* pCopy() const override { return new AROwnerNamingAtt; }
  XObject* _pWriteOwner = nullptr;
  int32_t _iValue = 5;
};

XCLASS_DEFINE_STORED(AROwnerNamingAtt, "AROwnerNamingAtt", XAttribute, 1);

namespace {

using kalvtest::KalvTest;

class AttrReadTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
};

TEST_F(AttrReadTest, AnAttributeThatGivesUpAfterItsOwnerTookItLeavesTheChain) {
  std::string s;
  {
    auto* pOwner = new UnloggedOwner;
    auto* pAtt = new AROwnerNamingAtt;
    pAtt->_pWriteOwner = pOwner;
    pAtt->OwnerSet(pOwner);
    pOwner->AddAtt(pAtt);
    XBMStream out;
    out.StoreObject(pAtt);
    s.assign(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
    DeleteIfAllowed(pOwner);
  }
  // The whole record reads back: the owner holds the attribute.
  {
    XBMStream in;
    in.SetData(s.data(), static_cast<uint32_t>(s.size()));
    auto* pAtt = static_cast<AROwnerNamingAtt*>(in.ReadObj(AROwnerNamingAtt::ClassObj()));
    ASSERT_NE(pAtt->pOwner(), nullptr);
    EXPECT_EQ(pAtt->pOwner()->pAttFirst(), pAtt);
    EXPECT_EQ(pAtt->_iValue, 5);
    DeleteIfAllowed(dynamic_cast<UnloggedOwner*>(pAtt->pOwner()));
  }
  // The attribute's own value cut short: the read fails and frees the
  // owner, whose chain must not name the attribute any more.
  {
    const std::string sCut = s.substr(0, s.size() - 2);
    XBMStream in;
    in.SetData(sCut.data(), static_cast<uint32_t>(sCut.size()));
    EXPECT_NE(kalvtest::pRaisedBy([&] { in.ReadObj(nullptr); }), nullptr);
  }
}

}  // namespace
