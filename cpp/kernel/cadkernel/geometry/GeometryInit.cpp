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

// The built-in steps, in the order of the start-up; the exits run in the
// same order.
struct Step {
  const char* pcName;
  void (*pfnInit)();
  void (*pfnExit)();
};
constexpr Step A_STEPS[] = {
    {"XPlane", &XPlane::InitDefaults, &XPlane::ExitDefaults},
    {"Transform2", &Transform2::InitDefaults, &Transform2::ExitDefaults},
    {"Transform3", &Transform3::InitDefaults, &Transform3::ExitDefaults},
    {"XTransform", &XTransformInitDefaults, &XTransformExitDefaults},
};

GeometryStepObserver s_pfnObserver = nullptr;

void Run(const char* pcName, void (*pfn)(), int bInit) {
  if (s_pfnObserver) s_pfnObserver(pcName, bInit);
  if (pfn) pfn();
}

}  // namespace

int GeometryInit() {
  Hooks& r = rHooks();
  if (r.bStarted) return 1;
  r.bStarted = true;
  for (const Step& step : A_STEPS) Run(step.pcName, step.pfnInit, 1);
  for (std::size_t i = 0; i < r.v.size(); ++i) Run("hook", r.v[i].first, 1);
  return 0;
}

int GeometryExit() {
  Hooks& r = rHooks();
  if (!r.bStarted) return 1;
  r.bStarted = false;
  // The exits run in the order of the start-up.
  for (const Step& step : A_STEPS) Run(step.pcName, step.pfnExit, 0);
  for (std::size_t i = 0; i < r.v.size(); ++i) Run("hook", r.v[i].second, 0);
  return 0;
}

void GeometryStepObserverSet(GeometryStepObserver pfn) { s_pfnObserver = pfn; }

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
