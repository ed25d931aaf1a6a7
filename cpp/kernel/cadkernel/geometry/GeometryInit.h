// Start-up and shut-down of the geometry module, and its logger.
//
// GeometryInit builds the module's shared objects in this order: the
// standard planes (XPlane::InitDefaults), the default Transform2 and
// Transform3 instances, then the process-wide identity XTransform2 and
// XTransform3. GeometryExit runs the matching exits in the same order.
// Further shared objects of the module (a default topology sheet) join
// through GeometryInitHookAdd: their start-up runs after the built-in ones,
// their exit after the built-in exits.
#pragma once

class Logger;

// 0 on success; 1 when the module was started already (nothing done).
int GeometryInit();
// 0 on success; 1 when the module was not started (nothing done).
int GeometryExit();
bool bGeometryStarted();

// Adds a start-up and an exit function (either may be null). A function
// added while the module runs has its start-up run at once.
void GeometryInitHookAdd(void (*pfnInit)(), void (*pfnExit)());

// Called before each step of GeometryInit and GeometryExit with the step's
// name ("XPlane", "Transform2", "Transform3", "XTransform", "hook" for an
// added function) and 1 for a start-up, 0 for an exit; null: none. For
// diagnostics and tests.
using GeometryStepObserver = void (*)(const char* pcStep, int bInit);
void GeometryStepObserverSet(GeometryStepObserver pfn);

// The logger "Geometry": warnings about input the geometry mended (a
// degenerate plane frame, a scale not above 0).
Logger& rGeometryLogger();
