// Small helpers of the 2D point and curve elements: telling the attributes
// about a planar transformation, and the checks of values read from stored
// forms.
#pragma once

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Vector2.h"

class AttrOwner;
class XClass;
class XGeoCurveSeg2;
class XPlane;
class XTransform2;

// Tells every attribute of the owner about the change: with the 2D
// transformation done inside the plane, or with none (null transformation
// or no plane).
void OpAttTransform2(AttrOwner& rOwner, const XPlane* pPlane, const XTransform2* pTransform);

// The direction of a vector; 0 for a vector of length 0.
Angle OpAngleOf(const Vector2& v);

// True when two angles in degrees agree within the angle resolution (their
// difference near 0 modulo a full turn).
bool bOpSameAngle(double dDegreesA, double dDegreesB);

// True when the sweep kept by an arc element and the sweep of its geometry
// are the same: equal within the angle resolution and of one sense (a half
// turn one way and a half turn the other differ by a full turn, yet they
// run in opposite senses).
bool bOpSameSweep(double dDegreesA, double dDegreesB);

// A curve element read from a stream holds a geometry of the class its own
// class builds (or none, for data of a version that kept none); any other
// geometry is a damaged file: the fatal object-stream error naming pcWhat.
void OpGeometryClassCheck(const XGeoCurveSeg2* pGeometry, const XClass* pCls, const char* pcWhat);
