// Layout constraints of the geometry manager. A constraint places one edge
// of an object inside its parent's client area:
// - ZafAttachment ties the edge to an edge of a sibling object, or of the
//   parent when there is no reference, at a distance;
// - ZafRelativeConstraint puts the edge at a fraction of the parent's
//   width or height: left and top edges measured from the left and top,
//   right and bottom edges from the right and bottom.
// A stretching constraint moves only its edge (the object changes size);
// otherwise the object moves and keeps its size.
//
// The arithmetic works in pixels of the parent's client area (origin 0, 0;
// inclusive edges); distances are converted from the manager's unit first.
#pragma once

#include "platform/gui/zaf/ZafElement.h"
#include "platform/gui/zaf/ZafRegion.h"

class ZafWindowObject;

enum ZafConstraintEdge : int {
  ZAF_EDGE_LEFT = 0,
  ZAF_EDGE_TOP = 1,
  ZAF_EDGE_RIGHT = 2,
  ZAF_EDGE_BOTTOM = 3,
};

class ZafConstraint : public ZafElement {
  ZAF_CLASS_IDENTITY(ZafConstraint, ZafElement, ZafClassId::Constraint)
 public:
  ZafConstraint(ZafWindowObject* object, ZafConstraintEdge edge, bool stretch)
      : object_(object), edge_(edge), stretch_(stretch) {}

  ZafWindowObject* Object() const { return object_; }
  void SetObject(ZafWindowObject* object) { object_ = object; }
  ZafConstraintEdge Edge() const { return edge_; }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch) { stretch_ = stretch; }
  bool Vertical() const { return edge_ == ZAF_EDGE_TOP || edge_ == ZAF_EDGE_BOTTOM; }

  // Changes `region` (pixels, parent client coordinates) so that its edge
  // follows the constraint. `client` is the parent's client area,
  // `reference` the pixel region of the reference object (null: none), and
  // `unit` the unit of the constraint's distances.
  virtual void Apply(ZafRegionStruct& region, const ZafRegionStruct& client,
                     const ZafRegionStruct* reference, ZafCoordinateType unit) const = 0;
  // The object the constraint measures from; null for the parent.
  virtual ZafWindowObject* Reference() const { return nullptr; }

 protected:
  // Puts the constraint's edge at `position`, stretching or moving.
  void EdgePlace(ZafRegionStruct& region, int position) const;

 private:
  ZafWindowObject* object_;
  ZafConstraintEdge edge_;
  bool stretch_;
};

class ZafAttachment : public ZafConstraint {
  ZAF_CLASS_IDENTITY(ZafAttachment, ZafConstraint, ZafClassId::Attachment)
 public:
  // `reference` null: the parent. `opposite`: the edge is tied to the
  // reference's opposite edge (a left edge to the reference's right edge),
  // else to the same edge.
  ZafAttachment(ZafWindowObject* object, ZafConstraintEdge edge, ZafWindowObject* reference,
                bool opposite, int offset, bool stretch)
      : ZafConstraint(object, edge, stretch),
        reference_(reference),
        opposite_(opposite),
        offset_(offset) {}

  ZafWindowObject* Reference() const override { return reference_; }
  void SetReference(ZafWindowObject* reference) { reference_ = reference; }
  bool Opposite() const { return opposite_; }
  int Offset() const { return offset_; }
  void SetOffset(int offset) { offset_ = offset; }

  void Apply(ZafRegionStruct& region, const ZafRegionStruct& client,
             const ZafRegionStruct* reference, ZafCoordinateType unit) const override;

 private:
  ZafWindowObject* reference_;
  bool opposite_;
  int offset_;
};

class ZafRelativeConstraint : public ZafConstraint {
  ZAF_CLASS_IDENTITY(ZafRelativeConstraint, ZafConstraint, ZafClassId::RelativeConstraint)
 public:
  // The edge lies numerator/denominator of the parent's extent away from
  // the parent's same edge, plus `offset` toward the inside.
  ZafRelativeConstraint(ZafWindowObject* object, ZafConstraintEdge edge, int numerator,
                        bool stretch, int denominator = 100, int offset = 0)
      : ZafConstraint(object, edge, stretch),
        numerator_(numerator),
        denominator_(denominator > 0 ? denominator : 100),
        offset_(offset) {}

  int Numerator() const { return numerator_; }
  int Denominator() const { return denominator_; }
  int Offset() const { return offset_; }

  void Apply(ZafRegionStruct& region, const ZafRegionStruct& client,
             const ZafRegionStruct* reference, ZafCoordinateType unit) const override;

 private:
  int numerator_;
  int denominator_;
  int offset_;
};
