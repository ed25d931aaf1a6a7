// The geometry manager of a window: a support object that keeps the layout
// constraints (ZafAttachment, ZafRelativeConstraint) of the window's
// children and applies them whenever the window's size changes.
//
// Event -201 lays out: the constraints run in their order; each takes the
// current pixel region of its object (after the constraints before it) and
// moves one edge; every object whose region changed then gets -200 with its
// new region. The distances of the constraints are in the manager's unit
// (its coordinate type, cells unless set otherwise).
#pragma once

#include <utility>
#include <vector>

#include "platform/gui/zaf/ZafConstraint.h"
#include "platform/gui/zaf/ZafWindowObject.h"

class ZafGeometryManager : public ZafWindowObject, public ZafList {
  ZAF_CLASS_IDENTITY(ZafGeometryManager, ZafWindowObject, ZafClassId::GeometryManager)
 public:
  ZafGeometryManager();
  // Deletes its constraints.
  ~ZafGeometryManager() override;

  // Adds a constraint (owned from then on); null for null.
  ZafConstraint* Add(ZafConstraint* constraint);
  // Takes a constraint out; the caller owns it.
  ZafConstraint* Subtract(ZafConstraint* constraint);
  ZafConstraint* First() const { return static_cast<ZafConstraint*>(ZafList::First()); }
  // The constraint with a string id, null when none.
  ZafConstraint* Constraint(const char* stringID) const;
  // Deletes every constraint on the object or measured from it.
  void Forget(const ZafWindowObject* object);
  // The objects laid out, each once, in the order of their first constraint.
  std::vector<ZafWindowObject*> Objects() const;

  // The window whose children are laid out.
  ZafWindow* LayoutWindow() const;
  // Computes the new pixel regions without applying them: for each object
  // laid out, its region in the window's client area.
  std::vector<std::pair<ZafWindowObject*, ZafRegionStruct>> Compute() const;

  // -201: lay out (Compute, then -200 to every object whose region
  // changed). Other events as any window object.
  ZafEventType EventHandle(const ZafEventStruct& event) override;
};
