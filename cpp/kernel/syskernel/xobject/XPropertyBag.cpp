#include "kernel/syskernel/xobject/XPropertyBag.h"

#include <cstring>
#include <string>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"

XCLASS_DEFINE_STORED(XPropertyBag, "XPropertyBag", XObject, 1);
XCLASS_DEFINE_STORED(XPropertyBags, "XPropertyBags", XObject, 1);

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\XPropertyBag";

// Per-type details of the stored form and the reports.
template <class T>
struct Section;
template <>
struct Section<int32_t> {
  static constexpr int I_LINE = 408;
  static constexpr const char* PC_DETAIL = "PropertyBagInternal: i_get() function call with wrong type!";
  static constexpr uint32_t W4_MIN_BINARY = 8;  // name length word, value word
};
template <>
struct Section<double> {
  static constexpr int I_LINE = 417;
  static constexpr const char* PC_DETAIL = "PropertyBagInternal: d_get() function call with wrong type!";
  static constexpr uint32_t W4_MIN_BINARY = 12;
};
template <>
struct Section<XBOOL> {
  static constexpr int I_LINE = 426;
  static constexpr const char* PC_DETAIL = "PropertyBagInternal: e_get() function call with wrong type!";
  static constexpr uint32_t W4_MIN_BINARY = 8;
};
template <>
struct Section<Strg> {
  static constexpr int I_LINE = 435;
  static constexpr const char* PC_DETAIL = "PropertyBagInternal: s_get() function call with wrong type!";
  static constexpr uint32_t W4_MIN_BINARY = 8;
};

// Smallest text entry: an empty quoted name, a line end, a one-character
// value and a line end.
constexpr uint32_t W4_MIN_TEXT = 4;

// ---- per-form readers and writers of the pieces

void NameWrite(XBStream& r, const Strg& s) { r << s; }
void NameWrite(XAStream& r, const Strg& s) { r.WriteQuoted(s.pcStr()) << NewLine; }
void NameRead(XBStream& r, Strg& s) { r >> s; }
void NameRead(XAStream& r, Strg& s) { r.ReadQuoted(s); }

void CountWrite(XBStream& r, int32_t i) { r << i; }
void CountWrite(XAStream& r, int32_t i) { r << i << NewLine; }

void ValueWrite(XBStream& r, int32_t i) { r << i; }
void ValueWrite(XBStream& r, double d) { r << d; }
void ValueWrite(XBStream& r, XBOOL e) { r << e; }
void ValueWrite(XBStream& r, const Strg& s) { r << s; }
void ValueWrite(XAStream& r, int32_t i) { r << i << NewLine; }
void ValueWrite(XAStream& r, double d) { r << d << NewLine; }
void ValueWrite(XAStream& r, XBOOL e) { r << e << NewLine; }
void ValueWrite(XAStream& r, const Strg& s) { r.WriteQuoted(s.pcStr()) << NewLine; }

void ValueRead(XBStream& r, int32_t& i) { r >> i; }
void ValueRead(XBStream& r, double& d) { r >> d; }
void ValueRead(XBStream& r, XBOOL& e) {
  // Any nonzero word is true.
  int32_t i = 0;
  r >> i;
  e = i != 0 ? TRUE : FALSE;
}
void ValueRead(XBStream& r, Strg& s) { r >> s; }
void ValueRead(XAStream& r, int32_t& i) { r >> i; }
void ValueRead(XAStream& r, double& d) { r >> d; }
void ValueRead(XAStream& r, XBOOL& e) { r >> e; }
void ValueRead(XAStream& r, Strg& s) { r.ReadQuoted(s); }

uint32_t MinEntry(XBStream&, uint32_t w4Binary) { return w4Binary; }
uint32_t MinEntry(XAStream&, uint32_t) { return W4_MIN_TEXT; }

// A count read from the stream: not negative, and not more entries than the
// medium can still hold.
template <class S>
int32_t CountRead(S& rStream, uint32_t w4MinBinary, const char* pcWhat) {
  int32_t i = 0;
  rStream >> i;
  if (i < 0) {
    const std::string s = std::string("negative count of ") + pcWhat + " (" + std::to_string(i) + ")";
    XStream::FatalError(s.c_str());
  }
  rStream.CountCheck(static_cast<uint32_t>(i), MinEntry(rStream, w4MinBinary), pcWhat);
  return i;
}

template <class T, class S>
void SectionWrite(S& rStream, const XPropertyBag::ValueMap& rMap) {
  int32_t iCount = 0;
  for (const auto& r : rMap) {
    if (std::holds_alternative<T>(r.second)) ++iCount;
  }
  CountWrite(rStream, iCount);
  for (const auto& r : rMap) {
    if (!std::holds_alternative<T>(r.second)) continue;
    NameWrite(rStream, r.first);
    ValueWrite(rStream, std::get<T>(r.second));
  }
}

template <class T, class S>
void SectionRead(S& rStream, XPropertyBag::ValueMap& rMap, const char* pcWhat) {
  const int32_t iCount = CountRead(rStream, Section<T>::W4_MIN_BINARY, pcWhat);
  for (int32_t i = 0; i < iCount; ++i) {
    Strg sName;
    NameRead(rStream, sName);
    T value{};
    ValueRead(rStream, value);
    rMap[sName] = XPropertyBag::Value(std::move(value));
  }
}

template <class T>
bool bHolds(const XPropertyBag::ValueMap& rMap, const Strg& sName) {
  const auto it = rMap.find(sName);
  return it != rMap.end() && std::holds_alternative<T>(it->second);
}

}  // namespace

bool XPropertyNameLess::operator()(const Strg& a, const Strg& b) const { return std::strcmp(a.pcStr(), b.pcStr()) < 0; }

// ---------------------------------------------------------------- XPropertyBag

XPropertyBag::XPropertyBag(XClass* pCls) : XObject(pCls) {}

XPropertyBag::XPropertyBag(const XPropertyBag& r) : Loggable(r), XObject(r), _mapValues(r._mapValues) {}

XPropertyBag::XPropertyBag(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
  Read(rStream);
}

XPropertyBag::XPropertyBag(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
  Read(rStream);
}

XPropertyBag::~XPropertyBag() = default;

template <class S>
void XPropertyBag::Read(S& rStream) {
  SectionRead<int32_t>(rStream, _mapValues, "integer properties");
  SectionRead<double>(rStream, _mapValues, "double properties");
  SectionRead<XBOOL>(rStream, _mapValues, "Boolean properties");
  SectionRead<Strg>(rStream, _mapValues, "text properties");
}

XPropertyBag& XPropertyBag::operator=(const XPropertyBag& r) {
  if (&r != this) _mapValues = r._mapValues;
  return *this;
}

void XPropertyBag::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XPropertyBag::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  SectionWrite<int32_t>(rStream, _mapValues);
  SectionWrite<double>(rStream, _mapValues);
  SectionWrite<XBOOL>(rStream, _mapValues);
  SectionWrite<Strg>(rStream, _mapValues);
}

void XPropertyBag::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  SectionWrite<int32_t>(rStream, _mapValues);
  SectionWrite<double>(rStream, _mapValues);
  SectionWrite<XBOOL>(rStream, _mapValues);
  SectionWrite<Strg>(rStream, _mapValues);
}

void XPropertyBag::i_set(const char* pcName, int32_t iValue) { _mapValues[Strg(pcName)] = Value(iValue); }
void XPropertyBag::d_set(const char* pcName, double dValue) { _mapValues[Strg(pcName)] = Value(dValue); }
void XPropertyBag::e_set(const char* pcName, XBOOL eValue) { _mapValues[Strg(pcName)] = Value(eValue); }
void XPropertyBag::s_set(const char* pcName, const Strg& sValue) { _mapValues[Strg(pcName)] = Value(sValue); }

template <class T>
T XPropertyBag::Get(const char* pcName, int iLine, const char* pcDetail) {
  // An absent name is entered with an empty value.
  Value& rValue = _mapValues[Strg(pcName)];
  if (!std::holds_alternative<T>(rValue)) {
    XERROR(PC_MODULE, iLine, ErrInternalIllegal, pcDetail);
    throw XPropertyBadCast();
  }
  return std::get<T>(rValue);
}

int32_t XPropertyBag::i_get(const char* pcName) {
  return Get<int32_t>(pcName, Section<int32_t>::I_LINE, Section<int32_t>::PC_DETAIL);
}
double XPropertyBag::d_get(const char* pcName) {
  return Get<double>(pcName, Section<double>::I_LINE, Section<double>::PC_DETAIL);
}
XBOOL XPropertyBag::e_get(const char* pcName) {
  return Get<XBOOL>(pcName, Section<XBOOL>::I_LINE, Section<XBOOL>::PC_DETAIL);
}
Strg XPropertyBag::s_get(const char* pcName) {
  return Get<Strg>(pcName, Section<Strg>::I_LINE, Section<Strg>::PC_DETAIL);
}

bool XPropertyBag::bHas(const char* pcName) const { return _mapValues.count(Strg(pcName)) != 0; }

template <class T>
bool XPropertyBag::bHasOf(const char* pcName) const {
  return bHolds<T>(_mapValues, Strg(pcName));
}

bool XPropertyBag::bHasInt(const char* pcName) const { return bHasOf<int32_t>(pcName); }
bool XPropertyBag::bHasDouble(const char* pcName) const { return bHasOf<double>(pcName); }
bool XPropertyBag::bHasBool(const char* pcName) const { return bHasOf<XBOOL>(pcName); }
bool XPropertyBag::bHasString(const char* pcName) const { return bHasOf<Strg>(pcName); }

void XPropertyBag::Remove(const char* pcName) { _mapValues.erase(Strg(pcName)); }

void XPropertyBag::Clear() { _mapValues.clear(); }

template <class T>
void XPropertyBag::NamesOf(std::vector<Strg>& rList) const {
  for (const auto& r : _mapValues) {
    if (std::holds_alternative<T>(r.second)) rList.push_back(r.first);
  }
}

void XPropertyBag::IntNames(std::vector<Strg>& rList) const { NamesOf<int32_t>(rList); }
void XPropertyBag::DoubleNames(std::vector<Strg>& rList) const { NamesOf<double>(rList); }
void XPropertyBag::BoolNames(std::vector<Strg>& rList) const { NamesOf<XBOOL>(rList); }
void XPropertyBag::StringNames(std::vector<Strg>& rList) const { NamesOf<Strg>(rList); }

void XPropertyBag::Names(std::vector<Strg>& rList) const {
  rList.clear();
  for (const auto& r : _mapValues) rList.push_back(r.first);
}

namespace {

// The names of one type that the other bag does not hold under any name.
template <class T>
void RemoveMissing(XPropertyBag::ValueMap& rThis, const XPropertyBag::ValueMap& rOther) {
  for (auto it = rThis.begin(); it != rThis.end();) {
    if (std::holds_alternative<T>(it->second) && rOther.count(it->first) == 0) {
      it = rThis.erase(it);
    } else {
      ++it;
    }
  }
}

template <class T>
void CopyIn(XPropertyBag::ValueMap& rThis, const XPropertyBag::ValueMap& rOther, bool bOverwrite) {
  for (const auto& r : rOther) {
    if (!std::holds_alternative<T>(r.second)) continue;
    if (!bOverwrite && rThis.count(r.first) != 0) continue;
    rThis[r.first] = r.second;
  }
}

}  // namespace

void XPropertyBag::Merge(const XPropertyBag& rOther, bool bOverwrite, bool bRemove) {
  if (&rOther == this) return;
  if (bRemove) {
    RemoveMissing<int32_t>(_mapValues, rOther._mapValues);
    RemoveMissing<double>(_mapValues, rOther._mapValues);
    RemoveMissing<XBOOL>(_mapValues, rOther._mapValues);
    RemoveMissing<Strg>(_mapValues, rOther._mapValues);
  }
  CopyIn<int32_t>(_mapValues, rOther._mapValues, bOverwrite);
  CopyIn<double>(_mapValues, rOther._mapValues, bOverwrite);
  CopyIn<XBOOL>(_mapValues, rOther._mapValues, bOverwrite);
  CopyIn<Strg>(_mapValues, rOther._mapValues, bOverwrite);
}

// ---------------------------------------------------------------- XPropertyBags

XPropertyBags::XPropertyBags(XClass* pCls) : XObject(pCls) {}

XPropertyBags::XPropertyBags(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
  Read(rStream);
}

XPropertyBags::XPropertyBags(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
  Read(rStream);
}

XPropertyBags::~XPropertyBags() { Clear(); }

template <class S>
void XPropertyBags::Read(S& rStream) {
  const int32_t iCount = CountRead(rStream, 8, "property bags");
  for (int32_t i = 0; i < iCount; ++i) {
    Strg sName;
    NameRead(rStream, sName);
    const int32_t iBefore = rStream.iReadObjectCount();
    XObject* pObject = rStream.ReadObj(XPropertyBag::ClassObj());
    if (!pObject || pObject->bIsNil()) continue;
    XPropertyBag* pBag = static_cast<XPropertyBag*>(pObject);
    // A bag made by this record (not a back reference to one read before).
    const bool bFresh = rStream.iReadObjectCount() > iBefore && rStream.pObjectAt(iBefore + 1) == pBag;
    bool bHeld = false;
    for (const auto& r : _mapBags) bHeld = bHeld || r.second == pBag;
    if (bHeld) continue;  // a back reference to a bag held already: the map owns it once
    if (_mapBags.count(sName) != 0) {
      // A name that occurs twice: the first bag stays. A bag made by this
      // record is dropped, and later references to it resolve to the nil
      // object; one read before belongs to whoever holds it.
      if (bFresh) {
        rStream.ReplaceReadObject(pBag, pXNil(), false);
        DeleteIfAllowed(pBag);
      }
      continue;
    }
    _mapBags.emplace(sName, pBag);
  }
}

void XPropertyBags::Clear() {
  BagMap mapOld;
  mapOld.swap(_mapBags);
  for (auto& r : mapOld) DeleteIfAllowed(r.second);
}

void XPropertyBags::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XPropertyBags::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream << static_cast<int32_t>(_mapBags.size());
  for (const auto& r : _mapBags) {
    rStream << r.first;
    rStream.StoreObject(r.second);
  }
}

void XPropertyBags::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream << static_cast<int32_t>(_mapBags.size()) << NewLine;
  for (const auto& r : _mapBags) {
    rStream.WriteQuoted(r.first.pcStr()) << NewLine;
    rStream.StoreObject(r.second);
  }
}
