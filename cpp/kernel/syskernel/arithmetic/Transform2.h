// Transform2: an invertible affine transformation of the plane.
//
// The forward matrix and its inverse are kept side by side: every step S is
// appended as forward ← forward·S and inverse ← S⁻¹·inverse, so mapping a
// point forward and back never needs an inversion. Two flags travel with the
// matrices: whether the map is a similarity (rotations, uniform scalings,
// translations and mirrors only) and whether it preserves orientation (no
// mirror). Matrices follow the row-vector convention of Matrix2.
//
// A process-wide default instance (the identity) lives between InitDefaults
// and ExitDefaults, run by the start-up and shut-down of the geometry module.
#pragma once

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/system/XTypes.h"

class AStream;
class BStream;

class Transform2 {
 public:
  // The identity, both flags 1.
  Transform2();
  Transform2(const Transform2& t);
  Transform2& operator=(const Transform2& t);
  virtual ~Transform2();

  // Exchanges the forward matrix and the inverse; flags unchanged.
  virtual Transform2& Invert();

  // Appends t: the similarity stays 1 when both are similarities, becomes 0
  // when exactly one is, is re-tested when neither is; the orientation is
  // preserved when both flags are equal.
  Transform2& Multiply(const Transform2& t);
  // Appends an arbitrary matrix; a singular one changes nothing.
  Transform2& Multiply(const Matrix2& a);
  Transform2& Translate(const Vector2& v);
  Transform2& TranslateFromTo(const Position2& p, const Position2& q);
  Transform2& Rotate(const Angle& a);
  Transform2& Rotate(const AngleRel& a);
  Transform2& Rotate(double dDegrees);
  // Factors ≤ 0 change nothing.
  Transform2& Scale(double s);
  Transform2& ScaleX(double s);
  Transform2& ScaleY(double s);
  // (x, y) maps to (x + k·y, y).
  Transform2& Shear(double k);
  Transform2& MirrorAtXAxis();
  Transform2& MirrorAtYAxis();
  // A half turn about m.
  Transform2& MirrorPoint(const Position2& m);
  // A similarity carrying p0 to q0 and the direction and length of p1 − p0
  // onto those of q1 − q0. A source or target segment shorter than the
  // minimum distance changes nothing.
  Transform2& MapSegment(const Position2& p0, const Position2& p1, const Position2& q0, const Position2& q1);
  // Turns and scales about m so that p goes onto q.
  Transform2& RotateScale(const Position2& m, const Position2& p, const Position2& q);
  // A similarity carrying p0 onto q0 and p1 onto q1, mirrored when the two
  // triangles run in opposite senses.
  Transform2& MapTriangle(const Position2& p0, const Position2& p1, const Position2& p2, const Position2& q0,
                          const Position2& q1, const Position2& q2);
  // The affine map carrying p0, p1, p2 onto q0, q1, q2; short or parallel
  // frame vectors change nothing.
  Transform2& MapFrame(const Position2& p0, const Position2& p1, const Position2& p2, const Position2& q0,
                       const Position2& q1, const Position2& q2);

  // The turn of a similarity that preserves orientation, else 0.
  AngleRel RotationAngle() const;
  XBOOL bIsIsometry() const;
  XBOOL bIsTranslation() const;
  XBOOL bIsIdentity() const;

  const Matrix2& rGetMatrix() const { return _pMat2; }
  const Matrix2& rGetInverse() const { return _pMat2Inverse; }
  XBOOL eIsSimilarity() const { return _eIsSimilarity; }
  XBOOL ePreservesOrientation() const { return _ePreservesOrientation; }

  // The default instance (null outside InitDefaults..ExitDefaults).
  static Transform2* pGetDefault();
  static void InitDefaults();
  static void ExitDefaults();

  friend AStream& operator<<(AStream& s, const Transform2& t);
  friend AStream& operator>>(AStream& s, Transform2& t);
  friend BStream& operator<<(BStream& s, const Transform2& t);
  friend BStream& operator>>(BStream& s, Transform2& t);
  friend class Transform3;

 private:
  Matrix2 _pMat2;                  // forward
  Matrix2 _pMat2Inverse;           // its inverse
  XBOOL _eIsSimilarity;
  XBOOL _ePreservesOrientation;

  void Append(const Matrix2& s, const Matrix2& sInverse);
  // Sets _eIsSimilarity from the forward matrix.
  void TestSimilarity();
  // The flag rule of a non-uniform step with the factor (or shear) given:
  // unless it is the neutral one, similarity 1 becomes 0 and 0 is re-tested.
  void NonUniformStep(bool bNeutral);
  // After reading: the similarity re-tested, the orientation from the sign
  // of the forward determinant.
  void FlagsFromMatrix();
};

// Text form: forward matrix, inverse matrix, the two flags as "TRUE" or
// "FALSE", each followed by a newline. Binary form: nine doubles of each
// matrix, then each flag as a 4-byte signed integer. Both readers recompute
// the flags from the forward matrix.
AStream& operator<<(AStream& s, const Transform2& t);
AStream& operator>>(AStream& s, Transform2& t);
BStream& operator<<(BStream& s, const Transform2& t);
BStream& operator>>(BStream& s, Transform2& t);
