// XLayer: one layer of a model, a named node of the model's layer tree with
// a display-mode record, and XUpdateParaLayer, the hint its dependents get
// with every change.
#pragma once

#include "kernel/syskernel/arithmetic/DisplayRecords.h"
#include "kernel/syskernel/xobject/XPara.h"
#include "kernel/syskernel/xobject/XTree.h"
#include "opengine/opengine/OpImage.h"

class XLayer;

class XUpdateParaLayer : public XUpdatePara {
  XCLASS_DECLARE(XUpdateParaLayer, XUpdatePara)
 public:
  // Change codes.
  enum Code : int32_t {
    SUBLAYER_ADD = 0, SUBLAYER_ADD_FIRST = 1, SUBLAYER_INSERT = 2, SUBLAYER_REMOVE = 3, DISPLAY_MODES = 4,
    NAME = 5, NAME2 = 6, COLOR = 7, STYLE = 8, WIDTH = 9, VISIBLE = 10, PICKABLE = 11,
  };
  XUpdateParaLayer(XLayer* pLayer, XLayer* pSecond, int32_t iCode)
      : XUpdatePara(ClassObj()), pLayer(pLayer), pSecond(pSecond), iCode(iCode) {}
  XLayer* pLayer;
  XLayer* pSecond;
  int32_t iCode;
};

class XLayer : public XNode {
  XCLASS_DECLARE(XLayer, XNode)
 public:
  struct LayerState {
    Strg sName2;  // the key name
    Strg sName;
    DisplayModes dm;
    void Image(OpImageIo& rIo) {
      rIo(sName2);
      rIo(sName);
      rIo(dm._w1Style);
      rIo(dm._w1Rank);
      rIo(dm._w1Visible);
      rIo(dm._w1Pickable);
      rIo(dm._fWidth);
      rIo(dm._cColor);
    }
  };

  XLayer(const char* pcName, const DisplayModes& rModes);
  // A copy: name, second name and display modes; no parent, no children.
  explicit XLayer(const XLayer& rOther);
  XLayer(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLayer(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  uint32_t Hash() const override;
  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  int Erase() override;
  LogMemHandle& SaveImage(LogMemHandle& rHandle) override;
  void RestoreImage(const LogMemHandle& rHandle) override;

  const Strg& sName() const { return _st.sName; }
  const Strg& sName2() const { return _st.sName2; }
  const Strg& sKey() const { return _st.sName2; }
  const DisplayModes& rDisplayModes() const { return _st.dm; }
  XLayer* pParentLayer() const { return dynamic_cast<XLayer*>(pParent()); }

  // Setters: logged, stored, then the dependents are told (no comparison).
  void sDisplayModesSet(const DisplayModes& rModes);
  void NameSet(const char* pcName);
  void Name2Set(const char* pcName2);
  void ColorSet(const Color& c);
  void i1StyleSet(uint8_t w1Style);
  void fWidthSet(float fWidth);
  void eVisibleSet(uint8_t w1Visible);
  void ePickableSet(uint8_t w1Pickable);
  // The rank is set by the layer handle while it builds its tree.
  void RankSet(uint8_t w1Rank) {
    LogChange();
    _st.dm._w1Rank = w1Rank;
  }

  // Tree operations (each tells the layer whose child list changed).
  static void SubLayerAdd(XLayer* pParent, XLayer* pChild);
  void ParentSet(XLayer* pNewParent);
  void SubLayerInsertAfter(XLayer* pChild, XLayer* pSibling);
  // Inserts before the sub-layer (appends when it is no sub-layer of this).
  void SubLayerInsertBefore(XLayer* pChild, XLayer* pSibling);
  void SubLayerRemove(XLayer* pChild);

 private:
  void Notify(int32_t iCode, XLayer* pChild = nullptr, XLayer* pSecond = nullptr);
  // Logs the change, sets the field and tells the dependents what changed.
  template <class T, class V>
  void FieldSet(T& rField, const V& value, int32_t iCode);
  template <class Stream>
  void ReadLayer(Stream& rStream);
  const void* pRawStart() const { return static_cast<const XLink*>(this); }
  uint32_t w4RawSize() const {
    return static_cast<uint32_t>(reinterpret_cast<const char*>(&_st) - static_cast<const char*>(pRawStart()));
  }

  LayerState _st;
};
