#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/com/ClassTable.h"
#include "platform/com/Com.h"
#include "platform/com/Variant.h"

using namespace platform::com;

namespace {

// A counted object that answers IUnknown and IDispatch.
class Counted final : public IDispatch {
 public:
  static int iLive;
  Counted() { ++iLive; }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return ++w4Refs; }
  uint32_t Release() override {
    const uint32_t n = --w4Refs;
    if (n == 0) delete this;
    return n;
  }
  HRESULT GetTypeInfoCount(uint32_t* p) override {
    *p = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(uint32_t, uint32_t, void**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, const char16_t* const*, uint32_t, uint32_t, int32_t*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(int32_t, REFIID, uint32_t, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*, uint32_t*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  uint32_t w4Refs = 1;

 private:
  ~Counted() { --iLive; }
};
int Counted::iLive = 0;

HRESULT CreateCounted(IUnknown* pOuter, REFIID riid, void** ppv) {
  if (pOuter) return CLASS_E_NOAGGREGATION;
  Counted* p = new Counted;
  const HRESULT hr = p->QueryInterface(riid, ppv);
  p->Release();
  return hr;
}

HRESULT CreateRefused(IUnknown*, REFIID, void**) { return E_OUTOFMEMORY; }

constexpr CLSID CLSID_TEST = Guid("{B456A371-93A0-11D4-98AC-00105A4926DF}");

}  // namespace

TEST(Guid, TextFormsRoundTrip) {
  constexpr GUID g = Guid("{0ff9e4d0-4e5a-11d4-981d-0060080b6b72}");
  static_assert(g.Data1 == 0x0FF9E4D0 && g.Data2 == 0x4E5A && g.Data3 == 0x11D4 && g.Data4[7] == 0x72);
  EXPECT_EQ(GuidToText(g), "{0FF9E4D0-4E5A-11D4-981D-0060080B6B72}");
  GUID r;
  ASSERT_TRUE(GuidFromText("0FF9E4D0-4E5A-11D4-981D-0060080B6B72", r));
  EXPECT_EQ(r, g);
  for (const char* pc : {"", "{0FF9E4D0-4E5A-11D4-981D-0060080B6B72", "0FF9E4D0-4E5A-11D4-981D-0060080B6B7G",
                         "0FF9E4D0+4E5A-11D4-981D-0060080B6B72", "{0FF9E4D0-4E5A-11D4-981D-0060080B6B721}"}) {
    SCOPED_TRACE(pc);
    GUID x = g;
    EXPECT_FALSE(GuidFromText(pc, x));
    EXPECT_EQ(x, g);
  }
  EXPECT_THROW(Guid("nonsense"), std::invalid_argument);
}

TEST(Guid, NewIdsAreVersion4AndDistinct) {
  std::set<std::string> aSeen;
  for (int i = 0; i < 100; ++i) {
    const GUID g = GuidNew();
    EXPECT_EQ(g.Data3 >> 12, 4);
    EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
    aSeen.insert(GuidToText(g));
  }
  EXPECT_EQ(aSeen.size(), 100u);
}

TEST(Bstr, LengthPrefixedWithZeroUnits) {
  const char16_t aw[] = {u'a', 0, u'b'};
  BSTR b = SysAllocStringLen(aw, 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(b) - 4), 6u);  // bytes
  EXPECT_EQ(b[2], u'b');
  EXPECT_EQ(b[3], 0);
  SysFreeString(b);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
}

TEST(Bstr, ProgramTextConversions) {
  BSTR b = SysAllocStringFromAnsi("Gr\xFC\xDF \x80");  // code page 1252
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::u16string(b, SysStringLen(b)), u"Grüß €");
  EXPECT_EQ(BstrToAnsi(b), "Gr\xFC\xDF \x80");
  SysFreeString(b);
  b = SysAllocString(u"\u4E2D!");
  EXPECT_EQ(BstrToAnsi(b), "?!");  // not in code page 1252
  SysFreeString(b);
  EXPECT_EQ(SysAllocStringFromAnsi(nullptr), nullptr);
  EXPECT_EQ(BstrToAnsi(nullptr), "");
}

TEST(VariantValue, CopyAndClearOwnWhatTheyHold) {
  Counted* p = new Counted;
  {
    Variant a, b;
    a.vt = VT_DISPATCH;
    a.pdispVal = p;
    p->AddRef();
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_EQ(p->w4Refs, 3u);
    ASSERT_EQ(VariantClear(&a), S_OK);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_EQ(p->w4Refs, 2u);

    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString(u"text");
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);  // releases the interface b held
    EXPECT_EQ(p->w4Refs, 1u);
    ASSERT_EQ(b.vt, VT_BSTR);
    EXPECT_NE(b.bstrVal, a.bstrVal);
    EXPECT_EQ(std::u16string(b.bstrVal), u"text");
  }
  p->Release();
  EXPECT_EQ(Counted::iLive, 0);

  VARIANT v;
  VariantInit(&v);
  v.vt = 15;  // no such type
  EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
}

TEST(SafeArray, TwoDimensionsFirstIndexFastest) {
  const SAFEARRAYBOUND aBounds[2] = {{3, 1}, {2, -1}};  // first: 1..3, second: -1..0
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, aBounds);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 2u);
  int32_t l = 0;
  ASSERT_EQ(SafeArrayGetLBound(psa, 1, &l), S_OK);
  EXPECT_EQ(l, 1);
  ASSERT_EQ(SafeArrayGetUBound(psa, 2, &l), S_OK);
  EXPECT_EQ(l, 0);
  for (int32_t j = -1; j <= 0; ++j)
    for (int32_t i = 1; i <= 3; ++i) {
      const int32_t ai[2] = {i, j};
      const int32_t v = 10 * i + j;
      ASSERT_EQ(SafeArrayPutElement(psa, ai, &v), S_OK);
    }
  void* pv = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, &pv), S_OK);
  const int32_t* pl = static_cast<const int32_t*>(pv);
  EXPECT_EQ(pl[0], 9);   // (1,-1)
  EXPECT_EQ(pl[1], 19);  // (2,-1)
  EXPECT_EQ(pl[3], 10);  // (1, 0)
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);
  const int32_t aiOut[2] = {4, 0};
  int32_t v = 0;
  EXPECT_EQ(SafeArrayGetElement(psa, aiOut, &v), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, aBounds), nullptr);
}

TEST(SafeArray, TextAndInterfaceElementsAreCopiedAndGivenBack) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
  ASSERT_NE(psa, nullptr);
  BSTR b = SysAllocString(u"one");
  const int32_t i0 = 0;
  ASSERT_EQ(SafeArrayPutElement(psa, &i0, &b), S_OK);
  SysFreeString(b);  // the array has its own copy
  BSTR bOut = nullptr;
  ASSERT_EQ(SafeArrayGetElement(psa, &i0, &bOut), S_OK);
  EXPECT_EQ(std::u16string(bOut), u"one");
  SysFreeString(bOut);

  SAFEARRAY* psaUnk = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  Counted* p = new Counted;
  ASSERT_EQ(SafeArrayPutElement(psaUnk, &i0, &p), S_OK);
  EXPECT_EQ(p->w4Refs, 2u);
  SAFEARRAY* psaCopy = nullptr;
  ASSERT_EQ(SafeArrayCopy(psaUnk, &psaCopy), S_OK);
  EXPECT_EQ(p->w4Refs, 3u);
  EXPECT_EQ(SafeArrayDestroy(psaCopy), S_OK);
  EXPECT_EQ(SafeArrayDestroy(psaUnk), S_OK);
  EXPECT_EQ(p->w4Refs, 1u);
  p->Release();
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(ClassTable, CreatesRegisteredClassesInProcessOnly) {
  void* pv = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_TEST, nullptr, CLSCTX_ALL, IID_IDispatch, &pv), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(pv, nullptr);

  uint32_t dwCookie = 0;
  ASSERT_EQ(CoRegisterClassFunction(CLSID_TEST, CreateCounted, &dwCookie), S_OK);
  ComPtr<IDispatch> pDisp;
  ASSERT_EQ(CoCreateInstance(CLSID_TEST, nullptr, CLSCTX_ALL, IID_IDispatch, pDisp.ppvOut()), S_OK);
  ASSERT_TRUE(pDisp);
  EXPECT_EQ(Counted::iLive, 1);
  pDisp.Reset();
  EXPECT_EQ(Counted::iLive, 0);

  // Out-of-process servers are not available.
  EXPECT_EQ(CoCreateInstance(CLSID_TEST, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER, IID_IDispatch,
                             pDisp.ppvOut()),
            REGDB_E_CLASSNOTREG);
  // The object's own answers come through.
  const IID iidOther = Guid("{B456A370-93A0-11D4-98AC-00105A4926DF}");
  EXPECT_EQ(CoCreateInstance(CLSID_TEST, nullptr, CLSCTX_ALL, iidOther, &pv), E_NOINTERFACE);
  EXPECT_EQ(Counted::iLive, 0);

  // A later registration hides the earlier one until it is revoked.
  uint32_t dwCookie2 = 0;
  ASSERT_EQ(CoRegisterClassFunction(CLSID_TEST, CreateRefused, &dwCookie2), S_OK);
  EXPECT_EQ(CoCreateInstance(CLSID_TEST, nullptr, CLSCTX_ALL, IID_IDispatch, &pv), E_OUTOFMEMORY);
  ASSERT_EQ(CoRevokeClassObject(dwCookie2), S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_TEST, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, pDisp.ppvOut()), S_OK);
  pDisp.Reset();
  ASSERT_EQ(CoRevokeClassObject(dwCookie), S_OK);
  EXPECT_EQ(CoRevokeClassObject(dwCookie), E_INVALIDARG);
  EXPECT_EQ(CoCreateInstance(CLSID_TEST, nullptr, CLSCTX_ALL, IID_IDispatch, &pv), REGDB_E_CLASSNOTREG);
}
