#include "opengine/opengine/OpHooks.h"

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
