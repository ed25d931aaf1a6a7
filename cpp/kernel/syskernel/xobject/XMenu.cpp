// Menus, panes, menu items, item observers and the pane traverser.
#include "kernel/syskernel/xobject/XMenu.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XStr.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XCollection.h"
#include "kernel/syskernel/xobject/XPara.h"
#include "platform/heap/HeapKeeper.h"

MSG_CONST(MsgErrNoMenu, "Menu not found: #s#/#s#");

XCLASS_DEFINE_STORED(XMenu, "XMenu", XObject, 1);
XCLASS_DEFINE_STORED(XMenPane, "XMenPane", XObject, 1);
XCLASS_DEFINE(XMenItem, "XMenItem", XObject, 1);
XCLASS_DEFINE_STORED(XMenSeparator, "XMenSeparator", XMenItem, 1);
XCLASS_DEFINE(XMenEntry, "XMenEntry", XMenItem, 1);
XCLASS_DEFINE_STORED(XMenLabel, "XMenLabel", XMenEntry, 1);
XCLASS_DEFINE(XMenAction, "XMenAction", XMenEntry, 1);
XCLASS_DEFINE_STORED(XMenCommand, "XMenCommand", XMenAction, 1);
XCLASS_DEFINE_STORED(XMenCheck, "XMenCheck", XMenAction, 1);
XCLASS_DEFINE_STORED(XMenLink, "XMenLink", XMenAction, 1);
XCLASS_DEFINE(XMenuDep, "XMenuDep", XObject, 1);

namespace {

// Initial capacity of a menu's pane dictionary.
constexpr uint32_t W4_PANES_CAPACITY = 16;

}  // namespace

// ---------------------------------------------------------------- XMenu

XMenu::XMenu(const char* pcName, XClass* pCls) : XObject(pCls), _strName(pcName), _dicPanes(W4_PANES_CAPACITY) {}

XMenu::XMenu(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XObject(rStream, w2Version, pCls),
      _strName(rStream, 0xFFFF, XString::ClassObj()),
      _dicPanes(rStream, 0xFFFF, XDictionary::ClassObj()) {
  ListEnter();
}

XMenu::XMenu(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XObject(rStream, w2Version, pCls),
      _strName(rStream, 0xFFFF, XString::ClassObj()),
      _dicPanes(rStream, 0xFFFF, XDictionary::ClassObj()) {
  ListEnter();
}

void XMenu::ListEnter() { rMenuList().ObjAddFirst(this); }

XMenu::~XMenu() {
  rMenuList().ObjRemove(this);
  // The menu owns its panes (and the keys it stores them under).
  std::vector<XObject*> vAssocs;
  {
    XIterator iter(_dicPanes);
    while (XObject* p = iter.pNext()) vAssocs.push_back(p);
  }
  _dicPanes.RemoveAll();
  std::unordered_set<XObject*> setDeleted;
  XObject* pNil = pXNil();
  for (XObject* p : vAssocs) {
    auto* pAssoc = dynamic_cast<XAssoc*>(p);
    if (!pAssoc) continue;
    XObject* pKey = pAssoc->pObjKey();
    XObject* pValue = pAssoc->ObjValueGet();
    if (pValue && pValue != pNil && setDeleted.insert(pValue).second) DeleteIfAllowed(pValue);
    if (pKey && pKey != pNil && setDeleted.insert(pKey).second) DeleteIfAllowed(pKey);
    if (setDeleted.insert(pAssoc).second) DeleteIfAllowed(pAssoc);
  }
}

XLinkList& XMenu::rMenuList() {
  static XLinkList* const s_pList = new XLinkList();
  return *s_pList;
}

void XMenu::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf(" %s:", _strName.pcStr());
  XIterator iter(_dicPanes);
  while (XObject* p = iter.pNext()) {
    if (auto* pAssoc = dynamic_cast<XAssoc*>(p)) {
      XObject* pValue = pAssoc->ObjValueGet();
      if (pValue && !pValue->bIsNil()) pValue->Print(nullptr);
    }
  }
  PrintTail(pcHeading);
}

void XMenu::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream.StoreObjNoRef(&_strName);
  rStream.StoreObjNoRef(&_dicPanes);
}

void XMenu::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream.StoreObjNoRef(&_strName);
  rStream.StoreObjNoRef(&_dicPanes);
}

XObject* XMenu::pPane(const char* pcName) const {
  XString sKey(pcName ? pcName : "");
  XLookupKey key(&sKey);
  XObject* pValue = _dicPanes.ValueAt(key);
  if (!pValue || pValue->bIsNil() || !pValue->bIsKindOf(XMenPane::ClassObj())) return pXNil();
  return pValue;
}

bool XMenu::PaneAdd(XMenPane* pPane) {
  if (!pPane) return false;
  XString sKey(pPane->rName().pcStr());
  XLookupKey key(&sKey);
  if (_dicPanes.bIncludesKey(key)) return false;
  _dicPanes.AddAssoc(new XString(pPane->rName().pcStr()), pPane);
  return true;
}

XObject* XMenu::pFind(const char* pcName) {
  const char* pc = pcName ? pcName : "";
  const XLinkList& rList = rMenuList();
  for (XLink* pLink = rList.pFirst(); pLink && pLink != XNILLINK; pLink = pLink->pLinkNext()) {
    XObject* pObject = XLinkList::pElementOf(pLink);
    auto* pMenu = dynamic_cast<XMenu*>(pObject);
    if (pMenu && std::strcmp(pMenu->_strName.pcStr(), pc) == 0) return pMenu;
  }
  return pXNil();
}

XObject* XMenu::pPaneOf(XObject* pMenu, const char* pcName) {
  if (!pMenu || pMenu->bIsNil()) return pXNil();
  auto* pM = dynamic_cast<XMenu*>(pMenu);
  return pM ? pM->pPane(pcName) : pXNil();
}

XObject* XMenu::pPaneFind(const char* pcMenuName, const char* pcPaneName) {
  return pPaneOf(pFind(pcMenuName), pcPaneName);
}

void XMenu::FileRead(const FileName& rFile) {
  XBFStream stream(rFile.pcFullPath(), FStream::FS_READ);
  uint32_t w4Count = 0;
  stream >> w4Count;
  // Every menu record takes at least a kind word and a class index.
  stream.CountCheck(w4Count, 8, "menu count");
  for (uint32_t w4 = 0; w4 < w4Count; ++w4) stream.ReadObj(XMenu::ClassObj());
}

// ---------------------------------------------------------------- XMenPane

XMenPane::XMenPane(const char* pcName, XMenLabel* pTitle, XClass* pCls)
    : XObject(pCls), _strName(pcName), _pTitle(pTitle), _lstItems() {}

template <class S>
void XMenPane::ReadTitle(S& rStream) {
  // The pane owns its title: a title shared with an object read before is
  // refused (both would free it).
  XObject* pTitle = rStream.ReadOwnedObj(XMenLabel::ClassObj());
  _pTitle = (pTitle && !pTitle->bIsNil()) ? XMenLabel::CastDown(pTitle) : nullptr;
}

XMenPane::XMenPane(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XObject(rStream, w2Version, pCls),
      _strName(rStream, 0xFFFF, XString::ClassObj()),
      _pTitle(nullptr),
      _lstItems(rStream, 0xFFFF, XLinkList::ClassObj()) {
  ReadTitle(rStream);
}

XMenPane::XMenPane(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XObject(rStream, w2Version, pCls),
      _strName(rStream, 0xFFFF, XString::ClassObj()),
      _pTitle(nullptr),
      _lstItems(rStream, 0xFFFF, XLinkList::ClassObj()) {
  ReadTitle(rStream);
}

XMenPane::~XMenPane() {
  // Items that still name this pane forget it before they go.
  for (XLink* pLink = _lstItems.pFirst(); pLink && pLink != XNILLINK; pLink = pLink->pLinkNext()) {
    if (auto* pItem = dynamic_cast<XMenItem*>(XLinkList::pElementOf(pLink))) {
      if (pItem->_pPane == this) pItem->_pPane = nullptr;
    }
  }
  _lstItems.ObjDeleteAll();
  if (_pTitle) {
    if (_pTitle->_pPane == this) _pTitle->_pPane = nullptr;
    DeleteIfAllowed(_pTitle);
    _pTitle = nullptr;
  }
}

void XMenPane::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("Name:     '%s'", _strName.pcStr());
  DebugPrintf("Title:    %s", XPtrFormat(_pTitle).pc());
  DebugPrintf("Item List:");
  DebugPrintIndent();
  for (XLink* pLink = _lstItems.pFirst(); pLink && pLink != XNILLINK; pLink = pLink->pLinkNext()) {
    XObject* pItem = XLinkList::pElementOf(pLink);
    if (pItem && !pItem->bIsNil()) pItem->Print(nullptr);
  }
  DebugPrintUnindent();
  PrintTail(pcHeading);
}

void XMenPane::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream.StoreObjNoRef(&_strName);
  rStream.StoreObjNoRef(&_lstItems);
  rStream.StoreObject(_pTitle ? static_cast<XObject*>(_pTitle) : pXNil());
}

void XMenPane::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream.StoreObjNoRef(&_strName);
  rStream.StoreObjNoRef(&_lstItems);
  rStream.StoreObject(_pTitle ? static_cast<XObject*>(_pTitle) : pXNil());
  rStream << NewLine;
}

void XMenPane::ItemAdd(XMenItem* pItem) {
  if (!pItem) return;
  _lstItems.ObjAdd(pItem);
  pItem->LogChange();
  pItem->_pPane = this;
}

// ---------------------------------------------------------------- XMenItem

XMenItem::XMenItem(XClass* pCls) : XObject(pCls), _pPane(nullptr) {}

template <class S>
void XMenItem::ReadPane(S& rStream) {
  XObject* pPane = rStream.ReadObj(XMenPane::ClassObj());
  _pPane = (pPane && !pPane->bIsNil()) ? XMenPane::CastDown(pPane) : nullptr;
}

XMenItem::XMenItem(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XObject(rStream, w2Version, pCls), _pPane(nullptr) {
  ReadPane(rStream);
}

XMenItem::XMenItem(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XObject(rStream, w2Version, pCls), _pPane(nullptr) {
  ReadPane(rStream);
}

XMenItem::~XMenItem() = default;

void XMenItem::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XMenItem::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream.StoreObject(_pPane ? static_cast<XObject*>(_pPane) : pXNil());
}

void XMenItem::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream.StoreObject(_pPane ? static_cast<XObject*>(_pPane) : pXNil());
}

// ---------------------------------------------------------------- XMenSeparator

XMenSeparator::XMenSeparator(int32_t iValue, XClass* pCls) : XMenItem(pCls), _iValue(iValue) {}

XMenSeparator::XMenSeparator(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XMenItem(rStream, w2Version, pCls), _iValue(0) {
  rStream >> _iValue;
}

XMenSeparator::XMenSeparator(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XMenItem(rStream, w2Version, pCls), _iValue(0) {
  rStream >> _iValue;
}

void XMenSeparator::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XMenSeparator::StoreObjData(XBStream& rStream) {
  XMenItem::StoreObjData(rStream);
  rStream << _iValue;
}

void XMenSeparator::StoreObjData(XAStream& rStream) {
  XMenItem::StoreObjData(rStream);
  rStream << _iValue << NewLine;
}

// ---------------------------------------------------------------- XMenEntry

XMenEntry::XMenEntry(const char* pcLabel, XClass* pCls) : XMenItem(pCls), _strLabel(pcLabel ? pcLabel : "") {}

XMenEntry::XMenEntry(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XMenItem(rStream, w2Version, pCls), _strLabel(rStream, 0xFFFF, XString::ClassObj()) {}

XMenEntry::XMenEntry(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XMenItem(rStream, w2Version, pCls), _strLabel(rStream, 0xFFFF, XString::ClassObj()) {}

void XMenEntry::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("  label:  '%s'", _strLabel.pcStr());
  PrintTail(pcHeading);
}

void XMenEntry::StoreObjData(XBStream& rStream) {
  XMenItem::StoreObjData(rStream);
  rStream.StoreObjNoRef(&_strLabel);
}

void XMenEntry::StoreObjData(XAStream& rStream) {
  XMenItem::StoreObjData(rStream);
  rStream.StoreObjNoRef(&_strLabel);
}

int XMenEntry::iMnemonicIndex() const {
  const char* pc = std::strchr(_strLabel.pcStr(), '~');
  return pc ? static_cast<int>(pc - _strLabel.pcStr()) : -1;
}

char* XMenEntry::pcLabelPlain() const {
  const char* pcLabel = _strLabel.pcStr();
  const size_t wLen = std::strlen(pcLabel);
  char* pcPlain = static_cast<char*>(MemMalloc(wLen + 1));
  if (!pcPlain) return nullptr;
  const int iTilde = iMnemonicIndex();
  if (iTilde < 0) {
    std::memcpy(pcPlain, pcLabel, wLen + 1);
  } else {
    std::memcpy(pcPlain, pcLabel, static_cast<size_t>(iTilde));
    std::memcpy(pcPlain + iTilde, pcLabel + iTilde + 1, wLen - static_cast<size_t>(iTilde));
  }
  return pcPlain;
}

// ---------------------------------------------------------------- XMenLabel

XMenLabel::XMenLabel(const char* pcLabel, XClass* pCls) : XMenEntry(pcLabel, pCls) {}

XMenLabel::XMenLabel(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XMenEntry(rStream, w2Version, pCls) {}

XMenLabel::XMenLabel(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XMenEntry(rStream, w2Version, pCls) {}

void XMenLabel::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

// ---------------------------------------------------------------- XMenAction

XMenAction::XMenAction(const char* pcLabel, unsigned short w2Id, const char* pcCommand, bool bEnabled,
                       char cMnemonic, XClass* pCls)
    : XMenEntry(pcLabel, pCls),
      _strCommand(pcCommand ? pcCommand : ""),
      _w2Id(w2Id),
      _cMnemonic(cMnemonic),
      _bEnabled(bEnabled ? 1 : 0) {}

XMenAction::XMenAction(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XMenEntry(rStream, w2Version, pCls), _strCommand(""), _w2Id(0), _cMnemonic(0), _bEnabled(0) {
  Strg sCommand;
  rStream.ReadQuoted(sCommand);
  _strCommand.Strg::operator=(sCommand);
  uint16_t w2Id = 0;
  uint8_t w1Mnemonic = 0;
  XBOOL bEnabled = FALSE;
  rStream >> w2Id >> w1Mnemonic >> bEnabled;
  _w2Id = w2Id;
  _cMnemonic = static_cast<char>(w1Mnemonic);
  _bEnabled = bEnabled == TRUE ? 1 : 0;
}

XMenAction::XMenAction(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XMenEntry(rStream, w2Version, pCls), _strCommand(""), _w2Id(0), _cMnemonic(0), _bEnabled(0) {
  Strg sCommand;
  rStream >> sCommand;
  _strCommand.Strg::operator=(sCommand);
  uint32_t w4Id = 0;
  uint32_t w4Mnemonic = 0;
  uint32_t w4Enabled = 0;
  rStream >> w4Id >> w4Mnemonic >> w4Enabled;
  _w2Id = static_cast<uint16_t>(w4Id);
  _cMnemonic = static_cast<char>(w4Mnemonic);
  _bEnabled = w4Enabled != 0 ? 1 : 0;
}

void XMenAction::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  if (_w2Id != 0) DebugPrintf("  id:       %u", static_cast<unsigned>(_w2Id));
  DebugPrintf("  state:    %s", _bEnabled ? "ENABLED" : "DISABLED");
  if (_cMnemonic != 0) DebugPrintf("  mnemonic: '%c'", _cMnemonic);
  PrintTail(pcHeading);
}

void XMenAction::StoreObjData(XBStream& rStream) {
  XMenEntry::StoreObjData(rStream);
  rStream << static_cast<const Strg&>(_strCommand);
  rStream << static_cast<uint32_t>(_w2Id) << static_cast<uint32_t>(static_cast<uint8_t>(_cMnemonic))
          << static_cast<uint32_t>(_bEnabled ? 1 : 0);
}

void XMenAction::StoreObjData(XAStream& rStream) {
  XMenEntry::StoreObjData(rStream);
  rStream.WriteQuoted(_strCommand.pcStr());
  rStream << static_cast<uint32_t>(_w2Id) << static_cast<uint32_t>(static_cast<uint8_t>(_cMnemonic))
          << (_bEnabled ? TRUE : FALSE) << NewLine;
}

void XMenAction::CheckSet(int) {}

int XMenAction::iCheckGet() const { return -1; }

void XMenAction::EnabledSet(bool bEnabled) {
  LogChange();
  _bEnabled = bEnabled ? 1 : 0;
}

// ---------------------------------------------------------------- XMenCommand

XMenCommand::XMenCommand(const char* pcLabel, const char* pcCommand, bool bEnabled, char cMnemonic, XClass* pCls)
    : XMenAction(pcLabel, 0, pcCommand, bEnabled, cMnemonic, pCls) {}

XMenCommand::XMenCommand(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XMenAction(rStream, w2Version, pCls) {}

XMenCommand::XMenCommand(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XMenAction(rStream, w2Version, pCls) {}

void XMenCommand::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

// ---------------------------------------------------------------- XMenCheck

XMenCheck::XMenCheck(const char* pcLabel, const char* pcCommand, bool bEnabled, char cMnemonic, int32_t iChecked,
                     XClass* pCls)
    : XMenAction(pcLabel, 0, pcCommand, bEnabled, cMnemonic, pCls), _iChecked(iChecked) {}

XMenCheck::XMenCheck(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XMenAction(rStream, w2Version, pCls), _iChecked(0) {
  rStream >> _iChecked;
}

XMenCheck::XMenCheck(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XMenAction(rStream, w2Version, pCls), _iChecked(0) {
  rStream >> _iChecked;
}

void XMenCheck::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("  %s", _iChecked == 1 ? "CHECKED" : "UNCHECKED");
  PrintTail(pcHeading);
}

void XMenCheck::StoreObjData(XBStream& rStream) {
  XMenAction::StoreObjData(rStream);
  rStream << _iChecked;
}

void XMenCheck::StoreObjData(XAStream& rStream) {
  XMenAction::StoreObjData(rStream);
  rStream << _iChecked << NewLine;
}

void XMenCheck::CheckSet(int iState) {
  if (iState == _iChecked) return;
  LogChange();
  _iChecked = iState;
  // The observers get the shared hint of kind 1, an object like every hint.
  NotifyDependents(XUpdatePara::pShared(1));
}

// ---------------------------------------------------------------- XMenLink

XMenLink::XMenLink(const char* pcLabel, const char* pcPane, bool bEnabled, char cMnemonic, XClass* pCls)
    : XMenAction(pcLabel, 0, "", bEnabled, cMnemonic, pCls), _strPane(pcPane ? pcPane : "") {}

XMenLink::XMenLink(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XMenAction(rStream, w2Version, pCls), _strPane(rStream, 0xFFFF, XString::ClassObj()) {}

XMenLink::XMenLink(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XMenAction(rStream, w2Version, pCls), _strPane(rStream, 0xFFFF, XString::ClassObj()) {}

void XMenLink::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf(" _strPane:  '%s'", _strPane.pcStr());
  PrintTail(pcHeading);
}

void XMenLink::StoreObjData(XBStream& rStream) {
  XMenAction::StoreObjData(rStream);
  rStream.StoreObjNoRef(&_strPane);
}

void XMenLink::StoreObjData(XAStream& rStream) {
  XMenAction::StoreObjData(rStream);
  rStream.StoreObjNoRef(&_strPane);
}

// ---------------------------------------------------------------- XMenuDep

XMenuDep::XMenuDep(XObject* pItem, XClass* pCls) : XObject(pCls), _pItem(pItem) {
  if (_pItem) _pItem->AddDependent(this);
}

XMenuDep::~XMenuDep() {
  if (_pItem) _pItem->RemoveDependent(this);
  _pItem = nullptr;
}

void XMenuDep::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XMenuDep::Update(XObject*, XUpdatePara*) {}

void XMenuDep::DependeeDestroyed(XObject* pDestroyed) {
  if (pDestroyed == _pItem) _pItem = nullptr;
  XObject::DependeeDestroyed(pDestroyed);
}

// ---------------------------------------------------------------- MenTraverse

MenTraverse::MenTraverse(XMenu* pMenu) : _pMenu(pMenu), _iDepth(-1) {}

MenTraverse::~MenTraverse() = default;

int MenTraverse::iLink(XMenPane*, XMenPane*, XMenLink*, void**, void*) { return 0; }
int MenTraverse::iPaneBegin(XMenPane*, void*, void**) { return 0; }
int MenTraverse::iPaneEnd(XMenPane*, void*, void*) { return 0; }
int MenTraverse::iPaneItemsDone(XMenPane*, void*, void*) { return 0; }
int MenTraverse::iSeparator(XMenPane*, XMenSeparator*, void*, void*) { return 0; }
int MenTraverse::iLabel(XMenPane*, XMenLabel*, void*, void*) { return 0; }
int MenTraverse::iCommand(XMenPane*, XMenCommand*, void*, void*) { return 0; }
int MenTraverse::iCheck(XMenPane*, XMenCheck*, void*, void*) { return 0; }

XMenPane* MenTraverse::pLinkedPane(const XMenLink* pLink) const {
  if (!_pMenu) return nullptr;
  XObject* pPane = _pMenu->pPane(pLink->rPaneName().pcStr());
  return pPane->bIsNil() ? nullptr : static_cast<XMenPane*>(pPane);
}

bool MenTraverse::bOnPath(const XMenPane* pPane) const {
  for (const XMenPane* p : _vPath) {
    if (p == pPane) return true;
  }
  return false;
}

int MenTraverse::iTraverse(XMenPane* pPane, void* pContext, bool bDeep) {
  if (!pPane) return 2;
  ++_iDepth;
  _vPath.push_back(pPane);
  void* pData = nullptr;
  int r = iPaneBegin(pPane, pContext, &pData);
  const XLinkList& rItems = pPane->rItems();
  if (r == 0) {
    for (XLink* pLink = rItems.pFirst(); pLink && pLink != XNILLINK; pLink = pLink->pLinkNext()) {
      XObject* pItem = XLinkList::pElementOf(pLink);
      if (!pItem) continue;
      const XClass* pCls = pItem->pClassOf();
      if (pCls == XMenLink::ClassObj()) {
        auto* pMenLink = static_cast<XMenLink*>(pItem);
        XMenPane* pLinked = pLinkedPane(pMenLink);
        void* pCtx = pContext;
        r = iLink(pPane, pLinked, pMenLink, &pCtx, pData);
        if (r != 0) break;
        if (bDeep && pLinked && !bOnPath(pLinked) && iTraverse(pLinked, pCtx, true) == 2) {
          _vPath.pop_back();
          --_iDepth;
          return 2;
        }
      } else if (pCls == XMenSeparator::ClassObj()) {
        r = iSeparator(pPane, static_cast<XMenSeparator*>(pItem), pContext, pData);
      } else if (pCls == XMenLabel::ClassObj()) {
        r = iLabel(pPane, static_cast<XMenLabel*>(pItem), pContext, pData);
      } else if (pCls == XMenCommand::ClassObj()) {
        r = iCommand(pPane, static_cast<XMenCommand*>(pItem), pContext, pData);
      } else if (pCls == XMenCheck::ClassObj()) {
        r = iCheck(pPane, static_cast<XMenCheck*>(pItem), pContext, pData);
      }
      if (r != 0) break;
    }
  }
  if (!bDeep && r == 0) {
    r = iPaneItemsDone(pPane, pContext, pData);
    if (r == 0) {
      for (XLink* pLink = rItems.pFirst(); pLink && pLink != XNILLINK; pLink = pLink->pLinkNext()) {
        XObject* pItem = XLinkList::pElementOf(pLink);
        if (!pItem || pItem->pClassOf() != XMenLink::ClassObj()) continue;
        XMenPane* pLinked = pLinkedPane(static_cast<XMenLink*>(pItem));
        if (pLinked && !bOnPath(pLinked) && iTraverse(pLinked, pContext, false) == 2) {
          _vPath.pop_back();
          --_iDepth;
          return 2;
        }
      }
    }
  }
  if (r == 0) r = iPaneEnd(pPane, pContext, pData);
  _vPath.pop_back();
  --_iDepth;
  return r;
}

int MenTraverse::iTraverseByName(const char* pcPaneName, void* pContext, bool bDeep) {
  if (!_pMenu) return 2;
  XObject* pPane = _pMenu->pPane(pcPaneName);
  if (pPane->bIsNil()) return 2;
  return iTraverse(static_cast<XMenPane*>(pPane), pContext, bDeep);
}
