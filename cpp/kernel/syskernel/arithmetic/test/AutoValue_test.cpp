// Tests of the automation value conversion: variant types of the codes,
// numbers and texts both ways (with the refusals and range rules), and the
// geometric and attribute values through fake value objects registered
// in-process for the class ids of the conversion's table.
#include "kernel/syskernel/arithmetic/AutoValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/arithmetic/Box.h"
#include "kernel/syskernel/arithmetic/DisplayRecords.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/arithmetic/Transform3.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/Color.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/Strg.h"
#include "platform/com/ClassTable.h"
#include "tests/support/TestApplic.h"

using namespace platform::com;

namespace {

#define NOTIMPL(sig) \
  HRESULT sig override { return E_NOTIMPL; }

int g_iLive = 0;  // fake objects alive

// IUnknown and IDispatch of a fake value object that answers its own
// interface (and, when set, one more).
template <class I>
class Fake : public I {
 public:
  explicit Fake(const IID& rIid) : _iid(rIid) { ++g_iLive; }
  virtual ~Fake() { --g_iLive; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == _iid) {
      *ppv = static_cast<I*>(this);
      this->AddRef();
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
  // IDispatch (for the interfaces that have it).
  HRESULT GetTypeInfoCount(uint32_t* p) {
    *p = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(uint32_t, uint32_t, void**) { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, const char16_t* const*, uint32_t, uint32_t, int32_t*) { return E_NOTIMPL; }
  HRESULT Invoke(int32_t, REFIID, uint32_t, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*, uint32_t*) {
    return E_NOTIMPL;
  }

  uint32_t w4Refs = 1;
  HRESULT hrFail = S_OK;  // answer of the calls that can be made to fail

 protected:
  IID _iid;
};

class FakeFileName final : public Fake<IVexelFileName> {
 public:
  FakeFileName() : Fake(IID_IVexelFileName) {}
  NOTIMPL(get_Drive(BSTR*))
  NOTIMPL(put_Drive(BSTR))
  NOTIMPL(get_DirPath(BSTR*))
  NOTIMPL(put_DirPath(BSTR))
  NOTIMPL(get_Name(BSTR*))
  NOTIMPL(put_Name(BSTR))
  NOTIMPL(get_Extension(BSTR*))
  NOTIMPL(put_Extension(BSTR))
  HRESULT get_FullPath(BSTR* pb) override {
    *pb = SysAllocStringLen(sPath.data(), static_cast<uint32_t>(sPath.size()));
    return hrFail;
  }
  HRESULT put_FullPath(BSTR b) override {
    if (Failed(hrFail)) return hrFail;
    sPath.assign(b ? b : u"", SysStringLen(b));
    return S_OK;
  }
  std::u16string sPath;
};

class FakeColor final : public Fake<IVexelColor> {
 public:
  FakeColor() : Fake(IID_IVexelColor) {}
  HRESULT get_Red(int16_t* p) override { return *p = r, hrFail; }
  HRESULT put_Red(int16_t i) override { return r = i, hrFail; }
  HRESULT get_Blue(int16_t* p) override { return *p = b, hrFail; }
  HRESULT put_Blue(int16_t i) override { return b = i, hrFail; }
  HRESULT get_Green(int16_t* p) override { return *p = g, hrFail; }
  HRESULT put_Green(int16_t i) override { return g = i, hrFail; }
  int16_t r = 128, g = 128, b = 128;
};

template <class I>
class FakeAngle final : public Fake<I> {
 public:
  explicit FakeAngle(const IID& rIid) : Fake<I>(rIid) {}
  HRESULT get_Value(double* p) override { return *p = d, this->hrFail; }
  HRESULT put_Value(double v) override { return d = v, this->hrFail; }
  double d = 0;
};

// Coordinates shared by the position, vector and unit-vector fakes.
template <class I>
class FakeCoords : public Fake<I> {
 public:
  explicit FakeCoords(const IID& rIid) : Fake<I>(rIid) {}
  HRESULT get_X(double* p) override { return *p = x, this->hrFail; }
  HRESULT put_X(double v) override { return x = v, S_OK; }
  HRESULT get_Y(double* p) override { return *p = y, this->hrFail; }
  HRESULT put_Y(double v) override { return y = v, S_OK; }
  double x = 0, y = 0, z = 0;
};

class Fake2DPosition final : public FakeCoords<IVexel2DPosition> {
 public:
  Fake2DPosition() : FakeCoords(IID_IVexel2DPosition) {}
  NOTIMPL(get_Angle(IVexelAngle**))
  NOTIMPL(put_Angle(IVexelAngle*))
  NOTIMPL(get_Distance(double*))
  HRESULT SetXY(double a, double b) override { return x = a, y = b, hrFail; }
};
class Fake2DVector final : public FakeCoords<IVexel2DVector> {
 public:
  Fake2DVector() : FakeCoords(IID_IVexel2DVector) {}
  NOTIMPL(get_Angle(IVexelAngle**))
  NOTIMPL(put_Angle(IVexelAngle*))
  NOTIMPL(get_Length(double*))
  HRESULT SetXY(double a, double b) override { return x = a, y = b, hrFail; }
};
class Fake2DUnit final : public FakeCoords<IVexel2DUnitVector> {
 public:
  Fake2DUnit() : FakeCoords(IID_IVexel2DUnitVector) {}
  HRESULT SetXY(double a, double b) override { return x = a, y = b, hrFail; }
};

template <class I>
class Fake3D : public FakeCoords<I> {
 public:
  explicit Fake3D(const IID& rIid) : FakeCoords<I>(rIid) {}
  HRESULT get_Z(double* p) override { return *p = this->z, this->hrFail; }
  HRESULT put_Z(double v) override { return this->z = v, S_OK; }
  HRESULT SetXYZ(double a, double b, double c) override {
    this->x = a, this->y = b, this->z = c;
    return this->hrFail;
  }
};
class Fake3DPosition final : public Fake3D<IVexel3DPosition> {
 public:
  Fake3DPosition() : Fake3D(IID_IVexel3DPosition) {}
  NOTIMPL(get_Distance(double*))
};
class Fake3DVector final : public Fake3D<IVexel3DVector> {
 public:
  Fake3DVector() : Fake3D(IID_IVexel3DVector) {}
  NOTIMPL(get_Length(double*))
};
class Fake3DUnit final : public Fake3D<IVexel3DUnitVector> {
 public:
  Fake3DUnit() : Fake3D(IID_IVexel3DUnitVector) {}
};

class FakeTransform2 final : public Fake<IVexel2DTransform> {
 public:
  FakeTransform2() : Fake(IID_IVexel2DTransform) {}
  NOTIMPL(SetIdentity())
  NOTIMPL(Invert())
  NOTIMPL(Multiply(IVexel2DTransform*))
  NOTIMPL(Translate(IVexel2DVector*))
  NOTIMPL(Rotate(IDispatch*))
  NOTIMPL(Scale(double))
  NOTIMPL(ScaleX(double))
  NOTIMPL(ScaleY(double))
  NOTIMPL(ScaleAlong(IVexel2DPosition*, IVexel2DVector*, double))
  NOTIMPL(MirrorX())
  NOTIMPL(MirrorY())
  NOTIMPL(MirrorAtPoint(IVexel2DPosition*))
  NOTIMPL(IsEqual(IVexel2DTransform*, IVexelResolution*, int32_t*))
  NOTIMPL(Assign(IVexel2DTransform*))
  NOTIMPL(IsIdentity(IVexelResolution*, int32_t*))
  NOTIMPL(IsIsometric(IVexelResolution*, int32_t*))
  NOTIMPL(get_IsSimilar(IVexelResolution*, int32_t*))
  NOTIMPL(get_PreservesOrientation(IVexelResolution*, int32_t*))
  HRESULT get_Coefficient(int16_t i, int16_t j, double* pd) override {
    if (i * 3 + j == iFailAt) return hrFail;
    *pd = ad[i][j];
    return S_OK;
  }
  HRESULT AppendMatrix(double a, double b, double c, double d, double e, double f, double g, double h,
                       double k) override {
    const double av[9] = {a, b, c, d, e, f, g, h, k};
    std::memcpy(ad, av, sizeof av);
    return hrFail;
  }
  double ad[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  int iFailAt = -1;
};

class FakeTransform3 final : public Fake<IVexel3DTransform> {
 public:
  FakeTransform3() : Fake(IID_IVexel3DTransform) {}
  NOTIMPL(SetIdentity())
  NOTIMPL(Invert())
  NOTIMPL(Multiply(IVexel3DTransform*))
  NOTIMPL(Translate(IVexel3DVector*))
  NOTIMPL(RotateAroundAxis(IVexel3DPosition*, IVexel3DVector*, IDispatch*))
  NOTIMPL(RotateX(IDispatch*))
  NOTIMPL(RotateY(IDispatch*))
  NOTIMPL(RotateZ(IDispatch*))
  NOTIMPL(Scale(double))
  NOTIMPL(ScaleX(double))
  NOTIMPL(ScaleY(double))
  NOTIMPL(ScaleZ(double))
  NOTIMPL(ScaleAlong(IVexel3DPosition*, IVexel3DVector*, double))
  NOTIMPL(MirrorXY())
  NOTIMPL(MirrorYZ())
  NOTIMPL(MirrorXZ())
  NOTIMPL(MirrorAtPoint(IVexel3DPosition*))
  NOTIMPL(IsEqual(IVexel3DTransform*, IVexelResolution*, int32_t*))
  NOTIMPL(Assign(IVexel3DTransform*))
  NOTIMPL(IsIdentity(IVexelResolution*, int32_t*))
  NOTIMPL(IsIsometric(IVexelResolution*, int32_t*))
  NOTIMPL(get_IsSimilar(IVexelResolution*, int32_t*))
  NOTIMPL(get_PreservesOrientation(IVexelResolution*, int32_t*))
  HRESULT get_Coefficient(int16_t i, int16_t j, double* pd) override {
    if (i * 4 + j == iFailAt) return hrFail;
    *pd = ad[i][j];
    return S_OK;
  }
  HRESULT AppendMatrix(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                       double a8, double a9, double a10, double a11, double a12, double a13, double a14,
                       double a15) override {
    const double av[16] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15};
    std::memcpy(ad, av, sizeof av);
    return hrFail;
  }
  double ad[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  int iFailAt = -1;
};

// Kinds of the interval and box fakes.
enum Shape { EMPTY, UNBOUNDED, SPANNED };

class FakeInterval final : public Fake<IVexelInterval> {
 public:
  FakeInterval() : Fake(IID_IVexelInterval) {}
  HRESULT get_Low(double* p) override { return *p = dLow, hrFail; }
  NOTIMPL(put_Low(double))
  HRESULT get_High(double* p) override { return *p = dHigh, hrFail; }
  NOTIMPL(put_High(double))
  NOTIMPL(Intersect(IVexelInterval*, IVexelInterval**))
  NOTIMPL(Union(IVexelInterval*, IVexelInterval**))
  NOTIMPL(Contains(double, int32_t*))
  HRESULT get_IsEmpty(int32_t* p) override { return *p = eShape == EMPTY, hrFail; }
  HRESULT get_IsUnbounded(int32_t* p) override { return *p = eShape == UNBOUNDED, hrFail; }
  Shape eShape = UNBOUNDED;
  double dLow = 0, dHigh = 0;
};

class Fake2DBox final : public Fake<IVexel2DBox> {
 public:
  Fake2DBox() : Fake(IID_IVexel2DBox) {}
  HRESULT get_MinX(double* p) override { return *p = a[0], hrFail; }
  NOTIMPL(put_MinX(double))
  HRESULT get_MaxX(double* p) override { return *p = a[1], hrFail; }
  NOTIMPL(put_MaxX(double))
  HRESULT get_MinY(double* p) override { return *p = a[2], hrFail; }
  NOTIMPL(put_MinY(double))
  HRESULT get_MaxY(double* p) override { return *p = a[3], hrFail; }
  NOTIMPL(put_MaxY(double))
  NOTIMPL(get_IntervalX(IVexelInterval**))
  NOTIMPL(get_IntervalY(IVexelInterval**))
  NOTIMPL(Intersect(IVexel2DBox*, IVexel2DBox**))
  NOTIMPL(Union(IVexel2DBox*, IVexel2DBox**))
  NOTIMPL(Contains(IVexel2DPosition*, int32_t*))
  HRESULT get_IsEmpty(int32_t* p) override { return *p = eShape == EMPTY, hrFail; }
  HRESULT get_IsUnbounded(int32_t* p) override { return *p = eShape == UNBOUNDED, hrFail; }
  Shape eShape = UNBOUNDED;
  double a[4] = {};  // min x, max x, min y, max y
};

class Fake3DBox final : public Fake<IVexel3DBox> {
 public:
  Fake3DBox() : Fake(IID_IVexel3DBox) {}
  HRESULT get_MinX(double* p) override { return *p = a[0], hrFail; }
  NOTIMPL(put_MinX(double))
  HRESULT get_MaxX(double* p) override { return *p = a[1], hrFail; }
  NOTIMPL(put_MaxX(double))
  HRESULT get_MinY(double* p) override { return *p = a[2], hrFail; }
  NOTIMPL(put_MinY(double))
  HRESULT get_MaxY(double* p) override { return *p = a[3], hrFail; }
  NOTIMPL(put_MaxY(double))
  HRESULT get_MinZ(double* p) override { return *p = a[4], hrFail; }
  NOTIMPL(put_MinZ(double))
  HRESULT get_MaxZ(double* p) override { return *p = a[5], hrFail; }
  NOTIMPL(put_MaxZ(double))
  NOTIMPL(get_IntervalX(IVexelInterval**))
  NOTIMPL(get_IntervalY(IVexelInterval**))
  NOTIMPL(get_IntervalZ(IVexelInterval**))
  NOTIMPL(Intersect(IVexel3DBox*, IVexel3DBox**))
  NOTIMPL(Union(IVexel3DBox*, IVexel3DBox**))
  NOTIMPL(Contains(IVexel3DPosition*, int32_t*))
  HRESULT get_IsEmpty(int32_t* p) override { return *p = eShape == EMPTY, hrFail; }
  HRESULT get_IsUnbounded(int32_t* p) override { return *p = eShape == UNBOUNDED, hrFail; }
  Shape eShape = UNBOUNDED;
  double a[6] = {};  // min x, max x, min y, max y, min z, max z
};

class FakeResolution final : public Fake<IVexelResolution> {
 public:
  FakeResolution() : Fake(IID_IVexelResolution) {}
  HRESULT get_MinDistance(double* p) override { return *p = dMinDistance, hrFail; }
  HRESULT get_MinAngle(double* p) override { return *p = dMinDistance / dRange, hrFail; }
  HRESULT get_Range(double* p) override { return *p = dRange, hrFail; }
  double dMinDistance = 1e-6, dRange = 1e5;
};

// The factory records which operation made an object.
std::string g_sFactoryCall;
HRESULT g_hrFactory = S_OK;

class FakeManager final : public Fake<IVexelDataTypesManager> {
 public:
  FakeManager() : Fake(IID_IVexelDataTypesManager) {}
  NOTIMPL(CreateAngle(double, IVexelAngle**))
  NOTIMPL(CreateAngleRel(double, IVexelAngleRel**))
  NOTIMPL(Create2DTransform(IVexel2DTransform**))
  NOTIMPL(Create2DPosition(double, double, IVexel2DPosition**))
  NOTIMPL(Create2DVector(double, double, IVexel2DVector**))
  NOTIMPL(Create2DUnitVector(int32_t, IVexel2DUnitVector**))
  NOTIMPL(Create3DTransform(IVexel3DTransform**))
  NOTIMPL(Create3DPosition(double, double, double, IVexel3DPosition**))
  NOTIMPL(Create3DVector(double, double, double, IVexel3DVector**))
  NOTIMPL(Create3DUnitVector(int32_t, IVexel3DUnitVector**))
  HRESULT CreateInterval(double a, double b, IVexelInterval** pp) override {
    auto* p = new FakeInterval;
    p->eShape = SPANNED, p->dLow = a, p->dHigh = b;
    return Made("CreateInterval", p, pp);
  }
  HRESULT Create2DBox(double x1, double x2, double y1, double y2, IVexel2DBox** pp) override {
    auto* p = new Fake2DBox;
    p->eShape = SPANNED;
    const double a[4] = {x1, x2, y1, y2};
    std::memcpy(p->a, a, sizeof a);
    return Made("Create2DBox", p, pp);
  }
  HRESULT Create3DBox(double x1, double x2, double y1, double y2, double z1, double z2, IVexel3DBox** pp) override {
    auto* p = new Fake3DBox;
    p->eShape = SPANNED;
    const double a[6] = {x1, x2, y1, y2, z1, z2};
    std::memcpy(p->a, a, sizeof a);
    return Made("Create3DBox", p, pp);
  }
  NOTIMPL(CreateColor(int16_t, int16_t, int16_t, IVexelColor**))
  NOTIMPL(CreateFileName(BSTR, BSTR, BSTR, BSTR, IVexelFileName**))
  HRESULT CreateEmptyInterval(IVexelInterval** pp) override {
    auto* p = new FakeInterval;
    p->eShape = EMPTY;
    return Made("CreateEmptyInterval", p, pp);
  }
  HRESULT CreateEmpty2DBox(IVexel2DBox** pp) override {
    auto* p = new Fake2DBox;
    p->eShape = EMPTY;
    return Made("CreateEmpty2DBox", p, pp);
  }
  HRESULT CreateEmpty3DBox(IVexel3DBox** pp) override {
    auto* p = new Fake3DBox;
    p->eShape = EMPTY;
    return Made("CreateEmpty3DBox", p, pp);
  }
  HRESULT CreateUnboundedInterval(IVexelInterval** pp) override {
    return Made("CreateUnboundedInterval", new FakeInterval, pp);
  }
  NOTIMPL(CreateUnbounded2DBox(IVexel2DBox**))
  NOTIMPL(CreateUnbounded3DBox(IVexel3DBox**))
  HRESULT CreateResolution(double d, double r, IVexelResolution** pp) override {
    auto* p = new FakeResolution;
    p->dMinDistance = d, p->dRange = r;
    return Made("CreateResolution", p, pp);
  }

 private:
  template <class T, class I>
  static HRESULT Made(const char* pcCall, T* p, I** pp) {
    g_sFactoryCall = pcCall;
    if (Failed(g_hrFactory)) {
      p->Release();
      return g_hrFactory;
    }
    *pp = p;
    return S_OK;
  }
};

class FakeDisplayMode final : public Fake<IVexelOpDisplayMode> {
 public:
  FakeDisplayMode() : Fake(IID_IVexelOpDisplayMode) {}
  HRESULT get_Color(IVexelColor** pp) override {
    *pp = pColor.get();
    if (*pp) (*pp)->AddRef();
    return S_OK;
  }
  HRESULT put_Color(IVexelColor* p) override {
    pColor = ComPtr<IVexelColor>(p);
    return S_OK;
  }
  HRESULT get_Style(int32_t* p) override { return *p = lStyle, S_OK; }
  HRESULT put_Style(int32_t l) override { return lStyle = l, S_OK; }
  HRESULT get_Width(double* p) override { return *p = dWidth, S_OK; }
  HRESULT put_Width(double d) override { return dWidth = d, S_OK; }
  HRESULT get_Visible(int32_t* p) override { return *p = lVisible, S_OK; }
  HRESULT put_Visible(int32_t l) override { return lVisible = l, S_OK; }
  HRESULT get_Pickable(int32_t* p) override { return *p = lPickable, S_OK; }
  HRESULT put_Pickable(int32_t l) override { return lPickable = l, S_OK; }
  HRESULT get_Rank(int32_t* p) override { return *p = lRank, hrFail; }
  HRESULT put_Rank(int32_t l) override { return lRank = l, S_OK; }
  ComPtr<IVexelColor> pColor;
  int32_t lStyle = 0, lVisible = 1, lPickable = 1, lRank = 0;
  double dWidth = 0;
};

class FakeDisplaySwitch final : public Fake<IVexelOpDisplaySwitch> {
 public:
  FakeDisplaySwitch() : Fake(IID_IVexelOpDisplaySwitch) {}
  HRESULT get_ColorSet(int32_t* p) override { return *p = a[0], S_OK; }
  HRESULT put_ColorSet(int32_t l) override { return a[0] = l, S_OK; }
  HRESULT get_StyleSet(int32_t* p) override { return *p = a[1], S_OK; }
  HRESULT put_StyleSet(int32_t l) override { return a[1] = l, S_OK; }
  HRESULT get_WidthSet(int32_t* p) override { return *p = a[2], S_OK; }
  HRESULT put_WidthSet(int32_t l) override { return a[2] = l, S_OK; }
  HRESULT get_VisibleSet(int32_t* p) override { return *p = a[3], S_OK; }
  HRESULT put_VisibleSet(int32_t l) override { return a[3] = l, S_OK; }
  HRESULT get_PickableSet(int32_t* p) override { return *p = a[4], S_OK; }
  HRESULT put_PickableSet(int32_t l) override { return a[4] = l, S_OK; }
  HRESULT get_RankSet(int32_t* p) override { return *p = a[5], S_OK; }
  HRESULT put_RankSet(int32_t l) override { return a[5] = l, S_OK; }
  int32_t a[6] = {};
};

// The automation object of a kernel object: answers IVexelComponent with
// the kernel object behind it.
class FakeWrapper final : public Fake<IVexelComponent> {
 public:
  explicit FakeWrapper(void* pObject) : Fake(IID_IVexelComponent), pKernelObject(pObject) {}
  HRESULT GetKernelObject(void** pp) override {
    if (Failed(hrFail)) return hrFail;
    *pp = pKernelObject;
    return S_OK;
  }
  void* pKernelObject;
};
// IVexelComponent has no IDispatch part; the wrapper's dispatch face.
class FakeDispatchingWrapper final : public Fake<IDispatch> {
 public:
  explicit FakeDispatchingWrapper(void* pObject) : Fake(IID_IDispatch), pInner(new FakeWrapper(pObject)) {}
  ~FakeDispatchingWrapper() override { pInner->Release(); }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IVexelComponent) return pInner->QueryInterface(riid, ppv);
    return Fake::QueryInterface(riid, ppv);
  }
  FakeWrapper* pInner;
};

// A kernel object with its automation-wrapper hook.
class KernelObject : public IVexelCOMWrapped {
 public:
  int32_t AutomationObjectGet(const void* pIid, void** ppOut) override {
    sAsked = GuidToText(*static_cast<const GUID*>(pIid));
    if (!pWrapper) pWrapper = new FakeDispatchingWrapper(this);
    pWrapper->AddRef();
    *ppOut = static_cast<IDispatch*>(pWrapper);
    return S_OK;
  }
  int32_t AutomationObjectQuery(const void*, void**) override { return E_NOTIMPL; }
  void AutomationObjectRelease() override {}
  ~KernelObject() override {
    if (pWrapper) pWrapper->Release();
  }
  FakeDispatchingWrapper* pWrapper = nullptr;
  std::string sAsked;
};

// ------------------------------------------------------------ registration

template <class T>
HRESULT CreateFake(IUnknown* pOuter, REFIID riid, void** ppv) {
  if (pOuter) return CLASS_E_NOAGGREGATION;
  T* p = new T;
  const HRESULT hr = p->QueryInterface(riid, ppv);
  p->Release();
  return hr;
}
template <class I>
HRESULT CreateAngleFake(IUnknown* pOuter, REFIID riid, void** ppv) {
  if (pOuter) return CLASS_E_NOAGGREGATION;
  auto* p = new FakeAngle<I>(std::is_same_v<I, IVexelAngle> ? IID_IVexelAngle : IID_IVexelAngleRel);
  const HRESULT hr = p->QueryInterface(riid, ppv);
  p->Release();
  return hr;
}

class AutoValueTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    const struct {
      CLSID clsid;
      ClassCreateFunction pf;
    } aClasses[] = {
        {CLSID_VexelFileName, CreateFake<FakeFileName>},
        {CLSID_VexelColor, CreateFake<FakeColor>},
        {CLSID_VexelAngle, CreateAngleFake<IVexelAngle>},
        {CLSID_VexelAngleRel, CreateAngleFake<IVexelAngleRel>},
        {CLSID_Vexel2DPosition, CreateFake<Fake2DPosition>},
        {CLSID_Vexel2DVector, CreateFake<Fake2DVector>},
        {CLSID_Vexel2DUnitVector, CreateFake<Fake2DUnit>},
        {CLSID_Vexel2DTransform, CreateFake<FakeTransform2>},
        {CLSID_Vexel3DPosition, CreateFake<Fake3DPosition>},
        {CLSID_Vexel3DVector, CreateFake<Fake3DVector>},
        {CLSID_Vexel3DUnitVector, CreateFake<Fake3DUnit>},
        {CLSID_Vexel3DTransform, CreateFake<FakeTransform3>},
        {CLSID_VexelDataTypesManager, CreateFake<FakeManager>},
        {CLSID_VexelOpDisplayMode, CreateFake<FakeDisplayMode>},
        {CLSID_VexelOpDisplaySwitch, CreateFake<FakeDisplaySwitch>},
    };
    for (const auto& c : aClasses) {
      uint32_t dwCookie = 0;
      ASSERT_EQ(CoRegisterClassFunction(c.clsid, c.pf, &dwCookie), S_OK);
      _aCookies.push_back(dwCookie);
    }
    g_sFactoryCall.clear();
    g_hrFactory = S_OK;
  }
  void TearDown() override {
    for (uint32_t dw : _aCookies) CoRevokeClassObject(dw);
    AutoKernelObjectHookSet(nullptr);
    EXPECT_EQ(g_iLive, 0) << "value objects left alive";
    KalvTest::TearDown();
  }
  std::vector<uint32_t> _aCookies;
};

// The fake behind an outgoing variant.
template <class T>
T* FakeIn(const VARIANT& v) {
  EXPECT_EQ(v.vt, VT_DISPATCH);
  return static_cast<T*>(v.pdispVal);
}

VARIANT Var(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}
VARIANT VarI4(int32_t l) {
  VARIANT v = Var(VT_I4);
  v.lVal = l;
  return v;
}
VARIANT VarR8(double d) {
  VARIANT v = Var(VT_R8);
  v.dblVal = d;
  return v;
}
VARIANT VarUI4(uint32_t w) {
  VARIANT v = Var(VT_UI4);
  v.ulVal = w;
  return v;
}
VARIANT VarDisp(IDispatch* p) {
  VARIANT v = Var(VT_DISPATCH);
  v.pdispVal = p;
  return v;
}

}  // namespace

// ----------------------------------------------------------------- codes

TEST(AutoValueCodes, VariantTypeOfEachCode) {
  const struct {
    PropValueType code;
    VARTYPE vt;
  } aCases[] = {
      {1, VT_INT},   {2, VT_UINT}, {3, VT_I1},   {4, VT_I1},       {5, VT_UI1},      {6, VT_UI1},
      {7, VT_I2},    {8, VT_UI2},  {9, VT_I4},   {10, VT_UI4},     {11, VT_R4},      {12, VT_R8},
      {13, VT_BOOL}, {20, VT_BSTR}, {21, VT_DISPATCH}, {43, VT_DISPATCH}, {65, VT_DISPATCH},
      {4096, VT_DISPATCH}, {8192, VT_DISPATCH}, {14, VT_EMPTY}, {66, VT_EMPTY}, {0, VT_EMPTY},
      {PROP_ARRAY | 12, VT_ARRAY | VT_R8}, {PROP_ARRAY | 40, VT_ARRAY | VT_DISPATCH},
  };
  for (const auto& c : aCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(PropValueVarType(c.code), c.vt);
  }
}

TEST(AutoValueNumbers, OutgoingNumbersKeepTheirBits) {
  VARIANT v;
  const int32_t i = -5;
  ASSERT_EQ(ValueToVariant(&v, &i, PROP_INT), S_OK);
  EXPECT_EQ(v.vt, VT_INT);
  EXPECT_EQ(v.intVal, -5);
  const int8_t c = -3;
  ASSERT_EQ(ValueToVariant(&v, &c, PROP_CHAR), S_OK);
  EXPECT_EQ(v.vt, VT_I1);
  EXPECT_EQ(v.cVal, -3);
  const uint16_t w = 65535;
  ASSERT_EQ(ValueToVariant(&v, &w, PROP_USHORT), S_OK);
  EXPECT_EQ(v.uiVal, 65535);
  const float f = 2.5f;
  ASSERT_EQ(ValueToVariant(&v, &f, PROP_FLOAT), S_OK);
  EXPECT_EQ(v.fltVal, 2.5f);
  const double d = -1e300;
  ASSERT_EQ(ValueToVariant(&v, &d, PROP_DOUBLE), S_OK);
  EXPECT_EQ(v.dblVal, -1e300);
  const int32_t b = 5;
  ASSERT_EQ(ValueToVariant(&v, &b, PROP_BOOL), S_OK);
  EXPECT_EQ(v.vt, VT_BOOL);
  EXPECT_EQ(v.boolVal, VARIANT_TRUE);
  int32_t bBack = 7;
  EXPECT_EQ(VariantToValue(v, &bBack, PROP_BOOL), S_OK);
  EXPECT_EQ(bBack, 1);
}

TEST(AutoValueNumbers, IncomingNumbersFollowTheTargetsRange) {
  VARIANT vStr = Var(VT_BSTR);
  vStr.bstrVal = nullptr;
  const struct {
    const char* pcCase;
    VARIANT v;
    PropValueType code;
    HRESULT hr;
    double dExpected;  // the member afterwards (start value 99)
  } aCases[] = {
      {"R8 3.7 into 16-bit", VarR8(3.7), PROP_SHORT, E_INVALIDARG, 0},
      {"R8 3.7 into double", VarR8(3.7), PROP_DOUBLE, S_OK, 3.7},
      {"R8 3.7 into float", VarR8(3.7), PROP_FLOAT, S_OK, 3.7f},
      {"I4 300 into unsigned 8-bit", VarI4(300), PROP_UCHAR, E_INVALIDARG, 0},
      {"I4 200 into unsigned 8-bit", VarI4(200), PROP_UCHAR, S_OK, 200},
      {"I4 200 into signed 8-bit", VarI4(200), PROP_CHAR, E_INVALIDARG, 0},
      {"UI4 max into 32-bit int", VarUI4(4294967295u), PROP_INT, S_OK, -1},
      {"UI4 max into signed 8-bit", VarUI4(4294967295u), PROP_CHAR, S_OK, -1},
      {"UI4 max into 16-bit", VarUI4(4294967295u), PROP_SHORT, S_OK, -1},
      {"I4 -1 into unsigned 16-bit", VarI4(-1), PROP_USHORT, E_INVALIDARG, 0},
      {"NULL into double", Var(VT_NULL), PROP_DOUBLE, S_OK, 0},
      {"NULL into 8-bit", Var(VT_NULL), PROP_UCHAR, S_OK, 0},
      {"I8 into 32-bit long", Var(VT_I8), PROP_LONG, E_INVALIDARG, 0},
      {"BSTR into double: refused, unchanged", vStr, PROP_DOUBLE, E_INVALIDARG, 99},
      {"BOOL into int: refused, unchanged", Var(VT_BOOL), PROP_INT, E_INVALIDARG, 99},
  };
  for (const auto& c : aCases) {
    SCOPED_TRACE(c.pcCase);
    union {
      int8_t i1;
      uint8_t u1;
      int16_t i2;
      uint16_t u2;
      int32_t i4;
      uint32_t u4;
      float f;
      double d;
    } m;
    double dAfter = 0;
    switch (c.code) {
      case PROP_CHAR:
        m.i1 = 99;
        EXPECT_EQ(VariantToValue(c.v, &m, c.code), c.hr);
        dAfter = m.i1;
        break;
      case PROP_UCHAR:
        m.u1 = 99;
        EXPECT_EQ(VariantToValue(c.v, &m, c.code), c.hr);
        dAfter = m.u1;
        break;
      case PROP_SHORT:
        m.i2 = 99;
        EXPECT_EQ(VariantToValue(c.v, &m, c.code), c.hr);
        dAfter = m.i2;
        break;
      case PROP_USHORT:
        m.u2 = 99;
        EXPECT_EQ(VariantToValue(c.v, &m, c.code), c.hr);
        dAfter = m.u2;
        break;
      case PROP_INT:
      case PROP_LONG:
        m.i4 = 99;
        EXPECT_EQ(VariantToValue(c.v, &m, c.code), c.hr);
        dAfter = m.i4;
        break;
      case PROP_FLOAT:
        m.f = 99;
        EXPECT_EQ(VariantToValue(c.v, &m, c.code), c.hr);
        dAfter = m.f;
        break;
      default:
        m.d = 99;
        EXPECT_EQ(VariantToValue(c.v, &m, c.code), c.hr);
        dAfter = m.d;
        break;
    }
    EXPECT_EQ(dAfter, c.dExpected);
  }
}

TEST(AutoValueTexts, TextsTravelAsBstr) {
  Strg s("Ma\xDF 5\x80");  // code page 1252
  VARIANT v;
  ASSERT_EQ(ValueToVariant(&v, &s, PROP_STRG), S_OK);
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(v.bstrVal, SysStringLen(v.bstrVal)), u"Maß 5€");
  Strg sBack("old");
  ASSERT_EQ(VariantToValue(v, &sBack, PROP_STRG), S_OK);
  EXPECT_STREQ(sBack.pcStr(), "Ma\xDF 5\x80");
  VariantClear(&v);
  // Null texts and the refusal of numbers.
  ASSERT_EQ(VariantToValue(Var(VT_NULL), &sBack, PROP_STRG), S_OK);
  EXPECT_STREQ(sBack.pcStr(), "");
  sBack = "kept";
  EXPECT_EQ(VariantToValue(VarI4(3), &sBack, PROP_STRG), E_INVALIDARG);
  EXPECT_STREQ(sBack.pcStr(), "kept");
}

TEST(AutoValueCodes, ArraysAndUnknownCodesAreNotConverted) {
  double d = 4.0;
  VARIANT v = VarR8(1.0);
  ASSERT_EQ(ValueToVariant(&v, &d, PROP_ARRAY | PROP_DOUBLE), S_FALSE);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(VariantToValue(VarR8(7.0), &d, PROP_ARRAY | PROP_DOUBLE), S_FALSE);
  EXPECT_EQ(d, 4.0);
  EXPECT_EQ(ValueToVariant(&v, &d, 66), S_FALSE);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(VariantToValue(VarR8(7.0), &d, 66), S_FALSE);
  EXPECT_EQ(d, 4.0);
}

// ---------------------------------------------------------- value objects

TEST_F(AutoValueTest, GeometricValuesRoundTripThroughValueObjects) {
  struct Case {
    const char* pcName;
    std::function<void()> fn;
  };
  auto RoundTrip = [](auto value, PropValueType code, auto equal) {
    VARIANT v;
    ASSERT_EQ(ValueToVariant(&v, &value, code), S_OK);
    ASSERT_EQ(v.vt, VT_DISPATCH);
    ASSERT_NE(v.pdispVal, nullptr);
    decltype(value) back{};
    EXPECT_EQ(VariantToValue(v, &back, code), S_OK);
    EXPECT_TRUE(equal(value, back));
    VariantClear(&v);
  };
  const auto eq = [](const auto& a, const auto& b) { return a == b; };
  Transform2 t2;
  t2.Rotate(30.0).Translate(Vector2(4, -2));
  Transform3 t3;
  t3.RotateX(Angle(40)).Translate(Vector3(1, 2, 3));
  const Case aCases[] = {
      {"Angle", [&] { RoundTrip(Angle(370.0), PROP_ANGLE, eq); }},
      {"AngleRel", [&] { RoundTrip(AngleRel(-45.0), PROP_ANGLEREL, eq); }},
      {"Position2", [&] { RoundTrip(Position2(1.5, -2), PROP_POSITION2, eq); }},
      {"Vector2", [&] { RoundTrip(Vector2(0, 7), PROP_VECTOR2, eq); }},
      {"UnitVec2", [&] { RoundTrip(UnitVec2(3, 4), PROP_UNITVEC2, eq); }},
      {"Position3", [&] { RoundTrip(Position3(1, 2, 3), PROP_POSITION3, eq); }},
      {"Vector3", [&] { RoundTrip(Vector3(-1, 0, 9), PROP_VECTOR3, eq); }},
      {"UnitVec3", [&] { RoundTrip(UnitVec3(0, 3, 4), PROP_UNITVEC3, eq); }},
      {"Transform2",
       [&] {
         RoundTrip(t2, PROP_TRANSFORM2, [](const Transform2& a, const Transform2& b) {
           return a.rGetMatrix() == b.rGetMatrix();
         });
       }},
      {"Transform3",
       [&] {
         RoundTrip(t3, PROP_TRANSFORM3, [](const Transform3& a, const Transform3& b) {
           return a.rGetMatrix() == b.rGetMatrix();
         });
       }},
      {"Color", [&] { RoundTrip(Color(10, 20, 30), PROP_COLOR, eq); }},
      {"Resolution",
       [&] {
         RoundTrip(Resolution(1e-4, 500.0), PROP_RESOLUTION, [](const Resolution& a, const Resolution& b) {
           return a._dMinDistance == b._dMinDistance && a._dWorld == b._dWorld && a._dMinAngle == b._dMinAngle;
         });
       }},
      {"DisplayModes", [&] { RoundTrip(DisplayModes(Color(1, 2, 3), 4, 0.5f, 0, 1, 6), PROP_DISPLAYMODES, eq); }},
      {"DisplaySwitch", [&] { RoundTrip(DisplaySwitch(true, false, true, false, true, true), PROP_DISPLAYSWITCH, eq); }},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcName);
    c.fn();
  }
}

TEST_F(AutoValueTest, FileNameGoesAsItsFullPath) {
  FileName f;
  ASSERT_EQ(f.Set("/models/Gr\xFC\xDF.mod"), FileName::FILENAME_OK);
  VARIANT v;
  ASSERT_EQ(ValueToVariant(&v, &f, PROP_FILENAME), S_OK);
  EXPECT_EQ(FakeIn<FakeFileName>(v)->sPath, u"/models/Grüß.mod");
  FakeIn<FakeFileName>(v)->sPath = u"/other/part.prt";
  FileName back;
  ASSERT_EQ(VariantToValue(v, &back, PROP_FILENAME), S_OK);
  EXPECT_STREQ(back.pcFullPath(), "/other/part.prt");
  // A path the file name refuses leaves the member as it was.
  FakeIn<FakeFileName>(v)->sPath = u"/bad|name.prt";
  EXPECT_EQ(VariantToValue(v, &back, PROP_FILENAME), E_INVALIDARG);
  EXPECT_STREQ(back.pcFullPath(), "/other/part.prt");
  VariantClear(&v);
}

TEST_F(AutoValueTest, IntervalsAndBoxesComeFromTheFactory) {
  const struct {
    Box1 box;
    const char* pcCall;
  } aIntervals[] = {{Box1Empty, "CreateEmptyInterval"}, {Box1::Unbounded(), "CreateUnboundedInterval"},
                    {Box1(5.0, -1.0), "CreateInterval"}};
  for (const auto& c : aIntervals) {
    SCOPED_TRACE(c.pcCall);
    VARIANT v;
    ASSERT_EQ(ValueToVariant(&v, &c.box, PROP_BOX1), S_OK);
    EXPECT_EQ(g_sFactoryCall, c.pcCall);
    Box1 back(100, 200);
    ASSERT_EQ(VariantToValue(v, &back, PROP_BOX1), S_OK);
    if (c.box.bIsUnbounded()) {  // an unbounded interval leaves the value unchanged
      EXPECT_EQ(back.dMin(), 100);
    } else {
      EXPECT_EQ(back.eType(), c.box.eType());
      EXPECT_EQ(back.dMin(), c.box.dMin());
      EXPECT_EQ(back.dMax(), c.box.dMax());
    }
    VariantClear(&v);
  }
  const Box2 b2(Position2(3, 4), Position2(-1, 0));
  VARIANT v;
  ASSERT_EQ(ValueToVariant(&v, &b2, PROP_BOX2), S_OK);
  EXPECT_EQ(g_sFactoryCall, "Create2DBox");
  const double* pa = FakeIn<Fake2DBox>(v)->a;
  EXPECT_EQ(std::vector<double>(pa, pa + 4), (std::vector<double>{-1, 3, 0, 4}));
  Box2 back2;
  ASSERT_EQ(VariantToValue(v, &back2, PROP_BOX2), S_OK);
  EXPECT_FALSE(back2.bIsEmpty());
  EXPECT_EQ(back2.rInterval(1).dMax(), 4);
  VariantClear(&v);
  const Box3 b3 = Box3Empty;
  ASSERT_EQ(ValueToVariant(&v, &b3, PROP_BOX3), S_OK);
  EXPECT_EQ(g_sFactoryCall, "CreateEmpty3DBox");
  Box3 back3(Position3(0, 0, 0), Position3(1, 1, 1));
  ASSERT_EQ(VariantToValue(v, &back3, PROP_BOX3), S_OK);
  EXPECT_TRUE(back3.bIsEmpty());
  VariantClear(&v);
  // A failing factory raises the automation error with its interface.
  g_hrFactory = E_OUTOFMEMORY;
  try {
    ValueToVariant(&v, &b2, PROP_BOX2);
    ADD_FAILURE() << "no automation error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.hr(), E_OUTOFMEMORY);
    EXPECT_EQ(e.rIid(), IID_IVexelDataTypesManager);
  }
}

TEST_F(AutoValueTest, DisplayRecordsOutgoingCallsAndSwitchBits) {
  const DisplayModes d(Color(200, 100, 50), 3, 1.25f, 7, 0, 9);
  VARIANT v;
  ASSERT_EQ(ValueToVariant(&v, &d, PROP_DISPLAYMODES), S_OK);
  FakeDisplayMode* p = FakeIn<FakeDisplayMode>(v);
  ASSERT_TRUE(p->pColor);
  EXPECT_EQ(static_cast<FakeColor*>(p->pColor.get())->r, 200);
  EXPECT_EQ(p->lStyle, 3);
  EXPECT_EQ(p->dWidth, 1.25);
  EXPECT_EQ(p->lVisible, 1);  // as a truth value
  EXPECT_EQ(p->lPickable, 0);
  EXPECT_EQ(p->lRank, 9);
  VariantClear(&v);

  DisplaySwitch s;
  s._w4Mask = 0x7F;  // bit 0x20 has no meaning
  ASSERT_EQ(ValueToVariant(&v, &s, PROP_DISPLAYSWITCH), S_OK);
  FakeDisplaySwitch* pSwitch = FakeIn<FakeDisplaySwitch>(v);
  EXPECT_EQ(std::vector<int32_t>(pSwitch->a, pSwitch->a + 6), (std::vector<int32_t>{1, 1, 1, 1, 1, 1}));
  DisplaySwitch back;
  ASSERT_EQ(VariantToValue(v, &back, PROP_DISPLAYSWITCH), S_OK);
  EXPECT_EQ(back._w4Mask, 0x5Fu);
  VariantClear(&v);
}

TEST_F(AutoValueTest, RefusedQueriesAndFailedReads) {
  // A colour object for a position: the refusal of the query, unchanged.
  ComPtr<IVexelColor> pColor;
  ASSERT_EQ(CoCreateInstance(CLSID_VexelColor, nullptr, CLSCTX_ALL, IID_IVexelColor, pColor.ppvOut()), S_OK);
  Position2 p(1, 2);
  EXPECT_EQ(VariantToValue(VarDisp(pColor.get()), &p, PROP_POSITION2), E_NOINTERFACE);
  EXPECT_EQ(p, Position2(1, 2));

  // Numbers and VT_NULL are no objects; neither is a null interface.
  EXPECT_EQ(VariantToValue(VarI4(1234), &p, PROP_POSITION2), E_INVALIDARG);
  EXPECT_EQ(VariantToValue(Var(VT_NULL), &p, PROP_POSITION2), E_INVALIDARG);
  EXPECT_EQ(VariantToValue(VarDisp(nullptr), &p, PROP_POSITION2), E_POINTER);
  EXPECT_EQ(p, Position2(1, 2));

  // A failed element read of a transform object is returned; the transform
  // stays as it was.
  ComPtr<IVexel2DTransform> pT;
  ASSERT_EQ(CoCreateInstance(CLSID_Vexel2DTransform, nullptr, CLSCTX_ALL, IID_IVexel2DTransform, pT.ppvOut()), S_OK);
  auto* pFake = static_cast<FakeTransform2*>(pT.get());
  pFake->ad[2][0] = 5;
  pFake->iFailAt = 7;
  pFake->hrFail = DISP_E_BADINDEX;
  Transform2 t;
  t.Translate(Vector2(1, 1));
  const Matrix2 mBefore = t.rGetMatrix();
  EXPECT_EQ(VariantToValue(VarDisp(pT.get()), &t, PROP_TRANSFORM2), DISP_E_BADINDEX);
  EXPECT_EQ(t.rGetMatrix(), mBefore);

  // Other failed reads raise the automation error.
  ComPtr<IVexel3DPosition> p3;
  ASSERT_EQ(CoCreateInstance(CLSID_Vexel3DPosition, nullptr, CLSCTX_ALL, IID_IVexel3DPosition, p3.ppvOut()), S_OK);
  static_cast<Fake3DPosition*>(p3.get())->hrFail = E_FAIL;
  Position3 q;
  try {
    VariantToValue(VarDisp(p3.get()), &q, PROP_POSITION3);
    ADD_FAILURE() << "no automation error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.hr(), E_FAIL);
    EXPECT_EQ(e.rIid(), IID_IVexel3DPosition);
  }
}

TEST_F(AutoValueTest, ObjectsThatCannotBeMadeOrFilled) {
  for (uint32_t dw : _aCookies) CoRevokeClassObject(dw);
  _aCookies.clear();
  VARIANT v;
  const Angle a(10);
  try {
    ValueToVariant(&v, &a, PROP_ANGLE);
    ADD_FAILURE() << "no automation error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.hr(), E_POINTER);
    EXPECT_EQ(e.rIid(), IID_IVexelAngle);
  }
  // A setter that fails.
  uint32_t dwCookie = 0;
  ASSERT_EQ(CoRegisterClassFunction(
                CLSID_Vexel2DVector,
                [](IUnknown*, REFIID riid, void** ppv) -> HRESULT {
                  auto* p = new Fake2DVector;
                  p->hrFail = E_ACCESSDENIED;
                  const HRESULT hr = p->QueryInterface(riid, ppv);
                  p->Release();
                  return hr;
                },
                &dwCookie),
            S_OK);
  _aCookies.push_back(dwCookie);
  const Vector2 w(1, 1);
  try {
    ValueToVariant(&v, &w, PROP_VECTOR2);
    ADD_FAILURE() << "no automation error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.hr(), E_ACCESSDENIED);
  }
}

TEST_F(AutoValueTest, KernelObjectReferences) {
  KernelObject obj;
  void* pMember = &obj;
  VARIANT v;
  // Without the object model's hook the reference cannot go out.
  EXPECT_EQ(ValueToVariant(&v, &pMember, PROP_OBJECT), E_NOTIMPL);
  AutoKernelObjectHookSet([](void* p) -> IVexelCOMWrapped* { return static_cast<KernelObject*>(p); });
  ASSERT_EQ(ValueToVariant(&v, &pMember, PROP_OBJECT), S_OK);
  EXPECT_EQ(obj.sAsked, "{54D2FC20-2BE6-11D4-AC8F-00105A4925FC}");
  EXPECT_EQ(v.pdispVal, static_cast<IDispatch*>(obj.pWrapper));
  // Coming back: the kernel object behind the automation object; returns 1.
  void* pBack = nullptr;
  EXPECT_EQ(VariantToValue(v, &pBack, PROP_OBJECT), S_FALSE);
  EXPECT_EQ(pBack, &obj);
  // A failure of the wrapper raises the automation error.
  obj.pWrapper->pInner->hrFail = static_cast<HRESULT>(0x80040400u);
  pBack = nullptr;
  EXPECT_THROW(VariantToValue(v, &pBack, PROP_OBJECT), AutomationError);
  EXPECT_EQ(pBack, nullptr);
  VariantClear(&v);
  // An object without the wrapper interface gives no kernel object.
  ComPtr<IVexelColor> pColor;
  ASSERT_EQ(CoCreateInstance(CLSID_VexelColor, nullptr, CLSCTX_ALL, IID_IVexelColor, pColor.ppvOut()), S_OK);
  EXPECT_EQ(VariantToValue(VarDisp(pColor.get()), &pBack, PROP_OBJECT), E_NOINTERFACE);
  EXPECT_EQ(pBack, nullptr);
  // A null reference goes out as no object.
  pMember = nullptr;
  ASSERT_EQ(ValueToVariant(&v, &pMember, PROP_OBJECT), S_OK);
  EXPECT_EQ(v.vt, VT_DISPATCH);
  EXPECT_EQ(v.pdispVal, nullptr);
}

TEST_F(AutoValueTest, InterfacePointersKeepAReference) {
  ComPtr<IVexelColor> pColor;
  ASSERT_EQ(CoCreateInstance(CLSID_VexelColor, nullptr, CLSCTX_ALL, IID_IVexelColor, pColor.ppvOut()), S_OK);
  auto* pFake = static_cast<FakeColor*>(pColor.get());
  IDispatch* pMember = pColor.get();
  VARIANT v;
  ASSERT_EQ(ValueToVariant(&v, &pMember, PROP_INTERFACE), S_OK);
  EXPECT_EQ(pFake->w4Refs, 2u);
  IDispatch* pBack = nullptr;
  EXPECT_EQ(VariantToValue(v, &pBack, PROP_INTERFACE), S_FALSE);
  EXPECT_EQ(pBack, pMember);
  VariantClear(&v);
  EXPECT_EQ(pFake->w4Refs, 2u) << "the member holds its own reference";
  pBack->Release();
}
