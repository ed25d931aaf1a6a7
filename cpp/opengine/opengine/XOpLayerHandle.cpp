#include "opengine/opengine/XOpLayerHandle.h"

#include <map>
#include <string>
#include <type_traits>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/OpMessages.h"

XCLASS_DEFINE_STORED(XOpLayerHandle, "XOpLayerHandle", XOpObject, 8);

namespace {

const XOpLayerTypeInfo g_aTypes[15] = {
    {0, "LayerGeometry", "LayerGeometryInactive", &MsgUILayerLayerGeometry, 0},
    {1, "LayerText", "LayerTextInactive", &MsgUILayerLayerText, 1},
    {2, "LayerHatch", "LayerHatchInactive", &MsgUILayerLayerHatch, 3},
    {3, "LayerDimension", "LayerDimensionInactive", &MsgUILayerLayerDimension, 4},
    {4, "LayerRoot", "LayerRootInactive", &MsgUILayerLayerRoot, -1},
    {5, "LayerDimText", "LayerDimTextInactive", &MsgUILayerLayerDimText, -1},
    {6, "LayerDimBound", "LayerDimBoundInactive", &MsgUILayerLayerDimBound, -1},
    {7, "LayerDimHelp", "LayerDimHelpInactive", &MsgUILayerLayerDimHelp, -1},
    {8, "LayerHelp", "LayerHelpInactive", &MsgUILayerLayerHelp, 2},
    {9, "LayerCenter", "LayerCenterInactive", &MsgUILayerLayerCenter, 5},
    {10, "LayerWinding", "LayerWindingInactive", &MsgUILayerLayerWinding, 8},
    {11, "LayerHidden", "LayerHiddenInactive", &MsgUILayerLayerHidden, 6},
    {12, "LayerGrf2Hidden", "LayerGrf2HiddenInactive", &MsgUILayerLayerGrf2Hidden, 7},
    {13, "LayerDimTolerance", "LayerDimToleranceInactive", &MsgUILayerLayerDimTolerance, -1},
    {14, "LayerTangent", "LayerTangentInactive", &MsgUILayerLayerTangent, 9},
};

const char* const g_apcDimKeys[5] = {"DIMENSION", "DIM TEXTS", "DIM LINES", "DIM BOUNDS", "DIM TOLERANCE"};
MsgConst* const g_apDimMsgs[5] = {&MsgUILayerLayerDimension, &MsgUILayerLayerDimText, &MsgUILayerLayerDimHelp,
                                  &MsgUILayerLayerDimBound, &MsgUILayerLayerDimTolerance};

// The alias names of the dimension roles by language column (code page
// 1252); column 1 is the message text of the role when the table is filled.
struct AliasTable {
  std::string a[5][8];
  AliasTable() {
    const char* const rows[5][8] = {
        {"DIMENSION", "", "DIMENSION", "BEMASSUNG", "COTA", "", "", "BEMA\xDFUNG"},
        {"DIM TEXTS", "", "DIMENSION TEXT", "MASSTEXTE", "TEXTO COTA", "", "", "MA\xDFTEXTE"},
        {"DIM LINES", "", "DIMENSION LINES", "MASSLINIEN", "L\xCDNEAS DE COTA", "", "", "MA\xDFLINIEN"},
        {"DIM BOUNDS", "", "DIMENSION BOUNDARIES", "MASSGRENZEN", "L\xCDMITES DE COTA", "", "", "MA\xDFGRENZEN"},
        {"DIM TOLERANCE", "", "", "", "", "", "", ""},
    };
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 8; ++c) a[r][c] = rows[r][c];
      Strg s(g_apDimMsgs[r]->pcMsg());
      s.ToUpper();
      a[r][1] = s.pcStr();
    }
  }
};

const AliasTable& rAliases() {
  static const AliasTable s_table;
  return s_table;
}

std::string Upper(const Strg& s) {
  Strg u(s);
  u.ToUpper();
  return u.pcStr();
}

// The column in which the text matches an alias of the row (the preferred
// column first), -1 when none.
int iAliasColumn(const std::string& sUpper, int iRow, int iPreferred) {
  const AliasTable& t = rAliases();
  if (iPreferred >= 0 && !t.a[iRow][iPreferred].empty() && t.a[iRow][iPreferred] == sUpper) return iPreferred;
  for (int c = 0; c < 8; ++c)
    if (!t.a[iRow][c].empty() && t.a[iRow][c] == sUpper) return c;
  return -1;
}

// The layer-name index of the last handle read.
struct NameIndex {
  const XOpLayerHandle* pOwner = nullptr;
  std::map<std::string, XLayer*> map;
};
NameIndex& rIndex() {
  static NameIndex s_index;
  return s_index;
}

void ForLayers(XLayer* pRoot, int iOrder, const std::function<bool(XLayer*)>& fn) {
  if (!pRoot) return;
  struct Ctx {
    const std::function<bool(XLayer*)>* pFn;
  } ctx{&fn};
  pRoot->ForSubtreeOfClass(
      XLayer::ClassObj(),
      [](XNode* p, void* pU) { return (*static_cast<Ctx*>(pU)->pFn)(static_cast<XLayer*>(p)) ? 3 : 2; }, &ctx, 1,
      iOrder);
}

}  // namespace

const XOpLayerTypeInfo* XOpLayerHandle::pLayerTypeInfo(uint32_t iType) { return iType < 15 ? &g_aTypes[iType] : nullptr; }

const char* XOpLayerHandle::pcDimKey(int iRole) { return iRole >= 0 && iRole < 5 ? g_apcDimKeys[iRole] : ""; }

XLayer* XOpLayerHandle::pNewLayer(XLayer* pParent, const MsgConst& rName, const DisplayModes& rModes,
                                  const char* pcKey) {
  auto* p = new XLayer(rName.pcMsg(), rModes);
  if (pcKey && *pcKey) p->Name2Set(pcKey);
  if (pParent) pParent->AddChild(p);
  return p;
}

XOpLayerHandle::XOpLayerHandle(const char* pcRootName, const DisplayModes& rRootModes)
    : Loggable(LOG_ON), XOpObject(ClassObj()) {
  rAliases();
  XLayer* pRoot = new XLayer(pcRootName, rRootModes);
  _st.apSlots[SLOT_ROOT] = pRoot;
  DisplayModes dm = rRootModes;
  XLayer* apMade[10] = {};
  apMade[0] = new XLayer(MsgUILayerLayerGeometry.pcMsg(), dm);
  apMade[1] = new XLayer(MsgUILayerLayerText.pcMsg(), dm);
  apMade[2] = new XLayer(MsgUILayerLayerHatch.pcMsg(), dm);
  apMade[3] = new XLayer(MsgUILayerLayerDimension.pcMsg(), dm);
  apMade[3]->Name2Set("DIMENSION");
  const uint8_t w1Rank = dm._w1Rank;
  dm._cColor = Color(2);
  dm._w1Rank = static_cast<uint8_t>(-40);
  apMade[4] = new XLayer(MsgUILayerLayerHelp.pcMsg(), dm);
  dm._w1Rank = w1Rank;
  dm._cColor = Color(4);
  dm._w1Style = 3;
  apMade[5] = new XLayer(MsgUILayerLayerCenter.pcMsg(), dm);
  dm._cColor = Color(13);
  dm._w1Style = 0;
  dm._fWidth = 0.25f;
  apMade[6] = new XLayer(MsgUILayerLayerWinding.pcMsg(), dm);
  dm._cColor = Color(10);
  dm._w1Style = 1;
  dm._fWidth = 0.35f;
  apMade[7] = new XLayer(MsgUILayerLayerHidden.pcMsg(), dm);
  apMade[8] = new XLayer(MsgUILayerLayerGrf2Hidden.pcMsg(), dm);
  dm._cColor = Color(0);
  dm._w1Style = 0;
  dm._fWidth = 0.1f;
  apMade[9] = new XLayer(MsgUILayerLayerTangent.pcMsg(), dm);
  for (int i = 0; i < 10; ++i) {
    _st.apSlots[i] = apMade[i];
    pRoot->AddChild(apMade[i]);
  }
  const int32_t aiColors[4] = {13, 12, 12, 13};
  const int aiRoles[4] = {1, 2, 3, 4};
  for (int i = 0; i < 4; ++i) {
    DisplayModes sub;
    sub._cColor = Color(aiColors[i]);
    pNewLayer(apMade[3], *g_apDimMsgs[aiRoles[i]], sub, g_apcDimKeys[aiRoles[i]]);
  }
}

template <class Stream>
void XOpLayerHandle::ReadHandle(Stream& rStream) {
  rAliases();
  const uint16_t w2V = rStream.w2VersionOf(ClassObj());
  auto fnRead = [&rStream]() { return dynamic_cast<XLayer*>(rStream.ReadObj(XLayer::ClassObj())); };
  _st.apSlots[SLOT_ROOT] = fnRead();
  _st.apSlots[SLOT_GEOMETRY] = fnRead();
  _st.apSlots[SLOT_TEXT] = fnRead();
  _st.apSlots[SLOT_HATCH] = fnRead();
  _st.apSlots[SLOT_DIMENSION] = fnRead();
  XLayer* pRoot = _st.apSlots[SLOT_ROOT];
  const DisplayModes rootDm = pRoot ? pRoot->rDisplayModes() : DisplayModes();
  auto fnMake = [&](const MsgConst& rName, int32_t iColor, int iStyle, float fWidth, bool bStyle) {
    DisplayModes dm = rootDm;
    dm._cColor = Color(iColor);
    if (bStyle) {
      dm._w1Style = static_cast<uint8_t>(iStyle);
      dm._fWidth = fWidth;
    }
    return pNewLayer(pRoot, rName, dm);
  };
  if (w2V < 2)
    _st.apSlots[SLOT_HELP] = fnMake(MsgUILayerLayerHelp, 2, 0, 0.0f, false);
  else
    _st.apSlots[SLOT_HELP] = fnRead();
  if (w2V < 3) {
    DisplayModes dm = rootDm;
    dm._cColor = Color(4);
    dm._w1Style = 3;
    _st.apSlots[SLOT_CENTRE] = pNewLayer(pRoot, MsgUILayerLayerCenter, dm);
  } else {
    _st.apSlots[SLOT_CENTRE] = fnRead();
  }
  _st.apSlots[SLOT_WINDING] = w2V < 4 ? fnMake(MsgUILayerLayerWinding, 13, 0, 0.25f, true) : fnRead();
  _st.apSlots[SLOT_HIDDEN] = w2V < 4 ? fnMake(MsgUILayerLayerHidden, 10, 1, 0.35f, true) : fnRead();
  _st.apSlots[SLOT_GRF2HIDDEN] = w2V < 4 ? fnMake(MsgUILayerLayerGrf2Hidden, 10, 1, 0.35f, true) : fnRead();
  if (w2V <= 6) DimKeysAssign();
  if (w2V <= 5) {
    XLayer* pDim = _st.apSlots[SLOT_DIMENSION];
    if (pDim && pDim->sKey() == "DIMENSION") {
      DisplayModes dm;
      dm._cColor = Color(13);
      pNewLayer(pDim, MsgUILayerLayerDimTolerance, dm, "DIM TOLERANCE");
    }
  }
  if (w2V < 8) {
    _st.apSlots[SLOT_TANGENT] = fnMake(MsgUILayerLayerTangent, 0, 0, 0.1f, true);
    if (w2V == 7) _st.apSlots[SLOT_TANGENT] = fnRead();
  } else {
    _st.apSlots[SLOT_TANGENT] = fnRead();
  }
  if constexpr (std::is_same_v<Stream, XAStream>) {
  }
  NameIndexBuild();
}

XOpLayerHandle::XOpLayerHandle(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpObject(rStream, w2Version, pCls) {
  ReadHandle(rStream);
}

XOpLayerHandle::XOpLayerHandle(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpObject(rStream, w2Version, pCls) {
  ReadHandle(rStream);
}

XOpLayerHandle::~XOpLayerHandle() {
  if (rIndex().pOwner == this) {
    rIndex().map.clear();
    rIndex().pOwner = nullptr;
  }
}

void XOpLayerHandle::DimKeysAssign() {
  XLayer* pRoot = _st.apSlots[SLOT_ROOT];
  if (!pRoot) return;
  ForLayers(pRoot, WALK_PRE_ORDER, [&](XLayer* pLayer) {
    if (pLayer == pRoot) return false;
    const std::string sKey = Upper(pLayer->sKey());
    const std::string sName = Upper(pLayer->sName());
    int iColumn = -1;
    bool bDim = sKey == "DIMENSION";
    if (!bDim && (iColumn = iAliasColumn(sKey, 0, -1)) >= 0) bDim = true;
    if (!bDim && sName == "DIMENSION") bDim = true;
    if (!bDim && (iColumn = iAliasColumn(sName, 0, -1)) >= 0) bDim = true;
    if (!bDim) return false;
    if (!(pLayer->sKey() == "DIMENSION")) pLayer->Name2Set("DIMENSION");
    for (const XLink* pL = pLayer->rChildren().pFirst(); pL && pL != XNILLINK; pL = pL->pLinkNext()) {
      auto* pChild = dynamic_cast<XLayer*>(const_cast<XLink*>(pL));
      if (!pChild) continue;
      const std::string sCKey = Upper(pChild->sKey());
      const std::string sCName = Upper(pChild->sName());
      for (int iRole = 0; iRole < 5; ++iRole) {
        if (sCKey == g_apcDimKeys[iRole] || iAliasColumn(sCKey, iRole, iColumn) >= 0 ||
            sCName == g_apcDimKeys[iRole] || iAliasColumn(sCName, iRole, iColumn) >= 0) {
          if (!(pChild->sKey() == g_apcDimKeys[iRole])) pChild->Name2Set(g_apcDimKeys[iRole]);
          break;
        }
      }
    }
    return false;
  });
}

void XOpLayerHandle::NameIndexBuild() {
  NameIndex& rIdx = rIndex();
  rIdx.map.clear();
  rIdx.pOwner = this;
  ForLayers(_st.apSlots[SLOT_ROOT], WALK_POST_ORDER, [&](XLayer* p) {
    rIdx.map.emplace(p->sName().pcStr(), p);
    return false;
  });
}

void XOpLayerHandle::NameIndexClear() {
  rIndex().map.clear();
  rIndex().pOwner = nullptr;
}

XLayer* XOpLayerHandle::pLayerOfStoredName(const char* pcName) const {
  NameIndex& rIdx = rIndex();
  if (!rIdx.pOwner) return _st.apSlots[SLOT_GEOMETRY];
  if (!pcName || !*pcName) return _st.apSlots[SLOT_ROOT];
  auto it = rIdx.map.find(pcName);
  return it == rIdx.map.end() ? nullptr : it->second;
}

void XOpLayerHandle::Print(const char* pcHeading) const {
  static const char* const apcLabels[SLOT_COUNT] = {
      " GeometrieLayer", " TextLayer",   " HatchLayer",  " DimensionLayer",        " HelpLayer",   " CentreLayer",
      " WindingLayer",   " HiddenLayer", " Grf2Solid3HiddenLayer", " TangentLayer", " RootLayer"};
  DebugDumpBegin(pcHeading);
  XOpObject::Print(nullptr);
  DebugPrintf("# XOpLayerHandle");
  for (int i = 0; i < SLOT_COUNT; ++i)
    if (XLayer* p = _st.apSlots[i]) DebugPrintf("%s '%s' '%s'", apcLabels[i], p->sName().pcStr(), p->sKey().pcStr());
  DebugDumpEnd(pcHeading);
}

namespace {
const int g_aiStoreOrder[XOpLayerHandle::SLOT_COUNT] = {
    XOpLayerHandle::SLOT_ROOT,    XOpLayerHandle::SLOT_GEOMETRY, XOpLayerHandle::SLOT_TEXT,
    XOpLayerHandle::SLOT_HATCH,   XOpLayerHandle::SLOT_DIMENSION, XOpLayerHandle::SLOT_HELP,
    XOpLayerHandle::SLOT_CENTRE,  XOpLayerHandle::SLOT_WINDING,  XOpLayerHandle::SLOT_HIDDEN,
    XOpLayerHandle::SLOT_GRF2HIDDEN, XOpLayerHandle::SLOT_TANGENT};
}  // namespace

void XOpLayerHandle::StoreObjData(XBStream& rStream) {
  XOpObject::StoreObjData(rStream);
  for (int i : g_aiStoreOrder) rStream.StoreObject(_st.apSlots[i] ? static_cast<XObject*>(_st.apSlots[i]) : pXNil());
}

void XOpLayerHandle::StoreObjData(XAStream& rStream) {
  XOpObject::StoreObjData(rStream);
  for (int i : g_aiStoreOrder) rStream.StoreObject(_st.apSlots[i] ? static_cast<XObject*>(_st.apSlots[i]) : pXNil());
  rStream << NewLine;
}

int XOpLayerHandle::Erase() {
  if (rIndex().pOwner == this) {
    rIndex().map.clear();
    rIndex().pOwner = nullptr;
  }
  if (XLayer* pRoot = _st.apSlots[SLOT_ROOT]) {
    LogChange();
    for (XLayer*& p : _st.apSlots) p = nullptr;
    if (pRoot->Erase()) delete pRoot;
  }
  return XOpObject::Erase();
}

XLayer* XOpLayerHandle::pFindLayer(bool bByKey, const char* pcText) const {
  XLayer* pFound = nullptr;
  const char* pc = pcText ? pcText : "";
  ForLayers(_st.apSlots[SLOT_ROOT], WALK_POST_ORDER, [&](XLayer* p) {
    if ((bByKey ? p->sKey() : p->sName()) == pc) {
      pFound = p;
      return true;
    }
    return false;
  });
  return pFound;
}

XLayer* XOpLayerHandle::pLayerByName(const char* pcName) const { return pFindLayer(false, pcName); }
XLayer* XOpLayerHandle::pLayerByKey(const char* pcKey) const { return pFindLayer(true, pcKey); }

XLayer* XOpLayerHandle::pLayerForType(uint32_t iType) const {
  // The fallback chain; -1 stands for the search of the tolerance sub-layer.
  static const int aiChain[] = {0, 1, 8, 3, 2, 9, 10, 11, 12, 14, 4, -1};
  static const int aiSlotOfType[15] = {SLOT_GEOMETRY, SLOT_TEXT, SLOT_HATCH, SLOT_DIMENSION, SLOT_ROOT, -1, -1, -1,
                                       SLOT_HELP,     SLOT_CENTRE, SLOT_WINDING, SLOT_HIDDEN, SLOT_GRF2HIDDEN, -1,
                                       SLOT_TANGENT};
  if (iType > 14) return nullptr;
  auto fnSub = [this](const char* pcKey) -> XLayer* {
    XLayer* pDimSlot = _st.apSlots[SLOT_DIMENSION];
    if (!pDimSlot) return nullptr;
    XLayer* pDim = pLayerByName(pDimSlot->sName());
    if (!pDim) return pDimSlot;
    for (const XLink* pL = pDim->rChildren().pFirst(); pL && pL != XNILLINK; pL = pL->pLinkNext()) {
      auto* pChild = dynamic_cast<XLayer*>(const_cast<XLink*>(pL));
      if (pChild && pChild->sKey() == pcKey) return pChild;
    }
    return pDimSlot;
  };
  switch (iType) {
    case TYPE_DIM_TEXT: return fnSub("DIM TEXTS");
    case TYPE_DIM_BOUND: return fnSub("DIM BOUNDS");
    case TYPE_DIM_LINE: return fnSub("DIM LINES");
    case TYPE_DIM_TOLERANCE: return fnSub("DIM TOLERANCE");
    default: break;
  }
  size_t i = 0;
  while (aiChain[i] != static_cast<int>(iType)) ++i;
  for (; i < sizeof aiChain / sizeof aiChain[0]; ++i) {
    if (aiChain[i] < 0) return fnSub("DIM TOLERANCE");
    if (XLayer* p = _st.apSlots[aiSlotOfType[aiChain[i]]]) return p;
  }
  return nullptr;
}

const Strg& XOpLayerHandle::rLayerNameForType(uint32_t iType) const {
  static const Strg s_empty;
  XLayer* p = pLayerForType(iType);
  return p ? p->sName() : s_empty;
}

int XOpLayerHandle::bDisplayRecordGet(const char* pcName, DisplayModes& rOut) const {
  XLayer* p = pLayerByName(pcName);
  if (!p) return 0;
  rOut = p->rDisplayModes();
  return 1;
}

int XOpLayerHandle::iDimRole(const XLayer* pLayer) {
  if (!pLayer) return -1;
  for (int i = 0; i < 5; ++i)
    if (pLayer->sKey() == g_apcDimKeys[i]) return i;
  return -1;
}

int XOpLayerHandle::bDimSubLayerFind(const char* pcParentName, int iRole, XLayer*& rpOut) const {
  rpOut = nullptr;
  if (iRole < 1 || iRole > 4) return 0;
  XLayer* pParent = pLayerByName(pcParentName);
  if (!pParent) return 0;
  for (const XLink* pL = pParent->rChildren().pFirst(); pL && pL != XNILLINK; pL = pL->pLinkNext()) {
    auto* pChild = dynamic_cast<XLayer*>(const_cast<XLink*>(pL));
    if (pChild && pChild->sKey() == g_apcDimKeys[iRole]) {
      rpOut = pChild;
      return 1;
    }
  }
  return 0;
}
