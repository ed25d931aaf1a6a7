#include "kernel/cadkernel/geometry/GeometryInit.h"

#include <utility>
#include <vector>

#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/cadkernel/geometry/XTransform3.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/arithmetic/Transform3.h"
#include "kernel/syskernel/system/Logger.h"

namespace {

struct Hooks {
  std::vector<std::pair<void (*)(), void (*)()>> v;
  bool bStarted = false;
};

Hooks& rHooks() {
  // Needed while the process ends: never destroyed.
  static Hooks* s_pHooks = new Hooks();
  return *s_pHooks;
}

// The defaults of the logged transformation objects.
void XTransformInitDefaults() {
  XTransform2::InitDefaults();
  XTransform3::InitDefaults();
}

void XTransformExitDefaults() {
  XTransform2::ExitDefaults();
  XTransform3::ExitDefaults();
}

}  // namespace

int GeometryInit() {
  Hooks& r = rHooks();
  if (r.bStarted) return 1;
  r.bStarted = true;
  XPlane::InitDefaults();
  Transform2::InitDefaults();
  Transform3::InitDefaults();
  XTransformInitDefaults();
  for (std::size_t i = 0; i < r.v.size(); ++i)
    if (r.v[i].first) r.v[i].first();
  return 0;
}

int GeometryExit() {
  Hooks& r = rHooks();
  if (!r.bStarted) return 1;
  r.bStarted = false;
  // The exits run in the order of the start-up.
  XPlane::ExitDefaults();
  Transform2::ExitDefaults();
  Transform3::ExitDefaults();
  XTransformExitDefaults();
  for (std::size_t i = 0; i < r.v.size(); ++i)
    if (r.v[i].second) r.v[i].second();
  return 0;
}

bool bGeometryStarted() { return rHooks().bStarted; }

void GeometryInitHookAdd(void (*pfnInit)(), void (*pfnExit)()) {
  Hooks& r = rHooks();
  r.v.emplace_back(pfnInit, pfnExit);
  if (r.bStarted && pfnInit) pfnInit();
}

Logger& rGeometryLogger() {
  static Logger& s_rLogger = Logger::rGetLogger("Geometry");
  return s_rLogger;
}
