// Menus: the persistent model of the program's pull-down and pop-up menus.
//
// A menu (XMenu) is a dictionary of named panes (XMenPane); a pane has a
// caption (XMenLabel) and a list of items: separators, labels, command items,
// check items and links to other panes of the same menu (sub-menus). An item
// never points to a command: it holds the command line the UI sends when the
// item is chosen.
//
// The menus are read at start-up from the menu file, a binary object stream
// (".MC"): a 4-byte count, then that many XMenu records. Every menu read goes
// to the front of the program-wide menu list, so the list holds the menus
// newest first and a lookup by name finds the one read last.
//
// MenTraverse walks a pane and the panes it links to, either depth first (a
// linked pane where its link stands) or breadth-wise (a pane's items first,
// then the panes it links to). Menu widgets observe items through XMenuDep.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "kernel/syskernel/xobject/XSet.h"
#include "kernel/syskernel/xobject/XValue.h"

class FileName;
class MsgConst;
class XMenPane;
class XMenLabel;

// "Menu not found: #s#/#s#" (pool "Global"), with the menu's and the pane's name.
extern MsgConst MsgErrNoMenu;

class XMenu : public XObject {
  XCLASS_DECLARE(XMenu, XObject)
 public:
  // An empty menu of that name (not entered into the program-wide list).
  explicit XMenu(const char* pcName, XClass* pCls = ClassObj());
  // Read menus enter the front of the program-wide list.
  XMenu(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XMenu(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XMenu(const XMenu&) = delete;
  XMenu& operator=(const XMenu&) = delete;
  // Deletes the panes and leaves the program-wide list.
  ~XMenu() override;

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  const XString& rName() const { return _strName; }
  const XDictionary& rPanes() const { return _dicPanes; }
  // The pane stored under the name, or the nil object.
  XObject* pPane(const char* pcName) const;
  // Stores the pane under its name; the menu owns it from then on. A pane
  // whose name is stored already is refused (false; the caller keeps it).
  bool PaneAdd(XMenPane* pPane);

  // The first menu of the list (newest first) with exactly that name, or the
  // nil object.
  static XObject* pFind(const char* pcName);
  // The nil object for the nil menu, else the menu's pane of that name.
  static XObject* pPaneOf(XObject* pMenu, const char* pcName);
  // pFind, then pPane; the nil object when either is missing.
  static XObject* pPaneFind(const char* pcMenuName, const char* pcPaneName);
  // Reads the menu file: a 4-byte count and that many menus. A damaged file
  // raises the file exception.
  static void FileRead(const FileName& rFile);
  // The program-wide list of read menus (wrapped), newest first.
  static XLinkList& rMenuList();

 private:
  void ListEnter();

  XString _strName;
  XDictionary _dicPanes;
};

class XMenItem;

class XMenPane : public XObject {
  XCLASS_DECLARE(XMenPane, XObject)
 public:
  // A pane with the name and caption (owned; null: none).
  XMenPane(const char* pcName, XMenLabel* pTitle, XClass* pCls = ClassObj());
  XMenPane(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XMenPane(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XMenPane(const XMenPane&) = delete;
  XMenPane& operator=(const XMenPane&) = delete;
  // Deletes the caption and the items.
  ~XMenPane() override;

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  const XString& rName() const { return _strName; }
  XMenLabel* pTitle() const { return _pTitle; }
  const XLinkList& rItems() const { return _lstItems; }
  // Appends the item (wrapped) and makes this pane its pane.
  void ItemAdd(XMenItem* pItem);

 private:
  template <class S>
  void ReadTitle(S& rStream);

  XString _strName;
  XMenLabel* _pTitle;
  XLinkList _lstItems;
};

class XMenItem : public XObject {
  XCLASS_DECLARE(XMenItem, XObject)
 public:
  // No pane yet.
  explicit XMenItem(XClass* pCls = ClassObj());
  XMenItem(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XMenItem(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XMenItem(const XMenItem&) = delete;
  XMenItem& operator=(const XMenItem&) = delete;
  ~XMenItem() override;

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  XMenPane* pPane() const { return _pPane; }

 private:
  friend class XMenPane;
  template <class S>
  void ReadPane(S& rStream);

  XMenPane* _pPane;
};

class XMenSeparator : public XMenItem {
  XCLASS_DECLARE(XMenSeparator, XMenItem)
 public:
  explicit XMenSeparator(int32_t iValue = 0, XClass* pCls = ClassObj());
  XMenSeparator(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XMenSeparator(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  int32_t iValue() const { return _iValue; }

 private:
  int32_t _iValue;
};

class XMenEntry : public XMenItem {
  XCLASS_DECLARE(XMenEntry, XMenItem)
 public:
  explicit XMenEntry(const char* pcLabel, XClass* pCls = ClassObj());
  XMenEntry(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XMenEntry(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  const XString& rLabel() const { return _strLabel; }
  // Position of the first "~" (the mnemonic marker) in the label; -1 without.
  int iMnemonicIndex() const;
  // A new copy of the label on the program heap without its first "~"; the
  // caller frees it with MemFree. Null when no memory is left.
  char* pcLabelPlain() const;

 protected:
  XString _strLabel;
};

class XMenLabel : public XMenEntry {
  XCLASS_DECLARE(XMenLabel, XMenEntry)
 public:
  explicit XMenLabel(const char* pcLabel, XClass* pCls = ClassObj());
  XMenLabel(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XMenLabel(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
};

class XMenAction : public XMenEntry {
  XCLASS_DECLARE(XMenAction, XMenEntry)
 public:
  XMenAction(const char* pcLabel, unsigned short w2Id, const char* pcCommand, bool bEnabled, char cMnemonic,
             XClass* pCls = ClassObj());
  XMenAction(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XMenAction(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // No check state here: CheckSet does nothing, iCheckGet answers -1.
  virtual void CheckSet(int iState);
  virtual int iCheckGet() const;

  const XString& rCommand() const { return _strCommand; }
  uint16_t w2Id() const { return _w2Id; }
  char cMnemonic() const { return _cMnemonic; }
  bool bEnabled() const { return _bEnabled != 0; }
  void EnabledSet(bool bEnabled);

 private:
  XString _strCommand;
  uint16_t _w2Id;
  char _cMnemonic;
  int32_t _bEnabled;
};

class XMenCommand : public XMenAction {
  XCLASS_DECLARE(XMenCommand, XMenAction)
 public:
  XMenCommand(const char* pcLabel, const char* pcCommand, bool bEnabled, char cMnemonic, XClass* pCls = ClassObj());
  XMenCommand(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XMenCommand(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
};

class XMenCheck : public XMenAction {
  XCLASS_DECLARE(XMenCheck, XMenAction)
 public:
  XMenCheck(const char* pcLabel, const char* pcCommand, bool bEnabled, char cMnemonic, int32_t iChecked = 0,
            XClass* pCls = ClassObj());
  XMenCheck(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XMenCheck(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // A different state is stored and notified with the shared hint of kind 1.
  void CheckSet(int iState) override;
  int iCheckGet() const override { return _iChecked; }

 private:
  int32_t _iChecked;
};

class XMenLink : public XMenAction {
  XCLASS_DECLARE(XMenLink, XMenAction)
 public:
  XMenLink(const char* pcLabel, const char* pcPane, bool bEnabled = true, char cMnemonic = 0,
           XClass* pCls = ClassObj());
  XMenLink(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XMenLink(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // The name of the pane of the same menu that the link opens.
  const XString& rPaneName() const { return _strPane; }

 private:
  XString _strPane;
};

// The observer of one menu item; the menu widgets derive from it.
class XMenuDep : public XObject {
  XCLASS_DECLARE(XMenuDep, XObject)
 public:
  // Registers as a dependent of the item (null: none).
  explicit XMenuDep(XObject* pItem, XClass* pCls = ClassObj());
  XMenuDep(const XMenuDep&) = delete;
  XMenuDep& operator=(const XMenuDep&) = delete;
  // Removes the registration.
  ~XMenuDep() override;

  void Print(const char* pcHeading = nullptr) const override;
  // Does nothing here.
  void Update(XObject* pSender, XUpdatePara* pHint) override;
  // An item destroyed first is forgotten.
  void DependeeDestroyed(XObject* pDestroyed) override;

  XObject* pItem() const { return _pItem; }

 private:
  XObject* _pItem;
};

// The traverser of menu panes. Every visit returns 0 to go on, any other
// value to stop the current pane, 2 to end the whole traversal.
class MenTraverse {
 public:
  explicit MenTraverse(XMenu* pMenu);
  MenTraverse(const MenTraverse&) = delete;
  MenTraverse& operator=(const MenTraverse&) = delete;
  virtual ~MenTraverse();

  // pLinked is null when the menu has no pane of the link's name.
  virtual int iLink(XMenPane* pPane, XMenPane* pLinked, XMenLink* pLink, void** ppContext, void* pData);
  virtual int iPaneBegin(XMenPane* pPane, void* pContext, void** ppData);
  virtual int iPaneEnd(XMenPane* pPane, void* pContext, void* pData);
  virtual int iPaneItemsDone(XMenPane* pPane, void* pContext, void* pData);
  virtual int iSeparator(XMenPane* pPane, XMenSeparator* pItem, void* pContext, void* pData);
  virtual int iLabel(XMenPane* pPane, XMenLabel* pItem, void* pContext, void* pData);
  virtual int iCommand(XMenPane* pPane, XMenCommand* pItem, void* pContext, void* pData);
  virtual int iCheck(XMenPane* pPane, XMenCheck* pItem, void* pContext, void* pData);

  // Visits the pane and its items; deep: linked panes where their links
  // stand, else after the pane's items.
  int iTraverse(XMenPane* pPane, void* pContext, bool bDeep);
  int Traverse(XMenPane* pPane, void* pContext, bool bDeep) { return iTraverse(pPane, pContext, bDeep); }
  // 2 without a menu or without a pane of that name, else iTraverse.
  int iTraverseByName(const char* pcPaneName, void* pContext, bool bDeep);
  int TraverseByName(const char* pcPaneName, void* pContext, bool bDeep) { return iTraverseByName(pcPaneName, pContext, bDeep); }

  XMenu* pMenu() const { return _pMenu; }
  int iDepth() const { return _iDepth; }

 private:
  // The pane of the menu a link names, or null.
  XMenPane* pLinkedPane(const XMenLink* pLink) const;
  // Whether the pane is being visited already (a link back to it is not followed).
  bool bOnPath(const XMenPane* pPane) const;

  XMenu* _pMenu;
  int _iDepth;
  std::vector<XMenPane*> _vPath;  // the panes being visited, outermost first
};
