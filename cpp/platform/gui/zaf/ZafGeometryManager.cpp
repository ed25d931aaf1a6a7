#include "platform/gui/zaf/ZafGeometryManager.h"

#include <algorithm>

#include "platform/gui/zaf/ZafSupport.h"
#include "platform/gui/zaf/ZafWindow.h"

ZafGeometryManager::ZafGeometryManager() {
  SetSupportObject(true);
  SetStringID("ZAF_NUMID_GEOMETRY");
  SetNumberID(ZAF_NUMID_GEOMETRY);
}

ZafGeometryManager::~ZafGeometryManager() { ZafList::Destroy(); }

ZafConstraint* ZafGeometryManager::Add(ZafConstraint* constraint) {
  return static_cast<ZafConstraint*>(ZafList::Add(constraint));
}

ZafConstraint* ZafGeometryManager::Subtract(ZafConstraint* constraint) {
  return static_cast<ZafConstraint*>(ZafList::Subtract(constraint));
}

ZafConstraint* ZafGeometryManager::Constraint(const char* stringID) const {
  return static_cast<ZafConstraint*>(ZafList::Get(stringID));
}

void ZafGeometryManager::Forget(const ZafWindowObject* object) {
  if (!object) return;
  for (ZafConstraint* c = First(); c;) {
    auto* next = static_cast<ZafConstraint*>(c->Next());
    if (c->Object() == object || c->Reference() == object) {
      ZafList::Subtract(c);
      delete c;
    }
    c = next;
  }
}

std::vector<ZafWindowObject*> ZafGeometryManager::Objects() const {
  std::vector<ZafWindowObject*> objects;
  for (ZafConstraint* c = First(); c; c = static_cast<ZafConstraint*>(c->Next()))
    if (c->Object() && std::find(objects.begin(), objects.end(), c->Object()) == objects.end())
      objects.push_back(c->Object());
  return objects;
}

ZafWindow* ZafGeometryManager::LayoutWindow() const { return ParentWindow(); }

std::vector<std::pair<ZafWindowObject*, ZafRegionStruct>> ZafGeometryManager::Compute() const {
  std::vector<std::pair<ZafWindowObject*, ZafRegionStruct>> regions;
  ZafWindow* window = LayoutWindow();
  if (!window) return regions;
  const ZafRegionStruct client = window->ClientRegion();
  auto current = [&](ZafWindowObject* object) -> ZafRegionStruct* {
    for (auto& [o, r] : regions)
      if (o == object) return &r;
    return nullptr;
  };
  for (ZafConstraint* c = First(); c; c = static_cast<ZafConstraint*>(c->Next())) {
    ZafWindowObject* object = c->Object();
    // Only objects of the window are laid out, measured from the window or
    // from objects of the window.
    if (!object || object->Parent() != window) continue;
    ZafWindowObject* reference = c->Reference();
    if (reference && reference->Parent() != window) continue;
    ZafRegionStruct referenceRegion;
    if (reference) {
      const ZafRegionStruct* r = current(reference);
      referenceRegion = r ? *r : reference->RegionCompute();
    }
    ZafRegionStruct* region = current(object);
    if (!region) {
      regions.emplace_back(object, object->RegionCompute());
      region = &regions.back().second;
    }
    c->Apply(*region, client, reference ? &referenceRegion : nullptr, CoordinateType());
  }
  return regions;
}

ZafEventType ZafGeometryManager::EventHandle(const ZafEventStruct& event) {
  if (event.type != ZAF_EVENT_COMPUTE_LAYOUT) return ZafWindowObject::EventHandle(event);
  for (const auto& [object, region] : Compute())
    if (region != object->Region())
      object->Event(ZafRegionEvent(ZAF_EVENT_MOVE_SIZE, object, region));
  return event.type;
}
