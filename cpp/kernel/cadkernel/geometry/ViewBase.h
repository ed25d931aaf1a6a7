// ViewBase: the view parameters of a camera.
//
// A view looks from the eye towards the target. The viewing direction is the
// unit vector from the eye to the target and the view distance their
// distance; the up vector gives the screen's vertical (it need not be
// perpendicular to the direction: the screen frame uses its part that is).
// The field (width x height) is the part of the view plane the view shows;
// the view plane passes through the target, perpendicular to the direction.
// Near and far are the clipping distances from the eye. Mode 4 is the
// perspective projection, every other mode a parallel one; a view of mode 0
// is locked and refuses mode changes.
//
// View space has its origin in the eye, x to the right of the screen, y up
// and z towards the viewer (the view looks along -z). Matrices are row forms
// (Position3 * Matrix3). The world-to-view and view-to-world matrices are
// recomputed on first use after a change.
//
// Setters answer 0 when the value was taken and 1 when it was refused; a
// refused value changes nothing. Lengths below D_MIN_VALUE (1e-8) are refused.
//
// ViewBase is a plain value (copied whole, also into the undo images of the
// views that hold one). Its stored form is written inline into the object
// streams: a version word, then the fields (docs/stored-forms/camera-font.md).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"

class AStream;
class BStream;

class ViewBase {
 public:
  // Projection modes.
  enum : int32_t { MODE_LOCKED = 0, MODE_PARALLEL = 1, MODE_PERSPECTIVE = 4 };
  // Kinds of StandardViewSetAt: turns about the horizontal screen axis, the
  // up axis and the viewing direction.
  enum : int32_t { TURN_HORIZONTAL = 4, TURN_UP = 5, TURN_DIRECTION = 6 };
  // Smallest length, distance, size and factor a setter takes.
  static constexpr double D_MIN_VALUE = 1e-8;
  // Version of the stored form.
  static constexpr uint32_t W4_VERSION = 1;

  // The default view: parallel, looking from (0, 0, 100) down the z axis
  // onto the origin with y up (standard view 1), field 2 x 2, near 1, far
  // 1000, focal distance 100, scale 1, angle 0.
  ViewBase();
  ViewBase(const ViewBase&) = default;
  ViewBase& operator=(const ViewBase&) = default;

  // ---- values
  int32_t eMode() const { return _eMode; }
  bool bPerspective() const { return _eMode == MODE_PERSPECTIVE; }
  const Position3& sPos3Target() const { return _sPos3Target; }
  const Position3& sPos3Eye() const { return _sPos3Eye; }
  const UnitVec3& uDirection() const { return _uDirection; }
  const UnitVec3& uUpVector() const { return _uUpVector; }
  double dFieldWidth() const { return _dFieldWidth; }
  double dFieldHeight() const { return _dFieldHeight; }
  Vector2 vFieldSize() const { return Vector2(_dFieldWidth, _dFieldHeight); }
  // Eye-target distance.
  double dViewDist() const { return _dViewDist; }
  double dClipFront() const { return _dClipFront; }
  double dClipBack() const { return _dClipBack; }
  // Focal (perspective) distance.
  double dPersDist() const { return _dPersDist; }
  double dScale() const { return _dScale; }
  const AngleRel& sAnglePoint() const { return _sAnglePoint; }
  // The screen frame: x to the right, y up (the part of the up vector
  // perpendicular to the direction), both unit vectors.
  UnitVec3 uScreenRight() const;
  UnitVec3 uScreenUp() const;

  // ---- setters
  // Eye to the position, target kept: direction and distance follow. 1 when
  // the eye would coincide with the target.
  int EyeSet(const Position3& rEye);
  // Target to the position, eye kept. 1 when it would coincide with the eye.
  int TargetSet(const Position3& rTarget);
  // Moves the view parallel: the target goes to the position and the eye
  // moves along, keeping direction and distance. Always 0.
  int EyeMove(const Position3& rPosition);
  // Viewing direction, eye and distance kept (the target moves). An up vector
  // parallel to the new direction is turned along with the direction.
  int DirectionSet(const UnitVec3& rDirection);
  // 1 when the up vector is parallel to the viewing direction.
  int UpVectorSet(const UnitVec3& rUp);
  // Eye-target distance, eye and direction kept; the clipping distances
  // follow: near = min(near + change, d / 100) (d / 100 when that would not be
  // positive), far = max(far + change, 10 d).
  int DistanceSet(double dDistance);
  int FieldSizeSet(double dWidth, double dHeight);
  int FieldSizeSet(const Vector2& rSize) { return FieldSizeSet(rSize.x, rSize.y); }
  int FieldWidthSet(double dWidth);
  int FieldHeightSet(double dHeight);
  int NearSet(double dNear);
  int FarSet(double dFar);
  int ScaleSet(double dScale);
  int FocalDistanceSet(double dDistance);
  int PointSet(const AngleRel& rAngle);
  // 1 when the view's mode is MODE_LOCKED.
  int ModeSet(int32_t eMode);
  // Standard views 1 to 14 (direction and up vector; target and distance
  // kept); 1 for any other number.
  int StandardViewSet(int iView);
  // Turns the view about the target by the angle (counterclockwise seen
  // against the axis) about the horizontal screen axis (up x direction,
  // kind 4), the screen's up axis (5) or the viewing direction (6); 1 for
  // any other kind.
  int StandardViewSetAt(int iKind, const Angle& rAngle);

  // ---- maps
  const Matrix3& sWorldToView() const;
  const Matrix3& sViewToWorld() const;
  // View-space point to the view plane: (x, y), times -distance / z for a
  // perspective view. 1 when a perspective point lies in the eye plane
  // (|z| below D_MIN_VALUE); rOut is then left alone.
  int ViewToPlane(const Position3& rView, Position2& rOut) const;
  // View-plane point to view space: z = -distance for a perspective view,
  // 0 otherwise.
  Position3 sPlaneToView(const Position2& rPlane) const;
  // World point of a normalised view point: (x * width / 2, y * height / 2)
  // on the view plane, to view space and to the world.
  Position3 sNdcToWorld(const Position2& rNdc) const;
  // The line of sight through a world point: from the eye towards it for a
  // perspective view (the viewing direction when it is the eye), the viewing
  // direction otherwise.
  UnitVec3 uSightThrough(const Position3& rWorld) const;

  // ---- stored form (inline; readers refuse a damaged or newer record with
  // the object-stream error and leave the view unchanged)
  void Store(AStream& s) const;
  void Store(BStream& s) const;
  void Read(AStream& s);
  void Read(BStream& s);

  // Same mode and every other parameter within the tolerance.
  bool bEqualWithin(const ViewBase& rOther, double dTolerance) const;

  void Dump(const char* pcTitle = nullptr) const;

 protected:
  // The stored parameters, in stored order (CamBase writes them inside its
  // own form).
  struct Fields {
    int32_t eMode;
    Position3 sTarget;
    Position3 sEye;
    UnitVec3 uDirection;
    UnitVec3 uUp;
    double dFieldWidth;
    double dFieldHeight;
    double dViewDist;
    double dClipFront;
    double dClipBack;
    double dPersDist;
    double dScale;
    double dAngle;  // degrees
  };
  void FieldsGet(Fields& r) const;
  void FieldsSet(const Fields& r);
  static void FieldsWrite(AStream& s, const Fields& r);
  static void FieldsWrite(BStream& s, const Fields& r);
  static void FieldsRead(AStream& s, Fields& r);
  static void FieldsRead(BStream& s, Fields& r);
  // True for a record a view can take: finite numbers, unit direction and up
  // vector that are not parallel, sizes and distances of at least
  // D_MIN_VALUE, and an eye that lies the distance before the target.
  static bool bFieldsSound(const Fields& r);
  // Refuses a stored version newer than W4_VERSION: message-stack entry "can't
  // import version ..." with the class name, file exception.
  static void VersionCheck(uint32_t w4Version, uint32_t w4Known, const char* pcClass);
  // One text line of numbers in their shortest exact form, blank-separated.
  static void NumbersWrite(AStream& s, std::initializer_list<double> ld);
  // A damaged record: the object-stream error with the detail.
  [[noreturn]] static void Damaged(const char* pcDetail);

 private:
  int32_t _eMode;
  Position3 _sPos3Target;
  Position3 _sPos3Eye;
  UnitVec3 _uDirection;
  UnitVec3 _uUpVector;
  double _dFieldWidth;
  double _dFieldHeight;
  double _dViewDist;
  double _dClipFront;
  double _dClipBack;
  double _dPersDist;
  double _dScale;
  AngleRel _sAnglePoint;
  // Cached maps, valid while _bMatricesValid is 1.
  mutable int32_t _bMatricesValid;
  mutable Matrix3 _mWorldToView;
  mutable Matrix3 _mViewToWorld;

  void Changed() { _bMatricesValid = 0; }
  void MatricesUpdate() const;
  // Takes a new direction; an up vector parallel to it is carried along by
  // the turn from the old direction to the new one.
  void DirectionStore(const UnitVec3& rDirection);
  // Direction and up vector together, target and distance kept.
  void OrientationSet(const UnitVec3& rDirection, const UnitVec3& rUp);
  // Eye and target together (direction and distance follow); 1 and nothing
  // changed when they lie closer than D_MIN_VALUE.
  int EyeTargetSet(const Position3& rEye, const Position3& rTarget);
  // The text and the binary record are read the same way (AStream, BStream).
  template <class S>
  static void FieldsReadFrom(S& s, Fields& r);
  template <class S>
  void ReadFrom(S& s);
};

static_assert(std::is_trivially_copyable_v<ViewBase>);
