// NameDictionary: text keys mapped to a pointer and an integer, kept in a
// red-black tree whose nodes own a copy of their key. All dictionaries share
// one sentinel node ("none"), which is never freed. Keys are ordered by the
// byte-wise comparison of their texts and are the same key when their Strg
// equality holds; letter case matters.
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/Strg.h"

struct NameDictionaryNode {
  enum : int32_t { BLACK = 0, RED = 1 };

  void* pData;      // the caller's object, never owned
  int32_t iValue;   // the caller's number
  Strg sKey;        // owned copy of the key
  NameDictionaryNode* pLeft;
  NameDictionaryNode* pRight;
  NameDictionaryNode* pParent;
  int32_t iColor;
};

class NameDictionary {
 public:
  using ForEachFunction = void (*)(NameDictionaryNode* pNode, void* pUserData);

  NameDictionary();
  NameDictionary(const NameDictionary&) = delete;
  NameDictionary& operator=(const NameDictionary&) = delete;
  // Frees every node and its key copy; the data objects are left alone.
  ~NameDictionary();

  // 0 when the key is present (nothing changes), else 1.
  int32_t Insert(const Strg& sKey, void* pData, int32_t iValue);
  void* pData(const Strg& sKey) const;
  // The value, or -1 when the key is absent.
  int32_t iValue(const Strg& sKey) const;
  bool bContains(const Strg& sKey) const;
  bool SetData(const Strg& sKey, void* pData);
  bool SetValue(const Strg& sKey, int32_t iValue);
  bool Remove(const Strg& sKey);
  // 0 when the old key has no entry or its data is null, or the new key is
  // present; else the entry moves to the new key with the value 0, and 1.
  int32_t Rename(const Strg& sOldKey, const Strg& sNewKey);
  // Calls the function for every node in ascending key order; a null
  // function does nothing.
  void ForEach(ForEachFunction pfnCall, void* pUserData) const;

  uint32_t w4Count() const { return _w4Count; }
  // The root; the sentinel when the dictionary is empty.
  NameDictionaryNode* pRoot() const { return _pRoot; }
  // The process-wide sentinel node.
  static NameDictionaryNode* pSentinel();

 private:
  NameDictionaryNode* _pRoot;
  uint32_t _w4Count;

  NameDictionaryNode* pFind(const Strg& sKey) const;
  void RotateLeft(NameDictionaryNode* pX);
  void RotateRight(NameDictionaryNode* pX);
  void InsertFixUp(NameDictionaryNode* pZ);
  void RemoveFixUp(NameDictionaryNode* pX);
  void RemoveNode(NameDictionaryNode* pZ);
  static void FreeSubtree(NameDictionaryNode* pNode);
  static void Walk(NameDictionaryNode* pNode, ForEachFunction pfnCall, void* pUserData);
};
