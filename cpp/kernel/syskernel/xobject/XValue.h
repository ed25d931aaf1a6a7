// Value objects: one plain value (number, text, truth value, date) wrapped
// into an XObject, so that it can stand in collections and dictionaries, be
// written to object streams, be observed and be changed under undo logging.
//
// XSimpleValue is the base with the undefined state; XReal, XInteger,
// XString and XBoolean derive from it; XDate and XNil derive from XObject;
// XTime exists only as a registered class.
//
// XNil: exactly one exists (XNil::Instance()), the no-object answer of
// lookups, empty cells and missing values, in place of null.
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XTypes.h"
#include "kernel/syskernel/xobject/XClass.h"

class AStream;

class XSimpleValue : public XObject {
  XCLASS_DECLARE(XSimpleValue, XObject)
 public:
  // Flag bits of _w4Flags.
  static constexpr uint32_t FLAG_UNDEFINED = 1;
  static constexpr uint32_t FLAG_FORCE_CHANGE = 4;

  // Undefined.
  explicit XSimpleValue(XClass* pCls);
  // Flags 1 (undefined) or 0.
  XSimpleValue(bool bUndefined, XClass* pCls);
  XSimpleValue(const XSimpleValue& r);
  XSimpleValue(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XSimpleValue(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XSimpleValue& operator=(const XSimpleValue& r);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // The value as text, into a new Strg.
  virtual Strg sValueText() const = 0;
  // 1 when the text can be read as a value of this class.
  virtual int bValidText(const char* pcText) const = 0;
  // Reads the text as a value and sets it.
  virtual void ValueTextSet(const char* pcText) = 0;
  // Copies flags and value from another object of the same class.
  virtual void ValueAssign(const XSimpleValue& rOther) = 0;
  void AssignValue(const XSimpleValue& rOther) { ValueAssign(rOther); }
  // Marks the value undefined and notifies (null hint); nothing when it is already.
  void SetUndefined();

  uint32_t w4Flags() const { return _w4Flags; }
  bool bUndefined() const { return (_w4Flags & FLAG_UNDEFINED) != 0; }
  bool bDefined() const { return !bUndefined(); }
  // Sets or clears the forced-change bit (the next set stores and notifies
  // even an equal value).
  void ForceChangeSet(bool bForce);

 protected:
  // Step 1 of every set: true when the new value is to be stored (the flag
  // bits are updated); bEqual tells whether it equals the stored one.
  bool bStoreDecision(bool bEqual);
  // Ordering of two values of the same class (undefined ones last); the
  // species is checked first with the place text.
  int CompareValues(const XObject* pOther, const char* pcWhere, int (*pfnCompare)(const XSimpleValue&, const XSimpleValue&)) const;

  uint32_t _w4Flags;
};

class XReal : public XSimpleValue {
  XCLASS_DECLARE(XReal, XSimpleValue)
 public:
  // Defined, with the tag (1 everywhere in the program).
  XReal(double dValue, int iTag, XClass* pCls = ClassObj());
  XReal(const XReal& r);
  XReal(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XReal(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XReal& operator=(const XReal& r);
  bool operator!=(const XReal& r) const;

  uint32_t Hash() const override;
  int IsEqual(const XObject* pOther) const override;
  int Compare(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  Strg sValueText() const override;
  int bValidText(const char* pcText) const override;
  void ValueTextSet(const char* pcText) override;
  void ValueAssign(const XSimpleValue& rOther) override;

  virtual double dValue() const { return _dValue; }
  // The mode is not used here (a subclass scales by it).
  virtual void ValueSet(double dValue, int iMode = 0);

  uint16_t w2Tag() const { return static_cast<uint16_t>(_w4Tag); }

 protected:
  double _dValue;
  uint32_t _w4Tag;  // the 16-bit tag, held as 32 bits
};

class XInteger : public XSimpleValue {
  XCLASS_DECLARE(XInteger, XSimpleValue)
 public:
  XInteger(int32_t iValue, XClass* pCls = ClassObj());
  XInteger(const XInteger& r);
  XInteger(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XInteger(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XInteger& operator=(const XInteger& r);

  uint32_t Hash() const override;
  int IsEqual(const XObject* pOther) const override;
  int Compare(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  Strg sValueText() const override;
  int bValidText(const char* pcText) const override;
  void ValueTextSet(const char* pcText) override;
  void ValueAssign(const XSimpleValue& rOther) override;

  int32_t i4Value() const { return _i4Value; }
  void ValueSet(int32_t iValue);

 protected:
  int32_t _i4Value;
};

class XBoolean : public XSimpleValue {
  XCLASS_DECLARE(XBoolean, XSimpleValue)
 public:
  // Defined, with the value.
  XBoolean(XBOOL eValue, XClass* pCls = ClassObj());
  XBoolean(const XBoolean& r);
  XBoolean(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XBoolean(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XBoolean& operator=(const XBoolean& r);

  uint32_t Hash() const override;
  int IsEqual(const XObject* pOther) const override;
  int Compare(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  Strg sValueText() const override;
  int bValidText(const char* pcText) const override;
  void ValueTextSet(const char* pcText) override;
  void ValueAssign(const XSimpleValue& rOther) override;

  XBOOL eValue() const { return _eValue; }
  void ValueSet(XBOOL eValue);

 protected:
  XBOOL _eValue;
};

// The value is the object itself as a Strg.
class XString : public XSimpleValue, public Strg {
  XCLASS_DECLARE(XString, XSimpleValue)
 public:
  // Undefined, empty text.
  explicit XString(XClass* pCls = ClassObj());
  // Defined.
  XString(const char* pcText, XClass* pCls = ClassObj());
  XString(const XString& r);
  XString(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XString(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XString& operator=(const XString& r);

  uint32_t Hash() const override;
  // The Strg hash slot answers with the object's hash.
  uint32_t wHash() const override;
  int IsEqual(const XObject* pOther) const override;
  int Compare(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  Strg sValueText() const override;
  int bValidText(const char* pcText) const override;
  // Records the change, assigns the text, clears the undefined bit and
  // notifies (also when the text is equal).
  void ValueTextSet(const char* pcText) override;
  void ValueAssign(const XSimpleValue& rOther) override;

  const Strg& rText() const { return *this; }

  // The text travels in undo images as characters, never as a pointer.
  uint32_t w4ImageOwnedSize() const override;
  void ImageOwnedSave(LogImageWriter& rWriter) const override;
  void ImageOwnedRelease() override;
  void ImageOwnedRestore(LogImageReader& rReader) override;
};

class XDate : public XObject {
  XCLASS_DECLARE(XDate, XObject)
 public:
  // Today's local date; then NotifyDependents.
  XDate();
  // The given date (years since 1900).
  XDate(uint16_t w2Day, uint16_t w2Month, uint16_t w2Year);
  XDate(const XDate& r);

  uint32_t Hash() const override;
  int IsEqual(const XObject* pOther) const override;
  int Compare(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;

  uint16_t w2Day() const { return _w2Day; }
  uint16_t w2Month() const { return _w2Month; }
  uint16_t w2Year() const { return _w2Year; }

 protected:
  uint16_t _w2Day;
  uint16_t _w2Month;
  uint16_t _w2Year;  // years since 1900
};

// Day, month and year modulo 100, two digits each, separated by ".".
AStream& operator<<(AStream& rStream, const XDate& rDate);

class XNil : public XObject {
  XCLASS_DECLARE(XNil, XObject)
 public:
  // The nil object (made at program load, never destroyed).
  static XNil& Instance();
  // Only Instance() may build the one nil object; a second one is counted
  // and reported.
  XNil();
  XNil(const XNil&) = delete;
  XNil& operator=(const XNil&) = delete;

  uint32_t Hash() const override;
  int IsEqual(const XObject* pOther) const override;
  int Compare(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
};

// The nil object as an XObject pointer.
inline XObject* pXNil() { return &XNil::Instance(); }

// A registered class without behaviour of its own.
class XTime : public XObject {
  XCLASS_DECLARE(XTime, XObject)
 public:
  XTime();
};
