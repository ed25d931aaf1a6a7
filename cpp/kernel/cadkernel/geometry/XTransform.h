// XTransform: the base of the logged transformation objects XTransform2 and
// XTransform3. Each wraps an arithmetic transformation (a forward matrix with
// its inverse and the similarity and orientation flags) and logs every change
// for undo. Steps are appended after the steps already held (row vectors).
#pragma once

#include <cstdint>

#include "kernel/syskernel/xobject/XClass.h"

class XTransform : public XObject {
  XCLASS_DECLARE(XTransform, XObject)
 public:
  explicit XTransform(XClass* pCls = ClassObj());
  XTransform(const XTransform& r);
  XTransform(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XTransform(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XTransform& operator=(const XTransform&) { return *this; }

  // Replaces the transformation by its inverse (exchanges the matrices; logged).
  virtual void Invert() = 0;
  // Back to the identity (logged).
  virtual void Reset() = 0;
  // 1 unless the transformation mirrors.
  virtual int ePreservesOrientation() const = 0;
  bool bPreservesOrientation() const { return ePreservesOrientation() != 0; }
  // 1 while the transformation keeps shapes (rotations, uniform scalings,
  // translations, mirrors).
  virtual int eIsSimilarity() const = 0;
  bool bIsSimilarity() const { return eIsSimilarity() != 0; }
};
