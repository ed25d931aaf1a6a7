#include "kernel/syskernel/xobject/XValue.h"

#include <cmath>
#include <cstring>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

XCLASS_DEFINE(XSimpleValue, "XSimpleValue", XObject, 1);
XCLASS_DEFINE_STORED(XReal, "XReal", XSimpleValue, 2);
XCLASS_DEFINE_STORED(XInteger, "XInteger", XSimpleValue, 1);
XCLASS_DEFINE_STORED(XString, "XString", XSimpleValue, 1);
XCLASS_DEFINE_STORED(XBoolean, "XBoolean", XSimpleValue, 1);
XCLASS_DEFINE(XDate, "XDate", XObject, 1);
XCLASS_DEFINE(XNil, "XNil", XObject, 1);
XCLASS_DEFINE(XTime, "XTime", XObject, 1);

namespace {

// Equality of simple values: the other is of exactly this class, and both
// are undefined or both hold the same value.
template <class T, class V>
int SameValue(const T& rThis, const XObject* pOther, V T::*pValue) {
  if (!pOther || pOther->pClassOf() != rThis.pClassOf()) return 0;
  const T& r = *static_cast<const T*>(pOther);
  if (rThis.bUndefined() && r.bUndefined()) return 1;
  if (rThis.bUndefined() || r.bUndefined()) return 0;
  return rThis.*pValue == r.*pValue ? 1 : 0;
}

// Runs a reader over the text; 0 when it raised the program exception and
// left an entry on the message stack (the entry stays), else 1.
template <class T>
int ValidText(const char* pcText) {
  try {
    ASStream stream(pcText ? pcText : "");
    T value{};
    stream >> value;
  } catch (Exception*) {
    return rMsgStack().bIsEmpty() ? 1 : 0;
  }
  return 1;
}

template <class T>
T ReadText(const char* pcText) {
  ASStream stream(pcText ? pcText : "");
  T value{};
  stream >> value;
  return value;
}

template <class T>
Strg TextOf(const T& value) {
  ASStream stream;
  stream << value;
  return Strg(stream.pcText());
}

int Order(bool bLess, bool bGreater) { return bLess ? -1 : (bGreater ? 1 : 0); }

}  // namespace

// ================================================================ XSimpleValue

XSimpleValue::XSimpleValue(XClass* pCls) : XObject(pCls), _w4Flags(FLAG_UNDEFINED) {}

XSimpleValue::XSimpleValue(bool bUndefined, XClass* pCls)
    : XObject(pCls), _w4Flags(bUndefined ? FLAG_UNDEFINED : 0) {}

XSimpleValue::XSimpleValue(const XSimpleValue& r) : Loggable(r), XObject(r), _w4Flags(r._w4Flags) {}

XSimpleValue::XSimpleValue(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XObject(rStream, w2Version, pCls), _w4Flags(FLAG_UNDEFINED) {
  rStream >> _w4Flags;
}

XSimpleValue::XSimpleValue(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XObject(rStream, w2Version, pCls), _w4Flags(FLAG_UNDEFINED) {
  rStream >> _w4Flags;
}

XSimpleValue& XSimpleValue::operator=(const XSimpleValue& r) {
  if (this != &r) {
    LogChange();
    _w4Flags = r._w4Flags;
  }
  return *this;
}

void XSimpleValue::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XSimpleValue::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream << _w4Flags;
}

void XSimpleValue::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream << _w4Flags << NewLine;
}

void XSimpleValue::ForceChangeSet(bool bForce) {
  LogChange();
  if (bForce) {
    _w4Flags |= FLAG_FORCE_CHANGE;
  } else {
    _w4Flags &= ~FLAG_FORCE_CHANGE;
  }
}

void XSimpleValue::SetUndefined() {
  if (_w4Flags & FLAG_UNDEFINED) return;
  LogChange();
  _w4Flags |= FLAG_UNDEFINED;
  NotifyDependents(nullptr);
}

bool XSimpleValue::bStoreDecision(bool bEqual) {
  if (_w4Flags & FLAG_UNDEFINED) {
    _w4Flags &= ~FLAG_UNDEFINED;
    return true;
  }
  if (_w4Flags & FLAG_FORCE_CHANGE) {
    _w4Flags &= ~FLAG_FORCE_CHANGE;
    return true;
  }
  return !bEqual;
}

int XSimpleValue::CompareValues(const XObject* pOther, const char* pcWhere,
                                int (*pfnCompare)(const XSimpleValue&, const XSimpleValue&)) const {
  if (!pOther) return 0;
  pOther->CheckSpeciesOf(_pClsOwner, pcWhere);
  if (!pOther->bIsKindOf(_pClsOwner)) {
    XObject::CastDownError(pcClassName(), pOther);
    return 0;  // not a value of this class: nothing to compare
  }
  const XSimpleValue& rOther = *static_cast<const XSimpleValue*>(pOther);
  if (bUndefined()) return rOther.bUndefined() ? 0 : 1;
  if (rOther.bUndefined()) return -1;
  return pfnCompare(*this, rOther);
}

// ================================================================ XReal

XReal::XReal(double dValue, int iTag, XClass* pCls)
    : XSimpleValue(false, pCls), _dValue(dValue), _w4Tag(static_cast<uint16_t>(iTag)) {}

XReal::XReal(const XReal& r) : Loggable(r), XSimpleValue(r), _dValue(r._dValue), _w4Tag(r._w4Tag) {}

XReal::XReal(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XSimpleValue(rStream, w2Version, pCls), _dValue(0.0), _w4Tag(1) {
  rStream >> _dValue;
  if (rStream.w2VersionOf(XReal::ClassObj()) >= 2) {
    uint16_t w2Tag = 1;
    rStream >> w2Tag;
    _w4Tag = w2Tag;
  }
}

XReal::XReal(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XSimpleValue(rStream, w2Version, pCls), _dValue(0.0), _w4Tag(1) {
  rStream >> _dValue;
  if (rStream.w2VersionOf(XReal::ClassObj()) >= 2) {
    uint16_t w2Tag = 1;
    rStream >> w2Tag;
    _w4Tag = w2Tag;
  }
}

XReal& XReal::operator=(const XReal& r) {
  ValueAssign(r);
  return *this;
}

bool XReal::operator!=(const XReal& r) const {
  if (bUndefined() != r.bUndefined()) return true;
  if (bUndefined()) return false;
  return _dValue != r._dValue;
}

uint32_t XReal::Hash() const {
  // The value without its fraction, taken modulo 2^32; values outside the
  // 64-bit range saturate and NaN hashes as 0.
  const double d = _dValue;
  if (std::isnan(d)) return 0;
  int64_t l;
  if (d >= 9.2233720368547758e18) {
    l = INT64_MAX;
  } else if (d <= -9.2233720368547758e18) {
    l = INT64_MIN;
  } else {
    l = static_cast<int64_t>(d);
  }
  return static_cast<uint32_t>(static_cast<uint64_t>(l));
}

int XReal::IsEqual(const XObject* pOther) const { return SameValue(*this, pOther, &XReal::_dValue); }

int XReal::Compare(const XObject* pOther) const {
  return CompareValues(pOther, "XReal::Compare", [](const XSimpleValue& a, const XSimpleValue& b) {
    const double da = static_cast<const XReal&>(a)._dValue;
    const double db = static_cast<const XReal&>(b)._dValue;
    return Order(da < db, da > db);
  });
}

void XReal::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_dValue=%f", _dValue);
  PrintTail(pcHeading);
}

XObject* XReal::ShallowCopy() const { return new XReal(*this); }

void XReal::StoreObjData(XBStream& rStream) {
  XSimpleValue::StoreObjData(rStream);
  rStream << _dValue;
  rStream << static_cast<uint16_t>(_w4Tag);
}

void XReal::StoreObjData(XAStream& rStream) {
  XSimpleValue::StoreObjData(rStream);
  rStream << _dValue << NewLine;
  rStream << static_cast<uint16_t>(_w4Tag) << NewLine;
}

Strg XReal::sValueText() const { return TextOf(_dValue); }
int XReal::bValidText(const char* pcText) const { return ValidText<double>(pcText); }
void XReal::ValueTextSet(const char* pcText) { ValueSet(ReadText<double>(pcText), 0); }

void XReal::ValueAssign(const XSimpleValue& rOther) {
  if (&rOther == this) return;
  const XReal* p = XReal::CastDown(&rOther);
  if (!rOther.bIsKindOf(XReal::ClassObj())) return;
  LogChange();
  _w4Flags = p->_w4Flags;
  _dValue = p->_dValue;
  _w4Tag = p->_w4Tag;
}

void XReal::ValueSet(double dValue, int iMode) {
  (void)iMode;
  LogChange();
  if (!bStoreDecision(dValue == _dValue)) return;
  _dValue = dValue;
  NotifyDependents(nullptr);
}

// ================================================================ XInteger

XInteger::XInteger(int32_t iValue, XClass* pCls) : XSimpleValue(false, pCls), _i4Value(iValue) {}

XInteger::XInteger(const XInteger& r) : Loggable(r), XSimpleValue(r), _i4Value(r._i4Value) {}

XInteger::XInteger(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XSimpleValue(rStream, w2Version, pCls), _i4Value(0) {
  rStream >> _i4Value;
}

XInteger::XInteger(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XSimpleValue(rStream, w2Version, pCls), _i4Value(0) {
  rStream >> _i4Value;
}

XInteger& XInteger::operator=(const XInteger& r) {
  ValueAssign(r);
  return *this;
}

uint32_t XInteger::Hash() const { return static_cast<uint32_t>(_i4Value); }

int XInteger::IsEqual(const XObject* pOther) const { return SameValue(*this, pOther, &XInteger::_i4Value); }

int XInteger::Compare(const XObject* pOther) const {
  return CompareValues(pOther, "XInteger::Compare", [](const XSimpleValue& a, const XSimpleValue& b) {
    const int32_t ia = static_cast<const XInteger&>(a)._i4Value;
    const int32_t ib = static_cast<const XInteger&>(b)._i4Value;
    return Order(ia < ib, ia > ib);
  });
}

void XInteger::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_i4Value=%d", _i4Value);
  PrintTail(pcHeading);
}

XObject* XInteger::ShallowCopy() const { return new XInteger(*this); }

void XInteger::StoreObjData(XBStream& rStream) {
  XSimpleValue::StoreObjData(rStream);
  rStream << _i4Value;
}

void XInteger::StoreObjData(XAStream& rStream) {
  XSimpleValue::StoreObjData(rStream);
  rStream << _i4Value << NewLine;
}

Strg XInteger::sValueText() const { return TextOf(_i4Value); }
int XInteger::bValidText(const char* pcText) const { return ValidText<int32_t>(pcText); }
void XInteger::ValueTextSet(const char* pcText) { ValueSet(ReadText<int32_t>(pcText)); }

void XInteger::ValueAssign(const XSimpleValue& rOther) {
  if (&rOther == this) return;
  const XInteger* p = XInteger::CastDown(&rOther);
  if (!rOther.bIsKindOf(XInteger::ClassObj())) return;
  LogChange();
  _w4Flags = p->_w4Flags;
  _i4Value = p->_i4Value;
}

void XInteger::ValueSet(int32_t iValue) {
  LogChange();
  if (!bStoreDecision(iValue == _i4Value)) return;
  _i4Value = iValue;
  NotifyDependents(nullptr);
}

// ================================================================ XBoolean

XBoolean::XBoolean(XBOOL eValue, XClass* pCls) : XSimpleValue(false, pCls), _eValue(eValue ? TRUE : FALSE) {}

XBoolean::XBoolean(const XBoolean& r) : Loggable(r), XSimpleValue(r), _eValue(r._eValue) {}

XBoolean::XBoolean(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XSimpleValue(rStream, w2Version, pCls), _eValue(FALSE) {
  rStream >> _eValue;
}

XBoolean::XBoolean(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XSimpleValue(rStream, w2Version, pCls), _eValue(FALSE) {
  uint32_t w4 = 0;
  rStream >> w4;
  _eValue = w4 ? TRUE : FALSE;
}

XBoolean& XBoolean::operator=(const XBoolean& r) {
  ValueAssign(r);
  return *this;
}

uint32_t XBoolean::Hash() const { return static_cast<uint32_t>(_eValue); }

int XBoolean::IsEqual(const XObject* pOther) const { return SameValue(*this, pOther, &XBoolean::_eValue); }

int XBoolean::Compare(const XObject* pOther) const {
  return CompareValues(pOther, "XBoolean::Compare", [](const XSimpleValue& a, const XSimpleValue& b) {
    const int ia = static_cast<const XBoolean&>(a)._eValue;
    const int ib = static_cast<const XBoolean&>(b)._eValue;
    return Order(ia < ib, ia > ib);
  });
}

void XBoolean::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_eValue = %s", _eValue ? "XTRUE" : "XFALSE");
  PrintTail(pcHeading);
}

XObject* XBoolean::ShallowCopy() const { return new XBoolean(*this); }

void XBoolean::StoreObjData(XBStream& rStream) {
  XSimpleValue::StoreObjData(rStream);
  rStream << static_cast<uint32_t>(_eValue ? 1 : 0);
}

void XBoolean::StoreObjData(XAStream& rStream) {
  XSimpleValue::StoreObjData(rStream);
  rStream << _eValue << NewLine;
}

Strg XBoolean::sValueText() const { return Strg(_eValue ? "TRUE" : "FALSE"); }
int XBoolean::bValidText(const char* pcText) const { return ValidText<XBOOL>(pcText); }

void XBoolean::ValueTextSet(const char* pcText) {
  // Not recorded for undo.
  const XBOOL eValue = ReadText<XBOOL>(pcText);
  if (!bStoreDecision(eValue == _eValue)) return;
  _eValue = eValue;
  NotifyDependents(nullptr);
}

void XBoolean::ValueAssign(const XSimpleValue& rOther) {
  if (&rOther == this) return;
  const XBoolean* p = XBoolean::CastDown(&rOther);
  if (!rOther.bIsKindOf(XBoolean::ClassObj())) return;
  LogChange();
  _w4Flags = p->_w4Flags;
  _eValue = p->_eValue;
}

void XBoolean::ValueSet(XBOOL eValue) {
  LogChange();
  eValue = eValue ? TRUE : FALSE;
  if (!bStoreDecision(eValue == _eValue)) return;
  _eValue = eValue;
  NotifyDependents(nullptr);
}

// ================================================================ XString

XString::XString(XClass* pCls) : XSimpleValue(true, pCls), Strg() {}

XString::XString(const char* pcText, XClass* pCls) : XSimpleValue(false, pCls), Strg(pcText) {}

XString::XString(const XString& r) : Loggable(r), XSimpleValue(r), Strg(static_cast<const Strg&>(r)) {}

XString::XString(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XSimpleValue(rStream, w2Version, pCls), Strg() {
  rStream.ReadQuoted(*static_cast<Strg*>(this));
}

XString::XString(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XSimpleValue(rStream, w2Version, pCls), Strg() {
  rStream >> *static_cast<Strg*>(this);
}

XString& XString::operator=(const XString& r) {
  ValueAssign(r);
  return *this;
}

uint32_t XString::Hash() const { return StrgHash(pcStr(), wLength()); }

uint32_t XString::wHash() const { return Hash(); }

int XString::IsEqual(const XObject* pOther) const {
  if (!pOther || pOther->pClassOf() != _pClsOwner) return 0;
  const XString& r = *static_cast<const XString*>(pOther);
  return static_cast<const Strg&>(*this) == static_cast<const Strg&>(r) ? 1 : 0;
}

int XString::Compare(const XObject* pOther) const {
  return CompareValues(pOther, "XString::Compare", [](const XSimpleValue& a, const XSimpleValue& b) {
    const XString& sa = static_cast<const XString&>(a);
    const XString& sb = static_cast<const XString&>(b);
    const uint32_t wLenA = sa.wLength();
    const uint32_t wLenB = sb.wLength();
    const int i = std::memcmp(sa.pcStr(), sb.pcStr(), wLenA < wLenB ? wLenA : wLenB);
    if (i != 0) return i < 0 ? -1 : 1;
    return Order(wLenA < wLenB, wLenA > wLenB);
  });
}

void XString::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  Strg::Dump();
  PrintTail(pcHeading);
}

XObject* XString::ShallowCopy() const { return new XString(*this); }

void XString::StoreObjData(XBStream& rStream) {
  XSimpleValue::StoreObjData(rStream);
  rStream << static_cast<const Strg&>(*this);
}

void XString::StoreObjData(XAStream& rStream) {
  XSimpleValue::StoreObjData(rStream);
  rStream.WriteQuoted(pcStr());
  rStream << NewLine;
}

Strg XString::sValueText() const { return Strg(static_cast<const Strg&>(*this)); }
int XString::bValidText(const char*) const { return 1; }

void XString::ValueTextSet(const char* pcText) {
  LogChange();
  Strg::operator=(pcText);
  _w4Flags &= ~FLAG_UNDEFINED;
  NotifyDependents(nullptr);
}

void XString::ValueAssign(const XSimpleValue& rOther) {
  if (&rOther == this) return;
  const XString* p = XString::CastDown(&rOther);
  if (!rOther.bIsKindOf(XString::ClassObj())) return;
  LogChange();
  _w4Flags = p->_w4Flags;
  Strg::operator=(static_cast<const Strg&>(*p));
}

uint32_t XString::w4ImageOwnedSize() const { return XSimpleValue::w4ImageOwnedSize() + LogImageWriter::w4StrgSize(*this); }

void XString::ImageOwnedSave(LogImageWriter& rWriter) const {
  XSimpleValue::ImageOwnedSave(rWriter);
  rWriter.WriteStrg(*this);
}

void XString::ImageOwnedRelease() {
  XSimpleValue::ImageOwnedRelease();
  Strg::Release();
}

void XString::ImageOwnedRestore(LogImageReader& rReader) {
  XSimpleValue::ImageOwnedRestore(rReader);
  rReader.ReadStrgInto(*this);
}

// ================================================================ XDate

XDate::XDate() : XObject(ClassObj()) {
  const SystemTime now;
  _w2Day = now._w2Day;
  _w2Month = now._w2Month;
  _w2Year = now._w2Year;
  NotifyDependents(nullptr);
}

XDate::XDate(uint16_t w2Day, uint16_t w2Month, uint16_t w2Year)
    : XObject(ClassObj()), _w2Day(w2Day), _w2Month(w2Month), _w2Year(w2Year) {}

XDate::XDate(const XDate& r)
    : Loggable(r), XObject(r), _w2Day(r._w2Day), _w2Month(r._w2Month), _w2Year(r._w2Year) {}

uint32_t XDate::Hash() const {
  uint32_t h = _w2Year;
  h <<= (_w2Month + 3u) % 32u;
  h <<= (_w2Day + 5u) % 32u;
  return h;
}

int XDate::IsEqual(const XObject* pOther) const {
  if (!pOther || pOther->pClassOf() != _pClsOwner) return 0;
  const XDate& r = *static_cast<const XDate*>(pOther);
  return _w2Year == r._w2Year && _w2Month == r._w2Month && _w2Day == r._w2Day ? 1 : 0;
}

int XDate::Compare(const XObject* pOther) const {
  if (!pOther) return 0;
  pOther->CheckSpeciesOf(_pClsOwner, "XDate::Compare");
  if (!pOther->bIsKindOf(XDate::ClassObj())) {
    XObject::CastDownError("XDate", pOther);
    return 0;
  }
  const XDate& r = *static_cast<const XDate*>(pOther);
  if (_w2Year != r._w2Year) return _w2Year < r._w2Year ? -1 : 1;
  if (_w2Month != r._w2Month) return _w2Month < r._w2Month ? -1 : 1;
  if (_w2Day != r._w2Day) return _w2Day < r._w2Day ? -1 : 1;
  return 0;
}

void XDate::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_w2Day   =%d", _w2Day);
  DebugPrintf("_w2Month =%d", _w2Month);
  DebugPrintf("_w2Year  =%d", _w2Year % 100);
  PrintTail(pcHeading);
}

AStream& operator<<(AStream& rStream, const XDate& rDate) {
  const char cFill = rStream.SetFill('0');
  const int32_t iWidth = rStream.SetWidth(2);
  rStream << rDate.w2Day();
  rStream.SetWidth(0);
  rStream << '.';
  rStream.SetWidth(2);
  rStream << rDate.w2Month();
  rStream.SetWidth(0);
  rStream << '.';
  rStream.SetWidth(2);
  rStream << static_cast<uint16_t>(rDate.w2Year() % 100);
  rStream.SetWidth(iWidth);
  rStream.SetFill(cFill);
  return rStream;
}

// ================================================================ XNil

namespace {
int g_iNilCount = 0;
const bool g_bNilMade = (XNil::Instance(), true);
}  // namespace

XNil& XNil::Instance() {
  static XNil* const s_pNil = new XNil;  // never destroyed
  return *s_pNil;
}

XNil::XNil() : XObject(ClassObj()) {
  if (++g_iNilCount > 1) {
    XERRORFATAL("cpp\\kernel\\syskernel\\xobject\\src\\XNil", 115, ErrInternalIllegal,
                "XNil::XNil:\tIllegal Call of Constructor");
  }
}

uint32_t XNil::Hash() const { return 0; }

int XNil::IsEqual(const XObject* pOther) const { return pOther == &Instance() ? 1 : 0; }

int XNil::Compare(const XObject* pOther) const {
  if (pOther) pOther->CheckSpeciesOf(_pClsOwner, "XNil::Compare");
  return 0;
}

void XNil::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XNil::StoreObjData(XBStream&) {}
void XNil::StoreObjData(XAStream&) {}

// ================================================================ XTime

XTime::XTime() : XObject(ClassObj()) {}
