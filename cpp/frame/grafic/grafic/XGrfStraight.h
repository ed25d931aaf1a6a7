// The infinite straight line in a plane (construction lines, axes), drawn as
// the part visible in the window, and the base of the 2D display objects
// that stand for a model operand.
#pragma once

#include "frame/grafic/grafic/XGrf.h"

class GcGrafic;
class XTransform2;

// Sets the program-wide switch that makes straights report no extent and
// returns its previous value, so nested uses restore it. Extent questions
// that must not be widened by infinite lines switch it on around them.
int32_t XGrf2StraightNoExtentSet(int32_t eOn);

class XGrf2Straight : public XGrf2 {
 public:
  // Draws a segment in a user line style (32 to 127) through the context;
  // -1 when no user line style parameters exist, so the segment is drawn
  // plain. Set at start-up when user line styles are switched on.
  using UserStyleDraw = int (*)(GcGrafic& g, uint16_t w2Style, const Position2& a, const Position2& b,
                                double dLength);
  static void UserStyleDrawSet(UserStyleDraw pDraw);

  // The direction is stored as given (callers pass a unit vector).
  XGrf2Straight(const Position2& sAnchor, const UnitVec2& uDir, const Plane3* pPlane, const Color& c)
      : XGrf2(pPlane, c), _sAnchor(sAnchor), _uDir(uDir) {}
  XGrf2Straight(const Position2& sAnchor, const UnitVec2& uDir, const Plane3* pPlane, const GrfAttrRec& r)
      : XGrf2(pPlane, r), _sAnchor(sAnchor), _uDir(uDir) {}
  XGrf2Straight(const XGrf2Straight& r) = default;

  const char* pcTypeName() const override { return "XGrf2Straight"; }
  bool eIsKindOf(const char* pcName) const override;
  XGrf* pCopy() const override;
  // The anchor in both corners; the box spans ±100000 along every axis the
  // line is not parallel to. 1 (no extent) while the no-extent switch is on.
  int eExtentGet(Position3& rMin, Position3& rMax) const override;
  // A straight has no 2D box: the anchor in both corners and 1.
  int eExtent2Get(Position2& rMin, Position2& rMax) const override;
  int DrawGc2(Gc2Grafic& g) override;
  int DrawGc3(Gc3Grafic& g) override;
  int Modify(const Matrix2& m) override;
  int Draw2(Gc2Grafic& g, const Matrix2& m) override;
  int Draw(Gc3Grafic& g, const Matrix2& m) override;

  virtual Position3 sPos3StartGet() const;
  virtual Vector3 sVec3DirGet() const;
  virtual XGrf2Straight* sPos2StartSet(const Position2& p);
  virtual int sDirSet(const Vector2& v);
  virtual int sStraightSet(const Position2& p, const Vector2& v);

  // Draws the visible segment into any context through its 2D primitives.
  int Draw2D(GcGrafic& g) const;
  // Draws the segment of the 3D line inside ±100000 of the anchor through
  // the context's 3D segment primitive.
  int Draw3D(GcGrafic& g) const;

  const Position2& sAnchor() const { return _sAnchor; }
  const UnitVec2& uDir() const { return _uDir; }

 private:
  Position2 _sAnchor;
  UnitVec2 _uDir;
};

// The base of the 2D display objects that stand for a model operand.
class XGrf2Op : public XGrf2 {
 public:
  // The first argument is not used; the plane is the default plane.
  XGrf2Op(const void* pUnused, const GrfAttrRec& r);
  XGrf2Op(const XGrf2Op& r) = default;

  const char* pcTypeName() const override { return "XGrf2Op"; }
  bool eIsKindOf(const char* pcName) const override;
  XGrf* pCopy() const override;
  int DrawGc2(Gc2Grafic&) override { return 0; }
  int DrawGc3(Gc3Grafic&) override { return 0; }
  int Modify(const Matrix2&) override { return 0; }

  // The model object the display object stands for: null without an owning
  // attribute; else the answer of the hook the model attribute layer sets.
  virtual XTransform2* pOpObjectGet(XTransform2* pTransform) const;

  using OpObjectHook = XTransform2* (*)(XOpAttGrf* pAtt, XTransform2* pTransform);
  // Set once at start-up by the layer that owns the operand attributes.
  static void OpObjectHookSet(OpObjectHook pHook);
};
