// Test classes and fixture builders of the object-stream tests.
//
// XTstB (base XObject), XTstC and XTstD (both derived from XTstB) carry one
// integer; XTstNode (version 2) carries a name, a weight added in version 2
// and references to other objects, so that graphs with shared objects and
// cycles can be written; XTstZero has version 0; XTstNoReader is never
// stored. The classes are defined in XStream_test.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XClass.h"

class XTstB : public XObject {
  XCLASS_DECLARE(XTstB, XObject)
 public:
  explicit XTstB(int32_t iValue = 0, XClass* pCls = ClassObj()) : XObject(pCls), _iValue(iValue) {}
  XTstB(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XTstB(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  int32_t _iValue;
};

class XTstC : public XTstB {
  XCLASS_DECLARE(XTstC, XTstB)
 public:
  explicit XTstC(int32_t iValue = 0, XClass* pCls = ClassObj()) : XTstB(iValue, pCls) {}
  XTstC(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XTstB(rStream, w2Version, pCls) {}
  XTstC(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XTstB(rStream, w2Version, pCls) {}
};

class XTstD : public XTstB {
  XCLASS_DECLARE(XTstD, XTstB)
 public:
  explicit XTstD(int32_t iValue = 0, XClass* pCls = ClassObj()) : XTstB(iValue, pCls) {}
  XTstD(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XTstB(rStream, w2Version, pCls) {}
  XTstD(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XTstB(rStream, w2Version, pCls) {}
};

class XTstZero : public XObject {
  XCLASS_DECLARE(XTstZero, XObject)
 public:
  XTstZero() : XObject(ClassObj()) {}
  XTstZero(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {}
  XTstZero(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {}
};

class XTstNoReader : public XObject {
  XCLASS_DECLARE(XTstNoReader, XObject)
 public:
  XTstNoReader() : XObject(ClassObj()) {}
};

// A node of a test graph: name, weight (stored from version 2; -1 when read
// from an older record) and references (not owned).
class XTstNode : public XObject {
  XCLASS_DECLARE(XTstNode, XObject)
 public:
  explicit XTstNode(const char* pcName = "", int32_t iWeight = 0) : XObject(ClassObj()), _sName(pcName), _iWeight(iWeight) {}
  XTstNode(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XTstNode(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  Strg _sName;
  int32_t _iWeight;
  std::vector<XObject*> _vRefs;
  uint16_t _w2ReadVersion = 0;  // the stored version its reader saw
};

// Big-endian words, counted names and raw bytes of a binary fixture.
class Bytes {
 public:
  Bytes& W(uint32_t w) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>((w >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& Name(const std::string& sName) {
    W(static_cast<uint32_t>(sName.size()));
    s += sName;
    while (s.size() % 4) s += '\0';
    return *this;
  }
  // A class description: counted name and version.
  Bytes& Cls(const std::string& sName, uint32_t w2Version) { return Name(sName).W(w2Version); }
  Bytes& Raw(const std::string& sRaw) {
    s += sRaw;
    return *this;
  }
  std::string s;
};

inline std::string Hex(const std::string& s) {
  static const char* pcDigits = "0123456789abcdef";
  std::string r;
  for (unsigned char c : s) {
    r += pcDigits[c >> 4];
    r += pcDigits[c & 15];
    r += ' ';
  }
  return r;
}
