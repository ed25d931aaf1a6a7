#include "platform/com/ClassTable.h"

#include <new>
#include <vector>

namespace platform::com {

namespace {

struct Entry {
  CLSID clsid;
  IUnknown* pObject;
  uint32_t dwCookie;
};

std::vector<Entry>& Table() {
  static std::vector<Entry> a;
  return a;
}

uint32_t g_dwNextCookie = 1;

constexpr uint32_t CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;

// A class object over a creation function.
class FunctionFactory final : public IClassFactory {
 public:
  explicit FunctionFactory(ClassCreateFunction pf) : _pf(pf) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return ++_w4Refs; }
  uint32_t Release() override {
    const uint32_t n = --_w4Refs;
    if (n == 0) delete this;
    return n;
  }
  HRESULT CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    return _pf(pOuter, riid, ppv);
  }
  HRESULT LockServer(int32_t) override { return S_OK; }

 private:
  ~FunctionFactory() = default;
  ClassCreateFunction _pf;
  uint32_t _w4Refs = 1;
};

}  // namespace

HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* pClassObject, uint32_t dwClsContext, uint32_t,
                              uint32_t* pdwCookie) {
  if (!pClassObject || !pdwCookie) return E_INVALIDARG;
  if ((dwClsContext & CLSCTX_INPROC) == 0) return E_INVALIDARG;
  try {
    Table().push_back({rclsid, pClassObject, g_dwNextCookie});
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  pClassObject->AddRef();
  *pdwCookie = g_dwNextCookie++;
  return S_OK;
}

HRESULT CoRevokeClassObject(uint32_t dwCookie) {
  auto& a = Table();
  for (auto it = a.begin(); it != a.end(); ++it) {
    if (it->dwCookie != dwCookie) continue;
    IUnknown* p = it->pObject;
    a.erase(it);
    p->Release();
    return S_OK;
  }
  return E_INVALIDARG;
}

HRESULT CoGetClassObject(REFCLSID rclsid, uint32_t dwClsContext, void*, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if ((dwClsContext & CLSCTX_INPROC) == 0) return REGDB_E_CLASSNOTREG;
  const auto& a = Table();
  for (auto it = a.rbegin(); it != a.rend(); ++it)
    if (it->clsid == rclsid) return it->pObject->QueryInterface(riid, ppv);
  return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pOuter, uint32_t dwClsContext, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  ComPtr<IClassFactory> pFactory;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, pFactory.ppvOut());
  if (Failed(hr)) return hr;
  if (!pFactory) return E_UNEXPECTED;
  hr = pFactory->CreateInstance(pOuter, riid, ppv);
  if (Failed(hr)) *ppv = nullptr;
  return hr;
}

HRESULT CoRegisterClassFunction(REFCLSID rclsid, ClassCreateFunction pfCreate, uint32_t* pdwCookie) {
  if (!pfCreate) return E_INVALIDARG;
  FunctionFactory* p = new (std::nothrow) FunctionFactory(pfCreate);
  if (!p) return E_OUTOFMEMORY;
  const HRESULT hr = CoRegisterClassObject(rclsid, static_cast<IClassFactory*>(p), CLSCTX_INPROC_SERVER,
                                          REGCLS_MULTIPLEUSE, pdwCookie);
  p->Release();
  return hr;
}

}  // namespace platform::com
