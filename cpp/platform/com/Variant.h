// Automation values: BSTR texts, VARIANT and SAFEARRAY, with the usual
// ownership rules (a variant owns its text, its array and one reference of
// its interface; VariantClear gives them back).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/Com.h"

namespace platform::com {

// ------------------------------------------------------------------- BSTR

// A BSTR points at UTF-16 units preceded by their length in bytes (32 bits)
// and followed by a zero unit. Null stands for the empty text.
using BSTR = char16_t*;

// A copy of the zero-terminated text (null gives null).
BSTR SysAllocString(const char16_t* pwText);
// A copy of n units (pwText null: n zero units); null when out of memory.
BSTR SysAllocStringLen(const char16_t* pwText, uint32_t n);
void SysFreeString(BSTR b);
// Units of the text (0 for null).
uint32_t SysStringLen(BSTR b);
// Between the program's narrow text (code page 1252) and BSTR. A null or
// absent text gives a null BSTR and the other way round.
BSTR SysAllocStringFromAnsi(const char* pcText);
std::string BstrToAnsi(BSTR b);

// ---------------------------------------------------------------- VARIANT

using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

struct SAFEARRAY;

struct VARIANT {
  VARTYPE vt;
  uint16_t wReserved1;
  uint16_t wReserved2;
  uint16_t wReserved3;
  union {
    int8_t cVal;
    uint8_t bVal;
    int16_t iVal;
    uint16_t uiVal;
    int32_t lVal;
    uint32_t ulVal;
    int32_t intVal;
    uint32_t uintVal;
    int64_t llVal;
    uint64_t ullVal;
    float fltVal;
    double dblVal;
    double date;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    void* byref;
  };
};

// VT_EMPTY.
void VariantInit(VARIANT* pv);
// Gives back what the variant owns (text, array, reference) and makes it
// VT_EMPTY. DISP_E_BADVARTYPE for a type it does not know.
HRESULT VariantClear(VARIANT* pv);
// Clears the target, then copies the source (texts and arrays copied,
// interfaces with one more reference).
HRESULT VariantCopy(VARIANT* pvDest, const VARIANT* pvSrc);

// A variant that clears itself.
class Variant : public VARIANT {
 public:
  Variant() { VariantInit(this); }
  ~Variant() { VariantClear(this); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
};

// -------------------------------------------------------------- SAFEARRAY

struct SAFEARRAYBOUND {
  uint32_t cElements;
  int32_t lLbound;
};

struct SAFEARRAY {
  uint16_t cDims;
  uint16_t fFeatures;
  uint32_t cbElements;
  uint32_t cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];  // cDims entries, the last dimension first
};

// Feature flags.
inline constexpr uint16_t FADF_BSTR = 0x100;
inline constexpr uint16_t FADF_UNKNOWN = 0x200;
inline constexpr uint16_t FADF_DISPATCH = 0x400;
inline constexpr uint16_t FADF_VARIANT = 0x800;
inline constexpr uint16_t FADF_HAVEVARTYPE = 0x80;

// An array of the element type (numbers, VT_BOOL, VT_BSTR, VT_VARIANT,
// VT_UNKNOWN, VT_DISPATCH) with zeroed elements; null for another type, no
// dimensions or no memory. Bounds are given first dimension first.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, uint32_t cDims, const SAFEARRAYBOUND* pBounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, int32_t lLbound, uint32_t cElements);
// Gives back the elements' texts, references and variants, then the array.
// DISP_E_ARRAYISLOCKED while locked.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
uint32_t SafeArrayGetDim(const SAFEARRAY* psa);
uint32_t SafeArrayGetElemsize(const SAFEARRAY* psa);
HRESULT SafeArrayGetVartype(const SAFEARRAY* psa, VARTYPE* pvt);
// Bounds of dimension nDim (1 = first).
HRESULT SafeArrayGetLBound(const SAFEARRAY* psa, uint32_t nDim, int32_t* plLbound);
HRESULT SafeArrayGetUBound(const SAFEARRAY* psa, uint32_t nDim, int32_t* plUbound);
// One element by its indices (first dimension first): Put stores a copy
// (texts and variants copied, interfaces with one more reference), Get hands
// out a copy the caller owns. DISP_E_BADINDEX outside the bounds.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const int32_t* plIndices, const void* pv);
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const int32_t* plIndices, void* pv);
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
// A deep copy (null when out of memory).
HRESULT SafeArrayCopy(const SAFEARRAY* psa, SAFEARRAY** ppsaOut);

// ------------------------------------------------------------ dispatching

struct DISPPARAMS {
  VARIANT* rgvarg;             // arguments, the last one first
  int32_t* rgdispidNamedArgs;  // dispatch ids of the named arguments
  uint32_t cArgs;
  uint32_t cNamedArgs;
};

struct EXCEPINFO {
  uint16_t wCode;
  uint16_t wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  uint32_t dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  HRESULT scode;
};

}  // namespace platform::com
