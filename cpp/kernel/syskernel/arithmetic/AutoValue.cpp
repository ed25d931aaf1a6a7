#include "kernel/syskernel/arithmetic/AutoValue.h"

#include <cstring>

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/arithmetic/Box.h"
#include "kernel/syskernel/arithmetic/DisplayRecords.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/arithmetic/Transform3.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/Color.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/Strg.h"
#include "platform/com/ClassTable.h"

using namespace platform::com;

namespace {

AutoKernelObjectHook g_pfKernelObjectHook = nullptr;

// ----------------------------------------------------------- value objects

// A failed call on a value object.
void Check(HRESULT hr, const IID& rIid) {
  if (Failed(hr)) throw AutomationError(hr, rIid);
}

// A new value object of the class for its interface; one that cannot be made
// raises the automation error with E_POINTER.
template <class I>
ComPtr<I> Create(const CLSID& rClsid, const IID& rIid) {
  ComPtr<I> p;
  const HRESULT hr = CoCreateInstance(rClsid, nullptr, AUTO_VALUE_CLSCTX, rIid, p.ppvOut());
  if (Failed(hr) || !p) throw AutomationError(E_POINTER, rIid);
  return p;
}

ComPtr<IVexelDataTypesManager> Factory() {
  return Create<IVexelDataTypesManager>(CLSID_VexelDataTypesManager, IID_IVexelDataTypesManager);
}

// A factory call: a failure, or no object, raises the automation error with
// the factory's interface.
template <class I>
ComPtr<I> Made(HRESULT hr, I* p) {
  ComPtr<I> r = ComPtr<I>::Adopt(p);
  if (Failed(hr)) throw AutomationError(hr, IID_IVexelDataTypesManager);
  if (!r) throw AutomationError(E_POINTER, IID_IVexelDataTypesManager);
  return r;
}

// The variant receives the object with the reference of its own.
template <class I>
void Hand(VARIANT* pv, ComPtr<I>& rp) {
  pv->vt = VT_DISPATCH;
  pv->pdispVal = rp.pDetach();
}

ComPtr<IVexelColor> ColorObject(const Color& c) {
  ComPtr<IVexelColor> p = Create<IVexelColor>(CLSID_VexelColor, IID_IVexelColor);
  Check(p->put_Red(c.w1Red()), IID_IVexelColor);
  Check(p->put_Green(c.w1Green()), IID_IVexelColor);
  Check(p->put_Blue(c.w1Blue()), IID_IVexelColor);
  return p;
}

// A colour component of a value object as the colour's setter takes it
// (out of range stays out of range).
uint16_t Component(int16_t i) { return i < 0 ? 0xFFFF : static_cast<uint16_t>(i); }

// Red, green and blue of a colour object into a colour; false when the
// colour's setter refuses them.
bool bColorFrom(IVexelColor* p, Color& rColor) {
  int16_t r = 0, g = 0, b = 0;
  Check(p->get_Red(&r), IID_IVexelColor);
  Check(p->get_Green(&g), IID_IVexelColor);
  Check(p->get_Blue(&b), IID_IVexelColor);
  return rColor.Set(Component(r), Component(g), Component(b)) == 0;
}

// ---------------------------------------------------------------- numbers

bool bIntegerType(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

bool bNumberType(VARTYPE vt) {
  return bIntegerType(vt) || vt == VT_I8 || vt == VT_UI8 || vt == VT_R4 || vt == VT_R8;
}

// The integer of an integer variant; 32-bit unsigned values read as signed.
int64_t IntegerOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I1:
      return v.cVal;
    case VT_I2:
      return v.iVal;
    case VT_I4:
      return v.lVal;
    case VT_INT:
      return v.intVal;
    case VT_UI1:
      return v.bVal;
    case VT_UI2:
      return v.uiVal;
    case VT_UI4:
      return static_cast<int32_t>(v.ulVal);
    case VT_UINT:
      return static_cast<int32_t>(v.uintVal);
    default:
      return 0;
  }
}

double RealOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_R4:
      return v.fltVal;
    case VT_R8:
      return v.dblVal;
    case VT_UI4:
      return v.ulVal;
    case VT_UINT:
      return v.uintVal;
    default:
      return static_cast<double>(IntegerOf(v));
  }
}

bool bTruthOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_BOOL:
      return v.boolVal != 0;
    case VT_I8:
      return v.llVal != 0;
    case VT_UI8:
      return v.ullVal != 0;
    case VT_R4:
    case VT_R8:
      return RealOf(v) != 0.0;
    default:
      return bIntegerType(v.vt) && IntegerOf(v) != 0;
  }
}

// Integer members: the value, or E_INVALIDARG and 0 when the variant's type
// or value does not fit the member.
template <class T>
HRESULT ToInteger(const VARIANT& v, void* pValue, int64_t lMin, int64_t lMax) {
  T t = 0;
  HRESULT hr = S_OK;
  if (v.vt != VT_NULL) {
    if (!bIntegerType(v.vt)) {
      hr = E_INVALIDARG;
    } else {
      const int64_t l = IntegerOf(v);
      if (l < lMin || l > lMax)
        hr = E_INVALIDARG;
      else
        t = static_cast<T>(l);
    }
  }
  std::memcpy(pValue, &t, sizeof t);
  return hr;
}

// 32-bit members take the value bit for bit.
template <class T>
HRESULT ToInteger32(const VARIANT& v, void* pValue) {
  T t = 0;
  HRESULT hr = S_OK;
  if (v.vt != VT_NULL) {
    if (!bIntegerType(v.vt))
      hr = E_INVALIDARG;
    else
      t = static_cast<T>(static_cast<uint32_t>(IntegerOf(v)));
  }
  std::memcpy(pValue, &t, sizeof t);
  return hr;
}

template <class T>
HRESULT ToReal(const VARIANT& v, void* pValue) {
  T t = 0;
  HRESULT hr = S_OK;
  if (v.vt != VT_NULL) {
    if (bIntegerType(v.vt) || v.vt == VT_R4 || v.vt == VT_R8)
      t = static_cast<T>(RealOf(v));
    else
      hr = E_INVALIDARG;
  }
  std::memcpy(pValue, &t, sizeof t);
  return hr;
}

bool bObjectCode(PropValueType code) {
  return (code >= PROP_FILENAME && code <= PROP_COLOR) || code == PROP_ANGLE || code == PROP_ANGLEREL ||
         (code >= PROP_POSITION2 && code <= PROP_TRANSFORM2) || (code >= PROP_POSITION3 && code <= PROP_TRANSFORM3) ||
         (code >= PROP_BOX1 && code <= PROP_DISPLAYSWITCH) || code == PROP_OBJECT || code == PROP_INTERFACE;
}

// ------------------------------------------------------- going out

HRESULT ObjectToVariant(VARIANT* pv, const void* pValue, PropValueType code) {
  switch (code) {
    case PROP_FILENAME: {
      auto p = Create<IVexelFileName>(CLSID_VexelFileName, IID_IVexelFileName);
      BSTR b = SysAllocStringFromAnsi(static_cast<const FileName*>(pValue)->pcFullPath());
      const HRESULT hr = p->put_FullPath(b);
      SysFreeString(b);
      Check(hr, IID_IVexelFileName);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_COLOR: {
      auto p = ColorObject(*static_cast<const Color*>(pValue));
      Hand(pv, p);
      return S_OK;
    }
    case PROP_ANGLE: {
      auto p = Create<IVexelAngle>(CLSID_VexelAngle, IID_IVexelAngle);
      Check(p->put_Value(static_cast<const Angle*>(pValue)->dGet()), IID_IVexelAngle);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_ANGLEREL: {
      auto p = Create<IVexelAngleRel>(CLSID_VexelAngleRel, IID_IVexelAngleRel);
      Check(p->put_Value(static_cast<const AngleRel*>(pValue)->dGet()), IID_IVexelAngleRel);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_POSITION2: {
      const auto& r = *static_cast<const Position2*>(pValue);
      auto p = Create<IVexel2DPosition>(CLSID_Vexel2DPosition, IID_IVexel2DPosition);
      Check(p->SetXY(r.x, r.y), IID_IVexel2DPosition);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_VECTOR2: {
      const auto& r = *static_cast<const Vector2*>(pValue);
      auto p = Create<IVexel2DVector>(CLSID_Vexel2DVector, IID_IVexel2DVector);
      Check(p->SetXY(r.x, r.y), IID_IVexel2DVector);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_UNITVEC2: {
      const auto& r = *static_cast<const UnitVec2*>(pValue);
      auto p = Create<IVexel2DUnitVector>(CLSID_Vexel2DUnitVector, IID_IVexel2DUnitVector);
      Check(p->SetXY(r.x, r.y), IID_IVexel2DUnitVector);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_TRANSFORM2: {
      const Matrix2& m = static_cast<const Transform2*>(pValue)->rGetMatrix();
      const auto& a = m._adCoeff;
      auto p = Create<IVexel2DTransform>(CLSID_Vexel2DTransform, IID_IVexel2DTransform);
      Check(p->AppendMatrix(a[0][0], a[0][1], a[0][2], a[1][0], a[1][1], a[1][2], a[2][0], a[2][1], a[2][2]),
            IID_IVexel2DTransform);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_POSITION3: {
      const auto& r = *static_cast<const Position3*>(pValue);
      auto p = Create<IVexel3DPosition>(CLSID_Vexel3DPosition, IID_IVexel3DPosition);
      Check(p->SetXYZ(r.x, r.y, r.z), IID_IVexel3DPosition);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_VECTOR3: {
      const auto& r = *static_cast<const Vector3*>(pValue);
      auto p = Create<IVexel3DVector>(CLSID_Vexel3DVector, IID_IVexel3DVector);
      Check(p->SetXYZ(r.x, r.y, r.z), IID_IVexel3DVector);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_UNITVEC3: {
      const auto& r = *static_cast<const UnitVec3*>(pValue);
      auto p = Create<IVexel3DUnitVector>(CLSID_Vexel3DUnitVector, IID_IVexel3DUnitVector);
      Check(p->SetXYZ(r.x, r.y, r.z), IID_IVexel3DUnitVector);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_TRANSFORM3: {
      const auto& a = static_cast<const Transform3*>(pValue)->rGetMatrix()._adCoeff;
      auto p = Create<IVexel3DTransform>(CLSID_Vexel3DTransform, IID_IVexel3DTransform);
      Check(p->AppendMatrix(a[0][0], a[0][1], a[0][2], a[0][3], a[1][0], a[1][1], a[1][2], a[1][3], a[2][0], a[2][1],
                            a[2][2], a[2][3], a[3][0], a[3][1], a[3][2], a[3][3]),
            IID_IVexel3DTransform);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_BOX1: {
      const Box1& r = *static_cast<const Box1*>(pValue);
      auto pFactory = Factory();
      IVexelInterval* pNew = nullptr;
      HRESULT hr;
      if (r.bIsEmpty())
        hr = pFactory->CreateEmptyInterval(&pNew);
      else if (r.bIsUnbounded())
        hr = pFactory->CreateUnboundedInterval(&pNew);
      else
        hr = pFactory->CreateInterval(r.dMin(), r.dMax(), &pNew);
      auto p = Made(hr, pNew);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_BOX2: {
      const Box2& r = *static_cast<const Box2*>(pValue);
      auto pFactory = Factory();
      IVexel2DBox* pNew = nullptr;
      const Box1& x = r.rInterval(0);
      const Box1& y = r.rInterval(1);
      const HRESULT hr = r.bIsEmpty() ? pFactory->CreateEmpty2DBox(&pNew)
                                      : pFactory->Create2DBox(x.dMin(), x.dMax(), y.dMin(), y.dMax(), &pNew);
      auto p = Made(hr, pNew);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_BOX3: {
      const Box3& r = *static_cast<const Box3*>(pValue);
      auto pFactory = Factory();
      IVexel3DBox* pNew = nullptr;
      const Box1& x = r.rInterval(0);
      const Box1& y = r.rInterval(1);
      const Box1& z = r.rInterval(2);
      const HRESULT hr =
          r.bIsEmpty() ? pFactory->CreateEmpty3DBox(&pNew)
                       : pFactory->Create3DBox(x.dMin(), x.dMax(), y.dMin(), y.dMax(), z.dMin(), z.dMax(), &pNew);
      auto p = Made(hr, pNew);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_RESOLUTION: {
      const Resolution& r = *static_cast<const Resolution*>(pValue);
      IVexelResolution* pNew = nullptr;
      const HRESULT hr = Factory()->CreateResolution(r.dMinDistance(), r.dRange(), &pNew);
      auto p = Made(hr, pNew);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_DISPLAYMODES: {
      const DisplayModes& r = *static_cast<const DisplayModes*>(pValue);
      auto p = Create<IVexelOpDisplayMode>(CLSID_VexelOpDisplayMode, IID_IVexelOpDisplayMode);
      auto pColor = ColorObject(r._cColor);
      Check(p->put_Color(pColor.get()), IID_IVexelOpDisplayMode);
      Check(p->put_Style(r._w1Style), IID_IVexelOpDisplayMode);
      Check(p->put_Width(r._fWidth), IID_IVexelOpDisplayMode);
      Check(p->put_Visible(r._w1Visible ? 1 : 0), IID_IVexelOpDisplayMode);
      Check(p->put_Pickable(r._w1Pickable ? 1 : 0), IID_IVexelOpDisplayMode);
      Check(p->put_Rank(r._w1Rank), IID_IVexelOpDisplayMode);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_DISPLAYSWITCH: {
      const uint32_t w = static_cast<const DisplaySwitch*>(pValue)->_w4Mask;
      auto p = Create<IVexelOpDisplaySwitch>(CLSID_VexelOpDisplaySwitch, IID_IVexelOpDisplaySwitch);
      Check(p->put_ColorSet((w & DisplaySwitch::COLOR) ? 1 : 0), IID_IVexelOpDisplaySwitch);
      Check(p->put_StyleSet((w & DisplaySwitch::STYLE) ? 1 : 0), IID_IVexelOpDisplaySwitch);
      Check(p->put_WidthSet((w & DisplaySwitch::WIDTH) ? 1 : 0), IID_IVexelOpDisplaySwitch);
      Check(p->put_VisibleSet((w & DisplaySwitch::VISIBLE) ? 1 : 0), IID_IVexelOpDisplaySwitch);
      Check(p->put_PickableSet((w & DisplaySwitch::PICKABLE) ? 1 : 0), IID_IVexelOpDisplaySwitch);
      Check(p->put_RankSet((w & DisplaySwitch::RANK) ? 1 : 0), IID_IVexelOpDisplaySwitch);
      Hand(pv, p);
      return S_OK;
    }
    case PROP_OBJECT: {
      void* pObject = *static_cast<void* const*>(pValue);
      if (!pObject) return S_OK;  // no object: Nothing
      IVexelCOMWrapped* pWrapped = g_pfKernelObjectHook ? g_pfKernelObjectHook(pObject) : nullptr;
      if (!pWrapped) return E_NOTIMPL;
      ComPtr<IUnknown> pWrapper;
      HRESULT hr = pWrapped->AutomationObjectGet(&IID_IVexelObject, pWrapper.ppvOut());
      if (Failed(hr)) return hr;
      if (!pWrapper) return E_POINTER;
      ComPtr<IDispatch> pDisp;
      hr = QueryInto(pWrapper.get(), IID_IDispatch, pDisp);
      if (Failed(hr)) return hr;
      Hand(pv, pDisp);
      return S_OK;
    }
    case PROP_INTERFACE: {
      IDispatch* p = *static_cast<IDispatch* const*>(pValue);
      if (p) p->AddRef();
      pv->vt = VT_DISPATCH;
      pv->pdispVal = p;
      return S_OK;
    }
    default:
      return S_FALSE;
  }
}

// ------------------------------------------------------- coming in

template <class I>
HRESULT Query(IUnknown* pUnk, const IID& rIid, ComPtr<I>& rp) {
  return pUnk->QueryInterface(rIid, rp.ppvOut());
}

HRESULT VariantToObject(IUnknown* pUnk, void* pValue, PropValueType code) {
  switch (code) {
    case PROP_FILENAME: {
      ComPtr<IVexelFileName> p;
      HRESULT hr = Query(pUnk, IID_IVexelFileName, p);
      if (Failed(hr)) return hr;
      BSTR b = nullptr;
      hr = p->get_FullPath(&b);
      const std::string s = BstrToAnsi(b);
      SysFreeString(b);
      Check(hr, IID_IVexelFileName);
      // A path the file name refuses leaves the member as it was.
      FileName f;
      if (f.Set(s.c_str()) != FileName::FILENAME_OK) return E_INVALIDARG;
      *static_cast<FileName*>(pValue) = f;
      return S_OK;
    }
    case PROP_COLOR: {
      ComPtr<IVexelColor> p;
      const HRESULT hr = Query(pUnk, IID_IVexelColor, p);
      if (Failed(hr)) return hr;
      return bColorFrom(p.get(), *static_cast<Color*>(pValue)) ? S_OK : E_INVALIDARG;
    }
    case PROP_ANGLE: {
      ComPtr<IVexelAngle> p;
      const HRESULT hr = Query(pUnk, IID_IVexelAngle, p);
      if (Failed(hr)) return hr;
      double d = 0;
      Check(p->get_Value(&d), IID_IVexelAngle);
      static_cast<Angle*>(pValue)->Set(d);
      return S_OK;
    }
    case PROP_ANGLEREL: {
      ComPtr<IVexelAngleRel> p;
      const HRESULT hr = Query(pUnk, IID_IVexelAngleRel, p);
      if (Failed(hr)) return hr;
      double d = 0;
      Check(p->get_Value(&d), IID_IVexelAngleRel);
      static_cast<AngleRel*>(pValue)->Set(d);
      return S_OK;
    }
    case PROP_POSITION2: {
      ComPtr<IVexel2DPosition> p;
      const HRESULT hr = Query(pUnk, IID_IVexel2DPosition, p);
      if (Failed(hr)) return hr;
      double x = 0, y = 0;
      Check(p->get_X(&x), IID_IVexel2DPosition);
      Check(p->get_Y(&y), IID_IVexel2DPosition);
      *static_cast<Position2*>(pValue) = Position2(x, y);
      return S_OK;
    }
    case PROP_VECTOR2: {
      ComPtr<IVexel2DVector> p;
      const HRESULT hr = Query(pUnk, IID_IVexel2DVector, p);
      if (Failed(hr)) return hr;
      double x = 0, y = 0;
      Check(p->get_X(&x), IID_IVexel2DVector);
      Check(p->get_Y(&y), IID_IVexel2DVector);
      auto& r = *static_cast<Vector2*>(pValue);
      r.x = x;
      r.y = y;
      return S_OK;
    }
    case PROP_UNITVEC2: {
      ComPtr<IVexel2DUnitVector> p;
      const HRESULT hr = Query(pUnk, IID_IVexel2DUnitVector, p);
      if (Failed(hr)) return hr;
      double x = 0, y = 0;
      Check(p->get_X(&x), IID_IVexel2DUnitVector);
      Check(p->get_Y(&y), IID_IVexel2DUnitVector);
      static_cast<UnitVec2*>(pValue)->_CoordSet(x, y);
      return S_OK;
    }
    case PROP_TRANSFORM2: {
      ComPtr<IVexel2DTransform> p;
      HRESULT hr = Query(pUnk, IID_IVexel2DTransform, p);
      if (Failed(hr)) return hr;
      Matrix2 m;
      for (int16_t i = 0; i < 3; ++i)
        for (int16_t j = 0; j < 3; ++j)
          if (Failed(hr = p->get_Coefficient(i, j, &m._adCoeff[i][j]))) return hr;
      Transform2 t;
      t.Multiply(m);
      *static_cast<Transform2*>(pValue) = t;
      return S_OK;
    }
    case PROP_POSITION3:
    case PROP_VECTOR3:
    case PROP_UNITVEC3: {
      const IID& rIid = code == PROP_POSITION3 ? IID_IVexel3DPosition
                        : code == PROP_VECTOR3 ? IID_IVexel3DVector
                                               : IID_IVexel3DUnitVector;
      double x = 0, y = 0, z = 0;
      if (code == PROP_UNITVEC3) {
        ComPtr<IVexel3DUnitVector> p;
        const HRESULT hr = Query(pUnk, rIid, p);
        if (Failed(hr)) return hr;
        Check(p->get_X(&x), rIid);
        Check(p->get_Y(&y), rIid);
        Check(p->get_Z(&z), rIid);
        static_cast<UnitVec3*>(pValue)->_CoordSet(x, y, z);
        return S_OK;
      }
      if (code == PROP_POSITION3) {
        ComPtr<IVexel3DPosition> p;
        const HRESULT hr = Query(pUnk, rIid, p);
        if (Failed(hr)) return hr;
        Check(p->get_X(&x), rIid);
        Check(p->get_Y(&y), rIid);
        Check(p->get_Z(&z), rIid);
        *static_cast<Position3*>(pValue) = Position3(x, y, z);
        return S_OK;
      }
      ComPtr<IVexel3DVector> p;
      const HRESULT hr = Query(pUnk, rIid, p);
      if (Failed(hr)) return hr;
      Check(p->get_X(&x), rIid);
      Check(p->get_Y(&y), rIid);
      Check(p->get_Z(&z), rIid);
      auto& r = *static_cast<Vector3*>(pValue);
      r.x = x;
      r.y = y;
      r.z = z;
      return S_OK;
    }
    case PROP_TRANSFORM3: {
      ComPtr<IVexel3DTransform> p;
      HRESULT hr = Query(pUnk, IID_IVexel3DTransform, p);
      if (Failed(hr)) return hr;
      Matrix3 m;
      for (int16_t i = 0; i < 4; ++i)
        for (int16_t j = 0; j < 4; ++j)
          if (Failed(hr = p->get_Coefficient(i, j, &m._adCoeff[i][j]))) return hr;
      Transform3 t;
      t.Multiply(m);
      *static_cast<Transform3*>(pValue) = t;
      return S_OK;
    }
    case PROP_BOX1: {
      ComPtr<IVexelInterval> p;
      const HRESULT hr = Query(pUnk, IID_IVexelInterval, p);
      if (Failed(hr)) return hr;
      int32_t lEmpty = 0, lUnbounded = 0;
      Check(p->get_IsEmpty(&lEmpty), IID_IVexelInterval);
      if (lEmpty) {
        *static_cast<Box1*>(pValue) = Box1Empty;
        return S_OK;
      }
      Check(p->get_IsUnbounded(&lUnbounded), IID_IVexelInterval);
      if (lUnbounded) return S_OK;
      double dLow = 0, dHigh = 0;
      Check(p->get_Low(&dLow), IID_IVexelInterval);
      Check(p->get_High(&dHigh), IID_IVexelInterval);
      *static_cast<Box1*>(pValue) = Box1(dLow, dHigh);
      return S_OK;
    }
    case PROP_BOX2: {
      ComPtr<IVexel2DBox> p;
      const HRESULT hr = Query(pUnk, IID_IVexel2DBox, p);
      if (Failed(hr)) return hr;
      int32_t lEmpty = 0, lUnbounded = 0;
      Check(p->get_IsEmpty(&lEmpty), IID_IVexel2DBox);
      if (lEmpty) {
        *static_cast<Box2*>(pValue) = Box2Empty;
        return S_OK;
      }
      Check(p->get_IsUnbounded(&lUnbounded), IID_IVexel2DBox);
      if (lUnbounded) return S_OK;
      double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
      Check(p->get_MinX(&x0), IID_IVexel2DBox);
      Check(p->get_MinY(&y0), IID_IVexel2DBox);
      Check(p->get_MaxX(&x1), IID_IVexel2DBox);
      Check(p->get_MaxY(&y1), IID_IVexel2DBox);
      *static_cast<Box2*>(pValue) = Box2(Position2(x0, y0), Position2(x1, y1));
      return S_OK;
    }
    case PROP_BOX3: {
      ComPtr<IVexel3DBox> p;
      const HRESULT hr = Query(pUnk, IID_IVexel3DBox, p);
      if (Failed(hr)) return hr;
      int32_t lEmpty = 0, lUnbounded = 0;
      Check(p->get_IsEmpty(&lEmpty), IID_IVexel3DBox);
      if (lEmpty) {
        *static_cast<Box3*>(pValue) = Box3Empty;
        return S_OK;
      }
      Check(p->get_IsUnbounded(&lUnbounded), IID_IVexel3DBox);
      if (lUnbounded) return S_OK;
      double x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
      Check(p->get_MinX(&x0), IID_IVexel3DBox);
      Check(p->get_MinY(&y0), IID_IVexel3DBox);
      Check(p->get_MinZ(&z0), IID_IVexel3DBox);
      Check(p->get_MaxX(&x1), IID_IVexel3DBox);
      Check(p->get_MaxY(&y1), IID_IVexel3DBox);
      Check(p->get_MaxZ(&z1), IID_IVexel3DBox);
      *static_cast<Box3*>(pValue) = Box3(Position3(x0, y0, z0), Position3(x1, y1, z1));
      return S_OK;
    }
    case PROP_RESOLUTION: {
      ComPtr<IVexelResolution> p;
      const HRESULT hr = Query(pUnk, IID_IVexelResolution, p);
      if (Failed(hr)) return hr;
      double dMinDistance = 0, dRange = 0;
      Check(p->get_MinDistance(&dMinDistance), IID_IVexelResolution);
      Check(p->get_Range(&dRange), IID_IVexelResolution);
      *static_cast<Resolution*>(pValue) = Resolution(dMinDistance, dRange);
      return S_OK;
    }
    case PROP_DISPLAYMODES: {
      ComPtr<IVexelOpDisplayMode> p;
      const HRESULT hr = Query(pUnk, IID_IVexelOpDisplayMode, p);
      if (Failed(hr)) return hr;
      ComPtr<IVexelColor> pColor;
      Check(p->get_Color(pColor.ppOut()), IID_IVexelOpDisplayMode);
      if (!pColor) throw AutomationError(E_POINTER, IID_IVexelOpDisplayMode);
      Color c;
      if (!bColorFrom(pColor.get(), c)) return E_INVALIDARG;
      int32_t lStyle = 0, lVisible = 0, lPickable = 0, lRank = 0;
      double dWidth = 0;
      Check(p->get_Style(&lStyle), IID_IVexelOpDisplayMode);
      Check(p->get_Width(&dWidth), IID_IVexelOpDisplayMode);
      Check(p->get_Visible(&lVisible), IID_IVexelOpDisplayMode);
      Check(p->get_Pickable(&lPickable), IID_IVexelOpDisplayMode);
      Check(p->get_Rank(&lRank), IID_IVexelOpDisplayMode);
      *static_cast<DisplayModes*>(pValue) =
          DisplayModes(c, static_cast<uint8_t>(lStyle), static_cast<float>(dWidth), lVisible ? 1 : 0,
                       lPickable ? 1 : 0, static_cast<uint8_t>(lRank));
      return S_OK;
    }
    case PROP_DISPLAYSWITCH: {
      ComPtr<IVexelOpDisplaySwitch> p;
      const HRESULT hr = Query(pUnk, IID_IVexelOpDisplaySwitch, p);
      if (Failed(hr)) return hr;
      int32_t a[6] = {};
      Check(p->get_ColorSet(&a[0]), IID_IVexelOpDisplaySwitch);
      Check(p->get_StyleSet(&a[1]), IID_IVexelOpDisplaySwitch);
      Check(p->get_WidthSet(&a[2]), IID_IVexelOpDisplaySwitch);
      Check(p->get_VisibleSet(&a[3]), IID_IVexelOpDisplaySwitch);
      Check(p->get_PickableSet(&a[4]), IID_IVexelOpDisplaySwitch);
      Check(p->get_RankSet(&a[5]), IID_IVexelOpDisplaySwitch);
      *static_cast<DisplaySwitch*>(pValue) = DisplaySwitch(a[0] != 0, a[1] != 0, a[2] != 0, a[3] != 0, a[4] != 0, a[5] != 0);
      return S_OK;
    }
    case PROP_OBJECT: {
      ComPtr<IVexelComponent> p;
      const HRESULT hr = Query(pUnk, IID_IVexelComponent, p);
      if (Failed(hr)) return hr;
      void* pObject = nullptr;
      Check(p->GetKernelObject(&pObject), IID_IVexelComponent);
      *static_cast<void**>(pValue) = pObject;
      return S_FALSE;
    }
    default:
      return S_FALSE;
  }
}

}  // namespace

// ---------------------------------------------------------------- public

AutomationError::AutomationError(HRESULT hr, const IID& rIid)
    : std::runtime_error("automation error " + GuidToText(rIid)), _hr(hr), _iid(rIid) {}

AutoKernelObjectHook AutoKernelObjectHookSet(AutoKernelObjectHook pHook) {
  const AutoKernelObjectHook pOld = g_pfKernelObjectHook;
  g_pfKernelObjectHook = pHook;
  return pOld;
}

VARTYPE PropValueVarType(PropValueType code) {
  VARTYPE vt = VT_EMPTY;
  switch (code & ~PROP_ARRAY) {
    case PROP_INT:
      vt = VT_INT;
      break;
    case PROP_UINT:
      vt = VT_UINT;
      break;
    case PROP_CHAR:
    case PROP_SCHAR:
      vt = VT_I1;
      break;
    case PROP_UCHAR:
    case PROP_BYTE:
      vt = VT_UI1;
      break;
    case PROP_SHORT:
      vt = VT_I2;
      break;
    case PROP_USHORT:
      vt = VT_UI2;
      break;
    case PROP_LONG:
      vt = VT_I4;
      break;
    case PROP_ULONG:
      vt = VT_UI4;
      break;
    case PROP_FLOAT:
      vt = VT_R4;
      break;
    case PROP_DOUBLE:
      vt = VT_R8;
      break;
    case PROP_BOOL:
      vt = VT_BOOL;
      break;
    case PROP_STRG:
      vt = VT_BSTR;
      break;
    default:
      vt = bObjectCode(code & ~PROP_ARRAY) ? VT_DISPATCH : VT_EMPTY;
      break;
  }
  if (code & PROP_ARRAY) vt |= VT_ARRAY;
  return vt;
}

HRESULT ValueToVariant(VARIANT* pv, const void* pValue, PropValueType code) {
  if (!pv) return E_POINTER;
  VariantInit(pv);
  // An array carries no array here: the variant stays empty so that no
  // client takes it for one.
  if (code & PROP_ARRAY) return S_FALSE;
  if (!pValue) return E_POINTER;
  pv->vt = PropValueVarType(code);
  switch (code) {
    case PROP_INT:
    case PROP_LONG:
      std::memcpy(&pv->lVal, pValue, 4);
      return S_OK;
    case PROP_UINT:
    case PROP_ULONG:
    case PROP_FLOAT:
      std::memcpy(&pv->ulVal, pValue, 4);
      return S_OK;
    case PROP_CHAR:
    case PROP_SCHAR:
    case PROP_UCHAR:
    case PROP_BYTE:
      std::memcpy(&pv->bVal, pValue, 1);
      return S_OK;
    case PROP_SHORT:
    case PROP_USHORT:
      std::memcpy(&pv->uiVal, pValue, 2);
      return S_OK;
    case PROP_DOUBLE:
      std::memcpy(&pv->dblVal, pValue, 8);
      return S_OK;
    case PROP_BOOL: {
      int32_t i = 0;
      std::memcpy(&i, pValue, 4);
      pv->boolVal = i != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    case PROP_STRG: {
      const char* pc = static_cast<const Strg*>(pValue)->pcStr();
      pv->bstrVal = SysAllocStringFromAnsi(pc);
      if (pc && !pv->bstrVal) {
        pv->vt = VT_EMPTY;
        return E_OUTOFMEMORY;
      }
      return S_OK;
    }
    default:
      if (!bObjectCode(code)) {
        pv->vt = VT_EMPTY;
        return S_FALSE;
      }
      return ObjectToVariant(pv, pValue, code);
  }
}

HRESULT VariantToValue(const VARIANT& v, void* pValue, PropValueType code) {
  const VARTYPE vtCode = PropValueVarType(code);
  const PropValueType base = code & ~PROP_ARRAY;
  // Which variants the code takes.
  bool bTaken;
  if (!(code & PROP_ARRAY) && bObjectCode(base))
    bTaken = v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN;
  else if (base == PROP_STRG && !(code & PROP_ARRAY))
    bTaken = v.vt == VT_BSTR || v.vt == VT_NULL;
  else
    bTaken = v.vt == VT_NULL || bNumberType(v.vt) || v.vt == vtCode;
  if (!bTaken) return E_INVALIDARG;
  if (code & PROP_ARRAY) return S_FALSE;
  if (!pValue) return E_POINTER;

  switch (code) {
    case PROP_INT:
    case PROP_LONG:
      return ToInteger32<int32_t>(v, pValue);
    case PROP_UINT:
    case PROP_ULONG:
      return ToInteger32<uint32_t>(v, pValue);
    case PROP_CHAR:
    case PROP_SCHAR:
      return ToInteger<int8_t>(v, pValue, INT8_MIN, INT8_MAX);
    case PROP_UCHAR:
    case PROP_BYTE:
      return ToInteger<uint8_t>(v, pValue, 0, UINT8_MAX);
    case PROP_SHORT:
      return ToInteger<int16_t>(v, pValue, INT16_MIN, INT16_MAX);
    case PROP_USHORT:
      return ToInteger<uint16_t>(v, pValue, 0, UINT16_MAX);
    case PROP_FLOAT:
      return ToReal<float>(v, pValue);
    case PROP_DOUBLE:
      return ToReal<double>(v, pValue);
    case PROP_BOOL: {
      const int32_t i = v.vt != VT_NULL && bTruthOf(v) ? 1 : 0;
      std::memcpy(pValue, &i, 4);
      return S_OK;
    }
    case PROP_STRG:
      *static_cast<Strg*>(pValue) = v.vt == VT_BSTR && v.bstrVal ? Strg(BstrToAnsi(v.bstrVal)) : Strg();
      return S_OK;
    case PROP_INTERFACE: {
      IDispatch* p = nullptr;
      if (v.vt == VT_DISPATCH) {
        p = v.pdispVal;
        if (p) p->AddRef();
      } else if (v.punkVal) {
        const HRESULT hr = v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&p));
        if (Failed(hr)) return hr;
      }
      *static_cast<IDispatch**>(pValue) = p;
      return S_FALSE;
    }
    default: {
      if (!bObjectCode(code)) return S_FALSE;
      IUnknown* pUnk = v.vt == VT_DISPATCH ? static_cast<IUnknown*>(v.pdispVal) : v.punkVal;
      if (!pUnk) return E_POINTER;
      return VariantToObject(pUnk, pValue, code);
    }
  }
}
