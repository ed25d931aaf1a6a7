// An intrusive AVL tree whose nodes are addressed by 32-bit offsets and keyed
// by them (address order). The links live in the nodes themselves (free heap
// blocks inside a space, chunk headers of the page-slot pool); Links gives
// access to them:
//   uint32_t& Child(uint32_t nNode, int iDir)   // 0 left, 1 right
//   int32_t&  Balance(uint32_t nNode)           // height(right) - height(left)
// Nothing here allocates, so the tree may be changed inside the fault handler.
#pragma once

#include <cstdint>

#include "platform/os/Process.h"

namespace transaction {

template <class Links>
class AvlTree {
 public:
  AvlTree(const Links& rLinks, uint32_t& rRoot) : _links(rLinks), _rRoot(rRoot) {}

  // Enters nNode (its links are set here). A node in the tree already stays.
  void Insert(uint32_t nNode);
  // Takes nNode out; nothing happens when it is not in the tree.
  void Remove(uint32_t nNode);
  // The node with the greatest key not above / below nKey, or 0.
  uint32_t FindLessOrEqual(uint32_t nKey) const { return FindBelow(nKey, true); }
  uint32_t FindLess(uint32_t nKey) const { return FindBelow(nKey, false); }

 private:
  // A descent records one direction per level. Offsets below 2^32 and nodes of
  // at least 32 bytes keep an AVL tree far below this depth.
  static constexpr int kMaxDepth = 64;

  uint32_t& Child(uint32_t n, int iDir) const { return _links.Child(n, iDir); }
  int32_t& Balance(uint32_t n) const { return _links.Balance(n); }

  void Push(int& k, uint32_t nNode, int iDir) {
    if (k >= kMaxDepth) platform::os::ProcessAbort();
    _anPath[k] = nNode;
    _aiDir[k] = iDir;
    ++k;
  }
  // Sets the link that leads to path level i (the root for level 0).
  void Relink(int i, uint32_t nNode) {
    if (i == 0)
      _rRoot = nNode;
    else
      Child(_anPath[i - 1], _aiDir[i - 1]) = nNode;
  }
  // Rotates the subtree at nNode, whose balance is +2 or -2. Answers the new
  // root of the subtree; *pbShorter tells whether its height fell by one.
  uint32_t Rotate(uint32_t nNode, bool* pbShorter);
  uint32_t FindBelow(uint32_t nKey, bool bOrEqual) const;

  Links _links;
  uint32_t& _rRoot;
  uint32_t _anPath[kMaxDepth];
  int _aiDir[kMaxDepth];
};

template <class Links>
uint32_t AvlTree<Links>::Rotate(uint32_t nNode, bool* pbShorter) {
  const int iHeavy = Balance(nNode) > 0 ? 1 : 0;  // the higher side
  const int iSign = iHeavy ? 1 : -1;
  const uint32_t nChild = Child(nNode, iHeavy);
  const int32_t iChildBalance = Balance(nChild);
  if (iChildBalance * iSign >= 0) {
    // Single rotation.
    Child(nNode, iHeavy) = Child(nChild, 1 - iHeavy);
    Child(nChild, 1 - iHeavy) = nNode;
    if (iChildBalance == 0) {
      Balance(nNode) = iSign;
      Balance(nChild) = -iSign;
      *pbShorter = false;
    } else {
      Balance(nNode) = 0;
      Balance(nChild) = 0;
      *pbShorter = true;
    }
    return nChild;
  }
  // Double rotation through the child's inner grandchild.
  const uint32_t nGrand = Child(nChild, 1 - iHeavy);
  const int32_t iGrandBalance = Balance(nGrand);
  Child(nNode, iHeavy) = Child(nGrand, 1 - iHeavy);
  Child(nChild, 1 - iHeavy) = Child(nGrand, iHeavy);
  Child(nGrand, 1 - iHeavy) = nNode;
  Child(nGrand, iHeavy) = nChild;
  Balance(nNode) = iGrandBalance == iSign ? -iSign : 0;
  Balance(nChild) = iGrandBalance == -iSign ? iSign : 0;
  Balance(nGrand) = 0;
  *pbShorter = true;
  return nGrand;
}

template <class Links>
void AvlTree<Links>::Insert(uint32_t nNode) {
  int k = 0;
  for (uint32_t n = _rRoot; n;) {
    if (n == nNode) return;
    const int iDir = nNode > n ? 1 : 0;
    Push(k, n, iDir);
    n = Child(n, iDir);
  }
  Child(nNode, 0) = 0;
  Child(nNode, 1) = 0;
  Balance(nNode) = 0;
  Relink(k, nNode);
  // The subtree on the path grew by one level; walk up until it no longer does.
  for (int i = k - 1; i >= 0; --i) {
    const uint32_t n = _anPath[i];
    const int32_t iBalance = Balance(n) + (_aiDir[i] ? 1 : -1);
    if (iBalance == 0) {
      Balance(n) = 0;
      return;
    }
    if (iBalance == 1 || iBalance == -1) {
      Balance(n) = iBalance;
      continue;
    }
    Balance(n) = iBalance;
    bool bShorter;
    Relink(i, Rotate(n, &bShorter));
    return;
  }
}

template <class Links>
void AvlTree<Links>::Remove(uint32_t nNode) {
  int k = 0;
  uint32_t n = _rRoot;
  while (n && n != nNode) {
    const int iDir = nNode > n ? 1 : 0;
    Push(k, n, iDir);
    n = Child(n, iDir);
  }
  if (!n) return;
  if (!Child(nNode, 0) || !Child(nNode, 1)) {
    Relink(k, Child(nNode, 0) ? Child(nNode, 0) : Child(nNode, 1));
  } else {
    // Replace the node by the nearest node of its higher subtree: the in-order
    // successor when it leans right or not at all, else the predecessor.
    const int iSide = Balance(nNode) >= 0 ? 1 : 0;
    const int iLevel = k;
    Push(k, nNode, iSide);
    uint32_t nRepl = Child(nNode, iSide);
    while (Child(nRepl, 1 - iSide)) {
      Push(k, nRepl, 1 - iSide);
      nRepl = Child(nRepl, 1 - iSide);
    }
    Relink(k, Child(nRepl, iSide));  // unlink the replacement
    Child(nRepl, 0) = Child(nNode, 0);
    Child(nRepl, 1) = Child(nNode, 1);
    Balance(nRepl) = Balance(nNode);
    Relink(iLevel, nRepl);
    _anPath[iLevel] = nRepl;
  }
  // The subtree on the path lost one level; walk up until its height holds.
  for (int i = k - 1; i >= 0; --i) {
    const uint32_t nAt = _anPath[i];
    const int32_t iBalance = Balance(nAt) - (_aiDir[i] ? 1 : -1);
    Balance(nAt) = iBalance;
    if (iBalance == 1 || iBalance == -1) return;
    if (iBalance == 0) continue;
    bool bShorter;
    Relink(i, Rotate(nAt, &bShorter));
    if (!bShorter) return;
  }
}

template <class Links>
uint32_t AvlTree<Links>::FindBelow(uint32_t nKey, bool bOrEqual) const {
  uint32_t nBest = 0;
  for (uint32_t n = _rRoot; n;) {
    if (n < nKey || (bOrEqual && n == nKey)) {
      nBest = n;
      if (n == nKey) break;
      n = Child(n, 1);
    } else {
      n = Child(n, 0);
    }
  }
  return nBest;
}

}  // namespace transaction
