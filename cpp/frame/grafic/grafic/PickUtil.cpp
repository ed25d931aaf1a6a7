#include "frame/grafic/grafic/PickUtil.h"

#include <map>
#include <set>
#include <unordered_map>

namespace {

// The registries are never destroyed: display objects that die while the
// process ends still unregister safely.
std::map<XGrf*, std::set<PickUtil::PickSingleResult*>>& Results() {
  static auto* p = new std::map<XGrf*, std::set<PickUtil::PickSingleResult*>>;
  return *p;
}

struct SelectionNames {
  std::unordered_map<XGrf*, uint32_t> byObject;
  std::unordered_map<uint32_t, XGrf*> byName;
  uint32_t iCounter = 0;
};

SelectionNames& Names() {
  static auto* p = new SelectionNames;
  return *p;
}

void Register(XGrf* pObject, PickUtil::PickSingleResult* pResult) {
  if (pObject) Results()[pObject].insert(pResult);
}

void Unregister(XGrf* pObject, PickUtil::PickSingleResult* pResult) {
  auto it = Results().find(pObject);
  if (it == Results().end()) return;
  it->second.erase(pResult);
  if (it->second.empty()) Results().erase(it);
}

}  // namespace

namespace PickUtil {

PickSingleResult::PickSingleResult(XGrf* pObject, void* pElement) : _pObject(pObject), _pElement(pElement) {
  Register(_pObject, this);
}

PickSingleResult::PickSingleResult(const PickSingleResult& r) : PickResult() {
  SetAll(r._pObject, r._pElement, r._sText);
}

PickSingleResult& PickSingleResult::operator=(const PickSingleResult& r) {
  if (this != &r) SetAll(r._pObject, r._pElement, r._sText);
  return *this;
}

PickSingleResult::~PickSingleResult() {
  if (_pObject) Unregister(_pObject, this);
  Reset();
}

void PickSingleResult::Set(XGrf* pObject, void* pElement) {
  if (pObject != _pObject) {
    if (_pObject) Unregister(_pObject, this);
    _pObject = pObject;
    Register(_pObject, this);
  }
  _pElement = pElement;
  _sText.clear();
}

void PickSingleResult::SetAll(XGrf* pObject, void* pElement, const std::string& sText) {
  const std::string s = sText;  // the result's own text may be passed
  Set(pObject, pElement);
  _sText = s;
}

void PickSingleResult::Reset() {
  _pObject = nullptr;
  _pElement = nullptr;
  _sText.clear();
}

PickMultipleResult::PickMultipleResult(GcGrafic* pContext, LinkList* pList, Filter pFilter, void* pFilterData,
                                       LinkList* pList2)
    : _pContext(pContext), _pList(pList), _pFilter(pFilter), _pFilterData(pFilterData), _pList2(pList2) {}

void PickMultipleResult::Add(XGrf* pObject) {
  if (!_pList) return;
  _pList->Add(new PickHitLink(pObject));
  ++_w2Count;
}

}  // namespace PickUtil

void PickRegistryForget(XGrf* pObject) {
  auto it = Results().find(pObject);
  if (it == Results().end()) return;
  const auto results = std::move(it->second);
  Results().erase(it);
  for (PickUtil::PickSingleResult* p : results) p->Reset();
}

size_t PickRegistryCount(XGrf* pObject) {
  auto it = Results().find(pObject);
  return it == Results().end() ? 0 : it->second.size();
}

uint32_t iSelectionName(XGrf* pObject) {
  if (!pObject) return 0;
  SelectionNames& n = Names();
  auto it = n.byObject.find(pObject);
  if (it != n.byObject.end()) return it->second;
  const uint32_t iName = ++n.iCounter;
  n.byObject.emplace(pObject, iName);
  n.byName.emplace(iName, pObject);
  return iName;
}

XGrf* pSelectionObject(uint32_t iName) {
  auto it = Names().byName.find(iName);
  return it == Names().byName.end() ? nullptr : it->second;
}

void SelectionNameForget(XGrf* pObject) {
  SelectionNames& n = Names();
  auto it = n.byObject.find(pObject);
  if (it == n.byObject.end()) return;
  n.byName.erase(it->second);
  n.byObject.erase(it);
}
