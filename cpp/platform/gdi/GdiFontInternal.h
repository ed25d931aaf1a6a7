// Inside of the drawing layer's fonts: installed faces (FreeType and cairo)
// and fonts realised at the size a context draws them. Only the layer's own
// sources include this header.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cairo.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/gdi/GdiInternal.h"

namespace platform::gdi::detail {

// One installed font file as the layer uses it, with synthesised bold or
// italic where the family lacks the face asked for. Faces are few and are
// kept until the process ends.
struct FontFace {
  std::string family;  // the installed family name
  std::string style;   // "Regular", "Bold Italic", ...
  std::string path;    // the font file
  int index = 0;       // the face within the file
  bool synthBold = false;
  bool synthItalic = false;
  bool symbol = false;  // only a symbol character map: characters at U+F000 + code
  bool cff = false;     // cubic outlines
  bool fixedPitch = false;
  FT_Face ft = nullptr;  // tables, character map and outlines

  // Design metrics in font units (descents positive below the baseline).
  int upem = 2048;
  int winAscent = 0, winDescent = 0;
  int typoAscent = 0, typoDescent = 0, typoLineGap = 0;
  int hheaAscent = 0, hheaDescent = 0, hheaLineGap = 0;
  int avgWidth = 0, capHeight = 0, xHeight = 0;
  int ulPos = 0, ulThick = 0;  // top of the underline (negative: below)
  int stPos = 0, stThick = 0;  // top of the strike-out line
  int weight = 400;
  bool italic = false;
  int bbox[4] = {0, 0, 0, 0};  // x min, y min, x max, y max
  PANOSE panose{};
  UINT fsSelection = 0, fsType = 0;
  int italicAngle10 = 0;  // tenths of a degree
  int caretRise = 1, caretRun = 0;
  int minPpem = 0;
  int subSize[2] = {0, 0}, subOff[2] = {0, 0}, supSize[2] = {0, 0}, supOff[2] = {0, 0};
  DWORD unicodeRange[4] = {0, 0, 0, 0};
  DWORD codePageRange[2] = {0, 0};

  // cairo's face over a FreeType face of its own (cairo sets sizes on the
  // faces it uses), made on first use.
  cairo_font_face_t* Cairo() const;
  uint32_t Glyph(char32_t c) const;
  BYTE PitchAndFamily() const;  // LOGFONT form: pitch | family

 private:
  mutable cairo_font_face_t* _cairo = nullptr;
};

// The face a logical font maps to (see CreateFontIndirectA); null only when
// no outline font is installed at all.
std::shared_ptr<const FontFace> FaceFor(const LOGFONTA& lf);

// A font realised for a context: sizes in device pixels.
class FontReal {
 public:
  FontReal() = default;
  FontReal(const FontReal&) = delete;
  FontReal& operator=(const FontReal&) = delete;
  ~FontReal();

  const FontObj* font = nullptr;
  const FontFace* face = nullptr;
  double sx = 1, sy = 1;    // device pixels per logical unit
  double emX = 0, emY = 0;  // the em square
  double angle = 0;         // baseline direction, radians counterclockwise
  int ascent = 0, descent = 0, intLeading = 0, extLeading = 0;
  int aveWidth = 0, maxWidth = 0;
  int ulTop = 0, ulThick = 1;  // underline rows: from ulTop below the baseline
  int stTop = 0, stThick = 1;  // strike-out rows: from stTop above the baseline
  cairo_scaled_font_t* upright = nullptr;  // advances (hinted, whole pixels)
  cairo_scaled_font_t* turned = nullptr;   // drawing (by the escapement)

  int Height() const { return ascent + descent; }
  uint32_t Glyph(char32_t c) const { return face->Glyph(c); }
  double Advance(uint32_t glyph) const;
  // Unit vectors of the baseline and of "downwards" across it.
  double Ux() const;
  double Uy() const;
  double Dx() const { return -Uy(); }
  double Dy() const { return Ux(); }

 private:
  mutable std::unordered_map<uint32_t, double> _adv;
};

// Realises the context's font; false when no face can be found.
bool FontRealize(DcObj* dc, FontReal& r);

}  // namespace platform::gdi::detail
