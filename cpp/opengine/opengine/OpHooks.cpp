#include "opengine/opengine/OpHooks.h"

#include "opengine/opengine/XAttStoreProps.h"

namespace {

OpHooks*& rpInstalled() {
  static OpHooks* s_p = nullptr;
  return s_p;
}

}  // namespace

OpHooks& rOpHooks() {
  static OpHooks s_neutral;
  OpHooks* p = rpInstalled();
  return p ? *p : s_neutral;
}

OpHooks* OpHooksSet(OpHooks* pHooks) {
  OpHooks* pOld = rpInstalled();
  rpInstalled() = pHooks;
  return pOld;
}

int OpHooks::iStoreMarkerTake(XOpObject* pObject, int32_t iMark) { return XAttStoreProps::Take(pObject, iMark); }
void OpHooks::StoreMarkerSet(XOpObject* pObject, int32_t iMark) { XAttStoreProps::Set(pObject, iMark); }
