#include "platform/com/Variant.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/os/CodePageConv.h"

namespace platform::com {

// ------------------------------------------------------------------- BSTR

namespace {

// The block of a BSTR: the 32-bit byte length, the units, a zero unit.
struct BstrHead {
  uint32_t w4Bytes;
};

}  // namespace

BSTR SysAllocStringLen(const char16_t* pwText, uint32_t n) {
  if (n > (UINT32_MAX - sizeof(BstrHead) - sizeof(char16_t)) / sizeof(char16_t)) return nullptr;
  const size_t nBytes = sizeof(BstrHead) + (static_cast<size_t>(n) + 1) * sizeof(char16_t);
  void* p = std::malloc(nBytes);
  if (!p) return nullptr;
  static_cast<BstrHead*>(p)->w4Bytes = n * static_cast<uint32_t>(sizeof(char16_t));
  char16_t* pw = reinterpret_cast<char16_t*>(static_cast<char*>(p) + sizeof(BstrHead));
  if (pwText)
    std::memcpy(pw, pwText, n * sizeof(char16_t));
  else
    std::memset(pw, 0, n * sizeof(char16_t));
  pw[n] = 0;
  return pw;
}

BSTR SysAllocString(const char16_t* pwText) {
  if (!pwText) return nullptr;
  uint32_t n = 0;
  while (pwText[n]) ++n;
  return SysAllocStringLen(pwText, n);
}

void SysFreeString(BSTR b) {
  if (b) std::free(reinterpret_cast<char*>(b) - sizeof(BstrHead));
}

uint32_t SysStringLen(BSTR b) {
  if (!b) return 0;
  const BstrHead* p = reinterpret_cast<const BstrHead*>(reinterpret_cast<const char*>(b) - sizeof(BstrHead));
  return p->w4Bytes / static_cast<uint32_t>(sizeof(char16_t));
}

BSTR SysAllocStringFromAnsi(const char* pcText) {
  if (!pcText) return nullptr;
  std::u16string s;
  platform::os::CodePageToUtf16(platform::os::CODEPAGE_ANSI, pcText, s);
  return SysAllocStringLen(s.data(), static_cast<uint32_t>(s.size()));
}

std::string BstrToAnsi(BSTR b) {
  std::string s;
  if (b) platform::os::Utf16ToCodePage(platform::os::CODEPAGE_ANSI, std::u16string_view(b, SysStringLen(b)), s, "?");
  return s;
}

// ---------------------------------------------------------------- VARIANT

namespace {

bool bScalarType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_ERROR:
    case VT_BOOL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

bool bKnownType(VARTYPE vt) {
  if (vt & VT_BYREF) return true;  // owns nothing
  if (vt & VT_ARRAY) return true;
  return bScalarType(vt) || vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN;
}

}  // namespace

void VariantInit(VARIANT* pv) {
  if (!pv) return;
  std::memset(pv, 0, sizeof *pv);
  pv->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* pv) {
  if (!pv) return E_INVALIDARG;
  if (!bKnownType(pv->vt)) return DISP_E_BADVARTYPE;
  HRESULT hr = S_OK;
  if (pv->vt & VT_BYREF) {
    // nothing owned
  } else if (pv->vt & VT_ARRAY) {
    if (pv->parray) hr = SafeArrayDestroy(pv->parray);
    if (Failed(hr)) return hr;
  } else if (pv->vt == VT_BSTR) {
    SysFreeString(pv->bstrVal);
  } else if (pv->vt == VT_DISPATCH || pv->vt == VT_UNKNOWN) {
    if (pv->punkVal) pv->punkVal->Release();
  }
  VariantInit(pv);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* pvDest, const VARIANT* pvSrc) {
  if (!pvDest || !pvSrc) return E_INVALIDARG;
  if (!bKnownType(pvSrc->vt)) return DISP_E_BADVARTYPE;
  if (pvDest == pvSrc) return S_OK;
  HRESULT hr = VariantClear(pvDest);
  if (Failed(hr)) return hr;
  VARIANT v = *pvSrc;
  if (!(v.vt & VT_BYREF)) {
    if (v.vt & VT_ARRAY) {
      if (pvSrc->parray) {
        hr = SafeArrayCopy(pvSrc->parray, &v.parray);
        if (Failed(hr)) return hr;
      }
    } else if (v.vt == VT_BSTR) {
      if (pvSrc->bstrVal) {
        v.bstrVal = SysAllocStringLen(pvSrc->bstrVal, SysStringLen(pvSrc->bstrVal));
        if (!v.bstrVal) return E_OUTOFMEMORY;
      }
    } else if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) {
      if (v.punkVal) v.punkVal->AddRef();
    }
  }
  *pvDest = v;
  return S_OK;
}

// -------------------------------------------------------------- SAFEARRAY

namespace {

// The element type is kept in front of the array record.
struct ArrayHead {
  VARTYPE vt;
};

constexpr size_t HEAD_SIZE = (sizeof(ArrayHead) + alignof(SAFEARRAY) - 1) / alignof(SAFEARRAY) * alignof(SAFEARRAY);

uint32_t ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
      return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(void*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

uint16_t Features(VARTYPE vt) {
  uint16_t f = FADF_HAVEVARTYPE;
  if (vt == VT_BSTR) f |= FADF_BSTR;
  if (vt == VT_UNKNOWN) f |= FADF_UNKNOWN;
  if (vt == VT_DISPATCH) f |= FADF_DISPATCH;
  if (vt == VT_VARIANT) f |= FADF_VARIANT;
  return f;
}

ArrayHead* pHead(const SAFEARRAY* psa) {
  return reinterpret_cast<ArrayHead*>(reinterpret_cast<char*>(const_cast<SAFEARRAY*>(psa)) - HEAD_SIZE);
}

uint64_t ElementCount(const SAFEARRAY* psa) {
  uint64_t n = 1;
  for (uint32_t i = 0; i < psa->cDims; ++i) n *= psa->rgsabound[i].cElements;
  return n;
}

SAFEARRAY* Allocate(VARTYPE vt, uint32_t cDims, const SAFEARRAYBOUND* pBounds) {
  const uint32_t cb = ElementSize(vt);
  if (cb == 0 || cDims == 0 || cDims > 64 || !pBounds) return nullptr;
  uint64_t n = 1;
  for (uint32_t i = 0; i < cDims; ++i) {
    n *= pBounds[i].cElements;
    if (n > (UINT32_MAX / cb)) return nullptr;
  }
  const size_t nRecord = HEAD_SIZE + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  char* pBlock = static_cast<char*>(std::calloc(1, nRecord));
  if (!pBlock) return nullptr;
  void* pvData = std::calloc(n ? static_cast<size_t>(n) : 1, cb);
  if (!pvData) {
    std::free(pBlock);
    return nullptr;
  }
  reinterpret_cast<ArrayHead*>(pBlock)->vt = vt;
  SAFEARRAY* psa = reinterpret_cast<SAFEARRAY*>(pBlock + HEAD_SIZE);
  psa->cDims = static_cast<uint16_t>(cDims);
  psa->fFeatures = Features(vt);
  psa->cbElements = cb;
  psa->pvData = pvData;
  // The record keeps the last dimension first.
  for (uint32_t i = 0; i < cDims; ++i) psa->rgsabound[i] = pBounds[cDims - 1 - i];
  return psa;
}

void ClearElement(VARTYPE vt, void* p) {
  if (vt == VT_BSTR) {
    SysFreeString(*static_cast<BSTR*>(p));
    *static_cast<BSTR*>(p) = nullptr;
  } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    IUnknown*& pUnk = *static_cast<IUnknown**>(p);
    if (pUnk) pUnk->Release();
    pUnk = nullptr;
  } else if (vt == VT_VARIANT) {
    VariantClear(static_cast<VARIANT*>(p));
  }
}

HRESULT CopyElement(VARTYPE vt, uint32_t cb, void* pDest, const void* pSrc) {
  if (vt == VT_BSTR) {
    const BSTR b = *static_cast<const BSTR*>(pSrc);
    BSTR bCopy = nullptr;
    if (b && !(bCopy = SysAllocStringLen(b, SysStringLen(b)))) return E_OUTOFMEMORY;
    ClearElement(vt, pDest);
    *static_cast<BSTR*>(pDest) = bCopy;
  } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    IUnknown* p = *static_cast<IUnknown* const*>(pSrc);
    if (p) p->AddRef();
    ClearElement(vt, pDest);
    *static_cast<IUnknown**>(pDest) = p;
  } else if (vt == VT_VARIANT) {
    return VariantCopy(static_cast<VARIANT*>(pDest), static_cast<const VARIANT*>(pSrc));
  } else {
    std::memcpy(pDest, pSrc, cb);
  }
  return S_OK;
}

// The element of the indices (first dimension first), or null outside.
void* pElement(const SAFEARRAY* psa, const int32_t* plIndices) {
  uint64_t iOffset = 0;
  // Element order: the first dimension varies fastest.
  for (uint32_t d = psa->cDims; d-- > 0;) {
    const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - 1 - d];
    const int64_t i = static_cast<int64_t>(plIndices[d]) - b.lLbound;
    if (i < 0 || i >= static_cast<int64_t>(b.cElements)) return nullptr;
    iOffset = iOffset * b.cElements + static_cast<uint64_t>(i);
  }
  return static_cast<char*>(psa->pvData) + iOffset * psa->cbElements;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, uint32_t cDims, const SAFEARRAYBOUND* pBounds) {
  return Allocate(vt, cDims, pBounds);
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, int32_t lLbound, uint32_t cElements) {
  const SAFEARRAYBOUND b{cElements, lLbound};
  return Allocate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  const VARTYPE vt = pHead(psa)->vt;
  const uint64_t n = ElementCount(psa);
  char* pb = static_cast<char*>(psa->pvData);
  if (vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH || vt == VT_VARIANT)
    for (uint64_t i = 0; i < n; ++i) ClearElement(vt, pb + i * psa->cbElements);
  std::free(psa->pvData);
  std::free(pHead(psa));
  return S_OK;
}

uint32_t SafeArrayGetDim(const SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

uint32_t SafeArrayGetElemsize(const SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(const SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = pHead(psa)->vt;
  return S_OK;
}

HRESULT SafeArrayGetLBound(const SAFEARRAY* psa, uint32_t nDim, int32_t* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* psa, uint32_t nDim, int32_t* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
  *plUbound = static_cast<int32_t>(static_cast<int64_t>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const int32_t* plIndices, const void* pv) {
  if (!psa || !plIndices || !pv) return E_INVALIDARG;
  void* p = pElement(psa, plIndices);
  if (!p) return DISP_E_BADINDEX;
  return CopyElement(pHead(psa)->vt, psa->cbElements, p, pv);
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const int32_t* plIndices, void* pv) {
  if (!psa || !plIndices || !pv) return E_INVALIDARG;
  const void* p = pElement(psa, plIndices);
  if (!p) return DISP_E_BADINDEX;
  const VARTYPE vt = pHead(psa)->vt;
  // The caller's slot holds nothing yet: start it empty.
  if (vt == VT_BSTR) *static_cast<BSTR*>(pv) = nullptr;
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) *static_cast<IUnknown**>(pv) = nullptr;
  if (vt == VT_VARIANT) VariantInit(static_cast<VARIANT*>(pv));
  return CopyElement(vt, psa->cbElements, pv, p);
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  ++psa->cLocks;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayCopy(const SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  const VARTYPE vt = pHead(psa)->vt;
  SAFEARRAYBOUND aBounds[64] = {};
  for (uint32_t i = 0; i < psa->cDims; ++i) aBounds[i] = psa->rgsabound[psa->cDims - 1 - i];
  SAFEARRAY* pCopy = Allocate(vt, psa->cDims, aBounds);
  if (!pCopy) return E_OUTOFMEMORY;
  const uint64_t n = ElementCount(psa);
  const char* pSrc = static_cast<const char*>(psa->pvData);
  char* pDest = static_cast<char*>(pCopy->pvData);
  for (uint64_t i = 0; i < n; ++i) {
    const HRESULT hr = CopyElement(vt, psa->cbElements, pDest + i * psa->cbElements, pSrc + i * psa->cbElements);
    if (Failed(hr)) {
      SafeArrayDestroy(pCopy);
      return hr;
    }
  }
  *ppsaOut = pCopy;
  return S_OK;
}

}  // namespace platform::com
