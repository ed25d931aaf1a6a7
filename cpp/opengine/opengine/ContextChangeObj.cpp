#include "opengine/opengine/ContextChangeObj.h"

#include <map>

#include "opengine/opengine/XContextChgPropagateMsg.h"

namespace {

// The messages of the open phases by object; they own nothing but the
// message pointers (a closing function deletes the message).
using PhaseMap = std::map<XObject*, XContextChgPropagateMsg*>;

PhaseMap& rDynamicPhases() {
  static PhaseMap s_m;
  return s_m;
}

PhaseMap& rInstantPhases() {
  static PhaseMap s_m;
  return s_m;
}

void Close(PhaseMap& rMap, XObject* pObject, void (*pfnClose)(XContextChgPropagateMsg**)) {
  auto it = rMap.find(pObject);
  if (it == rMap.end()) return;
  XContextChgPropagateMsg* pMsg = it->second;
  rMap.erase(it);
  pfnClose(&pMsg);
}

}  // namespace

void ContextChangeObjInitDynamic(XObject* pObject, int32_t iOperationType) {
  PhaseMap& rMap = rDynamicPhases();
  if (!pObject || rMap.count(pObject)) return;
  rMap[pObject] = ContextChangePropagateOne(pObject, iOperationType);
}

void ContextChangeObjExitDynamic(XObject* pObject) { Close(rDynamicPhases(), pObject, ContextChangeMsgExitDynamic); }

void ContextChangeObjAbortDynamic(XObject* pObject) {
  Close(rDynamicPhases(), pObject, ContextChangeMsgAbortDynamic);
}

void ContextChangeObjInitInstant(XObject* pObject) {
  PhaseMap& rMap = rInstantPhases();
  if (!pObject || rMap.count(pObject)) return;
  rMap[pObject] = ContextChangeMsgCreateOne(pObject);
}

void ContextChangeObjExitInstant(XObject* pObject) { Close(rInstantPhases(), pObject, ContextChangeMsgExitInstant); }
