#include "kernel/cadkernel/geometry/ViewBase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "kernel/syskernel/arithmetic/MathFunc.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/xobject/XStream.h"

namespace {

const char* const MODULE_VIEWBASE = "cpp\\kernel\\cadkernel\\geometry\\src\\ViewBase";
constexpr int LINE_NEWER_VERSION = 512;

// The standard views 1 to 14: viewing direction (normalised on use) and up
// vector.
struct StandardView {
  double x, y, z;
  double ux, uy, uz;
};
constexpr StandardView STANDARD_VIEWS[14] = {
    {0, 0, -1, 0, 1, 0},  {0, 0, 1, 0, 1, 0},   {1, 0, 0, 0, 0, 1},    {-1, 0, 0, 0, 0, 1},
    {0, 1, 0, 0, 0, 1},   {0, -1, 0, 0, 0, 1},  {1, 1, -1, 0, 0, 1},   {-1, 1, -1, 0, 0, 1},
    {1, -1, -1, 0, 0, 1}, {-1, -1, -1, 0, 0, 1}, {1, 1, 1, 0, 0, 1},   {-1, 1, 1, 0, 0, 1},
    {1, -1, 1, 0, 0, 1},  {-1, -1, 1, 0, 0, 1}};

// A unit vector taken as it is (no normalising, no report).
UnitVec3 uExact(double x, double y, double z) {
  UnitVec3 u;
  u.x = x;
  u.y = y;
  u.z = z;
  return u;
}

Vector3 vOf(const UnitVec3& u) { return Vector3(u.x, u.y, u.z); }

// The unit vector of a vector that is not short.
UnitVec3 uUnitOf(const Vector3& v) {
  const double d = v.dLength();
  return uExact(v.x / d, v.y / d, v.z / d);
}

// v turned by the angle (radians) about the unit axis k, counterclockwise
// seen against k.
Vector3 vTurned(const Vector3& v, const Vector3& k, double dRadians) {
  const double c = std::cos(dRadians);
  const double s = std::sin(dRadians);
  return v * c + Cross(k, v) * s + k * ((k * v) * (1.0 - c));
}

// The turn that carries the unit vector a onto b, applied to v (a half turn
// about an axis perpendicular to a when b is opposite).
Vector3 vTurnedFromTo(const Vector3& v, const Vector3& a, const Vector3& b) {
  const Vector3 vAxis = Cross(a, b);
  const double dSin = vAxis.dLength();
  const double dCos = a * b;
  if (dSin < 1e-12) {
    if (dCos > 0.0) return v;
    const UnitVec3 uPerp = UnitVec3(a).uOrthogonal();
    return vTurned(v, vOf(uPerp), dPI);
  }
  return vTurned(v, vAxis / dSin, std::atan2(dSin, dCos));
}

bool bFinite(double d) { return std::isfinite(d); }
bool bFinite(const Position3& p) { return bFinite(p.x) && bFinite(p.y) && bFinite(p.z); }
bool bFinite(const UnitVec3& u) { return bFinite(u.x) && bFinite(u.y) && bFinite(u.z); }
bool bUnit(const UnitVec3& u) { return bFinite(u) && std::fabs(vOf(u).dLength() - 1.0) <= 1e-6; }

// Text items: numbers in their shortest exact form, separated by blanks,
// one group per line.
void TextNumber(std::string& rLine, double d) {
  char ac[40];
  const std::to_chars_result r = std::to_chars(ac, ac + sizeof ac, d);
  if (!rLine.empty()) rLine += ' ';
  rLine.append(ac, r.ec == std::errc() ? static_cast<size_t>(r.ptr - ac) : 0);
}

void TextLine(AStream& s, const std::string& rLine) { s << rLine.c_str() << NewLine; }

void TextTriple(AStream& s, double x, double y, double z) {
  std::string sLine;
  TextNumber(sLine, x);
  TextNumber(sLine, y);
  TextNumber(sLine, z);
  TextLine(s, sLine);
}

template <class S, class T>
void ReadTriple(S& s, T& r) {
  s >> r.x >> r.y >> r.z;
}

}  // namespace

ViewBase::ViewBase()
    : _eMode(MODE_PARALLEL),
      _sPos3Target(0.0, 0.0, 0.0),
      _sPos3Eye(0.0, 0.0, 100.0),
      _uDirection(uExact(0.0, 0.0, -1.0)),
      _uUpVector(uExact(0.0, 1.0, 0.0)),
      _dFieldWidth(2.0),
      _dFieldHeight(2.0),
      _dViewDist(100.0),
      _dClipFront(1.0),
      _dClipBack(1000.0),
      _dPersDist(100.0),
      _dScale(1.0),
      _sAnglePoint(),
      _bMatricesValid(0),
      _mWorldToView(),
      _mViewToWorld() {}

// ---------------------------------------------------------------- frame

UnitVec3 ViewBase::uScreenRight() const {
  MatricesUpdate();
  return uExact(_mViewToWorld._adCoeff[0][0], _mViewToWorld._adCoeff[0][1], _mViewToWorld._adCoeff[0][2]);
}

UnitVec3 ViewBase::uScreenUp() const {
  MatricesUpdate();
  return uExact(_mViewToWorld._adCoeff[1][0], _mViewToWorld._adCoeff[1][1], _mViewToWorld._adCoeff[1][2]);
}

void ViewBase::MatricesUpdate() const {
  if (_bMatricesValid) return;
  const Vector3 vDir = vOf(_uDirection);
  Vector3 vRight = Cross(vDir, vOf(_uUpVector));
  if (vRight.dLength() < 1e-12) {
    // Only a record that bypassed the setters can get here: any horizontal
    // axis will do.
    vRight = vOf(_uDirection.uOrthogonal());
  }
  const UnitVec3 uRight = uUnitOf(vRight);
  const UnitVec3 uUp = uUnitOf(Cross(vOf(uRight), vDir));
  const UnitVec3 uBack = uExact(-_uDirection.x, -_uDirection.y, -_uDirection.z);
  _mViewToWorld = Matrix3::mFrame(_sPos3Eye, uBack, uRight, uUp);
  _mWorldToView = Matrix3::mFrameInverse(_sPos3Eye, uBack, uRight, uUp);
  _bMatricesValid = 1;
}

const Matrix3& ViewBase::sWorldToView() const {
  MatricesUpdate();
  return _mWorldToView;
}

const Matrix3& ViewBase::sViewToWorld() const {
  MatricesUpdate();
  return _mViewToWorld;
}

// ---------------------------------------------------------------- setters

void ViewBase::DirectionStore(const UnitVec3& rDirection) {
  if (Resolution::rSystem().eParallel(rDirection, _uUpVector) != 0) {
    // The up vector would lose its meaning: carry it along with the turn
    // from the old direction to the new one.
    const Vector3 vUp = vTurnedFromTo(vOf(_uUpVector), vOf(_uDirection), vOf(rDirection));
    _uUpVector = uUnitOf(vUp);
  }
  _uDirection = rDirection;
}

int ViewBase::EyeTargetSet(const Position3& rEye, const Position3& rTarget) {
  const Vector3 v = rTarget - rEye;
  const double d = v.dLength();
  if (!(d >= D_MIN_VALUE)) return 1;
  DirectionStore(uUnitOf(v));
  _sPos3Eye = rEye;
  _sPos3Target = rTarget;
  _dViewDist = d;
  Changed();
  return 0;
}

int ViewBase::EyeSet(const Position3& rEye) { return EyeTargetSet(rEye, _sPos3Target); }

int ViewBase::TargetSet(const Position3& rTarget) { return EyeTargetSet(_sPos3Eye, rTarget); }

int ViewBase::EyeMove(const Position3& rPosition) {
  _sPos3Target = rPosition;
  _sPos3Eye = rPosition - _dViewDist * _uDirection;
  Changed();
  return 0;
}

int ViewBase::DirectionSet(const UnitVec3& rDirection) {
  DirectionStore(rDirection);
  _sPos3Target = _sPos3Eye + _dViewDist * _uDirection;
  Changed();
  return 0;
}

int ViewBase::UpVectorSet(const UnitVec3& rUp) {
  if (Resolution::rSystem().eParallel(rUp, _uDirection) != 0) return 1;
  _uUpVector = rUp;
  Changed();
  return 0;
}

int ViewBase::DistanceSet(double dDistance) {
  if (!(dDistance >= D_MIN_VALUE)) return 1;
  const double dChange = dDistance - _dViewDist;
  _sPos3Target = _sPos3Eye + dDistance * _uDirection;
  _dViewDist = dDistance;
  // A near plane moved through the eye would clip everything: it goes to
  // d / 100 instead.
  const double dNear = _dClipFront + dChange;
  _dClipFront = dNear >= D_MIN_VALUE ? std::min(dNear, dDistance / 100.0) : dDistance / 100.0;
  _dClipBack = std::max(_dClipBack + dChange, 10.0 * dDistance);
  Changed();
  return 0;
}

int ViewBase::FieldSizeSet(double dWidth, double dHeight) {
  if (!(dWidth >= D_MIN_VALUE) || !(dHeight >= D_MIN_VALUE)) return 1;
  _dFieldWidth = dWidth;
  _dFieldHeight = dHeight;
  Changed();
  return 0;
}

int ViewBase::FieldWidthSet(double dWidth) { return FieldSizeSet(dWidth, _dFieldHeight); }

int ViewBase::FieldHeightSet(double dHeight) { return FieldSizeSet(_dFieldWidth, dHeight); }

int ViewBase::NearSet(double dNear) {
  if (!(dNear >= D_MIN_VALUE)) return 1;
  _dClipFront = dNear;
  Changed();
  return 0;
}

int ViewBase::FarSet(double dFar) {
  if (!(dFar >= D_MIN_VALUE)) return 1;
  _dClipBack = dFar;
  Changed();
  return 0;
}

int ViewBase::ScaleSet(double dScale) {
  if (!(dScale >= D_MIN_VALUE)) return 1;
  _dScale = dScale;
  Changed();
  return 0;
}

int ViewBase::FocalDistanceSet(double dDistance) {
  if (!(dDistance >= D_MIN_VALUE)) return 1;
  _dPersDist = dDistance;
  Changed();
  return 0;
}

int ViewBase::PointSet(const AngleRel& rAngle) {
  if (!bFinite(rAngle.dGet())) return 1;
  _sAnglePoint = rAngle;
  Changed();
  return 0;
}

int ViewBase::ModeSet(int32_t eMode) {
  if (_eMode == MODE_LOCKED) return 1;
  _eMode = eMode;
  Changed();
  return 0;
}

void ViewBase::OrientationSet(const UnitVec3& rDirection, const UnitVec3& rUp) {
  _uDirection = rDirection;
  _uUpVector = rUp;
  _sPos3Eye = _sPos3Target - _dViewDist * _uDirection;
  Changed();
}

int ViewBase::StandardViewSet(int iView) {
  if (iView < 1 || iView > 14) return 1;
  const StandardView& r = STANDARD_VIEWS[iView - 1];
  OrientationSet(uUnitOf(Vector3(r.x, r.y, r.z)), uExact(r.ux, r.uy, r.uz));
  return 0;
}

int ViewBase::StandardViewSetAt(int iKind, const Angle& rAngle) {
  if (iKind != TURN_HORIZONTAL && iKind != TURN_UP && iKind != TURN_DIRECTION) return 1;
  const Vector3 vDir = vOf(_uDirection);
  const Vector3 vUp = vOf(uScreenUp());
  Vector3 vAxis;
  if (iKind == TURN_HORIZONTAL) {
    vAxis = Cross(vUp, vDir);
  } else if (iKind == TURN_UP) {
    vAxis = vUp;
  } else {
    vAxis = vDir;
  }
  vAxis = vOf(uUnitOf(vAxis));
  const double dRadians = rAngle.dGet() * dPI / 180.0;
  const UnitVec3 uDir = uUnitOf(vTurned(vDir, vAxis, dRadians));
  const UnitVec3 uUp = uUnitOf(vTurned(vUp, vAxis, dRadians));
  OrientationSet(uDir, uUp);
  return 0;
}

// ---------------------------------------------------------------- maps

int ViewBase::ViewToPlane(const Position3& rView, Position2& rOut) const {
  if (!bPerspective()) {
    rOut = Position2(rView.x, rView.y);
    return 0;
  }
  if (!(std::fabs(rView.z) >= D_MIN_VALUE)) return 1;
  const double f = -_dViewDist / rView.z;
  rOut = Position2(rView.x * f, rView.y * f);
  return 0;
}

Position3 ViewBase::sPlaneToView(const Position2& rPlane) const {
  return Position3(rPlane.x, rPlane.y, bPerspective() ? -_dViewDist : 0.0);
}

Position3 ViewBase::sNdcToWorld(const Position2& rNdc) const {
  const Position2 sPlane(rNdc.x * _dFieldWidth / 2.0, rNdc.y * _dFieldHeight / 2.0);
  return sPlaneToView(sPlane) * sViewToWorld();
}

UnitVec3 ViewBase::uSightThrough(const Position3& rWorld) const {
  if (!bPerspective()) return _uDirection;
  const Vector3 v = rWorld - _sPos3Eye;
  if (!(v.dLength() >= D_MIN_VALUE)) return _uDirection;
  return uUnitOf(v);
}

// ---------------------------------------------------------------- comparison

bool ViewBase::bEqualWithin(const ViewBase& r, double t) const {
  auto near = [t](double a, double b) { return std::fabs(a - b) <= t; };
  auto near3 = [&near](const auto& a, const auto& b) { return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z); };
  return _eMode == r._eMode && near3(_sPos3Target, r._sPos3Target) && near3(_sPos3Eye, r._sPos3Eye) &&
         near3(_uDirection, r._uDirection) && near3(_uUpVector, r._uUpVector) && near(_dFieldWidth, r._dFieldWidth) &&
         near(_dFieldHeight, r._dFieldHeight) && near(_dViewDist, r._dViewDist) &&
         near(_dClipFront, r._dClipFront) && near(_dClipBack, r._dClipBack) && near(_dPersDist, r._dPersDist) &&
         near(_dScale, r._dScale) && near(_sAnglePoint.dGet(), r._sAnglePoint.dGet());
}

// ---------------------------------------------------------------- stored form

void ViewBase::FieldsGet(Fields& r) const {
  r.eMode = _eMode;
  r.sTarget = _sPos3Target;
  r.sEye = _sPos3Eye;
  r.uDirection = _uDirection;
  r.uUp = _uUpVector;
  r.dFieldWidth = _dFieldWidth;
  r.dFieldHeight = _dFieldHeight;
  r.dViewDist = _dViewDist;
  r.dClipFront = _dClipFront;
  r.dClipBack = _dClipBack;
  r.dPersDist = _dPersDist;
  r.dScale = _dScale;
  r.dAngle = _sAnglePoint.dGet();
}

void ViewBase::FieldsSet(const Fields& r) {
  _eMode = r.eMode;
  _sPos3Target = r.sTarget;
  _sPos3Eye = r.sEye;
  _uDirection = r.uDirection;
  _uUpVector = r.uUp;
  _dFieldWidth = r.dFieldWidth;
  _dFieldHeight = r.dFieldHeight;
  _dViewDist = r.dViewDist;
  _dClipFront = r.dClipFront;
  _dClipBack = r.dClipBack;
  _dPersDist = r.dPersDist;
  _dScale = r.dScale;
  _sAnglePoint = AngleRel(r.dAngle);
  Changed();
}

void ViewBase::FieldsWrite(AStream& s, const Fields& r) {
  s << r.eMode << NewLine;
  TextTriple(s, r.sTarget.x, r.sTarget.y, r.sTarget.z);
  TextTriple(s, r.sEye.x, r.sEye.y, r.sEye.z);
  TextTriple(s, r.uDirection.x, r.uDirection.y, r.uDirection.z);
  TextTriple(s, r.uUp.x, r.uUp.y, r.uUp.z);
  std::string sLine;
  TextNumber(sLine, r.dFieldWidth);
  TextNumber(sLine, r.dFieldHeight);
  TextLine(s, sLine);
  sLine.clear();
  for (double d : {r.dViewDist, r.dClipFront, r.dClipBack, r.dPersDist, r.dScale, r.dAngle}) TextNumber(sLine, d);
  TextLine(s, sLine);
}

void ViewBase::FieldsWrite(BStream& s, const Fields& r) {
  s << r.eMode;
  for (const Position3* p : {&r.sTarget, &r.sEye}) s << p->x << p->y << p->z;
  for (const UnitVec3* p : {&r.uDirection, &r.uUp}) s << p->x << p->y << p->z;
  for (double d :
       {r.dFieldWidth, r.dFieldHeight, r.dViewDist, r.dClipFront, r.dClipBack, r.dPersDist, r.dScale, r.dAngle}) {
    s << d;
  }
}

template <class S>
void ViewBase::FieldsReadFrom(S& s, Fields& r) {
  s >> r.eMode;
  ReadTriple(s, r.sTarget);
  ReadTriple(s, r.sEye);
  ReadTriple(s, r.uDirection);
  ReadTriple(s, r.uUp);
  s >> r.dFieldWidth >> r.dFieldHeight;
  s >> r.dViewDist >> r.dClipFront >> r.dClipBack >> r.dPersDist >> r.dScale >> r.dAngle;
}

void ViewBase::FieldsRead(AStream& s, Fields& r) { FieldsReadFrom(s, r); }

void ViewBase::FieldsRead(BStream& s, Fields& r) { FieldsReadFrom(s, r); }

bool ViewBase::bFieldsSound(const Fields& r) {
  if (!bFinite(r.sTarget) || !bFinite(r.sEye) || !bUnit(r.uDirection) || !bUnit(r.uUp)) return false;
  for (double d : {r.dFieldWidth, r.dFieldHeight, r.dViewDist, r.dClipFront, r.dClipBack, r.dPersDist, r.dScale}) {
    if (!bFinite(d) || !(d >= D_MIN_VALUE)) return false;
  }
  if (!bFinite(r.dAngle)) return false;
  if (Resolution::rSystem().eParallel(r.uDirection, r.uUp) != 0) return false;
  const Vector3 vMiss = (r.sEye + r.dViewDist * r.uDirection) - r.sTarget;
  return vMiss.dLength() <= 1e-6 * (1.0 + r.dViewDist);
}

void ViewBase::NumbersWrite(AStream& s, std::initializer_list<double> ld) {
  std::string sLine;
  for (double d : ld) TextNumber(sLine, d);
  TextLine(s, sLine);
}

void ViewBase::VersionCheck(uint32_t w4Version, uint32_t w4Known, const char* pcClass) {
  if (w4Version >= 1 && w4Version <= w4Known) return;
  if (w4Version == 0) Damaged((std::string(pcClass) + ": stored version 0").c_str());
  rMsgStack().Push(MODULE_VIEWBASE, LINE_NEWER_VERSION, ErrXStreamNewerVersion.pcMsg(),
                   static_cast<int32_t>(w4Version), pcClass);
  RaiseFileException(FILE_ERR_READ);
}

void ViewBase::Damaged(const char* pcDetail) { XStream::FatalError(pcDetail); }

void ViewBase::Store(AStream& s) const {
  Fields r;
  FieldsGet(r);
  s << W4_VERSION << NewLine;
  FieldsWrite(s, r);
}

void ViewBase::Store(BStream& s) const {
  Fields r;
  FieldsGet(r);
  s << W4_VERSION;
  FieldsWrite(s, r);
}

template <class S>
void ViewBase::ReadFrom(S& s) {
  uint32_t w4Version = 0;
  s >> w4Version;
  VersionCheck(w4Version, W4_VERSION, "ViewBase");
  Fields r;
  FieldsRead(s, r);
  if (!bFieldsSound(r)) Damaged("ViewBase: damaged view parameters");
  FieldsSet(r);
}

void ViewBase::Read(AStream& s) { ReadFrom(s); }

void ViewBase::Read(BStream& s) { ReadFrom(s); }

// ---------------------------------------------------------------- dump

void ViewBase::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# ViewBase");
  DebugPrintf("_eMode=%d", static_cast<int>(_eMode));
  DebugPrintf("_sPos3Target=(%g,%g,%g)", _sPos3Target.x, _sPos3Target.y, _sPos3Target.z);
  DebugPrintf("_sPos3Eye=(%g,%g,%g)", _sPos3Eye.x, _sPos3Eye.y, _sPos3Eye.z);
  DebugPrintf("_uDirection=(%g,%g,%g)", _uDirection.x, _uDirection.y, _uDirection.z);
  DebugPrintf("_uUpVector=(%g,%g,%g)", _uUpVector.x, _uUpVector.y, _uUpVector.z);
  DebugPrintf("_dFieldWidth=%g _dFieldHeight=%g", _dFieldWidth, _dFieldHeight);
  DebugPrintf("_dViewDist=%g _dClipFront=%g _dClipBack=%g", _dViewDist, _dClipFront, _dClipBack);
  DebugPrintf("_dPersDist=%g _dScale=%g _sAnglePoint=%g", _dPersDist, _dScale, _sAnglePoint.dGet());
  DebugDumpEnd(pcTitle);
}
