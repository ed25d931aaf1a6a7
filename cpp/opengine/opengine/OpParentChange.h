// Moving model-tree objects between parents: which object may live under
// which parent, the move that keeps an object's display in the right drawing,
// and the small tree helpers around it (the sketchboard or component above
// an object, the lowest common ancestor, subtree walks that change layer or
// plane).
#pragma once

#include <cstdint>
#include <vector>

class XClass;
class XLayer;
class XLinkList;
class XObject;
class XOpGroup;
class XOpObject;
class XOpSketchBoard;
class XOpSpace;
class XPlane;

// 1 when the object may not live under the new parent (null or the nil
// object: the object is detached), 0 when it may.
int bParentRefused(XOpObject* pObject, XObject* pNewParent);
// Moves the object under the new parent (none: detaches it) and moves its
// graphics to the drawing of its new sketchboard. 0 done, 1 refused or
// failed. rpDrawingOut receives the drawing the object was shown in.
int eParentChange(XOpObject* pObject, XObject* pNewParent, XObject*& rpDrawingOut);

// The first sketchboard from the object upwards through parents (the object
// included); null when an object without parent is met first.
XOpSketchBoard* pSkBAbove(XObject* pObject);
// The sketchboard that holds the object: up through owners (a group held by
// a component goes to its component), else parents.
XOpSketchBoard* pSketchBoard(XOpObject* pObject);
// The group's owner when that is a component, else null.
XOpObject* pOwnerComponent(XOpGroup* pGroup);
// The outermost component that holds the object below its sketchboard.
XOpObject* pTopComponent(XOpObject* pObject);
// The first ancestor of A (from its parent up, a model excluded) that is also
// an ancestor of B; null otherwise.
XOpObject* pCommonAncestor(XOpObject* pA, XOpObject* pB);
// The space takes the board as its current construction plane or solids
// sketchboard when it has none of that kind.
void CurrentBoardTake(XOpObject* pBoard, XOpSpace* pSpace);

// The objects of a list of wrapped objects (links that are no wrappers stand
// for themselves), in list order.
std::vector<XObject*> OpObjectsOf(const XLinkList& rList);
// The class registered under the name, or null.
const XClass* OpClassNamed(const char* pcName);

// Every element of the subtree below the object goes to the layer (a symbol
// or component passes it on to its contents). 0.
int LayerSetAll(XOpObject* pObject, XLayer* pLayer);
// Every 2D element of the subtree gets the plane, inside one context change.
void PlaneSetAll(XOpObject* pObject, const XPlane& rPlane);
