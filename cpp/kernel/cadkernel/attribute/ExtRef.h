// The registry of pending storage keys.
//
// When a model is written into separate storages, objects that refer to each
// other may land in different storages that are read in any order. They then
// refer to each other by a 64-bit storage key. The side read first waits in
// this registry under the key; the side read later finds it there and joins
// it. The registry is process-wide and is meant to be filled and emptied
// within the reading of one model.
//
// Each entry holds a key and one object waiting under it. Lookups go by key,
// by the object's identity and by the object's class, each in constant time;
// within a key, entries keep the order in which they were entered.
//
// An object that waits here must leave before it is erased or destroyed
// (ExtRefDrop): the registry never names a dead object.
#pragma once

#include <cstdint>
#include <vector>

class XClass;
class XObject;

// A copy of one registry entry.
struct ExtRefEntry {
  uint64_t u8Key;
  XObject* pObject;
};

// Enters the object under its storage key (XObject::u8StgKey). An object
// already waiting under that key is not entered twice. Null is ignored.
void ExtRefEnter(XObject* pObject);
// Removes every entry of the object; true when there was none.
bool ExtRefDrop(const XObject* pObject);
// The object of the first entry of the key; with a class, of the first entry
// whose object is of that class or a class derived from it (the class test of
// XObject::bIsKindOf). Null when there is none, at once when the registry is
// empty.
XObject* pExtRefFind(uint64_t u8Key, const XClass* pCls = nullptr);
// Copies of the entries of every object of the class or of its subclasses.
std::vector<ExtRefEntry> ExtRefCollect(const XClass* pCls);
// Removes the entries of the key or, with an object, the entry of that key
// and object.
void ExtRefErase(uint64_t u8Key, const XObject* pObject = nullptr);
// The number of entries.
uint32_t w4ExtRefCount();
// Empties the registry (the objects are not touched). Model loading calls it
// before a load, so that a load that ended early leaves nothing behind.
void ExtRefClear();
