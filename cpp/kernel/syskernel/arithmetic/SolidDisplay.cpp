#include "kernel/syskernel/arithmetic/SolidDisplay.h"

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/system/XStr.h"

namespace {
constexpr const char* kModule = "SolidDisplay";
}  // namespace

// ---------------------------------------------------------------- SolidTexture

SolidTexture::SolidTexture()
    : eMirrorX(TRUE), eMirrorY(TRUE), eUniformScale(TRUE), dScaleX(1.0), dScaleY(1.0), aRotation(), dShiftX(0.0), dShiftY(0.0) {}

bool SolidTexture::operator==(const SolidTexture& r) const {
  return sImage == r.sImage && eMirrorX == r.eMirrorX && eMirrorY == r.eMirrorY && eUniformScale == r.eUniformScale &&
         dScaleX == r.dScaleX && dScaleY == r.dScaleY && aRotation == r.aRotation && dShiftX == r.dShiftX &&
         dShiftY == r.dShiftY;
}

bool TextureNameLess::operator()(const Strg& s1, const Strg& s2) const { return XStrCmp(s1.pcStr(), s2.pcStr()) < 0; }

std::set<Strg, TextureNameLess>& rTextureImageNames() {
  static std::set<Strg, TextureNameLess> names;
  return names;
}

AStream& operator<<(AStream& s, const SolidTexture& t) {
  s << SolidTexture::W2_VERSION << NewLine;
  s.WriteQuoted(t.sImage.pcStr()) << NewLine;
  s << t.eMirrorX << NewLine << t.eMirrorY << NewLine << t.eUniformScale << NewLine;
  s << t.dScaleX << NewLine << t.dScaleY << NewLine;
  s << t.aRotation << NewLine;
  s << t.dShiftX << NewLine << t.dShiftY << NewLine;
  return s;
}

AStream& operator>>(AStream& s, SolidTexture& t) {
  uint16_t w2Version = 0;
  s >> w2Version;  // not checked: one version exists
  s.ReadQuoted(t.sImage);
  s >> t.eMirrorX >> t.eMirrorY >> t.eUniformScale >> t.dScaleX >> t.dScaleY >> t.aRotation >> t.dShiftX >> t.dShiftY;
  return s;
}

BStream& operator<<(BStream& s, const SolidTexture& t) {
  s << SolidTexture::W2_VERSION << t.sImage;
  s << static_cast<int32_t>(t.eMirrorX) << static_cast<int32_t>(t.eMirrorY) << static_cast<int32_t>(t.eUniformScale);
  s << t.dScaleX << t.dScaleY << t.aRotation << t.dShiftX << t.dShiftY;
  if (t.sImage.wLength() > 0) {
    Strg sUpper(t.sImage);
    sUpper.ToUpper();
    rTextureImageNames().insert(sUpper);
  }
  return s;
}

BStream& operator>>(BStream& s, SolidTexture& t) {
  uint16_t w2Version = 0;
  s >> w2Version;
  s >> t.sImage;
  int32_t i = 0;
  s >> i;
  t.eMirrorX = i ? TRUE : FALSE;
  s >> i;
  t.eMirrorY = i ? TRUE : FALSE;
  s >> i;
  t.eUniformScale = i ? TRUE : FALSE;
  s >> t.dScaleX >> t.dScaleY >> t.aRotation >> t.dShiftX >> t.dShiftY;
  return s;
}

// ---------------------------------------------------------------- SolidDisplayModes

namespace {

DisplayModes::StyleType eStyleOf(int32_t i) { return static_cast<DisplayModes::StyleType>(i); }

}  // namespace

SolidDisplayModes::SolidDisplayModes()
    : eSolidRenderMode(static_cast<Shaded_Ren>(3)),
      iRenderVariant(0),
      ulReserved1(0),
      ulReserved2(0),
      eShowEdges(TRUE),
      EdgeColor(0),
      eEdgeStyle(eStyleOf(0)),
      fEdgeWidth(1.0f),
      eShowSilhouettes(FALSE),
      SilhouetteColor(0),
      eSilhouetteStyle(eStyleOf(0)),
      fSilhouetteWidth(1.0f),
      eShowHiddenEdges(FALSE),
      HiddenEdgeColor(10),
      eHiddenEdgeStyle(eStyleOf(3)),
      fHiddenEdgeWidth(1.0f),
      eShowHiddenSilhouettes(FALSE),
      HiddenSilhouetteColor(10),
      eHiddenSilhouetteStyle(eStyleOf(3)),
      fHiddenSilhouetteWidth(1.0f),
      Material(Strg("Default")) {}

SolidDisplayModes::SolidDisplayModes(Shaded_Ren eRenderMode, XBOOL eEdgesShown, const Color& cEdge,
                                     DisplayModes::StyleType eEdge, XBOOL eSilhouettesShown, const Color& cSilhouette,
                                     DisplayModes::StyleType eSilhouette, XBOOL eHiddenEdgesShown,
                                     const Color& cHiddenEdge, DisplayModes::StyleType eHiddenEdge,
                                     XBOOL eHiddenSilhouettesShown, const Color& cHiddenSilhouette,
                                     DisplayModes::StyleType eHiddenSilhouette, const SolidMaterial& rMaterial)
    : eSolidRenderMode(eRenderMode),
      iRenderVariant(0),
      ulReserved1(0),
      ulReserved2(0),
      eShowEdges(eEdgesShown),
      EdgeColor(cEdge),
      eEdgeStyle(eEdge),
      fEdgeWidth(1.0f),
      eShowSilhouettes(eSilhouettesShown),
      SilhouetteColor(cSilhouette),
      eSilhouetteStyle(eSilhouette),
      fSilhouetteWidth(1.0f),
      eShowHiddenEdges(eHiddenEdgesShown),
      HiddenEdgeColor(cHiddenEdge),
      eHiddenEdgeStyle(eHiddenEdge),
      fHiddenEdgeWidth(1.0f),
      eShowHiddenSilhouettes(eHiddenSilhouettesShown),
      HiddenSilhouetteColor(cHiddenSilhouette),
      eHiddenSilhouetteStyle(eHiddenSilhouette),
      fHiddenSilhouetteWidth(1.0f),
      Material(rMaterial) {
  ApplyInvariant();
}

SolidDisplayModes& SolidDisplayModes::operator=(const SolidDisplayModes& r) {
  if (this == &r) return *this;
  eSolidRenderMode = r.eSolidRenderMode;
  iRenderVariant = r.iRenderVariant;
  ulReserved1 = r.ulReserved1;
  ulReserved2 = r.ulReserved2;
  for (int i = 0; i < LINE_GROUPS; ++i) {
    rShow(i) = r.eShow(i);
    rColor(i) = r.cColor(i);
    rStyle(i) = r.eStyle(i);
    rWidth(i) = r.fWidth(i);
  }
  Material = r.Material;
  Texture = r.Texture;
  return *this;
}

SolidDisplayModes::~SolidDisplayModes() = default;

XBOOL& SolidDisplayModes::rShow(int iGroup) {
  switch (iGroup) {
    case EDGES: return eShowEdges;
    case SILHOUETTES: return eShowSilhouettes;
    case HIDDEN_EDGES: return eShowHiddenEdges;
    default: return eShowHiddenSilhouettes;
  }
}

Color& SolidDisplayModes::rColor(int iGroup) {
  switch (iGroup) {
    case EDGES: return EdgeColor;
    case SILHOUETTES: return SilhouetteColor;
    case HIDDEN_EDGES: return HiddenEdgeColor;
    default: return HiddenSilhouetteColor;
  }
}

DisplayModes::StyleType& SolidDisplayModes::rStyle(int iGroup) {
  switch (iGroup) {
    case EDGES: return eEdgeStyle;
    case SILHOUETTES: return eSilhouetteStyle;
    case HIDDEN_EDGES: return eHiddenEdgeStyle;
    default: return eHiddenSilhouetteStyle;
  }
}

float& SolidDisplayModes::rWidth(int iGroup) {
  switch (iGroup) {
    case EDGES: return fEdgeWidth;
    case SILHOUETTES: return fSilhouetteWidth;
    case HIDDEN_EDGES: return fHiddenEdgeWidth;
    default: return fHiddenSilhouetteWidth;
  }
}

void SolidDisplayModes::ApplyInvariant() {
  if (eShowHiddenEdges) eShowEdges = TRUE;
  if (eShowHiddenSilhouettes) eShowSilhouettes = TRUE;
}

namespace {

bool bSameExceptMaterial(const SolidDisplayModes& a, const SolidDisplayModes& b) {
  if (a.eSolidRenderMode != b.eSolidRenderMode || a.iRenderVariant != b.iRenderVariant ||
      a.ulReserved1 != b.ulReserved1 || a.ulReserved2 != b.ulReserved2 || !(a.Texture == b.Texture)) {
    return false;
  }
  for (int i = 0; i < SolidDisplayModes::LINE_GROUPS; ++i) {
    if (a.eShow(i) != b.eShow(i) || a.cColor(i) != b.cColor(i) || a.eStyle(i) != b.eStyle(i) ||
        a.fWidth(i) != b.fWidth(i)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool SolidDisplayModes::operator==(const SolidDisplayModes& r) const {
  return bSameExceptMaterial(*this, r) && Material == r.Material;
}

bool SolidDisplayModes::bSameDisplay(const SolidDisplayModes& r) const {
  return bSameExceptMaterial(*this, r) && Material.bSameAppearance(r.Material);
}

namespace {

// Writing: the items of the stored form; `end` ends an item (a line feed in
// the text form, nothing in the binary form).
template <class Stream, class End>
void WriteDisplay(Stream& s, const SolidDisplayModes& d, End end) {
  s << SolidDisplayModes::W2_VERSION;
  end();
  s << static_cast<int32_t>(d.eSolidRenderMode);
  end();
  s << d.iRenderVariant;
  end();
  s << d.ulReserved1;
  end();
  s << d.ulReserved2;
  end();
  for (int i = 0; i < SolidDisplayModes::LINE_GROUPS; ++i) {
    s << static_cast<int32_t>(d.eShow(i) ? 1 : 0);
    end();
    s << d.cColor(i);
    end();
    s << static_cast<int32_t>(d.eStyle(i));
    end();
    s << d.fWidth(i);
    end();
  }
  s << d.Material;
  end();
  s << d.Texture;
  end();
}

template <class Stream>
void ReadDisplay(Stream& s, SolidDisplayModes& d) {
  uint16_t w2Version = 0;
  s >> w2Version;
  if (w2Version > SolidDisplayModes::W2_VERSION) w2Version = SolidDisplayModes::W2_VERSION;
  int32_t i = 0;
  s >> i;
  d.eSolidRenderMode = static_cast<SolidDisplayModes::Shaded_Ren>(i);
  if (w2Version == 5 || w2Version == 6) s >> i;  // a setting that is no longer used
  if (w2Version >= 6) s >> d.iRenderVariant;
  if (w2Version >= 8) s >> d.ulReserved1 >> d.ulReserved2;
  Color cBase;
  if (w2Version <= 3) s >> cBase;
  for (int iGroup = 0; iGroup < SolidDisplayModes::LINE_GROUPS; ++iGroup) {
    s >> i;
    d.rShow(iGroup) = i ? TRUE : FALSE;
    s >> d.rColor(iGroup);
    s >> i;
    d.rStyle(iGroup) = static_cast<DisplayModes::StyleType>(i);
    if (w2Version >= 9) s >> d.rWidth(iGroup);
  }
  if (w2Version >= 2) {
    s >> d.Material;
    if (w2Version >= 4) {
      s >> d.Texture;
    } else {
      double dTransparency = 0.0;
      s >> dTransparency;
      d.Material.fTransparency = static_cast<float>(dTransparency);
    }
  }
  if (w2Version <= 3) {
    d.Material.bBaseColorOnly = true;
    d.Material.cBase = cBase;
  }
  d.ApplyInvariant();
}

}  // namespace

AStream& operator<<(AStream& s, const SolidDisplayModes& d) {
  WriteDisplay(s, d, [&s] { s << NewLine; });
  return s;
}

AStream& operator>>(AStream& s, SolidDisplayModes& d) {
  ReadDisplay(s, d);
  return s;
}

BStream& operator<<(BStream& s, const SolidDisplayModes& d) {
  WriteDisplay(s, d, [] {});
  return s;
}

BStream& operator>>(BStream& s, SolidDisplayModes& d) {
  ReadDisplay(s, d);
  return s;
}

// ---------------------------------------------------------------- SolidFacetModes

namespace {

struct FacetPreset {
  double dSplineNormal, dSplineAspect, dStandardNormal, dStandardAspect;
};

// Presets 1 to 4: normal tolerance and grid aspect ratio (0: off).
constexpr FacetPreset A_PRESETS[4] = {
    {3.5, 2.0, 5.0, 2.0},
    {7.5, 5.0, 9.0, 5.0},
    {13.5, 0.0, 15.0, 0.0},
    {16.0, 0.0, 20.0, 0.0},
};

void SetParameter(XBOOL& rbUse, double& rd, double dValue) {
  rbUse = dValue != 0.0 ? TRUE : FALSE;
  rd = dValue;
}

}  // namespace

SolidFacetModes::SolidFacetModes(int32_t iPreset) {
  for (int i = 0; i < PARAMETERS; ++i) {
    abSplineUse[i] = abStandardUse[i] = FALSE;
    adSpline[i] = adStandard[i] = 0.0;
  }
  Init(iPreset);
}

SolidFacetModes::~SolidFacetModes() = default;

void SolidFacetModes::Init(int32_t iPreset) {
  if (iPreset == 0) return;
  if (iPreset < 0 || iPreset > 4) {
    XERROR(kModule, 410, ErrInternalPreCondition, "Facet mode not treated.");
    return;
  }
  const FacetPreset& r = A_PRESETS[iPreset - 1];
  for (int i = 0; i < PARAMETERS; ++i) {
    abSplineUse[i] = abStandardUse[i] = FALSE;
    adSpline[i] = adStandard[i] = 0.0;
  }
  SetParameter(abSplineUse[NORMAL_TOLERANCE], adSpline[NORMAL_TOLERANCE], r.dSplineNormal);
  SetParameter(abSplineUse[GRID_ASPECT_RATIO], adSpline[GRID_ASPECT_RATIO], r.dSplineAspect);
  SetParameter(abStandardUse[NORMAL_TOLERANCE], adStandard[NORMAL_TOLERANCE], r.dStandardNormal);
  SetParameter(abStandardUse[GRID_ASPECT_RATIO], adStandard[GRID_ASPECT_RATIO], r.dStandardAspect);
}

int32_t SolidFacetModes::iFacetMode() const {
  for (int32_t iPreset = 1; iPreset <= 4; ++iPreset) {
    if (*this == SolidFacetModes(iPreset)) return iPreset;
  }
  return 0;
}

bool SolidFacetModes::operator==(const SolidFacetModes& r) const {
  for (int i = 0; i < PARAMETERS; ++i) {
    if (abSplineUse[i] != r.abSplineUse[i] || adSpline[i] != r.adSpline[i] || abStandardUse[i] != r.abStandardUse[i] ||
        adStandard[i] != r.adStandard[i]) {
      return false;
    }
  }
  return true;
}

namespace {

template <class Stream, class End>
void WriteFacets(Stream& s, const SolidFacetModes& f, End end) {
  s << SolidFacetModes::I_FILING_VERSION;
  end();
  for (int i = 0; i < SolidFacetModes::PARAMETERS; ++i) {
    s << static_cast<int32_t>(f.abSplineUse[i] ? 1 : 0);
    end();
    s << f.adSpline[i];
    end();
    s << static_cast<int32_t>(f.abStandardUse[i] ? 1 : 0);
    end();
    s << f.adStandard[i];
    end();
  }
}

template <class Stream>
void ReadFacets(Stream& s, SolidFacetModes& f) {
  int32_t iVersion = 0;
  s >> iVersion;
  if (iVersion != SolidFacetModes::I_FILING_VERSION) {
    XERROR(kModule, 520, ErrInternalPreCondition, "FilingVersion not treated.");
    return;
  }
  for (int i = 0; i < SolidFacetModes::PARAMETERS; ++i) {
    int32_t iUse = 0;
    s >> iUse;
    f.abSplineUse[i] = iUse ? TRUE : FALSE;
    s >> f.adSpline[i];
    s >> iUse;
    f.abStandardUse[i] = iUse ? TRUE : FALSE;
    s >> f.adStandard[i];
  }
}

}  // namespace

AStream& operator<<(AStream& s, const SolidFacetModes& f) {
  WriteFacets(s, f, [&s] { s << NewLine; });
  return s;
}

AStream& operator>>(AStream& s, SolidFacetModes& f) {
  ReadFacets(s, f);
  return s;
}

BStream& operator<<(BStream& s, const SolidFacetModes& f) {
  WriteFacets(s, f, [] {});
  return s;
}

BStream& operator>>(BStream& s, SolidFacetModes& f) {
  ReadFacets(s, f);
  return s;
}
