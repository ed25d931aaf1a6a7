#include "kernel/cadkernel/attribute/XAttrEvent.h"

#include <cstring>

#include "kernel/syskernel/xobject/XCollection.h"

XCLASS_DEFINE(XAttrEvent, "XAttrEvent", XObject, 1);
XCLASS_DEFINE(XContextChg, "XContextChg", XAttrEvent, 1);
XCLASS_DEFINE(XContextChgCopy, "XContextChgCopy", XContextChg, 1);
XCLASS_DEFINE(XAttrEventMoveConstraint, "XAttrEventMoveConstraint", XAttrEvent, 1);
XCLASS_DEFINE(XAttrEventConstraintStatus, "XAttrEventConstraintStatus", XAttrEvent, 1);

// ---------------------------------------------------------------- XAttrEvent

XAttrEvent::XAttrEvent(const char* pcName, XClass* pCls) : XObject(pCls), _sName(pcName) {}

XAttrEvent::~XAttrEvent() = default;

bool XAttrEvent::bIsEvent(const XClass* pCls, const char* pcName) const {
  if (pClassOf() != pCls || !pcName) return false;
  return std::strcmp(_sName.pcStr() ? _sName.pcStr() : "", pcName) == 0;
}

void XAttrEvent::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

// ---------------------------------------------------------------- XContextChg

XContextChg::XContextChg(XClass* pCls) : XAttrEvent(XClassNameOf(pCls), pCls) {}

bool XContextChg::AddObject(XObject* pObject) { return pObject && _setObjects.insert(pObject).second; }

bool XContextChg::bContains(const XObject* pObject) const {
  return _setObjects.count(const_cast<XObject*>(pObject)) != 0;
}

void XContextChg::SetsClear() {
  _setObjects.clear();
  _setWork1.clear();
  _setWork2.clear();
  _setWork3.clear();
}

int XContextChg::Erase() {
  SetsClear();
  return XAttrEvent::Erase();
}

void XContextChg::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

// ---------------------------------------------------------------- subclasses

void XContextChgCopy::AddObjectsTo(XCollection& rCollection) const {
  for (XObject* p : rObjects()) rCollection.Add(p);
}

void XContextChgCopy::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XAttrEventMoveConstraint::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XAttrEventConstraintStatus::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}
