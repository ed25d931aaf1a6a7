// The component-object basics the program uses: result codes, GUIDs,
// IUnknown and IDispatch, and a reference-holding interface pointer.
//
// Objects live in this process only. Interfaces are abstract classes whose
// operations follow those of the component-object model in slot order;
// reference counts and QueryInterface keep their usual contracts.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform::com {

// ----------------------------------------------------------- result codes

using HRESULT = int32_t;

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
inline constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);

// ------------------------------------------------------------------ GUIDs

struct GUID {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};

  friend constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return false;
    return true;
  }
  friend constexpr bool operator<(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
    if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
    if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i];
    return false;
  }
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

namespace detail {
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", with or without braces.
constexpr bool ParseGuid(std::string_view s, GUID& r) {
  if (s.size() == 38) {
    if (s.front() != '{' || s.back() != '}') return false;
    s = s.substr(1, 36);
  }
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
  uint8_t ab[16] = {};
  int k = 0;
  for (size_t i = 0; i < 36; i += 2) {
    if (s[i] == '-') {
      --i;
      continue;
    }
    const int hi = HexDigit(s[i]);
    const int lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    ab[k++] = static_cast<uint8_t>(hi * 16 + lo);
  }
  if (k != 16) return false;
  r.Data1 = static_cast<uint32_t>(ab[0]) << 24 | static_cast<uint32_t>(ab[1]) << 16 |
            static_cast<uint32_t>(ab[2]) << 8 | ab[3];
  r.Data2 = static_cast<uint16_t>(ab[4] << 8 | ab[5]);
  r.Data3 = static_cast<uint16_t>(ab[6] << 8 | ab[7]);
  for (int i = 0; i < 8; ++i) r.Data4[i] = ab[8 + i];
  return true;
}
}  // namespace detail

// A GUID from its text form; a bad text is refused at compile time (in a
// constant expression) or with std::invalid_argument.
constexpr GUID Guid(std::string_view s) {
  GUID g;
  if (!detail::ParseGuid(s, g)) throw std::invalid_argument("bad GUID text");
  return g;
}
// False (and rGuid untouched) for a text that is no GUID.
bool GuidFromText(std::string_view s, GUID& rGuid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string GuidToText(const GUID& g);
// A new random GUID (version 4).
GUID GuidNew();

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_IUnknown = Guid("{00000000-0000-0000-C000-000000000046}");
inline constexpr IID IID_IClassFactory = Guid("{00000001-0000-0000-C000-000000000046}");
inline constexpr IID IID_IDispatch = Guid("{00020400-0000-0000-C000-000000000046}");

// ------------------------------------------------------------- interfaces

class IUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct VARIANT;
struct DISPPARAMS;
struct EXCEPINFO;

// Invoke flags.
inline constexpr uint16_t DISPATCH_METHOD = 1;
inline constexpr uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr uint16_t DISPATCH_PROPERTYPUT = 4;
inline constexpr uint16_t DISPATCH_PROPERTYPUTREF = 8;
inline constexpr int32_t DISPID_UNKNOWN = -1;
inline constexpr int32_t DISPID_VALUE = 0;
inline constexpr int32_t DISPID_PROPERTYPUT = -3;

// Late-bound access. Type information is not modelled: GetTypeInfo hands
// out an opaque pointer (implementations answer E_NOTIMPL or a null object).
class IDispatch : public IUnknown {
 public:
  virtual HRESULT GetTypeInfoCount(uint32_t* pcTypeInfo) = 0;
  virtual HRESULT GetTypeInfo(uint32_t iTypeInfo, uint32_t lcid, void** ppTypeInfo) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, const char16_t* const* pwNames, uint32_t cNames, uint32_t lcid,
                                int32_t* pDispIds) = 0;
  virtual HRESULT Invoke(int32_t dispId, REFIID riid, uint32_t lcid, uint16_t wFlags, DISPPARAMS* pParams,
                         VARIANT* pResult, EXCEPINFO* pExcepInfo, uint32_t* puArgErr) = 0;

 protected:
  ~IDispatch() = default;
};

// An interface pointer that holds one reference.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  explicit ComPtr(T* p) : _p(p) {  // takes a new reference
    if (_p) _p->AddRef();
  }
  ComPtr(const ComPtr& r) : ComPtr(r._p) {}
  ComPtr(ComPtr&& r) noexcept : _p(r._p) { r._p = nullptr; }
  ~ComPtr() { Reset(); }
  ComPtr& operator=(const ComPtr& r) {
    ComPtr(r).Swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& r) noexcept {
    ComPtr(std::move(r)).Swap(*this);
    return *this;
  }

  // Adopts a pointer whose reference the caller hands over.
  static ComPtr Adopt(T* p) {
    ComPtr r;
    r._p = p;
    return r;
  }

  void Reset() {
    if (_p) {
      T* p = _p;
      _p = nullptr;
      p->Release();
    }
  }
  // For out-parameters: releases the pointer held and gives its address.
  T** ppOut() {
    Reset();
    return &_p;
  }
  void** ppvOut() { return reinterpret_cast<void**>(ppOut()); }
  // Hands the reference to the caller.
  T* pDetach() {
    T* p = _p;
    _p = nullptr;
    return p;
  }
  void Swap(ComPtr& r) noexcept {
    T* p = _p;
    _p = r._p;
    r._p = p;
  }

  T* get() const { return _p; }
  T* operator->() const { return _p; }
  explicit operator bool() const { return _p != nullptr; }

 private:
  T* _p = nullptr;
};

// QueryInterface into a ComPtr of the interface type.
template <class T>
HRESULT QueryInto(IUnknown* p, REFIID riid, ComPtr<T>& rOut) {
  if (!p) return E_POINTER;
  return p->QueryInterface(riid, rOut.ppvOut());
}

}  // namespace platform::com
