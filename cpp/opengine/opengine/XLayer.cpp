#include "opengine/opengine/XLayer.h"

#include <vector>

#include <type_traits>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

XCLASS_DEFINE(XUpdateParaLayer, "XUpdateParaLayer", XUpdatePara, 1);
XCLASS_DEFINE_STORED(XLayer, "XLayer", XNode, 1);

XLayer::XLayer(const char* pcName, const DisplayModes& rModes) : Loggable(LOG_ON), XNode(nullptr, ClassObj()) {
  _st.sName = pcName;
  _st.dm = rModes;
}

XLayer::XLayer(const XLayer& rOther) : Loggable(LOG_ON), XNode(nullptr, ClassObj()) {
  _st = rOther._st;
}

namespace {

// A second name stays only when it is made of letters, digits, underscores
// and blanks.
bool bName2Ok(const Strg& s) {
  for (const char* pc = s.pcStr(); *pc; ++pc) {
    const char c = *pc;
    const bool bOk = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ' ';
    if (!bOk) return false;
  }
  return true;
}

}  // namespace

template <class Stream>
void XLayer::ReadLayer(Stream& rStream) {
  rStream >> _st.dm;
  if constexpr (std::is_same_v<Stream, XAStream>) {
    rStream.ReadQuoted(_st.sName);
    rStream.ReadQuoted(_st.sName2);
  } else {
    rStream >> _st.sName >> _st.sName2;
  }
  if (!bName2Ok(_st.sName2)) _st.sName2 = "";
}

XLayer::XLayer(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XNode(rStream, w2Version, pCls) {
  ReadLayer(rStream);
}

XLayer::XLayer(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XNode(rStream, w2Version, pCls) {
  ReadLayer(rStream);
  if (_st.sName == "MASSLINIEN---" && _st.sName2 == "DIM LINES") _st.sName2 = "";
}

uint32_t XLayer::Hash() const { return _st.sName.wHash(); }

void XLayer::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XNode::Print(nullptr);
  DebugPrintf("# XLayer");
  DebugDumpEnd(pcHeading);
}

void XLayer::StoreObjData(XBStream& rStream) {
  XNode::StoreObjData(rStream);
  rStream << _st.dm << _st.sName << _st.sName2;
}

void XLayer::StoreObjData(XAStream& rStream) {
  XNode::StoreObjData(rStream);
  rStream << _st.dm << NewLine;
  rStream.WriteQuoted(_st.sName.pcStr()) << NewLine;
  rStream.WriteQuoted(_st.sName2.pcStr()) << NewLine;
}

int XLayer::Erase() {
  NotifyDependents(nullptr);
  return XNode::Erase();
}

LogMemHandle& XLayer::SaveImage(LogMemHandle& rHandle) {
  ImageSaveBegin();
  OpImageSave(rHandle, pRawStart(), w4RawSize(), [this](OpImageIo& rIo) { _st.Image(rIo); });
  ImageSaveEnd();
  return rHandle;
}

void XLayer::RestoreImage(const LogMemHandle& rHandle) {
  ImageRestoreBegin();
  if (!OpImageRestore(rHandle, const_cast<void*>(pRawStart()), w4RawSize(),
                      [this](OpImageIo& rIo) { _st.Image(rIo); }))
    XERROR("cpp\\opengine\\opengine\\src\\XLayer", 1, ErrInternalInconsistent,
           "XLayer::RestoreImage:\timage shorter than the state");
  ImageRestoreEnd();
}

void XLayer::Notify(int32_t iCode, XLayer* pChild, XLayer* pSecond) {
  XUpdateParaLayer hint(pChild, pSecond, iCode);
  NotifyDependents(&hint);
}

template <class T, class V>
void XLayer::FieldSet(T& rField, const V& value, int32_t iCode) {
  LogChange();
  rField = value;
  Notify(iCode);
}

void XLayer::sDisplayModesSet(const DisplayModes& rModes) {
  LogChange();
  if (_st.dm != rModes) _st.dm = rModes;
  Notify(XUpdateParaLayer::DISPLAY_MODES);
}

void XLayer::NameSet(const char* pcName) { FieldSet(_st.sName, pcName, XUpdateParaLayer::NAME); }

void XLayer::Name2Set(const char* pcName2) { FieldSet(_st.sName2, pcName2, XUpdateParaLayer::NAME2); }

void XLayer::ColorSet(const Color& c) { FieldSet(_st.dm._cColor, c, XUpdateParaLayer::COLOR); }

void XLayer::i1StyleSet(uint8_t w1Style) { FieldSet(_st.dm._w1Style, w1Style, XUpdateParaLayer::STYLE); }

void XLayer::fWidthSet(float fWidth) { FieldSet(_st.dm._fWidth, fWidth, XUpdateParaLayer::WIDTH); }

void XLayer::eVisibleSet(uint8_t w1Visible) { FieldSet(_st.dm._w1Visible, w1Visible, XUpdateParaLayer::VISIBLE); }

void XLayer::ePickableSet(uint8_t w1Pickable) { FieldSet(_st.dm._w1Pickable, w1Pickable, XUpdateParaLayer::PICKABLE); }

void XLayer::SubLayerAdd(XLayer* pParent, XLayer* pChild) {
  if (!pParent || !pChild) return;
  if (pChild->pParent() != pParent) pParent->AddChild(pChild);
  pParent->Notify(XUpdateParaLayer::SUBLAYER_ADD, pChild);
}

void XLayer::ParentSet(XLayer* pNewParent) {
  if (XLayer* pOld = pParentLayer()) pOld->SubLayerRemove(this);
  SubLayerAdd(pNewParent, this);
}

void XLayer::SubLayerInsertAfter(XLayer* pChild, XLayer* pSibling) {
  if (!pChild) return;
  InsertChildAfter(pChild, pSibling);
  Notify(XUpdateParaLayer::SUBLAYER_INSERT, pChild, pSibling);
}

void XLayer::SubLayerInsertBefore(XLayer* pChild, XLayer* pSibling) {
  if (!pChild) return;
  if (!pSibling || pSibling->pParent() != this) {
    SubLayerAdd(this, pChild);
    return;
  }
  XLink* pPrev = pSibling->pLinkPrev();
  if (pPrev && pPrev != XNILLINK) {
    InsertChildAfter(pChild, static_cast<XLayer*>(pPrev));
  } else {
    // Before the first sub-layer: the others follow the new one again.
    std::vector<XLayer*> vTail;
    for (XLink* p = pSibling; p && p != XNILLINK; p = p->pLinkNext()) vTail.push_back(static_cast<XLayer*>(p));
    for (XLayer* p : vTail) p->Detach();
    AddChild(pChild);
    for (XLayer* p : vTail) AddChild(p);
  }
  Notify(XUpdateParaLayer::SUBLAYER_INSERT, pChild, pSibling);
}

void XLayer::SubLayerRemove(XLayer* pChild) {
  if (!pChild || pChild->pParent() != this) return;
  pChild->Detach();
  Notify(XUpdateParaLayer::SUBLAYER_REMOVE, pChild);
}
