// The bases of model elements as far as the containers need them: the
// class objects that sketchboards and groups test children against. The
// element protocol (layer, display switch, editing phases) is added to these
// classes together with the element classes.
#pragma once

#include "opengine/opengine/XOpObject.h"

class XOpElement : public XOpObject {
  XCLASS_DECLARE(XOpElement, XOpObject)
 public:
  explicit XOpElement(XClass* pCls) : Loggable(LOG_ON), XOpObject(pCls) {}
  XOpElement(const XOpElement& r) : Loggable(r), XOpObject(r) {}
  XOpElement(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XOpObject(rStream, w2Version, pCls) {}
  XOpElement(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XOpObject(rStream, w2Version, pCls) {}
};

// The base of 2D elements.
class XOpElement2 : public XOpElement {
  XCLASS_DECLARE(XOpElement2, XOpElement)
 public:
  explicit XOpElement2(XClass* pCls) : Loggable(LOG_ON), XOpElement(pCls) {}
  XOpElement2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XOpElement(rStream, w2Version, pCls) {}
  XOpElement2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XOpElement(rStream, w2Version, pCls) {}
};

// The base of 3D elements.
class XOpElement3 : public XOpElement {
  XCLASS_DECLARE(XOpElement3, XOpElement)
 public:
  explicit XOpElement3(XClass* pCls) : Loggable(LOG_ON), XOpElement(pCls) {}
  XOpElement3(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XOpElement(rStream, w2Version, pCls) {}
  XOpElement3(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XOpElement(rStream, w2Version, pCls) {}
};
