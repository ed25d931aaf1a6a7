// Carrier curves: XLCurve (the base of all carriers), XLCurve2 (a carrier on a
// plane) and XLCurve::ECurve (a logged reference to a carrier).
//
// A carrier is an unbounded or closed curve with a parameter t. Segments
// (XGeoCurveSeg2.h) are parameter ranges on a carrier; several segments may
// share one carrier, so the carrier counts the segments that use it
// (AddRef/Release, logged) and is freed through DeleteIfAllowed when the last
// one lets it go. A carrier that no segment took (count 0) is freed by its
// maker through DeleteIfAllowed.
//
// XLCurve2 lives on a plane: the carrier owns its own XPlane handle (a copy of
// the plane it was made on, sharing the plane's representation), and all its
// positions and vectors are plane coordinates. The orientation flag tells the
// sense in which the parameter grows on closed carriers (counter-clockwise
// when set). Periodic carriers (circle, ellipse, closed splines) repeat with
// dPeriod(); every other carrier answers period 0.
//
// The virtual interface below is what every carrier class implements:
// evaluation and derivatives at a parameter, the parameter range, the closest
// parameter to a position, arc length and box of a parameter range, an affine
// map in place, a copy, exact equality and the stored form. The defaults
// given here are built on the pure ones.
//
// Stored form (docs/stored-forms/curves.md): "XLCurve" version 1 has no
// fields (the use count is not stored: the segments read rebuild it);
// "XLCurve2" version 1 writes its plane as an object record and the
// orientation flag. A carrier shared by several segments is written once and
// then referred to.
#pragma once

#include <cmath>
#include <cstdint>

#include "kernel/syskernel/arithmetic/Box.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/xobject/XClass.h"

class AStream;
class BStream;
class CvPt2;
class Transform2;
class XPlane;

// Arc types of carriers and segments (32-bit codes of stored forms).
enum ArcType : int32_t {
  unknown_Arc = 0,
  null_Arc = 1,       // a segment of length 0
  limited_Arc = 2,    // a segment with a start and an end point
  full_Arc = 3,       // a whole closed curve (handled as periodic_Arc)
  infinite_Arc = 4,   // a whole unbounded carrier (a straight)
  closed_Arc = 5,     // a whole closed curve from a start point back to it
  periodic_Arc = 6,   // a whole closed curve without end points
};

// True for the types that cover a whole closed carrier (3, 5, 6).
inline bool bArcTypeClosed(int32_t eType) {
  return eType == full_Arc || eType == closed_Arc || eType == periodic_Arc;
}

class XLCurve : public XObject {
  XCLASS_DECLARE(XLCurve, XObject)
 public:
  explicit XLCurve(XClass* pCls = ClassObj());
  // A copy is a new carrier: no segment uses it yet (count 0).
  XLCurve(const XLCurve& r);
  XLCurve(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLCurve(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XLCurve() override;
  // Assignment keeps the own use count.
  XLCurve& operator=(const XLCurve&) { return *this; }

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // ---- sharing
  // Number of segments (and other holders) using the carrier.
  uint32_t w4RefCount() const { return _w4RefCount; }
  bool bShared() const { return _w4RefCount > 1; }
  // One more user (logged).
  void AddRef();
  // One user less (logged); the last one frees the carrier (DeleteIfAllowed).
  // A carrier without users is reported and left alone.
  void Release();
  // A new carrier of the same class and values, count 0 (the caller owns it).
  virtual XLCurve* pCloneCurve() const = 0;

  // ---- change stamp
  // A number that changes (program-wide unique) with every change of the
  // carrier's geometry and comes back with undo; segments use it to notice
  // that a shared carrier changed under them.
  uint64_t w8Stamp() const { return _w8Stamp; }

  // ---- parameter period
  // The period of a periodic carrier, else 0.
  virtual double dPeriod() const { return 0.0; }
  bool bPeriodic() const { return dPeriod() > 0.0; }
  // A parameter brought into [dFrom, dFrom + period) on periodic carriers;
  // unchanged on the others.
  double dParInPeriod(double dPar, double dFrom) const { return dParInPeriodOf(dPar, dFrom, dPeriod()); }
  // The same for a period given (none when not above 0).
  static double dParInPeriodOf(double dPar, double dFrom, double dPeriod) {
    if (!(dPeriod > 0.0)) return dPar;
    // Within the period already (the common case): fmod would give it as it is.
    const double dX = dPar - dFrom;
    double dR = dX >= 0.0 && dX < dPeriod ? dX : std::fmod(dX, dPeriod);
    if (dR < 0.0) dR += dPeriod;
    if (dR >= dPeriod) dR = 0.0;
    return dFrom + dR;
  }

  // A logged reference to a carrier: it holds one use of its carrier while
  // it refers to it. Cut operations hand carriers around in it.
  class ECurve : public XObject {
    XCLASS_DECLARE(ECurve, XObject)
   public:
    // Refers to the carrier (may be null) and takes a use of it. Logging on.
    explicit ECurve(XLCurve* pCurve, XClass* pCls = ClassObj());
    ECurve(const ECurve& r);
    // Lets the carrier go (see bReleaseOnDestroy).
    ~ECurve() override;
    ECurve& operator=(const ECurve& r);
    // Refers to another carrier (logged): the new one gains a use first,
    // then the old one is let go.
    void Set(XLCurve* pCurve);
    XLCurve* pCurve() const { return _pCurve; }
    void Print(const char* pcHeading = nullptr) const override;
    // Lets the carrier go before the object goes to the undo system.
    int Erase() override;

   private:
    XLCurve* _pCurve = nullptr;
  };

 protected:
  // To be called before every change of the carrier's geometry: logs the
  // carrier and renews its stamp.
  void ChangeBegin();

  uint32_t _w4RefCount = 0;
  uint64_t _w8Stamp = 0;
};

class XLCurve2 : public XLCurve {
  XCLASS_DECLARE(XLCurve2, XLCurve)
 public:
  // A carrier on a copy of the plane (null: the world XY plane).
  explicit XLCurve2(const XPlane* pPlane, int bCounterClockwise = 1, XClass* pCls = ClassObj());
  // A copy on its own copy of the source's plane; count 0.
  XLCurve2(const XLCurve2& r);
  XLCurve2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLCurve2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  // Frees the carrier's plane handle.
  ~XLCurve2() override;
  // Takes the plane values and orientation of the other carrier (logged).
  XLCurve2& operator=(const XLCurve2& r);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  // Same class, same orientation, equal planes and equal values (exact).
  int IsEqual(const XObject* pOther) const override;
  // A copy with its own plane (count 0); DeepenShallowCopy has nothing to do.
  XObject* ShallowCopy() const override;
  // Lets the carrier's plane go (logged, so undo gives it back), then the
  // erase of XObject.
  int Erase() override;

  // ---- plane and orientation
  XPlane* pPlaneGet() const { return _pPlane; }
  // The carrier's plane takes the values of the given plane (logged on the
  // plane; the carrier's plane coordinates stay as they are).
  void PlaneSet(const XPlane& rPlane);
  // 1 when the parameter grows counter-clockwise (closed carriers).
  int bCounterClockwise() const { return _bCcw; }
  int eOrientation() const { return _bCcw; }
  // 3D position of plane coordinates on the carrier's plane.
  Position3 sPos3Of(const Position2& sPos2) const;

  // ---- evaluation (pure: each carrier class)
  virtual Position2 sPos2At(double dPar) const = 0;
  // First and second derivative with respect to the parameter.
  virtual Vector2 sVec2Deriv1At(double dPar) const = 0;
  virtual Vector2 sVec2Deriv2At(double dPar) const = 0;
  // Parameter range of the whole carrier (a straight: a very large range;
  // a periodic carrier: one period).
  virtual void ParRange(double& rdStart, double& rdEnd) const = 0;
  // The arc type of the whole carrier: infinite_Arc for a straight,
  // periodic_Arc for circles and ellipses, limited_Arc / closed_Arc /
  // periodic_Arc for polylines and splines.
  virtual int32_t eArcType() const = 0;
  // The parameter of the carrier point nearest to the position; false when
  // there is none (a circle's centre, a failed search).
  virtual bool bClosestPar(const Position2& sPos2, double& rdPar) const = 0;
  // Arc length between two parameters (order does not matter).
  virtual double dLength(double dPar0, double dPar1) const = 0;
  // Box of the carrier between two parameters (order does not matter).
  virtual Box2 sBox2(double dPar0, double dPar1) const = 0;
  // Maps the carrier in place by an affine map of its plane coordinates
  // (logged). A point at parameter t moves to the image's parameter t +
  // rdParShift (0 unless the class must re-parametrise). Answers 0 when done,
  // 1 when the carrier cannot take the map in its own class (it then stays).
  virtual int eTransform(const Transform2& rTransform, double& rdParShift) = 0;
  // A new carrier of the same class and values on its own plane copy (count 0).
  virtual XLCurve2* pClone() const = 0;
  XLCurve* pCloneCurve() const override { return pClone(); }

  // ---- derived operations (virtual with defaults)
  // Unit tangent at the parameter and the parameter scale (length per unit
  // of parameter, |first derivative|). A zero derivative gives (1, 0) and 0.
  virtual void TangentAt(double dPar, UnitVec2& ruTangent, double& rdScale) const;
  // Unit normal towards the centre of curvature and the signed curvature
  // (positive when the curve turns counter-clockwise). Where the curvature
  // is 0 the normal is the tangent turned by +90 degrees.
  virtual void NormalAt(double dPar, UnitVec2& ruNormal, double& rdCurvature) const;
  // The parameter of a position on (or near) the carrier: bClosestPar, else
  // false.
  bool bParOf(const Position2& sPos2, double& rdPar) const { return bClosestPar(sPos2, rdPar); }

  // ---- curve points (the caller releases them through DeleteIfAllowed)
  // A new curve point at the carrier parameter nearest to the position, or
  // null when there is none.
  virtual CvPt2* pCvPt2ClosestTo(const Position2& sPos2) const;
  // A new curve point at the parameter.
  CvPt2* pCvPt2At(double dPar) const;

  // The model-wide infinite parameter bound of unbounded carriers.
  static constexpr double D_PAR_INFINITE = 1.0e8;

 protected:
  // The orientation flag (logged).
  void OrientationSet(int bCounterClockwise);

  XPlane* _pPlane = nullptr;
  int32_t _bCcw = 1;

 private:
  void PlaneRead(XObject* pRead);
  void PlaneFree();
};

// Doubles of the stored forms of the geometry in a text stream: while it
// lives, the stream writes doubles with 17 significant digits, so that a
// text round trip gives the same bits; the old settings come back after.
class ExactDoubleFormat {
 public:
  explicit ExactDoubleFormat(AStream& rStream);
  ~ExactDoubleFormat();
  ExactDoubleFormat(const ExactDoubleFormat&) = delete;
  ExactDoubleFormat& operator=(const ExactDoubleFormat&) = delete;

 private:
  AStream& _rStream;
  int32_t _iMode;
  int32_t _iPrecision;
};

// Checks of values read from a stored form: a value that no writer gives
// (not finite, a direction of length 0, a negative length) is the fatal
// object-stream error naming pcWhat, never a crash later on.
double dFormCheckFinite(double d, const char* pcWhat);
double dFormCheckNotNegative(double d, const char* pcWhat);
Position2 sFormCheckFinite(const Position2& s, const char* pcWhat);
UnitVec2 uFormCheckDirection(double dX, double dY, const char* pcWhat);
