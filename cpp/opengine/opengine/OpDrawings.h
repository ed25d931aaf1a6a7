// The drawings of model objects: a sketchboard or another object shown in a
// window carries a drawing attribute whose drawing collects the display
// objects of everything below it. These functions find that drawing, hold
// back redraws during bulk changes, attach drawings to the views that show
// them and rebuild or remove the graphics of whole subtrees. Drawings and
// views are objects of the display layer, reached through OpEditHooks.
#pragma once

#include <cstdint>
#include <vector>

class XAttribute;
class XObject;
class XOpObject;

// The drawing of the object's drawing attribute; null when the object is
// none, has no drawing attribute or the attribute has no drawing.
XObject* pDrawingOf(XObject* pObject);
// The drawing attribute of the object (the first in its chain), or null.
XAttribute* pDrawingAttOf(XObject* pObject);
// pDrawingOf the current model's active sketchboard (kind 5 of the program
// exception without a current model).
XObject* pDrawingOfCurrentSkB();

// Holds back drawing updates while it lives; scopes nest and only the
// outermost one locks and releases.
class DrawingUpdateScope {
 public:
  DrawingUpdateScope();
  ~DrawingUpdateScope();
  DrawingUpdateScope(const DrawingUpdateScope&) = delete;
  DrawingUpdateScope& operator=(const DrawingUpdateScope&) = delete;
  XObject* pDrawing() const { return _pDrawing; }
  static int32_t iOpenScopes();

 private:
  XObject* _pDrawing;
};

// Gives the object a drawing and shows it in every view of the list. 0 on
// success or when the object had a drawing already (nothing changed); 1 when
// the new attribute came out without a drawing.
int DrawingAttachViews(XOpObject* pObject, const std::vector<XObject*>& vViews);
// The same for one graphic window; an existing drawing is only added to the
// window's view (1 when the window has no view).
int DrawingAttachView(XOpObject* pObject, XObject* pWindow);
// Moves the object's drawing from the views of the first list to those of
// the second. 0 without drawing attribute, 1 when it has no drawing, else 0.
int DrawingViewsSwap(XOpObject* pObject, const std::vector<XObject*>& vLeave, const std::vector<XObject*>& vJoin);
// Takes the object's drawing out of the views, then removes and erases the
// drawing attribute.
int DrawingDetach(XOpObject* pObject, const std::vector<XObject*>& vViews);
// DrawingAttachView for every board of the kind in the subtree (walk order);
// a null window ends at once. 0.
int ViewAttachToSkB2Constr(XOpObject* pRoot, XObject* pWindow);
int ViewAttachToSkB2Draft(XOpObject* pRoot, XObject* pWindow);
int ViewAttachToSkB3(XOpObject* pRoot, XObject* pWindow);

// Scene building through the application.
int SceneBuildFor(XObject* pObject, XObject* pDrawing, XOpObject* pSkB);
// Rebuilds the object's scene in its drawing; 0 when it has none.
int SceneRebuild(XOpObject* pObject);
void SceneRebuildSkB3All(XOpObject* pRoot);
// Rebuilds every 2D drawing sketchboard below the drawing object, with the
// drawing's current sketchboard as the object of SceneRebuildSkB2.
void SceneRebuildDraftsOf(XOpObject* pDraft);
// Rebuild the board's scene in its drawing (nothing without drawing). For a
// board of a drawing of a model, the first switches it inactive when it is
// not the object and the graphic manager has a current graphic object; the
// second makes it active when it is the model's active board, else
// inactive; both then refresh the board's frame.
void SceneRebuildSkB2(XOpObject* pSkB2, XObject* pObject);
void SceneRebuildSkB2Activate(XOpObject* pSkB2);
// A construction plane with a drawing and no plane graphic gets its plane
// and coordinate-system graphics. The redraw result, or the drawing lookup
// result (0 or 1) when nothing was done.
int SkB2ConstrGraphicsEnsure(XOpObject* pPlane);

// Every graphic attribute of every element of the subtree leaves its owner
// and is erased.
void GraphicsRemoveAll(XOpObject* pParent);
