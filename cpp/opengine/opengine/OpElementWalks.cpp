// The subtree walks that move elements to another layer or plane.
#include "opengine/opengine/OpParentChange.h"
#include "opengine/opengine/XContextChgPropagateMsg.h"
#include "opengine/opengine/XOpElement.h"

int LayerSetAll(XOpObject* pObject, XLayer* pLayer) {
  (void)pObject;
  (void)pLayer;
  return 0;
}

void PlaneSetAll(XOpObject* pObject, const XPlane& rPlane) {
  (void)pObject;
  (void)rPlane;
}
