// Object streams in every form: reading any bytes as a sequence of object
// records, and the seeds of every registered class.
//
// The seeds of a form are written with the form's own writer: a graph of
// value objects in an array (with a shared object, so that back references
// occur), the class object, and for every class registered in the program a
// record whose class part the stream writes (StoreClass) followed by a block
// of typical field values, from which the fuzzer finds the class's fields.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fuzz/support/Fuzz.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XArray.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XValue.h"

namespace kalvfuzz {

// Reads up to eight object records of any class.
inline void ObjectsRead(XStream& rStream) {
  LeaksIgnored leaks;
  for (int i = 0; i < 8; ++i) rStream.ReadObj(nullptr);
}

// Every class registered in the program, depth first from XObject.
inline std::vector<XClass*> AllClasses() {
  std::vector<XClass*> v;
  std::function<void(XClass*)> fnAdd = [&](XClass* p) {
    v.push_back(p);
    for (XClass* pSub : p->rSubClasses()) fnAdd(pSub);
  };
  fnAdd(XObject::ClassObj());
  return v;
}

// A file-name-safe form of a class name.
inline std::string SeedName(const char* pcPrefix, const char* pcClass) {
  std::string s = pcPrefix;
  for (const char* pc = pcClass; *pc; ++pc) {
    const char c = *pc;
    s += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
  }
  return s;
}

// The graph of value objects of the seeds (kept to the end of the process).
inline XArray* pValueGraph() {
  static XArray* const p = [] {
    XArray* pArray = new XArray(5);
    XString* pShared = new XString("shared text");
    pArray->Add(new XReal(2.5, 1));
    pArray->Add(new XInteger(-17));
    pArray->Add(new XBoolean(XBOOL(1)));
    pArray->Add(pShared);
    pArray->Add(pShared);
    return pArray;
  }();
  return p;
}

// Typical field values after a class part, binary form.
inline void BinaryFields(XBStream& s) {
  s << uint32_t{0} << uint32_t{1} << int32_t{-1} << uint32_t{2} << 1.0 << 0.5 << "name" << uint32_t{3}
    << uint32_t{0} << 1e-6 << uint32_t{1};
}

// Typical field values after a class part, text form.
inline void TextFields(XAStream& s) {
  s << int32_t{0} << NewLine << int32_t{1} << NewLine << int32_t{-1} << NewLine << 1.0 << NewLine << 0.5
    << NewLine << "name" << NewLine << int32_t{3} << NewLine << int32_t{0} << NewLine;
}

// Writes the seeds of a form: fnWrite(name, writer) runs writer on a fresh
// stream of the form and adds its bytes as the seed of that name.
template <class S>
void ObjectSeeds(const std::function<void(const std::string&, const std::function<void(S&)>&)>& fnSeed,
                 void (*pfnFields)(S&)) {
  fnSeed("values", [](S& s) { s.StoreObject(pValueGraph()); });
  for (XClass* pClass : AllClasses()) {
    // Classes without readers of the form are never stored.
    if (pClass->bIsMeta() || !pClass->AReader() || !pClass->BReader()) continue;
    const std::string sName = SeedName("class-", pClass->pcName());
    SeedTry(sName, [&] {
      fnSeed(sName, [pClass, pfnFields](S& s) {
        s.StoreClass(pClass);
        pfnFields(s);
      });
    });
  }
}

}  // namespace kalvfuzz
