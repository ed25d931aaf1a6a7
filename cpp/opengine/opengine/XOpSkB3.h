// The 3D sketchboards: XOpSkB3 (holds 3D elements and groups) and the solids
// sketchboard XOpSkB3Solids of a space.
#pragma once

#include "opengine/opengine/XOpSketchBoard.h"

class XOpSkB3 : public XOpSketchBoard {
  XCLASS_DECLARE(XOpSkB3, XOpSketchBoard)
 public:
  explicit XOpSkB3(const char* pcName, XClass* pCls = ClassObj()) : Loggable(LOG_ON), XOpSketchBoard(pcName, pCls) {}
  XOpSkB3(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XOpSketchBoard(rStream, w2Version, pCls) {}
  XOpSkB3(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XOpSketchBoard(rStream, w2Version, pCls) {}

  void Print(const char* pcHeading = nullptr) const override;
  int IsEqual(const XObject* pOther) const override { return pOther == this; }
  int AddChild(XOpObject* pChild) override;
  virtual int RemoveChild(XOpObject* pChild);
};

class XOpSkB3Solids : public XOpSkB3 {
  XCLASS_DECLARE(XOpSkB3Solids, XOpSkB3)
 public:
  explicit XOpSkB3Solids(const char* pcName, XClass* pCls = ClassObj()) : Loggable(LOG_ON), XOpSkB3(pcName, pCls) {}
  XOpSkB3Solids(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpSkB3Solids(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjInfo(XBStream& rStream) override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
};
