// XFont: the fonts of texts, dimension texts and symbols, and XFontRep, their
// shared representation.
//
// Font kinds: 1 a vector (stroke) font read from a ".FNT" file, 2 the default
// stroke font "TS", 3 a TrueType font of the system, 4 another system font;
// every other kind is a stroke font too. A system font (3, 4) has no strokes:
// its metrics come from the drawing layer (the font made 8000 units high and
// wide; everything divided by its ascent). A stroke font carries its
// characters: for each code below 256 a left offset, an advance and a stroke
// program of moves, draws and dots in font units (y up, 0 at the lowest
// point of the cell, the base line at the descent).
//
// Metrics, in font units (system fonts: in units of the ascent):
//   cap height   nominal character height (dCapHeight; 140 for a new stroke
//                font, 1 for a system font)
//   char width   width of a character cell (dCharWidth; 140)
//   descent      height of the base line above the lowest point (dDescent =
//                dBaseLine = dBaseHeight; 60)
//   cell height  height of the highest point above the lowest (dCellHeight =
//                dSize = dTopHeight; 180)
//   space width  advance of a space in a font without character table (140)
// A file's values replace the defaults.
//
// XFont is a handle over an XFontRep: copies share the representation, whose
// logged reference count (RefCount) counts the handles; assignment re-points
// a handle (logged) and a representation is freed when its last handle lets
// it go. Handles compare equal when they share their representation.
//
// Stored forms: "XFont" version 1 and "XFontRep" version 1 (the store of
// shared representations: the representation flag, a handle's representation
// as an object reference; a representation's values). A ".FNT" file is a
// text object stream holding one XFont. See docs/stored-forms/camera-font.md.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/cadkernel/geometry/GeoHeapArray.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/XClass.h"

class FileName;
class RefCount;
class XFontRep;

// One step of a character's stroke program.
struct XFontStroke {
  enum : int32_t { MOVE = 1, DRAW = 2, DOT = 3 };
  int32_t iKind;
  double dX;
  double dY;
};

// One character of a stroke font, as a builder hands it in.
struct XFontGlyph {
  uint8_t bCode = 0;
  double dLeft = 0.0;     // left offset
  double dAdvance = 0.0;  // advance width
  std::vector<XFontStroke> vStrokes;
};

// The metrics of a font (defaults: a new stroke font).
struct XFontMetrics {
  double dCapHeight = 140.0;
  double dCharWidth = 140.0;
  double dDescent = 60.0;
  double dCellHeight = 180.0;
  double dSpaceWidth = 140.0;
};

// The stroke callbacks: the caller's pointer and a point in font units. A
// non-zero answer is a hit; stroking goes on.
using XFontStrokeFn = int (*)(void* pCaller, double dX, double dY);

// The process-wide switch character of stroke texts: the character after it
// is taken from the small font. 0 (no switch) at program start.
char StrokeSwitchChar();
void StrokeSwitchCharSet(char c);

class XFont : public XObject {
  XCLASS_DECLARE(XFont, XObject)
 public:
  enum Kind : int32_t { KIND_VECTOR = 1, KIND_DEFAULT = 2, KIND_TRUETYPE = 3, KIND_SYSTEM = 4 };

  // A font by name: kinds 3 and 4 take their metrics from the system font of
  // that face name; other kinds are stroke fonts with default metrics and no
  // characters. Logging on.
  XFont(const char* pcName, int32_t iKind, XClass* pCls = ClassObj());
  // A stroke font by name: kind 2 with the flag, kind 1 without.
  XFont(const char* pcName, bool bDefaultKind, XClass* pCls = ClassObj());
  // A font from a file. Kinds 3 and 4: the system font named by the file's
  // name. Other kinds: the ".FNT" file is read (a text object stream holding
  // one font; its representation is taken as it is stored). When the file
  // cannot be read the font is the stroke font of the file's name and the
  // kind, and bFileRead answers false; the file's reports stay on the message
  // stack for the caller. Logging on.
  XFont(const FileName& rFile, int32_t iKind, XClass* pCls = ClassObj());
  // A stroke font from its values (kind 3 and 4 are taken as given). The
  // glyphs may be null (a font without character table); a code given twice
  // keeps its last glyph. Logging on.
  XFont(const char* pcName, int32_t iKind, const XFontMetrics& rMetrics, const std::vector<XFontGlyph>* pvGlyphs,
        XClass* pCls = ClassObj());
  // Shares the source's representation (or the source, when it is one).
  XFont(const XFont& r);
  // Stream constructors (logging state 2 while reading). A record whose
  // representation flag does not fit its class, or a handle whose
  // representation is not an XFontRep, is a damaged stream.
  XFont(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XFont(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  // Releases what Erase would when the object is not under the undo
  // system's control.
  ~XFont() override;
  // The deletion protocol: a handle lets its representation go, a
  // representation erases its count (both logged); then as any object.
  int Erase() override;
  // Re-points the handle to the other's representation (logged); the old one
  // is let go. A representation on the left side is left alone.
  XFont& operator=(const XFont& r);

  // Handles are equal when they share one representation.
  bool operator==(const XFont& r) const { return &rRep() == &r.rRep(); }
  bool operator!=(const XFont& r) const { return !(*this == r); }
  bool bRepDiffers(const XFont& r) const { return !(*this == r); }

  // ---- XObject
  void Print(const char* pcHeading = nullptr) const override;
  int IsEqual(const XObject* pOther) const override;
  // A new handle sharing the representation.
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // ---- values (answered by the representation)
  const Strg& sName() const;
  int32_t iKind() const;
  // Kinds 3 and 4.
  bool bSystemFont() const;
  double dCapHeight() const;
  double dCharWidth() const;
  double dDescent() const;
  double dCellHeight() const;
  double dSpaceWidth() const;
  double dSize() const { return dCellHeight(); }
  double dTopHeight() const { return dCellHeight(); }
  double dBaseLine() const { return dDescent(); }
  double dBaseHeight() const { return dDescent(); }
  // Per character: the left offset (A) and the advance (B); see XFontRep.
  double dCharValueA(uint32_t w4Code) const;
  double dCharValueB(uint32_t w4Code) const;
  // True when the font has a stroke program for the code.
  bool bHasChar(uint32_t w4Code) const;
  // True when a file constructor read its file.
  bool bFileRead() const { return _bFileRead != 0; }

  // ---- stroking (the callbacks live in the shared representation)
  void StrokeCallbacksSet(XFontStrokeFn pfnMove, XFontStrokeFn pfnDraw, XFontStrokeFn pfnDot, void* pCaller);
  void StrokeCallbacksRemove();
  // Hands the strokes of the character to the installed callbacks (a missing
  // callback skips its steps): 1 when the font has no such character, else 0.
  // rbHit is set when a callback answered non-zero.
  int iStrokeChar(uint32_t w4Code, bool& rbHit) const;
  int iStrokeChar(uint32_t w4Code) const {
    bool bHit = false;
    return iStrokeChar(w4Code, bHit);
  }

  // ---- sharing
  // True for a representation object.
  bool bIsRep() const { return _bIsRep != 0; }
  // The representation answering this font's values.
  const XFontRep& rRep() const;
  // Handles sharing this representation (0 for a handle).
  uint32_t w4RefCount() const;

 protected:
  // The handle part of a representation: no representation, a count object.
  struct RepTag {};
  XFont(RepTag, XClass* pCls);
  // Makes the handle share the representation (logged): the new one gains a
  // reference first, then the old one is let go.
  void RepSet(XFontRep* pRep);
  static void RepAddRef(XFontRep* pRep);
  static void RepRelease(XFontRep* pRep);

 private:
  int32_t _bIsRep = 0;
  int32_t _bFileRead = 0;
  XFontRep* _pRep = nullptr;         // a handle's representation
  RefCount* _pRefCount = nullptr;    // a representation's count of handles

  template <class S>
  void ReadHandlePart(S& rStream);
  void FromFile(const FileName& rFile, int32_t iKind);
  friend class XFontRep;
};

// The shared representation of fonts.
class XFontRep : public XFont {
  XCLASS_DECLARE(XFontRep, XFont)
 public:
  // One entry of the character table (codes 0 to 255).
  struct CharEntry {
    double dLeft;
    double dAdvance;
    uint32_t w4First;    // first stroke
    uint32_t w4Count;    // number of strokes
    uint32_t w4Present;  // 1 when the font has the character
    uint32_t w4Reserved;
  };

  // A font by name (see the XFont constructor), with the log mode.
  XFontRep(const char* pcName, int32_t iKind, XClass* pCls = ClassObj(), int32_t eLog = LOG_ON);
  // A font of the given values (see the XFont constructor).
  XFontRep(const char* pcName, int32_t iKind, const XFontMetrics& rMetrics, const std::vector<XFontGlyph>* pvGlyphs,
           XClass* pCls = ClassObj());
  XFontRep(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XFontRep(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XFontRep(const XFontRep&) = delete;
  XFontRep& operator=(const XFontRep&) = delete;
  ~XFontRep() override;

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // ---- owned content (name, character table, strokes)
  uint32_t w4ImageOwnedSize() const override;
  void ImageOwnedSave(LogImageWriter& rWriter) const override;
  void ImageOwnedRelease() override;
  void ImageOwnedRestore(LogImageReader& rReader) override;

  // The first per-character value (the code taken modulo 65536): 0 for
  // kinds 3 and 4, for codes of 256 and above and without a character
  // table; else the left offset of the code's entry.
  double dCharValueA(uint32_t w4Code) const;
  // The second per-character value: the character width for kinds 3 and 4;
  // 0 for codes of 256 and above; else the advance of the code's entry, or
  // without a table the space width for code 32 and 0 otherwise.
  double dCharValueB(uint32_t w4Code) const;

  bool bHasTable() const { return !_aChars.bEmpty(); }
  const CharEntry* pEntry(uint32_t w4Code) const;
  const XFontStroke* pStrokes() const { return _aStrokes.pData(); }
  uint32_t w4StrokeCount() const { return _aStrokes.w4Count(); }
  XFontMetrics Metrics() const;

  // Highest number of strokes a font may hold.
  static constexpr uint32_t W4_MAX_STROKES = 1u << 20;

 private:
  friend class XFont;
  Strg _sName;
  int32_t _iKind;
  double _dCapHeight;
  double _dCharWidth;
  double _dDescent;
  double _dCellHeight;
  double _dSpaceWidth;
  GeoHeapArray<CharEntry> _aChars;     // 256 entries, or none: no table
  GeoHeapArray<XFontStroke> _aStrokes;
  // Installed stroke callbacks (not stored).
  XFontStrokeFn _pfnMove = nullptr;
  XFontStrokeFn _pfnDraw = nullptr;
  XFontStrokeFn _pfnDot = nullptr;
  void* _pCaller = nullptr;

  void MetricsSet(const XFontMetrics& r);
  // Takes the metrics of the system font of the face name.
  void SystemMetricsTake();
  // Builds the character table from glyphs; false when memory runs out.
  bool bGlyphsTake(const std::vector<XFontGlyph>& rvGlyphs);
  template <class S>
  void ValuesRead(S& rStream);
};
