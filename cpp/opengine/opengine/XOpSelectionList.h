// Selection lists: sets of model objects (elements, groups, sketchboards,
// models) that actions, filters, dialogs and context-change messages work on.
//
// A selection list is a shared attribute list: every selected object carries
// a temporary link attribute (XDAttLinkTmp) that points back to the list, so
// an object that is erased, split or merged tells the list. The list keeps
// the selection free of redundancy (an object is not selected together with
// one of its ancestors), expands sketchboards, models and groups into their
// elements on request, marks the selected objects on the display and offers
// set operations between lists. XOpSelectionList adds the clipping region
// of the selection.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "kernel/cadkernel/attribute/XDAttList.h"

class XLinkList;
class XOpObject;

// The temporary link of a selection list (link kind 3). Built from the
// object and the list, it joins the object's attribute chain and the list.
class XDAttLinkTmp : public XDAttLink {
  XCLASS_DECLARE(XDAttLinkTmp, XDAttLink)
 public:
  XDAttLinkTmp(AttrOwner* pOwner, XDAttList* pList, XClass* pCls = ClassObj());
  int32_t iLinkKind() const { return 3; }
};

// The clipping region of a selection: the outline points a selection by
// region was made with (empty when there is none).
class XClipSelRegion {
 public:
  XClipSelRegion() = default;
  XClipSelRegion(const XClipSelRegion&) = default;
  XClipSelRegion& operator=(const XClipSelRegion&) = default;
  void Clear() { vPoints.clear(); }
  bool bIsEmpty() const { return vPoints.empty(); }
  void Print() const;
  std::vector<double> vPoints;  // x, y pairs
};

// A set of classes; an object matches when it is of one of them (kind test).
using OpTypeSet = std::vector<const XClass*>;

class XOpSelectionListBase : public XDAttList {
  XCLASS_DECLARE(XOpSelectionListBase, XDAttList)
 public:
  // Flags of the adding and removing operations.
  enum : int32_t {
    SEL_GROUP_MEMBERS = 1,  // a group stands for its members
    SEL_EXPAND = 2,         // a sketchboard or model stands for its elements
    SEL_NO_STRAIGHTS = 4,   // infinite straights are left out (adding)
    SEL_NO_CHECK = 16,      // no redundancy check (adding)
  };

  explicit XOpSelectionListBase(int32_t bHighlighted = 0, XClass* pCls = ClassObj());
  // A list of the same objects, values and class.
  XOpSelectionListBase(const XOpSelectionListBase& r);
  XOpSelectionListBase& operator=(const XOpSelectionListBase& r);
  ~XOpSelectionListBase() override;

  // ---- XDAttList
  void OLRemove(AttrOwner* pObject) override;
  void RemoveAllLinks() override;
  bool bContainsObject(AttrOwner* pObject) override;
  void LinkSplitOwner(XDAttLink* pLink, AttrOwner* pNewOwner) override;
  void LinkMergeOwner(XDAttLink* pLink, AttrOwner* pOtherOwner, int32_t iMode) override;
  // A link left the list on its own (its object is going): when the list
  // became empty its dependents hear of it.
  void AttRemove(XDAttLink* pLink) override;
  void Print(const char* pcHeading = nullptr) const override;
  int Erase() override;

  // ---- adding
  void AddObject(XObject* pObject, int32_t iFlags);
  void AddList(const XLinkList& rList, int32_t iFlags);
  void AddSet(const std::set<XObject*>& rSet, int32_t iFlags);
  int32_t AddGroupMembers(XObject* pObject, const OpTypeSet& rTypes, int32_t iFlags, XObject* pFilter);
  int32_t AddFromList(XOpSelectionListBase& rOther, const OpTypeSet& rTypes, XObject* pFilter, int32_t iFlags);
  void AddAll(XOpSelectionListBase& rOther);
  void MoveAll(XOpSelectionListBase& rOther);
  void MoveKinds(XOpSelectionListBase& rOther, const OpTypeSet& rTypes);
  void Intersect(XOpSelectionListBase& rOther, const OpTypeSet& rTypes);

  // ---- removing
  void Remove(XObject* pObject);
  void RemoveObject(XObject* pObject, int32_t iFlags);
  void RemoveSel(XObject* pObject);
  int32_t RemoveGroupMembers(XObject* pObject, const OpTypeSet& rTypes, int32_t iFlags);
  void RemoveList(const XLinkList& rList, int32_t iFlags);
  void RemoveAll(XOpSelectionListBase& rOther);
  void RemoveElements2D();
  void RemoveElements3D();

  // ---- queries
  XObject* pObjectAt(int32_t iPos);
  // The selected objects in list order.
  std::vector<XObject*> vObjects() const;
  int32_t w4Size() const { return static_cast<int32_t>(w4Count()); }
  bool bContains(XObject* pObject);
  int32_t iCollectKinds(XLinkList& rOut, const OpTypeSet& rTypes);
  int32_t iCollectKindsDeep(XLinkList& rOut, const OpTypeSet& rTypes);
  bool bHasKind(const XClass* pCls);
  bool bHas2D();
  bool bHas3D();

  // ---- display marks
  void HighlightSet(int bOn);
  void HighlightOn();
  void HighlightOff();
  int32_t bHighlighted() const { return _bHighlighted; }
  void UnhighlightClear();
  virtual void ClearNotify();
  void Clear();

  // ---- carried values
  int32_t iValue() const { return _iValue; }
  void ValueSet(int32_t i) {
    LogChange();
    _iValue = i;
  }
  XObject* pGroupParent() const { return _pGroupParent; }
  void GroupParentSet(XObject* p) {
    LogChange();
    _pGroupParent = p;
  }
  XObject* pAuxObject() const { return _pAux; }
  // The list owns the object from now on.
  void AuxObjectSet(XObject* p) {
    LogChange();
    _pAux = p;
  }

  // Undo images: the list's own fields are plain values and pointers and
  // go into the byte image of the list.

 protected:
  void AddPlain(XObject* pObject, bool bNoCheck);
  void AddParent(XObject* pObject, bool bNoCheck);
  void LinkAdd(AttrOwner* pOwner);
  // Marks or unmarks one selected object.
  static void Mark(XObject* pObject, int bOn);
  void CopyFrom(const XOpSelectionListBase& r);

 private:
  // The selected object that is pObject or its nearest selected ancestor.
  XObject* pSelectedSelfOrAncestor(XObject* pObject);
  void ElementsRemove(const XClass* pElementCls, const XClass* pSkBCls);

  int32_t _bHighlighted = 0;
  int32_t _iValue = 0;
  XObject* _pGroupParent = nullptr;
  XObject* _pAux = nullptr;
  int32_t _iDropping = 0;  // not logged: set only inside one operation
};

class XOpSelectionList : public XOpSelectionListBase {
  XCLASS_DECLARE(XOpSelectionList, XOpSelectionListBase)
 public:
  explicit XOpSelectionList(int32_t bHighlighted = 0, XClass* pCls = ClassObj());
  XOpSelectionList(const XOpSelectionList& r);
  XOpSelectionList& operator=(const XOpSelectionList& r);
  ~XOpSelectionList() override;

  void Print(const char* pcHeading = nullptr) const override;
  int Erase() override;
  void ClearNotify() override;
  void RemoveElements2DAndRegion();

  XClipSelRegion* pRegion() const { return _pRegion; }

 private:
  XClipSelRegion* _pRegion;
};
