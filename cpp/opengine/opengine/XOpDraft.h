// Drawings (XOpDraft) and spaces (XOpSpace): the named children of a model
// that hold its 2D sketchboards and its construction planes and 3D
// sketchboards, with their current boards, coordinate systems, the views of
// the windows that show them and the views to reopen after reading.
#pragma once

#include <vector>

#include "kernel/syskernel/arithmetic/Vector3.h"
#include "opengine/opengine/XOpSkB2.h"

class XOpSkB2Draft;
class XOpSkB2Constr;
class XOpSkB3Solids;

// The view of one window: an opaque record of the display, which alone
// knows its layout; it is stored as a counted byte string.
struct WindowViewRec {
  Strg sData;
};

// The window data of a drawing or space: the windows that show it (by
// window id) and the views to reopen after reading (with their codes: 1 a
// default view, 2 a view read from the file).
class OpWindowData {
 public:
  struct Entry {
    int32_t iWindowId = 0;
    WindowViewRec view;
  };
  // 1 when the id is present already (nothing added).
  int Add(int32_t iWindowId);
  bool bExists(int32_t iWindowId) const;
  void Remove(int32_t iWindowId);
  WindowViewRec* pView(int32_t iWindowId);
  int32_t iFirst();
  int32_t iNext();
  // The next view to reopen and its code; 0 when the list is used up.
  int iRestoreNext(WindowViewRec& rOut);
  void RestoreAdd(int iCode, const WindowViewRec& rView) { vRestore.push_back({iCode, rView}); }
  template <class Stream>
  void Store(Stream& rStream) const;
  template <class Stream>
  void Read(Stream& rStream, uint16_t w2Version);
  // The window list in an undo image (the restore list is not part of it).
  void Image(OpImageIo& rIo);

  std::vector<Entry> vWindows;
  size_t nCursor = 0;
  struct Restore {
    int iCode;
    WindowViewRec view;
  };
  std::vector<Restore> vRestore;
  bool bRestoreMade = false;
};

class XOpDraft : public XOpParent {
  XCLASS_DECLARE(XOpDraft, XOpParent)
 public:
  struct DraftState {
    XOpSkB2Draft* pSkBAct = nullptr;
    CoordSys2Rec sCoordSys;
    uint16_t w2ModelViewCount = 0;
    int32_t bDisplayOption = 1;
    int32_t bDependent = 0;
    double dLineStyleScale = 0.25;
    Strg sName;
    void Image(OpImageIo& rIo) {
      rIo(pSkBAct);
      rIo(sCoordSys);
      rIo(w2ModelViewCount);
      rIo(bDisplayOption);
      rIo(bDependent);
      rIo(dLineStyleScale);
      rIo(sName);
    }
  };

  explicit XOpDraft(const char* pcName, XClass* pCls = ClassObj());
  XOpDraft(const XOpDraft& rOther, ShallowTag);
  XOpDraft(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpDraft(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override { return new XOpDraft(*this, ShallowTag{}); }
  void StoreObjInfo(XBStream& rStream) override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  const Strg& sStgName() const override { return _stDr.sName; }
  void StgNameSet(const char* pcName) override { NameSet(pcName); }
  XObject* pAddStgChildAfter(XObject* pChild, XObject* pAfter) override;
  XOpSketchBoard* rSkBGet() override;
  Strg sDescName() const override { return _stDr.sName; }
  int Erase() override;
  void ImageState(OpImageIo& rIo) override {
    XOpParent::ImageState(rIo);
    _stDr.Image(rIo);
    _win.Image(rIo);
  }

  virtual void NameSet(const char* pcName);

  // Registers the drawing with the op manager's dependency log handler (once);
  // the registered flag.
  int bDependentRegister();
  // Renames the drawing unless a drawing of the current model has the name
  // already (0, nothing changed).
  static int bDraftRename(XOpDraft* pDraft, const char* pcName);
  ~XOpDraft() override;

  const Strg& sName() const { return _stDr.sName; }
  XOpSkB2Draft* pSkBAct() const { return _stDr.pSkBAct; }
  // Not logged (the model sets it while it adds a board).
  void SkBActSetRaw(XOpSkB2Draft* p) { _stDr.pSkBAct = p; }
  void SkBActSet(XOpSkB2Draft* p) {
    LogChange();
    _stDr.pSkBAct = p;
  }
  const CoordSys2Rec& rCoordSys() const { return _stDr.sCoordSys; }
  double dLineStyleScale() const { return _stDr.dLineStyleScale; }
  int32_t bDisplayOption() const { return _stDr.bDisplayOption; }
  uint16_t w2ModelViewCount() const { return _stDr.w2ModelViewCount; }
  int ModelViewCountInc();
  int ModelViewCountDec();
  // The first drawing sketchboard child with that name, kind and scale pair.
  XOpSkB2Draft* pSkBFind(const char* pcName, int32_t eKind, double dPaper, double dModel);
  // The box of the drawing in paper units.
  Box2 sBox2All(int bWithLimits);

  // Window data.
  int AddWindowID(int32_t iWindowId);
  bool bWindowIDExists(int32_t iWindowId) const { return _win.bExists(iWindowId); }
  void RemoveWindowID(int32_t iWindowId);
  void WindowDataSet(int32_t iWindowId, const WindowViewRec& rView);
  WindowViewRec* pWindowDataGet(int32_t iWindowId);
  int32_t iWindowIDFirst() { return _win.iFirst(); }
  int32_t iWindowIDNext() { return _win.iNext(); }
  int iWindowRestoreNext(WindowViewRec& rOut) { return _win.iRestoreNext(rOut); }

 private:
  template <class Stream>
  void ReadDraft(Stream& rStream);
  DraftState _stDr;
  OpWindowData _win;
};

// The point-definition coordinate system of a space.
struct CoordSys3Rec {
  Position3 sPos3First;
  Position3 sPos3Second;
  int32_t iType = 0;
  bool operator==(const CoordSys3Rec&) const = default;
};

// The lights of a space's render scene. The light sources themselves belong
// to the render side; the manager is stored as a record of its own.
class XLightManager : public XObject {
  XCLASS_DECLARE(XLightManager, XObject)
 public:
  explicit XLightManager(XClass* pCls = ClassObj()) : Loggable(LOG_ON), XObject(pCls) {}
  XLightManager(const XLightManager& r) : Loggable(r), XObject(r) {}
  XLightManager(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {}
  XLightManager(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {}
};

class XOpSpace : public XOpParent {
  XCLASS_DECLARE(XOpSpace, XOpParent)
 public:
  struct SpaceState {
    XOpSkB2Constr* pCPlaneAct = nullptr;
    XOpSkB3Solids* pSkB3Act = nullptr;
    CoordSys3Rec sCoordSys;
    int32_t bDisplayOption = 1;
    int32_t bConstraintFlag = 0;
    int32_t bDependent = 0;
    double dLineStyleScale = 1.0;
    XLightManager* pLightManager = nullptr;  // owned
    Strg sName;
    void Image(OpImageIo& rIo) {
      rIo(pCPlaneAct);
      rIo(pSkB3Act);
      rIo(sCoordSys);
      rIo(bDisplayOption);
      rIo(bConstraintFlag);
      rIo(bDependent);
      rIo(dLineStyleScale);
      rIo(pLightManager);
      rIo(sName);
    }
  };

  explicit XOpSpace(const char* pcName, XClass* pCls = ClassObj());
  // The copy gets a light manager of its own.
  XOpSpace(const XOpSpace& rOther, ShallowTag);
  XOpSpace(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpSpace(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override { return new XOpSpace(*this, ShallowTag{}); }
  void StoreObjInfo(XBStream& rStream) override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  const Strg& sStgName() const override { return _stSp.sName; }
  void StgNameSet(const char* pcName) override { NameSet(pcName); }
  XObject* pAddStgChildAfter(XObject* pChild, XObject* pAfter) override;
  XOpSketchBoard* rSkBGet() override;
  Strg sDescName() const override { return _stSp.sName; }
  int Erase() override;
  void ImageState(OpImageIo& rIo) override {
    XOpParent::ImageState(rIo);
    _stSp.Image(rIo);
    _win.Image(rIo);
  }

  virtual int NameSet(const char* pcName);
  int bDependentRegister();
  ~XOpSpace() override;

  const Strg& sName() const { return _stSp.sName; }
  XOpSkB2Constr* pCPlaneAct() const { return _stSp.pCPlaneAct; }
  XOpSkB3Solids* pSkB3Act() const { return _stSp.pSkB3Act; }
  void CPlaneActSet(XOpSkB2Constr* p);
  void SkB3ActSet(XOpSkB3Solids* p);
  XOpSkB2Constr* pCPlaneByName(const char* pcName);
  // The first solids sketchboard child, null when there is none.
  XOpSkB3Solids* pFirstChildOfClass();
  void ConstraintFlagSet(int32_t bFlag);
  int32_t bConstraintFlag() const { return _stSp.bConstraintFlag; }
  double dLineStyleScale() const { return _stSp.dLineStyleScale; }
  const CoordSys3Rec& rCoordSys() const { return _stSp.sCoordSys; }
  XLightManager* pLightManagerGet();

  int AddWindowID(int32_t iWindowId);
  bool bWindowIDExists(int32_t iWindowId) const { return _win.bExists(iWindowId); }
  void RemoveWindowID(int32_t iWindowId) { _win.Remove(iWindowId); }
  int iWindowRestoreNext(WindowViewRec& rOut) { return _win.iRestoreNext(rOut); }

 private:
  template <class Stream>
  void ReadSpace(Stream& rStream);
  SpaceState _stSp;
  OpWindowData _win;
};
