// Property bags: named values of four types (integer, double, Boolean,
// text) in one persistent object. Names are unique in a bag across all four
// types: setting a name replaces whatever value and type it had. A bag is
// ordered by its names compared byte by byte, and every walk over it goes in
// that order. XPropertyBags keeps several bags under names and owns them.
//
// Stored form (after the XObject part): four sections in the order integer,
// double, Boolean, text; each a count and, per entry, the name and the value.
#pragma once

#include <cstdint>
#include <map>
#include <typeinfo>
#include <variant>
#include <vector>

#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XTypes.h"
#include "kernel/syskernel/xobject/XClass.h"

// Byte-wise order of names (as the C library's string comparison).
struct XPropertyNameLess {
  bool operator()(const Strg& a, const Strg& b) const;
};

// Thrown by a get of the wrong type (after the error report).
class XPropertyBadCast : public std::bad_cast {
 public:
  const char* what() const noexcept override { return "bad cast"; }
};

class XPropertyBag : public XObject {
  XCLASS_DECLARE(XPropertyBag, XObject)
 public:
  // A tagged value: nothing, or one of the four types.
  using Value = std::variant<std::monostate, int32_t, double, XBOOL, Strg>;
  using ValueMap = std::map<Strg, Value, XPropertyNameLess>;

  explicit XPropertyBag(XClass* pCls = ClassObj());
  XPropertyBag(const XPropertyBag& r);
  XPropertyBag(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XPropertyBag(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XPropertyBag() override;
  // Replaces the whole map by a copy of the other's (nothing for itself).
  XPropertyBag& operator=(const XPropertyBag& r);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // Enter a value under the name, replacing any earlier value of any type.
  void i_set(const char* pcName, int32_t iValue);
  void d_set(const char* pcName, double dValue);
  void e_set(const char* pcName, XBOOL eValue);
  void s_set(const char* pcName, const Strg& sValue);
  void IntegerSet(const char* pcName, int32_t iValue) { i_set(pcName, iValue); }
  void RealSet(const char* pcName, double dValue) { d_set(pcName, dValue); }
  void BoolSet(const char* pcName, XBOOL eValue) { e_set(pcName, eValue); }
  void StringSet(const char* pcName, const Strg& sValue) { s_set(pcName, sValue); }

  // The value of the name. A name of another type, or no value, is reported
  // and XPropertyBadCast is thrown; an absent name is entered first with an
  // empty value (which belongs to no type and is never stored).
  int32_t i_get(const char* pcName);
  double d_get(const char* pcName);
  XBOOL e_get(const char* pcName);
  Strg s_get(const char* pcName);
  int32_t IntegerGet(const char* pcName) { return i_get(pcName); }
  double RealGet(const char* pcName) { return d_get(pcName); }
  XBOOL BoolGet(const char* pcName) { return e_get(pcName); }
  Strg StringGet(const char* pcName) { return s_get(pcName); }
  Strg sStringGet(const char* pcName) { return s_get(pcName); }
  // The string value of the key; empty (and no report) when there is none.
  Strg sValueGet(const char* pcName) { return bHasString(pcName) ? s_get(pcName) : Strg(); }

  bool bHas(const char* pcName) const;
  bool bHasKey(const char* pcName) const { return bHas(pcName); }
  bool bHasInt(const char* pcName) const;
  bool bHasDouble(const char* pcName) const;
  bool bHasBool(const char* pcName) const;
  bool bHasString(const char* pcName) const;

  void Remove(const char* pcName);
  void Clear();

  // The names of one type, in map order, appended to the list.
  void IntNames(std::vector<Strg>& rList) const;
  void DoubleNames(std::vector<Strg>& rList) const;
  void BoolNames(std::vector<Strg>& rList) const;
  void StringNames(std::vector<Strg>& rList) const;
  // All names in map order (the list is emptied first).
  void Names(std::vector<Strg>& rList) const;
  void KeysGet(std::vector<Strg>& rList) const { Names(rList); }

  // With bRemove: every name of this bag that the other does not hold (under
  // any type) goes. Then every value of the other is copied in, except, without
  // bOverwrite, under a name this bag holds already.
  void Merge(const XPropertyBag& rOther, bool bOverwrite, bool bRemove);

  const ValueMap& rValues() const { return _mapValues; }

 private:
  ValueMap _mapValues;

  template <class T>
  void NamesOf(std::vector<Strg>& rList) const;
  template <class T>
  bool bHasOf(const char* pcName) const;
  template <class T>
  T Get(const char* pcName, int iLine, const char* pcDetail);
  template <class S>
  void Read(S& rStream);
};

class XPropertyBags : public XObject {
  XCLASS_DECLARE(XPropertyBags, XObject)
 public:
  using BagMap = std::map<Strg, XPropertyBag*, XPropertyNameLess>;

  explicit XPropertyBags(XClass* pCls = ClassObj());
  XPropertyBags(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XPropertyBags(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XPropertyBags(const XPropertyBags&) = delete;
  XPropertyBags& operator=(const XPropertyBags&) = delete;
  // Clears.
  ~XPropertyBags() override;

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // Deletes every bag (through its delete check) and empties the map.
  void Clear();

  // The named bags; the holders use the map directly. The collection owns
  // the bags in it.
  BagMap _mapBags;

 private:
  template <class S>
  void Read(S& rStream);
};
