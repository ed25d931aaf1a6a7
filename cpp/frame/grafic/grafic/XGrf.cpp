#include "frame/grafic/grafic/XGrf.h"

#include <cstring>
#include <new>

#include "frame/grafic/grafic/Gc3Grafic.h"
#include "frame/grafic/grafic/PickUtil.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/syskernel/system/XError.h"

namespace {

uint64_t NextSerial() {
  static uint64_t i = 0;
  return ++i;
}

std::vector<XGrf::ForgetHook>& Hooks() {
  static auto* p = new std::vector<XGrf::ForgetHook>;  // never destroyed
  return *p;
}

struct PlotOverrides {
  uint32_t iForced = 0;
  uint32_t iSaved = 0;
  bool bForcedMode = false;
  bool bImagePlot = false;
  double dWidthScale = 1.0;
};

PlotOverrides& Plot() {
  static PlotOverrides s;
  return s;
}

bool NameIs(const char* pcName, const char* pcOwn) { return pcName && std::strcmp(pcName, pcOwn) == 0; }

}  // namespace

XGrf::XGrf(const Color& c) : _iSerial(NextSerial()) { _sModes._cColor = c; }

XGrf::XGrf(const GrfAttrRec& r) : _sModes(r), _iSerial(NextSerial()) {}

XGrf::XGrf(const XGrf& r) : _iDrawState(r._iDrawState), _sModes(r._sModes), _iSerial(NextSerial()) {}

XGrf::~XGrf() {
  // One ordered list of steps, so that nothing keeps a reference to a dead
  // display object: the registered steps of higher folders, the pick results,
  // the selection name, the display lists of every 3D context, the owner list.
  // The owner list is told whatever the list slot: a structured list in set
  // mode gives its members row 0 and no slot, and each list's remove checks
  // for itself that the object is still its member.
  for (ForgetHook p : Hooks()) p(this);
  PickRegistryForget(this);
  SelectionNameForget(this);
  Gc3Grafic::ObjectListsForget(_iSerial);
  if (_pOwnerList) _pOwnerList->Remove(this);
}

void XGrf::ForgetHookAdd(ForgetHook pHook) {
  if (pHook) Hooks().push_back(pHook);
}

void XGrf::Forget() {}

DplListInterface* XGrf::pOwnerSet(DplListInterface* pList) {
  _pOwnerList = pList;
  return pList;
}

bool XGrf::eIsKindOf(const char* pcName) const { return NameIs(pcName, "XGrf"); }
bool XGrf::eIsA(const char* pcName) const { return NameIs(pcName, pcTypeName()); }

XGrf* XGrf::pCopy() const { return new (std::nothrow) XGrf(*this); }

int XGrf::eExtentGet(Position3&, Position3&) const { return 1; }

Box3 XGrf::sBox3() const {
  Position3 a, b;
  return eExtentGet(a, b) == 0 ? Box3(a, b) : Box3();
}

double XGrf::dDistance(const Position3&, const Vector3&) const {
  XERROR("cpp\\frame\\grafic\\grafic\\src\\XGrf", __LINE__, ErrInternalPreCondition,
         ">>> XGrf::dDistance: \tERROR - not legal for this type\n");
  return 0.0;
}

int XGrf::sDisplayModesSet(const GrfAttrRec& r) {
  if (!(r == _sModes)) _sModes = r;
  return 1;
}

int XGrf::ColorSet(const Color& c) {
  _sModes._cColor = c;
  return 0;
}

int XGrf::ColorIndexSet(int32_t iIndex) {
  _sModes._cColor.SetIndex(iIndex & 0xFFFF);
  return 0;
}

int XGrf::iRankSet(int32_t i) {
  _sModes._w1Rank = uint8_t(i & 0xFF);
  return 0;
}

int XGrf::iStyleSet(int32_t i) {
  _sModes._w1Style = uint8_t(i & 0xFF);
  return 0;
}

int XGrf::iDrawStateSet(int32_t i) {
  _iDrawState = i;
  return 0;
}

int XGrf::eVisibleSet(bool b) {
  _sModes._w1Visible = b ? 1 : 0;
  return 0;
}

int XGrf::ePickableSet(bool b) {
  _sModes._w1Pickable = b ? 1 : 0;
  return 0;
}

int XGrf::pAttGrfSet(XOpAttGrf* pAtt) {
  if (pAtt == _pAttGrf) return 1;
  _pAttGrf = pAtt;
  return 0;
}

int XGrf::DrawGc3(Gc3Grafic&) {
  XERROR("cpp\\frame\\grafic\\grafic\\src\\XGrf", __LINE__, ErrInternalIllegal, "XGrf::Draw called with Gc3Grafic");
  return 1;
}

int XGrf::Pick3(uint32_t, Gc3Grafic&) {
  XERROR("cpp\\frame\\grafic\\grafic\\src\\XGrf", __LINE__, ErrInternalIllegal,
         "XGrf::Pick3 called with Object Identifyer & Gc3Grafic");
  return 1;
}

int XGrf::DrawGc2(Gc2Grafic&) {
  XERROR("cpp\\frame\\grafic\\grafic\\src\\XGrf", __LINE__, ErrInternalIllegal, "XGrf::Draw called with Gc2Grafic");
  return 1;
}

// ---- XGrf3 ----

XGrf3::~XGrf3() = default;

bool XGrf3::eIsKindOf(const char* pcName) const { return NameIs(pcName, "XGrf3") || XGrf::eIsKindOf(pcName); }

XGrf* XGrf3::pCopy() const { return new (std::nothrow) XGrf3(*this); }

int32_t XGrf3::eHiddenSet(int32_t e) {
  const int32_t iOld = _eHidden;
  _eHidden = e;
  return iOld;
}

// ---- XGrf2 ----

XGrf2::XGrf2(const Plane3* pPlane, const Color& c) : XGrf(c) {
  if (pPlane) _oPlane = *pPlane;
}

XGrf2::XGrf2(const Plane3* pPlane, const GrfAttrRec& r) : XGrf(r) {
  if (pPlane) _oPlane = *pPlane;
}

XGrf2::XGrf2(const XGrf2& r) : XGrf(r), _oPlane(r._oPlane) {}

XGrf2::~XGrf2() = default;

bool XGrf2::eIsKindOf(const char* pcName) const { return NameIs(pcName, "XGrf2") || XGrf::eIsKindOf(pcName); }

XGrf* XGrf2::pCopy() const { return new (std::nothrow) XGrf2(*this); }

int XGrf2::eExtent2Get(Position2&, Position2&) const { return 1; }

Box2 XGrf2::sBox2() const {
  Position2 a, b;
  return eExtent2Get(a, b) == 0 ? Box2(a, b) : Box2();
}

int XGrf2::sPlaneSet(const Plane3* pPlane) {
  _oPlane.reset();
  if (pPlane) _oPlane = *pPlane;
  return 0;
}

int XGrf2::PlaneSet(const XPlane* pPlane) {
  _oPlane.reset();
  if (pPlane) _oPlane = Plane3(pPlane->sAnchor(), pPlane->uNormal(), pPlane->uHorizontal(), pPlane->uVertical());
  return 0;
}

namespace {

XGrf2::DrawingPlaneHook& DrawingPlaneHookRef() {
  static XGrf2::DrawingPlaneHook pHook = nullptr;
  return pHook;
}

void PlaneMissing(int iLine, const char* pcWhat) {
  XERROR("cpp\\frame\\grafic\\grafic\\src\\XGrf2", iLine, ErrInternalIllegal, pcWhat);
}

}  // namespace

void XGrf2::DrawingPlaneHookSet(DrawingPlaneHook pHook) { DrawingPlaneHookRef() = pHook; }

bool XGrf2::bDrawingPlane(Plane3& rPlane) const {
  const DplListInterface* pList = pOwnerList();
  if (!pList || !pList->pDrawing() || !DrawingPlaneHookRef()) return false;
  const XPlane* pPlane = DrawingPlaneHookRef()(pList->pDrawing());
  if (!pPlane) return false;
  rPlane = Plane3(pPlane->sAnchor(), pPlane->uNormal(), pPlane->uHorizontal(), pPlane->uVertical());
  return true;
}

Plane3 XGrf2::sPlaneGet() const {
  if (_oPlane) return *_oPlane;
  Plane3 p;
  if (bDrawingPlane(p)) return p;
  PlaneMissing(__LINE__, "XGrf2::sPlaneGet failed");
  return Plane3();
}

Position3 XGrf2::sPos3Get(const Position2& q) const {
  if (_oPlane) return _oPlane->p3ToSpace(q);
  Plane3 p;
  if (bDrawingPlane(p)) return p.p3ToSpace(q);
  PlaneMissing(__LINE__, "XGrf2::sPos3Get failed");
  return Position3(0, 0, 0);
}

UnitVec3 XGrf2::sVec3NormalGet() const {
  if (_oPlane) return _oPlane->uGetNormal();
  Plane3 p;
  if (bDrawingPlane(p)) return p.uGetNormal();
  PlaneMissing(__LINE__, "XGrf2::sVec3NormalGet failed");
  return UnitVec3(0, 0, 1);
}

// ---- DplListSimple ----

DplListSimple::~DplListSimple() { Clear(); }

void DplListSimple::Add(XGrf* pObject) {
  if (!pObject) return;
  if (pObject->pOwnerList() == this) return;
  if (pObject->pOwnerList()) pObject->pOwnerList()->Remove(pObject);
  pObject->pOwnerSet(this);
  pObject->ListPlaceSet(pObject->iListRow(), int32_t(_aEntries.size()));
  _aEntries.push_back(pObject);
}

void DplListSimple::Remove(XGrf* pObject) {
  if (!pObject || pObject->pOwnerList() != this) return;
  pObject->pOwnerSet(nullptr);
  const int32_t i = pObject->iListSlot();
  if (i >= 0 && size_t(i) < _aEntries.size() && _aEntries[size_t(i)] == pObject) _aEntries[size_t(i)] = nullptr;
}

void DplListSimple::Clear() {
  for (XGrf* p : _aEntries) {
    if (!p) continue;
    p->ListPlaceSet(-1, p->iListSlot());
    p->pOwnerSet(nullptr);
  }
  _aEntries.clear();
}

// ---- plot overrides ----

void GrfForcedColorSet(uint32_t iColor, bool bKeep) {
  Plot().iForced = iColor;
  Plot().bForcedMode = iColor != 0 && bKeep;
  if (!Plot().bForcedMode) Plot().bImagePlot = false;
}

void GrfForcedColorApply(uint32_t& riColor) {
  if (!Plot().iForced) return;
  if (riColor != Plot().iForced) Plot().iSaved = riColor;
  riColor = Plot().iForced;
}

void GrfSavedColorTake(uint32_t& riColor) {
  if (Plot().iSaved) riColor = Plot().iSaved;
  Plot().iSaved = 0;
}

int GrfPlotWidthScaleSet(double d) {
  if (d == Plot().dWidthScale || d == 0.0) return 1;
  Plot().dWidthScale = d;
  return 0;
}

double GrfPlotWidthScale() { return Plot().dWidthScale; }
bool GrfForcedColorMode() { return Plot().bForcedMode; }
