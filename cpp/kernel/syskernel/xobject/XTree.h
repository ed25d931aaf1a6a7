// Tree nodes, tree walks and the signaler.
//
// XNode is the persistent tree node: it knows its parent, its children (an
// XLinkList whose links are the child nodes themselves) and its depth, and
// walks its children, its ancestors and its subtree (pre-order, post-order,
// breadth-first) with an optional class filter and early stop. Every change
// of the parent or child links calls LogChange on the nodes involved, so that
// undo restores the structure of nodes whose class logs (a plain XNode does
// not log; each subclass chooses its mode).
//
// A root's parent is the nil link (XNILLINK), never null.
//
// Walk callbacks return 2 to go on; any other value stops the walk and is
// its result. A walk that visits nothing returns 1.
//
// XSignaler: a persistent object without data that only sends change
// notifications to its dependents.
#pragma once

#include <cstdint>
#include <deque>

#include "kernel/syskernel/xobject/XLink.h"

class XNode;

// A walk callback: (node, user data) -> 2 to go on, anything else stops.
using XNodeWalkFn = int (*)(XNode* pNode, void* pData);
// The order callback of CompareChildren: true when the first node sorts
// before the second.
using XNodeOrderFn = bool (*)(XNode* pFirst, XNode* pSecond, void* pData);
// The set callbacks of CompareChildren.
using XNodeVisitFn = void (*)(XNode* pNode, void* pData);

// The arguments of XNode::CompareChildren.
struct XNodeCompareRecord {
  XNode* pOther = nullptr;           // the other node
  XNodeOrderFn pfnOrder = nullptr;   // without it nothing happens
  XNodeVisitFn pfnOnlyHere = nullptr;   // nodes only among this node's children
  XNodeVisitFn pfnOnlyThere = nullptr;  // nodes only among the other's children
  XNodeVisitFn pfnBoth = nullptr;       // nodes among both
  void* pData = nullptr;
};

// Walk types of ForSubtreeOfClass.
enum XNodeWalk : int {
  WALK_POST_ORDER = 1,
  WALK_PRE_ORDER = 2,
  WALK_BREADTH_FIRST = 3,
};

class XNode : public XLink {
  XCLASS_DECLARE(XNode, XLink)
 public:
  // A root without children; with a real parent the node becomes its last child.
  explicit XNode(XNode* pParent = nullptr, XClass* pCls = ClassObj());
  // Stream constructors: the children list read in place, the parent (a
  // back reference), the depth.
  XNode(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XNode(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XNode(const XNode&) = delete;
  XNode& operator=(const XNode&) = delete;
  // The node must have been taken out of its tree (Erase or Detach) before.
  ~XNode() override;

  // ---- XObject and Loggable
  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  // Leaves the parent, erases every child (freeing those that may be freed),
  // then decides about this node.
  int Erase() override;

  // ---- linking
  // Makes the node (null: none) the parent: the node leaves its old parent
  // and becomes the new parent's last child; the subtree's depths follow.
  void SetParent(XNode* pParent);
  // On the parent: SetParent of the child.
  void AddChild(XNode* pChild);
  // As AddChild, but right behind pAfter when that is a child of this node.
  void InsertChildAfter(XNode* pChild, XNode* pAfter);
  // Leaves the parent: the node becomes a root of depth 0 (the depths of
  // its subtree are not recomputed).
  void Detach();

  // ---- structure
  // The parent: the nil link for a root.
  XLink* pOpParent() const { return _pOpParent; }
  // The parent node, or null for a root.
  XNode* pParent() const;
  bool bIsRoot() const { return pParent() == nullptr; }
  int32_t iDepth() const { return _iDepth; }
  const XLinkList& rChildren() const { return _lstChildren; }
  int32_t iChildCount() const { return _lstChildren.Size(); }
  // The number of live nodes.
  static int32_t iLiveNodes();

  // ---- virtual operations of the node
  // Logs the change; the depth becomes 0 for a root, else the parent's + 1.
  virtual int DepthUpdate();
  // The greatest depth in the subtree minus this node's depth.
  virtual int iSubtreeDepth();
  virtual XNode* pFirstChild() const;
  virtual XNode* pNextSibling() const;
  // Walks the children in list order (the next child is fetched before the
  // callback runs, so the callback may remove the current child).
  virtual int ForChildrenOfClass(const XClass* pCls, XNodeWalkFn pfn, void* pData);
  virtual void ForAllChildren(XNodeWalkFn pfn, void* pData);
  // Walks the subtree: post-order (1), pre-order (2) or breadth-first (3);
  // the start node only with bIncludeStart.
  virtual int ForSubtreeOfClass(const XClass* pCls, XNodeWalkFn pfn, void* pData, int bIncludeStart, int iWalkType);
  virtual void ForSubtree(XNodeWalkFn pfn, void* pData, int bIncludeStart, int iWalkType);
  // Walks the parent, its parent and so on.
  virtual int ForAncestorsOfClass(const XClass* pCls, XNodeWalkFn pfn, void* pData);
  virtual void ForAncestors(XNodeWalkFn pfn, void* pData);
  // Compares the children of this node and of the other as sorted sets.
  virtual void CompareChildren(const XNodeCompareRecord& rRecord);

 private:
  friend class LOCAL_TreeIterator;
  // The node as a node, or null for the nil link and other links.
  static XNode* pNodeOf(XLink* pLink);
  // Makes pParentNew (null: none) the parent; the node goes in behind pAfter
  // when that is a child of the new parent, else at the end.
  void LinkChildOf(XNode* pParentNew, XNode* pAfter);
  // DepthUpdate for this node and its whole subtree (pre-order).
  void SubtreeDepthUpdate();
  template <class S>
  void ReadNode(S& rStream);

  XLink* _pOpParent;
  XLinkList _lstChildren;
  int32_t _iDepth;
};

// Iterators of the subtree walks (on the stack of a walk, never stored).
class LOCAL_TreeIterator {
 public:
  explicit LOCAL_TreeIterator(XNode* pStart) : _pStart(pStart), _pCurrent(nullptr) {}
  virtual ~LOCAL_TreeIterator() = default;
  // 1 when there is nothing to visit, else 0.
  virtual int Reset() = 0;
  // The next node; null at the end.
  virtual XNode* pNext() = 0;

 protected:
  static XNode* pParentOf(const XNode* pNode) { return pNode->pParent(); }
  static XNode* pFirstChildOf(const XNode* pNode) { return pNode->pFirstChild(); }
  static XNode* pNextSiblingOf(const XNode* pNode) { return pNode->pNextSibling(); }
  static XNode* pLeftmostLeaf(XNode* pNode);

  XNode* _pStart;
  XNode* _pCurrent;
};

class LOCAL_PreDepthIterator : public LOCAL_TreeIterator {
 public:
  using LOCAL_TreeIterator::LOCAL_TreeIterator;
  int Reset() override;
  XNode* pNext() override;
};

class LOCAL_PostDepthIterator : public LOCAL_TreeIterator {
 public:
  using LOCAL_TreeIterator::LOCAL_TreeIterator;
  int Reset() override;
  XNode* pNext() override;
};

class LOCAL_BreadthIterator : public LOCAL_TreeIterator {
 public:
  using LOCAL_TreeIterator::LOCAL_TreeIterator;
  int Reset() override;
  XNode* pNext() override;

 private:
  std::deque<XNode*> _dqQueue;
};

class XSignaler : public XObject {
  XCLASS_DECLARE(XSignaler, XObject)
 public:
  explicit XSignaler(XClass* pCls = ClassObj());
  XSignaler(const XSignaler&) = delete;
  XSignaler& operator=(const XSignaler&) = delete;
  ~XSignaler() override;

  void Print(const char* pcHeading = nullptr) const override;
};
