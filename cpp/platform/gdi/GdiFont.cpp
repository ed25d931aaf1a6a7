// Fonts: logical fonts, their mapping onto the installed outline fonts
// (fontconfig), metrics and glyph outlines (FreeType), enumeration.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H
#include <cairo-ft.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "platform/gdi/GdiFontInternal.h"
#include "platform/os/CodePageConv.h"

namespace platform::gdi {
namespace detail {
namespace {

// ---- the face table ------------------------------------------------------

// Installed families that stand in for the face names the program asks
// for, best first: Liberation (metric-compatible with the classic faces),
// then DejaVu.
constexpr const char* kSans[] = {"Liberation Sans", "DejaVu Sans"};
constexpr const char* kSerif[] = {"Liberation Serif", "DejaVu Serif"};
constexpr const char* kMono[] = {"Liberation Mono", "DejaVu Sans Mono"};
constexpr const char* kWide[] = {"DejaVu Sans", "Liberation Sans"};

struct FaceAlias {
  const char* name;
  const char* const* families;  // two of them
  bool listed;                  // an outline face of its own: listed by the enumeration
};

constexpr FaceAlias kFaceTable[] = {
    {"Arial", kSans, true},
    {"Helvetica", kSans, false},
    {"Microsoft Sans Serif", kSans, true},
    {"MS Sans Serif", kSans, false},
    {"MS Shell Dlg", kSans, false},
    {"MS Shell Dlg 2", kSans, false},
    {"Tahoma", kSans, true},
    {"Segoe UI", kSans, true},
    {"System", kSans, false},
    {"Small Fonts", kSans, false},
    {"Verdana", kWide, true},
    {"Times New Roman", kSerif, true},
    {"Times", kSerif, false},
    {"MS Serif", kSerif, false},
    {"Courier New", kMono, true},
    {"Courier", kMono, false},
    {"Lucida Console", kMono, true},
    {"Consolas", kMono, true},
    {"Fixedsys", kMono, false},
    {"Terminal", kMono, false},
};

// A cell height for fonts that ask for height 0.
constexpr int kDefaultCell = 16;

// Synthesised italics lean by 12 degrees (as cairo draws them).
constexpr double kSlant = 0.21255656167002213;  // tan 12°

// Face names compare without regard to the case of ASCII letters (as
// fontconfig compares family names), whatever the C locale says.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string Lower(std::string s) {
  for (char& c : s) c = AsciiLower(c);
  return s;
}

bool SameName(const std::string& a, const char* b) { return Lower(a) == Lower(b); }

const FaceAlias* AliasOf(const std::string& name) {
  for (const FaceAlias& a : kFaceTable)
    if (SameName(name, a.name)) return &a;
  return nullptr;
}

// ---- FreeType and fontconfig ---------------------------------------------

// Never released: faces live until the process ends.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

bool FcReady() {
  static bool ok = FcInit() == FcTrue;
  return ok;
}

std::string FcString(FcPattern* p, const char* object, int n = 0) {
  FcChar8* s = nullptr;
  if (FcPatternGetString(p, object, n, &s) != FcResultMatch || !s) return std::string();
  return reinterpret_cast<const char*>(s);
}

double FcNumber(FcPattern* p, const char* object, double dflt) {
  FcValue v;
  if (FcPatternGet(p, object, 0, &v) != FcResultMatch) return dflt;
  if (v.type == FcTypeInteger) return v.u.i;
  if (v.type == FcTypeDouble) return v.u.d;
  return dflt;
}

// The family names of a pattern.
std::vector<std::string> FcFamilies(FcPattern* p) {
  std::vector<std::string> out;
  for (int i = 0;; ++i) {
    std::string s = FcString(p, FC_FAMILY, i);
    if (s.empty()) break;
    out.push_back(s);
  }
  return out;
}

bool FamilyInstalled(const std::string& family) {
  static std::map<std::string, bool>* cache = new std::map<std::string, bool>;
  const std::string key = Lower(family);
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  bool found = false;
  if (FcReady() && !family.empty()) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(p, FC_OUTLINE, FcTrue);
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fs = FcFontList(nullptr, p, os);
    found = fs && fs->nfont > 0;
    if (fs) FcFontSetDestroy(fs);
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
  }
  cache->emplace(key, found);
  return found;
}

void LoadTables(FontFace& f) {
  FT_Face ft = f.ft;
  f.upem = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
  f.hheaAscent = ft->ascender;
  f.hheaDescent = -ft->descender;
  f.hheaLineGap = std::max(0, ft->height - (ft->ascender - ft->descender));
  f.bbox[0] = int(ft->bbox.xMin);
  f.bbox[1] = int(ft->bbox.yMin);
  f.bbox[2] = int(ft->bbox.xMax);
  f.bbox[3] = int(ft->bbox.yMax);
  f.fixedPitch = FT_IS_FIXED_WIDTH(ft);
  f.italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  f.weight = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
  f.ulThick = ft->underline_thickness > 0 ? ft->underline_thickness : f.upem / 14;
  f.ulPos = ft->underline_position + f.ulThick / 2;
  f.stThick = f.ulThick;
  f.stPos = f.upem * 3 / 10;

  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
  if (hhea) {
    f.hheaAscent = hhea->Ascender;
    f.hheaDescent = -hhea->Descender;
    f.hheaLineGap = hhea->Line_Gap;
    f.caretRise = hhea->caret_Slope_Rise;
    f.caretRun = hhea->caret_Slope_Run;
  }
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
  if (post) {
    f.ulPos = post->underlinePosition;
    if (post->underlineThickness > 0) f.ulThick = post->underlineThickness;
    f.italicAngle10 = int(std::lround(double(post->italicAngle) / 65536.0 * 10.0));
    if (post->isFixedPitch) f.fixedPitch = true;
  }
  auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HEAD));
  if (head) f.minPpem = head->Lowest_Rec_PPEM;
  f.winAscent = f.hheaAscent;
  f.winDescent = f.hheaDescent;
  f.typoAscent = f.hheaAscent;
  f.typoDescent = f.hheaDescent;
  f.typoLineGap = f.hheaLineGap;
  f.avgWidth = f.upem / 2;
  f.capHeight = f.hheaAscent * 7 / 10;
  f.xHeight = f.hheaAscent / 2;
  f.subSize[0] = f.subSize[1] = f.supSize[0] = f.supSize[1] = f.upem * 2 / 3;
  f.subOff[1] = f.upem / 7;
  f.supOff[1] = f.upem * 9 / 20;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      f.winAscent = os2->usWinAscent;
      f.winDescent = os2->usWinDescent;
    }
    f.typoAscent = os2->sTypoAscender;
    f.typoDescent = -os2->sTypoDescender;
    f.typoLineGap = os2->sTypoLineGap;
    if (os2->xAvgCharWidth > 0) f.avgWidth = os2->xAvgCharWidth;
    if (os2->usWeightClass > 0) f.weight = os2->usWeightClass;
    if (os2->yStrikeoutSize > 0) {
      f.stThick = os2->yStrikeoutSize;
      f.stPos = os2->yStrikeoutPosition;
    }
    if (os2->version >= 2 && os2->sCapHeight > 0) f.capHeight = os2->sCapHeight;
    if (os2->version >= 2 && os2->sxHeight > 0) f.xHeight = os2->sxHeight;
    f.fsSelection = os2->fsSelection;
    f.fsType = os2->fsType;
    std::memcpy(&f.panose, os2->panose, sizeof f.panose);
    f.subSize[0] = os2->ySubscriptXSize;
    f.subSize[1] = os2->ySubscriptYSize;
    f.subOff[0] = os2->ySubscriptXOffset;
    f.subOff[1] = os2->ySubscriptYOffset;
    f.supSize[0] = os2->ySuperscriptXSize;
    f.supSize[1] = os2->ySuperscriptYSize;
    f.supOff[0] = os2->ySuperscriptXOffset;
    f.supOff[1] = os2->ySuperscriptYOffset;
    f.unicodeRange[0] = DWORD(os2->ulUnicodeRange1);
    f.unicodeRange[1] = DWORD(os2->ulUnicodeRange2);
    f.unicodeRange[2] = DWORD(os2->ulUnicodeRange3);
    f.unicodeRange[3] = DWORD(os2->ulUnicodeRange4);
    f.codePageRange[0] = DWORD(os2->ulCodePageRange1);
    f.codePageRange[1] = DWORD(os2->ulCodePageRange2);
  }
  if (f.winAscent + f.winDescent <= 0) {
    f.winAscent = f.upem * 4 / 5;
    f.winDescent = f.upem / 5;
  }
  const char* fmt = FT_Get_Font_Format(ft);
  f.cff = fmt && std::strcmp(fmt, "CFF") == 0;
  // A face with only a symbol character map.
  bool unicode = false, symbol = false;
  for (int i = 0; i < ft->num_charmaps; ++i) {
    if (ft->charmaps[i]->encoding == FT_ENCODING_UNICODE) unicode = true;
    if (ft->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) symbol = true;
  }
  if (!unicode && symbol) {
    FT_Select_Charmap(ft, FT_ENCODING_MS_SYMBOL);
    f.symbol = true;
  }
  if (f.synthBold) f.weight = std::max(f.weight, 700);
  if (f.synthItalic) f.italic = true;
}

// Faces by file, face index and synthesis.
std::shared_ptr<const FontFace> FaceLoad(const std::string& family, const std::string& style,
                                         const std::string& path, int index, bool synthBold,
                                         bool synthItalic) {
  static auto* cache = new std::map<std::string, std::shared_ptr<const FontFace>>;
  std::string key = path + '\n' + std::to_string(index) + (synthBold ? "b" : "") + (synthItalic ? "i" : "") +
                    '\n' + family;
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  if (!Library()) return nullptr;
  auto f = std::make_shared<FontFace>();
  f->family = family;
  f->style = style;
  f->path = path;
  f->index = index;
  f->synthBold = synthBold;
  f->synthItalic = synthItalic;
  if (FT_New_Face(Library(), path.c_str(), index, &f->ft) != 0 || !f->ft) return nullptr;
  if (!FT_IS_SCALABLE(f->ft)) {
    FT_Done_Face(f->ft);
    return nullptr;
  }
  LoadTables(*f);
  cache->emplace(key, f);
  return f;
}

// The face of an installed family for a weight and slant; null when the
// family is not installed.
std::shared_ptr<const FontFace> FaceMatch(const std::string& family, LONG weight, bool italic) {
  if (!FcReady() || !FamilyInstalled(family)) return nullptr;
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddDouble(p, FC_WEIGHT, FcWeightFromOpenTypeDouble(weight > 0 ? weight : FW_NORMAL));
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(p, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r = FcResultNoMatch;
  FcPattern* m = FcFontMatch(nullptr, p, &r);
  FcPatternDestroy(p);
  if (!m) return nullptr;
  std::shared_ptr<const FontFace> face;
  bool same = false;
  for (const std::string& fam : FcFamilies(m)) same = same || SameName(fam, family.c_str());
  std::string path = FcString(m, FC_FILE);
  if (same && !path.empty()) {
    int index = int(FcNumber(m, FC_INDEX, 0));
    double w = FcNumber(m, FC_WEIGHT, FC_WEIGHT_REGULAR);
    int slant = int(FcNumber(m, FC_SLANT, FC_SLANT_ROMAN));
    bool synthBold = weight >= FW_SEMIBOLD && w < FC_WEIGHT_DEMIBOLD;
    bool synthItalic = italic && slant == FC_SLANT_ROMAN;
    // The family name as installed (the case of the name asked for may differ).
    std::string name = family;
    for (const std::string& fam : FcFamilies(m))
      if (SameName(fam, family.c_str())) name = fam;
    face = FaceLoad(name, FcString(m, FC_STYLE), path, index, synthBold, synthItalic);
  }
  FcPatternDestroy(m);
  return face;
}

// Any outline font at all, for a machine without the families of the table.
std::shared_ptr<const FontFace> AnyFace(LONG weight, bool italic) {
  if (!FcReady()) return nullptr;
  FcPattern* p = FcPatternCreate();
  FcPatternAddBool(p, FC_OUTLINE, FcTrue);
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fs = FcFontList(nullptr, p, os);
  std::vector<std::string> names;
  for (int i = 0; fs && i < fs->nfont; ++i) {
    std::vector<std::string> fams = FcFamilies(fs->fonts[i]);
    if (!fams.empty()) names.push_back(fams.front());
  }
  if (fs) FcFontSetDestroy(fs);
  FcObjectSetDestroy(os);
  FcPatternDestroy(p);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names)
    if (auto f = FaceMatch(n, weight, italic)) return f;
  return nullptr;
}

// The face name of a description, without trailing blanks.
std::string FaceNameOf(const LOGFONTA& lf) {
  size_t n = strnlen(lf.lfFaceName, LF_FACESIZE - 1);
  std::string s(lf.lfFaceName, n);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(s.begin());
  return s;
}

// ---- stock fonts ---------------------------------------------------------

LOGFONTA Desc(LONG height, LONG weight, BYTE pitchFamily, const char* face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = pitchFamily;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

}  // namespace

cairo_font_face_t* FontFace::Cairo() const {
  if (_cairo) return _cairo;
  FT_Face own = nullptr;
  if (!Library() || FT_New_Face(Library(), path.c_str(), index, &own) != 0 || !own) return nullptr;
  if (symbol) FT_Select_Charmap(own, FT_ENCODING_MS_SYMBOL);
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(own, 0);
  if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cf);
    FT_Done_Face(own);
    return nullptr;
  }
  unsigned synth = (synthBold ? unsigned(CAIRO_FT_SYNTHESIZE_BOLD) : 0u) |
                   (synthItalic ? unsigned(CAIRO_FT_SYNTHESIZE_OBLIQUE) : 0u);
  if (synth) cairo_ft_font_face_set_synthesize(cf, synth);
  _cairo = cf;  // kept, with its FreeType face, until the process ends
  return _cairo;
}

uint32_t FontFace::Glyph(char32_t c) const {
  uint32_t g = FT_Get_Char_Index(ft, c);
  if (g == 0 && symbol && c < 0x100) g = FT_Get_Char_Index(ft, 0xF000 + c);
  return g;
}

BYTE FontFace::PitchAndFamily() const {
  BYTE family = FF_DONTCARE;
  if (fixedPitch) {
    family = FF_MODERN;
  } else if (panose.bFamilyType == 2) {  // Latin text
    family = (panose.bSerifStyle >= 11 && panose.bSerifStyle <= 13) ? FF_SWISS : FF_ROMAN;
  } else if (panose.bFamilyType == 3) {
    family = FF_SCRIPT;
  } else if (panose.bFamilyType == 4 || panose.bFamilyType == 5) {
    family = FF_DECORATIVE;
  }
  return BYTE((fixedPitch ? FIXED_PITCH : VARIABLE_PITCH) | family);
}

std::shared_ptr<const FontFace> FaceFor(const LOGFONTA& lf) {
  const std::string name = FaceNameOf(lf);
  const bool italic = lf.lfItalic != 0;
  const LONG weight = lf.lfWeight;
  std::vector<std::string> tries;
  if (const FaceAlias* a = AliasOf(name)) {
    tries.assign(a->families, a->families + 2);
  } else if (!name.empty()) {
    tries.push_back(name);
  }
  // The default face of the pitch and family.
  const BYTE family = lf.lfPitchAndFamily & 0xF0;
  const char* const* dflt = kSans;
  if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN)
    dflt = kMono;
  else if (family == FF_ROMAN)
    dflt = kSerif;
  tries.insert(tries.end(), dflt, dflt + 2);
  tries.insert(tries.end(), kSans, kSans + 2);
  for (const std::string& t : tries)
    if (auto f = FaceMatch(t, weight, italic)) return f;
  return AnyFace(weight, italic);
}

// ---- realised fonts ------------------------------------------------------

FontReal::~FontReal() {
  if (turned && turned != upright) cairo_scaled_font_destroy(turned);
  if (upright) cairo_scaled_font_destroy(upright);
}

double FontReal::Ux() const { return std::cos(angle); }
double FontReal::Uy() const { return -std::sin(angle); }

double FontReal::Advance(uint32_t glyph) const {
  auto it = _adv.find(glyph);
  if (it != _adv.end()) return it->second;
  cairo_glyph_t g{glyph, 0, 0};
  cairo_text_extents_t e{};
  cairo_scaled_font_glyph_extents(upright, &g, 1, &e);
  double a = std::isfinite(e.x_advance) ? e.x_advance : 0.0;
  _adv.emplace(glyph, a);
  return a;
}

bool FontRealize(DcObj* dc, FontReal& r) {
  FontObj* font = dc->st.font;
  if (!font) return false;
  if (!font->face) font->face = FaceFor(font->lf);
  const FontFace* face = font->face.get();
  if (!face || !face->Cairo()) return false;
  const DcState& s = dc->st;
  const LOGFONTA& lf = font->lf;
  r.font = font;
  r.face = face;
  r.sx = std::abs(double(s.vpExt.cx) / double(s.winExt.cx));
  r.sy = std::abs(double(s.vpExt.cy) / double(s.winExt.cy));
  if (!(r.sx > 0) || !(r.sy > 0) || !std::isfinite(r.sx) || !std::isfinite(r.sy)) return false;
  const double upem = face->upem;
  const double cell = face->winAscent + face->winDescent;
  // Heights beyond the drawable range are held there.
  constexpr double kMaxEm = 32767.0;
  auto hold = [&](double v) { return std::clamp(v, 1.0, kMaxEm); };
  double em;
  if (lf.lfHeight < 0)
    em = -double(lf.lfHeight) * r.sy;
  else if (lf.lfHeight > 0)
    em = double(lf.lfHeight) * r.sy * upem / cell;
  else
    em = kDefaultCell * upem / cell;
  r.emY = hold(em);
  r.emX = lf.lfWidth == 0 ? r.emY : hold(std::abs(double(lf.lfWidth)) * r.sx * upem / face->avgWidth);
  r.angle = double(lf.lfEscapement % 3600) / 10.0 * M_PI / 180.0;
  const double ky = r.emY / upem, kx = r.emX / upem;
  r.ascent = int(std::lround(face->winAscent * ky));
  r.descent = int(std::lround(face->winDescent * ky));
  r.intLeading = std::max(0, r.ascent + r.descent - int(std::lround(r.emY)));
  double gap = face->hheaLineGap - ((face->winAscent + face->winDescent) - (face->hheaAscent + face->hheaDescent));
  r.extLeading = std::max(0, int(std::lround(gap * ky)));
  r.aveWidth = std::max(1, int(std::lround(face->avgWidth * kx)));
  r.maxWidth = std::max(r.aveWidth, int(std::lround((face->bbox[2] - face->bbox[0]) * kx)));
  r.ulThick = std::max(1, int(std::lround(face->ulThick * ky)));
  r.ulTop = std::max(0, int(std::lround(-face->ulPos * ky)));
  if (r.descent >= r.ulThick) r.ulTop = std::min(r.ulTop, r.descent - r.ulThick);
  r.stThick = std::max(1, int(std::lround(face->stThick * ky)));
  r.stTop = std::max(r.stThick, int(std::lround(face->stPos * ky)));

  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
  cairo_matrix_t scale, rot, m, ctm;
  cairo_matrix_init_scale(&scale, r.emX, r.emY);
  cairo_matrix_init_identity(&ctm);
  r.upright = cairo_scaled_font_create(face->Cairo(), &scale, &ctm, opt);
  if (r.angle != 0) {
    cairo_matrix_init_rotate(&rot, -r.angle);
    cairo_matrix_multiply(&m, &scale, &rot);
    r.turned = cairo_scaled_font_create(face->Cairo(), &m, &ctm, opt);
  } else {
    r.turned = r.upright;
  }
  cairo_font_options_destroy(opt);
  return cairo_scaled_font_status(r.upright) == CAIRO_STATUS_SUCCESS &&
         cairo_scaled_font_status(r.turned) == CAIRO_STATUS_SUCCESS;
}

std::unique_ptr<FontObj> NewFont(const LOGFONTA& lf) {
  auto f = std::make_unique<FontObj>();
  f->type = OBJ_FONT;
  f->lf = lf;
  size_t n = strnlen(lf.lfFaceName, LF_FACESIZE - 1);
  std::memset(f->lf.lfFaceName, 0, LF_FACESIZE);
  std::memcpy(f->lf.lfFaceName, lf.lfFaceName, n);
  return f;
}

LOGFONTA StockFontDesc(int i) {
  switch (i) {
    case OEM_FIXED_FONT:
      return Desc(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal");
    case ANSI_FIXED_FONT:
      return Desc(13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
    case ANSI_VAR_FONT:
      return Desc(13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    case SYSTEM_FIXED_FONT:
      return Desc(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
    case DEFAULT_GUI_FONT:
      return Desc(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg");
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    default:
      return Desc(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
  }
}

namespace {

// ---- metrics -------------------------------------------------------------

LONG Lx(const FontReal& f, double v) { return LONG(std::lround(v / f.sx)); }
LONG Ly(const FontReal& f, double v) { return LONG(std::lround(v / f.sy)); }

BYTE TmPitchAndFamily(const FontFace& face) {
  BYTE pf = face.PitchAndFamily();
  return BYTE((face.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE | (pf & 0xF0));
}

void MetricsOf(const FontReal& f, TEXTMETRICA& tm) {
  tm = TEXTMETRICA{};
  tm.tmAscent = Ly(f, f.ascent);
  tm.tmDescent = Ly(f, f.descent);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = Ly(f, f.intLeading);
  tm.tmExternalLeading = Ly(f, f.extLeading);
  tm.tmAveCharWidth = Lx(f, f.aveWidth);
  tm.tmMaxCharWidth = Lx(f, f.maxWidth);
  tm.tmWeight = f.face->synthBold ? std::max<LONG>(f.font->lf.lfWeight, FW_BOLD) : f.face->weight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = f.face->italic ? 255 : 0;
  tm.tmUnderlined = f.font->lf.lfUnderline ? 255 : 0;
  tm.tmStruckOut = f.font->lf.lfStrikeOut ? 255 : 0;
  tm.tmPitchAndFamily = TmPitchAndFamily(*f.face);
  tm.tmCharSet = f.face->symbol ? SYMBOL_CHARSET : ANSI_CHARSET;
}

int CopyName(const std::string& s, int c, char* out) {
  if (!out) return int(s.size()) + 1;
  if (c <= 0) return 0;
  int n = std::min(int(s.size()), c - 1);
  std::memcpy(out, s.data(), size_t(n));
  out[n] = 0;
  return n + 1;
}

// ---- outlines ------------------------------------------------------------

FIXED ToFixed(double v) {
  int32_t i = int32_t(std::lround(std::clamp(v, -32767.0, 32767.0) * 65536.0));
  FIXED f;
  f.value = int16_t(i >> 16);
  f.fract = WORD(i & 0xFFFF);
  return f;
}

double FromFixed(FIXED f) { return double(f.value) + double(f.fract) / 65536.0; }

struct OutlineWriter {
  std::vector<uint8_t> bytes;
  size_t header = 0;  // offset of the open contour's header
  size_t record = 0;  // offset of the open record
  WORD type = 0;      // of the open record, 0 for none

  template <class T>
  void Put(const T& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof v);
  }
  void Begin(POINTFX start) {
    header = bytes.size();
    TTPOLYGONHEADER h{0, TT_POLYGON_TYPE, start};
    Put(h);
    type = 0;
  }
  void Point(WORD t, POINTFX p) {
    if (type != t) {
      record = bytes.size();
      WORD head[2] = {t, 0};
      Put(head);
      type = t;
    }
    Put(p);
    WORD* cpfx = reinterpret_cast<WORD*>(bytes.data() + record + sizeof(WORD));
    WORD n;
    std::memcpy(&n, cpfx, sizeof n);
    ++n;
    std::memcpy(cpfx, &n, sizeof n);
  }
  void EndRecord() { type = 0; }
  void End() {
    DWORD cb = DWORD(bytes.size() - header);
    std::memcpy(bytes.data() + header, &cb, sizeof cb);
    type = 0;
  }
};

}  // namespace
}  // namespace detail

using namespace detail;

// ---- creation ------------------------------------------------------------

HFONT CreateFontIndirectA(const LOGFONTA* lplf) {
  if (!lplf) return nullptr;
  LOGFONTA lf = *lplf;
  lf.lfWeight = std::clamp<LONG>(lf.lfWeight, 0, 1000);
  return static_cast<HFONT>(Insert(NewFont(lf)));
}

HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                  const char* pszFaceName) {
  LOGFONTA lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = bItalic ? 1 : 0;
  lf.lfUnderline = bUnderline ? 1 : 0;
  lf.lfStrikeOut = bStrikeOut ? 1 : 0;
  lf.lfCharSet = BYTE(iCharSet);
  lf.lfOutPrecision = BYTE(iOutPrecision);
  lf.lfClipPrecision = BYTE(iClipPrecision);
  lf.lfQuality = BYTE(iQuality);
  lf.lfPitchAndFamily = BYTE(iPitchAndFamily);
  if (pszFaceName) std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

HFONT CreateFont(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                 DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                 DWORD iQuality, DWORD iPitchAndFamily, const char* pszFaceName) {
  return CreateFontA(cHeight, cWidth, cEscapement, cOrientation, cWeight, bItalic, bUnderline, bStrikeOut, iCharSet,
                     iOutPrecision, iClipPrecision, iQuality, iPitchAndFamily, pszFaceName);
}

// ---- queries -------------------------------------------------------------

int GetTextFaceA(HDC hdc, int c, char* lpName) {
  DcObj* dc = FindDc(hdc);
  FontReal f;
  if (!dc || !FontRealize(dc, f)) return 0;
  return CopyName(f.face->family, c, lpName);
}

int GetFontFileA(HDC hdc, int c, char* lpName) {
  DcObj* dc = FindDc(hdc);
  FontReal f;
  if (!dc || !FontRealize(dc, f)) return 0;
  const std::string& p = f.face->path;
  size_t slash = p.rfind('/');
  return CopyName(slash == std::string::npos ? p : p.substr(slash + 1), c, lpName);
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* lptm) {
  DcObj* dc = FindDc(hdc);
  FontReal f;
  if (!dc || !lptm || !FontRealize(dc, f)) return 0;
  MetricsOf(f, *lptm);
  return 1;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRICA* lptm) { return GetTextMetricsA(hdc, lptm); }

UINT GetOutlineTextMetricsA(HDC hdc, UINT cjCopy, OUTLINETEXTMETRICA* potm) {
  DcObj* dc = FindDc(hdc);
  FontReal f;
  if (!dc || !FontRealize(dc, f)) return 0;
  const FontFace& face = *f.face;
  const std::string style = face.synthBold || face.synthItalic
                                ? std::string(face.synthBold && face.italic ? "Bold Italic"
                                                                            : (face.synthBold ? "Bold" : "Italic"))
                                : face.style;
  const std::string full = SameName(style, "Regular") || style.empty() ? face.family : face.family + " " + style;
  const std::string names[4] = {face.family, full, style, full};
  UINT size = sizeof(OUTLINETEXTMETRICA);
  for (const std::string& n : names) size += UINT(n.size() + 1);
  if (!potm) return size;

  const double ky = f.emY / face.upem / f.sy, kx = f.emX / face.upem / f.sx;
  auto Y = [&](double v) { return int(std::lround(v * ky)); };
  auto X = [&](double v) { return int(std::lround(v * kx)); };
  std::vector<uint8_t> buf(size);
  OUTLINETEXTMETRICA o{};
  o.otmSize = size;
  MetricsOf(f, o.otmTextMetrics);
  o.otmPanoseNumber = face.panose;
  o.otmfsSelection = face.fsSelection;
  o.otmfsType = face.fsType;
  o.otmsCharSlopeRise = face.caretRise;
  o.otmsCharSlopeRun = face.caretRun;
  o.otmItalicAngle = face.italicAngle10;
  o.otmEMSquare = UINT(face.upem);
  o.otmAscent = Y(face.typoAscent);
  o.otmDescent = -Y(face.typoDescent);
  o.otmLineGap = UINT(std::max(0, Y(face.typoLineGap)));
  o.otmsCapEmHeight = UINT(std::max(0, Y(face.capHeight)));
  o.otmsXHeight = UINT(std::max(0, Y(face.xHeight)));
  o.otmrcFontBox = {X(face.bbox[0]), Y(face.bbox[3]), X(face.bbox[2]), Y(face.bbox[1])};
  o.otmMacAscent = Y(face.hheaAscent);
  o.otmMacDescent = -Y(face.hheaDescent);
  o.otmMacLineGap = UINT(std::max(0, Y(face.hheaLineGap)));
  o.otmusMinimumPPEM = UINT(face.minPpem);
  o.otmptSubscriptSize = {X(face.subSize[0]), Y(face.subSize[1])};
  o.otmptSubscriptOffset = {X(face.subOff[0]), Y(face.subOff[1])};
  o.otmptSuperscriptSize = {X(face.supSize[0]), Y(face.supSize[1])};
  o.otmptSuperscriptOffset = {X(face.supOff[0]), Y(face.supOff[1])};
  o.otmsStrikeoutSize = UINT(std::max(1, Y(face.stThick)));
  o.otmsStrikeoutPosition = Y(face.stPos);
  o.otmsUnderscoreSize = std::max(1, Y(face.ulThick));
  o.otmsUnderscorePosition = Y(face.ulPos);
  size_t at = sizeof o;
  char** fields[4] = {&o.otmpFamilyName, &o.otmpFaceName, &o.otmpStyleName, &o.otmpFullName};
  for (int i = 0; i < 4; ++i) {
    *fields[i] = reinterpret_cast<char*>(uintptr_t(at));
    std::memcpy(buf.data() + at, names[i].c_str(), names[i].size() + 1);
    at += names[i].size() + 1;
  }
  std::memcpy(buf.data(), &o, sizeof o);
  UINT n = std::min(cjCopy, size);
  std::memcpy(potm, buf.data(), n);
  return n;
}

DWORD GetGlyphOutlineW(HDC hdc, UINT uChar, UINT fuFormat, GLYPHMETRICS* lpgm, DWORD cjBuffer,
                       void* pvBuffer, const MAT2* lpmat2) {
  DcObj* dc = FindDc(hdc);
  FontReal f;
  if (!dc || !lpgm || !lpmat2 || !FontRealize(dc, f)) return GDI_ERROR;
  const UINT format = fuFormat & ~0x100u;  // hinting is never applied to outlines
  if (format != GGO_METRICS && format != GGO_NATIVE) return GDI_ERROR;
  const FontFace& face = *f.face;
  const uint32_t glyph = f.Glyph(char32_t(uChar));
  FT_Face ft = face.ft;
  if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return GDI_ERROR;
  FT_Outline empty{};
  FT_Outline* ol = ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE ? &ft->glyph->outline : &empty;
  if (face.synthBold && ol->n_points > 0) FT_Outline_Embolden(ol, face.upem / 24);

  const double m11 = FromFixed(lpmat2->eM11), m12 = FromFixed(lpmat2->eM12);
  const double m21 = FromFixed(lpmat2->eM21), m22 = FromFixed(lpmat2->eM22);
  const double kx = f.emX / face.upem, ky = f.emY / face.upem;
  const double slant = face.synthItalic ? kSlant : 0.0;
  auto map = [&](const FT_Vector& v, double& X, double& Y) {
    double x = double(v.x) * kx, y = double(v.y) * ky;
    x += y * slant;
    X = x * m11 + y * m21;
    Y = x * m12 + y * m22;
  };
  auto fx = [&](double x, double y) { return POINTFX{ToFixed(x), ToFixed(y)}; };

  // Metrics: the box of the mapped points (control points included) and
  // the advance of the text calls.
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  for (int i = 0; i < ol->n_points; ++i) {
    double X, Y;
    map(ol->points[i], X, Y);
    if (i == 0) {
      xmin = xmax = X;
      ymin = ymax = Y;
    }
    xmin = std::min(xmin, X);
    xmax = std::max(xmax, X);
    ymin = std::min(ymin, Y);
    ymax = std::max(ymax, Y);
  }
  GLYPHMETRICS gm{};
  if (ol->n_points > 0) {
    gm.gmBlackBoxX = UINT(std::max(1.0, std::ceil(xmax) - std::floor(xmin)));
    gm.gmBlackBoxY = UINT(std::max(1.0, std::ceil(ymax) - std::floor(ymin)));
    gm.gmptGlyphOrigin = {LONG(std::floor(xmin)), LONG(std::ceil(ymax))};
  } else {
    gm.gmBlackBoxX = gm.gmBlackBoxY = 1;
  }
  const double adv = f.Advance(glyph);
  gm.gmCellIncX = int16_t(std::lround(std::clamp(adv * m11, -32767.0, 32767.0)));
  gm.gmCellIncY = int16_t(std::lround(std::clamp(adv * m12, -32767.0, 32767.0)));
  *lpgm = gm;
  if (format == GGO_METRICS) return 1;

  // Native records: contour by contour from an on-curve point; lines
  // gathered, each curve ending at its on-curve point. A contour closes
  // back to its start without a record of its own when its last piece is a
  // line.
  OutlineWriter w;
  int first = 0;
  for (int c = 0; c < ol->n_contours; ++c) {
    const int last = ol->contours[c];
    const int n = last - first + 1;
    if (n < 2) {
      first = last + 1;
      continue;
    }
    auto pt = [&](int i) -> const FT_Vector& { return ol->points[first + (i % n)]; };
    auto tag = [&](int i) { return FT_CURVE_TAG(ol->tags[first + (i % n)]); };
    auto pfx = [&](const FT_Vector& v) {
      double X, Y;
      map(v, X, Y);
      return fx(X, Y);
    };
    int k = 0;
    while (k < n && tag(k) != FT_CURVE_TAG_ON) ++k;
    if (k == n) {
      // Only conic control points: start midway between the last and the first.
      FT_Vector a = pt(n - 1), b = pt(0);
      double X1, Y1, X2, Y2;
      map(a, X1, Y1);
      map(b, X2, Y2);
      POINTFX start = fx((X1 + X2) / 2, (Y1 + Y2) / 2);
      w.Begin(start);
      for (int i = 0; i < n; ++i) w.Point(TT_PRIM_QSPLINE, pfx(pt(i)));
      w.Point(TT_PRIM_QSPLINE, start);
      w.End();
      first = last + 1;
      continue;
    }
    w.Begin(pfx(pt(k)));
    for (int j = 1; j <= n; ++j) {
      const int i = k + j;
      const int t = tag(i);
      if (t == FT_CURVE_TAG_ON) {
        if (w.type == TT_PRIM_QSPLINE || w.type == TT_PRIM_CSPLINE) {
          w.Point(w.type, pfx(pt(i)));
          w.EndRecord();
        } else if (j < n) {
          w.Point(TT_PRIM_LINE, pfx(pt(i)));
        }
      } else {
        WORD want = t == FT_CURVE_TAG_CONIC ? TT_PRIM_QSPLINE : TT_PRIM_CSPLINE;
        if (w.type != want) w.EndRecord();
        w.Point(want, pfx(pt(i)));
      }
    }
    w.End();
    first = last + 1;
  }
  const DWORD size = DWORD(w.bytes.size());
  if (!pvBuffer || size == 0) return size;
  if (cjBuffer < size) return GDI_ERROR;
  std::memcpy(pvBuffer, w.bytes.data(), size);
  return size;
}

DWORD GetGlyphOutlineA(HDC hdc, UINT uChar, UINT fuFormat, GLYPHMETRICS* lpgm, DWORD cjBuffer,
                       void* pvBuffer, const MAT2* lpmat2) {
  char c = char(uChar & 0xFF);
  std::u16string w;
  platform::os::CodePageToUtf16(platform::os::CODEPAGE_ANSI, std::string_view(&c, 1), w);
  return GetGlyphOutlineW(hdc, w.empty() ? uChar : UINT(w[0]), fuFormat, lpgm, cjBuffer, pvBuffer, lpmat2);
}

// ---- enumeration ---------------------------------------------------------

namespace detail {
namespace {

struct CatStyle {
  std::string style;
  std::string path;
  int index = 0;
  int weight = 400;  // OpenType scale
  bool italic = false;
};

struct CatFamily {
  std::string name;
  std::vector<CatStyle> styles;
};

// The installed outline fonts and the listed equivalents of the face table,
// built once.
const std::vector<CatFamily>& Catalogue() {
  static const std::vector<CatFamily>* cat = [] {
    auto* out = new std::vector<CatFamily>;
    if (!FcReady()) return out;
    FcPattern* p = FcPatternCreate();
    FcPatternAddBool(p, FC_OUTLINE, FcTrue);
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT,
                                       FC_FONTFORMAT, nullptr);
    FcFontSet* fs = FcFontList(nullptr, p, os);
    std::map<std::string, CatFamily> byName;  // keyed by the lower-case name
    auto lower = [](const std::string& s) { return Lower(s); };
    for (int i = 0; fs && i < fs->nfont; ++i) {
      FcPattern* f = fs->fonts[i];
      std::string format = FcString(f, FC_FONTFORMAT);
      if (format != "TrueType" && format != "CFF") continue;
      std::vector<std::string> fams = FcFamilies(f);
      if (fams.empty()) continue;
      // The last family name is the face's own (the first may group
      // several widths or weights).
      const std::string& name = fams.back();
      CatStyle s;
      s.style = FcString(f, FC_STYLE);
      s.path = FcString(f, FC_FILE);
      s.index = int(FcNumber(f, FC_INDEX, 0));
      s.weight = int(std::lround(FcWeightToOpenTypeDouble(FcNumber(f, FC_WEIGHT, FC_WEIGHT_REGULAR))));
      s.italic = int(FcNumber(f, FC_SLANT, FC_SLANT_ROMAN)) != FC_SLANT_ROMAN;
      CatFamily& fam = byName[lower(name)];
      if (fam.name.empty()) fam.name = name;
      fam.styles.push_back(s);
    }
    if (fs) FcFontSetDestroy(fs);
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
    for (const FaceAlias& a : kFaceTable) {
      if (!a.listed) continue;
      for (int k = 0; k < 2; ++k) {
        auto it = byName.find(lower(a.families[k]));
        if (it == byName.end()) continue;
        CatFamily alias = it->second;
        alias.name = a.name;
        byName.emplace(lower(a.name), alias);
        break;
      }
    }
    for (auto& [key, fam] : byName) {
      std::sort(fam.styles.begin(), fam.styles.end(), [](const CatStyle& x, const CatStyle& y) {
        return x.weight != y.weight ? x.weight < y.weight
                                    : (x.italic != y.italic ? y.italic : x.style < y.style);
      });
      out->push_back(std::move(fam));
    }
    return out;
  }();
  return *cat;
}

void CopyText(BYTE* dst, size_t cap, const std::string& s) {
  size_t n = std::min(s.size(), cap - 1);
  std::memcpy(dst, s.data(), n);
  dst[n] = 0;
}

}  // namespace
}  // namespace detail

int EnumFontFamiliesExA(HDC hdc, LOGFONTA* lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam,
                        DWORD dwFlags) {
  (void)dwFlags;
  if (!FindDc(hdc) || !lpLogfont || !lpProc) return 0;
  if (lpLogfont->lfCharSet != DEFAULT_CHARSET && lpLogfont->lfCharSet != ANSI_CHARSET) return 1;
  const std::string want = FaceNameOf(*lpLogfont);
  int result = 1;
  for (const CatFamily& fam : Catalogue()) {
    if (!want.empty() && !SameName(fam.name, want.c_str())) continue;
    for (size_t k = 0; k < fam.styles.size(); ++k) {
      const CatStyle& st = fam.styles[k];
      // One call per family without a face name: its regular face, else the first.
      if (want.empty()) {
        size_t regular = 0;
        for (size_t j = 0; j < fam.styles.size(); ++j)
          if (fam.styles[j].weight == 400 && !fam.styles[j].italic) {
            regular = j;
            break;
          }
        if (k != regular) continue;
      }
      auto face = FaceLoad(fam.name, st.style, st.path, st.index, false, false);
      if (!face) continue;
      ENUMLOGFONTEXA elf{};
      NEWTEXTMETRICEXA ntm{};
      LOGFONTA& lf = elf.elfLogFont;
      lf.lfHeight = face->winAscent + face->winDescent;
      lf.lfWidth = face->avgWidth;
      lf.lfWeight = st.weight;
      lf.lfItalic = st.italic ? 1 : 0;
      lf.lfCharSet = ANSI_CHARSET;
      lf.lfOutPrecision = OUT_TT_PRECIS;
      lf.lfClipPrecision = CLIP_STROKE_PRECIS;
      lf.lfQuality = DEFAULT_QUALITY;
      lf.lfPitchAndFamily = face->PitchAndFamily();
      std::strncpy(lf.lfFaceName, fam.name.c_str(), LF_FACESIZE - 1);
      std::string styleName = st.style.empty() ? std::string("Regular") : st.style;
      CopyText(elf.elfFullName, sizeof elf.elfFullName,
               SameName(styleName, "Regular") ? fam.name : fam.name + " " + styleName);
      CopyText(elf.elfStyle, sizeof elf.elfStyle, styleName);
      CopyText(elf.elfScript, sizeof elf.elfScript, "Western");
      NEWTEXTMETRICA& tm = ntm.ntmTm;
      tm.tmAscent = face->winAscent;
      tm.tmDescent = face->winDescent;
      tm.tmHeight = face->winAscent + face->winDescent;
      tm.tmInternalLeading = std::max(0, tm.tmHeight - face->upem);
      tm.tmAveCharWidth = face->avgWidth;
      tm.tmMaxCharWidth = face->bbox[2] - face->bbox[0];
      tm.tmWeight = st.weight;
      tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
      tm.tmFirstChar = 0x20;
      tm.tmLastChar = 0xFF;
      tm.tmDefaultChar = 0x1F;
      tm.tmBreakChar = 0x20;
      tm.tmItalic = st.italic ? 255 : 0;
      tm.tmPitchAndFamily = TmPitchAndFamily(*face);
      tm.tmCharSet = ANSI_CHARSET;
      tm.ntmFlags = (st.italic ? NTM_ITALIC : 0) | (st.weight >= 600 ? NTM_BOLD : 0) |
                    (!st.italic && st.weight < 600 ? NTM_REGULAR : 0) |
                    (face->cff ? NTM_PS_OPENTYPE : NTM_TT_OPENTYPE);
      tm.ntmSizeEM = UINT(face->upem);
      tm.ntmCellHeight = UINT(tm.tmHeight);
      tm.ntmAvgWidth = UINT(face->avgWidth);
      std::copy(std::begin(face->unicodeRange), std::end(face->unicodeRange), ntm.ntmFontSig.fsUsb);
      std::copy(std::begin(face->codePageRange), std::end(face->codePageRange), ntm.ntmFontSig.fsCsb);
      result = lpProc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&ntm), TRUETYPE_FONTTYPE, lParam);
      if (result == 0) return 0;
    }
  }
  return result;
}

}  // namespace platform::gdi
