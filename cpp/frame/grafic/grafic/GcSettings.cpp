#include "frame/grafic/grafic/GcSettings.h"

namespace {

GcSettingsProvider& Provider() {
  static GcSettingsProvider p = nullptr;
  return p;
}

}  // namespace

void GcSettingsProviderSet(GcSettingsProvider pProvider) { Provider() = pProvider; }

GcSettings GcSettingsGet() { return Provider() ? Provider()() : GcSettings{}; }

GcProcessState& rGcProcessState() {
  // Never destroyed: display objects may still draw while the process ends.
  static GcProcessState* p = new GcProcessState;
  return *p;
}

void GcProcessStateReset() {
  rGcProcessState() = GcProcessState{};
  Provider() = nullptr;
}
