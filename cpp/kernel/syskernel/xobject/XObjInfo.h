// XObjInfo: the object-information record that a storage object writes in
// front of its own data inside a storage stream (its class name and storage
// name), so that a reader learns what a storage holds before reading it.
//
// XTargetObject: an observable holder of a current object. It keeps the
// object that its getter names as current, recomputes it whenever something
// it observes changes, and passes the change on to its own dependents.
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/XClass.h"

class XObjInfo : public XObject {
  XCLASS_DECLARE(XObjInfo, XObject)
 public:
  // Takes the object's class name and storage name.
  XObjInfo(XObject* pObject, XClass* pCls = ClassObj());
  XObjInfo(const XObjInfo& r);
  // Binary: the class name (when the stream's version of "XObjInfo" is 2 or
  // more) and the storage name. Text: not implemented (reported; both names
  // stay empty).
  XObjInfo(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XObjInfo(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  // Not implemented for text streams: reported, nothing written.
  void StoreObjData(XAStream& rStream) override;

  uint32_t w4ImageOwnedSize() const override;
  void ImageOwnedSave(LogImageWriter& rWriter) const override;
  void ImageOwnedRelease() override;
  void ImageOwnedRestore(LogImageReader& rReader) override;

  Strg ObjClsName;  // class name of the described object
  Strg ObjName;     // its storage name
};

// The getter of a target holder: the current object.
using XTargetGetter = XObject* (*)();

class XTargetObject : public XObject {
  XCLASS_DECLARE(XTargetObject, XObject)
 public:
  // Logged (LOG_ON); no target yet.
  XTargetObject(XTargetGetter pfnGetter, bool bAcceptNull, XClass* pCls = ClassObj());
  XTargetObject(const XTargetObject&) = delete;
  XTargetObject& operator=(const XTargetObject&) = delete;

  // Stops for a null target when null is not accepted, or for the current
  // target; else records the change, stores it and notifies (with a null hint).
  void TargetSet(XObject* pTarget);
  // The same; notifies only when bNotify is set.
  void TargetSet(XObject* pTarget, bool bNotify);
  void SetQuiet(XObject* pTarget) { TargetSet(pTarget, false); }
  // Refresh: asks the getter, stores a changed target, then notifies the
  // dependents with the hint when there is a target or null is accepted.
  void Update(XObject* pSender, XUpdatePara* pHint) override;
  void Print(const char* pcHeading = nullptr) const override;

  XObject* pTarget() const { return _pTarget; }
  bool bAcceptNull() const { return _bAcceptNull != 0; }

 private:
  bool bTargetStore(XObject* pTarget);

  XObject* _pTarget;
  XTargetGetter _pfnGetter;
  int32_t _bAcceptNull;
};
