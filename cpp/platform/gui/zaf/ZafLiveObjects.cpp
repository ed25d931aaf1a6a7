// The live-object registry.
#include "platform/gui/zaf/ZafLiveObjects.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Registry {
  std::mutex lock;
  std::unordered_map<const void*, uint64_t> serials;
  uint64_t next = 0;
};

Registry& R() {
  static Registry* r = new Registry();  // outlives objects destroyed at exit
  return *r;
}

}  // namespace

uint64_t ZafLiveObjects::Register(const void* object) {
  if (!object) return 0;
  Registry& r = R();
  std::lock_guard<std::mutex> g(r.lock);
  auto [it, added] = r.serials.try_emplace(object, 0);
  if (added) it->second = ++r.next;
  return it->second;
}

void ZafLiveObjects::Unregister(const void* object) {
  Registry& r = R();
  std::lock_guard<std::mutex> g(r.lock);
  r.serials.erase(object);
}

bool ZafLiveObjects::IsLive(const void* object) { return Serial(object) != 0; }

uint64_t ZafLiveObjects::Serial(const void* object) {
  if (!object) return 0;
  Registry& r = R();
  std::lock_guard<std::mutex> g(r.lock);
  auto it = r.serials.find(object);
  return it == r.serials.end() ? 0 : it->second;
}

bool ZafLiveObjects::IsSame(const void* object, uint64_t serial) {
  if (!object) return true;
  return serial != 0 && Serial(object) == serial;
}

size_t ZafLiveObjects::Count() {
  Registry& r = R();
  std::lock_guard<std::mutex> g(r.lock);
  return r.serials.size();
}
