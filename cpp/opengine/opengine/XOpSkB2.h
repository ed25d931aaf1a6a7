// The 2D sketchboards: the base XOpSkB2 (a plane held by a planar topology
// sheet, a limit rectangle), the drawing sketchboard XOpSkB2Draft of
// drawings and the construction-plane sketchboard XOpSkB2Constr of spaces.
#pragma once

#include "kernel/syskernel/arithmetic/Box.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/Color.h"
#include "opengine/opengine/XOpSketchBoard.h"

class TopSheet2;
class XPlane;
class XTransform3;

// The point-definition coordinate system of a drawing or construction plane.
struct CoordSys2Rec {
  Position2 sPos2First;
  Position2 sPos2Second;
  int32_t iType = 0;
  double dAngle = 0.0;  // degrees in [0, 360)
  bool operator==(const CoordSys2Rec&) const = default;
};
void CoordSysStore(XBStream& rStream, const CoordSys2Rec& r);
void CoordSysStore(XAStream& rStream, const CoordSys2Rec& r);
void CoordSysRead(XBStream& rStream, CoordSys2Rec& r);
void CoordSysRead(XAStream& rStream, CoordSys2Rec& r);

class XOpSkB2 : public XOpSketchBoard {
  XCLASS_DECLARE(XOpSkB2, XOpSketchBoard)
 public:
  struct SkB2State {
    TopSheet2* pSheet = nullptr;  // owned
    int32_t bLimitsOn = 0;
    Position2 sPos2LimitLow;
    Position2 sPos2LimitHigh{841.0, 594.0};
    void Image(OpImageIo& rIo) {
      rIo(pSheet);
      rIo(bLimitsOn);
      rIo(sPos2LimitLow);
      rIo(sPos2LimitHigh);
    }
  };

  XOpSkB2(const char* pcName, const XPlane& rPlane, XClass* pCls);
  XOpSkB2(const XOpSkB2& rOther);
  // A board like the other: same plane, limits flag and corners; no name.
  struct LikeTag {};
  XOpSkB2(const XOpSkB2& rOther, LikeTag);
  XOpSkB2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpSkB2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XOpSkB2() override;

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  int AddChild(XOpObject* pChild) override;
  int Erase() override;
  XOpSketchBoard& operator=(const XOpSketchBoard& rOther) override;
  void GridOn(int iMode) override;
  void GridOff() override;
  void GridUpdate() override;
  void ImageState(OpImageIo& rIo) override {
    XOpSketchBoard::ImageState(rIo);
    _stSkB2.Image(rIo);
  }

  // A new empty board of the concrete class on the same plane.
  virtual XOpSkB2* pCreateLike() const;
  // The box of the limits (with the flag) and of the 2D elements.
  virtual Box2 sBox2(int bWithLimits);
  virtual bool bOnPlane(const Position3& sPos3) const;
  // Moves the board onto another plane. 0.
  virtual int PlaneSet(const XPlane& rPlane);
  // 1 unchanged, 0 changed.
  virtual int eLimitsSet(const Position2& a, const Position2& b);
  virtual int RemoveChild(XOpObject* pChild);

  // The pick mode of the board's drawing (OpHooks).
  int iPickModeGet();
  int iPickModePrevGet();
  void PickModeSet(int iMode);
  // On: mode 1 unless it is 1 already; off: back to the mode before 1.
  virtual void PickModeActivate(int bOn);

  void LimitsOnSet(int bOn, int bNotify);
  int32_t bLimitsOn() const { return _stSkB2.bLimitsOn; }
  const Position2& sPos2LimitLow() const { return _stSkB2.sPos2LimitLow; }
  const Position2& sPos2LimitHigh() const { return _stSkB2.sPos2LimitHigh; }
  TopSheet2* pSheet() const { return _stSkB2.pSheet; }
  const XPlane& rPlane() const;

 private:
  void LimitsCheck();
  SkB2State _stSkB2;
};

class XOpSkB2Draft : public XOpSkB2 {
  XCLASS_DECLARE(XOpSkB2Draft, XOpSkB2)
 public:
  enum Kind : int32_t { KIND_SHEET = 0, KIND_PLANE = 1, KIND_DETAIL = 2, KIND_BROWSER = 3 };
  enum State : int32_t { STATE_SHOWN = 0, STATE_UNPICKABLE = 1, STATE_HIDDEN = 2, STATE_UNSET = 3 };

  struct DraftBoardState {
    double dScalePaper = 1.0;
    double dScaleModel = 1.0;
    int32_t eKind = KIND_PLANE;
    int32_t eDisplayState = STATE_UNSET;
    int32_t bAuxiliary = 0;
    void Image(OpImageIo& rIo) {
      rIo(dScalePaper);
      rIo(dScaleModel);
      rIo(eKind);
      rIo(eDisplayState);
      rIo(bAuxiliary);
    }
  };

  XOpSkB2Draft(const char* pcName, int32_t eKind, int32_t bAuxiliary, XClass* pCls = ClassObj());
  XOpSkB2Draft(const XOpSkB2Draft& rOther, LikeTag);
  XOpSkB2Draft(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpSkB2Draft(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjInfo(XBStream& rStream) override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  void eVisibleSet(int bVisible, int bNotify) override;
  void ePickableSet(int bPickable, int bNotify) override;
  void sDisplayModesSet(const DisplayModes& rModes, int bNotify) override;
  XOpSkB2* pCreateLike() const override;
  Box2 sBox2(int bWithLimits) override;
  void ImageState(OpImageIo& rIo) override {
    XOpSkB2::ImageState(rIo);
    _stDrB.Image(rIo);
  }

  // Nonzero and nothing changed when the pair is the stored one.
  int ScaleSet(double dPaper, double dModel);
  void DisplayStateSet(int32_t eState, int bNotify);
  int32_t PrimarySet(int bPrimary);
  // Only while the board is neither visible-only nor hidden.
  void PickModeActivate(int bOn) override;
  // Sets the pick mode when the board is shown (state 0), or visible only
  // (state 1) with the flag.
  void PickModeSetIfShown(int iMode, int bFlag);
  int bPrimary() const { return _stDrB.bAuxiliary == 0; }
  static double dScaleFactor(double dPaper, double dModel) { return dModel == 0.0 ? 0.0 : dPaper / dModel; }

  double dScalePaper() const { return _stDrB.dScalePaper; }
  double dScaleModel() const { return _stDrB.dScaleModel; }
  int32_t eKind() const { return _stDrB.eKind; }
  int32_t eDisplayState() const { return _stDrB.eDisplayState; }
  int32_t bAuxiliary() const { return _stDrB.bAuxiliary; }

 private:
  template <class Stream>
  void ReadDraftBoard(Stream& rStream);
  // Makes the state current with its flags, then updates the display.
  void StateApply(int32_t eState);
  bool bEmphasis() const;
  bool bSheetName() const;
  DraftBoardState _stDrB;
};

class XOpSkB2Constr : public XOpSkB2 {
  XCLASS_DECLARE(XOpSkB2Constr, XOpSkB2)
 public:
  struct ConstrState {
    int32_t iLineStyle = 0;
    Color sColor;
    int32_t bMode = 0;
    int32_t bTemporary = 0;
    CoordSys2Rec sCoordSys;
    void Image(OpImageIo& rIo) {
      rIo(iLineStyle);
      rIo(sColor);
      rIo(bMode);
      rIo(bTemporary);
      rIo(sCoordSys);
    }
  };

  XOpSkB2Constr(const char* pcName, const XPlane& rPlane, const Color& sColor, int32_t iLineStyle,
                int32_t bTemporary, XClass* pCls = ClassObj());
  XOpSkB2Constr(const XOpSkB2Constr& rOther);
  XOpSkB2Constr(const XOpSkB2Constr& rOther, LikeTag);
  XOpSkB2Constr(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpSkB2Constr(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override { return new XOpSkB2Constr(*this); }
  void StoreObjInfo(XBStream& rStream) override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  XOpSketchBoard& operator=(const XOpSketchBoard& rOther) override;
  XOpSkB2* pCreateLike() const override;
  int Erase() override;
  void ImageState(OpImageIo& rIo) override {
    XOpSkB2::ImageState(rIo);
    _stCon.Image(rIo);
  }

  // Dynamic editing: the outermost begin takes a backup of the plane, the
  // outermost end drops it, the outermost abort brings the plane back from it.
  void InitDynamic(int32_t iOperationType) override;
  void ExitDynamic() override;
  void AbortDynamic() override;
  XOpSkB2Constr* pBackup() const { return _pBackup; }

  // Moves the plane through its own operations: set from anchor, axes and
  // scales; the same on its representation; a 3D transformation.
  void PlaneModify(const Position3& sAnchor, const Vector3& vHorizontal, const Vector3& vVertical,
                   const Vector3& vNormal, double dScaleH, double dScaleV);
  void PlaneModifyRep(const Position3& sAnchor, const Vector3& vHorizontal, const Vector3& vVertical);
  void PlaneTransform(const XTransform3& rTransform);
  // After a change of the plane: the attribute owners are told and the
  // display objects come back.
  void PlaneChanged();

  void iModeSet(int32_t bMode, int bNotify);
  int32_t bMode() const { return _stCon.bMode; }
  int32_t bTemporary() const { return _stCon.bTemporary; }
  const Color& sColor() const { return _stCon.sColor; }
  int32_t iLineStyle() const { return _stCon.iLineStyle; }
  const CoordSys2Rec& rCoordSys() const { return _stCon.sCoordSys; }
  void CoordSysSet(const CoordSys2Rec& r) {
    LogChange();
    _stCon.sCoordSys = r;
  }

 private:
  template <class Stream>
  void ReadConstr(Stream& rStream);
  void BackupDrop();
  template <class Fn>
  void PlaneChange(Fn&& fnChange);
  ConstrState _stCon;
  XOpSkB2Constr* _pBackup = nullptr;  // owned; never stored, not part of the undo image
};
