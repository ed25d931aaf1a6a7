#include "kernel/cadkernel/geometry/XFont.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kernel/cadkernel/geometry/GeoStreamGuard.h"
#include "kernel/cadkernel/geometry/RefCount.h"
#include "kernel/cadkernel/geometry/ReleaseOnDestroy.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "platform/gdi/Gdi.h"

XCLASS_DEFINE_STORED(XFont, "XFont", XObject, 1);
XCLASS_DEFINE_STORED(XFontRep, "XFontRep", XFont, 1);

namespace {

namespace gdi = platform::gdi;

// Height and width of the system font whose metrics a font takes.
constexpr int I_SYSTEM_FONT_SIZE = 8000;
constexpr uint32_t W4_CODES = 256;

char& rSwitchChar() {
  static char c = 0;
  return c;
}

bool bSystemKind(int32_t iKind) { return iKind == XFont::KIND_TRUETYPE || iKind == XFont::KIND_SYSTEM; }

// The representation of a handle that has none (an erased handle): a
// stroke font without name and characters, never logged, never freed.
const XFontRep& rEmptyRep() {
  static const XFontRep* const s_pRep = new XFontRep("", XFont::KIND_VECTOR, XFontRep::ClassObj(), Loggable::LOG_OFF);
  return *s_pRep;
}

bool bFiniteMetrics(const XFontMetrics& r) {
  for (double d : {r.dCapHeight, r.dCharWidth, r.dDescent, r.dCellHeight, r.dSpaceWidth}) {
    if (!std::isfinite(d)) return false;
  }
  return r.dCapHeight > 0.0 && r.dCharWidth > 0.0 && r.dCellHeight > 0.0 && r.dDescent >= 0.0 &&
         r.dSpaceWidth >= 0.0;
}

// ---- the two stream forms of the values

void NameWrite(XAStream& s, const Strg& r) { s.WriteQuoted(r.pcStr() ? r.pcStr() : "") << NewLine; }
void NameWrite(XBStream& s, const Strg& r) { s << r; }
void NameRead(XAStream& s, Strg& r) { s.ReadQuoted(r); }
void NameRead(XBStream& s, Strg& r) { s >> r; }

// Text: numbers in their shortest exact form, blank-separated, one group a
// line. Binary: 4-byte words and 8-byte doubles.
void Numbers(XAStream& s, std::initializer_list<double> ld) {
  std::string sLine;
  for (double d : ld) {
    char ac[40];
    const std::to_chars_result r = std::to_chars(ac, ac + sizeof ac, d);
    if (!sLine.empty()) sLine += ' ';
    sLine.append(ac, r.ec == std::errc() ? static_cast<size_t>(r.ptr - ac) : 0);
  }
  s << sLine.c_str() << NewLine;
}
void Numbers(XBStream& s, std::initializer_list<double> ld) {
  for (double d : ld) s << d;
}
void Word(XAStream& s, uint32_t w) { s << w << NewLine; }
void Word(XBStream& s, uint32_t w) { s << w; }
void Int(XAStream& s, int32_t i) { s << i << NewLine; }
void Int(XBStream& s, int32_t i) { s << i; }
// A character record with its strokes: "code left advance count" and one
// line "kind x y" per stroke.
void CharHead(XAStream& s, uint32_t w4Code, double dLeft, double dAdvance, uint32_t w4Count) {
  std::string sLine = std::to_string(w4Code);
  for (double d : {dLeft, dAdvance}) {
    char ac[40];
    const std::to_chars_result r = std::to_chars(ac, ac + sizeof ac, d);
    sLine += ' ';
    sLine.append(ac, r.ec == std::errc() ? static_cast<size_t>(r.ptr - ac) : 0);
  }
  sLine += ' ' + std::to_string(w4Count);
  s << sLine.c_str() << NewLine;
}
void CharHead(XBStream& s, uint32_t w4Code, double dLeft, double dAdvance, uint32_t w4Count) {
  s << w4Code << dLeft << dAdvance << w4Count;
}
void Stroke(XAStream& s, const XFontStroke& r) {
  std::string sLine = std::to_string(r.iKind);
  for (double d : {r.dX, r.dY}) {
    char ac[40];
    const std::to_chars_result res = std::to_chars(ac, ac + sizeof ac, d);
    sLine += ' ';
    sLine.append(ac, res.ec == std::errc() ? static_cast<size_t>(res.ptr - ac) : 0);
  }
  s << sLine.c_str() << NewLine;
}
void Stroke(XBStream& s, const XFontStroke& r) { s << r.iKind << r.dX << r.dY; }

// Least bytes a stroke and a character record take in each form.
uint32_t W4StrokeBytes(const XAStream&) { return 6; }
uint32_t W4StrokeBytes(const XBStream&) { return 20; }
uint32_t W4CharBytes(const XAStream&) { return 8; }
uint32_t W4CharBytes(const XBStream&) { return 24; }

[[noreturn]] void Damaged(const char* pcDetail) { XStream::FatalError(pcDetail); }

}  // namespace

char StrokeSwitchChar() { return rSwitchChar(); }

void StrokeSwitchCharSet(char c) { rSwitchChar() = c; }

// ================================================================ XFont

XFont::XFont(const char* pcName, int32_t iKind, XClass* pCls) : Loggable(LOG_ON), XObject(pCls) {
  XFontRep* pRep = new XFontRep(pcName, iKind);
  RepAddRef(pRep);
  _pRep = pRep;
}

XFont::XFont(const char* pcName, bool bDefaultKind, XClass* pCls)
    : XFont(pcName, bDefaultKind ? KIND_DEFAULT : KIND_VECTOR, pCls) {}

XFont::XFont(const FileName& rFile, int32_t iKind, XClass* pCls) : Loggable(LOG_ON), XObject(pCls) {
  FromFile(rFile, iKind);
}

XFont::XFont(const char* pcName, int32_t iKind, const XFontMetrics& rMetrics, const std::vector<XFontGlyph>* pvGlyphs,
             XClass* pCls)
    : Loggable(LOG_ON), XObject(pCls) {
  XFontRep* pRep = new XFontRep(pcName, iKind, rMetrics, pvGlyphs);
  RepAddRef(pRep);
  _pRep = pRep;
}

XFont::XFont(const XFont& r) : Loggable(r), XObject(r.bIsRep() ? XFont::ClassObj() : r.pClassOf()) {
  XFontRep* pRep = r.bIsRep() ? static_cast<XFontRep*>(const_cast<XFont*>(&r)) : r._pRep;
  RepAddRef(pRep);
  _pRep = pRep;
}

XFont::XFont(RepTag, XClass* pCls) : XObject(pCls), _bIsRep(1) {}

XFont::XFont(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
  GeoStreamRead("XFont", [&] { ReadHandlePart(rStream); }, [] {});
}

XFont::XFont(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
  GeoStreamRead("XFont", [&] { ReadHandlePart(rStream); }, [] {});
}

template <class S>
void XFont::ReadHandlePart(S& rStream) {
  int32_t iIsRep = -1;
  rStream >> iIsRep;
  const bool bRepClass = pClassOf() && pClassOf()->bDerivesFrom(XFontRep::ClassObj());
  if (iIsRep != (bRepClass ? 1 : 0)) Damaged("XFont: representation flag does not fit the class");
  _bIsRep = iIsRep;
  if (bRepClass) {
    _pRefCount = new RefCount(LOG_ON);
    return;
  }
  // Only a representation may answer for a handle: a handle naming another
  // handle (or itself) would forward without end.
  XObject* p = rStream.ReadObj(XFontRep::ClassObj());
  if (!p || p->bIsNil() || !p->bIsKindOf(XFontRep::ClassObj()) || !static_cast<XFont*>(p)->bIsRep()) {
    Damaged("XFont: the font has no representation");
  }
  XFontRep* pRep = static_cast<XFontRep*>(p);
  RepAddRef(pRep);
  _pRep = pRep;
}

void XFont::FromFile(const FileName& rFile, int32_t iKind) {
  if (bSystemKind(iKind)) {
    XFontRep* pRep = new XFontRep(rFile.pcName(), iKind);
    RepAddRef(pRep);
    _pRep = pRep;
    return;
  }
  XFontRep* pRep = nullptr;
  try {
    XAFStream stream(rFile.pcFullPath(), FStream::FS_READ);
    XObject* p = stream.ReadObj(XFont::ClassObj());
    if (p && !p->bIsNil()) {
      XFont* pRead = static_cast<XFont*>(p);
      pRep = const_cast<XFontRep*>(&pRead->rRep());
      // The new handle takes its reference before the handle read lets go.
      RepAddRef(pRep);
      if (!pRead->bIsRep()) DeleteIfAllowed(pRead);
    }
  } catch (Exception* pException) {
    if (!pException || !pException->bIsKind(EXC_FILE)) throw;
    pRep = nullptr;
  }
  if (pRep) {
    _pRep = pRep;
    _bFileRead = 1;
    return;
  }
  pRep = new XFontRep(rFile.pcName(), iKind);
  RepAddRef(pRep);
  _pRep = pRep;
}

XFont::~XFont() {
  if (!bReleaseOnDestroy(*this)) return;
  RepRelease(std::exchange(_pRep, nullptr));
  RefCountFree(_pRefCount);
}

int XFont::Erase() {
  if (_pRep) RepSet(nullptr);
  if (_pRefCount) {
    LogChange();
    RefCountFree(_pRefCount);
  }
  return XObject::Erase();
}

XFont& XFont::operator=(const XFont& r) {
  if (&r == this || _bIsRep) return *this;
  RepSet(r.bIsRep() ? static_cast<XFontRep*>(const_cast<XFont*>(&r)) : r._pRep);
  return *this;
}

void XFont::RepSet(XFontRep* pRep) {
  if (pRep == _pRep) return;
  RepAddRef(pRep);
  XFontRep* pOld = _pRep;
  LogChange();
  _pRep = pRep;
  RepRelease(pOld);
}

void XFont::RepAddRef(XFontRep* pRep) {
  if (pRep) RefCountRaise(pRep->_pRefCount, pRep->eLog());
}

void XFont::RepRelease(XFontRep* pRep) {
  if (pRep && bRefCountLowerToZero(pRep->_pRefCount)) DeleteIfAllowed(pRep);
}

const XFontRep& XFont::rRep() const {
  if (_bIsRep) return static_cast<const XFontRep&>(*this);
  return _pRep ? *_pRep : rEmptyRep();
}

uint32_t XFont::w4RefCount() const {
  return w4RefCountOf(_pRefCount);
}

void XFont::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_bIsRep=%d _pRep=%p refs=%u", static_cast<int>(_bIsRep), static_cast<const void*>(_pRep),
              w4RefCount());
  PrintTail(pcHeading);
}

int XFont::IsEqual(const XObject* pOther) const {
  if (!pOther || !pOther->bIsKindOf(XFont::ClassObj())) return 0;
  return *this == *static_cast<const XFont*>(pOther) ? 1 : 0;
}

XObject* XFont::ShallowCopy() const { return new XFont(*this); }

void XFont::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream << _bIsRep;
  if (!_bIsRep) rStream.StoreObject(const_cast<XFontRep*>(&rRep()));
}

void XFont::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream << _bIsRep << NewLine;
  if (!_bIsRep) rStream.StoreObject(const_cast<XFontRep*>(&rRep()));
}

const Strg& XFont::sName() const { return rRep()._sName; }
int32_t XFont::iKind() const { return rRep()._iKind; }
bool XFont::bSystemFont() const { return bSystemKind(iKind()); }
double XFont::dCapHeight() const { return rRep()._dCapHeight; }
double XFont::dCharWidth() const { return rRep()._dCharWidth; }
double XFont::dDescent() const { return rRep()._dDescent; }
double XFont::dCellHeight() const { return rRep()._dCellHeight; }
double XFont::dSpaceWidth() const { return rRep()._dSpaceWidth; }
double XFont::dCharValueA(uint32_t w4Code) const { return rRep().dCharValueA(w4Code); }
double XFont::dCharValueB(uint32_t w4Code) const { return rRep().dCharValueB(w4Code); }

bool XFont::bHasChar(uint32_t w4Code) const {
  const XFontRep::CharEntry* p = rRep().pEntry(w4Code);
  return p && p->w4Present;
}

void XFont::StrokeCallbacksSet(XFontStrokeFn pfnMove, XFontStrokeFn pfnDraw, XFontStrokeFn pfnDot, void* pCaller) {
  // The callbacks are not part of the font's values: neither logged nor stored.
  XFontRep& r = const_cast<XFontRep&>(rRep());
  r._pfnMove = pfnMove;
  r._pfnDraw = pfnDraw;
  r._pfnDot = pfnDot;
  r._pCaller = pCaller;
}

void XFont::StrokeCallbacksRemove() { StrokeCallbacksSet(nullptr, nullptr, nullptr, nullptr); }

int XFont::iStrokeChar(uint32_t w4Code, bool& rbHit) const {
  const XFontRep& r = rRep();
  const XFontRep::CharEntry* pEntry = r.pEntry(w4Code);
  if (!pEntry || !pEntry->w4Present) return 1;
  const XFontStroke* pStrokes = r.pStrokes();
  for (uint32_t i = 0; i < pEntry->w4Count; ++i) {
    const XFontStroke& s = pStrokes[pEntry->w4First + i];
    XFontStrokeFn pfn = s.iKind == XFontStroke::MOVE ? r._pfnMove : s.iKind == XFontStroke::DRAW ? r._pfnDraw : r._pfnDot;
    if (pfn && pfn(r._pCaller, s.dX, s.dY) != 0) rbHit = true;
  }
  return 0;
}

// ================================================================ XFontRep

XFontRep::XFontRep(const char* pcName, int32_t iKind, XClass* pCls, int32_t eLog)
    : Loggable(eLog), XFont(RepTag{}, pCls), _sName(pcName ? pcName : ""), _iKind(iKind) {
  MetricsSet(XFontMetrics());
  _pRefCount = new RefCount(eLog == LOG_OFF ? LOG_OFF : LOG_ON);
  if (bSystemKind(iKind)) SystemMetricsTake();
}

XFontRep::XFontRep(const char* pcName, int32_t iKind, const XFontMetrics& rMetrics,
                   const std::vector<XFontGlyph>* pvGlyphs, XClass* pCls)
    : Loggable(LOG_ON), XFont(RepTag{}, pCls), _sName(pcName ? pcName : ""), _iKind(iKind) {
  MetricsSet(bFiniteMetrics(rMetrics) ? rMetrics : XFontMetrics());
  _pRefCount = new RefCount(LOG_ON);
  if (pvGlyphs) bGlyphsTake(*pvGlyphs);
}

XFontRep::XFontRep(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XFont(rStream, w2Version, pCls), _iKind(KIND_VECTOR) {
  MetricsSet(XFontMetrics());
  GeoStreamRead("XFontRep", [&] { ValuesRead(rStream); }, [] {});
}

XFontRep::XFontRep(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XFont(rStream, w2Version, pCls), _iKind(KIND_VECTOR) {
  MetricsSet(XFontMetrics());
  GeoStreamRead("XFontRep", [&] { ValuesRead(rStream); }, [] {});
}

XFontRep::~XFontRep() = default;

void XFontRep::MetricsSet(const XFontMetrics& r) {
  _dCapHeight = r.dCapHeight;
  _dCharWidth = r.dCharWidth;
  _dDescent = r.dDescent;
  _dCellHeight = r.dCellHeight;
  _dSpaceWidth = r.dSpaceWidth;
}

XFontMetrics XFontRep::Metrics() const {
  XFontMetrics r;
  r.dCapHeight = _dCapHeight;
  r.dCharWidth = _dCharWidth;
  r.dDescent = _dDescent;
  r.dCellHeight = _dCellHeight;
  r.dSpaceWidth = _dSpaceWidth;
  return r;
}

void XFontRep::SystemMetricsTake() {
  // Without a usable system font: the stroke defaults in units of the cap
  // height.
  XFontMetrics m;
  m.dCapHeight = 1.0;
  m.dCharWidth = 1.0;
  m.dDescent = 60.0 / 140.0;
  m.dCellHeight = 180.0 / 140.0;
  m.dSpaceWidth = 1.0;

  gdi::HDC hdc = gdi::CreateCompatibleDC(nullptr);
  if (hdc) {
    gdi::HFONT hFont = gdi::CreateFontA(I_SYSTEM_FONT_SIZE, I_SYSTEM_FONT_SIZE, 0, 0, gdi::FW_NORMAL, 0, 0, 0,
                                        gdi::DEFAULT_CHARSET, gdi::OUT_TT_PRECIS, gdi::CLIP_DEFAULT_PRECIS,
                                        gdi::DEFAULT_QUALITY, gdi::DEFAULT_PITCH, _sName.pcStr() ? _sName.pcStr() : "");
    if (hFont) {
      gdi::HGDIOBJ hOld = gdi::SelectObject(hdc, hFont);
      gdi::TEXTMETRICA tm{};
      const bool bTm = gdi::GetTextMetricsA(hdc, &tm) != 0;
      double dAscent = bTm ? tm.tmAscent : 0.0;
      double dDescent = bTm ? tm.tmDescent : 0.0;
      const gdi::UINT w4Size = gdi::GetOutlineTextMetricsA(hdc, 0, nullptr);
      if (w4Size >= sizeof(gdi::OUTLINETEXTMETRICA)) {
        std::vector<uint8_t> vBuffer(w4Size);
        auto* pOtm = reinterpret_cast<gdi::OUTLINETEXTMETRICA*>(vBuffer.data());
        if (gdi::GetOutlineTextMetricsA(hdc, w4Size, pOtm) != 0 && pOtm->otmAscent > 0) {
          dAscent = pOtm->otmAscent;
          dDescent = -static_cast<double>(pOtm->otmDescent);
        }
      }
      gdi::SIZE sSpace{};
      const bool bSpace = gdi::GetTextExtentPoint32A(hdc, " ", 1, &sSpace) != 0;
      if (bTm && dAscent > 0.0 && tm.tmHeight > 0 && tm.tmAveCharWidth > 0) {
        m.dCapHeight = 1.0;
        m.dCellHeight = tm.tmHeight / dAscent;
        m.dDescent = dDescent > 0.0 ? dDescent / dAscent : 0.0;
        m.dCharWidth = tm.tmAveCharWidth / dAscent;
        m.dSpaceWidth = bSpace && sSpace.cx > 0 ? sSpace.cx / dAscent : m.dCharWidth;
      }
      gdi::SelectObject(hdc, hOld);
      gdi::DeleteObject(hFont);
    }
    gdi::DeleteDC(hdc);
  }
  MetricsSet(m);
}

bool XFontRep::bGlyphsTake(const std::vector<XFontGlyph>& rvGlyphs) {
  // The last glyph of a code wins.
  std::vector<const XFontGlyph*> vByCode(W4_CODES, nullptr);
  for (const XFontGlyph& g : rvGlyphs) vByCode[g.bCode] = &g;
  std::vector<CharEntry> vChars(W4_CODES, CharEntry{0.0, 0.0, 0, 0, 0, 0});
  std::vector<XFontStroke> vStrokes;
  for (uint32_t w4Code = 0; w4Code < W4_CODES; ++w4Code) {
    const XFontGlyph* p = vByCode[w4Code];
    if (!p) continue;
    CharEntry& e = vChars[w4Code];
    e.dLeft = p->dLeft;
    e.dAdvance = p->dAdvance;
    e.w4First = static_cast<uint32_t>(vStrokes.size());
    e.w4Count = static_cast<uint32_t>(p->vStrokes.size());
    e.w4Present = 1;
    vStrokes.insert(vStrokes.end(), p->vStrokes.begin(), p->vStrokes.end());
  }
  if (!_aChars.bAssign(vChars.data(), W4_CODES)) return false;
  if (!_aStrokes.bAssign(vStrokes.data(), static_cast<uint32_t>(vStrokes.size()))) {
    _aChars.Clear();
    return false;
  }
  return true;
}

const XFontRep::CharEntry* XFontRep::pEntry(uint32_t w4Code) const {
  if (w4Code >= W4_CODES || _aChars.w4Count() != W4_CODES) return nullptr;
  return &_aChars[w4Code];
}

double XFontRep::dCharValueA(uint32_t w4Code) const {
  w4Code &= 0xFFFFu;
  if (bSystemKind(_iKind) || w4Code >= W4_CODES || !bHasTable()) return 0.0;
  return _aChars[w4Code].dLeft;
}

double XFontRep::dCharValueB(uint32_t w4Code) const {
  w4Code &= 0xFFFFu;
  if (bSystemKind(_iKind)) return _dCharWidth;
  if (w4Code >= W4_CODES) return 0.0;
  if (!bHasTable()) return w4Code == 32 ? _dSpaceWidth : 0.0;
  return _aChars[w4Code].dAdvance;
}

// ---- owned content

uint32_t XFontRep::w4ImageOwnedSize() const {
  return XFont::w4ImageOwnedSize() + LogImageWriter::w4StrgSize(_sName) + _aChars.w4ImageSize() +
         _aStrokes.w4ImageSize();
}

void XFontRep::ImageOwnedSave(LogImageWriter& rWriter) const {
  XFont::ImageOwnedSave(rWriter);
  rWriter.WriteStrg(_sName);
  _aChars.ImageSave(rWriter);
  _aStrokes.ImageSave(rWriter);
}

void XFontRep::ImageOwnedRelease() {
  XFont::ImageOwnedRelease();
  _sName.Release();
  _aChars.ImageRelease();
  _aStrokes.ImageRelease();
}

void XFontRep::ImageOwnedRestore(LogImageReader& rReader) {
  XFont::ImageOwnedRestore(rReader);
  rReader.ReadStrgInto(_sName);
  _aChars.ImageRestore(rReader);
  _aStrokes.ImageRestore(rReader);
}

// ---- stored form

namespace {

template <class S>
void ValuesWrite(S& rStream, const XFontRep& r, const Strg& rName, int32_t iKind) {
  NameWrite(rStream, rName);
  Int(rStream, iKind);
  const XFontMetrics m = r.Metrics();
  Numbers(rStream, {m.dCapHeight, m.dCharWidth, m.dDescent, m.dCellHeight, m.dSpaceWidth});
  if (!r.bHasTable()) {
    Word(rStream, 0);
    return;
  }
  Word(rStream, 1);
  uint32_t w4Present = 0;
  for (uint32_t w4Code = 0; w4Code < W4_CODES; ++w4Code) w4Present += r.pEntry(w4Code)->w4Present ? 1 : 0;
  Word(rStream, w4Present);
  for (uint32_t w4Code = 0; w4Code < W4_CODES; ++w4Code) {
    const XFontRep::CharEntry* p = r.pEntry(w4Code);
    if (!p->w4Present) continue;
    CharHead(rStream, w4Code, p->dLeft, p->dAdvance, p->w4Count);
    for (uint32_t i = 0; i < p->w4Count; ++i) Stroke(rStream, r.pStrokes()[p->w4First + i]);
  }
}

}  // namespace

void XFontRep::StoreObjData(XBStream& rStream) {
  XFont::StoreObjData(rStream);
  ValuesWrite(rStream, *this, _sName, _iKind);
}

void XFontRep::StoreObjData(XAStream& rStream) {
  XFont::StoreObjData(rStream);
  ValuesWrite(rStream, *this, _sName, _iKind);
}

template <class S>
void XFontRep::ValuesRead(S& rStream) {
  Strg sName;
  NameRead(rStream, sName);
  int32_t iKind = 0;
  rStream >> iKind;
  XFontMetrics m;
  rStream >> m.dCapHeight >> m.dCharWidth >> m.dDescent >> m.dCellHeight >> m.dSpaceWidth;
  if (!bFiniteMetrics(m)) Damaged("XFontRep: bad font metrics");
  uint32_t w4Table = 0;
  rStream >> w4Table;
  if (w4Table > 1) Damaged("XFontRep: bad character-table flag");
  std::vector<CharEntry> vChars;
  std::vector<XFontStroke> vStrokes;
  if (w4Table) {
    uint32_t w4Present = 0;
    rStream >> w4Present;
    if (w4Present > W4_CODES) Damaged("XFontRep: too many characters");
    rStream.CountCheck(w4Present, W4CharBytes(rStream), "font characters");
    vChars.assign(W4_CODES, CharEntry{0.0, 0.0, 0, 0, 0, 0});
    int32_t iLastCode = -1;
    for (uint32_t n = 0; n < w4Present; ++n) {
      uint32_t w4Code = 0, w4Count = 0;
      double dLeft = 0.0, dAdvance = 0.0;
      rStream >> w4Code >> dLeft >> dAdvance >> w4Count;
      if (w4Code >= W4_CODES || static_cast<int32_t>(w4Code) <= iLastCode) Damaged("XFontRep: bad character code");
      if (!std::isfinite(dLeft) || !std::isfinite(dAdvance)) Damaged("XFontRep: bad character values");
      if (w4Count > W4_MAX_STROKES - vStrokes.size()) Damaged("XFontRep: too many strokes");
      rStream.CountCheck(w4Count, W4StrokeBytes(rStream), "font strokes");
      iLastCode = static_cast<int32_t>(w4Code);
      CharEntry& e = vChars[w4Code];
      e.dLeft = dLeft;
      e.dAdvance = dAdvance;
      e.w4First = static_cast<uint32_t>(vStrokes.size());
      e.w4Count = w4Count;
      e.w4Present = 1;
      for (uint32_t i = 0; i < w4Count; ++i) {
        XFontStroke s{0, 0.0, 0.0};
        rStream >> s.iKind >> s.dX >> s.dY;
        if (s.iKind < XFontStroke::MOVE || s.iKind > XFontStroke::DOT || !std::isfinite(s.dX) ||
            !std::isfinite(s.dY)) {
          Damaged("XFontRep: bad stroke");
        }
        vStrokes.push_back(s);
      }
    }
  }
  if (w4Table) {
    if (!_aChars.bAssign(vChars.data(), W4_CODES) ||
        !_aStrokes.bAssign(vStrokes.data(), static_cast<uint32_t>(vStrokes.size()))) {
      RaiseException(RAISE_MEMORY);
    }
  }
  _sName = sName;
  _iKind = iKind;
  MetricsSet(m);
}

void XFontRep::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_sName=\"%s\" _iKind=%d", _sName.pcStr() ? _sName.pcStr() : "", static_cast<int>(_iKind));
  DebugPrintf("_dCapHeight=%g _dCharWidth=%g _dDescent=%g _dCellHeight=%g _dSpaceWidth=%g", _dCapHeight,
              _dCharWidth, _dDescent, _dCellHeight, _dSpaceWidth);
  DebugPrintf("table=%d strokes=%u", bHasTable() ? 1 : 0, _aStrokes.w4Count());
  PrintTail(pcHeading);
}
