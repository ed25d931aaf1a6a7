// XAttStoreProps: the store marker of compound model files. References
// between storage nodes are not stored; the referenced node (the active
// drawing, space and sketchboard of a model, the current board of a drawing
// or space) carries this attribute instead, its value the bits of the
// relations it stands in (1 current of its parent, 2 active of the model), and its parent
// takes it back as current when the node is attached while reading. The
// markers are put on just before a store and taken off right after it.
#pragma once

#include "kernel/cadkernel/attribute/XAttribute.h"

class XOpObject;

class XAttStoreProps : public XAttribute {
  XCLASS_DECLARE(XAttStoreProps, XAttribute)
 public:
  explicit XAttStoreProps(int32_t iValue);
  XAttStoreProps(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XAttStoreProps(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XAttribute* pCopy() const override { return new XAttStoreProps(_iValue); }
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  int32_t iValue() const { return _iValue; }

  // Adds the relation bits to the object's marker (made when missing).
  static void Set(XOpObject* pObject, int32_t iBits);
  // Takes the relation bits off the object's marker (the marker goes when no
  // bit is left): 1 when it carried them, -1 when not.
  static int Take(XOpObject* pObject, int32_t iBits);
  // Takes every marker off the subtree.
  static void ClearSubtree(XOpObject* pRoot);

 private:
  int32_t _iValue;
};
