// The display-object bases: XGrf (display modes, place in a display list,
// draw state, owning attribute, the drawing and picking protocol), XGrf3 (3D
// display objects) and XGrf2 (2D display objects in a plane), with the
// display-list contract and the plot overrides.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kernel/syskernel/arithmetic/Box.h"
#include "kernel/syskernel/arithmetic/DisplayRecords.h"
#include "kernel/syskernel/arithmetic/Plane3.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/Color.h"

class Gc2Grafic;
class Gc3Grafic;
class Matrix2;
class XDrawing;
class XOpAttGrf;
class XPlane;

using GrfAttrRec = DisplayModes;

class XGrf;

// What every display list offers its display objects.
class DplListInterface {
 public:
  DplListInterface(int32_t iKind, XDrawing* pDrawing) : _iKind(iKind), _pDrawing(pDrawing) {}
  DplListInterface(const DplListInterface&) = delete;
  DplListInterface& operator=(const DplListInterface&) = delete;
  virtual ~DplListInterface() = default;
  virtual void Remove(XGrf* pObject) = 0;
  int32_t iKind() const { return _iKind; }
  XDrawing* pDrawing() const { return _pDrawing; }

 private:
  int32_t _iKind;
  XDrawing* _pDrawing;
};

class XGrf {
 public:
  static constexpr int32_t E_STATE_OUT = 1;
  static constexpr int32_t E_STATE_TEMPORARY = 3;
  static constexpr int32_t E_STATE_SHOWN = 4;

  explicit XGrf(const Color& c);
  explicit XGrf(const GrfAttrRec& r);
  XGrf(const XGrf& r);
  XGrf& operator=(const XGrf&) = delete;
  virtual ~XGrf();

  virtual DplListInterface* pOwnerSet(DplListInterface* pList);
  virtual const char* pcTypeName() const { return "XGrf"; }
  virtual bool eIsKindOf(const char* pcName) const;
  virtual bool eIsA(const char* pcName) const;
  virtual XGrf* pCopy() const;
  virtual double fWidthGet() const { return _sModes._fWidth; }
  virtual bool eVisibleGet() const { return _sModes._w1Visible != 0; }
  virtual bool ePickableGet() const { return _sModes._w1Pickable != 0; }
  virtual int32_t eHiddenGet() const { return 0; }
  // 0 and the two corners when the object has an extent, 1 otherwise.
  virtual int eExtentGet(Position3& rMin, Position3& rMax) const;
  virtual Box3 sBox3() const;
  virtual double dDistance(const Position3& rPos, const Vector3& rDir) const;
  virtual int sDisplayModesSet(const GrfAttrRec& r);
  virtual int ColorSet(const Color& c);
  virtual int ColorIndexSet(int32_t iIndex);
  virtual int iRankSet(int32_t i);
  virtual int iStyleSet(int32_t i);
  virtual int iDrawStateSet(int32_t i);
  virtual int eVisibleSet(bool b);
  virtual int ePickableSet(bool b);
  virtual int32_t eHiddenSet(int32_t) { return 0; }
  virtual int pAttGrfSet(XOpAttGrf* pAtt);
  virtual int DrawGc3(Gc3Grafic& g);
  virtual bool eAccept(void*, void*) { return true; }
  virtual int Pick3(uint32_t iId, Gc3Grafic& g);
  virtual int DrawPick3(Gc3Grafic&) { return 0; }
  virtual int GcDraw() { return 1; }
  virtual int DrawGc2(Gc2Grafic& g);

  // True when the object sits in a display list of that kind.
  bool eInListKind(int32_t iKind) const { return _pOwnerList && _pOwnerList->iKind() == iKind; }

  // A serial of its own, never handed out twice: the key of the object's
  // display lists in the 3D contexts.
  uint64_t iSerial() const { return _iSerial; }
  DplListInterface* pOwnerList() const { return _pOwnerList; }
  int32_t iListRow() const { return _iListRow; }
  int32_t iListSlot() const { return _iListSlot; }
  void ListPlaceSet(int32_t iRow, int32_t iSlot) { _iListRow = iRow, _iListSlot = iSlot; }
  int32_t iDrawState() const { return _iDrawState; }
  XOpAttGrf* pAttGrf() const { return _pAttGrf; }
  const GrfAttrRec& rDisplayModes() const { return _sModes; }

  // Steps run when any display object dies (after the object's own, before
  // it leaves its list), in the order added: the highlight manager and other
  // registries of higher folders add theirs at start-up.
  using ForgetHook = void (*)(XGrf* pObject);
  static void ForgetHookAdd(ForgetHook pHook);

 protected:
  // The steps every destructor runs once (the bases call it; it runs once).
  void Forget();

 private:
  DplListInterface* _pOwnerList = nullptr;
  int32_t _iListRow = -1;
  int32_t _iListSlot = -1;
  int32_t _iDrawState = E_STATE_SHOWN;
  XOpAttGrf* _pAttGrf = nullptr;
  GrfAttrRec _sModes;
  uint64_t _iSerial;
  bool _bForgotten = false;
};

class XGrf3 : public XGrf {
 public:
  explicit XGrf3(const Color& c) : XGrf(c) {}
  explicit XGrf3(const GrfAttrRec& r) : XGrf(r) {}
  XGrf3(const XGrf3& r) : XGrf(r) {}
  ~XGrf3() override;

  const char* pcTypeName() const override { return "XGrf3"; }
  bool eIsKindOf(const char* pcName) const override;
  XGrf* pCopy() const override;
  int32_t eHiddenGet() const override { return _eHidden; }
  int32_t eHiddenSet(int32_t e) override;
  virtual int Transform(const void*) { return 0; }
  virtual void Hook3(void*) {}

 private:
  int32_t _eHidden = 0;
};

class XGrf2 : public XGrf {
 public:
  XGrf2(const Plane3* pPlane, const Color& c);
  XGrf2(const Plane3* pPlane, const GrfAttrRec& r);
  XGrf2(const XGrf2& r);
  ~XGrf2() override;

  const char* pcTypeName() const override { return "XGrf2"; }
  bool eIsKindOf(const char* pcName) const override;
  XGrf* pCopy() const override;
  virtual int eExtent2Get(Position2& rMin, Position2& rMax) const;
  virtual Box2 sBox2() const;
  virtual int sPlaneSet(const Plane3* pPlane);
  // A plane of the plane object's origin, normal and directions (null: no
  // plane of its own).
  virtual int PlaneSet(const XPlane* pPlane);
  virtual int Modify(const Matrix2&) { return 0; }
  virtual int Draw2(Gc2Grafic&, const Matrix2&) { return 0; }
  virtual int Draw(Gc3Grafic&, const Matrix2&) { return 0; }
  virtual bool eLineKind() const { return false; }

  const Plane3* pPlane() const { return _oPlane ? &*_oPlane : nullptr; }
  // The plane of the object: its own, else its drawing's; the XY plane of the
  // world (reported) when it has neither. The same for a position of the
  // plane in 3D (the origin when neither) and for the normal ((0, 0, 1)).
  Plane3 sPlaneGet() const;
  Position3 sPos3Get(const Position2& p) const;
  UnitVec3 sVec3NormalGet() const;

  // How display objects reach the plane object of their drawing (filled by
  // the drawings; without it, and for objects in no drawing, none).
  using DrawingPlaneHook = const XPlane* (*)(const XDrawing* pDrawing);
  static void DrawingPlaneHookSet(DrawingPlaneHook pHook);

 private:
  // The plane of the drawing that holds the object; false when none.
  bool bDrawingPlane(Plane3& rPlane) const;

  std::optional<Plane3> _oPlane;
};

// A plain display list of a drawing: entries in insertion order, removed
// entries stay as null.
class DplListSimple : public DplListInterface {
 public:
  DplListSimple(int32_t iKind, XDrawing* pDrawing) : DplListInterface(iKind, pDrawing) {}
  ~DplListSimple() override;
  void Add(XGrf* pObject);
  void Remove(XGrf* pObject) override;
  // Detaches every object and empties the list.
  void Clear();
  const std::vector<XGrf*>& rEntries() const { return _aEntries; }

 private:
  std::vector<XGrf*> _aEntries;
};

// Plot overrides applied by the graphic contexts while a plot is produced.
void GrfForcedColorSet(uint32_t iColor, bool bKeep);
void GrfForcedColorApply(uint32_t& riColor);
void GrfSavedColorTake(uint32_t& riColor);
int GrfPlotWidthScaleSet(double d);
double GrfPlotWidthScale();
bool GrfForcedColorMode();
