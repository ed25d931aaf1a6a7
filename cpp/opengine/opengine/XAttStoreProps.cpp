#include "opengine/opengine/XAttStoreProps.h"

#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "opengine/opengine/XOpObject.h"

XCLASS_DEFINE_STORED(XAttStoreProps, "XAttStoreProps", XAttribute, 1);

XAttStoreProps::XAttStoreProps(int32_t iValue) : Loggable(LOG_ON), XAttribute(nullptr, ClassObj()), _iValue(iValue) {}

XAttStoreProps::XAttStoreProps(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XAttribute(rStream, w2Version, pCls), _iValue(0) {
  rStream >> _iValue;
}

XAttStoreProps::XAttStoreProps(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XAttribute(rStream, w2Version, pCls), _iValue(0) {
  rStream >> _iValue;
}

void XAttStoreProps::StoreObjData(XBStream& rStream) {
  XAttribute::StoreObjData(rStream);
  rStream << _iValue;
}

void XAttStoreProps::StoreObjData(XAStream& rStream) {
  XAttribute::StoreObjData(rStream);
  rStream << _iValue << NewLine;
}

namespace {
XAttStoreProps* pMarkerOf(XOpObject* p) {
  for (XAttribute* pAtt = p->pAttFirst(); pAtt && !pAtt->bIsNilAtt(); pAtt = pAtt->pNext())
    if (auto* pM = dynamic_cast<XAttStoreProps*>(pAtt)) return pM;
  return nullptr;
}
}  // namespace

void XAttStoreProps::Set(XOpObject* pObject, int32_t iBits) {
  if (!pObject) return;
  if (XAttStoreProps* p = pMarkerOf(pObject)) {
    p->LogChange();
    p->_iValue |= iBits;
    return;
  }
  auto* p = new XAttStoreProps(iBits);
  p->OwnerSet(pObject);
  pObject->AddAtt(p);
}

int XAttStoreProps::Take(XOpObject* pObject, int32_t iBits) {
  XAttStoreProps* p = pObject ? pMarkerOf(pObject) : nullptr;
  if (!p || !(p->_iValue & iBits)) return -1;
  p->LogChange();
  p->_iValue &= ~iBits;
  if (p->_iValue == 0) {
    p->OwnerChange(nullptr);
    DeleteIfAllowed(p);
  }
  return 1;
}

void XAttStoreProps::ClearSubtree(XOpObject* pRoot) {
  if (!pRoot) return;
  pRoot->ForSubtree(
      [](XOpObject* p, void*) {
        Take(p, ~0);
        return 2;
      },
      nullptr, 1, XOpObject::ORDER_POST);
}
