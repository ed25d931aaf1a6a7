// Small classes the tests of reading attributes build on.
#pragma once

#include "kernel/cadkernel/attribute/AttrOwner.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XClass.h"

// A stored owner with attributes that is not logged: an object whose
// constructor fails is gone before an undo state could forget its creation.
class UnloggedOwner : public XObject, public AttrOwner {
  XCLASS_DECLARE(UnloggedOwner, XObject)
 public:
  UnloggedOwner() : XObject(ClassObj()) {}
  UnloggedOwner(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
    AttRead(rStream);
  }
  UnloggedOwner(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
    AttRead(rStream);
  }
  void StoreObjData(XBStream& rStream) override {
    XObject::StoreObjData(rStream);
    AttStore(rStream);
  }
  int Erase() override {
    AttDeleteAll();
    return XObject::Erase();
  }
  void Print(const char* pcHeading = nullptr) const override {
    PrintHead(pcHeading);
    PrintTail(pcHeading);
  }
};
