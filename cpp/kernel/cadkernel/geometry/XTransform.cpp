#include "kernel/cadkernel/geometry/XTransform.h"

XCLASS_DEFINE(XTransform, "XTransform", XObject, 1);

XTransform::XTransform(XClass* pCls) : XObject(pCls) {}
XTransform::XTransform(const XTransform& r) : Loggable(r), XObject(r) {}
XTransform::XTransform(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {}
XTransform::XTransform(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {}
