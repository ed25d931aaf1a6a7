#include "kernel/cadkernel/geometry/XAngle.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "kernel/cadkernel/geometry/Double2.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

XCLASS_DEFINE_STORED(XAngle, "XAngle", XSimpleValue, 1);
XCLASS_DEFINE_STORED(XAngleRel, "XAngleRel", XSimpleValue, 1);

namespace {

// The number of a text: optional blanks around one decimal number, read in
// the "C" form whatever the process locale. False when the text is anything else.
bool bParse(const char* pcText, double& rd) {
  if (!pcText) return false;
  const char* pcEnd = pcText + std::strlen(pcText);
  while (pcText < pcEnd && (*pcText == ' ' || *pcText == '\t')) ++pcText;
  while (pcEnd > pcText && (pcEnd[-1] == ' ' || pcEnd[-1] == '\t')) --pcEnd;
  if (pcText < pcEnd && *pcText == '+') ++pcText;
  if (pcText == pcEnd) return false;
  double d = 0.0;
  const std::from_chars_result r = std::from_chars(pcText, pcEnd, d);
  if (r.ec != std::errc() || r.ptr != pcEnd || !std::isfinite(d)) return false;
  rd = d;
  return true;
}

Strg TextOf(double d) {
  char ac[64];
  const std::to_chars_result r = std::to_chars(ac, ac + sizeof ac - 1, d);
  *r.ptr = '\0';
  return Strg(ac);
}

uint32_t HashOf(double d) {
  // Millidegrees, so that values equal to the shown precision hash alike.
  return static_cast<uint32_t>(static_cast<int64_t>(std::llround(d * 1000.0)));
}

int Order(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

template <class T>
int SameValue(const T& rThis, const XObject* pOther) {
  if (!pOther || pOther->pClassOf() != rThis.pClassOf()) return 0;
  const T& r = *static_cast<const T*>(pOther);
  if (rThis.bUndefined() && r.bUndefined()) return 1;
  if (rThis.bUndefined() || r.bUndefined()) return 0;
  return rThis.dValue() == r.dValue() ? 1 : 0;
}

}  // namespace

// ================================================================ XAngle

XAngle::XAngle(XClass* pCls) : XSimpleValue(true, pCls) {}

XAngle::XAngle(double dDegrees, XObject* pOwner, bool bWithBases, XClass* pCls)
    : Loggable(bWithBases ? LOG_ON : LOG_OFF), XSimpleValue(false, pCls), _aValue(dDegrees), _pOwner(pOwner) {}

XAngle::XAngle(const XAngle& r) : Loggable(r), XSimpleValue(r), _aValue(r._aValue), _pOwner(nullptr) {}

XAngle::XAngle(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XSimpleValue(rStream, w2Version, pCls) {
  double d = 0.0;
  rStream >> d;
  _aValue = Angle(d);
}

XAngle::XAngle(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XSimpleValue(rStream, w2Version, pCls) {
  double d = 0.0;
  rStream >> d;
  _aValue = Angle(d);
}

XAngle& XAngle::operator=(const XAngle& r) {
  ValueAssign(r);
  return *this;
}

uint32_t XAngle::Hash() const { return bUndefined() ? 0 : HashOf(_aValue.dGet()); }
int XAngle::IsEqual(const XObject* pOther) const { return SameValue(*this, pOther); }

int XAngle::Compare(const XObject* pOther) const {
  return CompareValues(pOther, "XAngle::Compare", [](const XSimpleValue& a, const XSimpleValue& b) {
    return Order(static_cast<const XAngle&>(a).dValue(), static_cast<const XAngle&>(b).dValue());
  });
}

void XAngle::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_aValue=%g", _aValue.dGet());
  PrintTail(pcHeading);
}

XObject* XAngle::ShallowCopy() const { return new XAngle(*this); }

void XAngle::StoreObjData(XBStream& rStream) {
  XSimpleValue::StoreObjData(rStream);
  rStream << _aValue.dGet();
}

void XAngle::StoreObjData(XAStream& rStream) {
  XSimpleValue::StoreObjData(rStream);
  ExactDoubleText exact(rStream);
  rStream << _aValue.dGet() << NewLine;
}

Strg XAngle::sValueText() const { return TextOf(_aValue.dGet()); }

int XAngle::bValidText(const char* pcText) const {
  double d;
  return bParse(pcText, d) ? 1 : 0;
}

void XAngle::ValueTextSet(const char* pcText) {
  double d;
  if (bParse(pcText, d)) ValueSet(d);
}

void XAngle::ValueAssign(const XSimpleValue& rOther) {
  if (&rOther == this || !rOther.bIsKindOf(XAngle::ClassObj())) return;
  const XAngle& r = static_cast<const XAngle&>(rOther);
  LogValueChange();
  _w4Flags = r._w4Flags;
  _aValue = r._aValue;
}

void XAngle::ValueSet(double dDegrees) { ValueSet(Angle(dDegrees)); }

void XAngle::ValueSet(const Angle& a) {
  LogValueChange();
  if (!bStoreDecision(a == _aValue)) return;
  _aValue = a;
  NotifyDependents(nullptr);
}

void XAngle::LogValueChange() {
  if (_pOwner && !bLogged()) _pOwner->LogChange();
  else LogChange();
}

// ================================================================ XAngleRel

XAngleRel::XAngleRel(XClass* pCls) : XSimpleValue(true, pCls) {}

XAngleRel::XAngleRel(double dDegrees, XObject* pOwner, bool bWithBases, XClass* pCls)
    : Loggable(bWithBases ? LOG_ON : LOG_OFF), XSimpleValue(false, pCls), _aValue(dDegrees), _pOwner(pOwner) {}

XAngleRel::XAngleRel(const XAngleRel& r) : Loggable(r), XSimpleValue(r), _aValue(r._aValue), _pOwner(nullptr) {}

XAngleRel::XAngleRel(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XSimpleValue(rStream, w2Version, pCls) {
  double d = 0.0;
  rStream >> d;
  _aValue = AngleRel(d);
}

XAngleRel::XAngleRel(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XSimpleValue(rStream, w2Version, pCls) {
  double d = 0.0;
  rStream >> d;
  _aValue = AngleRel(d);
}

XAngleRel& XAngleRel::operator=(const XAngleRel& r) {
  ValueAssign(r);
  return *this;
}

uint32_t XAngleRel::Hash() const { return bUndefined() ? 0 : HashOf(_aValue.dGet()); }
int XAngleRel::IsEqual(const XObject* pOther) const { return SameValue(*this, pOther); }

int XAngleRel::Compare(const XObject* pOther) const {
  return CompareValues(pOther, "XAngleRel::Compare", [](const XSimpleValue& a, const XSimpleValue& b) {
    return Order(static_cast<const XAngleRel&>(a).dValue(), static_cast<const XAngleRel&>(b).dValue());
  });
}

void XAngleRel::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_aValue=%g", _aValue.dGet());
  PrintTail(pcHeading);
}

XObject* XAngleRel::ShallowCopy() const { return new XAngleRel(*this); }

void XAngleRel::StoreObjData(XBStream& rStream) {
  XSimpleValue::StoreObjData(rStream);
  rStream << _aValue.dGet();
}

void XAngleRel::StoreObjData(XAStream& rStream) {
  XSimpleValue::StoreObjData(rStream);
  ExactDoubleText exact(rStream);
  rStream << _aValue.dGet() << NewLine;
}

Strg XAngleRel::sValueText() const { return TextOf(_aValue.dGet()); }

int XAngleRel::bValidText(const char* pcText) const {
  double d;
  return bParse(pcText, d) ? 1 : 0;
}

void XAngleRel::ValueTextSet(const char* pcText) {
  double d;
  if (bParse(pcText, d)) ValueSet(d);
}

void XAngleRel::ValueAssign(const XSimpleValue& rOther) {
  if (&rOther == this || !rOther.bIsKindOf(XAngleRel::ClassObj())) return;
  const XAngleRel& r = static_cast<const XAngleRel&>(rOther);
  LogValueChange();
  _w4Flags = r._w4Flags;
  _aValue = r._aValue;
}

void XAngleRel::ValueSet(double dDegrees) { ValueSet(AngleRel(dDegrees)); }

void XAngleRel::ValueSet(const AngleRel& a) {
  LogValueChange();
  if (!bStoreDecision(a == _aValue)) return;
  _aValue = a;
  NotifyDependents(nullptr);
}

void XAngleRel::LogValueChange() {
  if (_pOwner && !bLogged()) _pOwner->LogChange();
  else LogChange();
}
