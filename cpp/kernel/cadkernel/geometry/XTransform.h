// XTransform: the base of the logged transformation objects XTransform2 and
// XTransform3. Each wraps an arithmetic transformation (a forward matrix with
// its inverse and the similarity and orientation flags) and logs every change
// for undo. Steps are appended after the steps already held (row vectors).
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/XTypes.h"
#include "kernel/syskernel/xobject/XClass.h"

class AStream;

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

// Helpers of XTransform2 and XTransform3 on row-major iOrder×iOrder
// coefficient arrays (3 in 2D, 4 in 3D).
// True when no coefficient differs by more than dTol.
bool bTransformCoeffsClose(const double* pdA, const double* pdB, int iOrder, double dTol);
// The text form of a transformation without a record: forward and inverse
// matrix with exact coefficients, the similarity and the orientation flag,
// one item a line.
void WriteTransformText(AStream& rStream, const double* pdForward, const double* pdInverse, int iOrder,
                        XBOOL eSimilarity, XBOOL ePreservesOrientation);
