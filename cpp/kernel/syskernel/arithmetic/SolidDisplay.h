// How a solid body is drawn.
//
// SolidDisplayModes: the render mode, a second render setting, the four kinds
// of lines drawn over a body (edges, silhouettes, hidden edges, hidden
// silhouettes) with visibility, colour, style and width, the body's material
// and its surface texture. SolidFacetModes: the tolerances with which faces
// are cut into triangles, for free-form faces and for the others, with four
// presets. Both are handed to the rendering library by reference, so their
// field order is fixed; both are stored in model files (text and binary forms).
#pragma once

#include <cstdint>
#include <set>

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/DisplayRecords.h"
#include "kernel/syskernel/system/Color.h"
#include "kernel/syskernel/system/Material.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XTypes.h"

class AStream;
class BStream;

class SolidTexture {
 public:
  static constexpr uint16_t W2_VERSION = 1;

  // No image, all three flags set, scale 1, rotation 0, shift 0.
  SolidTexture();
  SolidTexture(const SolidTexture&) = default;
  SolidTexture& operator=(const SolidTexture&) = default;
  bool operator==(const SolidTexture& r) const;
  bool operator!=(const SolidTexture& r) const { return !(*this == r); }

  Strg sImage;  // empty: no texture
  XBOOL eMirrorX;
  XBOOL eMirrorY;
  XBOOL eUniformScale;
  double dScaleX;
  double dScaleY;
  Angle aRotation;
  double dShiftX;
  double dShiftY;
};

// Version 1. Writing the binary form of a texture with an image also enters
// the upper-cased image name into the texture image names.
AStream& operator<<(AStream& s, const SolidTexture& t);
AStream& operator>>(AStream& s, SolidTexture& t);
BStream& operator<<(BStream& s, const SolidTexture& t);
BStream& operator>>(BStream& s, SolidTexture& t);

// The program-wide set of the (upper-cased) texture image names written to
// binary streams, read by the display code.
struct TextureNameLess {
  bool operator()(const Strg& s1, const Strg& s2) const;
};
std::set<Strg, TextureNameLess>& rTextureImageNames();

class SolidDisplayModes {
 public:
  static constexpr uint16_t W2_VERSION = 9;

  // Render modes (their meaning belongs to the rendering library).
  enum Shaded_Ren : int32_t {};

  // Indices of the four line groups.
  enum { EDGES = 0, SILHOUETTES = 1, HIDDEN_EDGES = 2, HIDDEN_SILHOUETTES = 3, LINE_GROUPS = 4 };

  // Render mode 3; edges shown in palette colour 0, style 0; silhouettes
  // hidden in palette colour 0, style 0; hidden edges and hidden silhouettes
  // hidden in palette colour 10, style 3; widths 1; the material "Default".
  SolidDisplayModes();
  // Render mode; show flag, colour and style of edges, silhouettes, hidden
  // edges and hidden silhouettes; the material. The rest as by default.
  SolidDisplayModes(Shaded_Ren eRenderMode, XBOOL eShowEdges, const Color& cEdge, DisplayModes::StyleType eEdge,
                    XBOOL eShowSilhouettes, const Color& cSilhouette, DisplayModes::StyleType eSilhouette,
                    XBOOL eShowHiddenEdges, const Color& cHiddenEdge, DisplayModes::StyleType eHiddenEdge,
                    XBOOL eShowHiddenSilhouettes, const Color& cHiddenSilhouette,
                    DisplayModes::StyleType eHiddenSilhouette, const SolidMaterial& rMaterial);
  SolidDisplayModes(const SolidDisplayModes&) = default;
  SolidDisplayModes& operator=(const SolidDisplayModes& r);
  ~SolidDisplayModes();

  bool operator==(const SolidDisplayModes& r) const;
  bool operator!=(const SolidDisplayModes& r) const { return !(*this == r); }
  // Like ==, with the materials compared by their appearance.
  bool bSameDisplay(const SolidDisplayModes& r) const;

  // The fields of a line group by index.
  XBOOL& rShow(int iGroup);
  Color& rColor(int iGroup);
  DisplayModes::StyleType& rStyle(int iGroup);
  float& rWidth(int iGroup);
  XBOOL eShow(int iGroup) const { return const_cast<SolidDisplayModes*>(this)->rShow(iGroup); }
  const Color& cColor(int iGroup) const { return const_cast<SolidDisplayModes*>(this)->rColor(iGroup); }
  DisplayModes::StyleType eStyle(int iGroup) const { return const_cast<SolidDisplayModes*>(this)->rStyle(iGroup); }
  float fWidth(int iGroup) const { return const_cast<SolidDisplayModes*>(this)->rWidth(iGroup); }

  // Shown hidden edges show the edges; shown hidden silhouettes show the
  // silhouettes.
  void ApplyInvariant();

  Shaded_Ren eSolidRenderMode;
  int32_t iRenderVariant;
  uint32_t ulReserved1;
  uint32_t ulReserved2;
  XBOOL eShowEdges;
  Color EdgeColor;
  DisplayModes::StyleType eEdgeStyle;
  float fEdgeWidth;
  XBOOL eShowSilhouettes;
  Color SilhouetteColor;
  DisplayModes::StyleType eSilhouetteStyle;
  float fSilhouetteWidth;
  XBOOL eShowHiddenEdges;
  Color HiddenEdgeColor;
  DisplayModes::StyleType eHiddenEdgeStyle;
  float fHiddenEdgeWidth;
  XBOOL eShowHiddenSilhouettes;
  Color HiddenSilhouetteColor;
  DisplayModes::StyleType eHiddenSilhouetteStyle;
  float fHiddenSilhouetteWidth;
  SolidMaterial Material;
  SolidTexture Texture;
};

// Version 9 written; versions 0 to 9 read (a newer one as 9).
AStream& operator<<(AStream& s, const SolidDisplayModes& d);
AStream& operator>>(AStream& s, SolidDisplayModes& d);
BStream& operator<<(BStream& s, const SolidDisplayModes& d);
BStream& operator>>(BStream& s, SolidDisplayModes& d);

class SolidFacetModes {
 public:
  // Filing version of the stored form.
  static constexpr int32_t I_FILING_VERSION = 1;
  // Parameter indices.
  enum { NORMAL_TOLERANCE = 0, GRID_ASPECT_RATIO = 1, SURFACE_TOLERANCE = 2, MAX_EDGE_LENGTH = 3, PARAMETERS = 4 };

  // Applies the preset (1 to 4; 0 leaves every parameter off with value 0).
  explicit SolidFacetModes(int32_t iPreset);
  SolidFacetModes(const SolidFacetModes&) = default;
  SolidFacetModes& operator=(const SolidFacetModes&) = default;
  virtual ~SolidFacetModes();

  // 1 to 4: the preset's sixteen values; 0: nothing; any other number is
  // reported and changes nothing.
  void Init(int32_t iPreset);
  // The first preset (1, 2, 3, 4) whose sixteen values equal these, or 0.
  int32_t iFacetMode() const;
  bool operator==(const SolidFacetModes& r) const;
  bool operator!=(const SolidFacetModes& r) const { return !(*this == r); }

  XBOOL abSplineUse[PARAMETERS];
  double adSpline[PARAMETERS];
  XBOOL abStandardUse[PARAMETERS];
  double adStandard[PARAMETERS];
};

// The filing version, then per parameter: spline flag, spline value,
// standard flag, standard value. A filing version other than 1 is reported
// and nothing more is read.
AStream& operator<<(AStream& s, const SolidFacetModes& f);
AStream& operator>>(AStream& s, SolidFacetModes& f);
BStream& operator<<(BStream& s, const SolidFacetModes& f);
BStream& operator>>(BStream& s, SolidFacetModes& f);
