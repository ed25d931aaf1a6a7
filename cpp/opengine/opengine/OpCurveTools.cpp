#include "opengine/opengine/OpCurveTools.h"

#include "kernel/cadkernel/attribute/AttrOwner.h"
#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/arithmetic/Transform3.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/XStream.h"

void OpAttTransform2(AttrOwner& rOwner, const XPlane* pPlane, const XTransform2* pTransform) {
  if (!pTransform || !pPlane) {
    rOwner.iAttTransform(nullptr);
    return;
  }
  // Plane coordinates, the planar map, back to the world.
  Transform3 t3;
  t3.Multiply(pPlane->mWorldToPlane() * Matrix3(pTransform->rGetMatrix()) * pPlane->mPlaneToWorld());
  rOwner.iAttTransform(&t3);
}

Angle OpAngleOf(const Vector2& v) {
  if (v.x == 0.0 && v.y == 0.0) return Angle();
  return Angle(v);
}

bool bOpSameAngle(double dDegreesA, double dDegreesB) {
  return Resolution::rSystem().eParallelAngle(dDegToRad(dDegreesA - dDegreesB)) == 1;
}

bool bOpSameSweep(double dDegreesA, double dDegreesB) {
  return bOpSameAngle(dDegreesA, dDegreesB) && (dDegreesA < 0.0) == (dDegreesB < 0.0);
}

void OpGeometryClassCheck(const XGeoCurveSeg2* pGeometry, const XClass* pCls, const char* pcWhat) {
  if (pGeometry && !pGeometry->bIsKindOf(pCls)) XStream::FatalError(Strg(pcWhat) + ": geometry of a wrong class");
}
