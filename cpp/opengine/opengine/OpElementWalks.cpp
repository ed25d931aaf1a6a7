// The subtree walks that move elements to another layer or plane.
#include <vector>

#include "opengine/opengine/OpParentChange.h"
#include "opengine/opengine/XLayer.h"
#include "opengine/opengine/XContextChgPropagateMsg.h"
#include "opengine/opengine/XOpElement.h"

namespace {

std::vector<XObject*> ElementsOf(XOpObject* pRoot, const XClass* pCls) {
  std::vector<XObject*> v;
  if (!pRoot) return v;
  pRoot->ForSubtreeOfClass(
      pCls,
      [](XOpObject* p, void* pUser) {
        static_cast<std::vector<XObject*>*>(pUser)->push_back(p);
        return 2;
      },
      &v, 1, XOpObject::ORDER_POST);
  return v;
}

}  // namespace

int LayerSetAll(XOpObject* pObject, XLayer* pLayer) {
  for (XObject* p : ElementsOf(pObject, XOpElement::ClassObj()))
    if (p != pObject) static_cast<XOpElement*>(p)->LayerSet(pLayer);
  return 0;
}

void PlaneSetAll(XOpObject* pObject, const XPlane& rPlane) {
  const std::vector<XObject*> v = ElementsOf(pObject, XOpElement2::ClassObj());
  if (v.empty()) return;
  XContextChgPropagateMsg* pMsg = ContextChangeMsgCreate(v);
  for (XObject* p : v) static_cast<XOpElement2*>(p)->PlaneSet(rPlane);
  ContextChangeMsgExitInstant(&pMsg);
}
