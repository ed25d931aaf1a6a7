// The calls of the editing services of the model engine (context changes,
// selection lists, moves between parents, drawings of objects, layer
// editing) into the display, parameter and workspace layers above.
//
// Like OpHooks, the operations do the neutral thing here; the layers above
// install their implementation at start-up with OpEditHooksSet, tests
// install recording fakes. Drawings, views and graphic windows are objects of
// the display layer: the engine only passes them around.
#pragma once

#include <cstdint>
#include <vector>

class AttrOwner;
class XAttribute;
class XClass;
class XObject;
class XOpObject;

class OpEditHooks {
 public:
  virtual ~OpEditHooks() = default;

  // ---- the 3D display settings while objects are changed dynamically: the
  // lines switch and the transparency of the current 3D display parameters.
  virtual int32_t iDyn3DLinesGet() { return _iDyn3DLines; }
  virtual void Dyn3DLinesSet(int32_t i) { _iDyn3DLines = i; }
  virtual int32_t iDynTransparencyGet() { return _iDynTransparency; }
  // Sets the value and tells the display.
  virtual void DynTransparencySet(int32_t i) { _iDynTransparency = i; }

  // ---- selection marks and the display brackets around them
  // Marks (1) or unmarks (0) the object on the display (a group: all its
  // elements).
  virtual void SelectionMark(XObject* pObject, int bOn) {
    (void)pObject;
    (void)bOn;
  }
  // The display-update bracket of the dimension display.
  virtual void DisplayUpdateBegin() {}
  virtual void DisplayUpdateEnd() {}
  // The object's graphics enter (1) or leave (0) their dynamic state.
  virtual void GrfDynamicSet(XObject* pObject, int bOn) {
    (void)pObject;
    (void)bOn;
  }

  // ---- drawings, views and scenes
  // The class of the drawing attributes; null while there is none.
  virtual const XClass* pDrawingAttClass() { return nullptr; }
  // The drawing a drawing attribute holds (null when it has none).
  virtual XObject* pAttDrawing(XAttribute* pAtt) {
    (void)pAtt;
    return nullptr;
  }
  // A new drawing attribute for the object (not attached): 3D flag, the view
  // (null: none) and, for a drawing sketchboard, the two corners of its view
  // window (null otherwise).
  virtual XAttribute* pDrawingAttNew(XOpObject* pObject, XObject* pView, int b3D, const double* pdCorners) {
    (void)pObject;
    (void)pView;
    (void)b3D;
    (void)pdCorners;
    return nullptr;
  }
  // Locks (1) or releases (0) the drawing updates; the release runs the
  // postponed updates.
  virtual void DrawingUpdateLock(int bLock) { (void)bLock; }
  // A redraw request for the drawing.
  virtual void DrawingRedraw(XObject* pDrawing) { (void)pDrawing; }
  // The view of a graphic window (null when it has none).
  virtual XObject* pWindowView(XObject* pWindow) { return pWindow; }
  virtual void ViewDrawingAdd(XObject* pView, XObject* pDrawing) {
    (void)pView;
    (void)pDrawing;
  }
  virtual void ViewDrawingRemove(XObject* pView, XObject* pDrawing) {
    (void)pView;
    (void)pDrawing;
  }
  // The visible world box of a view: false when there is no valid box.
  virtual bool bViewWorldBox(XObject* pView, double adBox[4]) {
    (void)pView;
    (void)adBox;
    return false;
  }
  // The graphic views that show a drawing or a space.
  virtual std::vector<XObject*> vViewsOf(XOpObject* pDraftOrSpace) {
    (void)pDraftOrSpace;
    return {};
  }
  // The application's scene build of an object into a drawing; with a 2D
  // sketchboard the build uses its plane and drawing scale pair. Answers the
  // build's result.
  virtual int iSceneBuild(XObject* pObject, XObject* pDrawing, XOpObject* pSkB2, XObject* pExtra) {
    (void)pObject;
    (void)pDrawing;
    (void)pSkB2;
    (void)pExtra;
    return 0;
  }
  // The drawing in which a graphic attribute's display object lies (null:
  // none).
  virtual XObject* pGrfDrawing(XAttribute* pAtt) {
    (void)pAtt;
    return nullptr;
  }
  // The graphics of an object's subtree leave their drawing, or enter the
  // drawing of the sketchboard.
  virtual void GrfSubtreeTakeOut(XOpObject* pObject, XObject* pDrawing) {
    (void)pObject;
    (void)pDrawing;
  }
  virtual void GrfSubtreePutIn(XOpObject* pObject, XObject* pDrawing, XOpObject* pSkB) {
    (void)pObject;
    (void)pDrawing;
    (void)pSkB;
  }
  // The frame graphic of a 2D sketchboard is refreshed.
  virtual void FrameShow(XOpObject* pSkB2) { (void)pSkB2; }
  // The graphic manager has a current graphic object.
  virtual bool bGrfCurrent() { return false; }
  // The graphics of a construction plane: the class of its plane attribute,
  // a new plane attribute (iKind 0) or coordinate-system attribute (iKind 1)
  // for the plane (owner recorded, not attached), the display object of a
  // graphic attribute, adding a display object to a drawing, a redraw
  // request with its result, the plane's 3D display switch and the drawing
  // of the current 3D space.
  virtual const XClass* pCPlaneGrfClass() { return nullptr; }
  virtual XAttribute* pCPlaneGrfNew(XOpObject* pPlane, int iKind) {
    (void)pPlane;
    (void)iKind;
    return nullptr;
  }
  virtual XObject* pGrfDisplayObject(XAttribute* pAtt) {
    (void)pAtt;
    return nullptr;
  }
  virtual void DrawingObjectAdd(XObject* pDrawing, XObject* pDisplayObject) {
    (void)pDrawing;
    (void)pDisplayObject;
  }
  virtual int iDrawingRedraw(XObject* pDrawing) {
    DrawingRedraw(pDrawing);
    return 0;
  }
  virtual bool bCPlane3DShown(XOpObject* pPlane) {
    (void)pPlane;
    return false;
  }
  virtual XObject* pSpaceDrawing() { return nullptr; }
  // The graphic attribute leaves its owner (its owner-detach operation).
  virtual void GrfOwnerDetach(XAttribute* pAtt) { (void)pAtt; }

  // ---- layers
  // The current view of the graphic manager is redrawn completely.
  virtual void CurrentViewRedraw() {}

 private:
  int32_t _iDyn3DLines = 0;
  int32_t _iDynTransparency = 0;
};

// The installed hooks (the neutral ones while none are installed).
OpEditHooks& rOpEditHooks();
// Installs the hooks (null: the neutral ones); returns the previous ones.
OpEditHooks* OpEditHooksSet(OpEditHooks* pHooks);
