#include "opengine/opengine/TxtStyleOps.h"

#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "kernel/syskernel/xobject/XPara.h"
#include "opengine/opengine/OpHooks.h"

namespace {

constexpr const char* PC_TYPE = "XParaTxtStyle";
constexpr const char* PC_STYLE = "XTxtStyle";

XParaType* pType() { return XParaType::pFind(PC_TYPE, false); }

}  // namespace

XPara* TxtStyleFind(const char* pcName) {
  XParaType* pT = pType();
  if (!pT || !pcName) return nullptr;
  for (XLink* p = pT->rParas().pFirst(); p && p != XNILLINK; p = p->pLinkNext())
    if (auto* pPara = dynamic_cast<XPara*>(XLinkList::pElementOf(p)); pPara && pPara->sName() == pcName) return pPara;
  return nullptr;
}

int TxtStyleCurrentSet(const char* pcName) {
  XPara* p = TxtStyleFind(pcName);
  if (!p) return 1;
  p->pType()->ParaCurrentSet(p);
  return 0;
}

int TxtStyleAdd(XObject* pStyle) {
  auto* pPara = dynamic_cast<XPara*>(rOpHooks().pTxtStyleParaNew(pStyle));
  if (pPara && pPara->pType()) pPara->pType()->ParaCurrentSet(pPara);
  return 0;
}

void TxtStyleCurrentFill(XObject* pStyle) {
  XParaType* pT = pType();
  if (pT && pT->pCurrent()) rOpHooks().TxtStyleFill(pT->pCurrent(), pStyle);
}

int TxtStyleRemove(const char* pcName) {
  XPara* p = TxtStyleFind(pcName);
  if (!p) return 1;
  DeleteIfAllowed(p);
  return 0;
}

void TxtStyleForEach(TxtStyleFn pfn, void* pUser) {
  XParaType* pT = pType();
  if (!pfn || !pT) return;
  OpHooks& rHooks = rOpHooks();
  for (XLink* p = pT->rParas().pFirst(); p && p != XNILLINK;) {
    XLink* pNext = p->pLinkNext();
    XObject* pPara = XLinkList::pElementOf(p);
    if (XObject* pStyle = rHooks.pTxtStyleNew()) {
      rHooks.TxtStyleFill(pPara, pStyle);
      pfn(pStyle, pUser);
      rHooks.TxtStyleTake(pPara, pStyle);
      DeleteIfAllowed(pStyle);
    }
    p = pNext;
  }
}

// The file is opened by its name as given: the file layer matches names
// case-insensitively where they meet the file system.
int TxtStyleRead(const char* pcFileName) {
  XAFStream stream(pcFileName, FStream::FS_READ);
  XObject* pStyle = stream.ReadObj(dynamic_cast<XClass*>(XClass::pClassByName(PC_STYLE)));
  if (pStyle && !pStyle->bIsNil()) {
    // The parameter takes the style's settings; the style read is not kept.
    TxtStyleAdd(pStyle);
    DeleteIfAllowed(pStyle);
    return 0;
  }
  return 1;
}

int TxtStyleWrite(const char* pcFileName) {
  XObject* pStyle = rOpHooks().pTxtStyleNew();
  if (!pStyle) return 0;
  TxtStyleCurrentFill(pStyle);
  {
    XAFStream stream(pcFileName, FStream::FS_WRITE | FStream::FS_TRUNCATE);
    stream.StoreObj(pStyle);
  }
  DeleteIfAllowed(pStyle);
  return 0;
}

int TxtStyleInit() {
  rOpHooks().TxtStyleScratchInit();
  return 0;
}

int TxtStyleExit() {
  rOpHooks().TxtStyleCachesRelease();
  return 0;
}
