#include "kernel/syskernel/system/NameDict.h"

#include "kernel/syskernel/system/XStr.h"

using Node = NameDictionaryNode;

namespace {

bool bKeyLess(const Strg& s1, const Strg& s2) { return XStrCmp(s1.pcStr(), s2.pcStr()) < 0; }

}  // namespace

Node* NameDictionary::pSentinel() {
  // Created with the first dictionary and never freed.
  static Node* const pNil = [] {
    Node* p = new Node{nullptr, 0, Strg(), nullptr, nullptr, nullptr, Node::BLACK};
    p->pLeft = p->pRight = p->pParent = p;
    return p;
  }();
  return pNil;
}

NameDictionary::NameDictionary() : _pRoot(pSentinel()), _w4Count(0) {}

NameDictionary::~NameDictionary() {
  FreeSubtree(_pRoot);
  _pRoot = pSentinel();
  _w4Count = 0;
}

void NameDictionary::FreeSubtree(Node* pNode) {
  Node* const pNil = pSentinel();
  while (pNode != pNil) {
    FreeSubtree(pNode->pLeft);
    Node* pRight = pNode->pRight;
    delete pNode;
    pNode = pRight;
  }
}

Node* NameDictionary::pFind(const Strg& sKey) const {
  Node* const pNil = pSentinel();
  Node* p = _pRoot;
  while (p != pNil && !(p->sKey == sKey)) p = bKeyLess(p->sKey, sKey) ? p->pRight : p->pLeft;
  return p == pNil ? nullptr : p;
}

void NameDictionary::RotateLeft(Node* pX) {
  Node* const pNil = pSentinel();
  Node* pY = pX->pRight;
  pX->pRight = pY->pLeft;
  if (pY->pLeft != pNil) pY->pLeft->pParent = pX;
  pY->pParent = pX->pParent;
  if (pX->pParent == pNil) {
    _pRoot = pY;
  } else if (pX == pX->pParent->pLeft) {
    pX->pParent->pLeft = pY;
  } else {
    pX->pParent->pRight = pY;
  }
  pY->pLeft = pX;
  pX->pParent = pY;
}

void NameDictionary::RotateRight(Node* pX) {
  Node* const pNil = pSentinel();
  Node* pY = pX->pLeft;
  pX->pLeft = pY->pRight;
  if (pY->pRight != pNil) pY->pRight->pParent = pX;
  pY->pParent = pX->pParent;
  if (pX->pParent == pNil) {
    _pRoot = pY;
  } else if (pX == pX->pParent->pRight) {
    pX->pParent->pRight = pY;
  } else {
    pX->pParent->pLeft = pY;
  }
  pY->pRight = pX;
  pX->pParent = pY;
}

int32_t NameDictionary::Insert(const Strg& sKey, void* pData, int32_t iValue) {
  Node* const pNil = pSentinel();
  Node* pY = pNil;
  Node* pX = _pRoot;
  while (pX != pNil) {
    if (pX->sKey == sKey) return 0;
    pY = pX;
    pX = bKeyLess(sKey, pX->sKey) ? pX->pLeft : pX->pRight;
  }
  Node* pZ = new Node{pData, iValue, sKey, pNil, pNil, pY, Node::RED};
  if (pY == pNil) {
    _pRoot = pZ;
  } else if (bKeyLess(sKey, pY->sKey)) {
    pY->pLeft = pZ;
  } else {
    pY->pRight = pZ;
  }
  InsertFixUp(pZ);
  ++_w4Count;
  return 1;
}

void NameDictionary::InsertFixUp(Node* pZ) {
  while (pZ->pParent->iColor == Node::RED) {
    Node* pGrand = pZ->pParent->pParent;
    if (pZ->pParent == pGrand->pLeft) {
      Node* pUncle = pGrand->pRight;
      if (pUncle->iColor == Node::RED) {
        pZ->pParent->iColor = Node::BLACK;
        pUncle->iColor = Node::BLACK;
        pGrand->iColor = Node::RED;
        pZ = pGrand;
      } else {
        if (pZ == pZ->pParent->pRight) {
          pZ = pZ->pParent;
          RotateLeft(pZ);
        }
        pZ->pParent->iColor = Node::BLACK;
        pZ->pParent->pParent->iColor = Node::RED;
        RotateRight(pZ->pParent->pParent);
      }
    } else {
      Node* pUncle = pGrand->pLeft;
      if (pUncle->iColor == Node::RED) {
        pZ->pParent->iColor = Node::BLACK;
        pUncle->iColor = Node::BLACK;
        pGrand->iColor = Node::RED;
        pZ = pGrand;
      } else {
        if (pZ == pZ->pParent->pLeft) {
          pZ = pZ->pParent;
          RotateRight(pZ);
        }
        pZ->pParent->iColor = Node::BLACK;
        pZ->pParent->pParent->iColor = Node::RED;
        RotateLeft(pZ->pParent->pParent);
      }
    }
  }
  _pRoot->iColor = Node::BLACK;
}

void NameDictionary::RemoveNode(Node* pZ) {
  Node* const pNil = pSentinel();
  // With two children the in-order successor is unlinked; its entry moves
  // into pZ first.
  Node* pY = pZ;
  if (pZ->pLeft != pNil && pZ->pRight != pNil) {
    pY = pZ->pRight;
    while (pY->pLeft != pNil) pY = pY->pLeft;
  }
  Node* pX = pY->pLeft != pNil ? pY->pLeft : pY->pRight;
  pX->pParent = pY->pParent;  // also for the sentinel: the fix-up walks up from it
  if (pY->pParent == pNil) {
    _pRoot = pX;
  } else if (pY == pY->pParent->pLeft) {
    pY->pParent->pLeft = pX;
  } else {
    pY->pParent->pRight = pX;
  }
  if (pY != pZ) {
    pZ->pData = pY->pData;
    pZ->iValue = pY->iValue;
    pZ->sKey = pY->sKey;
  }
  if (pY->iColor == Node::BLACK) RemoveFixUp(pX);
  delete pY;
  --_w4Count;
  // The sentinel's links carry no meaning outside a removal.
  pNil->pParent = pNil;
}

void NameDictionary::RemoveFixUp(Node* pX) {
  while (pX != _pRoot && pX->iColor == Node::BLACK) {
    if (pX == pX->pParent->pLeft) {
      Node* pW = pX->pParent->pRight;
      if (pW->iColor == Node::RED) {
        pW->iColor = Node::BLACK;
        pX->pParent->iColor = Node::RED;
        RotateLeft(pX->pParent);
        pW = pX->pParent->pRight;
      }
      if (pW->pLeft->iColor == Node::BLACK && pW->pRight->iColor == Node::BLACK) {
        pW->iColor = Node::RED;
        pX = pX->pParent;
      } else {
        if (pW->pRight->iColor == Node::BLACK) {
          pW->pLeft->iColor = Node::BLACK;
          pW->iColor = Node::RED;
          RotateRight(pW);
          pW = pX->pParent->pRight;
        }
        pW->iColor = pX->pParent->iColor;
        pX->pParent->iColor = Node::BLACK;
        pW->pRight->iColor = Node::BLACK;
        RotateLeft(pX->pParent);
        pX = _pRoot;
      }
    } else {
      Node* pW = pX->pParent->pLeft;
      if (pW->iColor == Node::RED) {
        pW->iColor = Node::BLACK;
        pX->pParent->iColor = Node::RED;
        RotateRight(pX->pParent);
        pW = pX->pParent->pLeft;
      }
      if (pW->pRight->iColor == Node::BLACK && pW->pLeft->iColor == Node::BLACK) {
        pW->iColor = Node::RED;
        pX = pX->pParent;
      } else {
        if (pW->pLeft->iColor == Node::BLACK) {
          pW->pRight->iColor = Node::BLACK;
          pW->iColor = Node::RED;
          RotateLeft(pW);
          pW = pX->pParent->pLeft;
        }
        pW->iColor = pX->pParent->iColor;
        pX->pParent->iColor = Node::BLACK;
        pW->pLeft->iColor = Node::BLACK;
        RotateRight(pX->pParent);
        pX = _pRoot;
      }
    }
  }
  pX->iColor = Node::BLACK;
}

void* NameDictionary::pData(const Strg& sKey) const {
  const Node* p = pFind(sKey);
  return p ? p->pData : nullptr;
}

int32_t NameDictionary::iValue(const Strg& sKey) const {
  const Node* p = pFind(sKey);
  return p ? p->iValue : -1;
}

bool NameDictionary::bContains(const Strg& sKey) const { return pFind(sKey) != nullptr; }

bool NameDictionary::SetData(const Strg& sKey, void* pData) {
  Node* p = pFind(sKey);
  if (!p) return false;
  p->pData = pData;
  return true;
}

bool NameDictionary::SetValue(const Strg& sKey, int32_t iValue) {
  Node* p = pFind(sKey);
  if (!p) return false;
  p->iValue = iValue;
  return true;
}

bool NameDictionary::Remove(const Strg& sKey) {
  Node* p = pFind(sKey);
  if (!p) return false;
  RemoveNode(p);
  return true;
}

int32_t NameDictionary::Rename(const Strg& sOldKey, const Strg& sNewKey) {
  Node* p = pFind(sOldKey);
  if (!p || !p->pData || pFind(sNewKey)) return 0;
  void* pOldData = p->pData;
  RemoveNode(p);
  return Insert(sNewKey, pOldData, 0);
}

void NameDictionary::Walk(Node* pNode, ForEachFunction pfnCall, void* pUserData) {
  Node* const pNil = pSentinel();
  while (pNode != pNil) {
    Walk(pNode->pLeft, pfnCall, pUserData);
    Node* pRight = pNode->pRight;
    pfnCall(pNode, pUserData);
    pNode = pRight;
  }
}

void NameDictionary::ForEach(ForEachFunction pfnCall, void* pUserData) const {
  if (!pfnCall) return;
  Walk(_pRoot, pfnCall, pUserData);
}
