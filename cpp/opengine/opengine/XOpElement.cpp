#include "opengine/opengine/XOpElement.h"

#include <type_traits>

#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/ElementHooks.h"
#include "opengine/opengine/OpHooks.h"
#include "opengine/opengine/XLayer.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpLayerHandle.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpParent.h"

XCLASS_DEFINE(XOpElement, "XOpElement", XOpObject, 2);
XCLASS_DEFINE(XOpElement3, "XOpElement3", XOpElement, 2);

namespace {

// Calls fn for every graphic attribute of the owner.
template <class Fn>
void ForGrfAtts(AttrOwner* pOwner, Fn&& fn) {
  const XClass* pCls = rOpHooks().pGrfAttClass();
  if (!pCls) return;
  pOwner->AttIterateAll(
      pCls,
      [](XAttribute* pAtt, void* pUser) {
        (*static_cast<Fn*>(pUser))(pAtt);
        return 2;
      },
      &fn, 0);
}

}  // namespace

// ---------------------------------------------------------------- construction

XOpElement::XOpElement(XClass* pCls) : Loggable(LOG_ON), XOpObject(pCls) {}

XOpElement::XOpElement(XLayer* pLayer, XClass* pCls) : Loggable(LOG_ON), XOpObject(pCls) {
  if (pLayer)
    _stElem.pLayer = pLayer;
  else
    DefaultsApply();
}

XOpElement::XOpElement(const XOpElement& rOther) : Loggable(rOther), XOpObject(rOther), _stElem(rOther._stElem) {}

XOpElement::XOpElement(const XOpElement& rOther, ShallowTag)
    : Loggable(rOther), XOpObject(rOther, ShallowTag{}), _stElem(rOther._stElem) {}

XOpElement::XOpElement(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpObject(rStream, w2Version, pCls) {
  ReadElement(rStream, rStream.w2VersionOf(ClassObj()));
}

XOpElement::XOpElement(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpObject(rStream, w2Version, pCls) {
  ReadElement(rStream, rStream.w2VersionOf(ClassObj()));
}

// The default layer of element type 0 and the current geometry-attribute
// settings; visibility and pickability stay with the layer.
void XOpElement::DefaultsApply() {
  if (XOpLayerHandle* pHandle = XOpMan::pLayerHandle())
    _stElem.pLayer = pHandle->pLayerForType(W4_DEFAULT_LAYER_TYPE);
  GeoAttSettings s;
  if (!rOpElementHooks().bGeoAttCurrent(s)) return;
  if (s.iColorSelector != -1 && s.iColorSelector != -2) {
    _stElem.dm._cColor = s.cColor;
    _stElem.w4Switch |= COLOR_SET;
  }
  if (s.w1Style != 255 && s.w1Style != 254) {
    _stElem.dm._w1Style = s.w1Style;
    _stElem.w4Switch |= STYLE_SET;
  }
  const float fWidth = static_cast<float>(s.dWidth);
  if (fWidth != -1.0f && fWidth != -2.0f) {
    _stElem.dm._fWidth = fWidth;
    _stElem.w4Switch |= WIDTH_SET;
  }
  _stElem.dm._w1Rank = 0;
  _stElem.w4Switch |= RANK_SET;
}

// ---------------------------------------------------------------- streams

template <class Stream>
void XOpElement::ReadElement(Stream& rStream, uint16_t w2Version) {
  _stElem = ElementState{};
  // A storage node carries the layer environment around its own fields.
  bool bEnv = false;
  if constexpr (std::is_same_v<Stream, XBStream>) {
    bEnv = rStream.bInStorage() && bStgNodeFormRead(rStream) && bNoEmbedding();
    if (bEnv) rOpHooks().LayerEnvReadBegin(rStream);
  }
  if (w2Version < 2) {
    XObject* pRead = rStream.ReadObj(XLayer::ClassObj());
    _stElem.pLayer = bIsNone(pRead) ? nullptr : dynamic_cast<XLayer*>(pRead);
  } else {
    Strg sName;
    if constexpr (std::is_same_v<Stream, XAStream>)
      rStream.ReadQuoted(sName);
    else
      rStream >> sName;
    if (sName.wLength() != 0) {
      if (XOpLayerHandle* pHandle = XOpMan::pLayerHandle()) _stElem.pLayer = pHandle->pLayerByName(sName.pcStr());
    }
  }
  rStream >> _stElem.w4Switch;
  rStream >> _stElem.dm;
  if constexpr (std::is_same_v<Stream, XBStream>) {
    if (bEnv) rOpHooks().LayerEnvReadEnd(rStream);
  }
}

void XOpElement::StoreObjData(XBStream& rStream) {
  XOpObject::StoreObjData(rStream);
  if (bStgNodeFormWrite(rStream)) rOpHooks().LayerEnvStore(rStream, this);
  const Strg sName = _stElem.pLayer ? _stElem.pLayer->sName() : Strg();
  rStream << sName;
  rStream << _stElem.w4Switch;
  rStream << _stElem.dm;
}

void XOpElement::StoreObjData(XAStream& rStream) {
  XOpObject::StoreObjData(rStream);
  rStream.WriteQuoted(_stElem.pLayer ? _stElem.pLayer->sName().pcStr() : "");
  rStream << _stElem.w4Switch << NewLine;
  rStream << _stElem.dm << NewLine;
}

// ---------------------------------------------------------------- XObject

void XOpElement::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XOpObject::Print(nullptr);
  DebugPrintf("# XOpElement");
  DebugPrintf("  _rLayer='%s'", _stElem.pLayer ? _stElem.pLayer->sName().pcStr() : "");
  DebugPrintf("  _sDisplayModes:");
  DebugPrintf("     i1Style     =%i", static_cast<int>(_stElem.dm._w1Style));
  DebugPrintf("     i1Rank      =%i", static_cast<int>(_stElem.dm._w1Rank));
  DebugPrintf("     fWidth      =%f", static_cast<double>(_stElem.dm._fWidth));
  DebugPrintf("     eVisible    =%s", _stElem.dm._w1Visible ? "true" : "false");
  DebugPrintf("     ePickable   =%s", _stElem.dm._w1Pickable ? "true" : "false");
  DebugPrintf("  _wDisplaySwitch:");
  static const struct {
    uint32_t w4Bit;
    const char* pcLine;
  } aBits[] = {{COLOR_SET, "     COLOR_SET   =%s"},   {STYLE_SET, "     STYLE_SET   =%s"},
               {WIDTH_SET, "     WIDTH_SET   =%s"},   {VISIBLE_SET, "     VISIBLE_SET =%s"},
               {PICKABLE_SET, "     PICKABLE_SET=%s"}, {RANK_SET, "     RANK_SET    =%s"}};
  for (const auto& r : aBits) {
    // The format texts are fixed above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    DebugPrintf(r.pcLine, (_stElem.w4Switch & r.w4Bit) ? "by Element" : "by Layer");
#pragma GCC diagnostic pop
  }
  DebugDumpEnd(pcHeading);
}

void XOpElement::DeepenShallowCopy() { XOpObject::DeepenShallowCopy(); }

// ---------------------------------------------------------------- moving in the tree

void XOpElement::UnhookNode(XOpObject* pNewParent, intptr_t& riHookData) {
  XOpObject::UnhookNode(pNewParent, riHookData);
  XOpObject* pOld = pXOpParent();
  XOpObject* pOldGroup = pIsKindOf(pOld, XOpGroup::ClassObj()) ? pOld : nullptr;
  XOpObject* pNewGroup =
      !bIsNone(pNewParent) && pNewParent->bIsKindOf(XOpGroup::ClassObj()) ? pNewParent : nullptr;
  ForGrfAtts(this, [&](XAttribute* pAtt) { rOpElementHooks().GrfGroupChange(pAtt, pOldGroup, pNewGroup); });
}

void XOpElement::DepthUpdateAll(XOpObject* pNewParent, intptr_t iHookData) {
  XOpObject::DepthUpdateAll(pNewParent, iHookData);
  ForGrfAtts(this, [](XAttribute* pAtt) { rOpHooks().GrfDisplayModesUpdate(pAtt, 1); });
}

// ---------------------------------------------------------------- effective modes

int XOpElement::sDisplayModesGet(DisplayModes& rOut, XOpObject* pContainer) const {
  const DisplayModes& rOwn = _stElem.dm;
  const DisplayModes& rLay = _stElem.pLayer ? _stElem.pLayer->rDisplayModes() : rOwn;
  const uint32_t w = _stElem.w4Switch;
  rOut = rOwn;
  rOut._cColor = (w & COLOR_SET) ? rOwn._cColor : rLay._cColor;
  rOut._w1Style = (w & STYLE_SET) ? rOwn._w1Style : rLay._w1Style;
  rOut._fWidth = (w & WIDTH_SET) ? rOwn._fWidth : rLay._fWidth;
  rOut._w1Rank = (w & RANK_SET) ? rOwn._w1Rank : rLay._w1Rank;

  bool bHidden = false;
  bool bUnpickable = false;
  for (XOpObject* p = pContainer ? pContainer : pXOpParent(); !bIsNone(p); p = p->pXOpParent()) {
    const auto* pPar = dynamic_cast<const XOpParent*>(p);
    if (!pPar) continue;
    if (pPar->rDisplayModes()._w1Visible == 0) {
      bHidden = true;
      break;
    }
    if (pPar->rDisplayModes()._w1Pickable == 0) bUnpickable = true;
  }
  const uint8_t w1Visible = (w & VISIBLE_SET) ? rOwn._w1Visible : rLay._w1Visible;
  const uint8_t w1Pickable = (w & PICKABLE_SET) ? rOwn._w1Pickable : rLay._w1Pickable;
  rOut._w1Visible = bHidden ? 0 : (w1Visible ? 1 : 0);
  rOut._w1Pickable = bUnpickable ? 0 : (w1Pickable ? 1 : 0);
  return 1;
}

int32_t XOpElement::iExtraLayersCollect(XLinkList&) { return 0; }

void XOpElement::LayerChangeHook(XLayer*, XLayer*) {}

// ---------------------------------------------------------------- setters

void XOpElement::AttsChanged() { iAttUpdateOwner(); }

void XOpElement::SwitchBitsSet(uint32_t w4Bits, bool bOn) {
  const uint32_t w4New = bOn ? (_stElem.w4Switch | w4Bits) : (_stElem.w4Switch & ~w4Bits);
  if (w4New == _stElem.w4Switch) return;
  LogChange();
  _stElem.w4Switch = w4New;
}

void XOpElement::sDisplayModesSet(const DisplayModes& rModes) {
  LogChange();
  if (_stElem.dm != rModes) _stElem.dm = rModes;
  AttsChanged();
}

void XOpElement::wDisplaySwitchSet(uint32_t w4Switch) {
  LogChange();
  _stElem.w4Switch = w4Switch;
  AttsChanged();
}

void XOpElement::DisplayModesCopy(const XOpElement& rOther) {
  LogChange();
  _stElem.w4Switch = rOther._stElem.w4Switch;
  _stElem.dm = rOther._stElem.dm;
}

// Value changes are logged as well, so that undo brings every value back.
Color XOpElement::ColorSet(const Color& rColor) {
  SwitchBitsSet(COLOR_SET, true);
  if (_stElem.dm._cColor != rColor) {
    LogChange();
    _stElem.dm._cColor = rColor;
  }
  return _stElem.dm._cColor;
}

Color XOpElement::ColorGet(Color& rOut) const {
  rOut = ((_stElem.w4Switch & COLOR_SET) || !_stElem.pLayer) ? _stElem.dm._cColor
                                                              : _stElem.pLayer->rDisplayModes()._cColor;
  return rOut;
}

int32_t XOpElement::iColorSwitchGet() const { return (_stElem.w4Switch & COLOR_SET) ? 0 : -1; }

int32_t XOpElement::eColorByElementSet(int32_t iCode) {
  const int32_t iPrev = iColorSwitchGet();
  if (iCode != I_ASK) SwitchBitsSet(COLOR_SET, iCode != I_BY_LAYER);
  AttsChanged();
  return iPrev;
}

int32_t XOpElement::iStyleGet() const {
  return (_stElem.w4Switch & STYLE_SET) ? static_cast<int32_t>(static_cast<int8_t>(_stElem.dm._w1Style)) : -1;
}

uint8_t XOpElement::i1StyleGet() const { return (_stElem.w4Switch & STYLE_SET) ? _stElem.dm._w1Style : 255; }

namespace {
// Sets the value (logged when it changes).
template <class T>
void ValueSet(XOpElement* pElem, T& rField, T value) {
  if (rField == value) return;
  pElem->LogChange();
  rField = value;
}
}  // namespace

int32_t XOpElement::iStyleSet(int32_t iCode) {
  const int32_t iPrev = iStyleGet();
  if (iCode == I_BY_LAYER) {
    SwitchBitsSet(STYLE_SET, false);
  } else if (iCode != I_ASK) {
    SwitchBitsSet(STYLE_SET, true);
    ValueSet(this, _stElem.dm._w1Style, static_cast<uint8_t>(iCode));
  }
  AttsChanged();
  return iPrev;
}

uint8_t XOpElement::iStyleSet(uint8_t w1Code) {
  const uint8_t w1Prev = i1StyleGet();
  if (w1Code == W1_BY_LAYER) {
    SwitchBitsSet(STYLE_SET, false);
  } else if (w1Code != W1_ASK) {
    SwitchBitsSet(STYLE_SET, true);
    ValueSet(this, _stElem.dm._w1Style, w1Code);
  }
  AttsChanged();
  return w1Prev;
}

float XOpElement::fWidthGet() const { return (_stElem.w4Switch & WIDTH_SET) ? _stElem.dm._fWidth : -1.0f; }

float XOpElement::fWidthSet(float fCode) {
  const float fPrev = fWidthGet();
  if (fCode == -1.0f) {
    SwitchBitsSet(WIDTH_SET, false);
  } else if (fCode != -2.0f) {
    SwitchBitsSet(WIDTH_SET, true);
    ValueSet(this, _stElem.dm._fWidth, fCode);
  }
  AttsChanged();
  return fPrev;
}

uint8_t XOpElement::i1RankGet() const { return (_stElem.w4Switch & RANK_SET) ? _stElem.dm._w1Rank : 254; }

uint8_t XOpElement::iRankSet(uint8_t w1Code) {
  const uint8_t w1Prev = i1RankGet();
  if (w1Code == W1_RANK_BY_LAYER) {
    SwitchBitsSet(RANK_SET, false);
  } else if (w1Code != W1_RANK_ASK) {
    SwitchBitsSet(RANK_SET, true);
    ValueSet(this, _stElem.dm._w1Rank, w1Code);
  }
  AttsChanged();
  return w1Prev;
}

int32_t XOpElement::eVisibleGet() const {
  if (!(_stElem.w4Switch & VISIBLE_SET)) return STATE_BY_LAYER;
  return _stElem.dm._w1Visible ? STATE_ON : STATE_OFF;
}

int32_t XOpElement::eVisibleSet(int32_t eState) {
  const int32_t ePrev = eVisibleGet();
  if (eState == STATE_BY_LAYER) {
    SwitchBitsSet(VISIBLE_SET, false);
  } else if (eState == STATE_ON || eState == STATE_OFF) {
    SwitchBitsSet(VISIBLE_SET, true);
    ValueSet(this, _stElem.dm._w1Visible, static_cast<uint8_t>(eState == STATE_ON ? 1 : 0));
  }
  AttsChanged();
  return ePrev;
}

int32_t XOpElement::ePickableGet() const {
  if (i4OperationType() != 0) return STATE_OFF;
  if (!(_stElem.w4Switch & PICKABLE_SET)) return STATE_BY_LAYER;
  return _stElem.dm._w1Pickable ? STATE_ON : STATE_OFF;
}

int32_t XOpElement::ePickableSet(int32_t eState) {
  const int32_t ePrev = ePickableGet();
  if (eState == STATE_BY_LAYER) {
    SwitchBitsSet(PICKABLE_SET, false);
  } else if (eState == STATE_ON || eState == STATE_OFF) {
    SwitchBitsSet(PICKABLE_SET, true);
    ValueSet(this, _stElem.dm._w1Pickable, static_cast<uint8_t>(eState == STATE_ON ? 1 : 0));
  }
  AttsChanged();
  return ePrev;
}

int32_t XOpElement::ePickableSetApply(int32_t eState) {
  const int32_t ePrev = ePickableSet(eState);
  int bPickable = 1;
  if (eState == STATE_BY_LAYER)
    bPickable = _stElem.pLayer ? (_stElem.pLayer->rDisplayModes()._w1Pickable ? 1 : 0) : 1;
  else if (eState == STATE_OFF)
    bPickable = 0;
  ForGrfAtts(this, [bPickable](XAttribute* pAtt) { rOpElementHooks().GrfPickableSet(pAtt, bPickable); });
  return ePrev;
}

// ---------------------------------------------------------------- layer

int XOpElement::LayerSet(XObject* pObject) {
  LogChange();
  if (!pObject) return 0;
  XLayer* pNew = nullptr;
  if (pObject->bIsNil()) {
    // Leaving the layer: what came from it stays with the element.
    if (const XLayer* pOld = _stElem.pLayer) {
      const DisplayModes& rLay = pOld->rDisplayModes();
      DisplayModes& rOwn = _stElem.dm;
      uint32_t& w = _stElem.w4Switch;
      if (!(w & COLOR_SET)) rOwn._cColor = rLay._cColor, w |= COLOR_SET;
      if (!(w & STYLE_SET)) rOwn._w1Style = rLay._w1Style, w |= STYLE_SET;
      if (!(w & WIDTH_SET)) rOwn._fWidth = rLay._fWidth, w |= WIDTH_SET;
      if (!(w & RANK_SET)) rOwn._w1Rank = rLay._w1Rank, w |= RANK_SET;
      if (!(w & VISIBLE_SET)) rOwn._w1Visible = rLay._w1Visible ? 1 : 0, w |= VISIBLE_SET;
      if (!(w & PICKABLE_SET)) rOwn._w1Pickable = rLay._w1Pickable ? 1 : 0, w |= PICKABLE_SET;
    }
  } else {
    pNew = dynamic_cast<XLayer*>(pObject);
    if (!pNew) {
      XObject::CastDownError("XLayer", pObject);
      return 0;
    }
    if (!_stElem.pLayer) {
      const uint32_t w = _stElem.w4Switch;
      if (i4OperationType() == 0 && !((w & PICKABLE_SET) && _stElem.dm._w1Pickable == 0))
        ePickableSet(STATE_BY_LAYER);
      if (!((w & VISIBLE_SET) && _stElem.dm._w1Visible == 0)) eVisibleSet(STATE_BY_LAYER);
    }
  }
  _stElem.pLayer = pNew;
  AttsChanged();
  return 1;
}

bool XOpElement::bOnLayer(const XLayer* pLayer) const {
  if (!_stElem.pLayer || !pLayer) return _stElem.pLayer == pLayer;
  return _stElem.pLayer->IsEqual(pLayer) != 0;
}

int32_t XOpElement::iColorIndexNearest() const {
  const Color& c = _stElem.dm._cColor;
  int32_t iBest = 0;
  int32_t iBestDist = -1;
  for (int32_t i = 0; i < 15; ++i) {
    const Color p(i);
    const int32_t dr = int32_t(p.w1Red()) - c.w1Red();
    const int32_t dg = int32_t(p.w1Green()) - c.w1Green();
    const int32_t db = int32_t(p.w1Blue()) - c.w1Blue();
    const int32_t iDist = dr * dr + dg * dg + db * db;
    if (iBestDist < 0 || iDist < iBestDist) {
      iBest = i;
      iBestDist = iDist;
    }
  }
  return iBest;
}
