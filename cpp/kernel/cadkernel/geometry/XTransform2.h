// XTransform2: a logged 2D transformation, an object holding a Transform2 (a
// forward Matrix2 with its inverse, a similarity flag and an orientation
// flag). Every change logs the object first; every step is appended after
// the steps already held (positions are row vectors: p·forward).
//
// A process-wide identity instance exists between InitDefaults and
// ExitDefaults (the geometry module's start-up and shut-down); steps start
// from it through Assign. Transformations a caller makes for one use are
// released by it afterwards through DeleteIfAllowed.
//
// Stored form: class "XTransform2" version 1, whose data is the Transform2
// form (text: two matrices and two flags; binary: 9 + 9 doubles and two
// 4-byte flags); the flags are re-derived when read. The same Transform2 form
// can be written inline (StoreInline/ReadInline) by an owner that keeps the
// transformation as a part of its own record.
#pragma once

#include <cstdint>

#include "kernel/cadkernel/geometry/XTransform.h"
#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/arithmetic/Vector2.h"

class XTransform2 : public XTransform {
  XCLASS_DECLARE(XTransform2, XTransform)
 public:
  // The identity, with the class and log mode (logging on by default).
  explicit XTransform2(XClass* pCls = ClassObj(), int32_t eLog = LOG_ON);
  // A copy (logging on).
  XTransform2(const XTransform2& r);
  // A copy of a matrix pair with its flags (logging on).
  explicit XTransform2(const Transform2& t, XClass* pCls = ClassObj());
  // From a forward matrix and its inverse; the flags derived from the
  // forward matrix. Logging on.
  XTransform2(const Matrix2& mForward, const Matrix2& mInverse, XClass* pCls = ClassObj());
  // From a 3x3 matrix given by rows (row-vector convention, translation in
  // the last row); its inverse computed. A singular matrix is reported and
  // gives the identity.
  explicit XTransform2(const Matrix2& m, XClass* pCls = ClassObj());
  // The affine map carrying p0, p1, p2 onto q0, q1, q2 (SetThreePoints).
  XTransform2(const Position2& p0, const Position2& p1, const Position2& p2, const Position2& q0,
              const Position2& q1, const Position2& q2, XClass* pCls = ClassObj());
  // The similarity carrying old1 onto new1 and old2 onto new2 (SetTwoPoints).
  XTransform2(const Position2& sOld1, const Position2& sOld2, const Position2& sNew1, const Position2& sNew2,
              XClass* pCls = ClassObj());
  XTransform2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XTransform2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  // Assign.
  XTransform2& operator=(const XTransform2& r);

  // ---- XObject
  void Print(const char* pcHeading = nullptr) const override;
  // 1 when the forward matrices agree within the minimum distance.
  int IsEqual(const XObject* pOther) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // ---- the Transform2 form without a record
  void StoreInline(AStream& rStream) const;
  void StoreInline(BStream& rStream) const;
  // Reads the form (logged).
  void ReadInline(AStream& rStream);
  void ReadInline(BStream& rStream);

  // ---- XTransform
  void Invert() override;
  void Reset() override;
  int ePreservesOrientation() const override { return _sTransform2.ePreservesOrientation() ? 1 : 0; }
  int eIsSimilarity() const override { return _sTransform2.eIsSimilarity() ? 1 : 0; }

  // ---- whole changes (logged)
  void Assign(const XTransform2& r);
  void Assign(const Transform2& t);
  // this := this followed by the other.
  void Multiply(const XTransform2& r);
  void Multiply(const Transform2& t);
  // Appends a matrix; a singular one changes nothing.
  void Multiply(const Matrix2& m);
  // The affine map carrying p0, p1, p2 onto q0, q1, q2 (replaces the
  // transformation). Points on one line (either triple) are reported and
  // change nothing; returns 0 when set, 1 when refused.
  int SetThreePoints(const Position2& p0, const Position2& p1, const Position2& p2, const Position2& q0,
                     const Position2& q1, const Position2& q2);
  // The similarity (turn by the difference of the direction angles, uniform
  // scale by the ratio of the lengths, translation) carrying old1 onto new1
  // and old2 onto new2 (replaces the transformation). Old or new points
  // closer than the minimum distance give the translation old1 → new1 and 1;
  // else 0.
  int SetTwoPoints(const Position2& sOld1, const Position2& sOld2, const Position2& sNew1, const Position2& sNew2);

  // ---- appended steps (logged)
  void Translate(const Vector2& v);
  void TranslateFromTo(const Position2& sFrom, const Position2& sTo);
  // Turn about the origin, degrees counterclockwise.
  void Rotate(double dDegrees);
  void Rotate(const Angle& a);
  void RotateRel(const AngleRel& a);
  void RotateLogged(double dDegrees) { Rotate(dDegrees); }
  // Turn about the origin by the direction angle of the vector (a zero
  // vector changes nothing).
  void RotateDir(const Vector2& vDir);
  // Factors of 0 or below are ignored.
  void Scale(double dFactor);
  void ScaleX(double dFactor);
  void ScaleY(double dFactor);
  // y → −y.
  void MirrorAtXAxis();
  // x → −x.
  void MirrorAtYAxis();
  void FlipX() { MirrorAtYAxis(); }
  void FlipY() { MirrorAtXAxis(); }
  // About the centre: the turn from (from − centre) to (to − centre) and the
  // uniform scaling by |to − centre| / |from − centre| when that ratio is
  // positive (the turn alone otherwise). Nothing when from lies on the centre.
  void SimilarityFromTo(const Position2& sCentre, const Position2& sFrom, const Position2& sTo);

  // ---- queries
  const Transform2& rTransform2() const { return _sTransform2; }
  const Matrix2& rGetMatrix() const { return _sTransform2.rGetMatrix(); }
  const Matrix2& rGetInverse() const { return _sTransform2.rGetInverse(); }
  // The similarity flag, as a truth value.
  virtual bool bIsSimilarityFlag() const { return _sTransform2.eIsSimilarity() != 0; }
  // True when the similarity and orientation flags are set and the matrix
  // maps the direction (0, 1) onto itself within the minimum distance (no
  // turn, no scaling).
  virtual bool bIsTranslation() const;
  // True when the forward matrix is the identity within the minimum distance.
  bool bIsIdentity() const;
  // The image of the origin.
  Position2 sTranslationPoint() const;
  // Applications: positions with translation, vectors without; forward and
  // inverse.
  Position2 sMap(const Position2& p) const;
  Vector2 vMap(const Vector2& v) const;
  Position2 sMapInverse(const Position2& p) const;
  Vector2 vMapInverse(const Vector2& v) const;
  void Apply(Position2& rp) const { rp = sMap(rp); }
  void Apply(Vector2& rv) const { rv = vMap(rv); }

  // ---- the process-wide identity
  static void InitDefaults();
  static void ExitDefaults();
  // Null outside InitDefaults..ExitDefaults.
  static XTransform2* pIdentity();

 private:
  Transform2 _sTransform2;
};
