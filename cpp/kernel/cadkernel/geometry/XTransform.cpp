#include "kernel/cadkernel/geometry/XTransform.h"

#include <cmath>

#include "kernel/cadkernel/geometry/Double2.h"
#include "kernel/syskernel/system/AStream.h"

XCLASS_DEFINE(XTransform, "XTransform", XObject, 1);

XTransform::XTransform(XClass* pCls) : XObject(pCls) {}
XTransform::XTransform(const XTransform& r) : Loggable(r), XObject(r) {}
XTransform::XTransform(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {}
XTransform::XTransform(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {}

bool bTransformCoeffsClose(const double* pdA, const double* pdB, int iOrder, double dTol) {
  for (int i = 0; i < iOrder * iOrder; ++i)
    if (std::fabs(pdA[i] - pdB[i]) > dTol) return false;
  return true;
}

void WriteTransformText(AStream& rStream, const double* pdForward, const double* pdInverse, int iOrder,
                        XBOOL eSimilarity, XBOOL ePreservesOrientation) {
  WriteMatrixTextExact(rStream, pdForward, iOrder);
  rStream << NewLine;
  WriteMatrixTextExact(rStream, pdInverse, iOrder);
  rStream << NewLine;
  rStream << eSimilarity << NewLine;
  rStream << ePreservesOrientation << NewLine;
}
