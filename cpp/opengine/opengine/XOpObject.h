// XOpObject: the node of the model tree.
//
// Every persistent object of a model (the model, drafts, spaces,
// sketchboards, groups, elements) is an XOpObject: a link (it stands in its
// parent's child list through its own link fields), an attribute owner, and
// a node with a parent, an owned list of children and a depth.
//
// Conventions every model-tree class follows:
// - "No object" is null in memory; streams write the nil object for it and
//   readers turn the nil object back into null. Operations that take an
//   object "or XNIL" accept null and the nil object alike (bIsNone).
// - Ownership: a node owns its child list and through it its children. A
//   node leaves memory only through Erase (which takes its subtree along)
//   followed by DeleteIfAllowed: while the undo history holds it, it stays.
// - Every change of a stored field is preceded by LogChange. The undo image
//   of a node is its link and attribute-owner part (plain pointers and
//   counters) followed by the typed state records of its classes (OpImage.h);
//   a class adds its record through ImageState.
// - Kind tests are bIsKindOf (an object of a class of version 0 passes
//   every one); tests of the exact class compare pClassOf with ClassObj().
// - Walk callbacks answer 2 to go on; any other answer stops an object walk
//   and becomes its result; a walk that visits nothing answers 1.
#pragma once

#include <cstdint>

#include "kernel/cadkernel/attribute/AttrOwner.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "opengine/opengine/OpImage.h"

class XLinkListLogged;
class XAttribute;

class XOpObject : public XLink, public AttrOwner {
  XCLASS_DECLARE(XOpObject, XLink)
 public:
  using ObjFn = int (*)(XOpObject* pObject, void* pUser);
  using AttFn = AttrOwner::AttIterFn;

  // Orders of the subtree walks.
  enum Order : int { ORDER_POST = 1, ORDER_PRE = 2, ORDER_BREADTH = 3 };

  // What XOpObject keeps of its own.
  struct ObjectState {
    XOpObject* pParent = nullptr;          // not owned
    XLinkListLogged* pChildren = nullptr;  // owned; null until the first child
    uint32_t w4Depth = 0;
    void Image(OpImageIo& rIo) {
      rIo(pParent);
      rIo(pChildren);
      rIo(w4Depth);
    }
  };

  explicit XOpObject(XClass* pCls);
  // Copy without contents: no parent, no children, depth 0, no attributes.
  XOpObject(const XOpObject& rOther);
  // Shallow copy: shares the attribute chain and the child list of the
  // source until DeepenShallowCopy.
  struct ShallowTag {};
  XOpObject(const XOpObject& rOther, ShallowTag);
  XOpObject(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpObject(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpObject& operator=(const XOpObject&) = delete;
  ~XOpObject() override;

  // Null and the nil object both stand for "no object".
  static bool bIsNone(const XObject* p) { return p == nullptr || p->bIsNil(); }
  // The object as a model-tree node, null when it is none or of another class.
  static XOpObject* pAsOpObject(XObject* p);
  // Number of living model-tree objects (constructors count up, Erase down).
  static int32_t& ri4InstanceCount();

  // ---- XObject
  void Print(const char* pcHeading = nullptr) const override;
  // A failed read: a parent or child list that is gone is no longer ours.
  void ReadPartnersGone(GoneTest pfnGone, void* pUser) override;
  void DeepenShallowCopy() override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  XObject* pAddStgChildAfter(XObject* pChild, XObject* pAfter) override;
  XObject* pStgFirstChild() override;
  XObject* pStgNextSibling() override;

  // ---- Loggable
  int Erase() override;
  LogMemHandle& SaveImage(LogMemHandle& rHandle) override;
  void RestoreImage(const LogMemHandle& rHandle) override;
  // The graphic attributes remove their display objects.
  void LogExtra1(void* pArg) override;

  // ---- tree structure
  XOpObject* pXOpParent() const { return _stObj.pParent; }
  XLinkListLogged* pChildList() const { return _stObj.pChildren; }
  uint32_t w4Depth() const { return _stObj.w4Depth; }

  virtual int DepthUpdate();
  virtual uint32_t iSubtreeDepth();
  virtual Strg sFriendlyName() const;
  virtual XOpObject* pChildListFirst() const;
  virtual XOpObject* pNextSibling() const;
  virtual XOpObject* pPrevSibling() const;
  virtual XOpObject* pChildListLast() const;
  virtual int32_t iChildCount() const;

  // ---- walks
  virtual int ForChildrenOfClass(const XClass* pFilter, ObjFn pfn, void* pUser);
  virtual void ForAllChildren(ObjFn pfn, void* pUser);
  virtual int ForSubtreeOfClass(const XClass* pFilter, ObjFn pfn, void* pUser, int bSelf, int iOrder);
  virtual void ForSubtree(ObjFn pfn, void* pUser, int bSelf, int iOrder);
  virtual int ForParentsOfClass(const XClass* pFilter, ObjFn pfn, void* pUser);
  virtual void ForAllParents(ObjFn pfn, void* pUser);
  virtual int ForChildAttsOfClass(const XClass* pFilter, const XClass* pAttCls, AttFn pfn, void* pUser, int bExact);
  virtual int ForChildAtts(const XClass* pAttCls, AttFn pfn, void* pUser, int bExact);
  virtual void ForAllChildAtts(AttFn pfn, void* pUser);
  virtual int ForSubtreeAttsOfClass(const XClass* pFilter, const XClass* pAttCls, AttFn pfn, void* pUser, int bExact,
                                    int bSelf, int iOrder);
  virtual int ForSubtreeAtts(const XClass* pAttCls, AttFn pfn, void* pUser, int bExact, int bSelf, int iOrder);
  virtual void ForAllSubtreeAtts(AttFn pfn, void* pUser, int bSelf, int iOrder);
  virtual int ForParentAttsOfClass(const XClass* pFilter, const XClass* pAttCls, AttFn pfn, void* pUser, int bExact);
  virtual int ForParentAtts(const XClass* pAttCls, AttFn pfn, void* pUser, int bExact);
  virtual void ForAllParentAtts(AttFn pfn, void* pUser);

  // ---- tree edits (logged)
  // Appends the child (taking it from its old parent). 0; 1 when refused
  // (null, the nil object, this object or one of its ancestors).
  virtual int AddChild(XOpObject* pChild);
  // Inserts the child after the sibling (none: at the front).
  virtual int InsertChild(XOpObject* pChild, XObject* pAfter);
  // Unhooks the child with hooks; rpPrev receives the sibling before it
  // (null when it was the first or is not a child).
  virtual int DetachChild(XOpObject* pChild, XOpObject*& rpPrev);
  // 0, or 1 when the object is not a child.
  virtual int UnhookChild(XOpObject* pChild, int bHooks);
  // Hook before the object leaves or changes its parent.
  virtual void UnhookNode(XOpObject* pNewParent, intptr_t& riHookData);
  // Hook after the object was moved: depths of the subtree in pre-order.
  virtual void DepthUpdateAll(XOpObject* pNewParent, intptr_t iHookData);
  // Asks every condition on the object to re-evaluate; 0 when one fails.
  virtual int eAttQuery(int iFlag);
  virtual Strg sDescName() const;
  virtual int eDescNameSet(const char* pcText);
  virtual int bDescNameEditable() const;

  // Moves the object under the new parent (none: unhooks it). 0.
  int ParentChange(XOpObject* pNewParent);
  // This object is the given one or lies on its chain of owners upwards.
  int bContains(const XObject* pObject) const;
  int bHasAncestor(const XObject* pObject);
  int bIsRoot() const { return _stObj.pParent == nullptr; }

  // The owner of the object on the chain upwards: its parent; classes whose
  // objects stand outside the tree (component contents) name their holder.
  virtual XOpObject* pOwnerUp() const { return _stObj.pParent; }

  // ---- undo images
  // Chains the state records of the object's classes (base records first).
  virtual void ImageState(OpImageIo& rIo) { _stObj.Image(rIo); }

  // Module text of the reports.
  static constexpr const char* PC_MODULE = "cpp\\opengine\\opengine\\src\\XOpObject";

 protected:
  // Whether the binary reader takes the storage-node form for a record of
  // this object's class (groups decide by the version they were written
  // with).
  virtual bool bStgNodeFormRead(XBStream& rStream);
  // Whether this object is written in the storage-node form.
  bool bStgNodeFormWrite(XBStream& rStream) const;
  // No embedding scope is open (node splitting not held, no embedded read).
  static bool bNoEmbedding();
  // Sets the parent (logged) without list bookkeeping.
  void ParentSet(XOpObject* pParent);
  // Creates the child list on first use.
  XLinkListLogged* pChildListMake();
  // The link-and-attribute-owner part of the image: from the start of the
  // link part up to the own state record.
  const void* pRawImageStart() const;
  uint32_t w4RawImageSize() const;

 private:
  void LinkAttsNotify(XOpObject* pChild, int iMode, bool bChildToo);
  template <class Stream>
  void ReadPlainForm(Stream& rStream);

  ObjectState _stObj;
};

// The root of the iterators of subtree walks.
class OpIterator {
 public:
  explicit OpIterator(XOpObject* pRoot) : _pRoot(pRoot), _pCurrent(pRoot) {}
  virtual ~OpIterator() = default;
  // 0 when the walk can start, 1 when there is no root.
  virtual int Start() = 0;
  // The next node, null at the end. The successor is chosen before the node
  // is handed out.
  virtual XOpObject* pNext() = 0;
  // Called after the walk's callback for the node pNext handed out: when the
  // callback removed the node from its place, the node's subtree is skipped.
  virtual void Visited(XOpObject* pNode, bool bRemoved) {
    (void)pNode;
    (void)bRemoved;
  }

 protected:
  XOpObject* _pRoot;
  XOpObject* _pCurrent;
};
