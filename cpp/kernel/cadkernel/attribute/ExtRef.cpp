#include "kernel/cadkernel/attribute/ExtRef.h"

#include <list>
#include <unordered_map>

#include "kernel/syskernel/xobject/XClass.h"

namespace {

struct Entry;
using EntryList = std::list<Entry*>;

// One entry and its places in the three indices.
struct Entry {
  uint64_t u8Key;
  XObject* pObject;
  const XClass* pCls;
  EntryList::iterator itKey;
  EntryList::iterator itObject;
  EntryList::iterator itClass;
};

struct Registry {
  std::unordered_map<uint64_t, EntryList> mapKey;
  std::unordered_map<const XObject*, EntryList> mapObject;
  std::unordered_map<const XClass*, EntryList> mapClass;
  uint32_t w4Count = 0;

  void Remove(Entry* pEntry) {
    RemoveFrom(mapKey, pEntry->u8Key, pEntry->itKey);
    RemoveFrom(mapObject, static_cast<const XObject*>(pEntry->pObject), pEntry->itObject);
    RemoveFrom(mapClass, pEntry->pCls, pEntry->itClass);
    delete pEntry;
    --w4Count;
  }

  template <class Map, class Key>
  static void RemoveFrom(Map& rMap, const Key& rKey, EntryList::iterator it) {
    auto itList = rMap.find(rKey);
    if (itList == rMap.end()) return;
    itList->second.erase(it);
    if (itList->second.empty()) rMap.erase(itList);
  }
};

// Process-wide and never destroyed: objects may leave it while the process
// ends.
Registry& rRegistry() {
  static Registry* const s_p = new Registry;
  return *s_p;
}

}  // namespace

void ExtRefEnter(XObject* pObject) {
  if (!pObject) return;
  Registry& r = rRegistry();
  const uint64_t u8Key = pObject->u8StgKey();
  auto itObject = r.mapObject.find(pObject);
  if (itObject != r.mapObject.end()) {
    for (const Entry* p : itObject->second) {
      if (p->u8Key == u8Key) return;
    }
  }
  auto* pEntry = new Entry{u8Key, pObject, pObject->pClassOf(), {}, {}, {}};
  EntryList& rKeyList = r.mapKey[u8Key];
  EntryList& rObjectList = r.mapObject[pObject];
  EntryList& rClassList = r.mapClass[pEntry->pCls];
  pEntry->itKey = rKeyList.insert(rKeyList.end(), pEntry);
  pEntry->itObject = rObjectList.insert(rObjectList.end(), pEntry);
  pEntry->itClass = rClassList.insert(rClassList.end(), pEntry);
  ++r.w4Count;
}

bool ExtRefDrop(const XObject* pObject) {
  Registry& r = rRegistry();
  auto it = r.mapObject.find(pObject);
  if (it == r.mapObject.end()) return true;
  // Remove erases the object's list with its last entry: work on a copy.
  const EntryList entries = it->second;
  for (Entry* p : entries) r.Remove(p);
  return false;
}

XObject* pExtRefFind(uint64_t u8Key, const XClass* pCls) {
  Registry& r = rRegistry();
  if (r.w4Count == 0) return nullptr;
  auto it = r.mapKey.find(u8Key);
  if (it == r.mapKey.end()) return nullptr;
  for (const Entry* p : it->second) {
    if (!pCls || p->pObject->bIsKindOf(pCls)) return p->pObject;
  }
  return nullptr;
}

std::vector<ExtRefEntry> ExtRefCollect(const XClass* pCls) {
  std::vector<ExtRefEntry> v;
  if (!pCls) return v;
  Registry& r = rRegistry();
  if (r.w4Count == 0) return v;
  std::vector<XClass*> vClasses;
  pCls->CollectSubClasses(vClasses, true);
  auto collect = [&](const XClass* pOne) {
    auto it = r.mapClass.find(pOne);
    if (it == r.mapClass.end()) return;
    for (const Entry* p : it->second) v.push_back({p->u8Key, p->pObject});
  };
  collect(pCls);
  for (const XClass* p : vClasses) collect(p);
  return v;
}

void ExtRefErase(uint64_t u8Key, const XObject* pObject) {
  Registry& r = rRegistry();
  auto it = r.mapKey.find(u8Key);
  if (it == r.mapKey.end()) return;
  const EntryList entries = it->second;
  for (Entry* p : entries) {
    if (!pObject || p->pObject == pObject) r.Remove(p);
  }
}

uint32_t w4ExtRefCount() { return rRegistry().w4Count; }

void ExtRefClear() {
  Registry& r = rRegistry();
  for (auto& rPair : r.mapKey) {
    for (Entry* p : rPair.second) delete p;
  }
  r.mapKey.clear();
  r.mapObject.clear();
  r.mapClass.clear();
  r.w4Count = 0;
}
