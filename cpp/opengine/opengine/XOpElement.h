// XOpElement: the base of every model element, 2D and 3D.
//
// An element is a model-tree node that lies on a layer and carries six
// display modes: colour, line style, line width, rank, visibility and
// pickability. Each mode comes either from the element itself ("by
// Element", its bit of the display switch set) or from its layer ("by
// Layer", bit clear); visibility and pickability are further cut off by any
// invisible or unpickable container above the element. The graphic
// attributes ask the element for its effective modes and are told when a
// mode, the layer or the element's place in the tree changes.
//
// The setters take codes: -2 (8-bit 254) only asks, -1 (8-bit 255) sends the
// mode back to the layer. The rank has the two codes swapped: 255 asks, 254
// goes back to the layer. Visibility and pickability use states: 3 by
// layer, 5 on, 6 off.
//
// The 2D element protocol lives in XOpElement2.h (included below, so that
// users of the element bases need this header only); XOpElement3 is the plain
// base of 3D elements.
#pragma once

#include <cstdint>

#include "kernel/syskernel/arithmetic/DisplayRecords.h"
#include "opengine/opengine/XOpObject.h"

class XLayer;
class XLinkList;
class XOpParent;

class XOpElement : public XOpObject {
  XCLASS_DECLARE(XOpElement, XOpObject)
 public:
  // Bits of the display switch: the mode comes from the element when set.
  enum : uint32_t {
    COLOR_SET = 1,
    STYLE_SET = 2,
    WIDTH_SET = 4,
    VISIBLE_SET = 8,
    PICKABLE_SET = 16,
    RANK_SET = 64,  // 32 is not used
    ALL_SET = COLOR_SET | STYLE_SET | WIDTH_SET | VISIBLE_SET | PICKABLE_SET | RANK_SET
  };
  // States of visibility and pickability (getters and setters).
  enum : int32_t { STATE_BY_LAYER = 3, STATE_ON = 5, STATE_OFF = 6 };
  // Codes of the integer setters.
  static constexpr int32_t I_ASK = -2;
  static constexpr int32_t I_BY_LAYER = -1;
  // Codes of the 8-bit setters (the rank swaps them).
  static constexpr uint8_t W1_ASK = 254;
  static constexpr uint8_t W1_BY_LAYER = 255;
  static constexpr uint8_t W1_RANK_ASK = 255;
  static constexpr uint8_t W1_RANK_BY_LAYER = 254;
  // The element type whose default layer a new element takes.
  static constexpr uint32_t W4_DEFAULT_LAYER_TYPE = 0;

  // What XOpElement keeps of its own.
  struct ElementState {
    DisplayModes dm;          // the own display modes
    XLayer* pLayer = nullptr;  // not owned; null: no layer
    uint32_t w4Switch = 0;    // the display switch
    void Image(OpImageIo& rIo) {
      rIo(dm._w1Style);
      rIo(dm._w1Rank);
      rIo(dm._w1Visible);
      rIo(dm._w1Pickable);
      rIo(dm._fWidth);
      rIo(dm._cColor);
      rIo(pLayer);
      rIo(w4Switch);
    }
  };

  // A bare element: default modes, no layer, display switch 0 (no defaults
  // are looked up; the plain bases and tests use it).
  explicit XOpElement(XClass* pCls);
  // On the layer; with null, the defaults of a new element: the current
  // model's default layer and the current geometry-attribute settings.
  XOpElement(XLayer* pLayer, XClass* pCls);
  // Copy without contents: no attributes, no children; the source's display
  // modes, display switch and layer.
  XOpElement(const XOpElement& rOther);
  // Shallow copy (completed by DeepenShallowCopy).
  XOpElement(const XOpElement& rOther, ShallowTag);
  XOpElement(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpElement(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  // ---- XObject / XOpObject
  void Print(const char* pcHeading = nullptr) const override;
  void DeepenShallowCopy() override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  void UnhookNode(XOpObject* pNewParent, intptr_t& riHookData) override;
  void DepthUpdateAll(XOpObject* pNewParent, intptr_t iHookData) override;
  void ImageState(OpImageIo& rIo) override {
    XOpObject::ImageState(rIo);
    _stElem.Image(rIo);
  }

  // ---- virtual operations of elements
  // The effective display modes: the own or the layer's per switch bit,
  // visibility and pickability cut off by the containers from pContainer
  // upwards (null: from the parent). 1.
  virtual int sDisplayModesGet(DisplayModes& rOut, XOpObject* pContainer = nullptr) const;
  // Adds the layers the element uses besides its own; the number added.
  virtual int32_t iExtraLayersCollect(XLinkList& rLayers);
  // Called by the layer handle before it moves the element to another layer.
  virtual void LayerChangeHook(XLayer* pOld, XLayer* pNew);

  // ---- display modes
  const DisplayModes* pDisplayModes() const { return &_stElem.dm; }
  const DisplayModes& rDisplayModes() const { return _stElem.dm; }
  uint32_t wDisplaySwitch() const { return _stElem.w4Switch; }
  XLayer* pLayer() const { return _stElem.pLayer; }

  void sDisplayModesSet(const DisplayModes& rModes);
  void wDisplaySwitchSet(uint32_t w4Switch);
  void DisplayModesCopy(const XOpElement& rOther);

  Color ColorSet(const Color& rColor);
  Color ColorGet(Color& rOut) const;
  Color ColorGet() const {
    Color c;
    return ColorGet(c);
  }
  int32_t iColorSwitchGet() const;
  int32_t eColorByElementSet(int32_t iCode);

  int32_t iStyleGet() const;
  uint8_t i1StyleGet() const;
  int32_t iStyleSet(int32_t iCode);
  uint8_t iStyleSet(uint8_t w1Code);

  float fWidthGet() const;
  float fWidthSet(float fCode);

  uint8_t i1RankGet() const;
  uint8_t iRankSet(uint8_t w1Code);

  int32_t eVisibleGet() const;
  int32_t eVisibleSet(int32_t eState);
  int32_t ePickableGet() const;
  int32_t ePickableSet(int32_t eState);
  int32_t ePickableSetApply(int32_t eState);

  // ---- layer
  // Null: 0 (logged, nothing else); the nil object: the element leaves its
  // layer, freezing the modes that came from it. 1 otherwise.
  int LayerSet(XObject* pLayer);
  bool bOnLayer(const XLayer* pLayer) const;

  // The palette index 0 to 14 nearest to the own colour.
  int32_t iColorIndexNearest() const;

  // Module text of the reports.
  static constexpr const char* PC_MODULE_EL = "cpp\\opengine\\opengine\\src\\XOpElement";

 protected:
  // Tells the attributes that the element changed.
  void AttsChanged();
  // Sets or clears display switch bits, logging before a change of them.
  void SwitchBitsSet(uint32_t w4Bits, bool bOn);
  ElementState& rElementState() { return _stElem; }

 private:
  void DefaultsApply();
  template <class Stream>
  void ReadElement(Stream& rStream, uint16_t w2Version);

  ElementState _stElem;
};

#include "opengine/opengine/XOpElement2.h"

// The base of 3D elements.
class XOpElement3 : public XOpElement {
  XCLASS_DECLARE(XOpElement3, XOpElement)
 public:
  explicit XOpElement3(XClass* pCls) : Loggable(LOG_ON), XOpElement(pCls) {}
  XOpElement3(XLayer* pLayer, XClass* pCls) : Loggable(LOG_ON), XOpElement(pLayer, pCls) {}
  XOpElement3(const XOpElement3& r) : Loggable(r), XOpElement(r) {}
  XOpElement3(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XOpElement(rStream, w2Version, pCls) {}
  XOpElement3(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XOpElement(rStream, w2Version, pCls) {}
};
